#include "terminal/key_reading.hpp"

#include <algorithm>
#include <chrono>
#include <csignal>
#include "terminal/pc_keys.hpp"
#include "terminal/signal_events.hpp"
#include "terminal/size_notice.hpp"
#include "terminal/steady_ms.hpp"
#include "terminal/terminfo_keys.hpp"

namespace {

constexpr int kEscPauseMs = 25;
// Room in the key trie for what terminfo's key strings add to the xterm forms.
constexpr size_t kTerminfoKeyNodes = 64;

InputEvent terminate(int signal)
{
    InputEvent event;
    event.kind = InputEvent::Kind::Terminate;
    event.signal = signal;
    return event;
}

// An erase character that is no key of its own (CR, LF, ESC) is Backspace too.
bool eraseIsBackspace(char erase)
{
    return (erase > 0 && erase < 0x20 && erase != '\r' && erase != '\n' && erase != '\x1b') || erase == 0x7F;
}

}  // namespace

// The trie's room is taken at start, before the table's allocations: taken at the first key
// instead, it sits among the freed blocks a save would reuse (100,000 entries: 2 MiB more at
// F2). It is filled when the first bytes are decoded, after the first frame.
void KeyReading::learnKeys(char eraseChar)
{
    reader_.decoder.keys.nodes.reserve(kXtermKeyNodes + kTerminfoKeyNodes);
    reader_.learnKeys = [eraseChar](KeyDecoder& decoder) { fillKeys(decoder, eraseChar); };
}

void KeyReading::fillKeys(KeyDecoder& decoder, char eraseChar)
{
    KeyTable keys;   // before the xterm forms, which go straight into the trie
    addTerminfoKeys(keys);
    if (eraseIsBackspace(eraseChar)) keys.insert(keys.begin(), {std::string(1, eraseChar), pc::kBackspaceKey});
    KeyTrieBuilder trie;
    trie.trie = std::move(decoder.keys);   // the room reserved at start
    for (const KeySequence& s : keys) addKey(trie, s.bytes, s.key);
    addXtermKeys(trie);
    decoder.keys = std::move(trie.trie);
}

// A key typed just after the window grew back belongs to the screen it will act on, even
// when the resize signal has not been taken yet.
KeyReading::UnderNotice KeyReading::keyUnderNotice()
{
    if (!belowGridSize(screen_.drawnSize())) return UnderNotice::No;
    if (belowGridSize(screen_.windowSize())) return UnderNotice::Drop;
    resizePending_ = true;
    return UnderNotice::ResizeFirst;
}

// A termination, the terminal gone or a resize; a stop from outside is carried out here.
std::optional<InputEvent> KeyReading::signalledEvent()
{
    if (const int sig = terminationSignal()) return terminate(sig);
    if (reader_.terminalGone()) return terminate(0);
    if (takeStopSignal()) screen_.stopForShell();
    if (takeResizeSignal() || resizePending_) {
        resizePending_ = false;
        screen_.applyWindowSize();
        return InputEvent{InputEvent::Kind::Resize, {}, 0, {}};
    }
    return std::nullopt;
}

InputEvent KeyReading::wait()
{
    for (;;) {
        if (const std::optional<InputEvent> event = signalledEvent()) return *event;
        const DecodedKey d = reader_.front(escTimedOut_);
        escTimedOut_ = false;
        if (d.status == DecodedKey::Status::Complete) {
            if (const std::optional<InputEvent> event = takeKey(d)) return *event;
            continue;
        }
        const int waitMs = reader_.holdsPartOfAKey() ? kEscPauseMs : -1;   // an Esc or a cut-off sequence
        if (reader_.wait(waitMs, {}) == InputReader::Woke::Timeout) escTimedOut_ = true;
    }
}

// One read of what has come, then the key in front. Bytes that may start a sequence get the
// Esc pause wait gives them, so a lone ESC is the Esc key here too.
std::optional<InputEvent> KeyReading::poll()
{
    for (;;) {
        reader_.wait(0, {});
        if (const std::optional<InputEvent> event = signalledEvent()) return event;
        DecodedKey d = reader_.front(false);
        if (d.status != DecodedKey::Status::Complete && reader_.holdsPartOfAKey()) {
            const bool more = reader_.wait(kEscPauseMs, {true, false}) == InputReader::Woke::Ready && reader_.lastWaitRead();
            d = reader_.front(!more);
        }
        if (d.status != DecodedKey::Status::Complete) return std::nullopt;
        if (const std::optional<InputEvent> event = takeKey(d)) return event;
    }
}

