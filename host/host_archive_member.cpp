// libarchive reads through callbacks here, not archive_read_open_filename, so that every byte
// it takes from the file is counted and the clock is looked at between them: a decompressor
// is fed at most one block per call, which bounds the work done between two looks.
//
// The library is opened with dlopen when an archive is first read: it brings libxml2 and ICU
// along, tens of MiB of address space and a slower start for every run that reads none.
#include "host/host_archive_member.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Finds the first plain file of a given name inside an archive and unpacks it up to a size limit.
// A per-call Source carries the file descriptor, the limits, the deadline and the byte count into
// the callbacks. Headers are walked until a name matches, then the contents are read; meanwhile
// libarchive pulls its input through the callbacks, which stop it when time or bytes run out. The
// reason is kept in Source, so the result can tell a costly archive from an unreadable one. The
// table of library calls is shared by the run and must be loaded before the rest is used.
constexpr const char* kLibrary = "libarchive.so.13";

// The calls used, typed by the library's own header.
struct LibArchive {
    // True when every name was found. Until then the pointers, and the entries of allowFormats,
    // may be null and must not be called.
    bool loaded = false;
    decltype(&archive_read_new) readNew = nullptr;
    decltype(&archive_read_free) readFree = nullptr;
    decltype(&archive_read_set_callback_data) setCallbackData = nullptr;
    decltype(&archive_read_set_read_callback) setReadCallback = nullptr;
    decltype(&archive_read_set_skip_callback) setSkipCallback = nullptr;
    decltype(&archive_read_set_seek_callback) setSeekCallback = nullptr;
    decltype(&archive_read_open1) open = nullptr;
    decltype(&archive_read_next_header) nextHeader = nullptr;
    decltype(&archive_read_data) readData = nullptr;
    decltype(&archive_error_string) errorString = nullptr;
    decltype(&archive_set_error) setError = nullptr;
    decltype(&archive_entry_filetype) entryFiletype = nullptr;
    decltype(&archive_entry_pathname) entryPathname = nullptr;
    std::vector<int (*)(archive*)> allowFormats;   // the filters and formats read
};

// Filters, then formats: every kind the library reads without an outside program.
constexpr const char* kAllowed[] = {
    "archive_read_support_filter_gzip",  "archive_read_support_filter_bzip2", "archive_read_support_filter_xz",
    "archive_read_support_filter_lzma",  "archive_read_support_filter_lzip",  "archive_read_support_filter_zstd",
    "archive_read_support_filter_lz4",   "archive_read_support_filter_compress",
    "archive_read_support_format_zip",   "archive_read_support_format_7zip",  "archive_read_support_format_rar",
    "archive_read_support_format_rar5",  "archive_read_support_format_lha",   "archive_read_support_format_cab",
    "archive_read_support_format_tar",   "archive_read_support_format_cpio",
};

// Call is deduced from the variable passed in, so the cast takes its type from there; nothing
// checks it against the symbol itself.
template <typename Call>
bool find(void* library, const char* name, Call& call)
{
    call = reinterpret_cast<Call>(dlsym(library, name));
    return call != nullptr;
}

LibArchive loadLibArchive()
{
    LibArchive api;
    // RTLD_NOW makes unresolved symbols fail here rather than in the middle of an archive;
    // RTLD_LOCAL keeps the library's names out of later lookups. The handle stays open because the
    // pointers lead into the library.
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) return api;
    bool all = find(library, "archive_read_new", api.readNew) && find(library, "archive_read_free", api.readFree) &&
               find(library, "archive_read_set_callback_data", api.setCallbackData) &&
               find(library, "archive_read_set_read_callback", api.setReadCallback) &&
               find(library, "archive_read_set_skip_callback", api.setSkipCallback) &&
               find(library, "archive_read_set_seek_callback", api.setSeekCallback) &&
               find(library, "archive_read_open1", api.open) && find(library, "archive_read_next_header", api.nextHeader) &&
               find(library, "archive_read_data", api.readData) && find(library, "archive_error_string", api.errorString) &&
               find(library, "archive_set_error", api.setError) &&
               find(library, "archive_entry_filetype", api.entryFiletype) &&
               find(library, "archive_entry_pathname", api.entryPathname);
    for (const char* name : kAllowed) {
        int (*allow)(archive*) = nullptr;
        // After the first miss the lookup is skipped and a null is stored, so one absent filter or
        // format makes the whole library count as not loaded.
        all = all && find(library, name, allow);
        api.allowFormats.push_back(allow);
    }
    api.loaded = all;
    return api;
}

// Loaded once, kept for the run.
const LibArchive& libArchive()
{
    // A failed load is kept as well: later calls get the same answer without another dlopen.
    static const LibArchive api = loadLibArchive();
    return api;
}

constexpr size_t kBlock = 64 * 1024;

using Clock = std::chrono::steady_clock;

// Lives for one archive. The block is part of it, because libarchive goes on using the bytes after
// the read callback has returned.
struct Source {
    int fd = -1;
    const ArchiveLimits* limits = nullptr;
    Clock::time_point deadline;
    uint64_t taken = 0;        // bytes read or skipped
    std::string overLimit;     // set by the callback that stopped
    char block[kBlock];
};

// Once overLimit is set it stays set, so each later call fails too, whichever limit was hit. The
// shift turns bytes into MiB for the message: 67108864 >> 20 is 64.
bool withinLimits(archive* a, Source& s, uint64_t more)
{
    if (Clock::now() > s.deadline)
        s.overLimit = "gave up after " + std::to_string(s.limits->milliseconds) + " ms";
    else if (s.taken + more > s.limits->archiveBytes)
        s.overLimit = "gave up after " + std::to_string(s.limits->archiveBytes >> 20) + " MiB of it";
    if (s.overLimit.empty()) return true;
    libArchive().setError(a, ECANCELED, "%s", s.overLimit.c_str());
    return false;
}

