/*
 * Copies, renames or moves the current entry together with its description. carryCurrentFile turns
 * the typed target into a host path, turns away the cases that cannot work, confirms a replacement
 * and hands the work to carryDescribedFile. The name to select afterwards is left in carriedName,
 * because the list has to be read again before it can be found. selectCarriedEntry then uses that
 * name up, so the order is carry, read, select.
 */
#include "commands/file_carry.hpp"

#include "commands/unsaved_guard.hpp"
#include "directory/described_file_moves.hpp"
#include "directory/directory_scan.hpp"
#include "editing/prompt_line.hpp"
#include "host/host_file_moves.hpp"
#include "host/host_paths.hpp"
#include "screen/list_view.hpp"
#include "screen/message_row.hpp"
#include "screen/passing_note.hpp"
#include "screen/screen_primitives.hpp"
#include "state/current_path.hpp"
#include "state/program_buffers.hpp"
#include "state/program_settings.hpp"
#include "text/utf8_codec.hpp"

namespace {

// The target typed on the bottom row; empty when cancelled.
Text askTarget(EntryTable& table, bool move)
{
    const Text label = move ? U"Rename or move to (ESC=Cancel) : " : U"Copy to (ESC=Cancel) : ";
    const int bottom = screenRows - 1;
    showBottomRow(pad79(label), 12);
    Text answer = move ? entryName(table, currentEntry(table)) : Text();
    promptLine(answer, 254, static_cast<int>(label.size()));
    drawStatusLine(table);
    setCursor(0, bottom);
    return answer;
}

bool confirmReplace(EntryTable& table, const Text& target)
{
    // The padded text is cut to 71 characters so that the 8 of "(Yes/No)" bring the row to 79; a
    // long target loses its own end, not the answers.
    showBottomRow(pad79(U"WARNING: " + target + U" exists. Replace it ?") .substr(0, 71) + U"(Yes/No)",
                  programSettings.colors.warning);
    const char32_t answer = askLetters("YN");
    drawStatusLine(table);
    return answer == U'Y';
}

// Expects a path with a slash: "/a/b" gives "/a" and "/a" gives "/", where a plain cut at the
// slash would leave nothing.
std::string directoryOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The name the list shows once the entry has gone elsewhere: the next one, else the one before.
Text neighbourName(const EntryTable& table)
{
    // With three entries, index 0 gives 1, and index 2, the last, falls back to 1. A sole entry
    // gives -1 and so an empty name, on which selectCarriedEntry does nothing.
    const int cur = table.currentIndex;
    const int next = cur + 1 < entryCount(table) ? cur + 1 : cur - 1;
    return next >= 0 ? entryName(table, table.entries[next]) : Text();
}

}  // namespace

bool carryCurrentFile(EntryTable& table, bool move)
{
    if (entryName(table, currentEntry(table)) == table.descriptionFileName) {
        showPassingNote(U"F5 and F6 leave the description file itself where it is");
        return false;
    }
    if (!passUnsavedGuard(table, move ? CommandCode::MoveFile : CommandCode::CopyFile)) return false;
    const Text typed = askTarget(table, move);
    if (typed.empty()) return false;
    const DirEntry& entry = currentEntry(table);
    const std::string here = hostCurrentDirBytes();
    const std::string source = entryHostPath(entryName(table, entry));
    const std::string name = lastPathName(source);
    std::string target = encodeUtf8Lossless(typed);
    if (!target.starts_with('/')) target = hostJoinedPath(here, target);
    // Trailing slashes go only while the path is an existing directory, and the size test keeps
    // "/" itself whole.
    while (target.size() > 1 && target.ends_with('/') && hostPathKind(target) == PathKind::Directory)
        target.pop_back();
    // A directory as target means "into it under the same name": "docs" for a.txt becomes
    // docs/a.txt. The checks below therefore see the final path, not the directory.
    if (hostPathKind(target) == PathKind::Directory && !hostSameFile(source, target))
        target = hostJoinedPath(target, name);
    if (hostSameFile(source, target)) return false;   // nothing to do
    if (entry.isDirectory && hostPathWithin(target, source)) {
        showBottomError(table, pad79(U"ERROR : a directory cannot go into itself (Hit any key)"));
        return false;
    }
    if (hostPathKind(target) != PathKind::None && !confirmReplace(table, typed)) return false;
    const std::string reason = carryDescribedFile(move ? CarryKind::Move : CarryKind::Copy, source, target, true, pageSettingOf(programSettings));
    if (!reason.empty()) {
        const Text verb = move ? U"move" : U"copy";
        showBottomError(table, pad79(U"ERROR : cannot " + verb + U" to " + typed + U": " + decodeUtf8Lossless(reason)));
        return false;
    }
    // A new name in this directory is selected itself; a file moved away yields to its neighbour;
    // a copy sent elsewhere leaves the selection on the source.
    const bool stays = hostSameFile(directoryOf(target), here);
    carriedName = stays ? decodeUtf8Lossless(lastPathName(target)) : move ? neighbourName(table) : entryName(table, entry);
    return true;
}

void selectCarriedEntry(EntryTable& table)
{
    if (carriedName.empty()) return;
    const int index = findEntry(table, carriedName);
    // Emptied whether or not the entry was found, so that a later reading of the list keeps its
    // own selection.
    carriedName.clear();
    if (index >= 0) moveSelection(table, index - table.currentIndex);
}
