/*
 * Answers -h and the options that begin with two dashes, and builds the help text. The table in
 * longOptions serves both: answerLongOption finds an entry through optionNamed and calls its
 * function, and helpText prints the same entries through optionRows, so an entry added there can
 * be run and is listed at once. The switch rows come from switchHelp instead and share only
 * helpRow, which lays out both lists in two columns. What an option returns is the process's exit
 * code.
 */
#include "control/long_options.hpp"

#include <algorithm>
#include <cstdio>
#include "control/file_commands_shell.hpp"
#include "control/shell_commands.hpp"
#include "control/diz_commands.hpp"
#include "control/switches_help.hpp"
#include "control/xattr_commands.hpp"
#include "version.hpp"

namespace {

constexpr std::string_view::size_type kTextColumn = 20;
// A row may fill 79 columns. Widths are counted in bytes, so the help texts have to be ASCII to
// line up.
constexpr std::string_view::size_type kWidth = 79;

int printHelp(const std::vector<std::string>&)
{
    const std::string text = helpText();
    // Written by length, not as a format: a % in a summary prints as it stands.
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

int printVersion(const std::vector<std::string>&)
{
    std::printf("talvo2 %s\n", kProgramVersion);
    return 0;
}

// The left column padded to kTextColumn (or on a line of its own when longer), then the
// summary cut into lines at blanks, every line after the first indented to kTextColumn.
std::string helpRow(const std::string& left, std::string_view summary)
{
    std::string out = left;
    // A left part of 18 bytes still has two blanks before the summary; one of 19 or more gets a
    // line of its own.
    if (out.size() >= kTextColumn - 1) out += "\n" + std::string(kTextColumn, ' ');
    else out.resize(kTextColumn, ' ');
    std::string::size_type column = kTextColumn;
    bool first = true;
    for (std::string_view::size_type at = 0; at < summary.size();) {
        // The last word ends where summary does; at is then one past the size and the loop ends.
        const auto end = std::min(summary.find(' ', at), summary.size());
        const std::string_view word = summary.substr(at, end - at);
        // At column 70 a word of 8 fits (70 + 1 + 8 = 79) and one of 9 starts a new line. The
        // first word of a line is not moved, so a word too wide for the column runs over it
        // instead of leaving an empty line behind.
        if (!first && column + 1 + word.size() > kWidth) {
            out += "\n" + std::string(kTextColumn, ' ');
            column = kTextColumn;
            first = true;
        }
        if (!first) out += ' ', ++column;
        out += word;
        column += word.size();
        first = false;
        at = end + 1;
    }
    return out + "\n";
}

std::string switchRows()
{
    std::string out;
    for (const SwitchHelp& row : switchHelp()) {
        const std::string slash(row.spelling);
        // Drops the leading slash. A spelling must hold at least one character, as substr(1)
        // throws on an empty string.
        const std::string dash = "-" + slash.substr(1);
        // The dash form starts at column 11, counted from 0: a spelling of 2 characters gets 7
        // blanks (2 + 2 + 7), one of 8 gets 1 (2 + 8 + 1). A longer one pushes it to the right.
        out += helpRow("  " + slash + std::string(slash.size() < 8 ? 9 - slash.size() : 1, ' ') + dash,
                       row.summary);
    }
    return out;
}

std::string optionRows()
{
    std::string out;
    for (const LongOption& option : longOptions()) {
        // Six blanks are as wide as "  -h, ", so the long names stand under each other.
        std::string left = option.alias.empty() ? "      " : "  " + std::string(option.alias) + ", ";
        left += option.name;
        if (!option.operands.empty()) left += " " + std::string(option.operands);
        out += helpRow(left, option.summary);
    }
    return out;
}

// Only the whole name matches: --list=DIR is unknown. The pointer stays valid, since the table is
// const and lives until the program ends.
const LongOption* optionNamed(std::string_view argument)
{
    for (const LongOption& option : longOptions())
        if (argument == option.name || (!option.alias.empty() && argument == option.alias)) return &option;
    return nullptr;
}

}  // namespace

const std::vector<LongOption>& longOptions()
{
    // Built on the first call; the order here is the order in --help. An alias other than -h would
    // be listed but not answered until answerLongOption lets it through as well.
    static const std::vector<LongOption> options = {
        {"--help", "-h", "", "print this help and end", printHelp},
        {"--version", "", "", "print the version and end", printVersion},
        {"--get", "", "FILE...",
         "print each FILE's description, one line per FILE (an empty one for a FILE that does not exist); "
         "DIR/ is the directory DIR",
         getDescriptions},
        {"--set", "", "[--utf8] FILE TEXT",
         "set FILE's description to TEXT (empty: remove it), at most 511 characters; a line feed is a line "
         "break, other control characters are refused; a file in ASCII or a new one takes the locale's code "
         "page (UTF-8 in a C locale); --utf8: UTF-8 with a byte order mark where that page cannot hold TEXT",
         setDescription},
        {"--list", "", "[--json] [DIR]",
         "print every entry of DIR with its description; --json: one JSON object per line, with \"xattr\" "
         "where the user.xdg.comment attribute differs",
         listDescriptions},
        {"--prune", "", "[--dry-run|-n] [DIR]",
         "remove from DIR's DESCRIPT.ION the lines of names it does not hold, and print them; --dry-run or -n: "
         "only print them",
         pruneDescriptions},
        {"--mv", "", "[-n] SRC... DST",
         "move or rename each SRC to DST (into DST when it is a directory), as mv -f does, with its description "
         "into DST's DESCRIPT.ION; -n: print what would be done",
         moveFiles},
        {"--cp", "", "[-r] [-n] SRC... DST",
         "copy each SRC to DST as cp -f does, its description with it (a replaced file's is replaced); -r: "
         "directories with all they hold",
         copyFiles},
        {"--rm", "", "[-r] [-n] FILE...",
         "remove each FILE as rm -f does, and its description; -r: directories with all they hold. After these "
         "three, -r and -n are their own (recursive, dry run), never the switches /R and /N",
         removeFiles},
        {"--export-xattr", "", "[-r] [-n] [DIR]",
         "write each description into its entry's user.xdg.comment attribute, which file managers show, and "
         "print the names; one that differs is replaced only with --replace (-r); --dry-run (-n): change nothing",
         exportXattr},
        {"--import-xattr", "", "[-r] [-n] [DIR]",
         "take each entry's user.xdg.comment attribute as its description where it has none, and print the "
         "names; a description that differs is named and replaced only with --replace (-r); --dry-run (-n)",
         importXattr},
        {"--import-diz", "", "[-r] [-n] [DIR]",
         "take the FILE_ID.DIZ inside each archive (zip, 7z, rar, lha, tar ...) as its description where it has "
         "none (with --replace (-r) everywhere), and print the names; --dry-run (-n)",
         importDiz},
    };
    return options;
}

std::string helpText()
{
    return "Usage: talvo2 [switches] [directory]\n"
           "Edit the descriptions of a directory's files, kept in its DESCRIPT.ION, on the\n"
           "full screen. Without a directory, the current one.\n"
           "\n"
           "Switches (-letter is the same as /letter, but -h is help; letters in any case):\n" +
           switchRows() +
           "\n"
           "An argument that names a directory is the directory to start in, also when it\n"
           "begins with /, and so is one that begins with / and holds a further /, such as\n"
           "/media/usb (not the programs of /F3 and /F4: /F3/usr/bin/less is a switch).\n"
           "A start directory that cannot be entered is named on the first list's bottom\n"
           "row, with the directory shown instead. After -- every argument is a directory.\n"
           "\n"
           "Options:\n" +
           optionRows() +
           "The four options that read descriptions start as the program does (the INI\n"
           "file included) and take --page NAME, a code page as /P names it, over the\n"
           "page the INI file or Alt-T chose.\n" +
           "\n"
           "INI file: $XDG_CONFIG_HOME/talvo2/talvo2.ini, or ~/.config/talvo2/talvo2.ini,\n"
           "read before the command line: one switch per line, as above, and viewer lines\n"
           "such as .pdf^zathura ^ (extension, the command before the file, after it).\n"
           "Alt-I writes it.\n"
           "\n"
           "NO_COLOR set and not empty: the screen without colours, in the monochrome\n"
           "colours of /M (reverse video and bold), unless a /C or /M switch is given.\n"
           "\n"
           "F1 in the program lists the keys and the code page DESCRIPT.ION was read in,\n"
           "with (guessed) when the evidence was weak; Alt-T chooses another, kept for the\n"
           "directory. Read more: man talvo2, and\n"
           "share/doc/talvo2/README.md where talvo2 is installed (/usr or /usr/local).\n";
}

// Arguments before the option are passed over and do not reach it: with "/M --list src", --list
// runs on "src" alone.
std::optional<int> answerLongOption(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Tested first, since "--" itself begins with two dashes and would be refused as unknown.
        if (argument == "--") break;
        if (argument != "-h" && !argument.starts_with("--")) continue;
        // All that follows goes to the option, so a later --json or --page is not looked up here.
        // A --page put before the option is refused, as it has no entry in the table.
        if (const LongOption* option = optionNamed(argument))
            return option->run(std::vector<std::string>(argv + i + 1, argv + argc));
        std::fprintf(stderr, "talvo2: unknown option %s (talvo2 --help lists them)\n", argv[i]);
        return 2;
    }
    return std::nullopt;
}
