// Every signal that ends a program by default ends talvo2 the way SIGTERM does: unsaved
// descriptions parked in DESCRIPT.ION.unsaved, the terminal given back exactly as it was found
// (`stty -a` unchanged, normal screen, bracketed paste off, cursor shown), exit 128 + signal.
// SIGTSTP from outside hands the terminal to the shell until SIGCONT; writes beyond
// `ulimit -f` fail as errors instead of killing; outside programs start with default signals;
// a shell that cannot start is reported; a long paste arrives whole.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include "e2e/fault_fixture.hpp"
#include "support/parked_rows.hpp"

namespace {

// A stop and a continue go through the shell's job control: on a machine busy with a parallel
// test run that can take longer than the usual wait.
constexpr int kLoadedWait = 20000;

const std::string kOld = "a.txt old\r\nb.txt bee\r\n";
const std::string kEdited = "a.txt new old\r\nb.txt bee\r\n";
const std::string kDefaultSignals = "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n";

// `stty -a` of the terminal the program runs in, from outside it.
std::string sttyOf(const PtyTerminal& t)
{
    const char* slave = ptsname(t.masterFd());
    if (!slave) return "no terminal";
    std::string out;
    if (FILE* p = popen(("stty -a -F " + std::string(slave) + " 2>&1").c_str(), "r")) {
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// The last word the program said about bracketed paste was "off", and about xterm's
// meta-sends-escape "restore the user's setting" (or it never took them).
bool heldModesGivenBack(const PtyTerminal& t)
{
    const std::string& out = t.rawOutput();
    auto undone = [&](const char* set, const char* undo) {
        const size_t on = out.rfind(set), off = out.rfind(undo);
        return on == std::string::npos || (off != std::string::npos && off > on);
    };
    return undone("\x1b[?2004h", "\x1b[?2004l") && undone("\x1b[?1036h", "\x1b[?1036r");
}

// The first child of a process: talvo2 under a shell wrapper.
pid_t childOf(pid_t parent)
{
    std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
    pid_t child = -1;
    children >> child;
    return child;
}

char processState(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = all.rfind(')');
    return close == std::string::npos || close + 2 >= all.size() ? '?' : all[close + 2];
}

class SignalEnds : public FaultTest {
protected:
    // talvo2 in d, started by a shell that first records `stty -a` in <records>/before.
    std::unique_ptr<PtyTerminal> startRecordingStty(const std::string& d)
    {
        return start({.directory = d,
                      .wrapper = {"/bin/sh", "-c", "stty -a > \"$E2E_RECORD_DIR/before\"; exec \"$@\"", "sh"}});
    }
    std::string sttyBefore() const { return readHostFile(records + "/before"); }

    void makeTwoFiles(const std::string& d)
    {
        makeDir(d);
        writeFile(d + "/a.txt");
        writeFile(d + "/b.txt");
        writeFile(d + "/DESCRIPT.ION", kOld);
    }
};

struct EndingSignal {
    const char* name;
    int signo;
};
void PrintTo(const EndingSignal& s, std::ostream* out) { *out << s.name; }

class EndingSignals : public SignalEnds, public testing::WithParamInterface<EndingSignal> {};

}  // namespace

TEST_P(EndingSignals, ParkEditsAndGiveTheTerminalBackUnchanged) {
    const EndingSignal s = GetParam();
    for (const bool edited : {true, false}) {
        SCOPED_TRACE(edited ? "with an unsaved edit" : "with nothing unsaved");
        const std::string d = edited ? "edited" : "clean";
        makeTwoFiles(d);
        auto t = startRecordingStty(d);
        ASSERT_TRUE(waitForList(*t));
        if (edited) {
            t->type("<Down>new ");   // a.txt, still in the row editor
            ASSERT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0", "new old")}}));
        }
        ASSERT_TRUE(t->sendSignal(s.signo));
        expectCleanEnd(*t, 128 + s.signo);
        EXPECT_EQ(sttyOf(*t), sttyBefore());
        EXPECT_TRUE(heldModesGivenBack(*t));
        EXPECT_TRUE(t->cursorVisible());
        EXPECT_EQ(readFile(d + "/DESCRIPT.ION"), kOld);
        EXPECT_EQ(parkedRows(readFile(d + "/DESCRIPT.ION.unsaved")), edited ? "= a.txt\told\tnew old\n" : "<missing>");
    }
}

// Faults of the program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS)
// keep their own handler, which restores the terminal and dies of the signal.
INSTANTIATE_TEST_SUITE_P(, EndingSignals,
                         testing::Values(EndingSignal{"SIGQUIT", SIGQUIT}, EndingSignal{"SIGUSR1", SIGUSR1},
                                         EndingSignal{"SIGUSR2", SIGUSR2}, EndingSignal{"SIGALRM", SIGALRM},
                                         EndingSignal{"SIGVTALRM", SIGVTALRM}, EndingSignal{"SIGPROF", SIGPROF},
                                         EndingSignal{"SIGXCPU", SIGXCPU}, EndingSignal{"SIGIO", SIGIO},
                                         EndingSignal{"SIGPWR", SIGPWR}, EndingSignal{"SIGSTKFLT", SIGSTKFLT},
                                         EndingSignal{"SIGRTMIN", SIGRTMIN}, EndingSignal{"SIGRTMAX", SIGRTMAX},
                                         EndingSignal{"SIGTERM", SIGTERM}, EndingSignal{"SIGHUP", SIGHUP}),
                         [](const testing::TestParamInfo<EndingSignal>& info) { return std::string(info.param.name); });

// Signals ignored by whoever started the program (nohup, a shell's trap '') stay ignored.
TEST_F(SignalEnds, SignalsIgnoredAtStartStayIgnored) {
    makeTwoFiles("d");
    auto t = start({.directory = "d", .wrapper = {"/bin/sh", "-c", "trap '' HUP QUIT USR1 ALRM; exec \"$@\"", "sh"}});
    ASSERT_TRUE(waitForList(*t));
    for (const int signo : {SIGHUP, SIGQUIT, SIGUSR1, SIGALRM}) ASSERT_TRUE(t->sendSignal(signo));
    t->type("<Down>");   // still there, and reading keys
    ASSERT_TRUE(waitForStatus(*t, "a.txt"));
    t->type("<Esc>");
    expectCleanEnd(*t, 0);
}

// A fault of the program itself restores the terminal in the handler and then dies of the
// signal, as it would have without the handler (no core file here: ulimit -c 0).
TEST_F(SignalEnds, FaultSignalsRestoreTheTerminalAndDie) {
    for (const int signo : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) {
        SCOPED_TRACE(strsignal(signo));
        const std::string d = "sig" + std::to_string(signo);
        makeTwoFiles(d);
        auto t = start({.directory = d,
                        .wrapper = {"/bin/sh", "-c", "ulimit -c 0; stty -a > \"$E2E_RECORD_DIR/before\"; exec \"$@\"",
                                    "sh"}});
        ASSERT_TRUE(waitForList(*t));
        ASSERT_TRUE(t->sendSignal(signo));
        ASSERT_TRUE(t->waitForExit());
        EXPECT_EQ(t->termSignal(), signo);
        EXPECT_FALSE(t->altScreen());
        EXPECT_TRUE(heldModesGivenBack(*t));
        EXPECT_TRUE(t->cursorVisible());
        EXPECT_EQ(sttyOf(*t), sttyBefore());
    }
}

// A shell with job control runs talvo2; kill -TSTP stops it with the terminal as the shell
// expects, and the shell's fg brings the list back whole.
TEST_F(SignalEnds, StopFromOutsideGivesTheShellANormalTerminal) {
    makeTwoFiles("d");
    auto t = start({.directory = "d",
                    .wrapper = {"/bin/bash", "-m", "-c",
                                "stty -a > \"$E2E_RECORD_DIR/before\"; \"$@\"; read -r line; fg", "job"}});
    ASSERT_TRUE(waitForList(*t, kLoadedWait));
    t->type("<Down>new ");
    ASSERT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0", "new old")}}, kLoadedWait));
    ASSERT_TRUE(t->waitUntil([&] { return modifiedMark(*t) && t->rowText(0).find("C  5") != std::string::npos; },
                             kLoadedWait, "the top bar's mark and column"));
    ASSERT_TRUE(waitForStatus(*t, "a.txt", kLoadedWait));   // the whole frame, kept as the picture to come back to
    const std::vector<std::string> list = t->screenText();
    const pid_t talvo2 = childOf(t->pid());
    ASSERT_GT(talvo2, 0);

    ASSERT_EQ(kill(talvo2, SIGTSTP), 0);
    ASSERT_TRUE(t->waitForText("Stopped", kLoadedWait));   // the shell's job report
    EXPECT_EQ(processState(talvo2), 'T');
    EXPECT_FALSE(t->altScreen());
    EXPECT_TRUE(heldModesGivenBack(*t));
    EXPECT_TRUE(t->cursorVisible());
    EXPECT_EQ(sttyOf(*t), sttyBefore());

    t->type("<Enter>");   // the shell's read, then fg
    ASSERT_TRUE(t->waitUntil([&] { return t->screenText() == list; }, kLoadedWait, "the list as before"));
    EXPECT_TRUE(t->altScreen());
    t->type(" again");    // still the same row editor, the edit kept
    ASSERT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0", "new  againold")}}, kLoadedWait));
    quitWithoutSaving(*t);
    expectCleanEnd(*t, 0);
}

// Beyond `ulimit -f` a write fails with EFBIG instead of killing the program: the save reports
// it, the old file stays, and no temporary file is left.
TEST_F(SignalEnds, FileSizeLimitIsAWriteError) {
    makeDir("d");
    std::string lines;   // 8 lines of 400 bytes: beyond the 2048 bytes of `ulimit -f 4`
    for (char c = 'a'; c < 'i'; ++c) {
        writeFile(std::string("d/") + c + ".txt");
        lines += std::string(1, c) + ".txt " + std::string(394, c) + "\r\n";
    }
    writeFile("d/DESCRIPT.ION", lines);
    auto t = start({.directory = "d", .args = {"/L511"},
                    .wrapper = {"/bin/sh", "-c", "ulimit -f 4 && exec \"$@\"", "sh"}});
    ASSERT_TRUE(waitForList(*t));
    t->type("<Down>new <F2>");
    ASSERT_TRUE(waitForBottom(*t, kWriteError));
    t->type("x");
    ASSERT_TRUE(waitForStatus(*t, "a.txt"));
    EXPECT_TRUE(modifiedMark(*t));
    EXPECT_EQ(namesIn("d"), (std::vector<std::string>{"DESCRIPT.ION", "a.txt", "b.txt", "c.txt", "d.txt", "e.txt",
                                                      "f.txt", "g.txt", "h.txt"}));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), lines);
    quitWithoutSaving(*t);
    expectCleanEnd(*t, 0);
}

