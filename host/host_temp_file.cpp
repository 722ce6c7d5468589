/*
 * Makes, names and removes the new file of a save, and lets termination signals remove it while it
 * has a name. openTempBeside tries for a nameless file first and falls back to a named one;
 * nameTempFile later links a nameless one beside the target. After that, tempFileRenamed or
 * discardTempFile ends the tracking. pendingPath and pendingNamed tell the signal handler what to
 * unlink, so they change together with TempFile::named.
 */
#include "host/host_temp_file.hpp"

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>
#include "host/host_file_writing.hpp"

namespace {

// The one named new file a signal is to remove; saves come one at a time.
char pendingPath[PATH_MAX + 1];
volatile sig_atomic_t pendingNamed = 0;

// Catchable signals are held while a name appears or goes, so the handler never sees a name
// that is half recorded.
struct SignalsHeld {
    sigset_t before;
    SignalsHeld()
    {
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, &before);
    }
    // Signals that came in meanwhile are delivered here, once the record is complete.
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before, nullptr); }
};

void remember(const std::string& path)
{
    const size_t length = std::min(path.size(), sizeof pendingPath - 1);
    std::memcpy(pendingPath, path.data(), length);
    pendingPath[length] = '\0';
    pendingNamed = 1;
}

std::string procLink(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// linkat of an O_TMPFILE file needs /proc, or for AT_EMPTY_PATH a capability root has.
bool linkable(int fd) { return access(procLink(fd).c_str(), F_OK) == 0 || geteuid() == 0; }

// Overwrites the last six characters, so name must have at least six; a byte of 200 gives 200 % 62
// = 14, the letter O.
void fillRandom(std::string& name)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6] = {};
    if (getrandom(bytes, sizeof bytes, 0) != sizeof bytes)
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(std::rand());
    for (size_t i = 0; i < sizeof bytes; ++i) name[name.size() - sizeof bytes + i] = letters[bytes[i] % 62];
}

bool linkAs(int fd, const std::string& path)
{
    if (linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
    // The name is taken, so the /proc route is not tried; errno stays EEXIST, which makes
    // nameTempFile draw another name.
    if (errno == EEXIST) return false;
    // Without AT_SYMLINK_FOLLOW this would try to link the /proc symlink itself, not the open
    // file.
    return linkat(AT_FDCWD, procLink(fd).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

void onTermination(int sig)
{
    const int saved = errno;
    if (pendingNamed) unlink(pendingPath);
    // SA_RESETHAND gave the signal its default action back: it ends the program on return.
    raise(sig);
    errno = saved;
}

constexpr std::array kEnding{SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                             SIGXCPU, SIGPIPE, SIGIO, SIGPWR,
#ifdef SIGSTKFLT
                             SIGSTKFLT,
#endif
};

void catchUnlessIgnored(int sig, const struct sigaction& action)
{
    struct sigaction before {};
    if (sigaction(sig, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) sigaction(sig, &action, nullptr);
}

}  // namespace

TempFile openTempBeside(const std::string& target)
{
    TempFile temp;
    temp.fd = open(directoryOf(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (temp.fd >= 0 && linkable(temp.fd)) return temp;
    // This file could not be given a name later, so a named one replaces it.
    if (temp.fd >= 0) close(temp.fd);
    temp.path = temporaryTemplateBeside(target);
    const SignalsHeld held;
    temp.fd = mkostemp(temp.path.data(), O_CLOEXEC);
    if (temp.fd >= 0) {
        temp.named = true;
        // The path is final only now: mkostemp has filled in its template in place.
        remember(temp.path);
    }
    return temp;
}

bool nameTempFile(TempFile& temp, const std::string& target)
{
    if (temp.named) return true;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = temporaryTemplateBeside(target);
        fillRandom(path);
        const SignalsHeld held;
        remember(path);
        if (linkAs(temp.fd, path)) {
            temp.path = path;
            temp.named = true;
            return true;
        }
        // The link failed, so a file of this name is not ours; with the flag left set, the handler
        // would delete it.
        pendingNamed = 0;
        if (errno != EEXIST) return false;
    }
    return false;
}

void tempFileRenamed(TempFile& temp)
{
    temp.named = false;
    pendingNamed = 0;
}

void discardTempFile(TempFile& temp)
{
    if (temp.fd >= 0) close(temp.fd);
    temp.fd = -1;
    // A nameless file vanishes with the close above.
    if (!temp.named) return;
    const SignalsHeld held;
    unlink(temp.path.c_str());
    temp.named = false;
    pendingNamed = 0;
}

void hostRemoveTempFilesOnTermination()
{
    struct sigaction action {};
    action.sa_handler = onTermination;
    action.sa_flags = SA_RESETHAND;
    // No other catchable signal can cut in before the unlink, and the one raised in the handler
    // waits until it returns.
    sigfillset(&action.sa_mask);
    for (const int sig : kEnding) catchUnlessIgnored(sig, action);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) catchUnlessIgnored(sig, action);
    signal(SIGXFSZ, SIG_IGN);
}
