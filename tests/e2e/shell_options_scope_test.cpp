// The shell options change only what they are asked to: other lines stay byte for byte (an
// over-long description included), a name in another code page's spelling is no stray line,
// a TEXT cannot smuggle in a line of its own; a CR alone is text; a UTF-16 file keeps its odd
// last byte; --get reads a directory once for all its FILEs.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include "e2e/e2e_fixture.hpp"
#include "e2e/shell_run.hpp"

namespace {

// A line is changed among others and the whole file compared, so damage to a line nobody asked to
// change shows up.
class ShellOptionsScope : public E2ETest {
protected:
    ShellOutcome run(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {})
    {
        std::vector<std::string> env = {"HOME=" + home, "XDG_CONFIG_HOME=" + configHome, "PATH=/usr/bin:/bin",
                                        "LANG=C.UTF-8"};
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        return runShell(root, env, args);
    }
};

// For ASCII only: each character becomes its own byte and then a zero byte, so a gives 61 00. The
// braces build a string of two characters, the zero included.
std::string utf16le(const std::string& ascii)
{
    std::string out;
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}

// Counts the lines equal to line. A hit must start the text or follow a line feed, and the line
// feed searched for with it rules out longer lines: "list /r/d" does not match "list /r/d/x". A
// last line without a line feed is not counted.
int linesIn(const std::string& text, const std::string& line)
{
    int count = 0;
    for (size_t at = text.find(line + "\n"); at != std::string::npos; at = text.find(line + "\n", at + 1))
        if (at == 0 || text[at - 1] == '\n') ++count;
    return count;
}

TEST_F(ShellOptionsScope, SetAndPruneKeepOtherEntriesOverLongDescriptionsWhole)
{
    // Both descriptions exceed the 511 characters that --set accepts. The word at their end would
    // be lost if a reader cut them at the limit or at a fixed buffer.
    const std::string longLine = "long.txt " + std::string(613 - 8, 'l') + " end\r\n";   // 613 bytes of text
    const std::string hugeLine = "huge.txt " + std::string(10 << 20, 'h') + " end\r\n";   // 10 MiB
    const std::string bLine = "b.txt old\r\n", goneLine = "gone.txt old\r\n";
    const std::string before = longLine + hugeLine + bLine + goneLine;
    struct Case {
        std::string what;
        std::vector<std::string> args;
        std::string after;
        std::string out;
    };
    // The case with 511 times l sets just what the old description begins with. Comparing texts
    // cut at the limit would call that unchanged and keep the long line.
    const std::vector<Case> cases = {
        {"a line rewritten", {"--set", "b.txt", "new"}, longLine + hugeLine + "b.txt new\r\n" + goneLine, ""},
        {"a line added", {"--set", "c.txt", "new"}, before + "c.txt new\r\n", ""},
        {"a line cleared", {"--set", "b.txt", ""}, longLine + hugeLine + goneLine, ""},
        {"the over-long line itself set", {"--set", "long.txt", "short"}, "long.txt short\r\n" + hugeLine + bLine + goneLine, ""},
        {"the over-long line set to its first 511 characters", {"--set", "long.txt", std::string(511, 'l')},
         "long.txt " + std::string(511, 'l') + "\r\n" + hugeLine + bLine + goneLine, ""},
        {"a stray line pruned", {"--prune"}, longLine + hugeLine + bLine, "gone.txt\n"},
    };
    for (const Case& c : cases) {
        for (const char* name : {"long.txt", "huge.txt", "b.txt", "c.txt"}) writeFile(name);
        writeFile("DESCRIPT.ION", before);
        const ShellOutcome r = run(c.args);
        EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.what;
        const std::string after = readFile("DESCRIPT.ION");
        // Sizes are compared first and the texts inside EXPECT_TRUE, since EXPECT_EQ would print
        // over 10 MiB at a failure.
        EXPECT_EQ(after.size(), c.after.size()) << c.what;
        EXPECT_TRUE(after == c.after) << c.what << ": the file begins " << after.substr(0, 80);
    }
}

TEST_F(ShellOptionsScope, PruneKeepsLinesOfFilesNamedInAnotherCodePage)
{
    // On disk: UTF-8 names, and one in CP1252's bytes. The file is CP437 (three names say so;
    // ¥ is 0x9D there), with one name in CP1252 bytes and one in CP437's spelling of a name
    // whose bytes on disk are CP1252.
    for (const char* name : {"caf\xC3\xA9.txt", "\xC3\xBC" "ber.txt", "\xC2\xA5.txt", "na\xC3\xAFve", "r\xE9sum\xE9"})
        writeFile(name);
    // The literal is split after \x81 because a hex escape takes in every hex digit that follows,
    // and the b and e of "ber" are such digits. In CP437 0x82 is é and 0x81 is ü.
    const std::string kept = "caf\x82.txt one\r\n\x81" "ber.txt two\r\n\x9D.txt yen\r\n"
                             "na\xEFve CP1252 bytes\r\nr\x82sum\x82 CP437 spelling\r\n";
    // Only this name fits no file in any spelling. Matching by a single page would also throw away
    // lines of files that exist, descriptions included.
    writeFile("DESCRIPT.ION", kept + "gone.txt old\r\n");
    const ShellOutcome r = run({"--prune"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "gone.txt\n");
    EXPECT_EQ(readFile("DESCRIPT.ION"), kept);
    // Read as CP437: its names are the names on disk.
    EXPECT_EQ(run({"--get", "caf\xC3\xA9.txt", "\xC2\xA5.txt"}).out, "one\nyen\n");
}

TEST_F(ShellOptionsScope, SetRefusesControlCharactersButTakesALineFeedAsABreak)
{
    const std::string before = "readme.txt orig\r\nro.txt old\r\n";
    struct Case {
        std::string what;
        std::string text;
        std::string errorHas;
    };
    // Positions count from 1: in "hi" and then CR, the CR is character 3. CR before a line feed is
    // refused for the CR, though a line feed alone is taken.
    const std::vector<Case> cases = {
        {"a CR that would start a line", "hi\rreadme.txt pwned", "0x0D (CR) at character 3"},
        {"0x04, other programs' data", "hi\x04" "data", "0x04 (EOT) at character 3"},
        {"0x1A, the end-of-file mark", "x\x1A", "0x1A (SUB) at character 2"},
        {"a tab", "a\tb", "0x09 (TAB)"},
        {"an escape", "\x1B[31mred", "0x1B (ESC) at character 1"},
        {"DEL", "x\x7F", "0x7F (DEL)"},
        {"a CR before a line feed", "hi\r\nthere", "0x0D (CR)"},
    };
    for (const Case& c : cases) {
        writeFile("readme.txt");
        writeFile("ro.txt");
        writeFile("DESCRIPT.ION", before);
        const ShellOutcome r = run({"--set", "ro.txt", c.text});
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_NE(r.err.find("ro.txt: TEXT holds the control character " + c.errorHas), std::string::npos)
            << c.what << ": " << r.err;
        EXPECT_EQ(readFile("DESCRIPT.ION"), before) << c.what;
    }
    // A line feed is a break of a multi-line description (the file takes UTF-8 for the marker).
    const ShellOutcome lf = run({"--set", "ro.txt", "hi\nreadme.txt pwned"});
    EXPECT_EQ(lf.status, 0) << lf.err;
    // The line feed becomes backslash and n, so the text stays on the line of ro.txt, with 0x04
    // 0xC2 before the line end. The file now starts with the UTF-8 byte order mark, and readme.txt
    // keeps its own description.
    EXPECT_EQ(readFile("DESCRIPT.ION"), "\xEF\xBB\xBF" "readme.txt orig\r\nro.txt hi\\nreadme.txt pwned\x04\xC2\r\n");
    EXPECT_EQ(run({"--get", "readme.txt", "ro.txt"}).out, "orig\nhi\\nreadme.txt pwned\n");
}

TEST_F(ShellOptionsScope, ALoneCrIsTextInTheEditorAndInGet)
{
    makeDir("d");
    writeFile("d/a.txt");
    writeFile("d/b.txt");
    writeFile("d/c.txt");
    // This is one line, since only the LF ends it: the second name is part of the description of
    // a.txt, and b.txt has none.
    const std::string before = "a.txt one\rb.txt pwned\r\n";
    writeFile("d/DESCRIPT.ION", before);
    // To a pipe, the description as stored.
    const ShellOutcome got = run({"--get", "d/a.txt", "d/b.txt"});
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.out, "one\rb.txt pwned\n\n");

    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));   // .., a.txt, b.txt, c.txt, DESCRIPT.ION
    ASSERT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0", "one\xE2\x99\xAA" "b.txt pwned")},   // CR as ♪
                                 {3, fileRowText("b.txt", "0")}}));
    t->type("<Down><Down><Down>x");   // c.txt: x
    ASSERT_TRUE(t->waitForRowText(4, fileRowText("c.txt", "0", "x")));
    t->type("<F2>");                  // save
    // The save happens in another process, so the file is read only once the modified mark has
    // gone.
    ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "the save"));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), before + "c.txt x\r\n");
    t->type("<Esc>");
    ASSERT_TRUE(t->waitForExit());
}

