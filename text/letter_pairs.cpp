/*
 * Scores how well a decoded text reads as a given language, so that readings of the same bytes
 * through different code pages can be compared. The language models are learnt from the prose
 * samples on first use and then shared, read-only, by later calls. languageReadingScore judges the
 * characters beyond ASCII: alphabetic letters by their neighbours, Han characters and kana by
 * membership, other signs by where they stand. latinWordsScore is the counterpart for ASCII
 * letters and uses the merged pairs of the Latin-script languages.
 */
#include "text/letter_pairs.hpp"

#include <array>
#include <optional>
#include <string>
#include <unordered_set>
#include "text/code_page.hpp"
#include "text/utf8_codec.hpp"

namespace {

using Pair = uint64_t;
constexpr char32_t kGap = U' ';   // any character that is not a letter

// Order matters, a-b is not b-a. The cast has to come before the shift, as shifting a 32-bit value
// by 32 is undefined. 'a', 'b' gives 0x6100000062.
Pair pairOf(char32_t a, char32_t b) { return (static_cast<Pair>(a) << 32) | b; }

bool isCjk(char32_t c)
{
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF);
}
bool isKana(char32_t c) { return c >= 0x3040 && c <= 0x30FF && c != 0x30FB; }
bool isAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

bool isAlphabetic(char32_t c)
{
    if (isAsciiLetter(c)) return true;
    // × (U+00D7) and ÷ (U+00F7) sit in the middle of the Latin letters and are cut out as signs.
    if ((c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || c == 0xAA || c == 0xBA) return true;
    if (c >= 0x386 && c <= 0x3FF && c != 0x387) return true;   // Greek
    return c >= 0x400 && c <= 0x52F;                           // Cyrillic
}

bool isLetter(char32_t c) { return isAlphabetic(c) || isCjk(c); }

char32_t lowerLetter(char32_t c)
{
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if ((c >= 0x460 && c <= 0x4FF) && c % 2 == 0 && c != 0x4C0) return c + 1;
    if (c == 0x178) return 0xFF;
    // Has to come before the even-odd rule below, which would turn U+0130 into the dotless ı
    // (U+0131).
    if (c == 0x130) return U'i';
    // Latin Extended-A pairs: even capitals up to U+0137 and from U+014A, odd ones between.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c % 2 == 0 ? c + 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 == 1 ? c + 1 : c;
    return c;
}

bool isCapital(char32_t c) { return isAlphabetic(c) && lowerLetter(c) != c; }

// The letter without its marks ("é" is "e", "ł" is "l"); other letters stay themselves.
char32_t baseLetter(char32_t c)
{
    static const std::array<std::pair<std::u32string_view, char32_t>, 22> bases = {{
        {U"àáâãäåāăąæ", U'a'}, {U"çćĉċč", U'c'}, {U"ďđð", U'd'}, {U"èéêëēĕėęě", U'e'}, {U"ĝğġģ", U'g'},
        {U"ĥħ", U'h'}, {U"ìíîïĩīĭįı", U'i'}, {U"ĵ", U'j'}, {U"ķ", U'k'}, {U"ĺļľŀł", U'l'}, {U"ñńņňŉ", U'n'},
        {U"òóôõöøōŏőœ", U'o'}, {U"ŕŗř", U'r'}, {U"śŝşšß", U's'}, {U"ţťŧþ", U't'}, {U"ùúûüũūŭůűų", U'u'},
        {U"ŵ", U'w'}, {U"ýÿŷ", U'y'}, {U"źżž", U'z'}, {U"", 0}, {U"", 0}, {U"", 0},
    }};
    // ASCII, the gap and Cyrillic come back unchanged, so for Russian the base pairs equal the
    // exact ones.
    if (c < 0xC0 || c > 0x17F) return c;
    for (const auto& [marked, base] : bases)
        if (marked.find(c) != std::u32string_view::npos) return base;
    return c;
}

// A character's place in a pair: the small letter, or the gap.
char32_t slot(const Text& text, size_t i)
{
    if (i >= text.size() || !isAlphabetic(text[i])) return kGap;
    return lowerLetter(text[i]);
}

struct LanguageModel {
    std::unordered_set<Pair> pairs;
    std::unordered_set<Pair> basePairs;
    std::unordered_set<char32_t> letters;   // small letters beyond ASCII, Han characters, kana
    std::unordered_set<char32_t> singles;   // small letters beyond ASCII that are words alone
};

// Records each letter with the one before and after it. "été" gives gap-é, é-t, t-é and é-gap,
// plus gap-e, e-t, t-e and e-gap as base pairs. Inner pairs are met twice, from either side, and
// the sets drop the repeat.
LanguageModel learn(Language language)
{
    LanguageModel model;
    const Text text = decodeUtf8Lossless(languageText(language));
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (isCjk(c)) model.letters.insert(c);
        if (!isAlphabetic(c)) continue;
        const char32_t here = lowerLetter(c);
        // ASCII letters are left out because letterScore is called only for characters from 0x80
        // up.
        if (here >= 0x80) model.letters.insert(here);
        const char32_t before = i == 0 ? kGap : slot(text, i - 1);
        const char32_t after = slot(text, i + 1);
        if (before == kGap && after == kGap) model.singles.insert(here);
        model.pairs.insert(pairOf(before, here));
        model.pairs.insert(pairOf(here, after));
        model.basePairs.insert(pairOf(baseLetter(before), baseLetter(here)));
        model.basePairs.insert(pairOf(baseLetter(here), baseLetter(after)));
    }
    return model;
}

