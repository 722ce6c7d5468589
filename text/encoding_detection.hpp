// Which encoding a description file is in, judged from its bytes and the directory's names.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include "text/text_encoding.hpp"

// Whether a name read from a line names an entry of the directory (the reader's match:
// exact, then A-Z folded).
using NameMatcher = std::function<bool(const Text& name)>;
// That match over host names given as their bytes (UTF-8; other bytes decode losslessly).
NameMatcher hostNameMatcher(const std::vector<std::string>& hostNames);

// A file's encoding and whether it is only a guess: a legacy page that nothing fixed, no name
// decided, and whose reading beat the best page that decodes the file's bytes otherwise by
// fewer than kWeakMargin points (about two letters in known pairs).
struct EncodingChoice {
    FileEncoding encoding = FileEncoding::Ascii;
    bool guessed = false;
};
constexpr int kWeakMargin = 12;

// A byte order mark decides; else the file is UTF-8 when the text of every line is (Ascii
// when no byte of the file is >= 0x80); else fixedPage when given; else bestLegacyCodePage.
FileEncoding chooseFileEncoding(std::string_view bytes, const NameMatcher& isEntryName,
                                std::optional<FileEncoding> fixedPage = std::nullopt);
EncodingChoice chooseFileEncodingChoice(std::string_view bytes, const NameMatcher& isEntryName,
                                        std::optional<FileEncoding> fixedPage = std::nullopt);
// A line's text is its bytes before the first 0x04: what follows is other programs' data,
// binary as often as not. Lines end at LF (a CR before it is no character of any page).
bool linesAreUtf8Text(std::string_view bytes);
// The page under which the most non-ASCII names of the lines match entries; among pages
// that match equally (none matching included), the one whose lines read best in one of the
// languages it serves (text/letter_pairs), with libuchardet's page as one more voice worth
// one well-placed letter; CP437 when nothing speaks against it. Reads the file once and
// decodes only a sample of its lines.
FileEncoding bestLegacyCodePage(std::string_view bytes, const NameMatcher& isEntryName);

// Validity of UTF-8 given piece by piece: a sequence may be cut between two pieces.
struct Utf8Validation {
    bool valid = true;
    int needed = 0;                // continuation bytes still due
    unsigned char low = 0x80, high = 0xBF;   // the range of the next one
};
void validateUtf8(Utf8Validation& check, std::string_view bytes);
// True when every piece was valid and no sequence is left open.
inline bool utf8Complete(const Utf8Validation& check) { return check.valid && check.needed == 0; }

// What detection learns from a file's lines read one after the other, so it never needs the
// whole file: whether any byte is >= 0x80, whether every line's text is UTF-8, and the lines
// the page choice weighs (their texts cut to a few KiB).
struct EncodingSurvey {
    bool highBytes = false;
    bool textsAreUtf8 = true;
    std::vector<std::string> names;
    std::vector<std::string> texts;
};
// Takes in one line (its end apart): its text (before its first 0x04, or its head for a line
// too long to hold), and what the caller found of its bytes.
void surveyLine(EncodingSurvey& survey, std::string_view text, bool highBytes, bool textIsUtf8);
// Whether the survey can learn nothing more that would change its answer.
bool surveyComplete(const EncodingSurvey& survey);
// chooseFileEncoding's answer for a file without a byte order mark, from its survey.
FileEncoding surveyedEncoding(const EncodingSurvey& survey, const NameMatcher& isEntryName,
                              std::optional<FileEncoding> fixedPage = std::nullopt);
EncodingChoice surveyedChoice(const EncodingSurvey& survey, const NameMatcher& isEntryName,
                              std::optional<FileEncoding> fixedPage = std::nullopt);

// Whether a page chosen by the user still fits the survey: no byte of its texts is undefined
// in it, and no other page makes more of its non-ASCII names match entries.
bool chosenPageStillFits(const EncodingSurvey& survey, const NameMatcher& isEntryName, FileEncoding page);

// The host name a line's name stands for when the file holds the name's own bytes on disk
// (a name that is not valid UTF-8, written as it is): its bytes in the file's encoding read
// as a host name. The name itself when the encoding cannot hold it.
Text hostNameOfLineName(const Text& name, FileEncoding encoding);