// The decoded key in front taken: its event, or nothing when it is dropped under the size
// notice (or waits for the resize that came first, which is made pending).
std::optional<InputEvent> KeyReading::takeKey(const DecodedKey& d)
{
    const UnderNotice under = keyUnderNotice();
    if (under == UnderNotice::ResizeFirst) return std::nullopt;
    reader_.consume(d);
    if (under == UnderNotice::Drop && !d.isMouse && leavesUnderNotice(d.key)) return terminate(SIGTERM);
    if (under == UnderNotice::Drop) return std::nullopt;   // nothing else acts unseen under the notice
    return InputReader::eventOf(d);
}

bool KeyReading::pending()
{
    for (;;) {
        const DecodedKey d = reader_.front(false);
        if (d.status == DecodedKey::Status::Complete && keyUnderNotice() == UnderNotice::Drop &&
            (d.isMouse || !leavesUnderNotice(d.key))) {
            reader_.consume(d);   // as wait drops it
            continue;
        }
        if (d.status == DecodedKey::Status::Complete) return true;
        if (reader_.wait(0, {true, false}) != InputReader::Woke::Ready || !reader_.lastWaitRead()) return false;
    }
}

// A signal's event or a whole key waiting for wait; a stop is carried out here, as wait would.
bool KeyReading::eventWaiting()
{
    if (terminationSignal() || reader_.terminalGone() || resizePending_) return true;
    if (takeResizeSignal()) return resizePending_ = true;
    if (takeStopSignal()) screen_.stopForShell();
    return reader_.front(false).status == DecodedKey::Status::Complete;
}

// Bytes that decode to nothing (a reply, a motion report) do not end the wait: a present
// put off for them would wait for the next real key. On a slow link the wait for output is
// also one for the answer to the last frame's status request.
Readiness KeyReading::awaitReady(int timeoutMs, int outFd)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (eventWaiting()) return Readiness::Input;
        takeAnswers();
        const int heldMs = outFd >= 0 ? acknowledgement_.msUntilGivenUp(steadyMs()) : -1;
        int waitMs = heldMs;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return Readiness::Timeout;
            waitMs = heldMs < 0 ? static_cast<int>(left) : std::min(heldMs, static_cast<int>(left));
        }
        const InputReader::Woke woke = reader_.wait(waitMs, {true, true, heldMs < 0 ? outFd : -1});
        if (woke == InputReader::Woke::Output) return Readiness::Output;
        if (woke == InputReader::Woke::Timeout && heldMs < 0) return Readiness::Timeout;
    }
}

bool KeyReading::outputReady(int outFd)
{
    reader_.front(false);   // drops an answer already read
    takeAnswers();
    if (!acknowledgement_.mayPresent(steadyMs())) return false;
    const InputReader::Woke woke = reader_.wait(0, {false, false, outFd});
    return woke == InputReader::Woke::Output || woke == InputReader::Woke::Interrupted;   // an error: the write finds it
}

void KeyReading::takeAnswers()
{
    const InputReader::StatusAnswers answers = reader_.takeStatusAnswers();
    if (answers.count > 0) acknowledgement_.answered(answers.lastMs);
}

std::string_view KeyReading::statusRequestFor(size_t frameBytes)
{
    takeAnswers();
    return acknowledgement_.requestFor(frameBytes, steadyMs());
}

void KeyReading::awaitAnswerInFlight()
{
    constexpr int64_t kMostWaitMs = 1000;
    const int64_t until = steadyMs() + kMostWaitMs;
    while (acknowledgement_.awaitingAnswer() && steadyMs() < until) {
        if (reader_.wait(static_cast<int>(until - steadyMs()), {true, false}) != InputReader::Woke::Ready) return;
        reader_.front(false);
        takeAnswers();
    }
}
