// Each update of the screen, and the start up to the first frame, reaches the terminal in one
// write: a preloaded library logs every write to a terminal, and each key that changes the
// screen is answered by one.
#include <fstream>
#include <unistd.h>
#include "e2e/e2e_fixture.hpp"
#include "e2e/recorded_scripts.hpp"

namespace {

struct ShownCell {
    char32_t glyph;
    int attr, width;
    bool operator==(const ShownCell&) const = default;
};

std::vector<ShownCell> shownCells(const PtyTerminal& t) {
    std::vector<ShownCell> cells;
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) cells.push_back({t.cellChar(r, c), t.pcAttribute(r, c), t.cellWidth(r, c)});
    return cells;
}

testing::AssertionResult sameCells(const std::vector<ShownCell>& updated, const std::vector<ShownCell>& whole) {
    for (size_t i = 0; i < updated.size(); ++i)
        if (!(updated[i] == whole[i]) && !(updated[i].glyph == 0 && whole[i].glyph == 0))
            return testing::AssertionFailure() << "row " << i / 80 << ", column " << i % 80 << ": U+" << std::hex
                                               << uint32_t(updated[i].glyph) << " in " << updated[i].attr
                                               << " after the update, U+" << uint32_t(whole[i].glyph) << " in "
                                               << whole[i].attr << " drawn whole";
    return testing::AssertionSuccess();
}


class RenderWrites : public RecordedScripts {
protected:
    std::string logPath() const { return records + "/terminal-writes.log"; }

    std::unique_ptr<PtyTerminal> startLogged(const std::string& dir, const std::string& term = "xterm-256color",
                                             int rows = 25) {
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string asanOptions = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") +
                                        "verify_asan_link_order=0";
        return start({.directory = dir,
                      .env = {"LD_PRELOAD=" SYNC_CALLS_LOG_LIBRARY, "SYNC_CALLS_LOG=" + logPath(),
                              "SYNC_CALLS_TERMINAL=1", "ASAN_OPTIONS=" + asanOptions},
                      .rows = rows,
                      .term = term});
    }

    void expectUpdatesAsWholeRedraws(const char* locale);

    // The bytes of each write to the terminal, in order.
    std::vector<size_t> terminalWriteSizes() const {
        std::ifstream log(logPath());
        std::vector<size_t> sizes;
        const std::string prefix = "write terminal ";
        for (std::string line; std::getline(log, line);)
            if (line.rfind(prefix, 0) == 0) sizes.push_back(std::stoul(line.substr(prefix.size())));
        return sizes;
    }

    int terminalWrites() const { return static_cast<int>(terminalWriteSizes().size()); }
};

}  // namespace

TEST_F(RenderWrites, EveryKeyIsAnsweredInOneWrite) {
    makeDir("d");
    std::string descriptions;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "file" + std::to_string(100 + i) + ".txt";
        writeFile("d/" + name, "x");
        descriptions += name + " About " + name + ", a description of.\r\n";
    }
    writeFile("d/DESCRIPT.ION", descriptions);
    auto t = startLogged("d");
    ASSERT_TRUE(waitForList(*t));
    // Moves inside the window, typing and erasing (the counter appears), down past the window's
    // edge (a terminal scroll), a page, the help window and the list drawn again.
    std::vector<std::string> keys{"<Down>", "<Down>", "x", "y", "<BS>", "<BS>"};
    for (int i = 0; i < 22; ++i) keys.push_back("<Down>");
    for (const char* key : {"<PgDn>", "<Up>", "<F1>", "<Esc>", "<Home>"}) keys.push_back(key);
    ASSERT_TRUE(t->waitForQuiet(150));
    for (size_t i = 0; i < keys.size(); ++i) {
        unlink(logPath().c_str());
        t->type(keys[i]);
        ASSERT_TRUE(t->waitUntil([&] { return terminalWrites() > 0; }, 5000, "the update's write")) << keys[i];
        ASSERT_TRUE(t->waitForQuiet(150));
        EXPECT_EQ(terminalWrites(), 1) << "key " << i << ", " << keys[i];
    }
}

