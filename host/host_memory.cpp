#include "host/host_memory.hpp"

#include <malloc.h>

void hostKeepLargeBlocksMapped()
{
    // A fixed threshold also stops glibc from raising it after each large block freed.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
}
