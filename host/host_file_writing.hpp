// Pieces both ways of writing a whole file share: the save of DESCRIPT.ION and the private
// file of parked descriptions.
#pragma once
#include <string>
#include <string_view>

// A mkostemp template beside path: "dir/.name.XXXXXX", or ".talvo2.XXXXXX" in that directory
// when the name is too long to carry the suffix.
std::string temporaryTemplateBeside(const std::string& path);
// All of bytes from offset 0 (retrying short writes and EINTR); false on any error.
bool writeAllFromStart(int fd, std::string_view bytes);
