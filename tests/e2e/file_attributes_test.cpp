// What DESCRIPT.ION carries besides its bytes survives a save: owner, mode, ACL entries,
// extended attributes and, on file systems that keep DOS attributes, the hidden bit (set on a
// new file too). FAT and exFAT through FUSE, which refuse some truncates, save at all.
#include <cstdio>
#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <optional>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include "e2e/fault_fixture.hpp"
#include "e2e/headless_run.hpp"

namespace {

class FileAttributes : public FaultTest {
protected:
    // dir as a medium of this kind ("tmpfs" or an image kind), holding a.txt and b.txt.
    bool medium(const std::string& kind, const std::string& dir)
    {
        if (!mountMedium(dir, kind, "size=4m")) return false;
        writeFile(dir + "/a.txt");
        writeFile(dir + "/b.txt");
        return true;
    }

    int set(const std::string& dir, const std::string& name, const std::string& text, std::string* err = nullptr)
    {
        int status = -1;
        HeadlessRun r = runHeadless({.args = {"--set", name, text}, .directory = at(dir)}, records, status);
        if (err) *err = r.err;
        return status;
    }

    std::string shellOutput(const std::string& command)
    {
        std::string out;
        if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
            char buffer[512];
            while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
            pclose(pipe);
        }
        return out;
    }
};

std::optional<uint32_t> dosAttributes(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return std::nullopt;
    uint32_t bits = 0;
    std::optional<uint32_t> found;
    if (ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &bits) == 0 || fgetxattr(fd, "system.ntfs_attrib", &bits, 4) == 4)
        found = bits;
    close(fd);
    return found;
}

bool setDosAttributes(const std::string& path, uint32_t bits)
{
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    const bool set = ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &bits) == 0 ||
                     fsetxattr(fd, "system.ntfs_attrib", &bits, 4, 0) == 0;
    close(fd);
    return set;
}

}  // namespace

// Another user's ACL entry, a user attribute, the owner and the mode are there after --set,
// whichever file system holds the file.
TEST_F(FileAttributes, AclOwnerModeAndExtendedAttributesSurviveASave)
{
    if (shellOutput("command -v setfacl").empty()) GTEST_SKIP() << "setfacl is missing (Debian package acl)";
    for (const char* kind : {"tmpfs", "ext4", "btrfs"}) {
        SCOPED_TRACE(kind);
        const std::string dir = std::string("m-") + kind;
        if (!medium(kind, dir)) {
            std::printf("skipping %s: %s\n", kind, mountFailure.c_str());
            continue;
        }
        writeFile(dir + "/DESCRIPT.ION", "a.txt old\r\n");
        const std::string file = at(dir + "/DESCRIPT.ION");
        ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
        setMode(dir + "/DESCRIPT.ION", 0640);
        ASSERT_EQ(shellOutput("setfacl -m u:daemon:rw '" + file + "'"), "");
        ASSERT_EQ(setxattr(file.c_str(), "user.note", "kept", 4, 0), 0) << strerror(errno);
        const std::string acl = shellOutput("getfacl -cp '" + file + "'");

        std::string err;
        ASSERT_EQ(set(dir, "a.txt", "new", &err), 0) << err;
        EXPECT_EQ(readFile(dir + "/DESCRIPT.ION"), "a.txt new\r\n");
        EXPECT_EQ(shellOutput("getfacl -cp '" + file + "'"), acl);
        EXPECT_NE(acl.find("user:daemon:rw-"), std::string::npos) << acl;
        char value[16] = {};
        EXPECT_EQ(getxattr(file.c_str(), "user.note", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
        struct stat st {};
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
        EXPECT_EQ(st.st_mode & 0700, 0600u) << "the owner's bits kept";
    }
}

// Where the file system keeps DOS attributes, DESCRIPT.ION is hidden after every save: the
// attributes it had stay (0x22: archive and hidden), and a file made by the save gets hidden.
TEST_F(FileAttributes, DescriptionFileIsHiddenAfterEverySave)
{
    int checked = 0;
    for (const char* kind : {"vfat", "ntfs"}) {
        SCOPED_TRACE(kind);
        const std::string dir = std::string("m-") + kind;
        if (!medium(kind, dir)) {
            std::printf("skipping %s: %s\n", kind, mountFailure.c_str());
            continue;
        }
        ++checked;
        std::string err;
        ASSERT_EQ(set(dir, "a.txt", "made", &err), 0) << err;
        EXPECT_EQ(readFile(dir + "/DESCRIPT.ION"), "a.txt made\r\n");
        const std::optional<uint32_t> made = dosAttributes(at(dir + "/DESCRIPT.ION"));
        ASSERT_TRUE(made.has_value());
        EXPECT_EQ(*made & 0x02, 0x02u) << "a new file is hidden: " << *made;

        ASSERT_TRUE(setDosAttributes(at(dir + "/DESCRIPT.ION"), 0x22));
        ASSERT_EQ(set(dir, "a.txt", "again", &err), 0) << err;
        EXPECT_EQ(dosAttributes(at(dir + "/DESCRIPT.ION")).value_or(0), 0x22u);
    }
    if (checked == 0) GTEST_SKIP() << "no file system with DOS attributes can be mounted here";
}

// FAT through FUSE refuses to truncate a file to the length it has; exFAT through FUSE makes
// no unnamed file. A save makes the file and replaces it there all the same.
TEST_F(FileAttributes, FuseFatAndExfatSave)
{
    int checked = 0;
    for (const char* kind : {"fusefat", "exfat"}) {
        SCOPED_TRACE(kind);
        const std::string dir = std::string("m-") + kind;
        if (!medium(kind, dir)) {
            std::printf("skipping %s: %s\n", kind, mountFailure.c_str());
            continue;
        }
        ++checked;
        std::string err;
        ASSERT_EQ(set(dir, "a.txt", "first", &err), 0) << err;
        EXPECT_EQ(readFile(dir + "/DESCRIPT.ION"), "a.txt first\r\n");
        ASSERT_EQ(set(dir, "b.txt", "bee", &err), 0) << err;
        EXPECT_EQ(readFile(dir + "/DESCRIPT.ION"), "a.txt first\r\nb.txt bee\r\n");
        EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"DESCRIPT.ION", "a.txt", "b.txt"}));
    }
    if (checked == 0) GTEST_SKIP() << "neither FUSE FAT nor FUSE exFAT can be mounted here";
}
