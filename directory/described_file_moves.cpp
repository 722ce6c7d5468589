#include "directory/described_file_moves.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <vector>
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
        if (!save.fileChanged || round == 4) {
            const std::string why = saveReason(save, joined(directory, bytesOf(table->descriptionFileName)));
            const std::string refusal = save.foreignLink.empty() ? hostCreateRefusal(directory) : std::string();
            return refusal.empty() ? why : refusal + " (" + why + ")";
        }
    }
    return {};
}

// The steps done so far for one operand, each with its undo.
struct Steps {
    std::vector<std::function<std::string()>> undos;
    // Undoes them newest first; what could not be undone is added to reason.
    void undo(std::string& reason)
    {
        for (auto step = undos.rbegin(); step != undos.rend(); ++step) {
            hostReturnToRememberedDir();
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

// One SRC to its target path: the steps of the header's order. Returns the reason of a
// failure (everything undone), empty on success.
std::string carry(CarryKind kind, const std::string& source, const std::string& target, bool recursive)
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
    if (kind == CarryKind::Move && oneDirectory) {
        forward.push_back({from.name, std::nullopt});
        back.push_back({from.name, carried});
    }
    if (reason = applyChanges(to.directory, forward); !reason.empty()) return reason;
    steps.undos.push_back([=] { return applyChanges(to.directory, back); });
    hostReturnToRememberedDir();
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
        if (reason = applyChanges(from.directory, {{from.name, std::nullopt}}); !reason.empty()) {
            steps.undo(reason);
            return reason;
        }
        steps.undos.push_back([=] { return applyChanges(from.directory, {{from.name, carried}}); });
    }
    hostReturnToRememberedDir();
    if (otherDevice && (reason = hostRemovePath(source, true), !reason.empty())) {
        if (hostPathKind(source) != PathKind::None) steps.undo(reason);
        return reason;
    }
    return {};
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
            reason += "; could not undo a step: " + back;
    return reason;
}
}  // namespace

// A page chosen for a widened file holds for that file alone.
std::string carryDescribedFile(CarryKind kind, const std::string& source, const std::string& target, bool recursive)
{
    const std::optional<FileEncoding> widened = programSettings.widenedEncoding;
    const std::string reason = carry(kind, source, target, recursive);
    programSettings.widenedEncoding = widened;
    return reason;
}

std::string removeDescribedFile(const std::string& path, bool recursive)
{
    const std::optional<FileEncoding> widened = programSettings.widenedEncoding;
    const std::string reason = removeOne(path, recursive);
    programSettings.widenedEncoding = widened;
    return reason;
}

std::string pathInDirectory(const std::string& directory, const std::string& name) { return joined(directory, name); }

std::string lastPathName(const std::string& path) { return placeOf(path).name; }
