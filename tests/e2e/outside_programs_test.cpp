// F3, F4 and F9: outside programs get the host path as one argument, whatever the name
// holds, run in a normal terminal, and the list comes back as it was.
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include "e2e/e2e_fixture.hpp"

namespace {

struct Name {
    std::string bytes;   // on disk
    std::string shown;   // on the status line
};

// In the order the list shows them: '$' sorts first, "back`" before "bad" (c < d).
const std::vector<Name> kHostileNames = {
    {"$(touch PWNED).txt", "$(touch PWNED).txt"},
    {"back`touch PWNED2`tick.txt", "back`touch PWNED2`tick.txt"},
    {"bad\xff.txt", "bad\uFFFD.txt"},
    {"it's.txt", "it's.txt"},
    {"with blank.txt", "with blank.txt"},
};

class OutsidePrograms : public E2ETest {
protected:
    // The program ran, was handed the path, ended after a line; the list is back as before.
    void runOn(PtyTerminal& t, const std::string& key, const std::string& program, const std::string& hostPath) {
        const std::vector<std::string> before = t.screenText();
        clearRecording(program);
        t.type(key);
        // Its announcement may still stand on the normal screen from the run before: the
        // recording is what tells that this run happened.
        ASSERT_TRUE(t.waitUntil([&] { return recording(program).present; }, 5000, program + "'s recording"));
        Recording seen = recording(program);
        EXPECT_EQ(seen.args, "1\n" + hostPath + "\n");
        t.type("<Enter>");   // the program ends
        ASSERT_TRUE(t.waitUntil([&] { return t.screenText() == before; }, 5000, "the list as before"));
    }

    void expectNoCodeRan() {
        for (const std::string& dir : {std::string(), std::string("sub")})
            for (const char* pwned : {"/PWNED", "/PWNED2"})
                EXPECT_FALSE(exists(dir + pwned)) << dir << pwned;
    }
};

}  // namespace

TEST_F(OutsidePrograms, ViewerGetsHostilePathsAsOneArgument) {
    const std::string viewer = makeRecorder("viewer");
    makeDir("sub");
    for (const Name& name : kHostileNames) {
        writeFile(name.bytes);
        writeFile("sub/" + name.bytes);
    }
    auto t = start({.args = {"/F3" + viewer}});
    ASSERT_TRUE(waitForList(*t));   // .., sub, the five names
    t->type("<Down>");
    ASSERT_TRUE(waitForStatus(*t, "sub"));
    for (const Name& name : kHostileNames) {
        SCOPED_TRACE(name.shown);
        t->type("<Down>");
        ASSERT_TRUE(waitForStatus(*t, name.shown));
        runOn(*t, "<F3>", "viewer", root + "/" + name.bytes);
    }

    t->type("<C-PgUp><Down><Enter>");   // into sub
    ASSERT_TRUE(t->waitForRowText(0, topBarText(1, 6)));
    ASSERT_TRUE(waitForStatus(*t, ".."));
    for (const Name& name : kHostileNames) {
        SCOPED_TRACE("sub/" + name.shown);
        t->type("<Down>");
        ASSERT_TRUE(waitForStatus(*t, name.shown));
        runOn(*t, "<F3>", "viewer", root + "/sub/" + name.bytes);
    }
    expectNoCodeRan();
}

TEST_F(OutsidePrograms, ViewerCommandLineIsShownQuoted) {
    const std::string viewer = makeRecorder("viewer");
    writeFile("it's.txt");
    auto t = start({.args = {"/F3" + viewer}});
    ASSERT_TRUE(waitForList(*t));
    t->type("<Down><F3>");   // view it's.txt
    ASSERT_TRUE(t->waitUntil([&] { return recording("viewer").present; }, 5000, "the viewer's recording"));
    // An empty line, the command line with the path in single quotes, an empty line.
    EXPECT_TRUE(t->waitForRowText(1, viewer + " '" + root + "/it'\\''s.txt'"));
    EXPECT_EQ(t->rowText(0), "");
    EXPECT_EQ(t->rowText(2), "");
    t->type("<Enter>");   // the viewer ends
    ASSERT_TRUE(waitForList(*t));
}