// The viewer, the editor and the shell see no signal ignored or blocked.
TEST_F(SignalEnds, OutsideProgramsStartWithDefaultSignals) {
    // Read by the script's shell itself: a child forked to read it could see the mask the shell
    // holds while it forks.
    const std::string script = makeScript("signals", R"sh(while IFS= read -r line; do
  case $line in SigBlk:*|SigIgn:*) printf '%s\n' "$line" ;; esac
done < /proc/$$/status > "$E2E_RECORD_DIR/$1.sig"
echo "signals ran"
read line
)sh");
    writeFile("a.txt");
    auto t = start({.args = {"/F3" + script + " F3", "/F4" + script + " F4"}, .env = {"SHELL=" + script}});
    ASSERT_TRUE(waitForList(*t));
    t->type("<Down>");
    ASSERT_TRUE(waitForStatus(*t, "a.txt"));
    for (const std::string key : {"F3", "F4", "F9"}) {
        SCOPED_TRACE(key);
        const std::string record = records + "/" + (key == "F9" ? std::string() : key) + ".sig";
        t->type("<" + key + ">");
        ASSERT_TRUE(t->waitUntil([&] { return readHostFile(record) != "<missing>"; }, 5000, "the record"));
        ASSERT_TRUE(t->waitForText("signals ran"));
        EXPECT_EQ(readHostFile(record), kDefaultSignals);
        t->type("<Enter>");
        ASSERT_TRUE(waitForStatus(*t, "a.txt"));
    }
    quitWithoutSaving(*t);
    expectCleanEnd(*t, 0);
}

