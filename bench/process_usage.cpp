/*
 * Reads the CPU time, peak memory and write count of a live process from its text files under
 * /proc.
 */
#include "bench/process_usage.hpp"

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

double cpuSeconds(pid_t pid)
{
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    unsigned long long ns = 0;
    if (schedstat >> ns) return ns / 1e9;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The command name may hold spaces or brackets, so fields are counted from after the last ")",
    // where field 3 begins.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // Skips fields 3 to 13, leaving utime and stime, counted in clock ticks.
    for (int i = 3; i <= 13; ++i) fields >> field;
    fields >> utime >> stime;
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

namespace {

// The number after "key:" in a /proc/PID file of such lines; -1 when it is not there.
long procField(pid_t pid, const char* file, const std::string& key)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    // stol skips the blanks before the number and stops at a unit.
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
    return -1;
}

}  // namespace

long peakResidentKilobytes(pid_t pid) { return procField(pid, "status", "VmHWM"); }

long writeCalls(pid_t pid) { return procField(pid, "io", "syscw"); }
