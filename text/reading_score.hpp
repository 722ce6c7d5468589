// How much a decoded text reads like words of some language: the best reading of it in any
// language of text/letter_pairs (letters in the pairs that language writes count for;
// letters it lacks, misplaced capitals, box drawing and bytes without a character count
// against). 0 for plain ASCII.
#pragma once
#include "text/text.hpp"

int readingScore(const Text& text);
