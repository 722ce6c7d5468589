/*
 * Builds the editor's hint texts, asking keyNames for the keys at each call, so a changed binding
 * shows up here by itself. A key absent from kUnusedKeys gives an empty text.
 */
#include "editing/editor_hints.hpp"

#include "editing/key_bindings.hpp"
#include "terminal/named_keys.hpp"

namespace {

// A key another program uses for something this one does with the command's keys.
struct UnusedKey {
    Key key;
    CommandCode instead;
    std::u32string_view does;
};

// Each text starts with a blank because it is joined straight to the key names: Ctrl-Q gives "Esc
// or Alt-X ends Talvo/2".
constexpr UnusedKey kUnusedKeys[] = {
    {keys::ctrl('S'), CommandCode::Save, U" saves the descriptions"},
    {keys::ctrl('Q'), CommandCode::Exit, U" ends Talvo/2"},
    {keys::ctrl('C'), CommandCode::Exit, U" ends Talvo/2"},
    {keys::F(10), CommandCode::Exit, U" ends Talvo/2"},
};

}  // namespace

Text unusedKeyHint(Key key)
{
    for (const UnusedKey& unused : kUnusedKeys)
        if (unused.key == key) return keyNames(unused.instead) + Text(unused.does);
    return Text();
}

Text directoryDeleteHint()
{
    return keyNames(CommandCode::DeleteFile) + U" deletes files; talvo2 --rm -r removes directories";
}

Text lengthLimitHint(int limit)
{
    return U"A description holds at most " + numberText(limit) + U" characters: " + keyNames(RowEdit::LengthLimit) +
           U" changes the limit";
}
