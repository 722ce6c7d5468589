// Ground for the end-to-end tests: a temporary tree with its own HOME and config directory,
// talvo2 started in it inside a pseudo terminal, and the screen texts the tests expect.
//
//   makeDir("d"); writeFile("d/a.txt", "hello");
//   auto t = start({.directory = "d"});
//   ASSERT_TRUE(waitForList(*t));
//   t->type("<Down>new text<F2>");   // describe a.txt, save
#pragma once
#include <ctime>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "support/pty_terminal.hpp"

// The program and the tests are built with AddressSanitizer: it keeps freed memory in
// quarantine and reserves terabytes of shadow memory, so no memory bound or address-space
// limit holds for the program.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The start values of the colours, as PC attribute bytes.
constexpr int kTopRow = 0x4F;      // white on red
constexpr int kFileRow = 0x1B;     // light cyan on blue
constexpr int kDirRow = 0x1E;      // yellow on blue
constexpr int kEditRow = 0x5F;     // white on magenta
constexpr int kBottomRow = 0x30;   // black on cyan
constexpr int kWarning = 0x4E;     // yellow on red
constexpr int kHelpWindow = 0x74;  // red on light grey
constexpr int kCurrentDir = 0x79;  // light blue on light grey

// Every field has an initialiser, so designated initialisers stay warning-free.
struct StartOptions {
    std::string directory = {};              // below the tree's root; empty: the root itself
    std::vector<std::string> args = {};      // after "/Q"
    std::vector<std::string> env = {};       // applied after the fixture's own variables
    bool quiet = true;                       // "/Q": no closing box at the end
    std::vector<std::string> wrapper = {};   // runs talvo2 through it (setpriv ...)
    int rows = 25;
    int cols = 80;
    std::string term = "xterm-256color";
    bool honourResizeRequests = false;       // the terminal obeys CSI 8;rows;cols t
    bool latin1Terminal = false;             // the terminal shows ISO 8859-1 (give a Latin-1 LANG in env)
    bool holdStatusAnswers = false;          // answers to CSI 5 n wait for the test, as behind a slow link
};

// What a recorder script (makeRecorder) saw when it ran; present is false before it ran.
struct Recording {
    bool present = false;
    std::string args;    // the argument count, then each argument, one per line
    std::string stty;    // `stty -a` of its terminal
    std::string tty;     // "tty" when its standard input and output were terminals
};

class E2ETest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string base;        // everything of the test lies below it
    std::string root;        // the tree the program works in (real path, no symbolic links)
    std::string home;
    std::string configHome;  // XDG_CONFIG_HOME
    std::string bin;         // scripts standing in for outside programs
    std::string records;     // where the scripts record what they saw

    std::string at(const std::string& relative) const;   // host path below root
    void makeDir(const std::string& relative);
    void writeFile(const std::string& relative, std::string_view bytes = {});
    std::string readFile(const std::string& relative) const;   // "<missing>" when absent
    bool exists(const std::string& relative) const;
    void removeFile(const std::string& relative);
    void setMode(const std::string& relative, unsigned mode);
    void setTime(const std::string& relative, time_t when);     // last write and access time
    void makeSparse(const std::string& relative, long long size);
    std::vector<std::string> namesIn(const std::string& relative) const;   // sorted, without . and ..

    // An executable script in bin; returns its path.
    std::string makeScript(const std::string& name, const std::string& body);
    // A script that records its arguments and terminal (recording(name)), prints
    // "<name> ran" and waits for one line from the terminal before it ends.
    std::string makeRecorder(const std::string& name);
    Recording recording(const std::string& name) const;
    void clearRecording(const std::string& name);

    // A tmpfs on the directory (made when missing), unmounted again in TearDown; false
    // when mounting is not permitted here.
    bool mountTmpfs(const std::string& relative, const std::string& options);
    bool remountReadOnly(const std::string& relative);
    // A file system of this kind made in an image file below base and mounted on the
    // directory (made when missing), unmounted in TearDown: "ext4", "btrfs", "vfat" (the
    // kernel's), "fusefat" (FAT through FUSE), "exfat" (exfat-fuse), "ntfs" (ntfs-3g). False
    // with the reason in mountFailure when a tool, the kernel's support or the right to mount
    // is missing here:
    //   if (!mountImage("usb", "fusefat")) GTEST_SKIP() << mountFailure;
    bool mountImage(const std::string& relative, const std::string& kind);
    // mountImage, or for "tmpfs" a tmpfs with tmpfsOptions; false with the reason in mountFailure.
    bool mountMedium(const std::string& relative, const std::string& kind, const std::string& tmpfsOptions);
    std::string mountFailure;

    // talvo2 in the tree with HOME, XDG_CONFIG_HOME, TZ=UTC, SHELL=/bin/sh, no PAGER,
    // VISUAL or EDITOR, and E2E_RECORD_DIR for the recorder scripts.
    std::unique_ptr<PtyTerminal> start(const StartOptions& options = {});

