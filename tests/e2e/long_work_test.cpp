// Long work in a real terminal: a scan that takes seconds (every readdir slowed by a preloaded
// library, so however fast the machine) shows how far it is on the bottom row, Esc stops it,
// and the list comes up with what was listed, told as incomplete.
#include <fcntl.h>
#include <unistd.h>
#include "e2e/fault_fixture.hpp"

namespace {

constexpr int kGenerousMs = 30000;
constexpr int kFiles = 30000;   // at 50 us a readdir and more for the sleep itself: seconds
const std::string kListing = "Listing the directory: ";
const std::string kStopped = "Listing stopped at ";

class LongWork : public FaultTest {
protected:
    // talvo2 in dir, its listing slowed; a sanitizer runtime accepts the library.
    std::unique_ptr<PtyTerminal> startSlowed(const std::string& dir)
    {
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string asanOptions = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") +
                                        "verify_asan_link_order=0";
        return start({.directory = dir, .env = {"LD_PRELOAD=" SLOW_LISTING_LIBRARY, "ASAN_OPTIONS=" + asanOptions}});
    }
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

// Enabled once the scan asks its watcher and sorts in n log n.
TEST_F(LongWork, EscStopsALongScanAndTheListSaysItIsIncomplete)
{
    makeDir("many");
    makeEmptyFiles("many", kFiles);

    auto t = startSlowed("many");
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
