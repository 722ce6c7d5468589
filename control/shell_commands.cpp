#include "control/shell_commands.hpp"

#include <unistd.h>
#include <cstdio>
#include <memory>
#include <optional>
#include <unordered_map>
#include "control/settings_start.hpp"
#include "control/set_text.hpp"
#include "control/shell_directory.hpp"
#include "control/xattr_commands.hpp"
#include "directory/description_reader.hpp"
#include "directory/description_writer.hpp"
#include "directory/entry_lookup.hpp"
#include "directory/page_choice.hpp"
#include "directory/line_breaks.hpp"
#include "directory/description_file_name.hpp"
#include "host/host_directory_lock.hpp"
#include "host/host_save.hpp"
#include "host/host_temp_file.hpp"
#include "state/program_settings.hpp"
#include "state/ini_file.hpp"
#include "state/description_limits.hpp"
#include "text/display_char.hpp"
#include "text/text_encoding.hpp"
#include "text/utf8_codec.hpp"

namespace shell {

void complain(const std::string& what)
{
    std::fprintf(stderr, "talvo2: %s\n", what.c_str());
}

std::string bytesOf(const Text& text) { return encodeUtf8Lossless(text); }

// The directory listed and its descriptions read, as the editor's pass does; nullptr when it
// cannot be listed (said on stderr). With lock, the directory's save lock is taken first.
std::unique_ptr<EntryTable> readDirectory(const std::string& directory, std::vector<Text>* foreignNames,
                                          DirectoryLock* lock)
{
    // Each FILE is relative to where the command started, which stays the working directory.
    std::string reason;
    std::unique_ptr<EntryTable> table = readDirectoryTable(directory, reason, {{}, foreignNames, lock, pageSettingOf(programSettings)});
    if (!table) complain(reason);
    return table;
}

// Like ls: to a terminal a text shows as the list draws it; to a pipe it is the text as
// stored, so one line stays one line.
std::string shown(const Text& text, bool terminal)
{
    if (!terminal) return bytesOf(storedFromDescription(text));
    // Line breaks get their glyphs first, while they can still be told apart; displayChar then
    // maps one character at a time.
    Text cells = withLineBreakGlyphs(text);
    for (char32_t& c : cells) c = displayChar(c);
    return bytesOf(cells);
}

// The settings as the editor starts with them (the INI file's code page among them), with
// --page as the command line's /P, taken out of args; each FILE is relative to where the
// command started. False when --page names no code page.
bool prepare(std::vector<std::string>& args)
{
    hostRemoveTempFilesOnTermination();
    // What reading the INI file writes goes to no terminal.
    beginSettings(false);
    const bool pageKnown = takePageOption(args);
    finishSettings();
    return pageKnown;
}

void printNames(const std::vector<Text>& names)
{
    const bool terminal = isatty(STDOUT_FILENO);
    for (const Text& name : names) std::printf("%s\n", (terminal ? shown(name, true) : bytesOf(name)).c_str());
}

}  // namespace shell

using namespace shell;

namespace {

// A FILE's answer: its description as shown, or none (its directory could not be read, or
// holds no such file).
struct GetAnswer {
    bool listed = false;
    std::optional<std::string> shown;
};

// Each directory is read once, for all its FILEs, in the order they first name it.
std::vector<GetAnswer> answersOf(const std::vector<std::string>& files, bool terminal)
{
    std::vector<std::string> directories;
    std::unordered_map<std::string, std::vector<size_t>> filesOf;
    for (size_t i = 0; i < files.size(); ++i) {
        std::vector<size_t>& group = filesOf[placeOf(files[i]).directory];
        if (group.empty()) directories.push_back(placeOf(files[i]).directory);
        group.push_back(i);
    }
    std::vector<GetAnswer> answers(files.size());
    for (const std::string& directory : directories) {
        const std::unique_ptr<EntryTable> table = readDirectory(directory);
        const EntryLookup lookup = table ? makeEntryLookup(*table) : EntryLookup{};
        for (size_t i : filesOf[directory]) {
            answers[i].listed = table != nullptr;
            const int row = table ? rowNamed(lookup, placeOf(files[i]).name) : -1;
            if (row >= 0) answers[i].shown = shown(entryDescription(*table, table->entries[row]), terminal);
        }
    }
    return answers;
}

}  // namespace

