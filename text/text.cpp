/*
 * Basic helpers that build, fold, compare and pad Text; compareFolded folds character by
 * character, so it needs no folded copies.
 */
#include "text/text.hpp"

Text toText(std::string_view ascii)
{
    Text out;
    out.reserve(ascii.size());
    // Unsigned, so a byte from 0x80 up is not sign-extended into a huge code point.
    for (unsigned char c : ascii) out.push_back(c);
    return out;
}

Text foldText(const Text& text)
{
    Text out = text;
    for (auto& c : out) c = foldChar(c);
    return out;
}

void trimTrailingBlanks(Text& text)
{
    while (!text.empty() && text.back() == U' ') text.pop_back();
}

int compareFolded(const Text& a, const Text& b)
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const char32_t x = foldChar(a[i]), y = foldChar(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

Text numberText(long long value)
{
    return toText(std::to_string(value));
}

Text padNumber(long long value, int width)
{
    Text digits = numberText(value);
    // 42 at width 5 gets three blanks in front; a longer number stays whole. The signed comparison
    // makes a negative width pad nothing.
    if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), U' ');
    return digits;
}
