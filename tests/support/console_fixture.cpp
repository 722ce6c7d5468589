/*
 * Gives each test a private world: a fresh temporary directory as the current one, a scripted
 * console in place of the real one, and the program's global state reset to its start values.
 * SetUp saves the process-wide things it changes, and TearDown puts the directory and environment
 * back. The file helpers resolve names against the temporary directory, while the screen helpers
 * read the global screenGrid, so they show whatever the program last drew there. The free
 * functions turn cells, text and keys into strings that assertions can compare.
 */
#include "support/console_fixture.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include "console/console_input.hpp"
#include "console/virtual_screen.hpp"
#include "screen/screen_primitives.hpp"
#include "state/current_path.hpp"
#include "state/program_buffers.hpp"
#include "state/program_settings.hpp"
#include "support/temp_dir.hpp"
#include "text/utf8_codec.hpp"

namespace fs = std::filesystem;

void ConsoleFixture::SetUp()
{
    char buffer[4096];
    previousDir = getcwd(buffer, sizeof buffer) ? buffer : "/";
    tempDir = makeTempDir("talvo2-test");
    ASSERT_FALSE(tempDir.empty());
    ASSERT_EQ(chdir(tempDir.c_str()), 0);
    // The developer's own INI file is never read or written by a test.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME")) {
        // Kept apart from the value, so that a variable set to an empty string is restored as
        // empty and not unset.
        hadXdg = true;
        savedXdg = xdg;
    }
    setenv("XDG_CONFIG_HOME", (tempDir + "/config").c_str(), 1);
    screenGrid = ScreenGrid{};
    resetKeyState();
    setConsoleBackend(&console);
    // Every test starts from the program's start state in its own directory.
    programSettings = ProgramSettings{};
    applyStartValues();
    resetProgramBuffers();
    resizeScreenGrid(25, 80);
    refreshCurrentPath();
}

void ConsoleFixture::TearDown()
{
    // The backend is a member of this fixture and dies with it, so the global pointer must be
    // dropped first.
    setConsoleBackend(nullptr);
    setResizeHandler(nullptr);
    setTerminationHandler(nullptr);
    if (hadXdg) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    // Leave the directory before it is removed; the root stands in if the old one has gone.
    if (chdir(previousDir.c_str()) != 0) (void)chdir("/");
    refreshCurrentPath();
    std::error_code ignored;
    fs::remove_all(tempDir, ignored);
}

void ConsoleFixture::writeFile(const std::string& relativePath, const std::string& bytes)
{
    const fs::path path = fs::path(tempDir) / relativePath;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

void ConsoleFixture::makeDir(const std::string& relativePath)
{
    fs::create_directories(fs::path(tempDir) / relativePath);
}

std::string ConsoleFixture::readFile(const std::string& relativePath)
{
    std::ifstream in(fs::path(tempDir) / relativePath, std::ios::binary);
    std::stringstream all;
    // A missing file and an empty one both give an empty string; exists tells them apart.
    all << in.rdbuf();
    return all.str();
}

bool ConsoleFixture::exists(const std::string& relativePath)
{
    std::error_code ignored;
    // The link itself is examined, so a dangling symbolic link counts as existing.
    return fs::symlink_status(fs::path(tempDir) / relativePath, ignored).type() != fs::file_type::not_found;
}

std::string ConsoleFixture::rowText(int row) const
{
    return encodeUtf8Lossless(gridCells(row, 0, std::min(80, screenGrid.cols)));
}

std::vector<std::string> ConsoleFixture::screenText() const
{
    std::vector<std::string> rows;
    for (int r = 0; r < screenGrid.rows; ++r) rows.push_back(rowText(r));
    return rows;
}

uint8_t ConsoleFixture::attrAt(int row, int col) const { return screenGrid.at(row, col).attr; }

std::string ConsoleFixture::rowAttrs(int row, const std::vector<std::pair<uint8_t, char>>& legend) const
{
    std::string letters;
    for (int c = 0; c < 80 && c < screenGrid.cols; ++c) {
        char letter = '?';
        // The search doesn't stop at a match: with {7,'a'} and {7,'b'} in the legend, attribute 7
        // gives 'b'.
        for (const auto& [attr, l] : legend)
            if (attr == screenGrid.at(row, c).attr) letter = l;
        letters.push_back(letter);
    }
    return letters;
}

std::string utf8(const Text& t) { return encodeUtf8Lossless(t); }
Text text(const std::string& bytes) { return decodeUtf8Lossless(bytes); }

Text gridCells(const ScreenGrid& grid, int row, int col, int count)
{
    Text out;
    for (int c = col; c < col + count; ++c) out += grid.at(row, c).glyph;
    return out;
}

Text gridCells(int row, int col, int count) { return gridCells(screenGrid, row, col, count); }

std::string keyText(const KeyEvent& event)
{
    if (event.mouse) return "mouse";
    // A negative prefix marks a plain key; zero is a real prefix and is printed.
    if (event.key.prefix < 0) return std::to_string(event.key.code);
    return std::to_string(event.key.prefix) + ":" + std::to_string(event.key.code);
}
