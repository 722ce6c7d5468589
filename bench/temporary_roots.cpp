/*
 * Makes and removes temporary directories and keeps a list of those still standing, so that a
 * signal can clear them too. The signal handler passes the signal's number through a pipe to a
 * waiting thread, which starts rm in a child and then lets the same signal end the process.
 */
#include "bench/temporary_roots.hpp"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::mutex rootsLock;
// Touched only under rootsLock, which the thread may take but a signal handler could not.
std::vector<std::string> roots;
int wakeFds[2] = {-1, -1};

// A handler may only write; a thread of its own then hands the roots to a child process and
// ends this one by the same signal, so nothing goes on making files while they are removed.
void onSignal(int signal)
{
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] ssize_t n = write(wakeFds[1], &number, 1);
}

void removeThenEnd()
{
    unsigned char number = 0;
    while (read(wakeFds[0], &number, 1) < 0) {
    }
    std::vector<std::string> words{"rm", "-rf", "--"};
    {
        std::lock_guard<std::mutex> hold(rootsLock);
        words.insert(words.end(), roots.begin(), roots.end());
    }
    // The pointers lead into words, which must not change from here on. The array is built before
    // the fork, as a child of a threaded process should not allocate.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::fprintf(stderr, "\ninterrupted: removing the bench directories\n");
    const pid_t parent = getpid();
    if (words.size() > 3 && fork() == 0) {
        while (getppid() == parent) usleep(10'000);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // With the default action back, whoever started the bench sees it end by the signal.
    std::signal(number, SIG_DFL);
    std::raise(number);
    _exit(128 + number);
}

void watchOnce()
{
    static std::once_flag watching;
    std::call_once(watching, [] {
        // Pipe, thread, handlers: each needs the one before. Without a pipe the signals keep their
        // former action.
        if (pipe(wakeFds) != 0) return;
        std::thread(removeThenEnd).detach();
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        for (const int signal : kSignals) sigaction(signal, &action, nullptr);
    });
}

}  // namespace

std::string makeTemporaryRoot(const char* pattern)
{
    std::string root = pattern;
    if (!mkdtemp(root.data())) {
        std::perror("mkdtemp");
        return {};
    }
    watchOnce();
    std::lock_guard<std::mutex> hold(rootsLock);
    roots.push_back(root);
    return root;
}

void removeTemporaryRoot(const std::string& root)
{
    if (root.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    // Forgotten only after the removal, so a signal midway still finds the root listed.
    std::lock_guard<std::mutex> hold(rootsLock);
    roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
}