const LanguageModel& modelOf(Language language)
{
    // Learns all languages at the first call; initialisation of a local static is thread-safe.
    // Slots go by enum value, so kLanguageCount must exceed the highest one.
    static const std::array<LanguageModel, kLanguageCount> models = [] {
        std::array<LanguageModel, kLanguageCount> learnt;
        for (Language l : allLanguages()) learnt[static_cast<size_t>(l)] = learn(l);
        return learnt;
    }();
    return models[static_cast<size_t>(language)];
}

// A letter adds up two of these, so its neighbours bring between +6 (both pairs seen) and -4
// (neither known, even without marks).
int pairScore(const LanguageModel& model, char32_t a, char32_t b)
{
    if (model.pairs.count(pairOf(a, b))) return 3;
    return model.basePairs.count(pairOf(baseLetter(a), baseLetter(b))) ? -1 : -2;
}

bool isUsualSign(char32_t c)
{
    static constexpr std::u32string_view signs =
        U"\u00A0£§©«®°±²³µ·»¼½¾¿¡×÷´–—‘’“”„•…€™№";
    return signs.find(c) != std::u32string_view::npos;
}

bool isCjkPunctuation(char32_t c) { return (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF5E) || c == 0x30FB; }

// Quotes, dashes and the Spanish opening marks sit against words.
bool touchesWords(char32_t c)
{
    static constexpr std::u32string_view signs = U"«»‘’“”„–—¿¡´";
    return signs.find(c) != std::u32string_view::npos;
}

// A character that is not a letter; inWord: between two letters; touching: beside one.
int signScore(char32_t c, bool inWord, bool touching, bool cjk)
{
    // The first matching test wins, so the order sets priorities. Raw bytes, C1 controls and
    // private-use characters cost most, wherever they stand.
    if (isRawByte(c) || (c >= 0x80 && c <= 0x9F) || (c >= 0xE000 && c <= 0xF8FF) || c >= 0xFFF0) return -12;
    if (c >= 0x2500 && c <= 0x259F) return -6;
    // Must precede the inWord test, or the ’ in "l’été" would cost 10.
    if (c == U'’' || c == U'´') return 0;   // apostrophes
    if (isCjkPunctuation(c)) return cjk ? 0 : -4;
    if (inWord) return -10;
    if (touching && !touchesWords(c)) return -4;
    if (isUsualSign(c)) return 0;
    if ((c >= 0x2190 && c <= 0x23FF) || (c >= 0x25A0 && c <= 0x26FF) || (c >= 0xFF61 && c <= 0xFF9F)) return -4;
    return -2;
}

// The characters each CJK standard puts first as the ones in daily use: GB2312's first level
// (GBK B0A1-D7F9), Big5's frequent block (A440-C67E), JIS X 0208's first level (Shift_JIS
// 889F-9872) and its kana.
bool isFrequentIn(Language language, char32_t c)
{
    const FileEncoding page = language == Language::ChineseSimplified    ? FileEncoding::Gbk
                              : language == Language::ChineseTraditional ? FileEncoding::Big5
                                                                         : FileEncoding::ShiftJis;
    const std::optional<std::string> bytes = encodeCodePage(Text(1, c), page);
    // Characters the page cannot encode, or encodes in one byte, are not frequent.
    if (!bytes || bytes->size() != 2) return false;
    // Without the unsigned casts, bytes from 0x80 up could be sign-extended and spoil the code.
    const unsigned code = static_cast<unsigned char>((*bytes)[0]) << 8 | static_cast<unsigned char>((*bytes)[1]);
    if (page == FileEncoding::Gbk) return code >= 0xB0A1 && code <= 0xD7F9;
    if (page == FileEncoding::Big5) return code >= 0xA440 && code <= 0xC67E;
    return (code >= 0x889F && code <= 0x9872) || (code >= 0x829F && code <= 0x8396);
}

// Being in the prose outranks the frequency tables: 12 for a learnt character, even one outside
// the frequent range.
int cjkScore(const LanguageModel& model, Language language, char32_t c)
{
    if (!isCjkLanguage(language) || (isKana(c) && language != Language::Japanese)) return -10;
    if (model.letters.count(c)) return 12;
    return isFrequentIn(language, c) ? 4 : -4;
}

