// DESCRIPT.ION bytes in: the table is read, saved and read again, and every description
// (trailing blanks aside, as a save removes them) and its other programs' data come back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include "commands/directory_messages.hpp"
#include "console/console_input.hpp"
#include "control/directory_reading.hpp"
#include "directory/directory_scan.hpp"
#include "screen/screen_primitives.hpp"
#include "testing/enter_console.hpp"

namespace {

void makeFixtureDirectory()
{
    static bool made = false;
    if (made) return;
    made = true;
    char pattern[] = "/tmp/talvo2-fuzz-XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0) std::abort();
    for (const char* name : {"a", "B.txt", "read me", "caf\xc3\xa9.txt", "README", "readme", "\x82x"})
        std::ofstream(name) << "x";
}

Text trimmed(Text text)
{
    trimTrailingBlanks(text);
    return text;
}

std::unique_ptr<EntryTable> readTable()
{
    auto table = std::make_unique<EntryTable>();
    if (scanDirectory(*table) != PcError::NoError) std::abort();
    readDescriptionFile(*table);
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static EnterConsole console;
    setConsoleBackend(&console);
    makeFixtureDirectory();
    {
        std::ofstream out("DESCRIPT.ION", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto first = readTable();
    first->modified = 1;
    writeDescriptionFile(*first);
    if (first->modified != 0) std::abort();
    auto second = readTable();
    // DESCRIPT.ION itself may come or go with the save; every other entry must match.
    for (int i = 0; i < first->count; ++i) {
        const DirEntry& a = first->entries[i];
        if (trimmed(a.description).empty()) continue;
        const int j = findEntry(*second, a.name);
        if (j < 0 || second->entries[j].name != a.name) std::abort();
        const DirEntry& b = second->entries[j];
        // An untouched line keeps its trailing blanks; the table trims them.
        if (trimmed(a.description) != trimmed(b.description) || a.extension != b.extension) std::abort();
    }
    std::remove("DESCRIPT.ION");
    return 0;
}
