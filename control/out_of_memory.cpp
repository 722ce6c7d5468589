/*
 * Ends the program with a prepared line when memory runs out. watchForOutOfMemory sets a reserve
 * aside and installs both handlers; a failed allocation frees the reserve and throws, and the code
 * that catches this, or onTerminate, calls endOutOfMemory. setOutOfMemoryLine has to run
 * beforehand, as it allocates.
 */
#include "control/out_of_memory.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include "console/console_session.hpp"
#include "host/host_paths.hpp"

namespace {

constexpr size_t kReserveBytes = 1 << 20;
char* reserve = nullptr;
std::string line = "talvo2: out of memory\n";
std::terminate_handler previousTerminate = nullptr;

void onAllocationFailure()
{
    delete[] reserve;
    reserve = nullptr;
    throw std::bad_alloc();
}

void onTerminate()
{
    if (const std::exception_ptr thrown = std::current_exception()) {
        try {
            std::rethrow_exception(thrown);
        } catch (const std::bad_alloc&) {
            endOutOfMemory();
        } catch (...) {
        }
    }
    if (previousTerminate) previousTerminate();
    std::abort();
}

// One line whatever the directory's name holds.
std::string printable(std::string bytes)
{
    for (char& c : bytes)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return bytes;
}

}  // namespace

void watchForOutOfMemory()
{
    if (!reserve) reserve = new char[kReserveBytes];
    std::set_new_handler(onAllocationFailure);
    // Stored on the first call only: a second would keep onTerminate as its own predecessor, which
    // would then call itself.
    if (!previousTerminate) previousTerminate = std::set_terminate(onTerminate);
}

void setOutOfMemoryLine(const char* activity)
{
    line = "talvo2: out of memory " + std::string(activity) + " " + printable(hostCurrentDirBytes()) + "\n";
}

void endOutOfMemory()
{
    closeConsoleSession();
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    // _Exit runs no atexit handlers and no destructors of static objects.
    std::_Exit(1);
}
