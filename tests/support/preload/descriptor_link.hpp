// For the preloaded libraries: where a descriptor's /proc link lies, built without calling
// anything the libraries may be replacing.
#pragma once
#include <cstddef>
#include <cstring>

// Writes "/proc/self/fd/<fd>" into link.
inline void descriptorLink(int fd, char (&link)[32])
{
    std::strcpy(link, "/proc/self/fd/");
    char digits[12];
    int count = 0;
    for (unsigned value = static_cast<unsigned>(fd); count == 0 || value != 0; value /= 10)
        digits[count++] = static_cast<char>('0' + value % 10);
    size_t at = std::strlen(link);
    while (count > 0) link[at++] = digits[--count];
    link[at] = '\0';
}
