// Terminal bytes to PC keys: every key the row editor and the prompts read, in the forms
// xterm, tmux/screen, rxvt and the Linux console send.
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "support/test_locales.hpp"
#include "support/temp_dir.hpp"
#include "terminal/key_decoder.hpp"
#include "testing/scripted_console.hpp"

namespace {

std::string describe(const std::vector<Key>& keys)
{
    std::string out;
    char item[32];
    for (const Key& k : keys) {
        std::snprintf(item, sizeof item, k.prefix < 0 ? "[%d]" : "[%d:%#x]", k.prefix < 0 ? k.code : k.prefix, k.code);
        out += item;
    }
    return out;
}

// Decodes a whole buffer the way the reader does: an Incomplete front is retried as if the
// ESC pause had passed.
std::vector<Key> decodeAll(std::string_view bytes, KeyDecoder& decoder)
{
    std::vector<Key> keys;
    while (!bytes.empty()) {
        DecodedKey d = decodeKey(decoder, bytes);
        if (d.status == DecodedKey::Status::Incomplete) d = decodeKey(decoder, bytes, true);
        if (d.status == DecodedKey::Status::Complete && !d.isMouse) keys.push_back(d.key);   // mouse: its own table
        if (d.used == 0 || d.status == DecodedKey::Status::Incomplete) {
            ADD_FAILURE() << "no progress";
            break;
        }
        bytes.remove_prefix(d.used);
    }
    return keys;
}

std::vector<Key> scriptKeys(std::string_view script)
{
    ScriptedConsole console;
    console.keys(script);
    std::vector<Key> keys;
    for (const InputEvent& e : console.script) keys.push_back(e.key);
    return keys;
}

struct Row {
    std::string bytes;
    std::string keys;   // key script: text and <Name> keys
};

void expectRows(const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        KeyDecoder decoder;
        EXPECT_EQ(describe(decodeAll(row.bytes, decoder)), describe(scriptKeys(row.keys)))
            << "bytes: " << testing::PrintToString(row.bytes);
    }
}

