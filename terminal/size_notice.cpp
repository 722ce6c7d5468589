/*
 * Greedy word wrap of one fixed message: a word joins the current line while it fits, and
 * otherwise starts the next.
 */
#include "terminal/size_notice.hpp"

#include <cassert>
#include <sstream>

namespace {

constexpr const char* kSizeNotice = "Talvo/2 needs a window of at least 80 x 25 characters";

}  // namespace

std::vector<std::string> sizeNoticeLines(int columns)
{
    assert(columns > 0);
    const size_t width = static_cast<size_t>(columns);
    std::vector<std::string> lines;
    std::string line;
    std::istringstream words(kSizeNotice);
    for (std::string word; words >> word;) {
        if (!line.empty() && line.size() + 1 + word.size() <= width) {
            line += ' ' + word;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        // At width 4, "characters" gives "char" and "acte"; the remaining "rs" becomes the open
        // line.
        for (; word.size() > width; word.erase(0, width)) lines.push_back(word.substr(0, width));
        line = word;
    }
    lines.push_back(line);
    return lines;
}
