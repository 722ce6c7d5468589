#include "control/file_commands_shell.hpp"

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include "control/shell_directory.hpp"
#include "directory/description_reader.hpp"
#include "directory/description_writer.hpp"
#include "directory/directory_scan.hpp"
#include "directory/entry_lookup.hpp"
#include "directory/entry_order.hpp"
#include "directory/page_choice.hpp"
#include "host/host_directory_lock.hpp"
#include "host/host_file_moves.hpp"
#include "host/host_files.hpp"
#include "host/host_paths.hpp"
#include "host/host_save.hpp"
#include "state/current_path.hpp"
#include "state/program_settings.hpp"
#include "text/text_encoding.hpp"
#include "text/utf8_codec.hpp"

namespace {

// A file's description with the data after it; none is nullopt.
struct Described {
    Text text;
    Text extension;
};
using Description = std::optional<Described>;

struct Place {
    std::string directory;
    std::string name;
};

Place placeOf(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string joined(const std::string& directory, const std::string& name)
{
    return directory.ends_with('/') ? directory + name : directory + "/" + name;
}

std::string bytesOf(const Text& text) { return encodeUtf8Lossless(text); }

void say(const std::string& what) { std::fprintf(stderr, "talvo2: %s\n", what.c_str()); }

// One name's change in a directory's DESCRIPT.ION.
struct Change {
    std::string name;
    Description description;
};

int rowOf(const EntryTable& table, const std::string& name)
{
    const EntryLookup lookup = makeEntryLookup(table);
    const int row = findEntry(lookup, decodeUtf8Lossless(name));
    return row >= 0 && table.entries[row].name == packUtf8Lossless(name) ? row : -1;
}

// The directory's table, with rows for the names not (or no longer, or not yet) in it, so
// their lines are found; the shell changes only what it is asked to.
std::unique_ptr<EntryTable> tableOf(const std::string& directory, const std::vector<Change>& names,
                                    std::string& reason)
{
    hostReturnToRememberedDir();
    if (!hostSetCurrentDirBytes(directory)) {
        reason = directory + ": cannot enter the directory";
        return nullptr;
    }
    refreshCurrentPath();
    auto table = std::make_unique<EntryTable>();
    if (listDirectory(*table).outcome != ScanOutcome::Listed) {
        reason = directory + ": cannot list the directory";
        return nullptr;
    }
    for (const Change& change : names) {
        if (rowOf(*table, change.name) >= 0) continue;
        DirEntry entry;
        entry.name = packUtf8Lossless(change.name);
        table->entries.push_back(std::move(entry));
    }
    orderEntries(*table);
    loadDescriptionFile(*table);
    for (DirEntry& entry : table->entries) entry.edited = false;
    if (!descriptionFileReplaceable(*table))
        reason = joined(directory, bytesOf(table->descriptionFileName)) + " could not be read (" +
                 bytesOf(table->descriptionReadReason) + ")";
    return reason.empty() ? std::move(table) : nullptr;
}

Description describedIn(const EntryTable& table, const std::string& name)
{
    const int row = rowOf(table, name);
    if (row < 0) return std::nullopt;
    const DirEntry& entry = table.entries[row];
    if (entry.description.empty() && entry.extension.empty()) return std::nullopt;
    return Described{entryDescription(entry), entryExtension(entry)};
}

// The description the file has now; reason set when its DESCRIPT.ION cannot be read.
Description descriptionOf(const Place& place, std::string& reason)
{
    const std::unique_ptr<EntryTable> table = tableOf(place.directory, {{place.name, std::nullopt}}, reason);
    return table ? describedIn(*table, place.name) : std::nullopt;
}

// Sets each change in the table; false when nothing would change.
bool changeTable(EntryTable& table, const std::vector<Change>& changes)
{
    bool changed = false;
    for (const Change& change : changes) {
        const int row = rowOf(table, change.name);
        DirEntry& entry = table.entries[row];
        if (!change.description) {
            if (entry.sourceLine < 0) continue;
            dropSourceLine(table, entry);
        } else {
            setEntryDescription(entry, change.description->text);
            setEntryExtension(entry, change.description->extension);
            markEdited(entry);
        }
        changed = true;
    }
    return changed;
}

// A new or all-ASCII file takes the locale's page when it holds the text, else UTF-8; a
// file already in a page that cannot hold it is refused.
std::string chooseEncoding(EntryTable& table)
{
    if (const std::optional<Text> text = textWideningTheFile(table)) {
        const std::optional<FileEncoding> page = offeredLegacyPage(table);
        const bool fits = page && charsEncodingCannotHold(*text, *page).empty();
        programSettings.widenedEncoding = fits ? *page : FileEncoding::Utf8Bom;
    }
    if (!saveNeedsUtf8(table)) return {};
    return bytesOf(table.descriptionFileName) + " is in " + bytesOf(encodingLabel(table.descriptionEncoding)) +
           ", which cannot hold the description";
}

std::string saveReason(const DescriptionSave& save, const std::string& file)
{
    if (!save.foreignLink.empty()) return file + ": " + bytesOf(save.foreignLink);
    if (save.fileChanged) return file + " was changed by another program during each of 5 tries";
    if (save.outcome == SaveOutcome::WriteFailed) return "could not write " + file;
    return "could not open " + file;
}

// Writes the changes into the directory's DESCRIPT.ION; empty, or why not. A file another
// program changed since it was read is read again, up to 5 times.
std::string applyChanges(const std::string& directory, const std::vector<Change>& changes)
{
    for (int round = 0; round < 5; ++round) {
        std::string reason;
        const std::unique_ptr<EntryTable> table = tableOf(directory, changes, reason);
        if (!table) return reason;
        if (!changeTable(*table, changes)) return {};
        for (const Change& change : changes)
            if (change.description && !isWritableName(decodeUtf8Lossless(change.name), table->descriptionEncoding))
                return "a description line cannot carry the name " + change.name;
        if (std::string refused = chooseEncoding(*table); !refused.empty()) return joined(directory, refused);
        table->modified = 1;
        const DescriptionSave save = saveDescriptions(*table);
        if (save.outcome == SaveOutcome::Saved) return {};
        if (!save.fileChanged || round == 4)
            return saveReason(save, joined(directory, bytesOf(table->descriptionFileName)));
    }
    return {};
}

// The steps done so far for one operand, each with its undo.
struct Steps {
    std::vector<std::function<std::string()>> undos;
    // Undoes them newest first; what could not be undone is said on stderr.
    void undo()
    {
        for (auto step = undos.rbegin(); step != undos.rend(); ++step) {
            hostReturnToRememberedDir();
            if (const std::string reason = (*step)(); !reason.empty()) say("could not undo a step: " + reason);
        }
        undos.clear();
    }
};

// The signals wait while an operand's steps run, and the lock is held.
struct Critical {
    DirectoryLock lock;
    Critical(const std::vector<std::string>& directories)
    {
        hostHoldEndingSignals();
        hostReturnToRememberedDir();
        lock = hostLockDirectories(directories);
    }
    ~Critical()
    {
        hostUnlockDirectories(lock);
        hostReleaseEndingSignals();
    }
};

bool sameDirectory(const std::string& a, const std::string& b)
{
    hostReturnToRememberedDir();
    return a == b || hostSameFile(a, b);
}

enum class Kind { Move, Copy };

// One SRC to its target path: the steps of the header's order. Returns the reason of a
// failure (everything undone), empty on success.
std::string carry(Kind kind, const std::string& source, const std::string& target, bool recursive)
{
    const Place from = placeOf(source), to = placeOf(target);
    const bool oneDirectory = sameDirectory(from.directory, to.directory);
    Critical critical({from.directory, to.directory});
    std::string reason;
    const Description carried = descriptionOf(from, reason);
    if (!reason.empty()) return reason;
    const Description replaced = descriptionOf(to, reason);
    if (!reason.empty()) return reason;
    Steps steps;
    std::vector<Change> forward = {{to.name, carried}}, back = {{to.name, replaced}};
    if (kind == Kind::Move && oneDirectory) {
        forward.push_back({from.name, std::nullopt});
        back.push_back({from.name, carried});
    }
    if (reason = applyChanges(to.directory, forward); !reason.empty()) return reason;
    steps.undos.push_back([=] { return applyChanges(to.directory, back); });
    hostReturnToRememberedDir();
    bool otherDevice = kind == Kind::Copy;
    if (kind == Kind::Move) reason = hostRenamePath(source, target, otherDevice);
    if (otherDevice) {
        const bool existed = hostPathKind(target) != PathKind::None;
        reason = hostCopyPath(source, target, kind == Kind::Move || recursive, kind == Kind::Move);
        if (!reason.empty() && !existed) hostRemovePath(target, true);
    }
    if (!reason.empty()) {
        steps.undo();
        return reason;
    }
    if (kind == Kind::Copy) return {};
    if (!otherDevice)
        steps.undos.push_back([=] {
            bool unused = false;
            return hostRenamePath(target, source, unused);
        });
    else
        steps.undos.push_back([=] { return hostRemovePath(target, true); });
    if (!oneDirectory) {
        if (reason = applyChanges(from.directory, {{from.name, std::nullopt}}); !reason.empty()) {
            steps.undo();
            return reason;
        }
        steps.undos.push_back([=] { return applyChanges(from.directory, {{from.name, carried}}); });
    }
    hostReturnToRememberedDir();
    if (otherDevice && (reason = hostRemovePath(source, true), !reason.empty())) {
        if (hostPathKind(source) != PathKind::None) steps.undo();
        return reason;
    }
    return {};
}

// The options' own operands taken out of args, up to "--".
struct Operands {
    std::vector<std::string> paths;
    bool recursive = false;
    bool dryRun = false;
    std::string unknown;
};

Operands operandsOf(const std::vector<std::string>& args, bool takesRecursive)
{
    Operands o;
    bool ended = false;
    for (const std::string& arg : args) {
        if (ended || arg.size() < 2 || arg[0] != '-') {
            o.paths.push_back(arg);
        } else if (arg == "--") {
            ended = true;
        } else if (arg == "--dry-run") {
            o.dryRun = true;
        } else {
            for (const char letter : arg.substr(1)) {
                if (letter == 'n') o.dryRun = true;
                else if (takesRecursive && (letter == 'r' || letter == 'R')) o.recursive = true;
                else if (letter != 'f') o.unknown = arg;
            }
        }
    }
    return o;
}

std::string baseName(const std::string& path) { return placeOf(path).name; }

int carryAll(Kind kind, const std::vector<std::string>& givenArgs)
{
    const char* verb = kind == Kind::Move ? "move" : "copy";
    std::vector<std::string> args = givenArgs;
    if (!shell::prepare(args)) return 1;
    const Operands o = operandsOf(args, kind == Kind::Copy);
    if (!o.unknown.empty()) {
        say("invalid option " + o.unknown);
        return 1;
    }
    if (o.paths.size() < 2) {
        say(std::string("--") + (kind == Kind::Move ? "mv" : "cp") + " needs SRC and DST");
        return 1;
    }
    const std::string destination = o.paths.back();
    const bool intoDirectory = hostPathKind(destination) == PathKind::Directory ||
                               (hostPathKind(destination) == PathKind::None && destination.ends_with('/'));
    if (o.paths.size() > 2 && !intoDirectory) {
        say("target '" + destination + "' is not a directory");
        return 1;
    }
    int status = 0;
    for (size_t i = 0; i + 1 < o.paths.size(); ++i) {
        const std::string& source = o.paths[i];
        const std::string target = intoDirectory && hostPathKind(destination) == PathKind::Directory
                                       ? joined(destination, baseName(source))
                                       : destination;
        std::string reason;
        hostReturnToRememberedDir();
        const PathKind sourceKind = hostPathKind(source);
        if (sourceKind == PathKind::None) reason = "No such file or directory";
        else if (kind == Kind::Copy && sourceKind == PathKind::Directory && !o.recursive)
            reason = "-r not given; omitting directory";
        else if (hostSameFile(source, target)) reason = "they are the same file";
        else if (o.dryRun) std::printf("'%s' -> '%s'\n", source.c_str(), target.c_str());
        else reason = carry(kind, source, target, o.recursive);
        if (reason.empty()) continue;
        say(std::string("cannot ") + verb + " '" + source + "' to '" + target + "': " + reason);
        status = 1;
    }
    return status;
}

// Drops the line, removes the file, and puts the line back when the file is still there.
std::string removeOne(const std::string& path, bool recursive)
{
    const Place place = placeOf(path);
    Critical critical({place.directory});
    std::string reason;
    const Description had = descriptionOf(place, reason);
    if (!reason.empty()) return reason;
    if (reason = applyChanges(place.directory, {{place.name, std::nullopt}}); !reason.empty()) return reason;
    hostReturnToRememberedDir();
    reason = hostRemovePath(path, recursive);
    if (reason.empty()) return {};
    if (hostPathKind(path) != PathKind::None && had)
        if (const std::string back = applyChanges(place.directory, {{place.name, had}}); !back.empty())
            say("could not undo a step: " + back);
    return reason;
}

}  // namespace

int moveFiles(const std::vector<std::string>& args) { return carryAll(Kind::Move, args); }

int copyFiles(const std::vector<std::string>& args) { return carryAll(Kind::Copy, args); }

int removeFiles(const std::vector<std::string>& givenArgs)
{
    std::vector<std::string> args = givenArgs;
    if (!shell::prepare(args)) return 1;
    const Operands o = operandsOf(args, true);
    if (!o.unknown.empty()) {
        say("invalid option " + o.unknown);
        return 1;
    }
    if (o.paths.empty()) {
        say("--rm needs FILE");
        return 1;
    }
    int status = 0;
    for (const std::string& path : o.paths) {
        hostReturnToRememberedDir();
        const PathKind kind = hostPathKind(path);
        if (kind == PathKind::None) continue;   // as rm -f
        std::string reason;
        if (kind == PathKind::Directory && !o.recursive) reason = "Is a directory";
        else if (o.dryRun) std::printf("removed '%s'\n", path.c_str());
        else reason = removeOne(path, o.recursive);
        if (reason.empty()) continue;
        say("cannot remove '" + path + "': " + reason);
        status = 1;
    }
    return status;
}