TEST_F(ShellOptionsScope, AUtf16FileOfOddLengthKeepsItsLastByte)
{
    writeFile("a.txt");
    writeFile("b.txt");
    const std::string head = "\xFF\xFE" + utf16le("a.txt one\r\n");
    // The byte order mark and 11 characters of two bytes make 24 bytes; 0x41 is the 25th, half a
    // character with no partner.
    writeFile("DESCRIPT.ION", head + "\x41");
    const ShellOutcome set = run({"--set", "b.txt", "two"});
    EXPECT_EQ(set.status, 0) << set.err;
    // The new line goes in before the odd byte. Behind it, each pair of the new line would be
    // shifted by one byte and read as other characters.
    EXPECT_EQ(readFile("DESCRIPT.ION"), head + utf16le("b.txt two\r\n") + "\x41");

    auto t = start();
    ASSERT_TRUE(waitForList(*t));   // .., a.txt, b.txt, DESCRIPT.ION
    t->type("<Down><End>!");        // a.txt: one!
    ASSERT_TRUE(t->waitForRowText(2, fileRowText("a.txt", "0", "one!")));
    t->type("<F2>");                // save
    ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "the save"));
    EXPECT_EQ(readFile("DESCRIPT.ION"), "\xFF\xFE" + utf16le("a.txt one!\r\nb.txt two\r\n") + "\x41");
    t->type("<Esc>");
    ASSERT_TRUE(t->waitForExit());
}

