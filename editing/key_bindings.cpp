/*
 * Keeps the key bindings as one compile-time table and answers from it what a key does, which keys
 * a command or edit has, and what the help's page of further keys says. findBinding looks a key up
 * through exactBinding, while both keyNames overloads collect names through namesOf. The table's
 * order decides the order of names and help lines but not the result of a lookup, since the
 * static_assert allows a key only one entry. Nothing here carries out a command: the entry found
 * holds a command or an edit, and the rows it takes, for the caller to act on.
 */
#include "editing/key_bindings.hpp"

#include <algorithm>
#include <array>
#include "terminal/named_keys.hpp"
#include "text/char_width.hpp"

namespace {

using C = CommandCode;
using E = RowEdit;
using R = RowsTaken;

// The values must follow the member order of KeyBinding. Leaving out first puts the key on the
// first page, unlike the struct's own default, and so keeps it out of furtherKeysHelp; a new key
// that the first page does not show needs kFurther. To give rows, first has to be written out too,
// hence the "true, R::FilesOnly" entries.
constexpr KeyBinding command(Key key, C code, std::u32string_view name, std::u32string_view does, bool first = true,
                             R rows = R::Any)
{
    return {key, code, E::None, rows, name, does, first};
}

// The command stays None, which is how a reader of the entry tells an edit from a command.
constexpr KeyBinding edit(Key key, E what, std::u32string_view name, std::u32string_view does, bool first = true)
{
    return {key, C::None, what, R::Any, name, does, first};
}

constexpr bool kFurther = false;   // not on F1's first page: on the page of further keys

// In the order the help's page of further keys lists them; of keys for one command the
// earlier is named first ("Esc or Alt-X").
constexpr std::array kBindings = {
    edit(keys::Left, E::Left, U"Left", U"cursor left"),
    edit(keys::Right, E::Right, U"Right", U"cursor right"),
    edit(keys::CtrlLeft, E::WordLeft, U"Ctrl-Left", U"word left"),
    edit(keys::CtrlRight, E::WordRight, U"Ctrl-Right", U"word right"),
    edit(keys::Home, E::Home, U"Home", U"start of the description"),
    edit(keys::End, E::End, U"End", U"end of the description"),
    edit(keys::Backspace, E::Backspace, U"Backspace", U"delete to the left", kFurther),
    edit(keys::Del, E::Delete, U"Del", U"delete at the cursor", kFurther),
    edit(keys::CtrlDel, E::CutToEnd, U"Ctrl-Del", U"delete to end of line"),
    edit(keys::AltDel, E::CutToEnd, U"Alt-Del", U"delete to end of line", kFurther),
    edit(keys::Ins, E::InsertMode, U"Ins", U"toggle insert/overwrite"),
    command(keys::Up, C::CursorUp, U"Up", U"row up"),
    command(keys::Down, C::CursorDown, U"Down", U"row down"),
    command(keys::PgUp, C::PageUp, U"PgUp", U"page up"),
    command(keys::PgDn, C::PageDown, U"PgDn", U"page down"),
    command(keys::CtrlPgUp, C::FirstEntry, U"Ctrl-PgUp", U"first entry"),
    command(keys::CtrlPgDn, C::LastEntry, U"Ctrl-PgDn", U"last entry"),
    command(keys::CtrlHome, C::TopOfScreen, U"Ctrl-Home", U"top of the screen"),
    command(keys::CtrlEnd, C::BottomOfScreen, U"Ctrl-End", U"bottom of the screen"),
    command(keys::CtrlUp, C::PreviousEmpty, U"Ctrl-Up", U"jump to prev EMPTY"),
    command(keys::CtrlDown, C::NextEmpty, U"Ctrl-Down", U"jump to next EMPTY"),
    command(keys::AltUp, C::PreviousEmpty, U"Alt-Up", U"jump to prev EMPTY", kFurther),
    command(keys::AltDown, C::NextEmpty, U"Alt-Down", U"jump to next EMPTY", kFurther),
    command(keys::Enter, C::Enter, U"Enter", U"into the directory"),
    command(keys::F(1), C::Help, U"F1", U"this help; PgDn/PgUp pages", kFurther),
    command(keys::F(2), C::Save, U"F2", U"save the descriptions"),
    command(keys::F(3), C::ViewFile, U"F3", U"view the file", true, R::FilesOnly),
    command(keys::F(4), C::EditFile, U"F4", U"edit the file", true, R::FilesOnly),
    command(keys::F(5), C::CopyFile, U"F5", U"copy file and description", kFurther, R::NotParent),
    command(keys::F(6), C::MoveFile, U"F6", U"move file and description", kFurther, R::NotParent),
    command(keys::F(8), C::DeleteFile, U"F8", U"delete the file", true, R::FilesOnly),
    command(keys::F(9), C::Shell, U"F9", U"a shell"),
    command(keys::ctrl('Z'), C::Undo, U"Ctrl-Z", U"undo the last change", kFurther),
    command(keys::ctrl('Y'), C::Redo, U"Ctrl-Y", U"redo what Ctrl-Z undid", kFurther),
    command(keys::alt('T'), C::ChoosePage, U"Alt-T", U"choose the code page", kFurther),
    command(keys::alt('Z'), C::TakeFileIdDiz, U"Alt-Z", U"FILE_ID.DIZ as description", kFurther, R::FilesOnly),
    command(keys::alt('G'), C::TakeAttributeTexts, U"Alt-G", U"/X texts as descriptions", kFurther),
    command(keys::Esc, C::Exit, U"Esc", U"exit"),
    command(keys::alt('X'), C::Exit, U"Alt-X", U"exit"),
    command(keys::alt('C'), C::CopyRow, U"Alt-C", U"copy row to clipboard"),
    command(keys::alt('U'), C::CutRow, U"Alt-U", U"cut row to clipboard"),
    command(keys::alt('P'), C::PasteRow, U"Alt-P", U"paste clipboard row"),
    command(keys::alt('Y'), C::DeleteLine, U"Alt-Y", U"clear the description"),
    command(keys::alt('S'), C::Search, U"Alt-S", U"search from the top"),
    command(keys::alt('N'), C::SearchAgain, U"Alt-N", U"search next"),
    command(keys::alt('D'), C::ChangeDrive, U"Alt-D", U"change drive"),
    command(keys::alt('R'), C::Reread, U"Alt-R", U"re-read the directory"),
    command(keys::alt('I'), C::SaveSetup, U"Alt-I", U"save the setup"),
    edit(keys::alt('E'), E::EditorMode, U"Alt-E", U"toggle Editor/Pos1 mode"),
    edit(keys::alt('K'), E::KeepLastDir, U"Alt-K", U"toggle keep last directory"),
    edit(keys::alt('A'), E::AutoSave, U"Alt-A", U"toggle autosave"),
    edit(keys::alt('L'), E::LengthLimit, U"Alt-L", U"maximum description length"),
};

// Each key once: a second binding would never be reached.
constexpr bool eachKeyOnce()
{
    // Starting j after i compares each pair once and no entry with itself.
    for (size_t i = 0; i < kBindings.size(); ++i)
        for (size_t j = i + 1; j < kBindings.size(); ++j)
            if (kBindings[i].key == kBindings[j].key) return false;
    return true;
}
// Checked while compiling, so the table has to stay constexpr; binding Alt-T a second time would
// stop the build.
static_assert(eachKeyOnce(), "a key bound twice");

const KeyBinding* exactBinding(Key key)
{
    // The result points into the table itself, so it stays valid for the whole run and must not be
    // freed.
    const auto* at = std::find_if(kBindings.begin(), kBindings.end(), [&](const KeyBinding& b) { return b.key == key; });
    return at == kBindings.end() ? nullptr : &*at;
}

template <typename Bound>
Text namesOf(Bound bound)
{
    std::vector<std::u32string_view> names;
    for (const KeyBinding& b : kBindings)
        if (bound(b)) names.push_back(b.name);
    Text out;
    for (size_t i = 0; i < names.size(); ++i) {
        // The last name is joined with " or ", those before it with a comma. For Exit the names
        // are Esc and Alt-X: at i = 1, i + 1 equals the size 2, giving "Esc or Alt-X". Three names
        // would read "A, B or C", and no match leaves the text empty.
        if (i > 0) out += i + 1 == names.size() ? U" or " : U", ";
        out += names[i];
    }
    return out;
}

}  // namespace