int letterScore(const LanguageModel& model, Language language, const Text& text, size_t i)
{
    const char32_t c = text[i];
    if (isCjk(c)) return cjkScore(model, language, c);
    const char32_t here = lowerLetter(c);
    if (isCjkLanguage(language) || !model.letters.count(here)) return -10;
    const char32_t before = i == 0 ? kGap : slot(text, i - 1);
    const char32_t after = slot(text, i + 1);
    // A letter alone is a word of its own or a misread.
    if (before == kGap && after == kGap) return model.singles.count(here) ? 6 : -4;
    int score = pairScore(model, before, here) + pairScore(model, here, after);
    // A capital straight after a small letter, as in "cafÉ", suggests a misread.
    if (i > 0 && isCapital(c) && isAlphabetic(text[i - 1]) && !isCapital(text[i - 1])) score -= 6;
    return score;
}

// An ASCII letter's pairs with ASCII neighbours: with the letter or gap before it, and with
// the gap after it at a word's end.
int asciiContext(const LanguageModel& model, const Text& text, size_t i)
{
    // Pairs with a character beyond ASCII are left out here, since letterScore already judges
    // those letters.
    const bool asciiBefore = i == 0 || text[i - 1] < 0x80;
    const bool asciiAfter = i + 1 >= text.size() || text[i + 1] < 0x80;
    const char32_t before = i == 0 ? kGap : slot(text, i - 1);
    const char32_t after = slot(text, i + 1);
    int score = 0;
    // "the" can earn 4: one point each for gap-t, t-h and h-e, and one for e-gap.
    if (asciiBefore && model.pairs.count(pairOf(before, lowerLetter(text[i])))) ++score;
    if (asciiAfter && after == kGap && model.pairs.count(pairOf(lowerLetter(text[i]), kGap))) ++score;
    return score;
}

bool hasHighCharacter(const Text& text)
{
    for (char32_t c : text)
        if (c >= 0x80) return true;
    return false;
}

// The pairs of every language written in Latin letters.
const LanguageModel& latinModel()
{
    // Fills only the exact pairs; the other sets stay empty, so this model does not suit
    // letterScore.
    static const LanguageModel latin = [] {
        LanguageModel all;
        for (Language l : allLanguages()) {
            if (l == Language::Russian || l == Language::Ukrainian || isCjkLanguage(l)) continue;
            all.pairs.insert(modelOf(l).pairs.begin(), modelOf(l).pairs.end());
        }
        return all;
    }();
    return latin;
}

}  // namespace

// The spans refer to static arrays and outlive the call. German is listed for western and central
// pages. Other encodings get an empty span, which callers must expect.
std::span<const Language> languagesOfPage(FileEncoding page)
{
    static constexpr Language western[] = {Language::French, Language::German, Language::Spanish, Language::Portuguese,
                                           Language::Italian, Language::Danish, Language::Swedish, Language::Dutch};
    static constexpr Language central[] = {Language::Polish, Language::Czech, Language::Hungarian, Language::German};
    static constexpr Language cyrillic[] = {Language::Russian, Language::Ukrainian};
    static constexpr Language simplified[] = {Language::ChineseSimplified};
    static constexpr Language traditional[] = {Language::ChineseTraditional};
    static constexpr Language japanese[] = {Language::Japanese};
    switch (page) {
    case FileEncoding::Cp437:
    case FileEncoding::Cp850:
    case FileEncoding::Windows1252: return western;
    case FileEncoding::Cp852:
    case FileEncoding::Windows1250: return central;
    case FileEncoding::Cp866:
    case FileEncoding::Windows1251: return cyrillic;
    case FileEncoding::Gbk: return simplified;
    case FileEncoding::Big5: return traditional;
    case FileEncoding::ShiftJis: return japanese;
    default: return {};
    }
}

// A plain sum, not divided by length, so compare scores for the same text only. In French "été"
// scores 12: 6 for each é, nothing for the t. Pure ASCII scores 0.
int languageReadingScore(const Text& text, Language language)
{
    const LanguageModel& model = modelOf(language);
    int score = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c < 0x80) {
            // ASCII earns nothing itself but still counts as a neighbour of the letters beside it.
            continue;
        } else if (isLetter(c)) {
            score += letterScore(model, language, text, i);
        } else {
            const bool before = i > 0 && isLetter(text[i - 1]);
            const bool after = i + 1 < text.size() && isLetter(text[i + 1]);
            score += signScore(c, before && after, before || after, isCjkLanguage(language));
        }
    }
    return score;
}

int latinWordsScore(const Text& text)
{
    // Pure ASCII text scores 0 however well its words match.
    if (!hasHighCharacter(text)) return 0;
    const LanguageModel& model = latinModel();
    int score = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (isAsciiLetter(text[i])) score += asciiContext(model, text, i);
    return score;
}

// Looking at the first language is enough, as no list above mixes scripts. The empty test comes
// first because front() on an empty span is undefined.
bool writesLatinLetters(FileEncoding page)
{
    const std::span<const Language> languages = languagesOfPage(page);
    return !languages.empty() && languages.front() != Language::Russian && !isCjkLanguage(languages.front());
}
