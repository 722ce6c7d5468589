// Each update of the screen reaches the terminal in one write: a preloaded library logs every
// write to a terminal, and each key that changes the screen is answered by one.
#include <fstream>
#include <unistd.h>
#include "e2e/e2e_fixture.hpp"

namespace {

class RenderWrites : public E2ETest {
protected:
    std::string logPath() const { return records + "/terminal-writes.log"; }

    std::unique_ptr<PtyTerminal> startLogged(const std::string& dir) {
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string asanOptions = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") +
                                        "verify_asan_link_order=0";
        return start({.directory = dir,
                      .env = {"LD_PRELOAD=" SYNC_CALLS_LOG_LIBRARY, "SYNC_CALLS_LOG=" + logPath(),
                              "SYNC_CALLS_TERMINAL=1", "ASAN_OPTIONS=" + asanOptions}});
    }

    int terminalWrites() const {
        std::ifstream log(logPath());
        int n = 0;
        for (std::string line; std::getline(log, line);) n += line == "write terminal";
        return n;
    }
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