std::span<const KeyBinding> keyBindings() { return kBindings; }

const KeyBinding* findBinding(Key key)
{
    // The key as it came is tried first, so an entry for a keypad key itself wins over its cursor
    // block counterpart. Keys with another prefix get no second try, and the result may still be
    // null.
    if (const KeyBinding* exact = exactBinding(key)) return exact;
    return key.prefix == 0 ? exactBinding(keys::cursorBlockOf(key)) : nullptr;
}

Text keyNames(CommandCode command)
{
    // Entries made by edit() also have a command, None. Without the test on b.edit, asking for the
    // keys of CommandCode::None would list all the editing keys instead of giving an empty text.
    return namesOf([&](const KeyBinding& b) { return b.edit == RowEdit::None && b.command == command; });
}

Text keyNames(RowEdit edit)
{
    // The same guard the other way round: command entries carry RowEdit::None, so asking for None
    // must match nothing.
    return namesOf([&](const KeyBinding& b) { return b.edit == edit && edit != RowEdit::None; });
}

std::vector<Text> furtherKeysHelp()
{
    std::vector<Text> lines;
    for (const KeyBinding& b : kBindings) {
        if (b.onFirstPage) continue;
        const Text name(b.name);
        // Names are padded to at least five columns so that the descriptions of short names line
        // up: "F1" gets three blanks and starts its description where "Alt-T" does. A longer name
        // sets its own width, 9 for "Backspace", so it stays whole and its description moves
        // right.
        lines.push_back(U" " + fitColumns(name, std::max(5, textColumns(name))) + U" " + Text(b.does));
    }
    return lines;
}
