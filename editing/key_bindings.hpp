// The row editor's keys in one table: what each does, and how the help and the documents name
// it. The editor's dispatch, its hints and the help's page of further keys are read from it.
#pragma once
#include <span>
#include <string_view>
#include <vector>
#include "editing/command_code.hpp"
#include "terminal/key.hpp"
#include "text/text.hpp"

// What a key does on its own row, when it hands the loop no command.
enum class RowEdit {
    None, Left, Right, WordLeft, WordRight, Home, End, Backspace, Delete, CutToEnd,
    InsertMode, EditorMode, KeepLastDir, AutoSave, LengthLimit,
};
// The rows a command acts on; on the others the key does nothing.
enum class RowsTaken { Any, FilesOnly, NotParent };

struct KeyBinding {
    Key key;
    CommandCode command = CommandCode::None;   // None: edit is what the key does
    RowEdit edit = RowEdit::None;
    RowsTaken rows = RowsTaken::Any;
    std::u32string_view name;   // as the help, README and man page write it: "Ctrl-PgUp"
    std::u32string_view does;   // the help's words for it
    bool onFirstPage = false;   // F1's first page has the key in words of its own
};

std::span<const KeyBinding> keyBindings();
// The key's binding, or null. After prefix 0 (the numeric keypad) a cursor block key's
// binding is found too.
const KeyBinding* findBinding(Key key);
// The names of the keys bound to the command, or to the edit: "Esc or Alt-X".
Text keyNames(CommandCode command);
Text keyNames(RowEdit edit);
// The help's page of further keys, one text a key the first page leaves out, in the first
// page's manner: " Alt-T choose the code page".
std::vector<Text> furtherKeysHelp();