TEST_F(ShellOptionsScope, GetReadsEachDirectoryOnceForAllItsFiles)
{
    makeDir("d");
    makeDir("e");
    std::string file;
    std::vector<std::string> args = {"--get"};
    std::string expected;
    for (int i = 0; i < 50; ++i) {
        const std::string name = "f" + std::to_string(i);
        writeFile("d/" + name);
        file += name + " description " + std::to_string(i) + "\r\n";
        args.push_back("d/" + name);
        expected += "description " + std::to_string(i) + "\n";
        // e/x comes after f24, and from f25 on d is asked for again. A reader that remembers only
        // the last directory would open d twice and fail the counts below.
        if (i == 24) {   // another directory between them: the answers keep the FILEs' order
            args.push_back("e/x");
            expected += "in e\n";
        }
    }
    writeFile("d/DESCRIPT.ION", file);
    writeFile("e/x");
    writeFile("e/DESCRIPT.ION", "x in e\r\n");
    const std::string log = records + "/open-calls.log";
    const char* asan = std::getenv("ASAN_OPTIONS");
    // AddressSanitizer checks that its runtime is loaded first, which a preloaded library upsets,
    // so that check is switched off. Options already set stay in front: a=1 gives
    // a=1:verify_asan_link_order=0, while an unset or empty variable gives the new option alone.
    const ShellOutcome r = run(args, {"LD_PRELOAD=" OPEN_CALLS_LOG_LIBRARY, "OPEN_CALLS_LOG=" + log,
                                      "ASAN_OPTIONS=" + std::string(asan ? asan : "") + (asan && *asan ? ":" : "") +
                                          "verify_asan_link_order=0"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected);
    std::ifstream in(log);
    const std::string calls{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The output would be the same with fifty reads, so only the log can tell. Zero is a failure
    // too: it would mean that the log caught nothing.
    EXPECT_EQ(linesIn(calls, "open " + root + "/d/DESCRIPT.ION"), 1) << calls;
    EXPECT_EQ(linesIn(calls, "list " + root + "/d"), 1) << calls;
    EXPECT_EQ(linesIn(calls, "open " + root + "/e/DESCRIPT.ION"), 1) << calls;
}

}  // namespace