int getDescriptions(const std::vector<std::string>& args)
{
    std::vector<std::string> files = args;
    if (!prepare(files)) return 2;
    if (files.empty()) {
        complain("--get needs at least one FILE");
        return 2;
    }
    const std::vector<GetAnswer> answers = answersOf(files, isatty(STDOUT_FILENO));
    int status = 0;
    // One line per FILE, so a script can pair lines with its arguments: an empty one for a
    // FILE without an answer.
    for (size_t i = 0; i < files.size(); ++i) {
        std::printf("%s\n", answers[i].shown.value_or("").c_str());
        if (answers[i].shown) continue;
        if (answers[i].listed) complain(files[i] + ": no such file");
        status = 1;
    }
    return status;
}

namespace shell {

void complainUnreadable(const EntryTable& table)
{
    complain(bytesOf(U"ERROR : Could not read file " + table.descriptionFileName + U" (" +
                     table.descriptionReadReason + U")"));
}

// The editor's words for a save that failed, without the key prompt.
std::string saveFailure(const DescriptionSave& save)
{
    if (!save.foreignLink.empty()) return "ERROR : Could not open file DESCRIPT.ION (" + bytesOf(save.foreignLink) + ")";
    if (save.outcome == SaveOutcome::OpenFailed) return "ERROR : Could not open file DESCRIPT.ION";
    if (save.outcome == SaveOutcome::WriteFailed) return "ERROR : Could not write to file DESCRIPT.ION";
    return "";
}

// The description file of a directory as the user named it.
std::string descriptionFileIn(const std::string& directory)
{
    const std::string name = bytesOf(kDescriptionFileName);
    return directory == "." ? name : directory + (directory.ends_with('/') ? "" : "/") + name;
}

// One round under the directory's lock: changed is set when the save found the file changed
// since it was read, and nothing was written.
int inRounds(const std::string& file, const char* notDone, const SaveRound& round)
{
    int status = 1;
    const bool ended = inSaveRounds([&] {
        DirectoryLock lock;
        bool changed = false;
        status = round(lock, changed);
        hostUnlockDirectories(lock);
        return changed;
    });
    if (ended) return status;
    complain(file + " was changed by another program during each of " + std::to_string(kSaveRounds) +
             " tries: " + notDone);
    return 1;
}

// "U+20AC "€"" for the messages that name a character.
std::string characterName(char32_t c)
{
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return std::string(code) + " \"" + bytesOf(Text(1, c)) + "\"";
}

// Nobody is there to ask how a new or all-ASCII file becomes wider than ASCII: UTF-8 with
// --utf8 or where the locale suggests no page (C, POSIX), else the locale's page when it
// holds the text. False (said on stderr) otherwise.
bool chooseWidenedEncoding(EntryTable& table, const std::string& file, bool utf8, std::optional<FileEncoding>& widened)
{
    const UnaskedWidening widening = unaskedWidening(table, utf8);
    widened = widening.widened;
    if (widening.missing.empty()) return true;
    complain(file + ": " + bytesOf(encodingLabel(*widening.page)) + " cannot hold " + characterName(widening.missing.front()) +
             "; --utf8 writes " + bytesOf(table.descriptionFileName) + " as UTF-8 with a byte order mark: not set");
    return false;
}

int setOnce(const std::vector<std::string>& args, bool utf8, DirectoryLock& lock, bool& changed)
{
    const FilePlace place = placeOf(args[0]);
    const std::unique_ptr<EntryTable> table = readDirectory(place.directory, nullptr, &lock);
    if (!table) return 1;
    const int row = rowNamed(*table, place.name);
    if (row < 0) {
        complain(args[0] + ": no such file");
        return 1;
    }
    Text text = decodeUtf8Lossless(args[1]);
    if (const std::string refused = refusedInSetText(text); !refused.empty()) {
        complain(args[0] + ": " + refused + ": not set (a line feed is taken as a line break, no other control character)");
        return 1;
    }
    trimTrailingBlanks(text);
    if (text.size() > static_cast<size_t>(kMaxDescription)) {
        complain(args[0] + ": a description holds at most " + std::to_string(kMaxDescription) +
                 " characters; this one has " + std::to_string(text.size()) + ": not set");
        return 1;
    }
    DirEntry& entry = table->entries[row];
    // A description of 511 characters may be the head of a longer one the reader cut.
    if (entryDescription(*table, entry) == text && text.size() < static_cast<size_t>(kMaxDescription)) return 0;
    if (!descriptionFileReplaceable(*table)) {
        complainUnreadable(*table);
        return 1;
    }
    const FileEncoding encoding = table->descriptionFileExisted ? table->descriptionEncoding : FileEncoding::Utf8;
    if (entry.sourceLine < 0 && !isWritableName(entryName(*table, entry), encoding)) {
        complain(args[0] + ": a description line cannot carry this name: not set");
        return 1;
    }
    setEntryDescription(*table, entry, text);
    markEdited(entry);
    table->modified = 1;
    std::optional<FileEncoding> widened;
    if (!chooseWidenedEncoding(*table, args[0], utf8, widened)) return 1;
    // Nobody is there to ask whether the whole file may become UTF-8: --utf8 says so.
    const std::vector<char32_t> missing = charsEncodingCannotHold(text, table->descriptionEncoding);
    const bool needsUtf8 = saveNeedsUtf8(*table, widened);
    if (!utf8 && needsUtf8) {
        complain(args[0] + ": " + bytesOf(table->descriptionFileName) + " is in " +
                 bytesOf(encodingLabel(table->descriptionEncoding)) + ", which cannot hold " +
                 (missing.empty() ? std::string("every character of the text") : characterName(missing.front())) +
                 "; --utf8 writes it as UTF-8 with a byte order mark: not set");
        return 1;
    }
    const DescriptionSave save = saveDescriptions(*table, {needsUtf8, widened});
    changed = save.fileChanged;
    if (save.outcome != SaveOutcome::Saved && !changed) {
        complain(saveFailure(save));
        return 1;
    }
    return 0;
}

}  // namespace shell

