/*
 * Turns measured numbers into the benchmark's result table. The building functions settle a
 * figure's verdict and its text at once, so printing works on strings and compares no
 * measurements. A negative value means not measured and shows as "-", while an empty cell means
 * there is nothing to tell. printFigureTable gathers the header and the rows before it prints,
 * because a column's width depends on its longest cell.
 */
#include "bench/figure_table.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

const char* verdictText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Ok: return "ok";
    case Verdict::Missed: return "MISSED";
    case Verdict::NotMeasured: return "not measured";
    // None shares the empty text after the switch. Without a default label, a compiler that checks
    // enum switches can point out a Verdict added later.
    case Verdict::None: break;
    }
    return "";
}

// format must take exactly one double. Text beyond 63 characters is cut off.
std::string formatted(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

// The caller has made the comparison; met is taken as it comes, and value and target are text that
// is not read again.
Figure judged(std::string name, std::string value, std::string target, bool met)
{
    return {std::move(name), std::move(value), std::move(target), met ? Verdict::Ok : Verdict::Missed, {}, {}, {}};
}

Figure informative(std::string name, std::string value)
{
    return {std::move(name), std::move(value), "", Verdict::None, {}, {}, {}};
}

Figure notMeasured(std::string name, std::string target, std::string why)
{
    return {std::move(name), std::move(why), std::move(target), Verdict::NotMeasured, {}, {}, {}};
}

Figure limited(std::string name, double value, double limit, std::string (*text)(double),
               const std::vector<double>& peers)
{
    std::string target = "<= " + text(limit);
    // With bytesText, 94 against a limit of 100 gives the target "<= 100 B", the verdict Ok and an
    // ofTarget of 0.94x. The ratio is filled in for a missed limit too, so limit must not be 0.
    Figure figure = value < 0 ? notMeasured(std::move(name), std::move(target), "-")
                              : judged(std::move(name), text(value), std::move(target), value <= limit);
    if (value >= 0) figure.ofTarget = ratioText(value / limit);
    return withPeers(std::move(figure), value, peers, text);
}

Figure withPeers(Figure figure, double value, const std::vector<double>& peers, std::string (*text)(double))
{
    double better = -1;
    for (double peer : peers) {
        figure.peers.push_back(peer < 0 ? "-" : text(peer));
        // A peer's 0 is shown but cannot serve as the divisor. For a value of 53 and peers -1, 50
        // and 80 the cells are "-", 50 and 80, and the ratio is taken to 50: 1.06x.
        if (peer > 0 && (better < 0 || peer < better)) better = peer;
    }
    if (value >= 0 && better > 0) figure.ofPeer = ratioText(value / better);
    return figure;
}

std::string timeText(double seconds)
{
    // The unit is chosen before rounding: 0.0123 gives 12.30 ms, and a time just under a second
    // can show as 1000.00 ms.
    if (seconds >= 1.0) return formatted("%.3f s", seconds);
    if (seconds >= 1e-3) return formatted("%.2f ms", seconds * 1e3);
    return formatted("%.2f us", seconds * 1e6);
}

std::string ratioText(double ratio) { return formatted("%.2fx", ratio); }

std::string bytesText(double bytes) { return formatted("%.0f B", bytes); }

// %g drops trailing zeros and keeps six significant digits, so 1234567 would show as 1.23457e+06.
std::string countText(double count) { return formatted("%g", count); }

std::string kilobytesText(long kilobytes)
{
    return formatted("%.1f MiB", kilobytes / 1024.0) + " (" + std::to_string(kilobytes) + " kB)";
}

namespace {

// A row's cells in the table's column order: figure, value, the peers, of the better peer,
// target, of target, verdict.
std::vector<std::string> cellsOf(const Figure& f, size_t peerCount)
{
    std::vector<std::string> cells{f.name, f.value};
    // A figure without peer values gets empty cells, so its row is as long as the header and the
    // later columns stay in place.
    for (size_t p = 0; p < peerCount; ++p) cells.push_back(p < f.peers.size() ? f.peers[p] : "");
    cells.insert(cells.end(), {f.ofPeer, f.target, f.ofTarget, verdictText(f.verdict)});
    return cells;
}

// Left-aligned: the figure's name, the target and the verdict; the numbers to the right.
void printRow(const std::vector<std::string>& cells, const std::vector<size_t>& widths)
{
    std::string line = "|";
    for (size_t c = 0; c < cells.size(); ++c) {
        // Target and verdict are counted from the end because the number of peer columns varies.
        // With two peers there are eight cells, and the left-aligned ones are 0, 5 and 7.
        const bool left = c == 0 || c + 3 == cells.size() || c + 1 == cells.size();
        // widths[c] must be at least the cell's length, as the subtraction is unsigned;
        // printFigureTable ensures it by taking the maximum over the same rows, header included.
        const std::string pad(widths[c] - cells[c].size(), ' ');
        line += " " + (left ? cells[c] + pad : pad + cells[c]) + " |";
    }
    std::printf("%s\n", line.c_str());
}

}  // namespace

void printFigureTable(const std::vector<Figure>& figures, const std::vector<std::string>& peerNames)
{
    std::vector<std::string> header{"figure", "value"};
    for (const std::string& name : peerNames) header.push_back(name);
    header.insert(header.end(), {"of better peer", "target", "of target", "ok/MISSED"});
    std::vector<std::vector<std::string>> rows{header};
    for (const Figure& f : figures) rows.push_back(cellsOf(f, peerNames.size()));
    std::vector<size_t> widths(header.size(), 0);
    for (const std::vector<std::string>& row : rows)
        for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
    std::printf("\n");
    printRow(rows[0], widths);
    std::string rule = "|";
    // Two more dashes than the width cover the blank that printRow puts on either side of a cell.
    for (size_t width : widths) rule += std::string(width + 2, '-') + "|";
    std::printf("%s\n", rule.c_str());
    for (size_t r = 1; r < rows.size(); ++r) printRow(rows[r], widths);
    std::printf("\n%d of the targets MISSED\n", missedCount(figures));
}

// Figures that were not measured do not count as missed.
int missedCount(const std::vector<Figure>& figures)
{
    return static_cast<int>(std::count_if(figures.begin(), figures.end(),
                                          [](const Figure& f) { return f.verdict == Verdict::Missed; }));
}
