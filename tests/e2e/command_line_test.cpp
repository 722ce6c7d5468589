// The command line as a user meets it: --help, -h and --version answer on a pipe without a
// terminal; an unknown switch is told once over the first list, then ignored.
#include <sys/stat.h>
#include <sys/wait.h>
#include "control/long_options.hpp"
#include "e2e/e2e_fixture.hpp"
#include "version.hpp"

namespace {

struct PipedRun {
    int status = -1;
    std::string out;
};

// The command with standard input from /dev/null and standard output a pipe.
PipedRun runPiped(const std::string& command)
{
    PipedRun run;
    FILE* pipe = popen((command + " </dev/null").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

struct PipedCase {
    std::string command;
    int status;
    std::string out;
};

const std::string kTintaroHelpStart = "Usage: tintaro\n";

using CommandLine = E2ETest;

}  // namespace

TEST_F(CommandLine, HelpAndVersionAnswerOnAPipeAndEnd) {
    const std::string talvo2 = TALVO2_BINARY, tintaro = TINTARO_BINARY;
    const std::string version = kProgramVersion;
    const std::vector<PipedCase> cases = {
        {talvo2 + " --help", 0, helpText()},
        {talvo2 + " -h", 0, helpText()},
        {talvo2 + " /A -h /Z", 0, helpText()},
        {talvo2 + " --version", 0, "talvo2 " + version + "\n"},
        {talvo2 + " --frobnicate 2>/dev/null", 2, ""},
        {talvo2 + " -H 2>/dev/null", 1, ""},   // /H: the editor, which needs a terminal
        {tintaro + " --version", 0, "tintaro " + version + "\n"},
    };
    for (const PipedCase& c : cases) {
        const PipedRun run = runPiped(c.command);
        EXPECT_EQ(run.status, c.status) << c.command;
        EXPECT_EQ(run.out, c.out) << c.command;
    }
    for (const char* option : {" --help", " -h"}) {
        const PipedRun run = runPiped(tintaro + option);
        EXPECT_EQ(run.status, 0) << option;
        EXPECT_EQ(run.out.substr(0, kTintaroHelpStart.size()), kTintaroHelpStart) << option;
        EXPECT_NE(run.out.find("--version"), std::string::npos) << option;
        EXPECT_EQ(run.out.find("\x1b"), std::string::npos) << option;   // no chart
    }
}

TEST_F(CommandLine, UnknownSwitchIsToldOnceInTheWarningColourUntilAKey) {
    makeDir("sub");
    auto t = start({.args = {"/Zap", "-A", "-9"}});
    ASSERT_TRUE(waitForBottom(*t, "Unknown switches /Zap -9 ignored"));
    EXPECT_TRUE(waitForColours(*t, 24, repeat("W", 80)));
    EXPECT_TRUE(waitForRows(*t, {{0, topBarText(1, 2, "A─I1")}, {2, dirRowText("sub")}}));   // -A was taken

    t->type("x");   // any key: the status line comes back; the key is not typed
    ASSERT_TRUE(waitForList(*t));
    EXPECT_TRUE(waitForStatus(*t, ".."));
    t->type("<Down><Enter>");   // into sub
    ASSERT_TRUE(waitForList(*t));
    t->type("<Enter>");   // back up: a new pass, no notice
    ASSERT_TRUE(t->waitForRowText(2, "sub"));
    ASSERT_TRUE(waitForList(*t));
    EXPECT_EQ(bottomRow(*t).find("Unknown"), std::string::npos) << bottomRow(*t);
}

TEST_F(CommandLine, UnknownSwitchComesBeforeTheUnreadableDescriptionFile) {
    ASSERT_EQ(mkfifo(at("DESCRIPT.ION").c_str(), 0644), 0);
    auto t = start({.args = {"-Z"}});
    ASSERT_TRUE(waitForBottom(*t, "Unknown switch -Z ignored"));
    t->type("x");
    ASSERT_TRUE(waitForBottom(*t, "ERROR : Could not read file DESCRIPT.ION"));
    EXPECT_TRUE(waitForColours(*t, 24, repeat("W", 80)));
    t->type("x");
    EXPECT_TRUE(waitForList(*t));
}
