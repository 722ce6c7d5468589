// The rows of a parked file without its first two lines, for tests that compare them:
// "= a.txt\told\tnew old\n". Anything that is not a parked file comes back as it is.
#pragma once
#include <string>

inline std::string parkedRows(const std::string& bytes)
{
    if (!bytes.starts_with("TALVO2 parked descriptions 2\n")) return bytes;
    const size_t second = bytes.find('\n');
    const size_t rows = bytes.find('\n', second + 1);
    return rows == std::string::npos ? "" : bytes.substr(rows + 1);
}
