// Choosing a description file's encoding: marks, UTF-8 text before other programs' data,
// then the legacy page whose names match the directory, or whose lines read best.
#include <gtest/gtest.h>
#include <random>
#include "iconv_bytes.hpp"
#include "text/code_page.hpp"
#include "text/encoding_detection.hpp"
#include "text/reading_score.hpp"
#include "text/utf8_codec.hpp"

namespace {

using namespace std::string_literals;

// Checks how an encoding is chosen for a file's bytes. Byte order marks come first, then ASCII and
// UTF-8 judged line by line up to any 0x04, then a fixed page if one is given, and last the legacy
// pages, weighed by how many names match the directory and how well the lines read. The fixtures
// are UTF-8 texts put through iconv, so the right answer is known beforehand. Names reach the
// choice through a matcher built by hostNameMatcher, and random files check that the chosen
// encoding always gives the bytes back.
std::string label(FileEncoding encoding) { return encodeUtf8Lossless(encodingLabel(encoding)); }

// A fixture file given as readable text, the names its directory holds, and the page that must be
// found. The label in what appears in failure messages, since the converted bytes would be
// unreadable there.
struct PageCase {
    const char* what;
    const char* iconvName;                 // the fixture file is this UTF-8 text converted
    const char* lines;                     // UTF-8, one description line each
    std::vector<std::string> hostNames;    // UTF-8, as on disk
    FileEncoding expected;
};

// With no names in the directory, no line can match one, so only the text of the lines is left to
// decide.
const std::vector<std::string> kNoNames;

// Several texts appear under two pages, such as the Russian one in CP866 and Windows-1251. Their
// bytes differ while the names on disk stay the same, so the page has to be found from the bytes
// and not from the language.
const std::vector<PageCase> kPageCases = {
    {"Windows-1252, Danish and French names", "CP1252",
     "smørrebrød.txt Opskrift på smørrebrød\r\n\"Ærø kort.png\" Kort over Ærø\r\ncrème.doc Recette de la crème brûlée\r\n"
     "été.jpg Photo de l'été\r\nreadme.txt Read me\r\n",
     {"smørrebrød.txt", "Ærø kort.png", "crème.doc", "été.jpg", "readme.txt"}, FileEncoding::Windows1252},
    {"CP850, the same names", "IBM850",
     "smørrebrød.txt Opskrift på smørrebrød\r\n\"Ærø kort.png\" Kort over Ærø\r\ncrème.doc Recette de la crème brûlée\r\n",
     {"smørrebrød.txt", "Ærø kort.png", "crème.doc"}, FileEncoding::Cp850},
    {"CP850, names in another case", "IBM850",
     "SMØRREBRØD.TXT Opskrift\r\nBLÅBÆR.TXT Bær\r\n", {"SMØRREBRØD.txt", "BLÅBÆR.txt"}, FileEncoding::Cp850},
    {"CP866, Russian", "IBM866",
     "Отчёт.doc Годовой отчёт\r\nПривет.txt Привет, мир\r\nсписок.xls Список покупок\r\n",
     {"Отчёт.doc", "Привет.txt", "список.xls", "other"}, FileEncoding::Cp866},
    {"Windows-1251, Russian", "CP1251",
     "Отчёт.doc Годовой отчёт\r\nПривет.txt Привет, мир\r\nсписок.xls Список покупок\r\n",
     {"Отчёт.doc", "Привет.txt", "список.xls"}, FileEncoding::Windows1251},
    {"CP852, Czech", "IBM852", "Příliš.txt žluťoučký kůň\r\nďábel.doc ódy\r\n", {"Příliš.txt", "ďábel.doc"},
     FileEncoding::Cp852},
    {"Windows-1250, Czech", "CP1250", "Příliš.txt žluťoučký kůň\r\nďábel.doc ódy\r\n", {"Příliš.txt", "ďábel.doc"},
     FileEncoding::Windows1250},
    {"GBK, Chinese", "GBK", "中文.txt 中文说明\r\n报告.doc 年度报告\r\n照片.jpg 家庭照片\r\n",
     {"中文.txt", "报告.doc", "照片.jpg"}, FileEncoding::Gbk},
    {"Big5, Chinese", "BIG5", "中文.txt 中文說明\r\n報告.doc 年度報告\r\n", {"中文.txt", "報告.doc"}, FileEncoding::Big5},
    {"Shift_JIS, Japanese", "CP932", "日本語.txt 日本語の説明\r\n写真.jpg 家族の写真\r\n", {"日本語.txt", "写真.jpg"},
     FileEncoding::ShiftJis},
    {"LF line ends and data after 0x04", "CP1252", "smørrebrød.txt Opskrift\x04Â x\nÆble.txt Æbler\n",
     {"smørrebrød.txt", "Æble.txt"}, FileEncoding::Windows1252},
    // No name with a byte >= 0x80: the descriptions decide.
    {"no names: Windows-1251 descriptions", "CP1251", "report.doc Годовой отчёт\r\nhello.txt Привет, мир\r\n", kNoNames,
     FileEncoding::Windows1251},
    {"no names: CP866 descriptions", "IBM866", "report.doc Годовой отчёт\r\nhello.txt Привет, мир\r\n", kNoNames,
     FileEncoding::Cp866},
    {"no names: Windows-1252 descriptions", "CP1252", "cake.doc Recette de la crème brûlée\r\nsummer.jpg Photo de l'été\r\n",
     kNoNames, FileEncoding::Windows1252},
    {"no names: CP850 descriptions", "IBM850", "map.png Kort over Ærø\r\nfood.txt Smørrebrød og blåbær\r\n", kNoNames,
     FileEncoding::Cp850},
    {"no names: GBK descriptions", "GBK", "a.txt 中文说明\r\nb.doc 年度报告\r\n", kNoNames, FileEncoding::Gbk},
    {"no names: CP437 descriptions", "IBM437", "cafe.txt Caf\u00e9 cr\u00e8me\r\nmenu.txt M\u00fcnchen\r\n", kNoNames,
     FileEncoding::Cp437},
    // Names that match no entry are no evidence either.
    {"absent names: the descriptions decide", "CP1251", "Отчёт.doc Годовой отчёт\r\n", {"other.txt"},
     FileEncoding::Windows1251},
};

TEST(EncodingDetection, TheLegacyPageWhoseNamesMatchOrWhoseLinesReadBest)
{
    for (const PageCase& c : kPageCases) {
        const std::string bytes = iconvBytes(c.lines, c.iconvName);
        ASSERT_FALSE(bytes.empty()) << c.what;
        // A fixture that happened to be valid UTF-8 would be settled before any legacy page was
        // tried, and the case would test nothing.
        ASSERT_FALSE(linesAreUtf8Text(bytes)) << c.what;
        EXPECT_EQ(label(chooseFileEncoding(bytes, hostNameMatcher(c.hostNames))), label(c.expected)) << c.what;
    }
}

// Stricter than comparing page labels: the whole file, read in the chosen page, must equal the
// text the fixture was made from, descriptions and line ends included.
TEST(EncodingDetection, TheChosenPageGivesTheNamesOfTheDirectory)
{
    for (const PageCase& c : kPageCases) {
        const std::string bytes = iconvBytes(c.lines, c.iconvName);
        const FileEncoding page = chooseFileEncoding(bytes, hostNameMatcher(c.hostNames));
        EXPECT_EQ(encodeUtf8Lossless(decodeFileText(bytes, page)), c.lines) << c.what;
    }
}

// The bytes are a std::string, not a C string, because the UTF-16 and binary cases contain zero
// bytes; their literals carry the s suffix to keep them.
struct MarkCase {
    const char* what;
    std::string bytes;
    FileEncoding expected;
};

// A mark wins even over content that contradicts it: EF BB BF followed by an invalid FF is still
// UTF-8 with a mark. Without a mark, one bad byte before any 0x04 is enough to rule out UTF-8, as
// the E9 in the second line of "0x04 in one line only" shows.
TEST(EncodingDetection, MarksAndUtf8TextComeBeforeAnyCodePage)
{
    const std::vector<MarkCase> cases = {
        {"empty", "", FileEncoding::Ascii},
        {"ASCII", "a.txt x\r\n", FileEncoding::Ascii},
        {"UTF-8", "caf\xC3\xA9.txt x\r\n", FileEncoding::Utf8},
        {"UTF-8, data after 0x04 that is no UTF-8", "caf\xC3\xA9.txt Beskrivelse\x04\xC2\xFF\x00\x80\xC3\r\nb x\x04\xC2\x01\x9A\n"s,
         FileEncoding::Utf8},
        {"ASCII text, binary data after 0x04", "a.txt x\x04\xC2\xFE\xFF\r\n", FileEncoding::Utf8},
        {"0x04 in one line only", "a.txt x\x04\xFF\r\nb.txt caf\xE9\r\n", FileEncoding::Windows1252},
        {"UTF-8 mark", "\xEF\xBB\xBF" "a \xFF", FileEncoding::Utf8Bom},
        {"UTF-16LE mark", "\xFF\xFE" "a\0"s, FileEncoding::Utf16Le},
        {"UTF-16BE mark", "\xFE\xFF\0a"s, FileEncoding::Utf16Be},
        {"legacy, no evidence at all", "caf\x82.txt x\r\n", FileEncoding::Cp437},
    };
    for (const MarkCase& c : cases)
        EXPECT_EQ(label(chooseFileEncoding(c.bytes, hostNameMatcher(kNoNames))), label(c.expected)) << c.what;
}

// In each line only the part before the first 0x04 has to be valid UTF-8; what follows, up to the
// line feed, may be any bytes. An FF after the 0x04 is accepted, while the same FF in front of it
// fails the whole file.
TEST(EncodingDetection, Utf8TextIsJudgedLineByLineBeforeAny0x04)
{
    struct Case { std::string bytes; bool utf8; };
    const std::vector<Case> cases = {
        {"", true},
        {"caf\xC3\xA9 x\r\n", true},
        {"a x\x04\xC2\xFF\r\nb y\x04\x80\n", true},
        {"a x\x04\xC2\xFF\rb caf\xC3\xA9", true},
        {"a x\x04\xC2\rb \xFF\n", true},                 // a CR alone ends no line: data still
        {"a x\x04\xC2\r\nb \xFF\n", false},
        {"a \xC3\nb \xA9\n", false},                     // a sequence cut by a line end
        {"a \xC3\x04\xA9\n", false},                     // or by the mark
        {"a x\x04\xFF\nb \xFF\x04\n", false},
    };
    for (const Case& c : cases) EXPECT_EQ(linesAreUtf8Text(c.bytes), c.utf8) << c.bytes;
}

// The directory name matches in Windows-1252, yet the fixed CP866 wins; with nullopt the name
// decides again. ASCII, UTF-8 and marked UTF-16 files keep their own encoding whatever page is
// fixed.
TEST(EncodingDetection, AFixedPageAppliesOnlyToFilesThatAreNeitherUtf16NorUtf8)
{
    const std::string latin = iconvBytes("smørrebrød.txt Opskrift\r\n", "CP1252");
    const NameMatcher names = hostNameMatcher({"smørrebrød.txt"});
    EXPECT_EQ(chooseFileEncoding(latin, names, FileEncoding::Cp866), FileEncoding::Cp866);
    EXPECT_EQ(chooseFileEncoding(latin, names, std::nullopt), FileEncoding::Windows1252);
    EXPECT_EQ(chooseFileEncoding("caf\xC3\xA9 x", names, FileEncoding::Cp866), FileEncoding::Utf8);
    EXPECT_EQ(chooseFileEncoding("a x", names, FileEncoding::Cp866), FileEncoding::Ascii);
    EXPECT_EQ(chooseFileEncoding("\xFF\xFE" "a\0"s, names, FileEncoding::Cp866), FileEncoding::Utf16Le);
}

// A name kept on disk in the legacy bytes themselves (not valid UTF-8) matches its line byte
// for byte, in every page alike: it says nothing about the page.
TEST(EncodingDetection, NamesStoredInTheirLegacyBytesMatchByteForByte)
{
    const std::string name1251 = iconvBytes("Смета.txt", "CP1251");
    const std::string file = name1251 + iconvBytes(" Смета на ремонт\r\n", "CP1251");
    ASSERT_FALSE(name1251.empty());
    const std::vector<std::string> hostNames = {name1251};
    const FileEncoding page = chooseFileEncoding(file, hostNameMatcher(hostNames));
    // The name gives no hint here, so Windows-1251 has to be found from how the line reads.
    EXPECT_EQ(label(page), label(FileEncoding::Windows1251));
    // Nine characters are the length of "Смета.txt". The cut counts characters of the decoded
    // text, not bytes.
    const Text name = decodeFileText(file, page).substr(0, 9);
    EXPECT_EQ(name, U"Смета.txt");
    // The line's name is turned back into the page's bytes, and those are read the way a name on
    // disk is, so both sides hold the same raw bytes. A name the page cannot hold comes back
    // unchanged, as the next check shows.
    EXPECT_EQ(hostNameOfLineName(name, page), decodeUtf8Lossless(name1251));
    EXPECT_EQ(hostNameOfLineName(U"中", page), U"中");   // the page cannot hold it
    EXPECT_TRUE(hostNameMatcher(hostNames)(hostNameOfLineName(name, page)));
}

// Names on disk are bytes and are decoded losslessly before comparing, so "x\xFF" is found as x
// and a raw byte. An exact match is accepted first, then one that ignores the case of ASCII
// letters; É and é stay different.
TEST(EncodingDetection, HostNameMatcherIsExactThenFolded)
{
    const NameMatcher names = hostNameMatcher({"README", "caf\xC3\xA9.txt", "x\xFF"});
    EXPECT_TRUE(names(U"README"));
    EXPECT_TRUE(names(U"readme"));
    EXPECT_TRUE(names(U"CAF\u00E9.TXT"));
    EXPECT_FALSE(names(U"CAF\u00C9.TXT"));   // only A-Z fold
    EXPECT_TRUE(names(Text{U'x', kRawByteBase + 0xFF}));
    EXPECT_FALSE(names(U"other"));
}

// Whatever is chosen reads the file and writes the same bytes back.
TEST(EncodingDetection, RandomFilesRoundTripInTheChosenEncoding)
{
    // Pieces rather than single bytes make the decisive sequences common: marks, 0x04, line ends,
    // quotes, valid UTF-8 and two-byte characters, and lone high bytes. Each row has room for
    // three bytes and the closing zero, so a longer piece needs a wider array.
    static const char pieces[][4] = {"a", " ", "\r\n", "\n", "\r", "\x04", "\xC3\xA9", "\xE9", "\xD6\xD0",
                                     "\x83\x5C", "\x81", "\xFF", "\"", "\t", "\xEF\xBB\xBF", "\xFF\xFE"};
    std::mt19937 rng(866);
    const NameMatcher names = hostNameMatcher({"a", "\xC3\xA9", "aa"});
    for (int i = 0; i < 3000; ++i) {
        std::string bytes;
        // The count is drawn once, in the loop's start, and gives 0 to 23 pieces; the empty file
        // is among them.
        for (int n = rng() % 24; n > 0; --n) bytes += pieces[rng() % std::size(pieces)];
        const FileEncoding chosen = chooseFileEncoding(bytes, names);
        const std::optional<std::string> back = encodeFileText(decodeFileText(bytes, chosen), chosen);
        ASSERT_TRUE(back) << bytes;
        // Decoding leaves the mark out of the text, so it is put back in front before comparing.
        // Marked UTF-16 with an odd byte at the end can come up here too, and must also survive.
        ASSERT_TRUE(byteOrderMark(chosen) + *back == bytes) << label(chosen) << " " << bytes;
    }
}

// Two readings in UTF-8, where the first must score higher. Only their order is fixed, so the
// weights behind the score can change without touching the table.
struct ReadingCase {
    const char* better;
    const char* worse;
};

// Each worse text shows one sign of a misread page, named beside it, so a failing row points to
// the rule that no longer holds.
TEST(ReadingScore, WordsReadBetterThanMisreadPages)
{
    const std::vector<ReadingCase> cases = {
        {"crème brûlée", "cr\u0398me br\u0398l\u03C3e"},   // Greek letters inside Latin words
        {"café", "caf\u00DA"},                             // upper case after lower case
        {"Привет", "\u2557\u2550\u2554"},                  // box drawing
        {"Привет", "Пpивeт"},                              // scripts mixed in a word
        {"中文说明", "\u00D6\u00D0\u00CE\u00C4"},           // a run of accented capitals alone
        {"smørrebrød", "sm\u00A2rrebr\u00A2d"},            // a sign where a letter belongs
        {"plain", "pl\xED\xB2\x80in"},                     // a byte without a character
    };
    for (const ReadingCase& c : cases)
        EXPECT_GT(readingScore(decodeUtf8Lossless(c.better)), readingScore(decodeUtf8Lossless(c.worse)))
            << c.better << " vs " << c.worse;
    // ASCII reads the same in every legacy page, so it scores zero and cannot tip the choice
    // between them.
    EXPECT_EQ(readingScore(U"plain ASCII, 123"), 0);
}

}  // namespace
