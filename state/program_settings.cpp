/*
 * Holds the one shared set of program settings and supplies its start values, colour presets and
 * default programs. Colours are set apart from the rest: applyStartValues leaves them and the
 * viewer associations untouched.
 */
#include "state/program_settings.hpp"

#include "host/host_environment.hpp"
#include "state/description_limits.hpp"
#include "text/utf8_codec.hpp"

ProgramSettings programSettings;

void applyStartValues()
{
    programSettings.maxDescLength = 40;
    programSettings.quiet = 0;
    programSettings.noMouse = 0;
    programSettings.mouseUnderScreen = 0;
    programSettings.wideLayout = 0;
    programSettings.keepAttributes = 0;
    programSettings.insertMode = 1;
    programSettings.showHidden = 0;
    programSettings.editorMode = 0;
    programSettings.keepLastDir = 0;
    programSettings.autoSave = 0;
    programSettings.viewerProgram = defaultViewer();
    programSettings.editorProgram = defaultEditor();
    programSettings.codePage.reset();
    programSettings.codePageFromCommandLine = false;
}

void applyMonochromePreset() { programSettings.colors = monochromeColors(); }

// The numbers go to ColorSet's members by position, so reordering those members would shift the
// colours.
ColorSet monochromeColors() { return ColorSet{7, 15, 112, 112, 112, 15, 112, 112}; }

// The start colours but for the file row, which loses its blue background.
void applyColorPreset2()
{
    programSettings.colors = ColorSet{11, 30, 95, 79, 48, 78, 116, 121};
}

Text defaultViewer() { return decodeUtf8Lossless(defaultViewerProgram()); }

Text defaultEditor() { return decodeUtf8Lossless(defaultEditorProgram()); }

// The bounds are checked in long long before narrowing, so a number too large for int ends at
// kMaxDescription instead of wrapping.
int clampDescLength(long long value)
{
    if (value < kShortestDescLimit) return kShortestDescLimit;
    if (value > kMaxDescription) return kMaxDescription;
    return static_cast<int>(value);
}