TEST_F(OutsidePrograms, AssociationWinsOverTheViewer) {
    const std::string viewer = makeRecorder("viewer");
    const std::string txtViewer = makeRecorder("association");
    ASSERT_EQ(mkdir((configHome + "/talvo2").c_str(), 0755), 0);
    std::ofstream(configHome + "/talvo2/talvo2.ini") << ".txt^" << txtViewer << " ^\n";
    writeFile("note.txt");
    writeFile("plain.dat");
    auto t = start({.args = {"/F3" + viewer}});
    ASSERT_TRUE(waitForList(*t));   // .., note.txt, plain.dat

    t->type("<Down>");
    ASSERT_TRUE(waitForStatus(*t, "note.txt"));
    runOn(*t, "<F3>", "association", root + "/note.txt");   // the association for .txt
    t->type("<Down>");
    ASSERT_TRUE(waitForStatus(*t, "plain.dat"));
    runOn(*t, "<F3>", "viewer", root + "/plain.dat");     // no association for .dat
}

TEST_F(OutsidePrograms, EditorGetsThePath) {
    const std::string editor = makeRecorder("editor");
    writeFile("it's here.txt");
    auto t = start({.args = {"/F4" + editor}});
    ASSERT_TRUE(waitForList(*t));
    t->type("<Down>");
    ASSERT_TRUE(waitForStatus(*t, "it's here.txt"));
    runOn(*t, "<F4>", "editor", root + "/it's here.txt");
    expectNoCodeRan();
}

TEST_F(OutsidePrograms, ShellRunsInANormalTerminal) {
    const std::string shell = makeRecorder("shell");
    writeFile("a.txt");
    auto t = start({.env = {"SHELL=" + shell}});
    ASSERT_TRUE(waitForList(*t));
    const std::vector<std::string> before = t->screenText();

    t->type("<F9>");   // the shell, under its banner
    ASSERT_TRUE(t->waitUntil([&] { return recording("shell").present; }, 5000, "the shell's recording"));
    ASSERT_TRUE(t->waitForText("shell ran"));
    EXPECT_TRUE(t->waitForText("░░▒▒▓▓ Type EXIT<enter> to return to Talvo/2 ▓▓▒▒░░"));
    Recording seen = recording("shell");
    EXPECT_EQ(seen.args, "0\n");
    EXPECT_EQ(seen.tty, "tty");
    std::istringstream words(seen.stty);
    const std::set<std::string> modes{std::istream_iterator<std::string>(words), {}};
    for (const char* mode : {"icanon", "echo", "isig", "icrnl", "opost", "onlcr"})
        EXPECT_TRUE(modes.contains(mode)) << mode << " in\n" << seen.stty;

    t->type("exit");   // echoed by the terminal, as in any shell
    ASSERT_TRUE(t->waitForText("exit"));
    t->type("<Enter>");
    ASSERT_TRUE(t->waitUntil([&] { return t->screenText() == before; }, 5000, "the list as before"));
    t->type("<Esc>");
    ASSERT_TRUE(t->waitForExit());
    EXPECT_EQ(t->exitCode(), 0);
}

TEST_F(OutsidePrograms, MissingViewerLeavesTheEditorRunning) {
    writeFile("a.txt");
    auto t = start({.args = {"/F3/nonexistent/viewer"}});
    ASSERT_TRUE(waitForList(*t));
    t->type("<Down>");
    ASSERT_TRUE(waitForStatus(*t, "a.txt"));
    const std::vector<std::string> before = t->screenText();

    t->type("<F3>");   // the shell says it found nothing; the list comes back
    ASSERT_TRUE(t->waitUntil([&] { return t->rawOutput().find("not found") != std::string::npos; }, 5000,
                             "the shell's message"));
    ASSERT_TRUE(t->waitUntil([&] { return t->screenText() == before; }, 5000, "the list as before"));
    t->type("<Esc>");
    ASSERT_TRUE(t->waitForExit());
    EXPECT_EQ(t->exitCode(), 0);
}
