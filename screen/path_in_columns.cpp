#include "screen/path_in_columns.hpp"

#include "text/char_width.hpp"

namespace {

constexpr int kPathColumns = 70;
constexpr int kHeadColumns = 31;
constexpr int kTailColumns = 32;
const Text kCutMark = U"[...]";

// The longest end of text that fits columns cells, padded at its start to exactly that.
Text tailInColumns(const Text& text, int columns)
{
    size_t start = text.size();
    int used = 0;
    while (start > 0 && used + charColumns(text[start - 1]) <= columns) used += charColumns(text[--start]);
    // Marks whose base character did not fit go with it.
    while (start < text.size() && charColumns(text[start]) == 0) ++start;
    const Text tail = text.substr(start);
    return Text(columns - textColumns(tail), U' ') + tail;
}

}  // namespace

Text pathInColumns(const Text& prefix, const Text& directory)
{
    const Text whole = prefix + directory;
    if (textColumns(whole) <= kPathColumns) return whole;
    return prefix + fitColumns(directory, kHeadColumns) + kCutMark + tailInColumns(directory, kTailColumns);
}
