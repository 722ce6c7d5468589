#include "screen/message_row.hpp"

#include "console/console_input.hpp"
#include "console/screen_owners.hpp"
#include "console/virtual_screen.hpp"
#include "screen/list_view.hpp"
#include "screen/screen_primitives.hpp"
#include "state/program_settings.hpp"
#include "text/char_width.hpp"
#include "text/cp437.hpp"
#include "text/display_char.hpp"

namespace {

// At most 79 columns, so the teletype never wraps or scrolls; control characters (from file
// names) show as their glyphs instead of moving the cursor.
Text bottomRowText(const Text& text)
{
    return withControlGlyphs(text.substr(0, charsFittingColumns(text, 0, 79)));
}

}  // namespace

void showBottomRow(const Text& text, uint8_t attr)
{
    setCursor(0, screenRows - 1);
    ttyWrite(bottomRowText(text));
    clearWideTail(screenRows - 1, attr);
    paintRow(screenRows - 1, attr);
    // Flushed once painted: a frame of the text in the old colours would be a question shown
    // whose answer, typed at once, the question then drops as typed before it.
    ttyFlush();
}

void showBottomError(EntryTable& table, const Text& text)
{
    showBottomRow(text, programSettings.colors.warning);
    const QuestionScope question;
    waitForAnyKey();
    drawStatusLine(table);
}

char32_t askLetters(std::string_view letters, int echoColumn)
{
    if (echoColumn >= 0) moveToColumn(echoColumn);
    const QuestionScope question;
    openQuestion();
    for (;;) {
        if (echoColumn >= 0) moveToColumn(echoColumn);
        const KeyEvent event = echoColumn >= 0 ? readKeyEcho() : readKey();
        if (!isCharacter(event)) continue;
        const char32_t letter = upperChar(static_cast<char32_t>(event.key.code));
        if (letter < 0x80 && letters.find(static_cast<char>(letter)) != std::string_view::npos) return letter;
    }
}

Text pad79(const Text& text) { return fitColumns(text, 79); }
