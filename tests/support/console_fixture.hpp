// In-process test fixture: a scripted console, the program's start state (settings, buffers,
// a 25-row screen) and a real temporary directory that is the current directory for the test.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "console/console_input.hpp"
#include "console/virtual_screen.hpp"
#include "testing/scripted_console.hpp"
#include "text/text.hpp"

class ConsoleFixture : public ::testing::Test {
protected:
    ScriptedConsole console;
    std::string tempDir;       // host path of the test's directory (the current directory)
    std::string previousDir;
    std::string savedXdg;      // XDG_CONFIG_HOME points into tempDir while the test runs
    bool hadXdg = false;

    void SetUp() override;
    void TearDown() override;

    // A file in the test directory with the given bytes (made with its parent directories).
    void writeFile(const std::string& relativePath, const std::string& bytes);
    void makeDir(const std::string& relativePath);
    std::string readFile(const std::string& relativePath);
    bool exists(const std::string& relativePath);

    // Screen snapshot helpers.
    std::string rowText(int row) const;                 // UTF-8, 80 columns (continuation cells skipped)
    std::vector<std::string> screenText() const;
    uint8_t attrAt(int row, int col) const;
    // One letter per cell from legend (attribute -> letter), '?' for others.
    std::string rowAttrs(int row, const std::vector<std::pair<uint8_t, char>>& legend) const;
};

// The characters of count cells from (row, col) of a grid (the program's screen when none is given).
Text gridCells(const ScreenGrid& grid, int row, int col, int count);
Text gridCells(int row, int col, int count);
// UTF-8 of a text, for readable assertions.
std::string utf8(const Text& text);
Text text(const std::string& utf8Bytes);
// A key read, for readable assertions: a character as its code ("97"), an extended key as
// its prefix and scan code ("0:60"), a mouse event as "mouse".
std::string keyText(const KeyEvent& event);
