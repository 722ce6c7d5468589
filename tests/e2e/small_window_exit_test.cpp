// A window below 80 x 25 shows only the notice, and every key is dropped there but Ctrl-C,
// Ctrl-Q and Alt-X, which end the program as SIGTERM does: descriptions typed but not saved go
// to DESCRIPT.ION with autosave, else to DESCRIPT.ION.unsaved, named on the terminal given
// back; the exit status is 128 + SIGTERM.
#include <csignal>
#include "e2e/fault_fixture.hpp"
#include "support/parked_rows.hpp"

namespace {

const std::string kOld = "a.txt old\r\nb.txt bee\r\n";
const std::string kEdited = "a.txt new old\r\nb.txt bee\r\n";
const std::string kParked = "= a.txt\told\tnew old\n";   // the row edited, as it was read and as typed
const std::string kLeave = "or press Ctrl-C to leave (edits are kept)";

using SmallWindowExit = FaultTest;

}  // namespace

TEST_F(SmallWindowExit, CtrlCCtrlQAndAltXEndAsATerminationDoes) {
    struct Case {
        const char* name;
        const char* key;
        bool edited, autoSave;
        std::string descriptIon, unsaved;   // DESCRIPT.ION afterwards, the rows parked
    };
    const std::vector<Case> cases = {
        {"Ctrl-C with an unsaved edit", "<C-c>", true, false, kOld, kParked},
        {"Ctrl-C with nothing unsaved", "<C-c>", false, false, kOld, "<missing>"},
        {"Ctrl-Q with autosave", "<C-q>", true, true, kEdited, "<missing>"},
        {"Alt-X with an unsaved edit", "<A-x>", true, false, kOld, kParked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string d = "case" + std::to_string(&c - cases.data());
        makeDir(d);
        writeFile(d + "/a.txt");
        writeFile(d + "/b.txt");
        writeFile(d + "/DESCRIPT.ION", kOld);
        auto t = start({.directory = d, .args = c.autoSave ? std::vector<std::string>{"/A"} : std::vector<std::string>{}});
        ASSERT_TRUE(waitForList(*t));
        if (c.edited) {
            t->type("<Down>new ");   // a.txt, still in the row editor
            ASSERT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0", "new old")}}));
        }
        t->resize(24, 160);   // too few rows; wide enough for the notice after the end on one row
        ASSERT_TRUE(t->waitForText(kLeave));
        t->type("q<Esc><F10><C-\\>x");   // dropped, as every other key
        ASSERT_TRUE(t->waitForQuiet());
        EXPECT_FALSE(t->exited());
        t->type(c.key);
        expectCleanEnd(*t, 128 + SIGTERM);
        EXPECT_EQ(readFile(d + "/DESCRIPT.ION"), c.descriptIon);
        EXPECT_EQ(parkedRows(readFile(d + "/DESCRIPT.ION.unsaved")), c.unsaved);
        const std::string told = "talvo2: unsaved descriptions were written to " + at(d) + "/DESCRIPT.ION.unsaved";
        const size_t toldAt = t->rawOutput().find(told);
        if (c.unsaved == "<missing>") {
            EXPECT_EQ(toldAt, std::string::npos);
            continue;
        }
        EXPECT_TRUE(t->waitForText(told)) << "shown on the terminal given back";
        EXPECT_GT(toldAt, t->rawOutput().rfind("\x1b[?1049l")) << "told after the alternate screen was left";
    }
}
