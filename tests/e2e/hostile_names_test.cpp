// Names that carry terminal controls, invalid UTF-8, a line break or shell syntax are
// listed as glyphs, described, saved byte-exact, handed to the viewer as one argument and
// deleted. No byte of a name reaches the terminal raw and no name runs as a command.
#include <filesystem>
#include "e2e/fault_fixture.hpp"

namespace {

const std::string kColourReset = "\x1b]104\x07";
const std::string kDeleteQuestion =
    "WARNING: Do you really want to delete the current file ?               (Yes/No)";

struct HostileName {
    const char* what;
    std::string bytes;   // on disk
    std::string shown;   // on the status line
};

// Each alone in a directory: "..", then the file, on row 2.
const std::vector<HostileName> kNames = {
    {"clear screen", "e\x1b[2Jx", "e\u2190[2Jx"},
    {"window title", "t\x1b]0;pwned\x07", "t\u2190]0;pwned\u2022"},
    {"bell", "bell\x07", "bell\u2022"},
    {"invalid UTF-8", "\xff\xfe", "\uFFFD\uFFFD"},
    {"leading dash", "-rf", "-rf"},
    {"command substitution", "$(touch PWNED)", "$(touch PWNED)"},
    {"backticks", "`touch PWNED`", "`touch PWNED`"},
    {"separators", ";touch${IFS}PWNED;x&y|cat>z", ";touch${IFS}PWNED;x&y|cat>z"},
    {"quotes", "x'y\"z", "x'y\"z"},
};

class HostileNames : public FaultTest {
protected:
    std::string viewer;

    void SetUp() override {
        FaultTest::SetUp();
        viewer = makeRecorder("viewer");
    }

    std::unique_ptr<PtyTerminal> startIn(const std::string& dir) {
        return start({.directory = dir, .args = {"/F3" + viewer}});
    }

    // The terminal saw no raw control byte of a name, no title, no bell. The only OSC the
    // program itself sends is terminfo's colour reset.
    void expectTerminalUntouched(PtyTerminal& t, const std::string& bytes) {
        std::string output = t.rawOutput();
        for (size_t at; (at = output.find(kColourReset)) != std::string::npos;) output.erase(at, kColourReset.size());
        std::vector<std::string> needles = {"\x1b]", "\x07", "\xff"};
        if (bytes.find_first_of("\x1b\x07\n") != std::string::npos) needles.push_back(bytes);
        EXPECT_EQ(occurrences(output, needles), "");
        EXPECT_EQ(t.bellCount(), 0);
    }

    // F3: the recorder got the host path as its only argument; the list comes back.
    void viewThroughF3(PtyTerminal& t, const std::string& hostPath) {
        clearRecording("viewer");
        t.type("<F3>");
        ASSERT_TRUE(t.waitUntil([&] { return recording("viewer").present; }, 5000, "the viewer's recording"));
        EXPECT_EQ(recording("viewer").args, "1\n" + hostPath + "\n");
        t.type("<Enter>");   // the recorder waits for a line
        ASSERT_TRUE(waitForList(t));
    }

    void deleteThroughF8(PtyTerminal& t) {
        t.type("<F8>");
        ASSERT_TRUE(waitForBottom(t, kDeleteQuestion));
        t.type("y");
        ASSERT_TRUE(waitForList(t));
    }

    // No file called PWNED anywhere below base: no name ran as a command.
    void expectNothingRan() {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(base))
            EXPECT_NE(entry.path().filename(), "PWNED") << entry.path();
    }
};

}  // namespace

TEST_F(HostileNames, ListedDescribedViewedAndDeleted) {
    for (const HostileName& name : kNames) {
        SCOPED_TRACE(name.what);
        const std::string d = "case" + std::to_string(&name - kNames.data());
        makeDir(d);
        writeFile(d + "/" + name.bytes, "content\n");

        auto t = startIn(d);
        ASSERT_TRUE(waitForList(*t));
        t->type("<Down>");
        ASSERT_TRUE(waitForStatus(*t, name.shown));
        EXPECT_EQ(t->rowText(1), dirRowText(".."));
        EXPECT_EQ(t->text(0, 4, 7), "TALVO/2");

        t->type("described");
        ASSERT_TRUE(t->waitUntil([&] { return modifiedMark(*t); }, 5000, "the modified mark"));
        t->type("<F2>");
        ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "the save"));
        const std::string quoted = name.bytes.find(' ') != std::string::npos ? "\"" + name.bytes + "\"" : name.bytes;
        const std::string saved = readFile(d + "/DESCRIPT.ION");
        EXPECT_TRUE(saved.ends_with(quoted + " described\r\n") && saved.size() <= quoted.size() + 15)
            << testing::PrintToString(saved);

        viewThroughF3(*t, at(d) + "/" + name.bytes);
        ASSERT_TRUE(waitForStatus(*t, name.shown));
        deleteThroughF8(*t);
        EXPECT_EQ(namesIn(d), std::vector<std::string>{"DESCRIPT.ION"});
        EXPECT_EQ(t->rowText(2), "");

        quitWithoutSaving(*t);   // the deleted file's line is still to go
        expectCleanEnd(*t, 0);
        expectTerminalUntouched(*t, name.bytes);
    }
    expectNothingRan();
}

// Written, the name would end its line and start one for b.txt. It gets no line; its
// description stays in the table, and the save says so.
TEST_F(HostileNames, NameWithALineBreakGetsNoLine) {
    const std::string name = "line\nb.txt stolen";
    const std::string shown = "line\u25D9b.txt stolen";
    makeDir("d");
    writeFile("d/b.txt");
    writeFile("d/" + name);
    writeFile("d/DESCRIPT.ION", "b.txt bee\r\n");

    auto t = startIn("d");
    ASSERT_TRUE(waitForList(*t));   // .., b.txt, DESCRIPT.ION, the name
    t->type("<Down><Down><Down>");
    ASSERT_TRUE(waitForStatus(*t, shown));
    t->type("described<F2>");
    ASSERT_TRUE(waitForBottom(*t, "WARNING : 1 name could not be written to DESCRIPT.ION  (Hit any key)"));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "b.txt bee\r\n");
    t->type("x");
    ASSERT_TRUE(waitForBottom(*t, "DESCRIPT.ION saved: 1 description"));   // b.txt's alone
    EXPECT_EQ(t->rowText(4), "line\u25D9b.txt \u25BA        0  described");

    viewThroughF3(*t, at("d") + "/" + name);
    deleteThroughF8(*t);
    EXPECT_EQ(namesIn("d"), (std::vector<std::string>{"DESCRIPT.ION", "b.txt"}));
    quitWithoutSaving(*t);
    expectCleanEnd(*t, 0);
    expectTerminalUntouched(*t, name);
    expectNothingRan();
}
