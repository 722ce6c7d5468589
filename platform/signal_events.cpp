/*
 * Records SIGWINCH and the first termination signal in flags, then writes a byte to a pipe, so a
 * poll on its read end wakes with the flag already set. A caller that drains the pipe first and
 * reads the flags afterwards misses nothing: a signal landing in between leaves a new byte.
 */
#include "platform/signal_events.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int eventPipe[2] = {-1, -1};
volatile sig_atomic_t resizeFlag = 0;
volatile sig_atomic_t firstTermination = 0;
constexpr std::array<int, 4> kSignals{SIGWINCH, SIGHUP, SIGTERM, SIGINT};
std::array<struct sigaction, 4> previous{};

void onSignal(int sig)
{
    // write may change errno, which the interrupted code may be about to test.
    const int savedErrno = errno;
    if (sig == SIGWINCH) resizeFlag = 1;
    else if (firstTermination == 0) firstTermination = sig;
    const char byte = 1;
    if (eventPipe[1] >= 0) (void)!write(eventPipe[1], &byte, 1);   // a full pipe already wakes the reader
    errno = savedErrno;
}

}  // namespace

bool installSignalEvents()
{
    if (eventPipe[0] >= 0) return true;
    // Non-blocking at both ends: the handler never stalls on a full pipe, and drainSignalEvents
    // stops at an empty one.
    if (pipe2(eventPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        eventPipe[0] = eventPipe[1] = -1;
        return false;
    }
    struct sigaction action {};
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    // With all four blocked while the handler runs, no second termination signal can slip between
    // its test and its store of firstTermination.
    for (int sig : kSignals) sigaddset(&action.sa_mask, sig);
    for (size_t i = 0; i < kSignals.size(); ++i) {
        sigaction(kSignals[i], nullptr, &previous[i]);
        // A termination signal ignored by whoever started the program (nohup) stays ignored.
        if (kSignals[i] != SIGWINCH && previous[i].sa_handler == SIG_IGN) continue;
        sigaction(kSignals[i], &action, nullptr);
    }
    return true;
}

void removeSignalEvents()
{
    if (eventPipe[0] < 0) return;
    // Dispositions go back first, so onSignal is not left writing to a closed descriptor.
    for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous[i], nullptr);
    close(eventPipe[0]);
    close(eventPipe[1]);
    eventPipe[0] = eventPipe[1] = -1;
}

int signalEventFd() { return eventPipe[0]; }

void drainSignalEvents()
{
    char buffer[64];
    while (eventPipe[0] >= 0 && read(eventPipe[0], buffer, sizeof buffer) > 0) {
    }
}

bool takeResizeSignal()
{
    if (!resizeFlag) return false;
    resizeFlag = 0;
    return true;
}

int terminationSignal() { return firstTermination; }
