// Saving a file of the current directory without ever leaving it half written.
#pragma once
#include <functional>
#include <string_view>
#include "host/host_content_digest.hpp"
#include "host/host_file_identity.hpp"
#include "text/text.hpp"

enum class SaveOutcome { Saved, OpenFailed, WriteFailed };
// Replaces the file atomically: a new file in the same directory (host_temp_file), written,
// flushed (fsync), given what the old file carries (copyFileAttributes), renamed over the old
// name. Symbolic links are written through to their target only when each belongs to the
// user or to root, in any directory; another user's link anywhere on the way is refused
// (OpenFailed). Where the directory refuses a new file or the rename, and for a file with
// several links, the file is rewritten in place (host_in_place_save); refused (WriteFailed)
// above 64 MiB or without room for a copy of the old content. After every failure the old
// file holds its old content.
SaveOutcome hostSaveFile(const Text& name, std::string_view bytes);
// The same save with content written piece by piece into a sink (ByteSink, host_file_stream):
// produce returns false to give the save up, which replaces nothing (OpenFailed).
struct ByteSink;
using ContentWriter = std::function<bool(ByteSink&)>;
// What a save checks and learns beyond its bytes: lastLook runs just before the old file is
// replaced (after the flush) and gives the save up when false (OpenFailed); written and
// checksum describe the file as written, from its own descriptor and bytes.
struct SaveChecks {
    std::function<bool()> lastLook;
    FileIdentity written;
    ContentChecksum checksum;
};
SaveOutcome hostSaveStreamed(const Text& name, const ContentWriter& produce, SaveChecks* checks = nullptr);
// The same for a name in the directory (the working directory when it is empty).
struct HostDirectory;
SaveOutcome hostSaveStreamed(const HostDirectory& directory, const Text& name, const ContentWriter& produce,
                             SaveChecks* checks = nullptr);
