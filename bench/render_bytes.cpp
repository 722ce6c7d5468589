#include "bench/render_bytes.hpp"

#include "bench/median.hpp"

namespace {

constexpr int kQuietMs = 150;

struct RenderKey {
    const char* name;
    const char* keys;
    int target;   // bytes, at most; 0: none
};

// In the order a session makes them: after a Down from "..", a Down inside the window, two
// characters typed (talvo2: into the description, where the column counter appears, then
// changes), Backspace; for talvo2 the same two characters at the end of the next row's text,
// where nothing behind them moves; then down to the window's last row and one Down past it.
// The typing targets hold where only the character and the counter are sent: in front of a
// text, the rest of the row moves too (an inserted character, 3 bytes more).
enum { DownInside, FirstTyped, NextTyped, Backspace, FirstAtEnd, NextAtEnd, DownAtEdge, kRenderKeys };
constexpr RenderKey kKeys[kRenderKeys] = {
    {"Down inside the window", "<Down>", 160},
    {"typed character, first on the row, in front of its text", "x", 0},
    {"typed character, the next, in front of its text", "y", 0},
    {"Backspace", "<BS>", 22},
    {"typed character, first on the row, at the end of its text", "x", 36},
    {"typed character, the next, at the end of its text", "y", 18},
    {"Down at the window's edge (terminal scroll)", "<Down>", 175},
};

double outputOf(PtyTerminal& t, const std::string& keys)
{
    t.waitForQuiet(kQuietMs);
    t.resetByteCount();
    t.type(keys);
    t.waitForQuiet(kQuietMs);
    return static_cast<double>(t.rawOutput().size());
}

// The list's first row still shows "..": the window has not moved. talvo2 keeps it on row 1
// and its cursor on the list; mc's cursor stays on its command line, the left panel's ".." on row 3.
bool windowUnmoved(const PtyTerminal& t, const BenchProgram& program)
{
    return program.name == "mc" ? t.rowText(3).rfind("│/..", 0) == 0
                                : t.rowText(1).find("..") != std::string::npos;
}

bool measureSession(const BenchProgram& program, std::vector<std::vector<double>>& bytes, std::string& problem)
{
    PtyTerminal t(program.argv, program.options);
    if (!awaitFirstFrame(t, program, problem)) return false;
    outputOf(t, "<Down>");
    const double inside = outputOf(t, kKeys[DownInside].keys);
    const double first = outputOf(t, kKeys[FirstTyped].keys);
    const double next = outputOf(t, kKeys[NextTyped].keys);
    const double back = outputOf(t, kKeys[Backspace].keys);
    outputOf(t, "<BS>");
    int downs = 2;
    double firstAtEnd = -1, nextAtEnd = -1;
    if (program.name == "talvo2") {   // mc's End goes to its last file
        outputOf(t, "<Down>");
        outputOf(t, "<End>");
        firstAtEnd = outputOf(t, kKeys[FirstAtEnd].keys);
        nextAtEnd = outputOf(t, kKeys[NextAtEnd].keys);
        outputOf(t, "<BS><BS>");
        ++downs;
    }
    for (; downs < program.windowRows - 1; ++downs) outputOf(t, "<Down>");
    const bool atLastRow = windowUnmoved(t, program);
    const double edge = outputOf(t, kKeys[DownAtEdge].keys);
    if (!atLastRow || windowUnmoved(t, program)) {
        problem = program.name + ": the Down past the window's last row did not move the window:\n" + t.screenDump();
        return false;
    }
    bytes[DownInside].push_back(inside);
    bytes[FirstTyped].push_back(first);
    bytes[NextTyped].push_back(next);
    bytes[Backspace].push_back(back);
    if (firstAtEnd >= 0) bytes[FirstAtEnd].push_back(firstAtEnd), bytes[NextAtEnd].push_back(nextAtEnd);
    bytes[DownAtEdge].push_back(edge);
    return true;
}

}  // namespace

std::vector<Figure> measureRenderBytes(const BenchProgram& program, const BenchProgram& peer, int sessions,
                                       std::vector<std::string>& problems)
{
    std::vector<std::vector<double>> bytes(kRenderKeys), peerBytes(kRenderKeys);
    bool measured = true, peerMeasured = !peer.name.empty();
    for (int i = 0; i < sessions && (measured || peerMeasured); ++i) {
        std::string problem;
        if (measured && !measureSession(program, bytes, problem)) measured = false, problems.push_back(problem);
        if (peerMeasured && !measureSession(peer, peerBytes, problem)) peerMeasured = false, problems.push_back(problem);
    }
    std::vector<Figure> figures;
    for (int k = 0; k < kRenderKeys; ++k) {
        const std::string name = std::string("bytes per key: ") + kKeys[k].name;
        const double value = measured && !bytes[k].empty() ? median(bytes[k]) : -1;
        const double peerValue = peerMeasured && !peerBytes[k].empty() ? median(peerBytes[k]) : -1;
        if (kKeys[k].target > 0) {
            figures.push_back(limited(name, value, kKeys[k].target, bytesText, peerValue));
            continue;
        }
        Figure figure = value < 0 ? notMeasured(name, "", "-") : informative(name, bytesText(value));
        figure.peer = peerValue < 0 ? "-" : bytesText(peerValue);
        figures.push_back(figure);
    }
    return figures;
}
