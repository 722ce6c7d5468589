// Pieces both ways of writing a whole file share: the save of DESCRIPT.ION and the private
// file of parked descriptions.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// A mkostemp template beside path: "dir/.name.XXXXXX", or ".talvo2.XXXXXX" in that directory
// when the name is too long to carry the suffix.
std::string temporaryTemplateBeside(const std::string& path);
// The directory part of a path: "." for a bare name, "/" for a name at the root.
std::string directoryOf(const std::string& path);
// All of bytes from offset at (retrying short writes and EINTR); false on any error.
bool writeAllAt(int fd, std::string_view bytes, uint64_t at);
// The same from offset 0.
bool writeAllFromStart(int fd, std::string_view bytes);
