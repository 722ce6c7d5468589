// Legacy code pages: lossless over every byte, typical texts both ways, characters a page
// cannot hold, and the names of the /P switch.
#include <gtest/gtest.h>
#include <random>
#include "code_points.hpp"
#include "iconv_bytes.hpp"
#include "text/code_page.hpp"
#include "text/cp437.hpp"
#include "text/utf8_codec.hpp"

namespace {


// Exercises the legacy code pages from bytes to text and back, with the C library's iconv as an
// independent judge of the expected bytes. Decoding never fails: a byte without a character
// becomes kRawByteBase plus its value, and encoding turns that back into the same byte. Encoding
// may refuse, which shows as an empty optional, when a character has no place in the page. The
// later tests cover whole file texts, the page picked for a new file, and the names and labels of
// the pages.
std::string label(FileEncoding page) { return encodeUtf8Lossless(encodingLabel(page)); }

// Lossless decoding keeps a malformed literal visible as raw bytes in a comparison instead of
// hiding it behind a replacement character.
Text utf(std::string_view utf8) { return decodeUtf8Lossless(utf8); }

// Every byte alone, and for the two-byte pages every lead byte with every second byte.
std::string everyByteSequence(FileEncoding page)
{
    // A two-byte page gets 256 single bytes and then 128 x 256 pairs, 65,792 bytes in all. The
    // decoder may pair them differently from the loops, for instance across the end of the single
    // bytes, which does no harm as only the whole string is compared.
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes.push_back(char(b));
    if (!isMultiByteCodePage(page)) return bytes;
    for (int lead = 0x80; lead < 256; ++lead)
        for (int trail = 0; trail < 256; ++trail) {
            bytes.push_back(char(lead));
            bytes.push_back(char(trail));
        }
    return bytes;
}

// Decoding and encoding are run over one long string for each page, so a byte that is wrongly
// joined to its neighbour shows up as well as one that is mapped wrongly.
TEST(CodePage, EveryByteSequenceRoundTrips)
{
    for (FileEncoding page : kLegacyCodePages) {
        const std::string bytes = everyByteSequence(page);
        const std::optional<std::string> back = encodeCodePage(decodeCodePage(bytes, page), page);
        ASSERT_TRUE(back) << label(page);
        // Comparing inside EXPECT_TRUE keeps a failure down to the page's label; EXPECT_EQ would
        // print both strings, up to 65,792 bytes each.
        EXPECT_TRUE(*back == bytes) << label(page);
    }
}

TEST(CodePage, RandomBytesRoundTripAndDecodeTheSameLineByLine)
{
    // The fixed seed makes every run draw the same bytes, so a failure can be repeated.
    std::mt19937 rng(1252);
    for (FileEncoding page : kLegacyCodePages)
        for (int i = 0; i < 300; ++i) {
            std::string bytes(rng() % 40, '\0');
            // Two bytes in three come from 0x80 to 0xFF, which makes lead bytes, broken pairs and
            // unassigned bytes frequent; the rest are ASCII, control characters and line feeds
            // included.
            for (char& b : bytes) b = static_cast<char>(rng() % 3 ? 0x80 + rng() % 128 : rng() % 128);
            const Text text = decodeCodePage(bytes, page);
            // The word "refused" stands in for an empty optional. It prints as its own seven
            // bytes, so a refusal fails the comparison with a readable message instead of
            // throwing.
            ASSERT_EQ(hex(encodeCodePage(text, page).value_or("refused")), hex(bytes)) << label(page);
            const size_t lineEnd = bytes.find('\n');
            if (lineEnd == std::string::npos) continue;
            // Decoding the parts before and after a line feed must give the same text as decoding
            // the whole. That holds only if a lead byte never takes the line feed as its second
            // byte: D6 0A has to stay a raw D6 and a line end.
            const Text joined = decodeCodePage(std::string_view(bytes).substr(0, lineEnd), page) + U"\n" +
                                decodeCodePage(std::string_view(bytes).substr(lineEnd + 1), page);
            ASSERT_EQ(hex(joined), hex(text)) << label(page) << " " << hex(bytes);
        }
}

// Bytes below 0x80 map to the code point of the same value in every page, the two-byte ones
// included, so 0x5C is a backslash in Shift_JIS too, and 0x04 is a control character in CP437
// rather than a glyph.
TEST(CodePage, AsciiStaysAsciiAndControlsStayCharacters)
{
    std::string ascii;
    for (int b = 0; b < 0x80; ++b) ascii.push_back(char(b));
    for (FileEncoding page : kLegacyCodePages) {
        const Text text = decodeCodePage(ascii, page);
        // The size is asserted first because the loop below indexes the text up to 0x7F.
        ASSERT_EQ(text.size(), 0x80u) << label(page);
        for (int b = 0; b < 0x80; ++b) EXPECT_EQ(text[b], char32_t(b)) << label(page) << " byte " << b;
    }
}

// One sentence with the page it is encoded in and iconv's name for that page. The two names must
// mean the same table: Shift_JIS is paired with CP932, for example.
struct TypicalText {
    FileEncoding page;
    const char* iconvName;   // the C library's converter, for the expected bytes
    const char* utf8;
};

// Checks both directions against bytes that this program did not produce. A round trip alone would
// also pass if the encoder and decoder shared the same wrong table.
TEST(CodePage, TypicalTextsEncodeAsTheConverterDoesAndReadBack)
{
    const std::vector<TypicalText> cases = {
        {FileEncoding::Cp437, "IBM437", "Übergröße, café crème, niño, Ångström"},
        {FileEncoding::Cp850, "IBM850", "Blåbærgrød på Ærø, Übergröße"},
        {FileEncoding::Cp850, "IBM850", "Crème brûlée à l'hôtel, garçon"},
        {FileEncoding::Windows1252, "CP1252", "Blåbærgrød på Ærø – 5 €"},
        {FileEncoding::Windows1252, "CP1252", "Crème brûlée à l'hôtel « Œuvre »"},
        {FileEncoding::Cp852, "IBM852", "Příliš žluťoučký kůň úpěl ďábelské ódy"},
        {FileEncoding::Windows1250, "CP1250", "Příliš žluťoučký kůň úpěl ďábelské ódy"},
        {FileEncoding::Cp866, "IBM866", "Съешь же ещё этих мягких французских булок"},
        {FileEncoding::Windows1251, "CP1251", "Съешь же ещё этих мягких французских булок"},
        {FileEncoding::Gbk, "GBK", "中文说明：年度报告（草稿）"},
        {FileEncoding::Big5, "BIG5", "中文說明：年度報告"},
        {FileEncoding::ShiftJis, "CP932", "日本語の説明、カタカナ、ｶﾀｶﾅ"},
        {FileEncoding::ShiftJis, "CP932", "C:\\ソフト\\表示"},   // trail bytes 0x5C
    };
    for (const TypicalText& c : cases) {
        const std::string bytes = iconvBytes(c.utf8, c.iconvName);
        // An empty conversion ends the test here, before it could be taken for a wrong encoding.
        ASSERT_FALSE(bytes.empty()) << c.utf8;
        const std::optional<std::string> encoded = encodeCodePage(utf(c.utf8), c.page);
        ASSERT_TRUE(encoded) << label(c.page) << " " << c.utf8;
        EXPECT_EQ(hex(*encoded), hex(bytes)) << label(c.page) << " " << c.utf8;
        EXPECT_EQ(hex(decodeCodePage(bytes, c.page)), hex(utf(c.utf8))) << label(c.page) << " " << c.utf8;
    }
}

// The upper half is checked by decoding its 128 bytes and letting iconv turn the characters back
// into bytes. Below 0x80 the page is compared directly, as 0x04 and 0x7F must come out as those
// control characters.
TEST(CodePage, Cp437KeepsItsGlyphTableWhichAgreesWithTheConverterAbove0x7F)
{
    std::string upper;
    for (int b = 0x80; b < 0x100; ++b) upper.push_back(char(b));
    const std::string utf8 = encodeUtf8Lossless(decodeCodePage(upper, FileEncoding::Cp437));
    EXPECT_EQ(hex(iconvBytes(utf8, "IBM437")), hex(upper));
    EXPECT_EQ(decodeCodePage("\x04\x7F", FileEncoding::Cp437), U"\u0004\u007F");
}

// Covers the cases where a byte has no character of its own: an unassigned value, or a lead byte
// without a valid second byte. In GBK, D6 D0 is one character, but D6 alone, or before a line feed
// or 0x04, becomes a raw byte and the byte after it is kept.
TEST(CodePage, BytesWithoutACharacterTravelAsRawBytes)
{
    struct Case { FileEncoding page; std::string bytes; Text text; };
    // Literals such as "a\x81" "b" are split because a hex escape takes every hex digit that
    // follows, so an undivided \x81b would swallow the b.
    const std::vector<Case> cases = {
        {FileEncoding::Windows1252, "a\x81" "b", {U'a', kRawByteBase + 0x81, U'b'}},
        {FileEncoding::Windows1252, "\x80", U"\u20AC"},
        {FileEncoding::Windows1251, "\x98", {kRawByteBase + 0x98}},
        {FileEncoding::Gbk, "\xD6\xD0", U"\u4E2D"},
        {FileEncoding::Gbk, "\xD6", {kRawByteBase + 0xD6}},                  // lead byte at the end
        {FileEncoding::Gbk, "\xD6\n", {kRawByteBase + 0xD6, U'\n'}},        // lead byte before a line end
        {FileEncoding::Gbk, "\xD6\x04", {kRawByteBase + 0xD6, U'\x04'}},
        {FileEncoding::Gbk, "\xFF", {kRawByteBase + 0xFF}},
        {FileEncoding::ShiftJis, "\x83\x5C", U"\u30BD"},                     // ソ
        {FileEncoding::ShiftJis, "\\", U"\\"},
        {FileEncoding::ShiftJis, "\xB1", U"\uFF71"},                        // half-width katakana
        {FileEncoding::Big5, "\xA4\xA4", U"\u4E2D"},
        {FileEncoding::Big5, "\x80", {kRawByteBase + 0x80}},                 // no C1 controls
    };
    for (const Case& c : cases) {
        const Text text = decodeCodePage(c.bytes, c.page);
        EXPECT_EQ(hex(text), hex(c.text)) << label(c.page) << " " << hex(c.bytes);
        EXPECT_EQ(hex(encodeCodePage(text, c.page).value_or("refused")), hex(c.bytes)) << label(c.page);
    }
}

// Characters that do not fit are listed once each, in the order they first appear: "中文 and 中" in
// Windows-1252 reports 中 and 文 only.
TEST(CodePage, CharactersAPageCannotHoldAreReportedNeverReplaced)
{
    struct Case { FileEncoding page; const char* utf8; Text missing; };
    const std::vector<Case> cases = {
        {FileEncoding::Cp437, "5 € café", U"€"},
        {FileEncoding::Cp850, "5 € café", U"€"},
        {FileEncoding::Windows1252, "Příliš žluťoučký", U"řťč"},
        {FileEncoding::Windows1252, "中文 and 中", U"中文"},
        {FileEncoding::Cp866, "café Привет", U"é"},
        {FileEncoding::Windows1251, "Ω Привет", U"Ω"},
        {FileEncoding::Gbk, "中文 😀", U"😀"},
        {FileEncoding::Big5, "说明", U"说"},
        {FileEncoding::ShiftJis, "日本 한국", U"한국"},
        {FileEncoding::Windows1250, "Příliš žluťoučký", U""},
        {FileEncoding::Cp437, "\u2666 \u263C", U"\u2666\u263C"},   // glyphs of control bytes, not those bytes
    };
    for (const Case& c : cases) {
        const Text text = utf(c.utf8);
        const std::vector<char32_t> missing = charsEncodingCannotHold(text, c.page);
        EXPECT_EQ(hex(Text(missing.begin(), missing.end())), hex(c.missing)) << label(c.page) << " " << c.utf8;
        // The list and the encoder must agree: encoding succeeds exactly when nothing is reported
        // missing.
        EXPECT_EQ(encodeFileText(text, c.page).has_value(), c.missing.empty()) << label(c.page) << " " << c.utf8;
    }
    // A raw byte is written as it is, even 0xE9 at the end of a GBK text, where it has no second
    // byte to form a character with.
    EXPECT_EQ(hex(encodeFileText({U'a', kRawByteBase + 0xE9}, FileEncoding::Gbk).value_or("")), "[61 E9]");
    EXPECT_TRUE(charsEncodingCannotHold(U"中文", FileEncoding::Utf8).empty());
    EXPECT_EQ(charsEncodingCannotHold(U"caf\u00E9 \u00E9", FileEncoding::Ascii), std::vector<char32_t>{U'\u00E9'});
}

// Runs the file-level functions over one awkward text: high bytes, data after 0x04, a lone 0xFF
// before a line end, and CRLF. Each page has to give the same bytes back.
TEST(CodePage, FileTextOfEveryPageKeepsItsBytes)
{
    const std::string bytes = "caf\x82.txt Beskrivelse\x04\xC2\x01\xFF\r\n\xD6\xD0 x\r\n";
    for (FileEncoding page : kLegacyCodePages) {
        // No legacy page has a mark, so nothing in front of the bytes tells one page from another.
        EXPECT_EQ(byteOrderMark(page), "") << label(page);
        const std::optional<std::string> back = encodeFileText(decodeFileText(bytes, page), page);
        EXPECT_EQ(hex(back.value_or("refused")), hex(bytes)) << label(page);
        EXPECT_EQ(decodeEncodedText(bytes, page), decodeFileText(bytes, page)) << label(page);
    }
}

// Without a fixed page, ASCII text stays ASCII and anything else gets UTF-8 with a mark. A fixed
// page is taken even for plain ASCII text, but gives way to UTF-8 with a mark when a character
// does not fit, as é does not in CP866.
TEST(CodePage, ANewFileTakesTheFixedPageWhenItHoldsTheText)
{
    struct Case { const char* utf8; std::optional<FileEncoding> fixed; FileEncoding expected; };
    const std::vector<Case> cases = {
        {"plain.txt x", std::nullopt, FileEncoding::Ascii},
        {"café.txt x", std::nullopt, FileEncoding::Utf8Bom},
        {"café.txt x", FileEncoding::Windows1252, FileEncoding::Windows1252},
        {"plain.txt x", FileEncoding::Windows1252, FileEncoding::Windows1252},
        {"Привет.txt x", FileEncoding::Cp866, FileEncoding::Cp866},
        {"café.txt x", FileEncoding::Cp866, FileEncoding::Utf8Bom},
        {"中文.txt x", FileEncoding::Gbk, FileEncoding::Gbk},
    };
    for (const Case& c : cases)
        EXPECT_EQ(label(encodingForNewFile(utf(c.utf8), c.fixed)), label(c.expected)) << c.utf8;
}

// Case, hyphens, underscores and a trailing space make no difference, and prefixes such as cp,
// ibm, win and windows are optional. The rest must match in full: "cp12520" is not 1252, and a
// name with é in it matches nothing.
TEST(CodePage, SwitchNamesInTheCommonSpellings)
{
    struct Case { const char32_t* name; std::optional<FileEncoding> page; };
    const std::vector<Case> cases = {
        {U"437", FileEncoding::Cp437},           {U"CP437", FileEncoding::Cp437},
        {U"ibm850", FileEncoding::Cp850},        {U"cp852", FileEncoding::Cp852},
        {U"866", FileEncoding::Cp866},           {U"IBM-866", FileEncoding::Cp866},
        {U"cp1250", FileEncoding::Windows1250},  {U"Windows-1251", FileEncoding::Windows1251},
        {U"win1251", FileEncoding::Windows1251}, {U"cp1252", FileEncoding::Windows1252},
        {U"1252", FileEncoding::Windows1252},    {U"windows_1252", FileEncoding::Windows1252},
        {U"GBK", FileEncoding::Gbk},             {U"cp936", FileEncoding::Gbk},
        {U"shift_jis", FileEncoding::ShiftJis},  {U"Shift-JIS", FileEncoding::ShiftJis},
        {U"SJIS", FileEncoding::ShiftJis},       {U"cp932", FileEncoding::ShiftJis},
        {U"big5", FileEncoding::Big5},           {U"Big-5", FileEncoding::Big5},
        {U"cp1252 ", FileEncoding::Windows1252},
        {U"", std::nullopt},                     {U"utf-8", std::nullopt},
        {U"cp1253", std::nullopt},               {U"latin1", std::nullopt},
        {U"cp12520", std::nullopt},              {U"c\u00E9p437", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(codePageNamed(c.name), c.page) << encodeUtf8Lossless(c.name);
    // The name a page is written out with must be readable again, or a page could be shown under a
    // name the switch then rejects.
    for (FileEncoding page : kLegacyCodePages) EXPECT_EQ(codePageNamed(codePageSwitchName(page)), page);
    // Every name a page's row holds leads back to that page, so no two rows share a name.
    for (const CodePageInfo& info : kCodePages) {
        EXPECT_EQ(codePageNamed(toText(info.listName)), info.page) << info.listName;
        for (const char* alias : info.aliases) {
            if (!alias) continue;
            EXPECT_EQ(codePageNamed(toText(alias)), info.page) << alias;
        }
    }
}

// Two separate orders are pinned. The array runs in order of choice, with CP437 first and
// Windows-1252 third; the text for the user runs by number and ends with the named pages.
TEST(CodePage, ChoiceOrderAndTheListOfNames)
{
    const std::array<FileEncoding, 10> choice = {
        FileEncoding::Cp437,       FileEncoding::Cp850,       FileEncoding::Windows1252, FileEncoding::Cp852,
        FileEncoding::Windows1250, FileEncoding::Cp866,       FileEncoding::Windows1251, FileEncoding::Gbk,
        FileEncoding::Big5,        FileEncoding::ShiftJis,
    };
    EXPECT_EQ(kLegacyCodePages, choice);
    EXPECT_EQ(codePageListText(), "437 850 852 866 1250 1251 1252 gbk shift_jis big5");
    for (FileEncoding page : kLegacyCodePages)
        EXPECT_EQ(isMultiByteCodePage(page),
                  page == FileEncoding::Gbk || page == FileEncoding::ShiftJis || page == FileEncoding::Big5);
}

// Labels are compared exactly, as they differ from the switch names: Windows-1251 is labelled
// "CP1251" but listed as "1251", and Shift_JIS keeps its capitals.
TEST(CodePage, Labels)
{
    struct Case { FileEncoding encoding; const char32_t* label; };
    const std::vector<Case> cases = {
        {FileEncoding::Ascii, U"ASCII"},         {FileEncoding::Utf8, U"UTF-8"},
        {FileEncoding::Utf8Bom, U"UTF-8 BOM"},   {FileEncoding::Utf16Le, U"UTF-16LE"},
        {FileEncoding::Utf16Be, U"UTF-16BE"},    {FileEncoding::Cp437, U"CP437"},
        {FileEncoding::Cp850, U"CP850"},         {FileEncoding::Cp852, U"CP852"},
        {FileEncoding::Cp866, U"CP866"},         {FileEncoding::Windows1250, U"CP1250"},
        {FileEncoding::Windows1251, U"CP1251"},  {FileEncoding::Windows1252, U"CP1252"},
        {FileEncoding::Gbk, U"GBK"},             {FileEncoding::ShiftJis, U"Shift_JIS"},
        {FileEncoding::Big5, U"Big5"},
    };
    for (const Case& c : cases) EXPECT_EQ(encodingLabel(c.encoding), c.label);
}

}  // namespace
