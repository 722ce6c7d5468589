/*
 * Lets the user pick a legacy code page on the bottom row and merges the description file again in
 * it. pickPage loops over the keys and has drawPageRow repaint the row, with pageRowText supplying
 * both the text and the columns where the highlight goes. Whether a page is chosen or not,
 * choosePageCommand restores the status line and the cursor it hid.
 */
#include "commands/page_command.hpp"

#include <algorithm>
#include <vector>
#include "commands/directory_messages.hpp"
#include "console/console_input.hpp"
#include "console/virtual_screen.hpp"
#include "directory/description_merge.hpp"
#include "directory/page_choice.hpp"
#include "screen/list_view.hpp"
#include "screen/message_row.hpp"
#include "screen/screen_primitives.hpp"
#include "state/program_settings.hpp"
#include "terminal/named_keys.hpp"
#include "text/char_width.hpp"
#include "text/code_page.hpp"

namespace {

// An encoding that is not among the legacy pages starts the choice at the first one.
int pageIndexOf(FileEncoding encoding)
{
    const auto* at = std::find(kLegacyCodePages.begin(), kLegacyCodePages.end(), encoding);
    return at == kLegacyCodePages.end() ? 0 : static_cast<int>(at - kLegacyCodePages.begin());
}

void drawPageRow(int selected)
{
    std::vector<int> columns;
    const Text row = pageRowText(&columns);
    const int bottom = screenRows - 1;
    VioWrtCharStrAtt(fitColumns(row, 80), bottom, 0, programSettings.colors.bottomRow);
    const Text label = encodingLabel(kLegacyCodePages[selected]);
    // The label is written again over itself with a blank on both sides, hence the column less 1.
    // The first label starts at column 10, after "Read as:" and two blanks, so its highlight
    // starts at 9.
    VioWrtCharStrAtt(U" " + label + U" ", bottom, columns[selected] - 1, programSettings.colors.editRow);
}

// The index chosen, -1 for Esc.
int pickPage(int selected)
{
    const int count = static_cast<int>(kLegacyCodePages.size());
    openQuestion();
    for (;;) {
        drawPageRow(selected);
        // Left and Right after either prefix: the numeric keypad's too.
        const Key key = keys::cursorBlockOf(readKey().key);
        if (key == keys::Enter) return selected;
        if (key == keys::Esc) return -1;
        // Adding count keeps the value from going negative: with five pages, 0 goes to (0 + 5 - 1)
        // % 5 = 4.
        if (key == keys::Left) selected = (selected + count - 1) % count;
        if (key == keys::Right) selected = (selected + 1) % count;
    }
}

}  // namespace

// The columns are appended, so the vector should come in empty; a null pointer asks for the text
// alone.
Text pageRowText(std::vector<int>* columns)
{
    Text row = U"Read as:";
    for (FileEncoding page : kLegacyCodePages) {
        row += U"  ";
        if (columns) columns->push_back(textColumns(row));
        row += encodingLabel(page);
    }
    return row;
}

void choosePageCommand(EntryTable& table)
{
    hideCursor();
    const int chosen = pickPage(pageIndexOf(table.descriptionEncoding));
    if (chosen >= 0) {
        // Kept before the merge, because mergeDescriptionFile is given only the table and has to
        // find the new page by itself.
        rememberChosenPage(kLegacyCodePages[chosen], table.directory);
        const DescriptionLoad load = mergeDescriptionFile(table);
        warnOverLongDescriptions(load.overLongCut);
        drawList(table);
    }
    drawStatusLine(table);
    setModeCursor();
}
