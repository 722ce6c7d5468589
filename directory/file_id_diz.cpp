/*
 * Turns the FILE_ID.DIZ of an archive into a description. The bytes are decoded as UTF-8 or CP437,
 * stripped of escape sequences and spare blanks, and shortened to the description limit.
 * readArchiveDescription runs this on the member read from the archive and, when no text comes
 * out, gives words that say why.
 */
#include "directory/file_id_diz.hpp"

#include <array>
#include "directory/line_breaks.hpp"
#include "host/host_archive_member.hpp"
#include "host/host_paths.hpp"
#include "state/description_limits.hpp"
#include "text/cp437.hpp"
#include "text/utf8_codec.hpp"

namespace {

constexpr char kEndOfFile = 0x1A;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Bytes that are valid UTF-8 but for a sequence cut off at their end.
bool isUtf8UpToCut(std::string_view bytes, bool cut)
{
    // Only a read that was cut short may end inside a character; a whole file has to be valid to
    // its last byte.
    if (!cut) return isValidUtf8(bytes);
    for (size_t i = 0; i < bytes.size();) {
        const Utf8Step step = utf8StepAt(bytes, i);
        // An unfinished sequence is accepted only when it reaches the end of the bytes.
        if (step.kind == Utf8Step::Kind::Truncated) return i + step.length == bytes.size();
        if (step.kind == Utf8Step::Kind::Invalid) return false;
        i += step.length;
    }
    return true;
}

Text decodedDiz(std::string_view bytes, bool cut)
{
    // Text ends at the first 0x1A; without one, find gives npos and substr keeps everything.
    bytes = bytes.substr(0, bytes.find(kEndOfFile));
    if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
    // UTF-8 is tried first because CP437 gives a character to any byte and could never be ruled
    // out. Two bytes C4 C4, a piece of a drawn line, are not valid UTF-8 and so go to CP437.
    if (!isUtf8UpToCut(bytes, cut)) return decodeCp437(bytes);
    // A character cut off at the end decodes to raw bytes, which are dropped here so that no half
    // character ends the description.
    Text text = decodeUtf8Lossless(bytes);
    while (!text.empty() && isRawByte(text.back())) text.pop_back();
    return text;
}

// ESC [ parameters and a final byte (ANSI colours, cursor moves); a lone ESC alone.
size_t escapeLength(const Text& text, size_t at)
{
    // For ESC [ 1 ; 3 1 m the final byte is the m, and the length is 7. A sequence without a final
    // byte takes the rest of the text, line breaks included.
    if (at + 1 >= text.size() || text[at + 1] != U'[') return 1;
    size_t end = at + 2;
    while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7E)) ++end;
    return end < text.size() ? end + 1 - at : text.size() - at;
}

// Each line with its blanks folded and trimmed; empty lines dropped.
Text foldedLines(const Text& text)
{
    Text out;
    // blank is a space still owed and lineOpen says that the line has a visible character. The
    // space is written only before the next visible character, so "  a   b  " becomes "a b".
    bool blank = false, lineOpen = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\n' || c == U'\r') {
            // In CR LF the CR closes the line and the LF then finds none open, so the pair gives
            // one break and empty lines give none.
            if (lineOpen) out += kLineBreak;
            blank = lineOpen = false;
            continue;
        }
        if (c == 0x1B) {
            // One less than the length, as the loop's own step passes the last character.
            i += escapeLength(text, i) - 1;
            continue;
        }
        if (c <= U' ' || c == 0x7F) {
            blank = lineOpen;
            continue;
        }
        if (blank) out += U' ';
        out += c;
        blank = false;
        lineOpen = true;
    }
    while (!out.empty() && out.back() == kLineBreak) out.pop_back();
    return out;
}

constexpr std::array<std::u32string_view, 27> kArchiveEndings = {
    U".zip", U".7z",   U".rar", U".lha", U".lzh",  U".tar", U".tgz",  U".tbz",  U".tbz2",
    U".txz", U".tzst", U".tlz", U".gz",  U".bz2",  U".xz",  U".zst",  U".lz",   U".cab",
    U".cpio", U".arj", U".ace", U".zoo", U".arc",  U".pak", U".ha",   U".uc2",  U".sqz",
};

Text archiveWords(const Text& name, const ArchiveMember& member)
{
    const Text reason = decodeUtf8Lossless(member.reason);
    switch (member.outcome) {
    case MemberOutcome::Missing: return name + U" holds no FILE_ID.DIZ";
    case MemberOutcome::TooMany:
        return name + U": no FILE_ID.DIZ among its first " + numberText(ArchiveLimits{}.entries) + U" entries";
    case MemberOutcome::TooCostly: return name + U": " + reason;
    case MemberOutcome::Unreadable: return name + U" cannot be read as an archive: " + reason;
    // Reached only for a member that was found but left no text, since the caller asks for words
    // only when nothing was taken.
    case MemberOutcome::Found: break;
    }
    return name + U": FILE_ID.DIZ holds no text";
}

}  // namespace

DizDescription descriptionFromDiz(std::string_view bytes, bool bytesCut)
{
    DizDescription diz{foldedLines(decodedDiz(bytes, bytesCut)), false, bytesCut};
    // The limit counts characters after folding, so colours and spare blanks use up none of it.
    if (diz.text.size() > static_cast<size_t>(kMaxDescription)) {
        diz.text.resize(kMaxDescription);
        while (!diz.text.empty() && (diz.text.back() == U' ' || diz.text.back() == kLineBreak)) diz.text.pop_back();
        diz.cut = true;
    }
    return diz;
}

Text dizCutNote(const DizDescription& description)
{
    // When both cuts happened, the one to the description limit is reported, as it decides what
    // the text holds.
    if (description.cut) return U"FILE_ID.DIZ cut to " + numberText(kMaxDescription) + U" characters";
    if (description.bytesCut)
        return U"FILE_ID.DIZ read in its first " + numberText(ArchiveLimits{}.memberBytes / 1024) + U" KiB only";
    return Text();
}

ArchiveDescription readArchiveDescription(const Text& name, const HostDirectory& directory)
{
    const ArchiveMember member = hostReadArchiveMember(hostPathIn(directory, name), "file_id.diz");
    ArchiveDescription result;
    if (member.outcome == MemberOutcome::Found) result.description = descriptionFromDiz(member.bytes, member.cut);
    result.taken = !result.description.text.empty();
    // True only where the archive is known to offer no text: no such member, or one without text.
    // TooMany, TooCostly and Unreadable leave that open and keep it false.
    result.missing = !result.taken && (member.outcome == MemberOutcome::Found || member.outcome == MemberOutcome::Missing);
    if (!result.taken) result.words = archiveWords(name, member);
    return result;
}

bool hasArchiveEnding(const Text& name)
{
    // The endings are in lower case, so the name is folded before it is compared. The size test
    // below wants something before the ending: "a.zip" passes, a bare ".zip" does not.
    const Text folded = foldText(name);
    for (std::u32string_view ending : kArchiveEndings)
        if (folded.size() > ending.size() && folded.ends_with(ending)) return true;
    return false;
}
