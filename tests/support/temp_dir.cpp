/*
 * Makes a scratch directory for a test: mkdtemp rewrites the closing XXXXXX in place, so it gets a
 * writable, zero-terminated copy.
 */
#include "support/temp_dir.hpp"

#include <cstdlib>
#include <vector>

std::string makeTempDir(const std::string& prefix)
{
    const char* tmpdir = std::getenv("TMPDIR");
    std::string pattern = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/" + prefix + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) return "";
    return buffer.data();
}
