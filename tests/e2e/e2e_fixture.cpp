/*
 * Builds a private directory tree for each end-to-end test, starts the program in a terminal
 * inside it and offers waits and expected texts to compare its screen with. SetUp makes the
 * directories that the other methods build paths from, and TearDown takes mounts, loop devices and
 * the tree away in that order. start() hands the program an environment that points into the tree,
 * and scripts from makeRecorder leave files there that recording() reads back. The waits poll a
 * screen condition until it holds or time runs out, since output arrives in pieces, and the text
 * builders produce the rows they expect.
 */
#include "e2e/e2e_fixture.hpp"
#include "support/temp_dir.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int removeOne(const char* path, const struct stat*, int, FTW*) {
    // The result is ignored and 0 returned, because any other value would end the walk and leave
    // the rest of the tree behind.
    remove(path);
    return 0;
}

void removeTree(const std::string& path) {
    // FTW_DEPTH visits a directory after its contents, when it is empty and can be removed.
    // FTW_PHYS reports links without following them, so a link that leads out of the tree loses
    // only itself.
    nftw(path.c_str(), removeOne, 16, FTW_DEPTH | FTW_PHYS);
}

std::string slurp(const std::string& path, bool& present) {
    std::ifstream in(path, std::ios::binary);
    // Taken right after the open, so an empty file counts as present although its text is as empty
    // as that of a missing one.
    present = static_cast<bool>(in);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

int columnsOf(const std::string& utf8) {
    // Counts the bytes that do not continue a UTF-8 sequence (10xxxxxx), taking each code point as
    // one column: "─┤" is six bytes and gives 2.
    return static_cast<int>(std::count_if(utf8.begin(), utf8.end(),
                                          [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Records, then announces itself and waits for a line, so a test sees it running in the
// terminal and decides when it ends. Files appear whole (mv), never half-written.
const char* const kRecorderBody = R"sh(rec="$E2E_RECORD_DIR/$(basename "$0")"
{ printf '%s\n' "$#"; for a in "$@"; do printf '%s\n' "$a"; done; } > "$rec.args.tmp"
stty -a > "$rec.stty.tmp" 2>&1
if [ -t 0 ] && [ -t 1 ]; then tty=tty; else tty=notty; fi
echo "$tty" > "$rec.tty.tmp"
mv "$rec.stty.tmp" "$rec.stty"; mv "$rec.tty.tmp" "$rec.tty"; mv "$rec.args.tmp" "$rec.args"
echo "$(basename "$0") ran"
read line
)sh";

// One row per file system that mountImage can make. The make and mount lines go through runShell
// inside single quotes, so they must not contain one themselves.
struct ImageKind {
    const char* name;
    const char* tool;          // the program that must be there, and its package
    const char* package;
    const char* kernelFs;      // what /proc/filesystems must list
    int megabytes;
    const char* make;          // $1 the image
    const char* mount;         // $1 the image, $2 the directory
};

const ImageKind kImageKinds[] = {
    {"ext4", "mkfs.ext4", "e2fsprogs", "ext4", 32, "mkfs.ext4 -q -F \"$1\"", "mount -o loop \"$1\" \"$2\""},
    {"btrfs", "mkfs.btrfs", "btrfs-progs", "btrfs", 128, "mkfs.btrfs -q -f \"$1\"", "mount -o loop \"$1\" \"$2\""},
    {"vfat", "mkfs.vfat", "dosfstools", "vfat", 32, "mkfs.vfat \"$1\"", "mount -t vfat -o loop \"$1\" \"$2\""},
    {"fusefat", "fusefat", "fusefat", "fuse", 32, "mkfs.vfat \"$1\"", "fusefat -o rw+ \"$1\" \"$2\""},
    {"exfat", "mount.exfat-fuse", "exfat-fuse", "fuseblk", 32, "mkfs.exfat \"$1\"",
     "mount.exfat-fuse \"$(losetup -f --show \"$1\")\" \"$2\""},
    {"ntfs", "ntfs-3g", "ntfs-3g", "fuseblk", 32, "mkntfs -F -Q \"$1\"", "ntfs-3g \"$1\" \"$2\""},
};

// Runs a shell line with $1 and $2; its exit status, with what it printed in output.
int runShell(const std::string& line, const std::string& first, const std::string& second, std::string& output) {
    // The word sh after the quoted line becomes $0, so first and second arrive as $1 and $2. The
    // single quotes keep the outer shell from expanding those itself, and none of the three
    // strings may hold a single quote. The sbin directories are added because the mkfs tools and
    // losetup often live there, outside a user's PATH.
    const std::string command = "PATH=\"$PATH:/usr/sbin:/sbin\" /bin/sh -c '" + line + "' sh '" + first + "' '" +
                                second + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[512];
    output.clear();
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    // This is a wait status, not the bare exit code: exit 1 comes back as 256. Compare it with 0
    // only. A pipe that could not be opened has already returned -1, with output left as it was.
    return pclose(pipe);
}

// A line is "nodev", a tab and the name, or just a tab and the name, so the name is what follows
// the last blank or tab. It is compared whole: "fuse" does not match "fuseblk". A file system
// whose module is not loaded yet is not listed and counts as absent.
bool kernelHas(const std::string& fs) {
    bool present = false;
    const std::string listed = slurp("/proc/filesystems", present);
    std::istringstream lines(listed);
    for (std::string line; std::getline(lines, line);)
        if (line.substr(line.find_last_of(" \t") + 1) == fs) return true;
    return false;
}

}  // namespace

void E2ETest::SetUp() {
    const std::string made = makeTempDir("talvo2-e2e");
    ASSERT_FALSE(made.empty()) << strerror(errno);
    char real[PATH_MAX];
    // Links in the temporary path are resolved here, so that paths from at() can be compared as
    // plain strings with those seen from the running program.
    ASSERT_NE(realpath(made.c_str(), real), nullptr) << strerror(errno);
    base = real;
    root = base + "/tree";
    home = base + "/home";
    configHome = home + "/.config";
    bin = base + "/bin";
    records = base + "/records";
    // mkdir makes one level only, so home has to come before configHome, which lies in it.
    for (const std::string& dir : {root, home, configHome, bin, records})
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0) << dir << ": " << strerror(errno);
}

void E2ETest::TearDown() {
    // Last mounted, first unmounted, so a mount inside another is gone before its parent. One that
    // is still busy is detached lazily. All this comes before removeTree, which would otherwise
    // walk into the mounted file systems.
    for (auto mount = mounts_.rbegin(); mount != mounts_.rend(); ++mount)
        if (umount2(mount->c_str(), 0) != 0) umount2(mount->c_str(), MNT_DETACH);
    std::string output;
    // A device still busy is detached when its last user lets go.
    for (const std::string& image : images_)
        runShell("losetup -j \"$1\" -n -O NAME | xargs -r -n1 losetup -d", image, "", output);
    // base is still empty when SetUp failed before resolving its path.
    if (!base.empty()) removeTree(base);
}

// Turns a path below the tree into an absolute one; "" names the tree itself, without a trailing
// slash.
std::string E2ETest::at(const std::string& relative) const {
    return relative.empty() ? root : root + "/" + relative;
}

void E2ETest::makeDir(const std::string& relative) {
    // Fails for a directory that exists or whose parent does not. Like the other helpers that use
    // ADD_FAILURE, it marks the test as failed but lets it run on.
    if (mkdir(at(relative).c_str(), 0755) != 0) ADD_FAILURE() << "mkdir " << relative << ": " << strerror(errno);
}

void E2ETest::writeFile(const std::string& relative, std::string_view bytes) {
    std::ofstream out(at(relative), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Small contents sit in the stream's buffer until this flush. Without it a full disk would
    // only show in the destructor, which reports nothing; a failed open is caught here too.
    if (!out.flush()) ADD_FAILURE() << "cannot write " << relative;
}

std::string E2ETest::readFile(const std::string& relative) const {
    bool present = false;
    std::string bytes = slurp(at(relative), present);
    // The marker keeps a missing file apart from an empty one in a comparison.
    return present ? bytes : "<missing>";
}

bool E2ETest::exists(const std::string& relative) const {
    struct stat info {};
    // lstat looks at the link itself, so a dangling link exists too.
    return lstat(at(relative).c_str(), &info) == 0;
}

void E2ETest::removeFile(const std::string& relative) {
    if (unlink(at(relative).c_str()) != 0) ADD_FAILURE() << "unlink " << relative << ": " << strerror(errno);
}

void E2ETest::setMode(const std::string& relative, unsigned mode) {
    if (chmod(at(relative).c_str(), mode) != 0) ADD_FAILURE() << "chmod " << relative << ": " << strerror(errno);
}

void E2ETest::setTime(const std::string& relative, time_t when) {
    // Sets both access and modification time, on a link itself rather than its target. Writing to
    // the file afterwards moves the time again, so this comes last.
    const timespec times[2] = {{when, 0}, {when, 0}};
    if (utimensat(AT_FDCWD, at(relative).c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        ADD_FAILURE() << "utimensat " << relative << ": " << strerror(errno);
}

void E2ETest::makeSparse(const std::string& relative, long long size) {
    writeFile(relative);
    // Extending by truncate allocates no data blocks, so a huge size costs next to no disk space.
    if (truncate(at(relative).c_str(), size) != 0) ADD_FAILURE() << "truncate " << relative << ": " << strerror(errno);
}

std::vector<std::string> E2ETest::namesIn(const std::string& relative) const {
    std::vector<std::string> names;
    if (DIR* dir = opendir(at(relative).c_str())) {
        while (dirent* entry = readdir(dir))
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) names.push_back(entry->d_name);
        closedir(dir);
    }
    // readdir promises no order; sorting lets two listings be compared with ==. A directory that
    // cannot be opened gives an empty list.
    std::sort(names.begin(), names.end());
    return names;
}

std::string E2ETest::makeScript(const std::string& name, const std::string& body) {
    const std::string path = bin + "/" + name;
    // The unnamed stream is closed at the end of this statement. That matters, since Linux refuses
    // to execute a file that is still open for writing.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "#!/bin/sh\n" << body;
    if (chmod(path.c_str(), 0755) != 0) ADD_FAILURE() << "chmod " << path << ": " << strerror(errno);
    return path;
}

// One body serves every name, because the script takes its record name from $0. It needs
// E2E_RECORD_DIR, which start() sets.
std::string E2ETest::makeRecorder(const std::string& name) { return makeScript(name, kRecorderBody); }

Recording E2ETest::recording(const std::string& name) const {
    Recording seen;
    const std::string prefix = records + "/" + name;
    // present follows .args alone. The script moves that file into place last, so once it is
    // there, .stty and .tty are complete as well.
    seen.args = slurp(prefix + ".args", seen.present);
    bool present = false;
    seen.stty = slurp(prefix + ".stty", present);
    seen.tty = rtrim(slurp(prefix + ".tty", present));
    return seen;
}

void E2ETest::clearRecording(const std::string& name) {
    for (const char* suffix : {".args", ".stty", ".tty"}) unlink((records + "/" + name + suffix).c_str());
}

bool E2ETest::mountTmpfs(const std::string& relative, const std::string& options) {
    const std::string path = at(relative);
    // The result is ignored, as the directory may exist already; if it could not be made, the
    // mount below fails.
    mkdir(path.c_str(), 0755);
    if (mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
    // Recorded only after success, so TearDown unmounts nothing that was never mounted.
    mounts_.push_back(path);
    return true;
}

bool E2ETest::mountMedium(const std::string& relative, const std::string& kind, const std::string& tmpfsOptions) {
    if (kind != "tmpfs") return mountImage(relative, kind);
    if (mountTmpfs(relative, tmpfsOptions)) return true;
    mountFailure = "mounting a tmpfs is not permitted here";
    return false;
}

// Checks the tool, the kernel and the fuse device before making anything. Each way out with false
// leaves its reason in mountFailure, for the caller's skip or failure message.
bool E2ETest::mountImage(const std::string& relative, const std::string& kind) {
    const ImageKind* found = nullptr;
    for (const ImageKind& k : kImageKinds)
        if (kind == k.name) found = &k;
    if (!found) {
        mountFailure = "no image kind " + kind;
        return false;
    }
    std::string output;
    if (runShell("command -v \"$1\"", found->tool, "", output) != 0) {
        mountFailure = std::string(found->tool) + " is missing (Debian package " + found->package + ")";
        return false;
    }
    if (!kernelHas(found->kernelFs)) {
        mountFailure = std::string("this kernel has no ") + found->kernelFs + " file system";
        return false;
    }
    // The prefix covers both "fuse" and "fuseblk".
    if (std::string(found->kernelFs).starts_with("fuse") && access("/dev/fuse", R_OK | W_OK) != 0) {
        mountFailure = "/dev/fuse cannot be opened here";
        return false;
    }
    // The number keeps two images of one kind apart, as in ext4-0.img and ext4-1.img. They lie in
    // base, beside the tree, so they do not turn up in its listings.
    const std::string image = base + "/" + kind + "-" + std::to_string(images_.size()) + ".img";
    const int fd = open(image.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    // Megabytes to bytes: 32 << 20 is 33554432. ftruncate leaves the image sparse, so it takes
    // real space only as it is written.
    const bool sized = fd >= 0 && ftruncate(fd, off_t(found->megabytes) << 20) == 0;
    if (fd >= 0) close(fd);
    if (!sized || runShell(found->make, image, "", output) != 0) {
        mountFailure = "making the " + kind + " image failed: " + output;
        return false;
    }
    const std::string path = at(relative);
    mkdir(path.c_str(), 0755);
    // Recorded before the mount is tried: the exfat line attaches a loop device first, and
    // TearDown must find and detach it even when the mount itself fails.
    images_.push_back(image);
    if (runShell(found->mount, image, path, output) != 0) {
        mountFailure = "mounting the " + kind + " image is not permitted or failed here: " + output;
        return false;
    }
    mounts_.push_back(path);
    return true;
}

bool E2ETest::remountReadOnly(const std::string& relative) {
    // A remount takes source and type from the existing mount, hence the null pointers. relative
    // must be the mount point itself, not a directory below it.
    return mount(nullptr, at(relative).c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

std::unique_ptr<PtyTerminal> E2ETest::start(const StartOptions& options) {
    // A wrapper such as setpriv comes first and gets the program and its arguments as its own last
    // arguments.
    std::vector<std::string> argv = options.wrapper;
    argv.push_back(TALVO2_BINARY);
    if (options.quiet) argv.push_back("/Q");
    argv.insert(argv.end(), options.args.begin(), options.args.end());
    // HOME and XDG_CONFIG_HOME keep the tester's own settings out of the run, and TZ=UTC makes
    // local times the same on every machine, in step with fixedTime().
    std::vector<std::string> env = {"HOME=" + home, "XDG_CONFIG_HOME=" + configHome, "TZ=UTC", "SHELL=/bin/sh",
                                    "PAGER", "VISUAL", "EDITOR", "E2E_RECORD_DIR=" + records};
    env.insert(env.end(), options.env.begin(), options.env.end());
    return std::make_unique<PtyTerminal>(
        argv, TerminalOptions{.rows = options.rows, .cols = options.cols, .term = options.term, .env = env,
                              .workingDirectory = at(options.directory),
                              .honourResizeRequests = options.honourResizeRequests,
                              .latin1 = options.latin1Terminal,
                              .holdStatusAnswers = options.holdStatusAnswers});
}

// ---- waits

namespace {

bool isDigitCell(const PtyTerminal& t, int row, int col) {
    const char32_t c = t.cellChar(row, col);
    return c >= U'0' && c <= U'9';
}

// The status line is drawn to its end: the time "hh:mm" in columns 74 to 78. Output can
// arrive in pieces, so a row that has begun is not yet a row to compare.
// The time ends in column 78, or in the wide layout (/W) one column before the terminal's last.
bool statusLineComplete(const PtyTerminal& t) {
    const int row = t.rows() - 1;
    // end is the column after the time. For 79 the digits are in 74, 75, 77 and 78 and the colon
    // in 76; with 120 columns the second call looks at 114 to 118.
    auto timeBefore = [&](int end) {
        return isDigitCell(t, row, end - 5) && isDigitCell(t, row, end - 4) && t.cellChar(row, end - 3) == U':' &&
               isDigitCell(t, row, end - 2) && isDigitCell(t, row, end - 1);
    };
    return timeBefore(79) || timeBefore(t.cols() - 1);
}

bool listComplete(const PtyTerminal& t) {
    // Checks the top row's title and its last column, then the bottom row, before looking for the
    // selection between them.
    if (t.text(0, 4, 7) != "TALVO/2" || t.cellChar(0, 79) != U'─' || !statusLineComplete(t)) return false;
    for (int row = 1; row < t.rows() - 1; ++row)
        // The selection is highlighted, last. A blank's foreground is not seen: an erase in tmux
        // gives it the default one.
        if ((t.pcAttribute(row, 79) & 0xF0) == (kEditRow & 0xF0)) return true;
    return false;
}

}  // namespace

testing::AssertionResult waitForList(PtyTerminal& t, int timeoutMs) {
    return t.waitUntil([&] { return listComplete(t); }, timeoutMs, "the list screen");
}

testing::AssertionResult waitForStatus(PtyTerminal& t, const std::string& name, int timeoutMs) {
    // The blank after the name keeps "a.txt" from matching "a.txt2", and the one added to the row
    // allows for a name that ends it. An error message in the bottom row shows no time there, so
    // listComplete rejects it.
    return t.waitUntil([&] { return (bottomRow(t) + " ").starts_with(name + " ") && listComplete(t); }, timeoutMs,
                       "status line for \"" + name + "\"");
}

testing::AssertionResult waitForBottom(PtyTerminal& t, const std::string& text, int timeoutMs) {
    // Compares only the start of the row and asks nothing of the rest of the screen, so it also
    // suits messages and questions that replace the status line.
    return t.waitUntil([&] { return bottomRow(t).starts_with(text); }, timeoutMs,
                       "bottom row \"" + text + "\"");
}

testing::AssertionResult waitForColours(PtyTerminal& t, int row, const std::string& letters, int timeoutMs) {
    // Cut to the length of letters, so a short string checks just the first columns. It is
    // evaluated again after a timeout, to report the colours as they are then.
    auto seen = [&] { return attributeLetters(t, row).substr(0, letters.size()); };
    testing::AssertionResult result = t.waitUntil([&] { return seen() == letters; }, timeoutMs,
                                                  "colours " + letters + " on row " + std::to_string(row));
    if (!result) result << "colours seen: " << seen();
    return result;
}

testing::AssertionResult waitForAttribute(PtyTerminal& t, int row, int col, int attribute, int timeoutMs) {
    testing::AssertionResult result = t.waitUntil([&] { return t.pcAttribute(row, col) == attribute; }, timeoutMs,
                                                  "attribute " + std::to_string(attribute) + " at row " +
                                                      std::to_string(row) + " col " + std::to_string(col));
    if (!result) result << "attribute seen: " << t.pcAttribute(row, col);
    return result;
}

testing::AssertionResult waitForRows(PtyTerminal& t, const std::vector<std::pair<int, std::string>>& rows,
                                     int timeoutMs) {
    // Lists the rows that differ, so the wait ends only when all of them match at the same moment.
    // After a timeout the same text names just the wrong ones.
    auto differing = [&] {
        std::string out;
        for (const auto& [row, text] : rows)
            if (t.rowText(row) != text) out += "row " + std::to_string(row) + ": want \"" + text + "\"\n";
        return out;
    };
    testing::AssertionResult result = t.waitUntil([&] { return differing().empty(); }, timeoutMs, "the rows");
    if (!result) result << differing();
    return result;
}

testing::AssertionResult waitForScreen(PtyTerminal& t, const std::vector<std::string>& rows, int timeoutMs) {
    std::vector<std::pair<int, std::string>> numbered;
    // Rows count from 0 at the top; those below the last one given are not checked.
    for (size_t row = 0; row < rows.size(); ++row) numbered.emplace_back(static_cast<int>(row), rows[row]);
    return waitForRows(t, numbered, timeoutMs);
}

std::string bottomRow(const PtyTerminal& t) { return t.rowText(t.rows() - 1); }

// Column 77 is the middle of the top bar's last five, where topBarText puts the sign.
bool modifiedMark(const PtyTerminal& t) { return t.cellChar(0, 77) == U'\u263C'; }

// ---- expected texts

std::string repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

std::string modeWords(const std::string& out, const std::string& mode) {
    std::string words;
    const std::string lead = "\x1b[?" + mode;
    // Collects the letter that ends each sequence for this mode, in order: switched on and later
    // off gives "hl". Where a longer number merely begins with mode, the next character is a digit
    // and is passed over.
    for (size_t at = out.find(lead); at != std::string::npos; at = out.find(lead, at + 1)) {
        const size_t end = at + lead.size();
        if (end < out.size() && std::strchr("shrl", out[end])) words += out[end];
    }
    return words;
}

std::string rtrim(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
    return text;
}

std::string padRight(const std::string& text, int columns) {
    // Pads by columns, not bytes, so names with accents still line up. Text that is already too
    // long is returned uncut; max() keeps the difference from going negative and becoming a huge
    // size.
    return text + std::string(static_cast<size_t>(std::max(0, columns - columnsOf(text))), ' ');
}

std::string padLeft(const std::string& text, int columns) {
    return std::string(static_cast<size_t>(std::max(0, columns - columnsOf(text))), ' ') + text;
}

std::string topBarText(int entry, int count, const std::string& flags, bool modified, int maxLength) {
    // Comes to 80 columns when flags takes four and no number needs more than three.
    return "────TALVO/2─V1.35───┤F1=Help│ESC=Exit├" + repeat("─", 5) + flags + repeat("─", 5) + "┤L" +
           padLeft(std::to_string(maxLength), 3) + "│Entry " + padLeft(std::to_string(entry), 3) + " of " +
           padLeft(std::to_string(count), 3) + "├" + (modified ? "──☼──" : "─────");
}

std::string dirRowText(const std::string& name, const std::string& description) {
    // The description starts in column 23, as in fileRowText (12 + 1 + 8 + 2), unless the name is
    // longer than 12 columns and pushes it right.
    return rtrim(padRight(name, 12) + " <DIR>     " + description);
}

std::string fileRowText(const std::string& name, const std::string& size, const std::string& description) {
    return rtrim(padRight(name, 12) + " " + padLeft(size, 8) + "  " + description);
}

std::string statusText(const std::string& name, const std::string& letters, const std::string& date,
                       const std::string& time) {
    // The time lands in column 74, where statusLineComplete looks for it, when letters and date
    // take 12 columns together.
    return padRight(name, 59) + " " + letters + " " + date + " " + time;
}

std::string attributeLetters(const PtyTerminal& t, int row) {
    // Gives the row's colours as letters, the notation waitForColours compares: a whole row in the
    // warning colour reads as 80 times W.
    return t.attributeRow(row, {{kTopRow, 'T'}, {kFileRow, 'F'}, {kDirRow, 'D'}, {kEditRow, 'E'},
                                {kBottomRow, 'B'}, {kWarning, 'W'}, {kHelpWindow, 'H'}, {kCurrentDir, 'C'}});
}

time_t fixedTime() {
    tm when{};
    // tm_year counts from 1900 and tm_mon from 0, so 3 means April. Year, month, day, hour, minute
    // and second come out as 03 to 08, all different, so swapped fields would show on the screen.
    when.tm_year = 2003 - 1900;
    when.tm_mon = 3;
    when.tm_mday = 5;
    when.tm_hour = 6;
    when.tm_min = 7;
    when.tm_sec = 8;
    // timegm reads the fields as UTC, whatever zone the test itself runs in.
    return timegm(&when);
}
