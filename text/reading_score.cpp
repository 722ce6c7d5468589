/*
 * Tries each known language in turn and keeps the highest score, which can be negative.
 */
#include "text/reading_score.hpp"

#include <algorithm>
#include <limits>
#include "text/letter_pairs.hpp"

int readingScore(const Text& text)
{
    int best = std::numeric_limits<int>::min();
    for (Language language : allLanguages()) best = std::max(best, languageReadingScore(text, language));
    return best;
}
