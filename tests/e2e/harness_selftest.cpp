// The end-to-end harness against small real programs, so a failing editor test can be
// trusted to be the editor's fault.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include "support/pty_terminal.hpp"
#include "support/temp_dir.hpp"

using testing::HasSubstr;

namespace {

// The script is handed to sh as one argument, so no further quoting is needed. A "\\033" in the
// C++ source arrives as \033, which the script's printf turns into the escape byte.
std::vector<std::string> shell(const std::string& script) {
    return {"/bin/sh", "-c", script};
}

// Hex of the bytes the program received, as `od -An -tx1` prints them, for keys typed raw.
std::string hexOf(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // The unsigned type keeps bytes from 0x80 up from being negative, which would give a wrong
    // index after the shift. 0xc3 gives 12 and 3, so " c3"; the leading space matches od, and
    // "a\r" becomes " 61 0d".
    for (unsigned char c : bytes) {
        hex += ' ';
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// Reads exactly byteCount bytes in raw mode and prints them in hex on one line.
std::vector<std::string> rawReader(size_t byteCount, const std::string& before = "") {
    // Raw mode is set before "ready" is printed, so a test that waits for that word knows its keys
    // will arrive unchanged. The before text is spliced in as it is and must bring its own "; ".
    // If fewer than byteCount bytes come, head keeps waiting and "done" does not appear.
    return shell("stty raw -echo; " + before + "echo ready; head -c " + std::to_string(byteCount) +
                 " | od -An -tx1 -w200; stty sane; echo done");
}

// Processes of the process group that are not zombies; processes may vanish while it looks.
int livingMembersOf(pid_t group) {
    int living = 0;
    DIR* proc = opendir("/proc");
    // If /proc cannot be opened, the loop does not run and the count is 0.
    while (dirent* entry = proc ? readdir(proc) : nullptr) {
        std::string statPath = std::string("/proc/") + entry->d_name + "/stat";
        // Entries whose names start with a digit are processes. A failed fopen means that the
        // process has gone since readdir, and it is skipped.
        FILE* statFile = entry->d_name[0] >= '1' && entry->d_name[0] <= '9' ? fopen(statPath.c_str(), "r") : nullptr;
        if (!statFile) continue;
        char line[1024] = {};
        // One byte is left unread, so the zeroed buffer stays a terminated string for strrchr and
        // sscanf.
        size_t length = fread(line, 1, sizeof line - 1, statFile);
        fclose(statFile);
        // The command name stands in parentheses and may itself hold spaces or ')', so the fields
        // are counted from the last one. "42 (a) b) S 1 42" gives state S, parent 1 and group 42.
        const char* afterName = strrchr(line, ')');
        char state = 0;
        int parent = 0, processGroup = 0;
        if (length > 0 && afterName && sscanf(afterName + 1, " %c %d %d", &state, &parent, &processGroup) == 3 &&
            processGroup == group && state != 'Z' && state != 'X')
            ++living;
    }
    if (proc) closedir(proc);
    return living;
}

}  // namespace

TEST(KeySequences, NamesGiveXtermBytes) {
    struct Row { std::string name; bool application; std::string bytes; };
    // Application mode changes the plain cursor keys alone: <Up> becomes ESC O A, while <C-Up>
    // keeps its ESC [ form. The modifier number is 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl,
    // hence 2, 3 and 5. Ctrl with a letter keeps the low five bits, so x (0x78) gives 0x18. "\x1b"
    // "d" is split because d would be read as a further hex digit. What is not a key gives an
    // empty string.
    const std::vector<Row> rows = {
        {"<Up>", false, "\x1b[A"},        {"<Down>", false, "\x1b[B"},      {"<Right>", false, "\x1b[C"},
        {"<Left>", false, "\x1b[D"},      {"<Home>", false, "\x1b[H"},      {"<End>", false, "\x1b[F"},
        {"<Up>", true, "\x1bOA"},         {"<Home>", true, "\x1bOH"},       {"<End>", true, "\x1bOF"},
        {"<C-Up>", true, "\x1b[1;5A"},    {"<C-Down>", false, "\x1b[1;5B"}, {"<C-Left>", false, "\x1b[1;5D"},
        {"<C-Right>", false, "\x1b[1;5C"}, {"<C-Home>", false, "\x1b[1;5H"}, {"<C-End>", false, "\x1b[1;5F"},
        {"<A-Up>", false, "\x1b[1;3A"},   {"<A-Down>", false, "\x1b[1;3B"}, {"<S-Up>", false, "\x1b[1;2A"},
        {"<Ins>", false, "\x1b[2~"},      {"<Del>", false, "\x1b[3~"},      {"<PgUp>", false, "\x1b[5~"},
        {"<PgDn>", false, "\x1b[6~"},     {"<C-PgUp>", false, "\x1b[5;5~"}, {"<C-PgDn>", false, "\x1b[6;5~"},
        {"<C-Del>", false, "\x1b[3;5~"},  {"<A-Del>", false, "\x1b[3;3~"},  {"<F1>", false, "\x1bOP"},
        {"<F2>", false, "\x1bOQ"},        {"<F3>", false, "\x1bOR"},        {"<F4>", false, "\x1bOS"},
        {"<F5>", false, "\x1b[15~"},      {"<F6>", false, "\x1b[17~"},      {"<F7>", false, "\x1b[18~"},
        {"<F8>", false, "\x1b[19~"},      {"<F9>", false, "\x1b[20~"},      {"<F10>", false, "\x1b[21~"},
        {"<F11>", false, "\x1b[23~"},     {"<F12>", false, "\x1b[24~"},     {"<S-F3>", false, "\x1b[1;2R"},
        {"<C-F5>", false, "\x1b[15;5~"},  {"<Enter>", false, "\r"},         {"<Esc>", false, "\x1b"},
        {"<BS>", false, "\x7f"},          {"<Tab>", false, "\t"},           {"<S-Tab>", false, "\x1b[Z"},
        {"<A-Enter>", false, "\x1b\r"},   {"<A-x>", false, "\x1bx"},        {"<A-X>", false, "\x1bX"},
        {"<Alt-d>", false, "\x1b" "d"},   {"<C-c>", false, "\x03"},         {"<C-A>", false, "\x01"},
        {"<C-A-x>", false, "\x1b\x18"},   {"PgDn", false, "\x1b[6~"},       {"<pgup>", false, "\x1b[5~"},
        {"<Delete>", false, "\x1b[3~"},   {"<Escape>", false, "\x1b"},      {"<a>", false, "a"},
        // not keys
        {"<Dwn>", false, ""},             {"<C-Enter>", false, ""},         {"<S-x>", false, ""},
        {"<C-1>", false, ""},             {"<F13>", false, ""},             {"<>", false, ""},
        {"<C->", false, ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(keySequence(row.name, row.application), row.bytes)
            << row.name << (row.application ? " in application cursor mode" : "");
}

TEST(KeySequences, ScriptsSplitIntoTextAndKeys) {
    // The bool of a token is true for a key and false for plain text. A doubled '<' stands for one
    // literal '<' and does not break the text around it, so "a<<b>" is a single token.
    struct Row { std::string script; std::vector<std::pair<std::string, bool>> tokens; std::string error; };
    const std::vector<Row> rows = {
        {"abc<Down><F2>x", {{"abc", false}, {"Down", true}, {"F2", true}, {"x", false}}, ""},
        {"a<<b>", {{"a<b>", false}}, ""},
        {"<<", {{"<", false}}, ""},
        {"", {}, ""},
        {"x > y", {{"x > y", false}}, ""},
        {"ab<Down", {}, "unclosed '<' at offset 2"},
        {"<Dwn>", {}, "unknown key <Dwn>"},
    };
    for (const Row& row : rows) {
        KeyScript parsed = parseKeyScript(row.script);
        std::vector<std::pair<std::string, bool>> tokens;
        for (const KeyScriptToken& t : parsed.tokens) tokens.emplace_back(t.text, t.isKey);
        // Rows with an error compare the message and leave the tokens unchecked; the others must
        // match token for token.
        if (row.error.empty()) {
            EXPECT_EQ(parsed.error, "") << row.script;
            EXPECT_EQ(tokens, row.tokens) << row.script;
        } else {
            EXPECT_THAT(parsed.error, HasSubstr(row.error)) << row.script;
        }
    }
}

TEST(PcAttributes, FromTerminalColours) {
    struct Row { CellColors colours; int attribute; };
    // The foreground goes into the low four bits and the background into the high four. ANSI and
    // PC numbering swap the red and blue bits, so 1 becomes 4 and 3 becomes 6, while 8 still means
    // bright. Bright yellow on blue, 11 on 4, maps to 0x1E, and reverse makes it 0xE1. Defaults
    // count as 7 on 0, and colours outside the sixteen give -1.
    const std::vector<Row> rows = {
        {{CellColors::kDefault, CellColors::kDefault, false, false}, 0x07},
        {{CellColors::kDefault, CellColors::kDefault, true, false}, 0x0F},
        {{CellColors::kDefault, CellColors::kDefault, false, true}, 0x70},
        {{1, 4, false, false}, 0x14},       // ANSI red on blue is PC red (4) on blue (1)
        {{3, 6, false, false}, 0x36},       // ANSI yellow on cyan: PC brown (6) on cyan (3)
        {{2, 0, true, false}, 0x0A},        // bold brightens green
        {{14, 0, true, false}, 0x0B},       // bright already: bold changes nothing
        {{15, 1, false, false}, 0x4F},
        {{7, 12, false, false}, 0x97},      // bright background uses bit 7
        {{11, 4, false, true}, 0xE1},       // reverse swaps after the mapping
        {{200, 0, false, false}, -1},
        {{CellColors::kDirect, 0, false, false}, -1},
    };
    for (const Row& row : rows) EXPECT_EQ(pcAttributeOf(row.colours), row.attribute) << row.colours;
}

TEST(ChildEnvironment, DropsTheTestTerminalAndAppliesOverrides) {
    std::vector<std::string> base = {"PATH=/bin", "TERM=screen", "LC_ALL=de_DE", "COLUMNS=132", "TMUX=/tmp/x",
                                     "HOME=/root", "KEEP=1"};
    // An override with '=' sets a variable and a bare name removes it, so KEEP disappears. The
    // comparison includes the order: what is left of the base, then TERM and LANG, then the
    // overrides, so LC_ALL is dropped from the base and comes back with the test's value.
    std::vector<std::string> env = childEnvironment(base, "xterm", {"HOME=/tmp/h", "KEEP", "LC_ALL=C", "NEW=2"});
    EXPECT_EQ(env, (std::vector<std::string>{"PATH=/bin", "TERM=xterm", "LANG=C.UTF-8", "HOME=/tmp/h", "LC_ALL=C",
                                             "NEW=2"}));
    // With an empty terminal name TERM is left out altogether, not set to an empty value.
    EXPECT_EQ(childEnvironment({"TERM=x"}, "", {}), (std::vector<std::string>{"LANG=C.UTF-8"}));
}

TEST(PtyTerminal, SgrColoursKeepTheirPaletteIndex) {
    PtyTerminal t(shell("printf '\\033[1;31mR\\033[0;44;33mY\\033[0;97;100mW\\033[38;5;200;48;5;17mX"
                        "\\033[0;7mV\\033[0mD\\033[38;2;1;2;3mT\\033[0m.'; sleep 5"));
    // Output may arrive in pieces, so the whole row is awaited before single cells are looked at.
    ASSERT_TRUE(t.waitForRowText(0, "RYWXVDT."));
    struct Row { int col; CellColors colours; int attribute; };
    // One row for each letter printed above. Y has 33 on 44, palette 3 on 4, which is PC 6 on 1,
    // or 0x16. Codes 97 and 100 are the bright 15 and 8. The 38;2 form names a direct colour with
    // no palette index, so T has no PC attribute.
    const std::vector<Row> rows = {
        {0, {1, CellColors::kDefault, true, false}, 0x0C},
        {1, {3, 4, false, false}, 0x16},
        {2, {15, 8, false, false}, 0x8F},
        {3, {200, 17, false, false}, -1},
        {4, {CellColors::kDefault, CellColors::kDefault, false, true}, 0x70},
        {5, {CellColors::kDefault, CellColors::kDefault, false, false}, 0x07},
        {6, {CellColors::kDirect, CellColors::kDefault, false, false}, -1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(t.cellColors(0, row.col), row.colours) << "column " << row.col;
        EXPECT_EQ(t.pcAttribute(0, row.col), row.attribute) << "column " << row.col;
    }
    // Each column becomes the letter given for its attribute, or '?' when the list has none. D and
    // the closing '.' have 0x07, so they show as dots; the rest of the row is cut off.
    EXPECT_EQ(t.attributeRow(0, {{0x0C, 'r'}, {0x16, 'y'}, {0x07, '.'}}).substr(0, 8), "ry???.?.");
}

TEST(PtyTerminal, AlternateScreenComesAndGoes) {
    // Each read holds the script until Enter, so the alternate screen can be examined before rmcup
    // leaves it.
    PtyTerminal t(shell("echo before; tput smcup; echo inside; read x; tput rmcup; echo after; read x"));
    ASSERT_TRUE(t.waitUntil([&] { return t.altScreen() && t.rowText(1) == "inside"; }, 5000, "alternate screen"));
    // The alternate screen starts blank but keeps the cursor row, so "inside" stands on row 1 with
    // nothing above it. "before" must return with the main screen.
    EXPECT_EQ(t.rowText(0), "");
    t.type("<Enter>");
    ASSERT_TRUE(t.waitForText("after"));
    EXPECT_FALSE(t.altScreen());
    EXPECT_EQ(t.rowText(0), "before");
}

TEST(PtyTerminal, CursorFollowsTheProgram) {
    struct Row { std::string sequence; bool visible; TerminalCursorShape shape; bool blink; };
    // In the "q" sequences even numbers mean a steady cursor and odd ones a blinking cursor. The
    // last row sets no shape, so it also checks the default, a blinking block.
    const std::vector<Row> rows = {
        {"\\033[4 q", true, TerminalCursorShape::Underline, false},
        {"\\033[1 q", true, TerminalCursorShape::Block, true},
        {"\\033[6 q", true, TerminalCursorShape::Bar, false},
        {"\\033[?25l", false, TerminalCursorShape::Block, true},
    };
    for (const Row& row : rows) {
        PtyTerminal t(shell("printf '" + row.sequence + "\\033[3;5Hmark'; sleep 5"));
        ASSERT_TRUE(t.waitForRowText(2, "mark")) << row.sequence;
        EXPECT_EQ(t.cursorVisible(), row.visible) << row.sequence;
        EXPECT_EQ(t.cursorShape(), row.shape) << row.sequence;
        EXPECT_EQ(t.cursorBlink(), row.blink) << row.sequence;
        // The sequence counts from 1 and cursor() from 0: 3;5 is row 2, column 4, and the four
        // letters of "mark" move the cursor on to column 8.
        EXPECT_EQ(t.cursor(), std::make_pair(2, 8)) << row.sequence;
    }
}

TEST(PtyTerminal, ResizeReachesTheProgramWithSigwinch) {
    // The trap is set before the first size is printed, so seeing "25 80" means a resize will be
    // noticed. The shell runs a trap when the current command ends, hence the short sleeps.
    PtyTerminal t(shell("trap 'echo winch $(stty size)' WINCH; stty size; while :; do sleep 0.05; done"));
    ASSERT_TRUE(t.waitForText("25 80"));
    t.resize(30, 100);
    ASSERT_TRUE(t.waitForText("winch 30 100"));
    EXPECT_EQ(t.rows(), 30);
    EXPECT_EQ(t.cols(), 100);
}

TEST(PtyTerminal, ResizeRequestIsObeyedOnlyWhenAsked) {
    // The request precedes "asked" in the output, so once that word is on the screen the terminal
    // has already handled or ignored it. The size is read after Enter, when the answer is settled.
    const std::string script = "printf '\\033[8;30;90t'; echo asked; read x; stty size; read x";
    for (bool honour : {false, true}) {
        PtyTerminal t(shell(script), {.honourResizeRequests = honour});
        ASSERT_TRUE(t.waitForText("asked")) << "honour " << honour;
        t.type("<Enter>");
        ASSERT_TRUE(t.waitForText(honour ? "30 90" : "25 80")) << "honour " << honour;
        EXPECT_EQ(t.rows(), honour ? 30 : 25);
    }
}

TEST(PtyTerminal, ExitStatusIsCaptured) {
    struct Row { std::vector<std::string> argv; int code; int signal; std::string startError; };
    // A program ended by a signal has exit code -1 and the signal number. One that cannot be
    // started gives 127 together with the system's error text.
    const std::vector<Row> rows = {
        {shell("exit 0"), 0, 0, ""},
        {shell("echo bye; exit 3"), 3, 0, ""},
        {shell("kill -TERM $$"), -1, SIGTERM, ""},
        {{"/nonexistent/program"}, 127, 0, "No such file or directory"},
    };
    for (const Row& row : rows) {
        PtyTerminal t(row.argv);
        ASSERT_TRUE(t.waitForExit()) << row.argv.back();
        EXPECT_EQ(t.exitCode(), row.code) << row.argv.back();
        EXPECT_EQ(t.termSignal(), row.signal) << row.argv.back();
        EXPECT_THAT(t.startError(), HasSubstr(row.startError)) << row.argv.back();
        // Every string contains the empty one, so the check above proves nothing for rows without
        // a start error; this one does.
        EXPECT_EQ(t.startError().empty(), row.startError.empty()) << row.argv.back();
    }
}

TEST(PtyTerminal, WideCharactersTakeTwoCells) {
    // The octal bytes are two wide characters and, after "x|", an e followed by the combining
    // accent U+0301. The columns are 0 and 2 for the wide pair, 4 for x, 5 for '|', 6 for the
    // accented e and 7 for the last '|'.
    PtyTerminal t(shell("printf '\\346\\274\\242\\345\\255\\227x|e\\314\\201|'; sleep 5"));
    ASSERT_TRUE(t.waitForRowText(0, "x|"));
    EXPECT_EQ(t.rowText(0), "漢字x|e\u0301|");
    EXPECT_EQ(t.cellChar(0, 0), U'漢');
    EXPECT_EQ(t.cellWidth(0, 0), 2);
    // The right half of a wide character reads as 0, whereas a cell never written, such as column
    // 9 below, reads as a space.
    EXPECT_EQ(t.cellChar(0, 1), 0U);
    EXPECT_EQ(t.cellChar(0, 2), U'字');
    EXPECT_EQ(t.cellChar(0, 4), U'x');
    EXPECT_EQ(t.cellChar(0, 6), U'e');
    EXPECT_EQ(t.cellChar(0, 9), U' ');
    EXPECT_EQ(t.text(0, 3, 3), "x|");   // starting on a right half skips it
    EXPECT_EQ(t.cursor(), std::make_pair(0, 8));
}

TEST(PtyTerminal, KeysArriveAsTheirBytes) {
    struct Row { std::string script; std::string bytes; std::string before; };
    const std::vector<Row> rows = {
        {"<Up><C-PgUp><A-x><F5><Del>", "\x1b[A\x1b[5;5~\x1bx\x1b[15~\x1b[3~", ""},
        {"a<<<Enter><BS><Tab><F1><Esc>z", "a<\r\x7f\t\x1bOP\x1bz", ""},
        {"<Up><Home><C-Up>", "\x1bOA\x1bOH\x1b[1;5A", "tput smkx; "},   // keypad mode: ESC O forms
        {"\xc3\xa4<C-c>", "\xc3\xa4\x03", ""},
    };
    for (const Row& row : rows) {
        PtyTerminal t(rawReader(row.bytes.size(), row.before));
        // Typing earlier could reach the terminal before raw mode, where Ctrl-C would be a signal
        // and Enter would be translated, or before tput smkx has switched the cursor keys.
        ASSERT_TRUE(t.waitForText("ready")) << row.script;
        ASSERT_TRUE(t.type(row.script)) << row.script;
        EXPECT_TRUE(t.waitForText(hexOf(row.bytes))) << row.script;
        EXPECT_TRUE(t.waitForText("done")) << row.script;
    }
}

TEST(PtyTerminal, MisspelledKeysFailTheTest) {
    PtyTerminal t(shell("sleep 5"));
    // The macro passes when the statement records exactly one non-fatal failure with this text, so
    // a misspelled key is reported without ending the test that typed it.
    EXPECT_NONFATAL_FAILURE(t.sendKey("<PgDown>"), "unknown key name \"<PgDown>\"");
    EXPECT_NONFATAL_FAILURE(t.type("ab<Dwn>"), "unknown key <Dwn>");
}

TEST(PtyTerminal, TerminalQueriesAreAnswered) {
    // A cursor position report at row 2, column 4, and the text area size.
    PtyTerminal t(shell("stty raw -echo; printf 'abc\\r\\n...\\033[6n\\033[18t'; head -c 16 | od -An -tx1 -w200; "
                        "stty sane; sleep 5"));
    // The two answers have 6 and 10 bytes, the 16 that head waits for. Rows and columns in the
    // report count from 1.
    EXPECT_TRUE(t.waitForText(hexOf("\x1b[2;4R\x1b[8;25;80t")));
}

TEST(PtyTerminal, TermiosIsReadableAfterTheEnd) {
    struct Row { std::string script; bool lineModeAndEcho; std::string state; };
    const std::vector<Row> rows = {
        {"stty raw -echo", false, "-icanon -echo -isig iexten -ixon -icrnl -opost onlcr"},
        {"stty raw -echo; stty sane ixon", true, "icanon echo isig iexten ixon icrnl opost onlcr"},
    };
    for (const Row& row : rows) {
        PtyTerminal t(shell(row.script));
        // The script does not linger, so the settings are read when the program that made them has
        // already ended.
        ASSERT_TRUE(t.waitForExit()) << row.script;
        EXPECT_EQ(t.lineModeAndEcho(), row.lineModeAndEcho) << row.script;
        EXPECT_EQ(t.termiosState(), row.state) << row.script;
    }
}

TEST(PtyTerminal, EnvironmentAndDirectoryAreTheTestsChoice) {
    std::string dir = makeTempDir("harness");
    ASSERT_FALSE(dir.empty());
    // Set in the test's own process, so that "C=unset" shows the variable is kept from the child.
    // The ${NAME-unset} form tells a missing variable from an empty one.
    setenv("COLUMNS", "132", 1);
    PtyTerminal t(shell("echo \"T=$TERM L=$LANG C=${COLUMNS-unset} F=$FOO H=${HOME-unset} D=$(pwd)\"; sleep 5"),
                  {.term = "xterm", .env = {"FOO=bar", "HOME"}, .workingDirectory = dir});
    EXPECT_TRUE(t.waitForText("T=xterm L=C.UTF-8 C=unset F=bar H=unset D=" + dir));
    unsetenv("COLUMNS");
    rmdir(dir.c_str());
}

TEST(PtyTerminal, FailedWaitsShowTheScreen) {
    PtyTerminal running(shell("echo visible; sleep 5"));
    ASSERT_TRUE(running.waitForText("visible"));
    testing::AssertionResult timedOut = running.waitForText("absent", 50);
    EXPECT_FALSE(timedOut);
    EXPECT_THAT(timedOut.message(), HasSubstr("text \"absent\" on the screen not seen within 50 ms"));
    EXPECT_THAT(timedOut.message(), HasSubstr(" 0|visible\n"));

    PtyTerminal ended(shell("echo gone"));
    // The long limit is not meant to run out: the wait has to give up as soon as the program ends,
    // and say so.
    testing::AssertionResult afterEnd = ended.waitForText("absent", 60000);
    EXPECT_FALSE(afterEnd);
    EXPECT_THAT(afterEnd.message(), HasSubstr("not seen before the program ended"));
    EXPECT_THAT(afterEnd.message(), HasSubstr("program exited with code 0"));
}

TEST(PtyTerminal, OutputIsCountedAndTheChildIsKilledAtTheEnd) {
    pid_t pid = 0;
    {
        // The text has no newline, which the terminal would turn into two bytes, so the count is
        // exactly 5. The inner block ends the terminal's life while pid is kept for the check
        // after it.
        PtyTerminal t(shell("printf 12345; sleep 100; echo never"));
        ASSERT_TRUE(t.waitForText("12345"));
        EXPECT_EQ(t.bytesReceived(), 5U);
        EXPECT_EQ(t.rawOutput(), "12345");
        t.resetByteCount();
        EXPECT_EQ(t.bytesReceived(), 0U);
        ASSERT_TRUE(t.waitForQuiet(100));
        EXPECT_FALSE(t.exited());
        pid = t.pid();
    }
    // The shell and its sleep die; the orphaned sleep may stay a zombie until init reaps it.
    for (int tries = 0; tries < 500 && livingMembersOf(pid) > 0; ++tries) usleep(10000);
    EXPECT_EQ(livingMembersOf(pid), 0);
}
