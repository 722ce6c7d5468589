// Descriptions read and set from the shell: output, exit status and the file's bytes.
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <sys/stat.h>
#include "e2e/e2e_fixture.hpp"
#include "e2e/shell_run.hpp"

namespace {

using Outcome = ShellOutcome;

// The tests compare exact bytes, since a changed line end or code page would not show in decoded
// text. Status 1 stands for a FILE or a save that failed, 2 for a command line the program cannot
// use.
class ShellCommandsTest : public E2ETest {
protected:
    // talvo2 with args in root, standard output and error to pipes, no terminal at all.
    Outcome run(const std::vector<std::string>& args, const std::vector<std::string>& wrapper = {})
    {
        // The child gets only these four variables, so the setup or locale of whoever runs the
        // tests cannot change the output.
        return runShell(root, {"HOME=" + home, "XDG_CONFIG_HOME=" + configHome, "PATH=/usr/bin:/bin", "LANG=C.UTF-8"},
                        args, wrapper);
    }
};

TEST_F(ShellCommandsTest, GetPrintsOneLinePerFile)
{
    makeDir("d");
    writeFile("a.txt");
    writeFile("plain.txt");
    writeFile("d/b c.txt");
    writeFile("DESCRIPT.ION", "a.txt first one\r\n");
    // The quotes carry a name with a blank in it. The bytes 0x04 0xC2 after the text belong to the
    // file, not to the description, so --get leaves them out.
    writeFile("d/DESCRIPT.ION", "\"b c.txt\" second\\nline\x04\xC2\n");
    // plain.txt has no line in DESCRIPT.ION, which is no error: it gives an empty line and the
    // status stays 0. The absolute path at the end must find the same entry as the relative one.
    const Outcome r = run({"--get", "a.txt", "plain.txt", "d/b c.txt", root + "/a.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    // A break is stored as backslash-n: one line per FILE.
    EXPECT_EQ(r.out, "first one\n\nsecond\\nline\nfirst one\n");
    EXPECT_EQ(r.err, "");

    const Outcome missing = run({"--get", "gone.txt", "a.txt"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "\nfirst one\n");   // an empty line for the missing FILE
    EXPECT_NE(missing.err.find("gone.txt"), std::string::npos) << missing.err;
}

TEST_F(ShellCommandsTest, SetChangesOnlyItsLineOrRefusesWithTheFileIntact)
{
    // CP437 bytes (0x82 is é), with one line ending in LF alone among CR LF lines. Decoding and
    // rewriting the whole file could alter either, so each case compares all of it.
    const std::string cp437 = "caf\x82.txt caf\x82 au lait\r\nforeign line\nb.txt two\r\n";
    struct Case {
        std::string what;
        std::vector<std::string> args;
        int status;
        std::string file;        // DESCRIPT.ION afterwards
        std::string errorHas;    // on stderr
    };
    // The limit case is one past the limit, 512 characters against 511. The euro sign has no place
    // in CP437, so the text is refused, not replaced. Clearing b.txt removes its whole line, line
    // end included.
    const std::vector<Case> cases = {
        {"a new description appended", {"--set", "a.txt", "new one"}, 0, cp437 + "a.txt new one\r\n", ""},
        {"an existing one rewritten in place", {"--set", "b.txt", "deux"}, 0,
         "caf\x82.txt caf\x82 au lait\r\nforeign line\nb.txt deux\r\n", ""},
        {"an empty text clears it", {"--set", "b.txt", ""}, 0, "caf\x82.txt caf\x82 au lait\r\nforeign line\n", ""},
        {"over the limit", {"--set", "a.txt", std::string(512, 'x')}, 1, cp437, "511"},
        {"a character the page cannot hold", {"--set", "a.txt", "\xE2\x82\xAC 5"}, 1, cp437, "CP437"},
        {"a file that does not exist", {"--set", "gone.txt", "x"}, 1, cp437, "gone.txt"},
        {"a name no line can carry", {"--set", "new\nline", "x"}, 1, cp437, "cannot carry"},
    };
    // Files are written anew for each case, so none sees a line set by another. The name with a
    // line feed does exist on disk, so its refusal is about the name and not about a missing file.
    for (const Case& c : cases) {
        writeFile("a.txt");
        writeFile("b.txt");
        writeFile("caf\xC3\xA9.txt");
        writeFile("new\nline");
        writeFile("DESCRIPT.ION", cp437);
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
        EXPECT_EQ(readFile("DESCRIPT.ION"), c.file) << c.what;
        if (c.errorHas.empty()) EXPECT_EQ(r.err, "") << c.what;
        else EXPECT_NE(r.err.find(c.errorHas), std::string::npos) << c.what << ": " << r.err;
    }
}

TEST_F(ShellCommandsTest, SetInADirectoryThatRefusesTheSaveKeepsTheOldFile)
{
    makeDir("ro");
    writeFile("ro/a.txt");
    writeFile("ro/DESCRIPT.ION", "a.txt old\r\n");
    setMode("ro/DESCRIPT.ION", 0444);
    // Without write permission on the directory no new file can be made beside the old one, and
    // mode 0444 bars writing the old one in place.
    setMode("ro", 0555);
    // Root would pass over both modes, so setpriv takes on user and group 65534, with no other
    // groups, before it starts the program.
    const Outcome r = run({"--set", "ro/a.txt", "new"}, {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    setMode("ro", 0755);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("ERROR : Could not"), std::string::npos) << r.err;
    EXPECT_EQ(readFile("ro/DESCRIPT.ION"), "a.txt old\r\n");
}

TEST_F(ShellCommandsTest, ListGivesEveryEntryAsTextOrJson)
{
    makeDir("sub");
    writeFile("a.txt", "12345");
    writeFile("raw\xFF.bin");
    writeFile("two\nlines");
    writeFile("DESCRIPT.ION", "a.txt tab\there \"quoted\"\r\nsub a folder\r\n");
    // The directory comes first, then the files by name without regard to case: a.txt before
    // DESCRIPT.ION, though D is the lower byte. An entry without a description still has its tab.
    const Outcome text = run({"--list"});
    EXPECT_EQ(text.status, 0) << text.err;
    // To a pipe, names and descriptions as stored.
    EXPECT_EQ(text.out, "sub\ta folder\na.txt\ttab\there \"quoted\"\nDESCRIPT.ION\t\nraw\xFF.bin\t\ntwo\nlines\t\n");

    const Outcome json = run({"--list", "--json", "."});
    EXPECT_EQ(json.status, 0) << json.err;
    // The size 39 is DESCRIPT.ION itself: 25 bytes for the line of a.txt and 14 for that of sub.
    // The byte 0xFF is not valid UTF-8, so the name shows U+FFFD and name_bytes adds the real
    // bytes in base64. Escaped control characters keep each entry on one line.
    EXPECT_EQ(json.out,
              "{\"name\":\"sub\",\"size\":0,\"dir\":true,\"description\":\"a folder\"}\n"
              "{\"name\":\"a.txt\",\"size\":5,\"dir\":false,\"description\":\"tab\\u0009here \\\"quoted\\\"\"}\n"
              "{\"name\":\"DESCRIPT.ION\",\"size\":39,\"dir\":false,\"description\":\"\"}\n"
              "{\"name\":\"raw\xEF\xBF\xBD.bin\",\"name_bytes\":\"cmF3/y5iaW4=\",\"size\":0,\"dir\":false,"
              "\"description\":\"\"}\n"
              "{\"name\":\"two\\u000alines\",\"size\":0,\"dir\":false,\"description\":\"\"}\n");
}

TEST_F(ShellCommandsTest, ToATerminalControlCharactersShowAsTheListDrawsThem)
{
    writeFile("bell\x07.txt");
    writeFile("DESCRIPT.ION", "bell\x07.txt ring\x1B[31m\r\n");
    auto t = start({.args = {"--list"}, .quiet = false});
    ASSERT_TRUE(t->waitForText("bell\xE2\x80\xA2.txt"));   // 0x07 as its glyph U+2022
    EXPECT_TRUE(t->waitForText("ring\xE2\x86\x90[31m"));    // ESC as U+2190, no colour change
    ASSERT_TRUE(t->waitForExit());
    EXPECT_EQ(t->exitCode(), 0);
}

TEST_F(ShellCommandsTest, PruneRemovesTheLinesOfNamesNotInTheDirectory)
{
    makeDir("d");
    writeFile("d/a.txt");
    writeFile("d/b c.txt");
    // Two lines name files that are gone, one of them in quotes. The noblank line has no blank to
    // part a name from a description, and the last line ends in LF alone; both must survive.
    const std::string before = "a.txt one\r\ngone.txt old\r\n\"gone too.txt\" x\r\nnoblank\r\n\"b c.txt\" two\n";
    writeFile("d/DESCRIPT.ION", before);
    const Outcome pruned = run({"--prune", "d"});
    EXPECT_EQ(pruned.status, 0) << pruned.err;
    EXPECT_EQ(pruned.out, "gone.txt\ngone too.txt\n");
    // A line that names nothing in the format, and the kept lines, stay as they were.
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "a.txt one\r\nnoblank\r\n\"b c.txt\" two\n");

    // A save through a new file would change the inode, one in place the modification time, so
    // both are compared to show that the second run wrote nothing.
    struct stat was {};
    ASSERT_EQ(stat(at("d/DESCRIPT.ION").c_str(), &was), 0);
    const Outcome again = run({"--prune", "d"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "");
    struct stat now {};
    ASSERT_EQ(stat(at("d/DESCRIPT.ION").c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, was.st_ino) << "nothing to remove: nothing written";
    EXPECT_EQ(now.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
}

// Both spellings of the dry run print what --prune would remove and leave the file as it was.
TEST_F(ShellCommandsTest, PruneDryRunPrintsAndChangesNothing)
{
    makeDir("d");
    writeFile("d/a.txt");
    const std::string before = "a.txt one\r\ngone.txt old\r\n\"gone too.txt\" x\r\n";
    writeFile("d/DESCRIPT.ION", before);
    struct stat was {};
    ASSERT_EQ(stat(at("d/DESCRIPT.ION").c_str(), &was), 0);
    // Four runs, each spelling before and after the directory, all checked against the one inode
    // and time taken above.
    for (const char* spelling : {"--dry-run", "-n"}) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--prune", spelling, "d"}, std::vector<std::string>{"--prune", "d", spelling}}) {
            const Outcome dry = run(args);
            EXPECT_EQ(dry.status, 0) << spelling << dry.err;
            EXPECT_EQ(dry.out, "gone.txt\ngone too.txt\n") << spelling;
            EXPECT_EQ(readFile("d/DESCRIPT.ION"), before) << spelling;
            struct stat now {};
            ASSERT_EQ(stat(at("d/DESCRIPT.ION").c_str(), &now), 0);
            EXPECT_EQ(now.st_ino, was.st_ino) << spelling;
            EXPECT_EQ(now.st_mtim.tv_nsec, was.st_mtim.tv_nsec) << spelling;
        }
    }
    EXPECT_EQ(run({"--prune", "-n", "d", "e"}).status, 2) << "still at most one DIR";
}

}  // namespace

// The shell options start as the editor does: the INI file's /P, and --page over it.
TEST_F(ShellCommandsTest, TheIniFilesPageAndPageNameRuleTheShellOptions)
{
    std::filesystem::create_directories(configHome + "/talvo2");
    std::ofstream(configHome + "/talvo2/talvo2.ini") << "/P1252\n";
    makeDir("new");
    writeFile("new/a.txt");
    // The directory has no DESCRIPT.ION yet, so no old content can suggest a page and /P1252
    // decides: é goes in as the single byte 0xE9.
    const Outcome set = run({"--set", "new/a.txt", "café"});
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(readFile("new/DESCRIPT.ION"), "a.txt caf\xE9\r\n");

    std::ofstream(configHome + "/talvo2/talvo2.ini") << "/P437\n";
    writeFile("a.txt");
    writeFile("DESCRIPT.ION", "a.txt \xAF\xE0\xA8\xA2\xA5\xE2\r\n");   // "привет" in CP866
    // The same six bytes give three texts: first by the INI file's page 437, then by the page on
    // the command line, which wins over it. The option may also follow the FILE, and cp may stand
    // before the number.
    EXPECT_EQ(run({"--get", "a.txt"}).out, "»α¿óÑΓ\n");
    EXPECT_EQ(run({"--get", "--page", "866", "a.txt"}).out, "привет\n");
    EXPECT_EQ(run({"--get", "a.txt", "--page", "cp1251"}).out, "ЇаЁўҐв\n");
    const Outcome unknown = run({"--get", "--page", "ebcdic", "a.txt"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("--page"), std::string::npos) << unknown.err;
}

TEST_F(ShellCommandsTest, GetGivesOneLinePerFileAndADirectoryWithItsSlash)
{
    makeDir("photos");
    writeFile("a.txt");
    writeFile("b.txt");
    writeFile("DESCRIPT.ION", "a.txt first\r\nb.txt second\r\n");
    // With the missing FILE in the middle, its empty line keeps the answer for b.txt third, so a
    // script can match lines to arguments by position.
    const Outcome r = run({"--get", "a.txt", "missing.txt", "b.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "first\n\nsecond\n");
    EXPECT_NE(r.err.find("missing.txt"), std::string::npos) << r.err;

    // The slash must be dropped before the line is written, or the entry would not carry the
    // directory's name; the lookups below drop it too.
    const Outcome set = run({"--set", "photos/", "Holiday"});   // as completion writes a directory
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(readFile("DESCRIPT.ION"), "a.txt first\r\nb.txt second\r\nphotos Holiday\r\n");
    EXPECT_EQ(run({"--get", "photos/", root + "/photos/"}).out, "Holiday\nHoliday\n");
}
