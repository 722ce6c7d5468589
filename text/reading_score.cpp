#include "text/reading_score.hpp"

namespace {

enum class Script { None, Ascii, Latin, Greek, Cyrillic, Cjk };

bool isAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

Script scriptOf(char32_t c)
{
    if (isAsciiLetter(c)) return Script::Ascii;
    if ((c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x1E00 && c <= 0x1EFF)) return Script::Latin;
    if (c >= 0x386 && c <= 0x3FF && c != 0x387) return Script::Greek;
    if (c >= 0x400 && c <= 0x52F) return Script::Cyrillic;
    if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
        (c >= 0xAC00 && c <= 0xD7A3))
        return Script::Cjk;
    return Script::None;
}

bool isUpper(char32_t c)
{
    if (c >= 0xC0 && c <= 0xDE) return true;
    if (c >= 0x100 && c <= 0x17F) return c % 2 == 0;   // Latin Extended-A pairs, near enough
    if (c >= 0x391 && c <= 0x3AB) return true;
    return c >= 0x400 && c <= 0x42F;
}

bool isLower(char32_t c)
{
    const Script s = scriptOf(c);
    return (c >= U'a' && c <= U'z') || ((s == Script::Latin || s == Script::Greek || s == Script::Cyrillic) && !isUpper(c));
}

// Characters a code page read wrongly tends to produce.
int symbolScore(char32_t c)
{
    if (isRawByte(c) || (c >= 0x80 && c <= 0x9F) || (c >= 0xE000 && c <= 0xF8FF) || c == 0xFFFD) return -4;
    if (c >= 0x2500 && c <= 0x25FF) return -2;   // box drawing, blocks, shades, geometric shapes
    if ((c >= 0x2190 && c <= 0x23FF) || (c >= 0x2600 && c <= 0x26FF)) return -1;   // arrows, maths, ☺♥♪
    return 0;
}

struct Word {
    size_t begin = 0;
    size_t end = 0;
    bool hasAscii = false;
    Script otherScript = Script::None;   // of its non-ASCII letters when they share one
    bool mixed = false;                  // non-ASCII letters of two scripts
};

Word wordAt(const Text& text, size_t begin)
{
    Word w{begin, begin};
    for (; w.end < text.size() && scriptOf(text[w.end]) != Script::None; ++w.end) {
        const Script s = scriptOf(text[w.end]);
        if (s == Script::Ascii) w.hasAscii = true;
        else if (w.otherScript == Script::None) w.otherScript = s;
        else if (w.otherScript != s) w.mixed = true;
    }
    return w;
}

// An upper-case letter right after a lower-case one ("cafÚ") is a misread more often than a word.
int letterScore(const Text& text, const Word& w, size_t i)
{
    const char32_t c = text[i];
    if (w.mixed || (i > w.begin && isUpper(c) && isLower(text[i - 1]))) return -1;
    switch (scriptOf(c)) {
    case Script::Latin: return w.hasAscii ? 1 : (w.end - w.begin <= 2 ? 0 : -1);
    case Script::Greek:
    case Script::Cyrillic: return w.hasAscii ? -1 : 1;
    // Two bytes each, against two letters of a single-byte page. A two-byte page reads
    // accented letters with the ASCII letter after them as one ideograph ("Üb"); kana are
    // what tells Japanese from Chinese read in the wrong page.
    case Script::Cjk: return w.hasAscii ? 0 : (c <= 0x30FF ? 3 : 2);
    default: return 0;
    }
}

int wordScore(const Text& text, const Word& w)
{
    int score = 0;
    for (size_t i = w.begin; i < w.end; ++i)
        if (text[i] >= 0x80) score += letterScore(text, w, i);
    return score;
}

}  // namespace

int readingScore(const Text& text)
{
    int score = 0;
    for (size_t i = 0; i < text.size();) {
        if (scriptOf(text[i]) == Script::None) {
            if (text[i] >= 0x80) score += symbolScore(text[i]);
            ++i;
            continue;
        }
        const Word w = wordAt(text, i);
        score += wordScore(text, w);
        i = w.end;
    }
    return score;
}