int setDescription(const std::vector<std::string>& givenArgs)
{
    std::vector<std::string> args;
    bool utf8 = false;
    for (const std::string& arg : givenArgs) {
        if (arg == "--utf8" && !utf8) utf8 = true;
        else args.push_back(arg);
    }
    if (!prepare(args)) return 2;
    if (args.size() != 2) {
        complain("--set needs FILE and TEXT");
        return 2;
    }
    const std::string file = descriptionFileIn(placeOf(args[0]).directory);
    return inRounds(file, "not set",
                    [&](DirectoryLock& lock, bool& changed) { return setOnce(args, utf8, lock, changed); });
}

namespace {

void appendJsonString(std::string& out, const Text& text)
{
    out += '"';
    for (char32_t c : text) {
        if (c == U'"' || c == U'\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            // An escape is six characters and the terminating zero, so eight bytes suffice; c is
            // at most 0x7F here.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else {
            // Raw bytes and lone surrogates have no JSON form: U+FFFD (the name's bytes follow).
            appendUtf8(out, (c >= 0xD800 && c <= 0xDFFF) ? U'\uFFFD' : c);
        }
    }
    out += '"';
}

// Takes three bytes at a time as a 24-bit number and writes it as four 6-bit digits, highest
// first. Empty input gives an empty string.
std::string base64(const std::string& bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
        uint32_t v = 0;
        // Missing bytes count as zero. The cast to unsigned char keeps bytes from 0x80 up from
        // being sign-extended over the bits already gathered.
        for (size_t k = 0; k < 3; ++k) v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0);
        // n bytes need n + 1 digits and "=" fills the rest: the single byte 0xFF makes v 0xFF0000,
        // digits 63 and 48, so "/w==".
        for (size_t k = 0; k < 4; ++k) out += k <= n ? digits[(v >> (18 - 6 * k)) & 0x3F] : '=';
    }
    return out;
}

