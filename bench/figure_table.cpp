/*
 * Turns measured numbers into rows of text and prints them as one aligned table. Text and verdict
 * are fixed when a row is made, so the printer handles strings and never compares a value with its
 * limit. A negative number stands for not measured and has to be sorted out before formatting;
 * limited does so itself, judged leaves it to its caller. Column widths depend on every row, so
 * the table is printed in one go.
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
    case Verdict::None: break;
    }
    return "";
}

std::string formatted(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

Figure judged(std::string name, std::string value, std::string target, bool met)
{
    // The two empty fields are peer and ofTarget; limited fills them in afterwards.
    return {std::move(name), std::move(value), std::move(target), met ? Verdict::Ok : Verdict::Missed, {}, {}};
}

Figure informative(std::string name, std::string value)
{
    return {std::move(name), std::move(value), "", Verdict::None, {}, {}};
}

Figure notMeasured(std::string name, std::string target, std::string why)
{
    // The reason takes the place of the value, so it shows in the value column.
    return {std::move(name), std::move(why), std::move(target), Verdict::NotMeasured, {}, {}};
}

Figure limited(std::string name, double value, double limit, std::string (*text)(double), double peer)
{
    std::string target = "<= " + text(limit);
    Figure figure = value < 0 ? notMeasured(std::move(name), std::move(target), "-")
                              : judged(std::move(name), text(value), std::move(target), value <= limit);
    // 376 B against 400 B gives 0.94x. The verdict uses the unrounded numbers, so 400.4 B prints
    // as 400 B and 1.00x and yet is MISSED. limit must not be 0.
    if (value >= 0) figure.ofTarget = ratioText(value / limit);
    figure.peer = peer < 0 ? "-" : text(peer);
    return figure;
}

std::string timeText(double seconds)
{
    // The unit is chosen before rounding, so 0.99999999 s prints as 1000.00 ms.
    if (seconds >= 1.0) return formatted("%.3f s", seconds);
    if (seconds >= 1e-3) return formatted("%.2f ms", seconds * 1e3);
    return formatted("%.2f us", seconds * 1e6);
}

std::string ratioText(double ratio) { return formatted("%.2fx", ratio); }

std::string bytesText(double bytes) { return formatted("%.0f B", bytes); }

// %g keeps six significant digits: 1234567 becomes 1.23457e+06.
std::string countText(double count) { return formatted("%g", count); }

std::string kilobytesText(long kilobytes)
{
    return formatted("%.1f MiB", kilobytes / 1024.0) + " (" + std::to_string(kilobytes) + " kB)";
}

void printFigureTable(const std::vector<Figure>& figures)
{
    // The least widths are the lengths of the headings. The last column is fixed at 12, the length
    // of its longest text, "not measured".
    size_t nameWidth = 6, valueWidth = 5, peerWidth = 9, targetWidth = 6, ofWidth = 9;
    for (const Figure& f : figures) {
        nameWidth = std::max(nameWidth, f.name.size());
        valueWidth = std::max(valueWidth, f.value.size());
        peerWidth = std::max(peerWidth, f.peer.size());
        targetWidth = std::max(targetWidth, f.target.size());
        ofWidth = std::max(ofWidth, f.ofTarget.size());
    }
    // The * in a printf format takes an int, not a size_t.
    const int n = static_cast<int>(nameWidth), v = static_cast<int>(valueWidth), p = static_cast<int>(peerWidth),
              t = static_cast<int>(targetWidth), o = static_cast<int>(ofWidth);
    std::printf("\n| %-*s | %-*s | %-*s | %-*s | %-*s | %-12s |\n", n, "figure", v, "value", p, "peer (mc)", t, "target",
                o, "of target", "ok/MISSED");
    const auto rule = [](size_t width) { return std::string(width + 2, '-'); };
    std::printf("|%s|%s|%s|%s|%s|%s|\n", rule(nameWidth).c_str(), rule(valueWidth).c_str(), rule(peerWidth).c_str(),
                rule(targetWidth).c_str(), rule(ofWidth).c_str(), rule(12).c_str());
    for (const Figure& f : figures)
        std::printf("| %-*s | %*s | %*s | %-*s | %*s | %-12s |\n", n, f.name.c_str(), v, f.value.c_str(), p,
                    f.peer.c_str(), t, f.target.c_str(), o, f.ofTarget.c_str(), verdictText(f.verdict));
    std::printf("\n%d of the targets MISSED\n", missedCount(figures));
}

int missedCount(const std::vector<Figure>& figures)
{
    // A target that was not measured is not counted, so a count of 0 does not mean that all were
    // met.
    return static_cast<int>(std::count_if(figures.begin(), figures.end(),
                                          [](const Figure& f) { return f.verdict == Verdict::Missed; }));
}
