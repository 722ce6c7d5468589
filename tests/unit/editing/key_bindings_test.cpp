// The binding table: how a key finds its binding and the names it gives.
#include <gtest/gtest.h>
#include "editing/key_bindings.hpp"
#include "support/console_fixture.hpp"

namespace {

// The numeric keypad (prefix 0) reaches the cursor block's keys; the cursor block's prefix
// never reaches a key of prefix 0 (function keys, Alt letters).
TEST(KeyBindings, APrefixFindsOnlyTheKeysItMayReach)
{
    struct Case { Key key; const char* name; };
    const int E0 = 0xE0;
    const std::vector<Case> cases = {
        {{E0, scan::Up}, "Up"}, {{0, scan::Up}, "Up"}, {{0, scan::Del}, "Del"},
        {{0, scan::CtrlPgDn}, "Ctrl-PgDn"}, {{0, scan::AltDel}, "Alt-Del"},
        {{0, 0x2D}, "Alt-X"}, {{E0, 0x2D}, nullptr}, {{E0, scan::F1}, nullptr},
        {{E0, scan::AltUp}, nullptr}, {{-1, 0x1A}, "Ctrl-Z"}, {{-1, 0x13}, nullptr},
        {{-1, 27}, "Esc"}, {{-1, 'a'}, nullptr}, {{0, scan::F10}, nullptr},
    };
    for (const Case& c : cases) {
        const KeyBinding* found = findBinding(c.key);
        const std::string name = found ? utf8(Text(found->name)) : "none";
        EXPECT_EQ(name, c.name ? c.name : "none") << c.key.prefix << ":" << c.key.code;
    }
}

TEST(KeyBindings, NamesOfACommandsKeysInTheTablesOrder)
{
    EXPECT_EQ(utf8(keyNames(CommandCode::Exit)), "Esc or Alt-X");
    EXPECT_EQ(utf8(keyNames(CommandCode::PreviousEmpty)), "Ctrl-Up or Alt-Up");
    EXPECT_EQ(utf8(keyNames(CommandCode::Save)), "F2");
    EXPECT_EQ(utf8(keyNames(RowEdit::CutToEnd)), "Ctrl-Del or Alt-Del");
    EXPECT_EQ(utf8(keyNames(RowEdit::LengthLimit)), "Alt-L");
    EXPECT_EQ(utf8(keyNames(CommandCode::None)), "") << "the edits hand no command";
}

}  // namespace
