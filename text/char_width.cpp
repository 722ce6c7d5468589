#include "text/char_width.hpp"

#include <array>
#include <cstdint>
#include <locale.h>
#include <wchar.h>
#include "text/display_char.hpp"

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr size_t kBlockSize = 256;

// Every UTF-8 locale of the C library shares one width table, so C.UTF-8 stands for the
// terminal's locale and the layout does not change with LC_CTYPE. Null when it is missing:
// then the locale in force answers.
locale_t utf8Locale()
{
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

// wcwidth's answers, -1 for the unprintable, fetched a block at a time: switching the
// thread's locale costs more than the lookups of a whole block. Untouched blocks stay
// zero pages.
struct WidthCache {
    std::array<int8_t, kLastCodePoint + 1> columns{};
    std::array<bool, (kLastCodePoint + 1) / kBlockSize> filled{};
};

void fillBlock(WidthCache& cache, size_t block)
{
    const locale_t previous = utf8Locale() ? uselocale(utf8Locale()) : locale_t{};
    for (size_t c = block * kBlockSize; c < (block + 1) * kBlockSize; ++c)
        cache.columns[c] = static_cast<int8_t>(wcwidth(static_cast<wchar_t>(c)));
    if (previous) uselocale(previous);
    cache.filled[block] = true;
}

int libraryColumns(char32_t c)
{
    static WidthCache cache;
    if (c > kLastCodePoint) return -1;
    if (!cache.filled[c / kBlockSize]) fillBlock(cache, c / kBlockSize);
    return cache.columns[c];
}

}  // namespace

int charColumns(char32_t c)
{
    // Below U+0300 every character takes one column as shown: Latin letters, control
    // characters as their glyphs, C1 controls as U+FFFD.
    if (c < 0x300) return 1;
    return libraryColumns(displayChar(c));
}

bool isPrintableChar(char32_t c) { return libraryColumns(c) >= 0; }

int textColumns(const Text& text)
{
    int columns = 0;
    for (char32_t c : text) columns += charColumns(c);
    return columns;
}

size_t charsFittingColumns(const Text& text, size_t start, int columns)
{
    int used = 0;
    size_t i = start;
    for (; i < text.size(); ++i) {
        const int width = charColumns(text[i]);
        if (used + width > columns) break;
        used += width;
    }
    return i - start;
}

Text fitColumns(const Text& text, int columns)
{
    Text out = text.substr(0, charsFittingColumns(text, 0, columns));
    const int used = textColumns(out);
    if (used < columns) out.append(columns - used, U' ');
    return out;
}
