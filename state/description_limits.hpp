// How long a description may be: the most the table holds, and the range of the length
// limit the user sets (Alt-L, /L).
#pragma once

constexpr int kMaxDescription = 511;
constexpr int kShortestDescLimit = 20;
