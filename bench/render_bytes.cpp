#include "bench/render_bytes.hpp"

#include <algorithm>
#include <string>
#include "support/pty_terminal.hpp"

namespace {

constexpr int kQuietMs = 150;
constexpr int kStartTimeoutMs = 10000;

struct RenderKey {
    const char* name;
    const char* keys;
    int target;   // bytes, at most
};

// In the order a session makes them: after a Down from "..", a Down inside the window, two
// characters typed into the description (the column counter appears, then changes), Backspace,
// then down to the window's last row and one Down past it.
enum { DownInside, FirstTyped, NextTyped, Backspace, DownAtEdge, kRenderKeys };
constexpr RenderKey kKeys[kRenderKeys] = {
    {"Down inside the window", "<Down>", 160},
    {"typed character, first on the row", "x", 36},
    {"typed character, the next", "y", 18},
    {"Backspace", "<BS>", 22},
    {"Down at the window's edge (terminal scroll)", "<Down>", 175},
};

size_t outputOf(PtyTerminal& t, const std::string& keys)
{
    t.waitForQuiet(kQuietMs);
    t.resetByteCount();
    t.type(keys);
    t.waitForQuiet(kQuietMs);
    return t.rawOutput().size();
}

bool measureSession(const BenchDirectories& dirs, std::vector<std::vector<double>>& bytes)
{
    PtyTerminal t({TALVO2_BINARY}, {.env = {"HOME=" + dirs.home, "XDG_CONFIG_HOME=" + dirs.home + "/.config"},
                                    .workingDirectory = dirs.start});
    const std::string counter = "Entry   1 of " + std::to_string(kStartRows);
    if (!t.waitUntil([&] { return t.rowText(0).find(counter) != std::string::npos; }, kStartTimeoutMs, "the list"))
        return false;
    outputOf(t, "<Down>");
    bytes[DownInside].push_back(static_cast<double>(outputOf(t, kKeys[DownInside].keys)));
    if (t.cursor().first != 3) return false;
    bytes[FirstTyped].push_back(static_cast<double>(outputOf(t, kKeys[FirstTyped].keys)));
    bytes[NextTyped].push_back(static_cast<double>(outputOf(t, kKeys[NextTyped].keys)));
    bytes[Backspace].push_back(static_cast<double>(outputOf(t, kKeys[Backspace].keys)));
    outputOf(t, "<BS>");
    for (int row = 3; row < 23; ++row) outputOf(t, "<Down>");
    if (t.cursor().first != 23) return false;
    bytes[DownAtEdge].push_back(static_cast<double>(outputOf(t, kKeys[DownAtEdge].keys)));
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

std::vector<Figure> measureRenderBytes(const BenchDirectories& dirs, int sessions)
{
    std::vector<std::vector<double>> bytes(kRenderKeys);
    bool measured = true;
    for (int i = 0; i < sessions && measured; ++i) measured = measureSession(dirs, bytes);
    std::vector<Figure> figures;
    for (int k = 0; k < kRenderKeys; ++k) {
        const std::string name = std::string("bytes per key: ") + kKeys[k].name;
        const std::string target = "<= " + std::to_string(kKeys[k].target) + " B";
        if (!measured || bytes[k].empty()) {
            figures.push_back(notMeasured(name, target, "-"));
            continue;
        }
        const double value = median(bytes[k]);
        figures.push_back(judged(name, bytesText(value), target, value <= kKeys[k].target));
    }
    return figures;
}
