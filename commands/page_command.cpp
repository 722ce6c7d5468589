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
#include "text/char_width.hpp"
#include "text/code_page.hpp"

namespace {

constexpr int kLeftKey = 0x4B;
constexpr int kRightKey = 0x4D;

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
    VioWrtCharStrAtt(U" " + label + U" ", bottom, columns[selected] - 1, programSettings.colors.editRow);
}

// The index chosen, -1 for Esc.
int pickPage(int selected)
{
    const int count = static_cast<int>(kLegacyCodePages.size());
    openQuestion();
    for (;;) {
        drawPageRow(selected);
        const int key = readKey();
        if (isOrdinaryKey(key)) {
            if (key == 13) return selected;
            if (key == 27) return -1;
            continue;
        }
        const int scan = readKey();
        if (scan == kLeftKey) selected = (selected + count - 1) % count;
        if (scan == kRightKey) selected = (selected + 1) % count;
    }
}

}  // namespace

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
        rememberChosenPage(kLegacyCodePages[chosen], table.directory);
        const DescriptionLoad load = mergeDescriptionFile(table);
        warnOverLongDescriptions(load.overLongCut);
        drawList(table);
    }
    drawStatusLine(table);
    setModeCursor();
}
