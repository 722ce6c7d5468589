// DESCRIPT.ION bytes in: the table reads them, every description is rewritten as if typed,
// the bytes a save would write are read again, and every description (trailing blanks aside,
// as a save removes them) and its other programs' data come back. All in memory: the
// directory is listed once, nothing is written to disk.
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include "directory/description_reader.hpp"
#include "directory/description_writer.hpp"
#include "directory/directory_scan.hpp"
#include "state/program_settings.hpp"
#include "text/code_page.hpp"
#include "text/utf8_codec.hpp"

namespace {

// The names the reader matches against, in a directory of their own, listed once.
const EntryTable& listedTable()
{
    static std::unique_ptr<EntryTable> table;
    if (table) return *table;
    // The listing reads "."; the fuzzer's own paths stay relative to where it was started.
    const int started = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    char pattern[] = "/tmp/talvo2-fuzz-XXXXXX";
    if (started < 0 || !mkdtemp(pattern) || chdir(pattern) != 0) std::abort();
    for (const char* name : {"a", "B.txt", "read me", "caf\xc3\xa9.txt", "README", "readme", "\x82x"})
        std::ofstream(name) << "x";
    table = std::make_unique<EntryTable>();
    if (listDirectory(*table).outcome != ScanOutcome::Listed) std::abort();
    orderEntries(*table);
    if (fchdir(started) != 0) std::abort();
    close(started);
    return *table;
}

Text trimmed(Text text)
{
    trimTrailingBlanks(text);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = (applyStartValues(), true);
    (void)started;
    static auto first = std::make_unique<EntryTable>();
    static auto second = std::make_unique<EntryTable>();
    *first = listedTable();
    takeDescriptionBytes(*first, std::string(reinterpret_cast<const char*>(data), size));
    for (int i = 0; i < entryCount(*first); ++i)
        if (first->entries[i].descriptionBytes != 0) markEdited(first->entries[i]);
    int namesSkipped = 0;
    std::string written = descriptionFileBytes(*first, namesSkipped);
    // Choosing a page by how the text reads is a judgement that a rewritten line may tip when
    // nothing else speaks (no non-ASCII names): the round trip is checked in the page written.
    // A legacy file whose rewritten bytes happen to be valid UTF-8 (the line that made it
    // invalid was cut) reads as UTF-8 next time: the setting fixes a page, not UTF-8 against
    // a page, so such a round trip says nothing.
    if (isLegacyCodePage(first->descriptionEncoding) && isValidUtf8(written)) return 0;
    *second = listedTable();
    if (isLegacyCodePage(first->descriptionEncoding)) second->pageSetting.page = first->descriptionEncoding;
    takeDescriptionBytes(*second, std::move(written));
    for (int i = 0; i < entryCount(*first); ++i) {
        const DirEntry& a = first->entries[i];
        if (trimmed(entryDescription(*first, a)).empty()) continue;
        const int j = findEntry(*second, entryName(*first, a));
        if (j < 0 || packedName(*second, second->entries[j]) != packedName(*first, a)) std::abort();
        const DirEntry& b = second->entries[j];
        if (trimmed(entryDescription(*first, a)) != trimmed(entryDescription(*second, b)) ||
            packedExtension(*first, a) != packedExtension(*second, b))
            std::abort();
    }
    return 0;
}