// A $SHELL that cannot be started is named on the bottom row; one that ran and ended with 127
// is not an error of talvo2's.
TEST_F(SignalEnds, ShellThatCannotStartIsReported) {
    struct Case {
        std::string shell;
        std::string message;   // empty: the status line comes back at once
    };
    const std::string notExecutable = makeScript("plain", "exit 0\n");
    ASSERT_EQ(chmod(notExecutable.c_str(), 0644), 0);
    const std::string longName = "/no/such/place/" + repeat("x", 40);
    // A name too long for the row loses its end, never the key prompt.
    auto cut = [](const std::string& name) { return name.substr(0, 79 - 34 - 14); };
    const std::vector<Case> cases = {
        {"/no/such/shell", "ERROR : Could not start the shell /no/such/shell (Hit any key)"},
        {notExecutable, "ERROR : Could not start the shell " + cut(notExecutable) + " (Hit any key)"},
        {longName, "ERROR : Could not start the shell " + cut(longName) + " (Hit any key)"},
        {makeScript("exits127", "echo ran > \"$E2E_RECORD_DIR/exits127\"\nexit 127\n"), ""},
    };
    writeFile("a.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shell);
        auto t = start({.env = {"SHELL=" + c.shell}});
        ASSERT_TRUE(waitForList(*t));
        t->type("<F9>");
        if (c.message.empty()) {
            ASSERT_TRUE(t->waitUntil([&] { return exists("../records/exits127"); }, 5000, "the shell's run"));
            ASSERT_TRUE(waitForStatus(*t, ".."));
            ASSERT_TRUE(t->waitForQuiet(300));
        } else {
            ASSERT_TRUE(waitForBottom(*t, c.message));
            EXPECT_EQ(t->text(24, 0, 80), padRight(c.message, 80));
            EXPECT_TRUE(waitForAttribute(*t, 24, 0, kWarning));
            t->type("x");
            ASSERT_TRUE(waitForStatus(*t, ".."));
        }
        EXPECT_EQ(bottomRow(*t).find("ERROR"), std::string::npos);
        t->type("<Esc>");
        expectCleanEnd(*t, 0);
    }
}

