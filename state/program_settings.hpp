// All settings of the editor, in one record for the whole run.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>
#include "state/page_setting.hpp"
#include "text/text.hpp"
#include "text/text_encoding.hpp"

struct ColorSet {
    uint8_t fileRow = 27;       // F
    uint8_t dirRow = 30;        // D
    uint8_t editRow = 95;       // E
    uint8_t topRow = 79;        // T
    uint8_t bottomRow = 48;     // B
    uint8_t warning = 78;       // W
    uint8_t helpWindow = 116;   // H
    uint8_t currentDir = 121;   // C
};

struct ViewerAssociation {
    Text extension;             // with its leading dot, at least two characters
    Text commandPrefix;         // not empty
    Text commandSuffix;         // may be empty
};

constexpr int kMaxProgramText = 1499;
constexpr int kMaxViewerAssociations = 99;

struct ProgramSettings {
    int autoSave = 0;
    int editorMode = 0;
    int showHidden = 0;
    int keepLastDir = 0;
    int maxDescLength = 40;     // 20..511
    int insertMode = 1;
    int quiet = 0;
    int noMouse = 0;            // /N: the terminal keeps the mouse for selecting text
    int mouseUnderScreen = 0;   // /S: mouse reports under GNU screen too, where a lone Esc then waits
    int wideLayout = 0;         // /W: on terminals wider than 80 columns the rows use the width
    int keepAttributes = 0;     // /X: saves write user.xdg.comment too; rows show it where empty
    Text viewerProgram;         // start value: defaultViewer()
    Text editorProgram;         // start value: defaultEditor()
    ColorSet colors;
    std::vector<ViewerAssociation> viewerAssociations;
    // /P: the legacy code page of description files that are neither UTF-16 nor valid UTF-8,
    // and of new ones; none: chosen per file.
    std::optional<FileEncoding> codePage;
    bool codePageFromCommandLine = false;   // codePage came from /P (or --page) on the command line
};

extern ProgramSettings programSettings;

// The code page of the settings, as a table is handed it.
inline PageSetting pageSettingOf(const ProgramSettings& settings)
{
    return {settings.codePage, settings.codePageFromCommandLine};
}

// The start values of everything but the colours (those start with the record).
void applyStartValues();
void applyMonochromePreset();
ColorSet monochromeColors();   // the colours of the monochrome preset
void applyColorPreset2();
// The F3 and F4 programs that "/F3" and "/F4" with nothing after them restore.
Text defaultViewer();
Text defaultEditor();
// maxDescLength kept inside 20..511.
int clampDescLength(long long value);
