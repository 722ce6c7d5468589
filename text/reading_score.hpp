// How much a decoded text reads like words of some language: the evidence that picks a
// legacy code page when the names of a file say nothing.
#pragma once
#include "text/text.hpp"

// Summed over the non-ASCII characters: letters that sit in plausible words count for
// (accented Latin letters in words with ASCII letters, Greek or Cyrillic words of their own
// script, CJK characters and kana), misplaced letters, box drawing, technical symbols and
// bytes without a character count against; punctuation and signs count nothing.
int readingScore(const Text& text);
