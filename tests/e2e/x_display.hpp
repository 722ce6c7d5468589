// A private X server (Xvfb) for the tests of real X terminals, and the small process tools
// they start programs on it with.
#pragma once
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// X and a terminal start slowly on a machine busy with a parallel test run.
constexpr int kSlowWaitMs = 30000;

bool onPath(const std::string& program);
// Standard input and error from /dev/null, standard output to outFd (-1: /dev/null); keepFd
// stays open in the child. -1 when it cannot start.
pid_t spawnProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env, int outFd = -1,
                   int keepFd = -1);
// SIGTERM, SIGKILL after 2 s; reaped, and pid becomes -1.
void stopProcess(pid_t& pid);
std::string slurp(const std::string& path);
bool waitFor(const std::function<bool()>& done, int timeoutMs = kSlowWaitMs);
// The process running this program with this working directory; 0 when there is none.
pid_t processIn(const std::string& program, const std::string& directory);
pid_t parentOf(pid_t pid);

// Xvfb on a display it picks; display becomes its name (":3"), empty when it did not start.
pid_t startXvfb(std::string& display);
// What programs on that display run with.
std::vector<std::string> xEnvironment(const std::string& display, const std::string& home,
                                      const std::string& configHome);
// The keys of a key script ("x<Down>") as X key names for xdotool key, é as eacuteKey.
std::vector<std::string> xKeyNames(const std::string& keys, const std::string& eacuteKey);
