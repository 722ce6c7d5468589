// Loaded with LD_PRELOAD into a program under test: every readdir waits SLOW_LISTING_US
// microseconds (default 50) before it reads, so listing a directory of a few ten thousand
// entries takes seconds however fast the machine, long enough to watch and to stop.
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <time.h>

namespace {

void pause()
{
    static const long micros = [] {
        const char* value = std::getenv("SLOW_LISTING_US");
        return value ? std::atol(value) : 50L;
    }();
    const timespec wait{0, micros * 1000};
    nanosleep(&wait, nullptr);
}

template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

dirent* readdir(DIR* dir)
{
    static const auto real = next<dirent* (*)(DIR*)>("readdir");
    pause();
    return real(dir);
}

dirent64* readdir64(DIR* dir)
{
    static const auto real = next<dirent64* (*)(DIR*)>("readdir64");
    pause();
    return real(dir);
}

}  // extern "C"