// Everything from the start to the first frame is one write: curses' own opening (the
// alternate screen or the character sets, the scroll region), the modes, a request for a
// larger window, the start-up's messages and the frame. A start slower than a frame time (a
// loaded machine) shows its messages first, in that same first write, and the list after.
TEST_F(RenderWrites, TheStartUpToTheFirstFrameIsOneWrite) {
    makeDir("d");
    std::string descriptions;
    for (int i = 0; i < 30; ++i) {
        const std::string name = "file" + std::to_string(100 + i) + ".txt";
        writeFile("d/" + name, "x");
        descriptions += name + " About " + name + "\r\n";
    }
    writeFile("d/DESCRIPT.ION", descriptions);
    struct Case {
        std::string term;
        int rows;
        std::vector<std::string> sent;   // in this order, before the frame
        std::string mark;                // in the frame's bytes
        std::string shown;               // on the screen once the frame is out
    };
    const std::vector<Case> cases{
        {"xterm-256color", 25, {"\x1b[?1049h", "\x1b[1;25r", "\x1b[?2004h", "\x1b[?1000h"}, "TALVO/2", "Entry   1 of  32"},
        {"vt100", 25, {"\x1b)0", "\x1b[1;25r"}, "TALVO/2", "Entry   1 of  32"},
        {"linux", 25, {"\x1b[1;25r"}, "TALVO/2", "Entry   1 of  32"},
        {"xterm-256color", 24, {"\x1b[?1049h", "\x1b[?2004h", "\x1b[8;25;80t"}, "Talvo/2", "Talvo/2 needs a window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term + ", " + std::to_string(c.rows) + " rows");
        unlink(logPath().c_str());
        auto t = startLogged("d", c.term, c.rows);
        ASSERT_TRUE(t->waitForText(c.shown));
        ASSERT_TRUE(t->waitForQuiet(150));
        const std::vector<size_t> sizes = terminalWriteSizes();
        ASSERT_FALSE(sizes.empty());
        const std::string first = t->rawOutput().substr(0, sizes[0]);
        size_t at = 0;
        for (const std::string& bytes : c.sent) {
            at = first.find(bytes, at);
            ASSERT_NE(at, std::string::npos) << testing::PrintToString(bytes) << " not in order in the first write "
                                             << testing::PrintToString(first.substr(0, 120));
        }
        if (sizes.size() > 1) {   // a slow start: its messages went first
            EXPECT_NE(first.find("Sorting"), std::string::npos) << sizes.size() << " writes, the first no frame";
            continue;
        }
        EXPECT_LT(at, first.find(c.mark)) << testing::PrintToString(first.substr(0, 120));
    }
}

// Recorded key scripts, each key's update against the same screen drawn whole: a resize to a
// wider window and back makes the program draw every cell, and nothing may differ. A resize
// makes the renderer forget what the terminal holds (the place sc saved among it), so one
// script compares only after its last key: each update builds on the one before.
void RenderWrites::expectUpdatesAsWholeRedraws(const char* locale) {
    makeDescribedDirectory();
    for (const RecordedScript& script : recordedScripts()) {
        auto t = start({.directory = "d", .env = {std::string("LC_ALL=") + locale}});
        ASSERT_TRUE(waitForList(*t));
        if (!script.before.empty()) t->type(script.before);
        for (size_t i = 0; i < script.keys.size(); ++i) {
            const std::string where = std::string(locale) + ", " + script.name + ", key " + std::to_string(i);
            long sleeps = t->sleepCount();
            t->type(script.keys[i]);
            ASSERT_TRUE(t->waitForSettled(sleeps)) << where;
            if (script.lastOnly && i + 1 < script.keys.size()) continue;
            const std::vector<ShownCell> updated = shownCells(*t);
            for (const int cols : {81, 80}) {
                sleeps = t->sleepCount();
                t->resize(25, cols);
                ASSERT_TRUE(t->waitForSettled(sleeps)) << where;
            }
            ASSERT_TRUE(sameCells(updated, shownCells(*t))) << where << "\n" << t->screenDump();
        }
        t->type("<Esc>");
        if (t->waitForText("Save before exit", 1000)) t->type("n");   // the typing script's edit
        ASSERT_TRUE(t->waitForExit());
    }
}

TEST_F(RenderWrites, EachKeysUpdateShowsWhatAWholeRedrawShowsInUtf8) { expectUpdatesAsWholeRedraws("C.UTF-8"); }

TEST_F(RenderWrites, EachKeysUpdateShowsWhatAWholeRedrawShowsInTheCLocale) { expectUpdatesAsWholeRedraws("C"); }