std::string jsonLine(const EntryTable& table, DirEntry& entry)
{
    knowEntryDetails(table, entry);
    const Text name = entryName(table, entry);
    std::string line = "{\"name\":";
    appendJsonString(line, name);
    const std::string nameBytes = bytesOf(name);
    if (!isValidUtf8(nameBytes)) line += ",\"name_bytes\":\"" + base64(nameBytes) + "\"";
    line += ",\"size\":" + std::to_string(entry.size);
    line += std::string(",\"dir\":") + (entry.isDirectory ? "true" : "false");
    line += ",\"description\":";
    appendJsonString(line, entryDescription(table, entry));
    if (const std::optional<std::string> comment = differingComment(table, entry)) {
        line += ",\"xattr\":";
        appendJsonString(line, decodeUtf8Lossless(*comment));
    }
    return line + "}";
}

}  // namespace

int listDescriptions(const std::vector<std::string>& givenArgs)
{
    std::vector<std::string> args = givenArgs;
    if (!prepare(args)) return 2;
    bool json = false;
    std::vector<std::string> directories;
    for (const std::string& arg : args) {
        if (arg == "--json") json = true;
        else directories.push_back(arg);
    }
    if (directories.size() > 1) {
        complain("--list takes at most one DIR");
        return 2;
    }
    const std::unique_ptr<EntryTable> table = readDirectory(directories.empty() ? "." : directories[0]);
    if (!table) return 1;
    const bool terminal = isatty(STDOUT_FILENO);
    for (DirEntry& entry : table->entries) {
        if (packedName(*table, entry) == "..") continue;
        if (json) {
            std::printf("%s\n", jsonLine(*table, entry).c_str());
            continue;
        }
        const std::string name = terminal ? shown(entryName(*table, entry), true) : bytesOf(entryName(*table, entry));
        std::printf("%s\t%s\n", name.c_str(), shown(entryDescription(*table, entry), terminal).c_str());
    }
    return 0;
}


namespace {

int pruneOnce(const std::string& directory, bool dryRun, DirectoryLock& lock, bool& changed)
{
    std::vector<Text> removed;
    const std::unique_ptr<EntryTable> table = readDirectory(directory, &removed, dryRun ? nullptr : &lock);
    if (!table) return 1;
    if (!descriptionFileReplaceable(*table)) {
        complainUnreadable(*table);
        return 1;
    }
    if (removed.empty()) return 0;
    if (dryRun) {
        printNames(removed);
        return 0;
    }
    table->modified = 1;
    const DescriptionSave save = saveDescriptions(*table);
    changed = save.fileChanged;
    if (changed) return 1;
    if (save.outcome != SaveOutcome::Saved) {
        complain(saveFailure(save));
        return 1;
    }
    printNames(removed);
    return 0;
}

}  // namespace

int pruneDescriptions(const std::vector<std::string>& givenArgs)
{
    std::vector<std::string> args;
    bool dryRun = false;
    for (const std::string& arg : givenArgs) {
        if ((arg == "--dry-run" || arg == "-n") && !dryRun) dryRun = true;
        else args.push_back(arg);
    }
    if (!prepare(args)) return 2;
    if (args.size() > 1) {
        complain("--prune takes at most one DIR");
        return 2;
    }
    const std::string directory = args.empty() ? "." : args[0];
    const std::string file = descriptionFileIn(directory);
    return inRounds(file, "nothing removed",
                    [&](DirectoryLock& lock, bool& changed) { return pruneOnce(directory, dryRun, lock, changed); });
}
