/*
 * Turns a key script into a queue of input events and plays it back on a simulated clock. Named
 * keys, resizes and pauses share that queue with plain text, so their order is kept. Waiting moves
 * the clock forward instead of sleeping, and reading an event sets the earliest time of the next
 * one.
 */
#include "testing/scripted_console.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include "text/utf8_codec.hpp"

namespace {

// A <Pause> in the script: a resize event no real size gives.
constexpr int kPauseMark = -1;

}  // namespace

void ScriptedConsole::keys(std::string_view keyScript)
{
    std::string plain;
    auto flushPlain = [&] {
        // Decoded as a whole run, since a UTF-8 character can span several bytes of the script.
        for (char32_t c : decodeUtf8Lossless(plain)) key({-1, static_cast<int>(c)});
        plain.clear();
    };
    for (size_t i = 0; i < keyScript.size(); ++i) {
        if (keyScript[i] != '<') {
            plain.push_back(keyScript[i]);
            continue;
        }
        if (i + 1 < keyScript.size() && keyScript[i + 1] == '<') {
            plain.push_back('<');
            ++i;
            continue;
        }
        const size_t close = keyScript.find('>', i);
        const std::string_view name = keyScript.substr(i + 1, close - i - 1);
        // Text before the name must be queued first to keep the typed order.
        flushPlain();
        int rows = 0, cols = 0;
        Key k;
        if (name == "Pause") {
            script.push_back({InputEvent::Kind::Resize, {}, kPauseMark, {}});
        } else if (std::sscanf(std::string(name).c_str(), "Resize %dx%d", &cols, &rows) == 2) {
            // Both sizes travel in one number: 25 rows and 80 columns give 25080, which waitInput
            // splits again.
            script.push_back({InputEvent::Kind::Resize, {}, rows * 1000 + cols, {}});
        } else if (keyFromName(name, k)) {
            key(k);
        }
        i = close;
    }
    flushPlain();
}

bool ScriptedConsole::frontIsPause() const
{
    return !script.empty() && script.front().kind == InputEvent::Kind::Resize && script.front().signal == kPauseMark;
}

bool ScriptedConsole::inputPending()
{
    return typeAhead && !script.empty() && !frontIsPause() && nowMs >= nextKeyAtMs_;
}

// Keys come only when waited for, or after their gap: a timed wait that a key's time falls
// in ends at that time.
Readiness ScriptedConsole::awaitReady(int timeoutMs, bool forOutput)
{
    if (inputPending()) return Readiness::Input;
    const bool keyComing = typeAhead && !script.empty() && !frontIsPause();
    if (forOutput && blockedOutputWaits > 0) {
        --blockedOutputWaits;
        if (!script.empty() && !frontIsPause()) {
            nowMs = std::max(nowMs, nextKeyAtMs_);
            return Readiness::Input;
        }
        return Readiness::Output;
    }
    if (forOutput) return Readiness::Output;
    // With the next key at 1050 and the clock at 1000, a timeout of 100 ends at 1050 with input;
    // one of 20 ends at 1020 without.
    if (keyComing && nextKeyAtMs_ <= nowMs + timeoutMs) {
        nowMs = nextKeyAtMs_;
        return Readiness::Input;
    }
    nowMs += timeoutMs;
    return Readiness::Timeout;
}

InputEvent ScriptedConsole::waitInput()
{
    while (frontIsPause()) script.pop_front();
    // Checked after the pauses are dropped, so a script with only pauses left counts as exhausted.
    if (script.empty()) throw ScriptExhausted{};
    nowMs = std::max(nowMs, nextKeyAtMs_);
    // The gap counts from this read, not from when the key became due.
    nextKeyAtMs_ = nowMs + keyGapMs;
    InputEvent event = script.front();
    script.pop_front();
    if (event.kind == InputEvent::Kind::Resize) {
        size = {event.signal % 1000, event.signal / 1000};
        event.signal = 0;
    }
    return event;
}

void ScriptedConsole::requestTerminalSize(int rows, int cols)
{
    // Each dimension only grows, and no resize event is queued.
    if (rows > size.rows) size.rows = rows;
    if (cols > size.cols) size.cols = cols;
}