la_ssize_t readBlock(archive* a, void* data, const void** buffer)
{
    Source& s = *static_cast<Source*>(data);
    // Asks for 0 more bytes, so a file exactly as long as the limit can still reach its end; the
    // count may pass the limit by at most one block before the next call stops.
    if (!withinLimits(a, s, 0)) return -1;
    const ssize_t got = read(s.fd, s.block, sizeof s.block);
    if (got < 0) {
        libArchive().setError(a, errno, "%s", std::strerror(errno));
        return -1;
    }
    s.taken += static_cast<uint64_t>(got);
    *buffer = s.block;
    // 0 tells libarchive that the file has ended.
    return got;
}

la_int64_t skipBytes(archive* a, void* data, la_int64_t request)
{
    Source& s = *static_cast<Source*>(data);
    // Returning 0 means nothing was skipped, and libarchive then reads instead. After a limit was
    // hit, that read fails in readBlock, which ends the work.
    if (!withinLimits(a, s, static_cast<uint64_t>(request))) return 0;
    const off_t from = lseek(s.fd, 0, SEEK_CUR);
    const off_t to = lseek(s.fd, request, SEEK_CUR);
    if (from < 0 || to < 0) return 0;
    s.taken += static_cast<uint64_t>(to - from);
    return to - from;
}

la_int64_t seekTo(archive*, void* data, la_int64_t offset, int whence)
{
    return lseek(static_cast<Source*>(data)->fd, offset, whence);
}

bool lastPartIs(const char* path, std::string_view name)
{
    if (!path) return false;
    std::string_view part(path);
    while (!part.empty() && (part.back() == '/' || part.back() == '\\')) part.remove_suffix(1);
    const size_t slash = part.find_last_of("/\\");
    if (slash != std::string_view::npos) part.remove_prefix(slash + 1);
    if (part.size() != name.size()) return false;
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    for (size_t i = 0; i < part.size(); ++i)
        if (fold(part[i]) != fold(name[i])) return false;
    return true;
}

ArchiveMember failure(archive* a, const Source& s)
{
    // Checked first, since a callback that stopped has also set a libarchive error, which would
    // otherwise pass for a damaged archive.
    if (!s.overLimit.empty()) return {MemberOutcome::TooCostly, {}, false, s.overLimit};
    const char* words = libArchive().errorString(a);
    return {MemberOutcome::Unreadable, {}, false, words ? words : "not an archive"};
}

ArchiveMember readMember(archive* a, Source& s)
{
    ArchiveMember member{MemberOutcome::Found, {}, false, {}};
    char buffer[4096];
    while (member.bytes.size() < s.limits->memberBytes) {
        // With memberBytes 10000 the requests are at most 4096, 4096 and 1808 bytes, so the result
        // never exceeds the limit.
        const size_t want = std::min(sizeof buffer, s.limits->memberBytes - member.bytes.size());
        const la_ssize_t got = libArchive().readData(a, buffer, want);
        if (got < 0) return failure(a, s);
        if (got == 0) return member;
        member.bytes.append(buffer, static_cast<size_t>(got));
    }
    // The limit is reached; one byte more shows whether the member goes on.
    member.cut = libArchive().readData(a, buffer, 1) > 0;
    return member;
}

ArchiveMember findMember(archive* a, Source& s, std::string_view name)
{
    archive_entry* entry = nullptr;
    for (int looked = 0;; ++looked) {
        // With a limit of 3, three headers are examined and the fourth pass ends here without
        // reading another.
        if (looked == s.limits->entries) return {MemberOutcome::TooMany, {}, false, {}};
        const int status = libArchive().nextHeader(a, &entry);
        if (status == ARCHIVE_EOF) return {};
        // Warnings are let through, as the entry is still usable; worse results end the search.
        if (status < ARCHIVE_WARN) return failure(a, s);
        if (libArchive().entryFiletype(entry) == AE_IFREG && lastPartIs(libArchive().entryPathname(entry), name))
            return readMember(a, s);
    }
}

}  // namespace

ArchiveMember hostReadArchiveMember(std::string_view archiveBytes, std::string_view name, const ArchiveLimits& limits)
{
    const LibArchive& api = libArchive();
    if (!api.loaded) return {MemberOutcome::Unreadable, {}, false, std::string(kLibrary) + " cannot be loaded"};
    const std::string path(archiveBytes);
    // Non-blocking: a FIFO of that name would wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {MemberOutcome::Unreadable, {}, false, std::strerror(errno)};
    struct stat st {};
    // Tested on the open descriptor, so it is the very file that will be read. This also turns
    // away the FIFO that the non-blocking open let through.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return {MemberOutcome::Unreadable, {}, false, "not a plain file"};
    }
    auto source = std::make_unique<Source>();
    source->fd = fd;
    source->limits = &limits;
    // The time allowed covers opening the archive, walking its headers and unpacking together.
    source->deadline = Clock::now() + std::chrono::milliseconds(limits.milliseconds);
    archive* a = api.readNew();
    for (int (*allow)(archive*) : api.allowFormats) allow(a);
    api.setCallbackData(a, source.get());
    api.setReadCallback(a, readBlock);
    api.setSkipCallback(a, skipBytes);
    api.setSeekCallback(a, seekTo);
    const ArchiveMember member = api.open(a) == ARCHIVE_OK ? findMember(a, *source, name) : failure(a, *source);
    // The archive is freed while source and fd still exist, as its callbacks refer to both. No
    // close callback is registered, so the descriptor is closed here.
    api.readFree(a);
    close(fd);
    return member;
}
