// SIGHUP, SIGTERM and SIGINT while the list is up: the terminal is given back, the program
// ends with 128 + the signal, and descriptions typed but not saved are not lost. With
// autosave they go to DESCRIPT.ION; without it DESCRIPT.ION is left alone and they go,
// as the rows edited, to DESCRIPT.ION.unsaved, which the next start there offers to take back.
#include <csignal>
#include "e2e/fault_fixture.hpp"
#include "support/parked_rows.hpp"

namespace {

const std::string kOld = "a.txt old\r\nb.txt bee\r\n";
const std::string kEdited = "a.txt new old\r\nb.txt bee\r\n";
const std::string kParkedRow = "= a.txt\told\tnew old\n";
const std::string kUnsavedQuestion =
    "WARNING: Unsaved descriptions in DESCRIPT.ION.unsaved. Take them in?   (Yes/No)";

class Signals : public FaultTest {};

}  // namespace

TEST_F(Signals, EndRestoresTheTerminalAndKeepsUnsavedDescriptions) {
    struct Case {
        const char* name;
        int signo;
        bool autoSave;
        std::string descriptIon;   // its bytes afterwards
        std::string unsaved;       // DESCRIPT.ION.unsaved afterwards
    };
    const std::vector<Case> cases = {
        {"SIGHUP, autosave", SIGHUP, true, kEdited, "<missing>"},
        {"SIGHUP", SIGHUP, false, kOld, kParkedRow},
        {"SIGTERM", SIGTERM, false, kOld, kParkedRow},
        {"SIGINT, autosave", SIGINT, true, kEdited, "<missing>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string d = "case" + std::to_string(&c - cases.data());
        makeDir(d);
        writeFile(d + "/a.txt");
        writeFile(d + "/b.txt");
        writeFile(d + "/DESCRIPT.ION", kOld);
        const std::vector<std::string> args = c.autoSave ? std::vector<std::string>{"/A"} : std::vector<std::string>{};

        auto t = start({.directory = d, .args = args});
        ASSERT_TRUE(waitForList(*t));
        t->type("<Down>");
        ASSERT_TRUE(waitForStatus(*t, "a.txt"));
        t->type("new ");   // still in the row editor: no Enter, no other row
        ASSERT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0", "new old")}}));
        ASSERT_TRUE(t->sendSignal(c.signo));
        expectCleanEnd(*t, 128 + c.signo);
        EXPECT_EQ(readFile(d + "/DESCRIPT.ION"), c.descriptIon);
        EXPECT_EQ(parkedRows(readFile(d + "/DESCRIPT.ION.unsaved")), c.unsaved);
        if (c.unsaved == "<missing>") continue;
        EXPECT_NE(t->rawOutput().find("unsaved descriptions were written to " + at(d) + "/DESCRIPT.ION.unsaved"),
                  std::string::npos) << "told on the terminal given back";

        auto next = start({.directory = d});   // the next start asks about the file
        ASSERT_TRUE(waitForBottom(*next, kUnsavedQuestion));
        EXPECT_TRUE(waitForColours(*next, 24, repeat("W", 80)));
        next->type("x<Enter>");   // only Y or N answers
        ASSERT_TRUE(next->waitForQuiet());
        EXPECT_TRUE(waitForBottom(*next, kUnsavedQuestion));
        next->type("n");          // N: nothing changes
        ASSERT_TRUE(waitForStatus(*next, ".."));
        EXPECT_TRUE(waitForRows(*next, {{2, fileRowText("a.txt", "0", "old")}}));
        EXPECT_FALSE(modifiedMark(*next));
        next->type("<Esc>");
        expectCleanEnd(*next, 0);
        EXPECT_EQ(parkedRows(readFile(d + "/DESCRIPT.ION.unsaved")), c.unsaved) << "the user decides what becomes of it";
    }
}

TEST_F(Signals, EndWithNothingUnsavedWritesNothing) {
    for (const int signo : {SIGHUP, SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signo));
        const std::string d = "sig" + std::to_string(signo);
        makeDir(d);
        writeFile(d + "/a.txt");
        writeFile(d + "/DESCRIPT.ION", kOld);
        auto t = start({.directory = d});
        ASSERT_TRUE(waitForList(*t));
        ASSERT_TRUE(t->sendSignal(signo));
        expectCleanEnd(*t, 128 + signo);
        EXPECT_EQ(namesIn(d), (std::vector<std::string>{"DESCRIPT.ION", "a.txt"}));
        EXPECT_EQ(readFile(d + "/DESCRIPT.ION"), kOld);
    }
}
