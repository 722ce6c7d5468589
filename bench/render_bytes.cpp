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
enum { DownInside, FirstTyped, NextTyped, Backspace, FirstAtEnd, NextAtEnd, DownAtEdge, PageDown, kRenderKeys };
constexpr RenderKey kKeys[kRenderKeys] = {
    {"Down inside the window", "<Down>", 160},
    {"typed character, first on the row, in front of its text", "x", 0},
    {"typed character, the next, in front of its text", "y", 0},
    {"Backspace", "<BS>", 22},
    {"typed character, first on the row, at the end of its text", "x", 36},
    {"typed character, the next, at the end of its text", "y", 18},
    {"Down at the window's edge (terminal scroll)", "<Down>", 175},
    {"PgDn after it (a new screenful)", "<PgDn>", 0},
};
// PgDn's bytes at most this many times nnn's.
constexpr double kPageDownOfNnn = 1.2;

double outputOf(PtyTerminal& t, const std::string& keys)
{
    t.waitForQuiet(kQuietMs);
    t.resetByteCount();
    t.type(keys);
    t.waitForQuiet(kQuietMs);
    return static_cast<double>(t.rawOutput().size());
}

// The list's first row still shows what it showed at the start: the window has not moved.
// talvo2 keeps ".." on row 1 and its cursor on the list; mc's cursor stays on its command
// line, the left panel's ".." on row 3; nnn lists no "..", its first entry on row 2.
bool windowUnmoved(const PtyTerminal& t, const BenchProgram& program, const std::string& nnnTop)
{
    if (program.name == "nnn") return t.rowText(2) == nnnTop;
    return program.name == "mc" ? t.rowText(3).rfind("│/..", 0) == 0
                                : t.rowText(1).find("..") != std::string::npos;
}

// nnn keeps its cursor off the window's last rows: the bytes of the first Down that moves its
// window, -1 when none of a window's worth did.
double firstScrollingDown(PtyTerminal& t, const BenchProgram& program, const std::string& top)
{
    for (int down = 0; down < program.windowRows; ++down) {
        const double bytes = outputOf(t, "<Down>");
        if (t.rowText(2) != top) return bytes;
    }
    return -1;
}

bool measureSession(const BenchProgram& program, std::vector<std::vector<double>>& bytes, std::string& problem)
{
    PtyTerminal t(program.argv, program.options);
    if (!awaitFirstFrame(t, program, problem)) return false;
    const std::string nnnTop = t.rowText(2);
    outputOf(t, "<Down>");
    const double inside = outputOf(t, kKeys[DownInside].keys);
    // nnn has no line to type into: its letters are commands, its Backspace goes up a directory.
    const bool types = program.name != "nnn";
    const double first = types ? outputOf(t, kKeys[FirstTyped].keys) : -1;
    const double next = types ? outputOf(t, kKeys[NextTyped].keys) : -1;
    const double back = types ? outputOf(t, kKeys[Backspace].keys) : -1;
    if (types) outputOf(t, "<BS>");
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
    if (program.name != "nnn")
        for (; downs < program.windowRows - 1; ++downs) outputOf(t, "<Down>");
    const bool atLastRow = windowUnmoved(t, program, nnnTop);
    const double edge = program.name == "nnn" ? firstScrollingDown(t, program, nnnTop) : outputOf(t, kKeys[DownAtEdge].keys);
    if (!atLastRow || edge < 0 || windowUnmoved(t, program, nnnTop)) {
        problem = program.name + ": the Down past the window's last row did not move the window:\n" + t.screenDump();
        return false;
    }
    bytes[DownInside].push_back(inside);
    if (types) bytes[FirstTyped].push_back(first), bytes[NextTyped].push_back(next), bytes[Backspace].push_back(back);
    if (firstAtEnd >= 0) bytes[FirstAtEnd].push_back(firstAtEnd), bytes[NextAtEnd].push_back(nextAtEnd);
    bytes[DownAtEdge].push_back(edge);
    const std::string pageRow = t.rowText(5);
    bytes[PageDown].push_back(outputOf(t, kKeys[PageDown].keys));
    if (t.rowText(5) == pageRow) {
        problem = program.name + ": PgDn did not move the window:\n" + t.screenDump();
        return false;
    }
    return true;
}

}  // namespace

std::vector<Figure> measureRenderBytes(const BenchProgram& program, const std::vector<BenchProgram>& peers, int sessions,
                                       std::vector<std::string>& problems)
{
    std::vector<std::vector<double>> bytes(kRenderKeys);
    std::vector<std::vector<std::vector<double>>> peerBytes(peers.size(), std::vector<std::vector<double>>(kRenderKeys));
    bool measured = true;
    std::vector<bool> peerMeasured;
    for (const BenchProgram& peer : peers) peerMeasured.push_back(!peer.name.empty());
    for (int i = 0; i < sessions; ++i) {
        std::string problem;
        if (measured && !measureSession(program, bytes, problem)) measured = false, problems.push_back(problem);
        for (size_t p = 0; p < peers.size(); ++p)
            if (peerMeasured[p] && !measureSession(peers[p], peerBytes[p], problem))
                peerMeasured[p] = false, problems.push_back(problem);
    }
    std::vector<Figure> figures;
    for (int k = 0; k < kRenderKeys; ++k) {
        const std::string name = std::string("bytes per key: ") + kKeys[k].name;
        const double value = measured && !bytes[k].empty() ? median(bytes[k]) : -1;
        std::vector<double> peerValues;
        for (size_t p = 0; p < peers.size(); ++p)
            peerValues.push_back(peerMeasured[p] && !peerBytes[p][k].empty() ? median(peerBytes[p][k]) : -1);
        if (kKeys[k].target > 0) {
            figures.push_back(limited(name, value, kKeys[k].target, bytesText, peerValues));
            continue;
        }
        Figure figure = value < 0 ? notMeasured(name, "", "-") : informative(name, bytesText(value));
        figure = withPeers(figure, value, peerValues, bytesText);
        const double nnn = peerValues.size() > 1 ? peerValues[1] : -1;
        if (k == PageDown && value >= 0 && nnn > 0) {
            figure.target = "<= " + ratioText(kPageDownOfNnn) + " nnn";
            figure.ofTarget = ratioText(value / (kPageDownOfNnn * nnn));
            figure.verdict = value <= kPageDownOfNnn * nnn ? Verdict::Ok : Verdict::Missed;
        }
        figures.push_back(figure);
    }
    return figures;
}
