// Which letters follow which in the languages a code page serves: how plausible a decoded
// text is as words of one of them. Learnt once from text/language_texts.
#pragma once
#include <span>
#include "text/language_texts.hpp"
#include "text/text.hpp"
#include "text/text_encoding.hpp"

// The languages whose text a legacy page is written for (empty for other encodings).
std::span<const Language> languagesOfPage(FileEncoding page);

// Summed over the characters beyond ASCII, in points where a letter in a known pair of
// letters of language counts +3 for each neighbour: a letter the language does not have -10,
// a pair of letters it never writes -2 (-1 when it writes the pair without the marks), a
// capital right after a small letter -6, box drawing -6, a byte without a character -12, a
// sign between two letters -10 (-4 beside one), a letter alone that is no word of the language -4 (+6 when it is); a known Han character or kana +12 (it takes
// two bytes), one of the standard's first level +4, another -4. 0 for plain ASCII.
int languageReadingScore(const Text& text, Language language);
// In a text with characters beyond ASCII, 1 for each ASCII letter in a pair that some language
// written in Latin letters knows: the words around say whether the text is in Latin letters
// at all, never which of those languages. 0 for plain ASCII.
int latinWordsScore(const Text& text);
// True for the pages of languages written in Latin letters.
bool writesLatinLetters(FileEncoding page);