private:
    std::vector<std::string> mounts_;
    std::vector<std::string> images_;   // their loop devices are detached in TearDown
};

// ---- waits

// The list screen is up and drawn to its end: the top bar, a whole status line, the
// selected row highlighted.
testing::AssertionResult waitForList(PtyTerminal& t, int timeoutMs = 5000);
// The list screen is up and its status line names this entry.
testing::AssertionResult waitForStatus(PtyTerminal& t, const std::string& name, int timeoutMs = 5000);
// The bottom row begins with this text.
testing::AssertionResult waitForBottom(PtyTerminal& t, const std::string& text, int timeoutMs = 5000);
// The row's cells from column 0 carry these colours (letters as attributeLetters gives them).
// Colours may arrive after the text, so tests wait for them as well.
testing::AssertionResult waitForColours(PtyTerminal& t, int row, const std::string& letters, int timeoutMs = 5000);
testing::AssertionResult waitForAttribute(PtyTerminal& t, int row, int col, int attribute, int timeoutMs = 5000);
std::string bottomRow(const PtyTerminal& t);
// Each row reads as given (rowText); the failure names the rows that differ.
testing::AssertionResult waitForRows(PtyTerminal& t, const std::vector<std::pair<int, std::string>>& rows,
                                     int timeoutMs = 5000);
// The whole screen reads as given, row by row.
testing::AssertionResult waitForScreen(PtyTerminal& t, const std::vector<std::string>& rows, int timeoutMs = 5000);
// The modified mark in column 77 of the top bar.
bool modifiedMark(const PtyTerminal& t);

// ---- expected screen texts (UTF-8; a column is one character, as all names here are narrow)

// The save's bottom-row errors and the exit question, as the program writes them.
inline const std::string kOpenError = "ERROR : Could not open file DESCRIPT.ION  (Hit any key)";
inline const std::string kWriteError = "ERROR : Could not write to file DESCRIPT.ION (Hit any key)";
inline const std::string kExitQuestion =
    "WARNING: Descriptionfile not saved. Save before exit ?          (Yes/No/Cancel)";

std::string repeat(std::string_view piece, int times);
std::string rtrim(std::string text);
// What the program said about a private mode, in order: s save, h set, r restore, l reset.
std::string modeWords(const std::string& out, const std::string& mode);
std::string padRight(const std::string& text, int columns);
std::string padLeft(const std::string& text, int columns);
// The top bar without column counter; flags are the cells of columns 43 to 46.
std::string topBarText(int entry, int count, const std::string& flags = "──I1", bool modified = false,
                       int maxLength = 40);
// Entry rows and the status line as rowText gives them (trailing blanks dropped). The name
// and description are shown as given, so a test writes the marks itself.
std::string dirRowText(const std::string& name, const std::string& description = "");
std::string fileRowText(const std::string& name, const std::string& size, const std::string& description = "");
std::string statusText(const std::string& name, const std::string& letters, const std::string& date,
                       const std::string& time);
// One letter per cell for the start colours: T F D E B W H C as their ColorSet letters.
std::string attributeLetters(const PtyTerminal& t, int row);
// 05.04.2003 06:07:08 UTC, shown as "05.04.03" and "06:07" under TZ=UTC.
time_t fixedTime();
