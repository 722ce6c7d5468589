// Rewriting a file in its own place, for where no new file can take its name: the directory
// refuses a new file or the rename, or the file has several hard links, which must stay one
// file. A crash at any step leaves a file whose content, as contentOfFile finds it, is the
// old one or the new one:
//
//   1. a record at the end, past both contents: "the content is the old bytes, a copy of
//      them at copyAt or still at originalAt", with their length and checksum
//   2. the copy of the old bytes at copyAt, flushed
//   3. the new bytes from offset 0, flushed: the copy still holds the old content
//   4. truncated to the new length, flushed: the record and the copy are gone
//
// Meanwhile other programs see the old lines followed by the record (1-2), then the new
// lines followed by the old ones' rest (3), until the truncation.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include "host/host_file_identity.hpp"
#include "host/host_save.hpp"

// Above this the old and the new content are not held in memory for a rewrite.
constexpr uint64_t kMaxInPlaceBytes = uint64_t(64) << 20;

// Where the content of an open file of this size lies: the whole file, or after a rewrite
// in place that was cut short, the old content its record names.
struct FileContent {
    uint64_t at = 0;
    uint64_t length = 0;
};
FileContent contentOfFile(int fd, uint64_t size);

// Refused (WriteFailed) when either content is over kMaxInPlaceBytes or the space cannot be
// reserved; after any failure the file holds its old content alone. written: the file's
// identity after a success, from its own descriptor.
SaveOutcome rewriteInPlace(const std::string& path, std::string_view bytes, FileIdentity& written);
