/*
 * Builds the notice by wrapping its fixed sentences to the window's width, then draws the lines
 * centred through TerminalOutput. It also decides when the notice applies and which keys leave it.
 */
#include "terminal/size_notice.hpp"

#include <algorithm>
#include <cassert>
#include <sstream>

namespace {

constexpr const char* kSizeNotice[] = {"Talvo/2 needs a window of at least 80 x 25 characters",
                                       "or press Ctrl-C to leave (edits are kept)"};

void appendWrapped(std::vector<std::string>& lines, const std::string& text, size_t width)
{
    std::string line;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        if (!line.empty() && line.size() + 1 + word.size() <= width) {
            line += ' ' + word;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        // Cuts an overlong word into full-width pieces; the last piece stays in line, so the next
        // word can still join it. At width 4, "window" gives "wind" and then "ow".
        for (; word.size() > width; word.erase(0, width)) lines.push_back(word.substr(0, width));
        line = word;
    }
    lines.push_back(line);
}

}  // namespace

std::vector<std::string> sizeNoticeLines(int columns)
{
    // At width 0 the cutting loop in appendWrapped would erase nothing and not end.
    assert(columns > 0);
    std::vector<std::string> lines;
    for (const char* part : kSizeNotice) appendWrapped(lines, part, static_cast<size_t>(columns));
    return lines;
}

bool belowGridSize(VioMode window) { return window.rows < 25 || window.cols < 80; }

void writeSizeNotice(TerminalOutput& out, const Pen& pen, VioMode window)
{
    // Forgetting first makes the pen and character set go out even if they match the tracked ones.
    out.forget();
    out.setPen(pen);
    out.setLineDrawing(false);
    out.clearScreen();
    // Wrapped rather than cut.
    const std::vector<std::string> lines = sizeNoticeLines(window.cols);
    const int count = std::min(static_cast<int>(lines.size()), window.rows);
    // An odd spare row goes above the block: 25 rows and 2 lines give top 12, leaving 11 below.
    const int top = (window.rows - count + 1) / 2;
    for (int i = 0; i < count; ++i) {
        const int length = static_cast<int>(lines[i].size());
        out.moveTo(top + i, (window.cols - length) / 2);
        out.text(lines[i], length, window.cols);
    }
}

bool leavesUnderNotice(const Key& key)
{
    return key == Key{-1, 3} || key == Key{-1, 17} || key == Key{0, altLetterScanCode(U'x')};
}
