// Out of memory while a directory's table is made: under an address-space limit the program
// starts, and a directory whose descriptions cannot all be held ends it with one line on
// the standard error, exit status 1, the terminal given back and no file written.
#include <cstdio>
#include <filesystem>
#include "e2e/fault_fixture.hpp"

namespace {

// About three times what the program takes to show a small directory; the descriptions of
// kEntries entries take more than the rest.
constexpr int kLimitKb = 32 * 1024;
constexpr int kEntries = 16000;

class OutOfMemory : public FaultTest {
protected:
    StartOptions limited(const std::string& directory) const
    {
        return {.directory = directory,
                .wrapper = {"/bin/sh", "-c",
                            "ulimit -v " + std::to_string(kLimitKb) + " && exec \"$@\" 2>\"$E2E_RECORD_DIR/stderr\"",
                            "sh"}};
    }
    // Every file below home (the INI file, parked descriptions), with its size.
    std::vector<std::string> homeFiles() const
    {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
            files.push_back(entry.path().string() + (entry.is_regular_file() ? " " + std::to_string(entry.file_size()) : ""));
        std::sort(files.begin(), files.end());
        return files;
    }
};

TEST_F(OutOfMemory, ASmallDirectoryFitsUnderTheLimit)
{
    if (kAddressSanitizer) GTEST_SKIP() << "a sanitizer build cannot run under an address-space limit";
    makeDir("few");
    writeFile("few/a.txt");
    writeFile("few/DESCRIPT.ION", "a.txt one line\r\n");
    auto t = start(limited("few"));
    ASSERT_TRUE(waitForList(*t));
    t->type("<Esc>");
    expectCleanEnd(*t, 0);
    EXPECT_EQ(readHostFile(records + "/stderr"), "");
}

TEST_F(OutOfMemory, DescriptionsBeyondTheLimitEndTheProgramWithOneLine)
{
    if (kAddressSanitizer) GTEST_SKIP() << "a sanitizer build cannot run under an address-space limit";
    makeDir("many");
    std::string description;
    for (int i = 0; i < 500; ++i) description += "\xF0\x90\x8D\x88";   // U+10348, four bytes
    std::string file;
    char name[16];
    for (int i = 0; i < kEntries; ++i) {
        std::snprintf(name, sizeof name, "f%05d", i);
        writeFile(std::string("many/") + name);
        file += std::string(name) + " " + description + "\r\n";
    }
    writeFile("many/DESCRIPT.ION", file);
    const std::vector<std::string> names = namesIn("many");
    const std::vector<std::string> before = homeFiles();

    auto t = start(limited("many"));
    expectCleanEnd(*t, 1);
    EXPECT_EQ(readHostFile(records + "/stderr"), "talvo2: out of memory reading " + at("many") + "\n");
    EXPECT_TRUE(t->cursorVisible());
    EXPECT_TRUE(readFile("many/DESCRIPT.ION") == file) << "DESCRIPT.ION changed";
    EXPECT_EQ(namesIn("many"), names);
    EXPECT_EQ(homeFiles(), before);
}

}  // namespace
