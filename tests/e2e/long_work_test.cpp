// Long work in a real terminal: a scan of 300,000 entries shows how far it is on the bottom
// row, Esc stops it, and the list comes up with what was listed, told as incomplete.
#include <fcntl.h>
#include <unistd.h>
#include "e2e/fault_fixture.hpp"

namespace {

constexpr int kGenerousMs = 30000;
constexpr int kFiles = 300000;
const std::string kListing = "Listing the directory: ";
const std::string kStopped = "Listing stopped at ";

class LongWork : public FaultTest {
protected:
    void makeEmptyFiles(const std::string& dir, int count)
    {
        char name[32];
        for (int i = 0; i < count; ++i) {
            std::snprintf(name, sizeof name, "/f%06d", i);
            const int fd = open((at(dir) + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            ASSERT_GE(fd, 0) << name << ": " << strerror(errno);
            close(fd);
        }
    }
};

// "Listing stopped at 12,345 entries: ..." -> 12345; -1 when the row says something else.
long stoppedCount(const std::string& row)
{
    if (!row.starts_with(kStopped)) return -1;
    std::string digits;
    for (size_t i = kStopped.size(); i < row.size() && (std::isdigit(static_cast<unsigned char>(row[i])) || row[i] == ','); ++i)
        if (row[i] != ',') digits += row[i];
    return digits.empty() ? -1 : std::stol(digits);
}

// Enabled once the scan asks longWorkGoesOn and sorts in n log n.
TEST_F(LongWork, DISABLED_EscStopsALongScanAndTheListSaysItIsIncomplete)
{
    if (const int rc = tryMountTmpfs("many", "size=16m,nr_inodes=" + std::to_string(kFiles + 100)); rc != 0)
        SKIP_OR_FAIL_MOUNT(rc);
    makeEmptyFiles("many", kFiles);

    auto t = start({.directory = "many"});
    ASSERT_TRUE(waitForBottom(*t, kListing, kGenerousMs));
    EXPECT_TRUE(waitForColours(*t, t->rows() - 1, std::string(80, 'B')));
    EXPECT_NE(bottomRow(*t).find("(ESC=Stop)"), std::string::npos) << bottomRow(*t);
    t->type("<Down><Down>");   // typed during the scan: handled once the list is up
    t->type("<Esc>");
    ASSERT_TRUE(waitForBottom(*t, kStopped, kGenerousMs));
    const std::string message = rtrim(bottomRow(*t));
    EXPECT_TRUE(message.ends_with(": the directory holds more  (Hit any key)")) << message;
    EXPECT_TRUE(waitForColours(*t, t->rows() - 1, std::string(79, 'W')));
    const long shown = stoppedCount(message);
    EXPECT_GT(shown, 0) << message;
    EXPECT_LT(shown, kFiles + 1) << message;
    EXPECT_TRUE(t->waitForRowText(1, "..")) << "the list is drawn under the message";

    t->type("x");   // the message's key
    ASSERT_TRUE(waitForList(*t, kGenerousMs));
    EXPECT_TRUE(waitForAttribute(*t, 3, 0, kEditRow)) << "the two Downs typed during the scan moved the selection";
    const std::string second = t->text(3, 0, 7);
    EXPECT_TRUE(waitForBottom(*t, second)) << second;
    t->type("<Esc>");
    expectCleanEnd(*t, 0);
    EXPECT_EQ(namesIn("many").size(), static_cast<size_t>(kFiles)) << "nothing written";
}

}  // namespace
