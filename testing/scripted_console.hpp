// The test backend: keys come from a script, the screen is read back from the grid.
#pragma once
#include <deque>
#include <string_view>
#include <vector>
#include "terminal/console_backend.hpp"

// Thrown by the scripted backend when the program waits for a key the script does not have,
// so a test that expects more keys fails instead of hanging.
struct ScriptExhausted {};

class ScriptedConsole : public ConsoleBackend {
public:
    std::deque<InputEvent> script;
    VioMode size{80, 25};
    int presents = 0;
    int suspends = 0;
    bool typeAhead = false;   // the script's keys count as already waiting (inputPending)
    // With typeAhead: each key comes this long after the one before was read (0: all at once).
    int keyGapMs = 0;
    // The clock the frame times run on: it moves only when the program waits with a timeout
    // (or for a key that comes later), so presents can be counted without timing.
    int64_t nowMs = 1'000'000;
    // Waits for output that find the terminal full: each lets the next key come instead.
    int blockedOutputWaits = 0;
    std::vector<int64_t> presentTimes;   // nowMs at each present
    std::vector<bool> mouseReports;   // what reportMouse was told, in order

    // Appends keys written as text with <Name> keys (see keyFromName) and <Resize RxC>;
    // "<<" is a literal '<'. Text is UTF-8. With typeAhead, <Pause> holds the keys after it back
    // until the program waits for a key with none waiting: they are typed after what it showed.
    void keys(std::string_view keyScript);
    void key(Key k) { script.push_back({InputEvent::Kind::KeyPress, k, 0, {}}); }
    // A mouse report at a cell (from 0), read at atMs.
    void mouse(MouseReport::Action action, int row, int col, int64_t atMs, int button = 0)
    {
        script.push_back({InputEvent::Kind::Mouse, {}, 0, {action, button, row, col, 0, atMs}});
    }

    void present(ScreenGrid&) override
    {
        ++presents;
        presentTimes.push_back(nowMs);
    }
    InputEvent waitInput() override;
    bool inputPending() override;
    Readiness awaitReady(int timeoutMs, bool forOutput) override;
    bool outputReady() override { return blockedOutputWaits == 0; }
    int64_t clockMs() override { return nowMs; }
    VioMode terminalSize() override { return size; }
    void requestTerminalSize(int rows, int cols) override;
    void suspend() override { ++suspends; }
    void resume() override {}
    void reportMouse(bool on) override { mouseReports.push_back(on); }

private:
    int64_t nextKeyAtMs_ = 0;   // with a key gap: when the next key comes
    bool frontIsPause() const;
};
