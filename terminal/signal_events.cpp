#include "terminal/signal_events.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int eventPipe[2] = {-1, -1};
volatile sig_atomic_t resizeFlag = 0;
volatile sig_atomic_t stopFlag = 0;
volatile sig_atomic_t firstTermination = 0;
struct sigaction previous[NSIG] {};
bool changed[NSIG] = {};

enum class Handling { Untouched, Event, Ignore };

// SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP and SIGSYS report a fault of the program
// itself: they stay with the terminal session's restore-and-die handler.
bool endsTheProgram(int sig)
{
    static constexpr std::array kEnding{
        SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO, SIGPWR,
#ifdef SIGSTKFLT
        SIGSTKFLT,
#endif
    };
    return std::find(kEnding.begin(), kEnding.end(), sig) != kEnding.end() || (sig >= SIGRTMIN && sig <= SIGRTMAX);
}

Handling handlingOf(int sig)
{
    if (sig == SIGWINCH || sig == SIGTSTP || endsTheProgram(sig)) return Handling::Event;
    if (sig == SIGPIPE || sig == SIGXFSZ) return Handling::Ignore;
    return Handling::Untouched;
}

void onSignal(int sig)
{
    const int savedErrno = errno;
    if (sig == SIGWINCH) resizeFlag = 1;
    else if (sig == SIGTSTP) stopFlag = 1;
    else if (firstTermination == 0) firstTermination = sig;
    const char byte = 1;
    if (eventPipe[1] >= 0) (void)!write(eventPipe[1], &byte, 1);   // a full pipe already wakes the reader
    errno = savedErrno;
}

struct sigaction withHandler(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = handler == onSignal ? SA_RESTART : 0;
    sigfillset(&action.sa_mask);   // one handler at a time: the first ending signal is the one kept
    return action;
}

// One call that sets the handler and gives the one before. The caller blocks the signal
// meanwhile: one that came while it was taken over and is then given back to SIG_IGN is
// dropped as ignored, never taken for an event.
void takeOver(int sig, Handling handling)
{
    const struct sigaction action = withHandler(handling == Handling::Event ? onSignal : SIG_IGN);
    changed[sig] = sigaction(sig, &action, &previous[sig]) == 0;
    // A signal ignored by whoever started the program (nohup) stays ignored; SIGWINCH excepted.
    if (changed[sig] && handling == Handling::Event && sig != SIGWINCH && previous[sig].sa_handler == SIG_IGN) {
        sigaction(sig, &previous[sig], nullptr);
        changed[sig] = false;
    }
}

}  // namespace

bool installSignalEvents()
{
    if (eventPipe[0] >= 0) return true;
    if (pipe2(eventPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        eventPipe[0] = eventPipe[1] = -1;
        return false;
    }
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    for (int sig = 1; sig < NSIG; ++sig)
        if (const Handling handling = handlingOf(sig); handling != Handling::Untouched) takeOver(sig, handling);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return true;
}

void removeSignalEvents()
{
    if (eventPipe[0] < 0) return;
    for (int sig = 1; sig < NSIG; ++sig)
        if (changed[sig]) sigaction(sig, &previous[sig], nullptr);
    std::fill(std::begin(changed), std::end(changed), false);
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

bool takeStopSignal()
{
    if (!stopFlag) return false;
    stopFlag = 0;
    return true;
}

// The default action stops the process inside raise; SIGCONT lets raise return.
void stopUntilContinued()
{
    const struct sigaction standard = withHandler(SIG_DFL);
    struct sigaction ours {};
    sigaction(SIGTSTP, &standard, &ours);
    sigset_t stop, mask;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, &mask);
    raise(SIGTSTP);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
}

int terminationSignal() { return firstTermination; }