TEST(KeyDecoder, XtermForms)
{
    expectRows({
        {"\x1b[A\x1b[B\x1b[C\x1b[D", "<Up><Down><Right><Left>"},
        {"\x1bOA\x1bOB\x1bOC\x1bOD\x1bOH\x1bOF", "<Up><Down><Right><Left><Home><End>"},
        {"\x1b[H\x1b[F\x1b[5~\x1b[6~\x1b[2~\x1b[3~", "<Home><End><PgUp><PgDn><Ins><Del>"},
        {"\x1b[5;5~\x1b[6;5~\x1b[1;5H\x1b[1;5F", "<C-PgUp><C-PgDn><C-Home><C-End>"},
        {"\x1b[1;5A\x1b[1;5B\x1b[1;5D\x1b[1;5C\x1b[3;5~", "<C-Up><C-Down><C-Left><C-Right><C-Del>"},
        {"\x1b[1;3A\x1b[1;3B\x1b[3;3~", "<A-Up><A-Down><A-Del>"},
        {"\x1b[1;7A\x1b[1;9B\x1b[1;6A\x1b[1;2A", "<A-Up><A-Down><C-Up><Up>"},   // Ctrl-Alt, Meta, Ctrl-Shift, Shift
        {"\x1bOP\x1bOQ\x1bOR\x1bOS", "<F1><F2><F3><F4>"},
        {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~", "<F5><F6><F7><F8>"},
        {"\x1b[20~\x1b[21~\x1b[23~\x1b[24~", "<F9><F10><F11><F12>"},
        {"\x1bx\x1b" "c\x1bu\x1bp\x1by\x1bs\x1bn", "<A-x><A-c><A-u><A-p><A-y><A-s><A-n>"},
        {"\x1b" "d\x1br\x1bi\x1b" "e\x1bk\x1b" "a\x1bl\x1bX", "<A-d><A-r><A-i><A-e><A-k><A-a><A-l><A-x>"},
        {"\r\n\x7f\x08\t\x1b", "<Enter><Enter><BS><BS><Tab><Esc>"},
        {"\x03\x1a", "\x03\x1a"},   // Ctrl-C and Ctrl-Z are characters, not signals
    });
}

TEST(KeyDecoder, TmuxRxvtAndLinuxConsoleForms)
{
    expectRows({
        {"\x1b[1~\x1b[4~", "<Home><End>"},                                      // tmux, screen, Linux console
        {"\x1bOa\x1bOb\x1bOc\x1bOd", "<C-Up><C-Down><C-Right><C-Left>"},        // tmux without xterm-keys, rxvt
        {"\x1b[7~\x1b[8~\x1b[11~\x1b[14~", "<Home><End><F1><F4>"},              // rxvt
        {"\x1b[5^\x1b[6^\x1b[7^\x1b[8^\x1b[3^", "<C-PgUp><C-PgDn><C-Home><C-End><C-Del>"},
        {"\x1b\x1b[A\x1b\x1b[B\x1b\x1b[3~", "<A-Up><A-Down><A-Del>"},           // rxvt's Alt: ESC first
        {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", "<F1><F2><F3><F4><F5>"},        // Linux console
        {"\x1bOp\x1bOy\x1bOM\x1bOk", "09<Enter>+"},                             // application keypad
    });
}

TEST(KeyDecoder, CharactersAndWhatIsDropped)
{
    expectRows({
        {"a\xc3\xa0\xe2\x82\xac\xf0\x9d\x84\x9e\xe6\x97\xa5", "a\xc3\xa0\xe2\x82\xac\xf0\x9d\x84\x9e\xe6\x97\xa5"},
        {"a\xff" "b\xc3(\xc0\xaf\xed\xa0\x80z", "ab(z"},        // stray, cut-off, overlong, surrogate
        {"x\xe2\x82", "x"},                                       // cut off at the end of input
        {std::string("\xc2\x85\x00q", 4), "q"},                                   // C1 control, NUL
        {"\x1b[99;99z\x1b[?1;2c\x1b[I\x1b[O", ""},                // unknown CSI, device reply, focus
        {"\x1b[<0;10;5M\x1b[M !!q", "q"},                         // mouse reports are no keys
        {"\x1b[1;5", ""},                                         // sequence cut off
        {"\x1b" "1\x1b\x7f\x1b\r", ""},                           // Alt with a digit, Backspace, Enter
        {"\x1b\x1b", "<Esc><Esc>"},
        {"\x1bO", "<A-o>"},
        {"\x1b[200~ab\r\ncd\x7f\t\x1b[A\x1b" "x\x1b[201~e\r", "ab cde<Enter>"},   // bracketed paste
    });
}

// Pasted lines keep their words apart: each run of line breaks, of any kind, is one blank;
// outside a paste CR is Enter.
TEST(KeyDecoder, LineBreaksInAPasteAreOneBlank)
{
    expectRows({
        {"\x1b[200~one\ntwo\x1b[201~", "one two"},
        {"\x1b[200~one\r\ntwo\rthree\x1b[201~", "one two three"},
        {"\x1b[200~a\n\n\r\n\r\rb\x1b[201~", "a b"},          // blank lines between
        {"\x1b[200~\nline\r\n\x1b[201~\r", " line <Enter>"},   // at both ends, then Enter typed
        {"\x1b[200~a \n b\x1b[201~", "a   b"},                // blanks of the text stay
    });
    // A run cut between two reads is still one blank: its end waits for the next bytes.
    KeyDecoder decoder;
    decodeAll("\x1b[200~a", decoder);
    const DecodedKey cut = decodeKey(decoder, "\r");
    EXPECT_EQ(cut.status, DecodedKey::Status::Incomplete);
    EXPECT_EQ(describe(decodeAll("\r\nb\x1b[201~", decoder)), describe(scriptKeys(" b")));
}

// Replies a terminal sends unasked or to another program's query, and strings a user's paste
// or a stray program leaves: none of them may type a character or act as a key.
TEST(KeyDecoder, ControlStringsAndRepliesAreDropped)
{
    expectRows({
        {"a\x1b]11;rgb:0000/0000/0000\x07" "b", "ab"},                 // OSC colour reply, BEL
        {"\x1b]10;rgb:ffff/ffff/ffff\x1b\\x", "x"},                    // OSC, ST
        {"\x1bP1$r0;1m\x1b\\q", "q"},                                  // DCS (DECRQSS reply), not Alt-P
        {"\x1bP1+r544e=787465726d\x1b\\", ""},                         // DCS XTGETTCAP reply
        {"\x1b_Gi=1;OK\x1b\\z\x1b^pm\x1b\\z\x1bXsos\x1b\\z", "zzz"},    // APC, PM, SOS
        {"\x1b]0;t\x18z\x1b]0;t\x1az", "zz"},                           // cancelled by CAN, SUB
        {"\x1b]0;title\x1b[A\x1bP\x1bx", "<Up><A-x>"},                  // ended by the next key's ESC
        {"\x1b]\xe2\x82\xac\r\x7f\t\x07", ""},                             // text and controls inside
        {"\x1bP", "<A-p>"},                                              // the pause: Alt-P, Alt-X
        {"\x1bX", "<A-x>"},
        {"\x1b]", ""},                                                   // Alt with ] is no PC key
        {"\x1b\x1b]0;t\x07", "<Esc>"},
        {"\x1b[24;80R\x1b[12;1R", ""},                                   // cursor position reports
        {"\x1b[?64;1;2;6;9;15;18;21;22c\x1b[>41;354;0c\x1b[=0c", ""},    // device attributes 1 to 3
        {"\x1b[?1036;2$y\x1b[0n\x1b[8;25;80t", "" },                     // mode, status and size reports
        {"\x1b\x1b[0nx\x1b\x1b[0n", "<Esc>x<Esc>"},                         // the Esc key, then a status answer
    });
}

// The rest of a string that comes after a pause is still the string's; an Esc typed by the
// user ends one whose end never came.
TEST(KeyDecoder, StringsGoOnAcrossReads)
{
    struct Case {
        std::vector<std::string> reads;
        std::string keys;
    };
    const std::vector<Case> cases{
        {{"\x1b]11;rgb:00", "00/0000\x07x"}, "x"},
        {{"\x1bP1$r", "0m", "\x1b\\y"}, "y"},
        {{"\x1b]0;t\x1b", "\\y"}, "\\y"},          // ESC and the pause end it: the \\ is typed
        {{"\x1bPabc", "\x1b", "y<"}, "y<<"},
    };
    for (const Case& c : cases) {
        KeyDecoder decoder;
        std::vector<Key> keys;
        for (const std::string& read : c.reads) {
            const std::vector<Key> more = decodeAll(read, decoder);
            keys.insert(keys.end(), more.begin(), more.end());
        }
        EXPECT_EQ(describe(keys), describe(scriptKeys(c.keys))) << testing::PrintToString(c.reads);
        EXPECT_FALSE(decoder.inString) << testing::PrintToString(c.reads);
    }
}

// Where the locale's character set is not UTF-8, bytes of 0x80 and above are its characters.
class LocaleKeys : public testing::Test {
protected:
    void SetUp() override
    {
        dir = makeTempDir("talvo2-locale");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override
    {
        std::setlocale(LC_CTYPE, "C");
        unsetenv("LOCPATH");
        std::filesystem::remove_all(dir);
    }
    // Makes the locale current for LC_CTYPE; skips the test when localedef cannot make it.
    bool use(const std::string& source, const std::string& charmap)
    {
        const TestLocale locale = makeTestLocale(dir, source, charmap);
        if (locale.locPath.empty()) {
            ADD_FAILURE() << locale.error;
            return false;
        }
        setenv("LOCPATH", locale.locPath.c_str(), 1);
        if (!std::setlocale(LC_CTYPE, locale.name.c_str())) {
            ADD_FAILURE() << "setlocale " << locale.name;
            return false;
        }
        return true;
    }
    std::string decodeInLocale(std::string_view bytes)
    {
        KeyDecoder decoder;
        decoder.localeCharacters = true;
        return describe(decodeAll(bytes, decoder));
    }
    std::string dir;
};

TEST_F(LocaleKeys, Latin1BytesAreTheirCharacters)
{
    if (!use("en_US", "ISO-8859-1")) return;
    const std::vector<Row> rows{
        {"\xe9t\xe9 \xe0\xff\xa0", "\xc3\xa9t\xc3\xa9 \xc3\xa0\xc3\xbf\xc2\xa0"},
        {"a\x85\x9b" "b", "ab"},                       // C1 controls are not typed
        {"\x1b\xe9\x1bl", "<A-l>"},                    // Alt with a letter outside A-Z: no key
        {"\x1b[200~\xe9\r\x1b[201~", "\xc3\xa9 "},    // pasted
    };
    for (const Row& row : rows)
        EXPECT_EQ(decodeInLocale(row.bytes), describe(scriptKeys(row.keys))) << testing::PrintToString(row.bytes);
}

TEST_F(LocaleKeys, MultibyteCharactersWaitForTheirLastByte)
{
    if (!use("ja_JP", "EUC-JP")) return;
    EXPECT_EQ(decodeInLocale("\xa4\xa2x\xb0\xa1"), describe(scriptKeys("\xe3\x81\x82x\xe4\xba\x9c")));
    KeyDecoder decoder;
    decoder.localeCharacters = true;
    EXPECT_EQ(decodeKey(decoder, "\xa4").status, DecodedKey::Status::Incomplete);
    const DecodedKey cut = decodeKey(decoder, "\xa4", true);
    EXPECT_EQ(cut.status, DecodedKey::Status::Invalid);
    EXPECT_EQ(cut.used, 1u);
}

TEST(KeyDecoder, WaitsForTheRestOfAKey)
{
    using S = DecodedKey::Status;
    struct Case {
        std::string bytes;
        bool escTimeout;
        S status;
        size_t used;
    };
    const std::vector<Case> cases{
        {"\x1b", false, S::Incomplete, 0},     {"\x1b", true, S::Complete, 1},
        {"\x1b[1;", false, S::Incomplete, 0},  {"\x1b[1;", true, S::Invalid, 4},
        {"\x1b[2", false, S::Incomplete, 0},   {"\xe2\x82", false, S::Incomplete, 0},
        {"\x1b[[", false, S::Incomplete, 0},   {"\x1b[A\x1b", false, S::Complete, 3},
        {"\x1b\x1b[1;3", false, S::Incomplete, 0},
        {"\x1bP", false, S::Incomplete, 0},   {"\x1bP", true, S::Complete, 2},
        {"\x1b]", false, S::Incomplete, 0},   {"\x1b]", true, S::Invalid, 2},
        {"\x1b]0;t\x1b", false, S::Invalid, 5},
    };
    for (const Case& c : cases) {
        const DecodedKey d = decodeKey(c.bytes, xtermKeyTable(), c.escTimeout);
        EXPECT_EQ(d.status, c.status) << testing::PrintToString(c.bytes) << " timeout " << c.escTimeout;
        EXPECT_EQ(d.used, c.used) << testing::PrintToString(c.bytes) << " timeout " << c.escTimeout;
    }
}

TEST(KeyDecoder, EarlierTableEntriesWin)
{
    KeyTable table = xtermKeyTable();
    table.insert(table.begin(), {"\x1b[4~", {0xE0, scan::Home}});
    table.insert(table.begin(), {"\x1b[9z", {0, scan::F9}});
    table.insert(table.begin(), {"\x1f", {-1, 8}});   // an unusual erase character
    EXPECT_EQ(decodeKey("\x1b[4~", table).key, (Key{0xE0, scan::Home}));
    EXPECT_EQ(decodeKey("\x1b[9z", table).key, (Key{0, scan::F9}));
    EXPECT_EQ(decodeKey("\x1f", table).key, (Key{-1, 8}));
}

TEST(KeyDecoder, ArbitraryBytesAlwaysProgressAndNeverYieldThePrefix)
{
    // A deterministic stream of bytes rich in ESC, '[' and digits.
    std::string bytes;
    unsigned state = 12345;
    const std::string alphabet = "\x1b\x1b[[O;0123456789~^$@ABCDHFPQRSa\x7f\r\x80\xc3\xe2\xff";
    for (int i = 0; i < 200000; ++i) {
        state = state * 1103515245 + 12345;
        bytes += alphabet[(state >> 16) % alphabet.size()];
    }
    KeyDecoder decoder;
    for (const Key& k : decodeAll(bytes, decoder)) {
        ASSERT_FALSE(k.prefix < 0 && k.code == 0);
        ASSERT_TRUE(k.prefix == -1 || k.prefix == 0 || k.prefix == 0xE0);
        ASSERT_FALSE(k.prefix < 0 && k.code >= 0x80 && k.code < 0xA0);
    }
}

// The lookup a trie replaces: every entry of the table, longest match first, earlier entry on a tie.
KeyMatch scanTable(const KeyTable& table, std::string_view bytes)
{
    KeyMatch match;
    for (const KeySequence& s : table) {
        if (s.bytes.empty()) continue;
        if (s.bytes.size() > bytes.size()) {
            match.partial = match.partial || s.bytes.compare(0, bytes.size(), bytes) == 0;
        } else if (bytes.starts_with(s.bytes) && s.bytes.size() > match.length) {
            match.key = s.key;
            match.length = s.bytes.size();
        }
    }
    return match;
}

// Every sequence, each of its beginnings and each with a byte more, against a table with
// duplicates, an empty entry and control-character entries in front. The trie is made from the
// table, and as the terminal's start makes it: the entries in front, then the xterm forms
// added straight, then the rest.
TEST(KeyDecoder, TrieAnswersAsTheTableScanDoes)
{
    KeyTable table = xtermKeyTable();
    const KeyTable front{{"\x1b[4~", {0xE0, scan::Home}}, {"", {0, scan::F1}}, {"\x7f", {-1, 8}},
                         {"\x1b[1;5", {0, scan::F2}}, {"\x1bOP", {0, scan::F9}}};
    table.insert(table.begin(), front.begin(), front.end());
    table.push_back({"\x1b[A", {0, scan::F3}});   // later duplicate: loses
    KeyTrieBuilder built;
    for (const KeySequence& s : front) addKey(built, s.bytes, s.key);
    addXtermKeys(built);
    addKey(built, table.back().bytes, table.back().key);
    std::vector<std::string> inputs{"", "\x1b", "x", std::string(1, '\0')};
    for (const KeySequence& s : table)
        for (size_t n = 1; n <= s.bytes.size(); ++n)
            for (const std::string tail : {"", "~", "A", "\x1b", "5"}) inputs.push_back(s.bytes.substr(0, n) + tail);
    for (const KeyTrie& trie : {keyTrie(table), built.trie})
        for (const std::string& bytes : inputs) {
            const KeyMatch want = scanTable(table, bytes), got = matchKey(trie, bytes);
            EXPECT_EQ(got.length, want.length) << testing::PrintToString(bytes);
            EXPECT_EQ(got.partial, want.partial) << testing::PrintToString(bytes);
            if (want.length > 0) {
                EXPECT_EQ(got.key, want.key) << testing::PrintToString(bytes);
            }
        }
}

// A run of ESCs used to walk to its end for every key, one stack frame per ESC: a pasted
// megabyte of them ended the program.
TEST(KeyDecoder, ARunOfEscapesIsOneEscKeyAtATime)
{
    const KeyTrie keys = keyTrie(xtermKeyTable());
    const std::string run(1'000'000, '\x1b');
    for (const std::string& bytes : {run, run + "[A", std::string("\x1b\x1b\x1b")}) {
        const DecodedKey d = decodeKey(bytes, keys);
        EXPECT_EQ(d.status, DecodedKey::Status::Complete) << bytes.size() << " bytes";
        EXPECT_EQ(d.used, 1u) << bytes.size() << " bytes";
        EXPECT_EQ(d.key, (Key{-1, 27})) << bytes.size() << " bytes";
    }
    KeyDecoder decoder;
    const std::vector<Key> decoded = decodeAll(std::string(20'000, '\x1b') + "[A", decoder);
    ASSERT_EQ(decoded.size(), 19'999u);
    EXPECT_EQ(decoded.back(), (Key{0, scan::AltUp}));   // ESC ESC [ A: Alt-Up, as rxvt sends it
    EXPECT_EQ(std::count(decoded.begin(), decoded.end(), Key{-1, 27}), 19'998);
}

}  // namespace
