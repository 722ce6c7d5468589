// A pseudo terminal whose master side drives a terminal emulator, so the renderer can be
// checked in-process: the renderer writes to the slave, a thread drains the master.
#pragma once
#include <memory>
#include <string>
#include <utility>

class EmulatedTerminal {
public:
    EmulatedTerminal(int rows, int cols);
    ~EmulatedTerminal();
    EmulatedTerminal(const EmulatedTerminal&) = delete;
    EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

    int slaveFd() const;
    // From now on a repeat (CSI n b) acts only right after a printable ASCII character and is
    // dropped after anything else, as in tmux 3.3a.
    void repeatOnlyAscii();
    // Waits until everything written to the slave so far has arrived and been interpreted;
    // returns those bytes.
    std::string sync();
    // Bytes as the terminal would send them for typed keys.
    void type(const std::string& bytes);

    std::string rowText(int row) const;   // UTF-8, trailing blanks dropped
    char32_t cellChar(int row, int col) const;
    int cellWidth(int row, int col) const;
    int pcAttribute(int row, int col) const;
    std::pair<int, int> cursor() const;
    bool cursorVisible() const;
    bool cursorIsUnderline() const;
    bool altScreen() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};
