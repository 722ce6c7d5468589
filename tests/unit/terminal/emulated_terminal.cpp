/*
 * Gives tests a terminal built on a pseudo terminal pair: the code under test uses the slave, and
 * a reader thread collects what reaches the master in a buffer guarded by a mutex. sync() waits
 * for that output and feeds it to the emulated screen. The queries for text, colours and cursor
 * read that screen, so they show the state as of the last sync(). Typed bytes go the other way,
 * into the master.
 */
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <thread>
#include <unistd.h>
#include "emulated_terminal.hpp"
#include "support/pty_screen.hpp"

namespace {
// An OSC the renderer never sends: once it arrives, so has everything written before it.
const std::string kMarker = "\x1b]7777;sync\x07";
// The bytes without the repeats a terminal that repeats only printable ASCII ignores: a repeat
// counts only right after such a character, never after another character, a control or a
// sequence. lastAscii carries over from one call to the next.
std::string withAsciiRepeatsOnly(const std::string& bytes, bool& lastAscii)
{
    std::string out;
    for (size_t at = 0; at < bytes.size();) {
        const unsigned char b = static_cast<unsigned char>(bytes[at]);
        if (b != 0x1b || at + 1 >= bytes.size() || bytes[at + 1] != '[') {
            lastAscii = b >= 0x20 && b <= 0x7E;
            out += bytes[at++];
            continue;
        }
        // The sequence ends at its first byte from 0x40 to 0x7E; parameters such as the 5 in
        // "\x1b[5b" lie below that range.
        size_t end = at + 2;
        while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
        const bool repeat = end < bytes.size() && bytes[end] == 'b';
        // In "x\x1b[5b\x1b[5b" the first repeat follows x and is kept; the second follows a
        // sequence and is dropped. For a sequence cut off at the end, append stops at the last
        // byte there is.
        if (!repeat || lastAscii) out.append(bytes, at, end + 1 - at);
        lastAscii = false;
        at = end + 1;
    }
    return out;
}

}  // namespace

struct EmulatedTerminal::State {
    bool asciiRepeatsOnly = false;
    bool lastAscii = false;
    // Used only by the thread that calls sync() and the queries, never by the reader, so the
    // queries take no lock.
    PtyScreen screen;
    int master = -1, slave = -1;
    std::mutex mutex;
    std::condition_variable arrived;
    std::string received;
    bool stop = false;
    std::thread reader;

    State(int rows, int cols) : screen(rows, cols) {}

    // Drains the master all the time, so a large update never blocks the writer.
    void readLoop()
    {
        char buffer[4096];
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (stop) return;
            }
            pollfd fd{master, POLLIN, 0};
            // The 20 ms limit lets the loop look at stop again when no output comes. The mutex is
            // free during the wait, so sync() can get at the buffer.
            if (poll(&fd, 1, 20) <= 0) continue;
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) continue;
            std::lock_guard lock(mutex);
            received.append(buffer, static_cast<size_t>(n));
            arrived.notify_all();
        }
    }
};

EmulatedTerminal::EmulatedTerminal(int rows, int cols) : state_(std::make_unique<State>(rows, cols))
{
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    if (openpty(&state_->master, &state_->slave, nullptr, nullptr, &size) != 0) ADD_FAILURE() << "openpty";
    // Started only after openpty has filled in the descriptors, since the loop reads master
    // without a lock.
    state_->reader = std::thread([this] { state_->readLoop(); });
}

EmulatedTerminal::~EmulatedTerminal()
{
    {
        // The lock ends with this block: held during join, it would keep the reader from ever
        // seeing stop. The descriptors are closed after the join because the reader polls master
        // until then.
        std::lock_guard lock(state_->mutex);
        state_->stop = true;
    }
    state_->reader.join();
    close(state_->master);
    close(state_->slave);
}

int EmulatedTerminal::slaveFd() const { return state_->slave; }
void EmulatedTerminal::repeatOnlyAscii() { state_->asciiRepeatsOnly = true; }

std::string EmulatedTerminal::sync()
{
    if (write(state_->slave, kMarker.data(), kMarker.size()) != static_cast<ssize_t>(kMarker.size()))
        ADD_FAILURE() << "marker not written";
    std::unique_lock lock(state_->mutex);
    // The wait releases the mutex so the reader can append. The whole buffer is searched each
    // time, as the marker may arrive split over two reads.
    const bool seen = state_->arrived.wait_for(lock, std::chrono::seconds(10), [&] {
        return state_->received.find(kMarker) != std::string::npos;
    });
    if (!seen) {
        ADD_FAILURE() << "the terminal output never arrived";
        return {};
    }
    const size_t at = state_->received.find(kMarker);
    std::string bytes = state_->received.substr(0, at);
    // The marker goes too, so it reaches neither the screen nor the caller; bytes behind it stay
    // for the next call.
    state_->received.erase(0, at + kMarker.size());
    // Only the screen gets the filtered bytes. The caller gets them as sent, so checks on length
    // and content see the real output.
    state_->screen.feed(state_->asciiRepeatsOnly ? withAsciiRepeatsOnly(bytes, state_->lastAscii) : bytes);
    return bytes;
}

void EmulatedTerminal::type(const std::string& bytes)
{
    if (write(state_->master, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        ADD_FAILURE() << "typed bytes not written";
}

std::string EmulatedTerminal::rowText(int row) const { return state_->screen.rowText(row); }
char32_t EmulatedTerminal::cellChar(int row, int col) const { return state_->screen.cellChar(row, col); }
int EmulatedTerminal::cellWidth(int row, int col) const { return state_->screen.cellWidth(row, col); }
int EmulatedTerminal::pcAttribute(int row, int col) const
{
    return pcAttributeOf(state_->screen.cellColors(row, col));
}
std::pair<int, int> EmulatedTerminal::cursor() const { return state_->screen.cursor(); }
bool EmulatedTerminal::cursorVisible() const { return state_->screen.properties().cursorVisible; }
bool EmulatedTerminal::cursorIsUnderline() const
{
    return state_->screen.properties().cursorShape == TerminalCursorShape::Underline;
}
bool EmulatedTerminal::altScreen() const { return state_->screen.properties().altScreen; }
