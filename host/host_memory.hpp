// How the process takes memory from the system.
#pragma once

// Blocks of 1 MiB or more get pages of their own, the same whatever was freed before: one
// that grows moves without a copy, and one that is freed goes back to the system at once, so
// the peak of a large directory's read is what it holds, not that plus the blocks it outgrew.
void hostKeepLargeBlocksMapped();
