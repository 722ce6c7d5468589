// --help, -h and --version: what they print, what they end with, and that --help names every
// switch the parser knows.
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sstream>
#include "control/long_options.hpp"
#include "control/switches.hpp"
#include "control/switches_help.hpp"
#include "state/program_settings.hpp"
#include "support/console_fixture.hpp"
#include "version.hpp"

namespace {

// Runs answerLongOption on made-up command lines and compares exit code, stdout and stderr, then
// checks the help text against the switchHelp table and against the parser. A missing code means
// the command line is left to the editor. The layout tests split helpText into lines and rebuild
// what each table row should look like. The last test tries parseSwitch on single characters, so
// it resets the global programSettings before each try.
struct Answer {
    std::optional<int> code;
    std::string out;
    std::string err;
};

Answer answer(std::vector<std::string> arguments)
{
    // The program name goes in before the pointers are collected, because an insertion can move
    // the strings and leave argv dangling.
    arguments.insert(arguments.begin(), "talvo2");
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const std::optional<int> code = answerLongOption(static_cast<int>(argv.size()), argv.data());
    // The capture sits at the file descriptor, below stdio's buffer, so buffered output is pushed
    // out before the capture is read.
    std::fflush(stdout);
    Answer result{code, testing::internal::GetCapturedStdout(), ""};
    result.err = testing::internal::GetCapturedStderr();
    return result;
}

// A closing newline adds no empty element: "a\nb\n" gives two lines, and empty text gives none.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

struct AnswerCase {
    std::vector<std::string> arguments;
    std::optional<int> code;
    std::string out;   // "help" stands for the whole help text
    std::string err;
};

TEST(LongOptions, AnswerOrLeaveTheCommandLineToTheEditor)
{
    const std::string version = std::string("talvo2 ") + kProgramVersion + "\n";
    // An answer uses one stream only: stdout with code 0, or stderr with code 2. Without an answer
    // both stay empty.
    const std::vector<AnswerCase> cases = {
        {{"--version"}, 0, version, ""},
        {{"--help"}, 0, "help", ""},
        {{"-h"}, 0, "help", ""},
        {{"/A", "-h", "--version"}, 0, "help", ""},   // the first one decides
        {{"/K", "--version", "--help"}, 0, version, ""},
        {{"--bogus"}, 2, "", "talvo2: unknown option --bogus (talvo2 --help lists them)\n"},
        {{"--help=all"}, 2, "", "talvo2: unknown option --help=all (talvo2 --help lists them)\n"},
        {{}, std::nullopt, "", ""},
        {{"-H", "/h", "-hidden", "/?"}, std::nullopt, "", ""},   // /H stays, in every spelling but -h
        {{"--", "--help", "-h"}, std::nullopt, "", ""},          // after -- they are directories
    };
    for (const AnswerCase& c : cases) {
        std::string shown;
        for (const std::string& a : c.arguments) shown += a + " ";
        const Answer a = answer(c.arguments);
        EXPECT_EQ(a.code, c.code) << shown;
        EXPECT_EQ(a.out, c.out == "help" ? helpText() : c.out) << shown;
        EXPECT_EQ(a.err, c.err) << shown;
    }
}

TEST(LongOptions, HelpFitsEightyColumnsAndNamesTheUsageTheOptionsAndTheIniFile)
{
    const std::vector<std::string> help = lines(helpText());
    ASSERT_FALSE(help.empty());
    EXPECT_EQ(help[0], "Usage: talvo2 [switches] [directory]");
    for (const std::string& line : help) {
        EXPECT_LE(line.size(), 79u) << line;
        // On an empty line the search gives npos, and adding 1 wraps to 0, which equals the size,
        // so empty lines pass. For "a " it gives 1 against a size of 2 and fails.
        EXPECT_EQ(line.find_last_not_of(' ') + 1, line.size()) << "trailing blank: " << line;
    }
    const std::string text = helpText();
    for (const char* expected : {"\n  -h, --help ", "\n      --version ", "talvo2/talvo2.ini", "man talvo2",
                                 "\n  /N       -N       no mouse (the terminal keeps it for selecting text)\n", "\n  /?       -?       "})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    EXPECT_NE(text.find("\n  /W       -W       wide layout on terminals wider than 80 columns"), std::string::npos);
}

TEST(LongOptions, EverySwitchRowShowsBothSpellingsAndWrapsUnderItsText)
{
    const std::vector<std::string> help = lines(helpText());
    const std::string indent(20, ' ');
    for (const SwitchHelp& row : switchHelp()) {
        const std::string slash(row.spelling);
        // Rebuilds the 20 columns before the summary. For "/N" that is 2 blanks, "/N" padded to 9,
        // then "-N", 13 characters in all, filled up to 20. A spelling may have at most 9
        // characters, as the subtraction is unsigned; at 9 the columns are exactly full.
        std::string left = "  " + slash + std::string(9 - slash.size(), ' ') + "-" + slash.substr(1);
        left.resize(20, ' ');
        size_t k = 0;
        while (k < help.size() && help[k].compare(0, 20, left) != 0) ++k;
        ASSERT_LT(k, help.size()) << slash;
        std::string summary = help[k].substr(20);
        // Lines starting with 20 blanks continue the summary. Joining them with one blank undoes
        // the wrapping, so the result must equal the unwrapped text in the table.
        for (++k; k < help.size() && help[k].starts_with(indent); ++k) summary += " " + help[k].substr(20);
        EXPECT_EQ(summary, row.summary) << slash;
    }
}

class HelpAgreesWithTheParser : public ConsoleFixture {};

// A switch added to the parser must be added to --help too (and with it the man page, the
// completion and the README, which the documentation test holds to --help).
TEST_F(HelpAgreesWithTheParser, EveryLetterTheParserKnowsIsListed)
{
    std::set<char32_t> listed;
    // Only the character after the slash counts, so rows sharing a letter become one entry.
    for (const SwitchHelp& row : switchHelp()) listed.insert(static_cast<char32_t>(row.spelling[1]));
    for (char32_t letter = U'!'; letter <= U'~'; ++letter) {
        // A switch accepted in one round must not carry its setting into the next.
        programSettings = ProgramSettings{};
        applyStartValues();
        if (letter == U'?') continue;   // the usage screen, which waits for a key
        const bool known = parseSwitch(Text(U"/") + Text(1, letter));
        // A known lower-case letter needs no row of its own; its capital has already been tried
        // earlier in the loop.
        if (known && !(letter >= U'a' && letter <= U'z')) {
            EXPECT_TRUE(listed.count(letter)) << "/" << static_cast<char>(letter) << " is missing from --help";
        }
    }
    // The loop skipped this one, so its row is checked here.
    EXPECT_TRUE(listed.count(U'?'));
}

}  // namespace