// A paste arrives as typed characters, in order, with the keys typed around it; a paste of
// 1 MiB fills the description to its limit and leaves the rest of the keys working.
TEST_F(SignalEnds, PasteArrivesWhole) {
    makeTwoFiles("d");
    auto t = start({.directory = "d", .args = {"/L511"}});
    ASSERT_TRUE(waitForList(*t));
    t->type("<Down><C-Del>");
    ASSERT_TRUE(waitForStatus(*t, "a.txt"));
    const std::string pasted = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOP";
    t->type("<<");
    ASSERT_TRUE(t->send("\x1b[200~" + pasted + "\x1b[201~"));
    t->type(">");
    ASSERT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0", "<" + pasted + ">")}}));

    std::string mebibyte;
    while (mebibyte.size() < (1u << 20)) mebibyte += pasted;
    t->type("<C-Home><Down><Home><C-Del>");
    ASSERT_TRUE(t->send("\x1b[200~" + mebibyte + "\x1b[201~"));
    const std::string kept = mebibyte.substr(0, 511);
    t->type("<Home><Del>Z");
    ASSERT_TRUE(t->waitForText("Z" + kept.substr(1, 50)));
    t->type("<F2>");
    ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t) && readFile("d/DESCRIPT.ION") != kOld; }, 10000,
                             "the save"));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "a.txt Z" + kept.substr(1) + "\r\nb.txt bee\r\n");
    t->type("<Esc>");
    expectCleanEnd(*t, 0);
}

// After a stop and a continue the program's own SIGTSTP handling is back: a second stop hands
// the terminal over as the first did, and fg brings the list back again.
TEST_F(SignalEnds, EveryStopFromOutsideGivesTheShellANormalTerminal) {
    makeTwoFiles("d");
    auto t = start({.directory = "d",
                    .wrapper = {"/bin/bash", "-m", "-c",
                                "stty -a > \"$E2E_RECORD_DIR/before\"; \"$@\"; read -r line; fg; read -r line; fg",
                                "job"}});
    ASSERT_TRUE(waitForList(*t, kLoadedWait));
    const pid_t talvo2 = childOf(t->pid());
    ASSERT_GT(talvo2, 0);
    for (const char* name : {"a.txt", "b.txt"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(kill(talvo2, SIGTSTP), 0);
        ASSERT_TRUE(t->waitUntil([&] { return processState(talvo2) == 'T' && !t->altScreen(); }, kLoadedWait,
                                 "stopped, on the normal screen"));
        EXPECT_TRUE(heldModesGivenBack(*t));
        EXPECT_FALSE(t->mouseReports());
        EXPECT_TRUE(t->cursorVisible());
        EXPECT_EQ(sttyOf(*t), sttyBefore());
        t->type("<Enter>");   // the shell's read, then fg
        ASSERT_TRUE(t->waitUntil([&] { return t->altScreen() && processState(talvo2) != 'T'; }, kLoadedWait, "back"));
        ASSERT_TRUE(waitForList(*t, kLoadedWait));
        ASSERT_TRUE(t->waitUntil([&] { return t->mouseReports(); }, kLoadedWait, "mouse reports on again"));
        t->type("<Down>");    // still reading keys
        ASSERT_TRUE(waitForStatus(*t, name, kLoadedWait));
    }
    quitWithoutSaving(*t);
    expectCleanEnd(*t, 0);
}

// Two ending signals at once: the program ends by the first it was handed (the kernel hands
// pending signals over lowest number first, SIGHUP before SIGTERM), not by a later one.
TEST_F(SignalEnds, FirstOfTwoEndingSignalsIsTheOneKept) {
    makeTwoFiles("d");
    auto t = startRecordingStty("d");
    ASSERT_TRUE(waitForList(*t));
    ASSERT_TRUE(t->sendSignal(SIGSTOP));   // both arrive while it cannot run
    ASSERT_TRUE(t->waitUntil([&] { return processState(t->pid()) == 'T'; }, 5000, "stopped"));
    ASSERT_TRUE(t->sendSignal(SIGTERM));
    ASSERT_TRUE(t->sendSignal(SIGHUP));
    ASSERT_TRUE(t->sendSignal(SIGCONT));
    expectCleanEnd(*t, 128 + SIGHUP);
    EXPECT_EQ(sttyOf(*t), sttyBefore());
}
