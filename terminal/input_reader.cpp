#include "terminal/input_reader.hpp"

#include <cerrno>
#include <poll.h>
#include <unistd.h>
#include <utility>
#include "terminal/frame_acknowledgement.hpp"
#include "terminal/signal_events.hpp"
#include "terminal/steady_ms.hpp"

DecodedKey InputReader::front(bool escTimeout)
{
    if (used_ < input_.size() && learnKeys) std::exchange(learnKeys, nullptr)(decoder);
    while (used_ < input_.size()) {
        const DecodedKey d = decodeKey(decoder, std::string_view(input_).substr(used_), escTimeout);
        if (d.status != DecodedKey::Status::Invalid) return d;
        if (std::string_view(input_).substr(used_, d.used) == kStatusAnswer) {
            ++statusAnswers_.count;
            statusAnswers_.lastMs = steadyMs();
        }
        used_ += d.used;
    }
    return {};
}

InputReader::Woke InputReader::wait(int timeoutMs, const Wait& what)
{
    lastRead_ = false;
    pollfd fds[3] = {{what.input ? inFd_ : -1, POLLIN, 0},
                     {what.outFd, POLLOUT, 0},
                     {what.signals ? signalEventFd() : -1, POLLIN, 0}};
    const int ready = poll(fds, 3, timeoutMs);
    if (ready < 0) return Woke::Interrupted;   // EINTR: a signal; its flag is for the caller
    if (ready == 0) return Woke::Timeout;
    if (fds[1].revents) return Woke::Output;   // an error too: the write will find it
    if (fds[2].revents) drainSignalEvents();
    if (fds[0].revents) lastRead_ = readInput();
    return Woke::Ready;
}

InputEvent InputReader::eventOf(const DecodedKey& key)
{
    if (!key.isMouse) return {InputEvent::Kind::KeyPress, key.key, 0, {}};
    InputEvent event{InputEvent::Kind::Mouse, {}, 0, key.mouse};
    event.mouse.atMs = steadyMs();
    return event;
}

// Appends what the terminal has; false when nothing came. Consumed bytes are dropped first, so
// the buffer stays one read long however long the burst.
bool InputReader::readInput()
{
    input_.erase(0, used_);
    used_ = 0;
    char buffer[4096];
    const ssize_t n = read(inFd_, buffer, sizeof buffer);
    if (n > 0) input_.append(buffer, static_cast<size_t>(n));
    else if (n == 0 || (errno != EINTR && errno != EAGAIN)) gone_ = true;
    return n > 0;
}
