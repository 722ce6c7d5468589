#include "directory/described_file_moves.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include "directory/description_writer.hpp"
#include "directory/directory_tables.hpp"
#include "directory/entry_lookup.hpp"
#include "directory/page_choice.hpp"
#include "host/host_directory_lock.hpp"
#include "host/host_file_moves.hpp"
#include "host/host_files.hpp"
#include "host/host_paths.hpp"
#include "host/host_save.hpp"
#include "text/text_encoding.hpp"
#include "text/utf8_codec.hpp"

namespace {

// A file's description with the data after it; none is nullopt.
struct Described {
    Text text;
    Text extension;
};
using Description = std::optional<Described>;

std::string bytesOf(const Text& text) { return encodeUtf8Lossless(text); }

// One name's change in a directory's DESCRIPT.ION.
struct Change {
    std::string name;
    Description description;
};

// The directory's table, with rows for the names not (or no longer, or not yet) in it, so
// their lines are found; the shell changes only what it is asked to. A DESCRIPT.ION that could
// not be read is a reason: whatever replaced it would drop what nobody has seen.
std::unique_ptr<EntryTable> tableOf(const std::string& directory, const std::vector<std::string>& names,
                                    const PageSetting& page, std::string& reason)
{
    std::unique_ptr<EntryTable> table = readDirectoryTable(directory, reason, {names, nullptr, nullptr, page});
    if (!table || descriptionFileReplaceable(*table)) return table;
    reason = hostJoinedPath(directory, bytesOf(table->descriptionFileName)) + " could not be read (" +
             bytesOf(table->descriptionReadReason) + ")";
    return nullptr;
}

std::vector<std::string> namesOf(const std::vector<Change>& changes)
{
    std::vector<std::string> names;
    for (const Change& change : changes) names.push_back(change.name);
    return names;
}

Description describedIn(const EntryTable& table, const std::string& name)
{
    const int row = rowNamed(table, name);
    if (row < 0) return std::nullopt;
    const DirEntry& entry = table.entries[row];
    if (entry.descriptionBytes == 0 && !entry.hasExtension) return std::nullopt;
    return Described{entryDescription(table, entry), entryExtension(table, entry)};
}

// Sets each change in the table; false when nothing would change.
bool changeTable(EntryTable& table, const std::vector<Change>& changes)
{
    const EntryLookup lookup = makeEntryLookup(table);
    bool changed = false;
    for (const Change& change : changes) {
        const int row = rowNamed(lookup, change.name);
        if (row < 0) continue;   // "." and "..": no file of their own to describe
        DirEntry& entry = table.entries[row];
        if (!change.description) {
            if (entry.sourceLine < 0) continue;
            dropSourceLine(table, entry);
        } else {
            setEntryDescription(table, entry, change.description->text);
            setEntryExtension(table, entry, change.description->extension);
            markEdited(entry);
        }
        changed = true;
    }
    return changed;
}

// A new or all-ASCII file takes the offered page when it holds the text, else UTF-8.
std::optional<FileEncoding> widenedFor(EntryTable& table)
{
    const UnaskedWidening widening = unaskedWidening(table, false);
    return widening.missing.empty() ? widening.widened : FileEncoding::Utf8Bom;
}

std::string saveReason(const DescriptionSave& save, const std::string& file)
{
    if (!save.foreignLink.empty()) return file + ": " + bytesOf(save.foreignLink);
    if (save.fileChanged)
        return file + " was changed by another program during each of " + std::to_string(kSaveRounds) + " tries";
    if (save.outcome == SaveOutcome::WriteFailed) return "could not write " + file;
    return "could not open " + file;
}

// One round: the changes set in the table and saved; changed when another program changed the
// file since it was read (nothing written). Empty, or why not.
std::string saveChanges(const std::string& directory, EntryTable& table, const std::vector<Change>& changes,
                        bool& changed)
{
    if (!changeTable(table, changes)) return {};
    for (const Change& change : changes)
        if (change.description && !isWritableName(decodeUtf8Lossless(change.name), table.descriptionEncoding))
            return "a description line cannot carry the name " + change.name;
    const std::optional<FileEncoding> widened = widenedFor(table);
    if (saveNeedsUtf8(table, widened))
        return hostJoinedPath(directory, bytesOf(table.descriptionFileName)) + " is in " +
               bytesOf(encodingLabel(table.descriptionEncoding)) + ", which cannot hold the description";
    table.modified = 1;
    const DescriptionSave save = saveDescriptions(table, {false, widened});
    if (save.outcome == SaveOutcome::Saved) return {};
    changed = save.fileChanged;
    const std::string why = saveReason(save, hostJoinedPath(directory, bytesOf(table.descriptionFileName)));
    const std::string refusal = save.foreignLink.empty() ? hostCreateRefusal(directory) : std::string();
    return refusal.empty() ? why : refusal + " (" + why + ")";
}

// Writes the changes into the directory's DESCRIPT.ION, first into the table when one was read
// for this operand; a file another program changed since it was read is read again, up to
// kSaveRounds times. Empty, or why not.
std::string applyChanges(const std::string& directory, const std::vector<Change>& changes, const PageSetting& page,
                         std::unique_ptr<EntryTable> table = nullptr)
{
    std::string reason;
    inSaveRounds([&] {
        if (!table) table = tableOf(directory, namesOf(changes), page, reason);
        if (!table) return false;
        bool changed = false;
        reason = saveChanges(directory, *table, changes, changed);
        table.reset();
        return changed;
    });
    return reason;
}

// The steps done so far for one operand, each with its undo.
struct Steps {
    std::vector<std::function<std::string()>> undos;
    // Undoes them newest first; what could not be undone is added to reason.
    void undo(std::string& reason)
    {
        for (auto step = undos.rbegin(); step != undos.rend(); ++step) {
            if (const std::string failed = (*step)(); !failed.empty()) reason += "; could not undo a step: " + failed;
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
        lock = hostLockDirectories(directories);
    }
    ~Critical()
    {
        hostUnlockDirectories(lock);
        hostReleaseEndingSignals();
    }
};

bool sameDirectory(const std::string& a, const std::string& b) { return a == b || hostSameFile(a, b); }

// One SRC to its target path: the steps of the header's order. Returns the reason of a
// failure (everything undone), empty on success.
std::string carry(CarryKind kind, const std::string& source, const std::string& target, bool recursive,
                  const PageSetting& page)
{
    const FilePlace from = placeOf(source), to = placeOf(target);
    const bool oneDirectory = sameDirectory(from.directory, to.directory);
    Critical critical({from.directory, to.directory});
    std::string reason;
    // Each directory is read once for the operand; only a round after another program's
    // change reads it again.
    std::unique_ptr<EntryTable> fromTable =
        tableOf(from.directory, oneDirectory ? std::vector{from.name, to.name} : std::vector{from.name}, page, reason);
    if (!fromTable) return reason;
    std::unique_ptr<EntryTable> toTable = oneDirectory ? nullptr : tableOf(to.directory, {to.name}, page, reason);
    if (!oneDirectory && !toTable) return reason;
    const Description carried = describedIn(*fromTable, from.name);
    const Description replaced = describedIn(oneDirectory ? *fromTable : *toTable, to.name);
    Steps steps;
    std::vector<Change> forward = {{to.name, carried}}, back = {{to.name, replaced}};
    if (kind == CarryKind::Move && oneDirectory) {
        forward.push_back({from.name, std::nullopt});
        back.push_back({from.name, carried});
    }
    if (reason = applyChanges(to.directory, forward, page, oneDirectory ? std::move(fromTable) : std::move(toTable));
        !reason.empty())
        return reason;
    steps.undos.push_back([=] { return applyChanges(to.directory, back, page); });
    bool otherDevice = kind == CarryKind::Copy;
    if (kind == CarryKind::Move) reason = hostRenamePath(source, target, otherDevice);
    if (otherDevice) {
        const bool existed = hostPathKind(target) != PathKind::None;
        reason = hostCopyPath(source, target, kind == CarryKind::Move || recursive, kind == CarryKind::Move);
        if (!reason.empty() && !existed) hostRemovePath(target, true);
    }
    if (!reason.empty()) {
        steps.undo(reason);
        return reason;
    }
    if (kind == CarryKind::Copy) return {};
    if (!otherDevice)
        steps.undos.push_back([=] {
            bool unused = false;
            return hostRenamePath(target, source, unused);
        });
    else
        steps.undos.push_back([=] { return hostRemovePath(target, true); });
    if (!oneDirectory) {
        if (reason = applyChanges(from.directory, {{from.name, std::nullopt}}, page, std::move(fromTable)); !reason.empty()) {
            steps.undo(reason);
            return reason;
        }
        steps.undos.push_back([=] { return applyChanges(from.directory, {{from.name, carried}}, page); });
    }
    if (otherDevice && (reason = hostRemovePath(source, true), !reason.empty())) {
        if (hostPathKind(source) != PathKind::None) steps.undo(reason);
        return reason;
    }
    return {};
}

// Drops the line, removes the file, and puts the line back when the file is still there.
std::string removeOne(const std::string& path, bool recursive, const PageSetting& page)
{
    const FilePlace place = placeOf(path);
    Critical critical({place.directory});
    std::string reason;
    std::unique_ptr<EntryTable> table = tableOf(place.directory, {place.name}, page, reason);
    if (!table) return reason;
    const Description had = describedIn(*table, place.name);
    if (reason = applyChanges(place.directory, {{place.name, std::nullopt}}, page, std::move(table)); !reason.empty())
        return reason;
    reason = hostRemovePath(path, recursive);
    if (reason.empty()) return {};
    if (hostPathKind(path) != PathKind::None && had)
        if (const std::string back = applyChanges(place.directory, {{place.name, had}}, page); !back.empty())
            reason += "; could not undo a step: " + back;
    return reason;
}
}  // namespace

std::string carryDescribedFile(CarryKind kind, const std::string& source, const std::string& target, bool recursive,
                               const PageSetting& page)
{
    return carry(kind, source, target, recursive, page);
}

std::string removeDescribedFile(const std::string& path, bool recursive, const PageSetting& page)
{
    return removeOne(path, recursive, page);
}

std::string lastPathName(const std::string& path) { return placeOf(path).name; }
