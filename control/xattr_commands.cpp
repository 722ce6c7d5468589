/*
 * Carries descriptions to and from the comment attribute of a directory's entries. Export walks
 * the table itself and lets each entry's Step decide whether the walk goes on and what the exit
 * status becomes. Import hands offerComment to importDescriptions, which works with the offers it
 * returns. Both directions read the attribute first, and both treat a file system without
 * attributes as a reason to stop, not as one entry's failure.
 */
#include "control/xattr_commands.hpp"

#include <unistd.h>
#include <cstdio>
#include "control/shell_directory.hpp"
#include "control/shell_import.hpp"
#include "state/comment_text.hpp"
#include "host/host_comment_attribute.hpp"
#include "host/host_files.hpp"
#include "host/host_paths.hpp"
#include "text/utf8_codec.hpp"

using namespace shell;

namespace {

std::string shownName(const EntryTable& table, const DirEntry& entry, bool terminal) { return shown(entryName(table, entry), terminal); }

// "name: the file system keeps no user attributes: not written".
void refuse(const EntryTable& table, const DirEntry& entry, const CommentAttribute& attribute, const char* notDone)
{
    complain(shownName(table, entry, isatty(STDERR_FILENO)) + ": " + attributeFailureWords(attribute) + ": " + notDone);
}

// The first entry on a file system without user attributes speaks for the directory, by its
// path.
void refuseDirectory(const EntryTable& table, const char* notDone)
{
    complain(directoryPath(table.directory) + ": the file system keeps no user attributes: " + notDone);
}

void reportKept(const EntryTable& table, const DirEntry& entry, const std::string& attribute)
{
    const bool terminal = isatty(STDERR_FILENO);
    complain(shownName(table, entry, terminal) + ": " + kCommentAttribute + " has \"" +
             shown(decodeUtf8Lossless(attribute), terminal) + "\", the description \"" +
             shown(entryDescription(table, entry), terminal) + "\": kept (--replace replaces it)");
}

// Next also covers entries skipped or kept, so they leave the exit status alone. Refused makes it
// 1 but the walk goes on; Stop ends the walk.
enum class Step { Next, Refused, Stop };

// One entry of an export: written (and printed), or left, or refused.
Step exportEntry(const EntryTable& table, const DirEntry& entry, const ImportOptions& options)
{
    const Text description = entryDescription(table, entry);
    // An empty description never clears an attribute that is there.
    if (description.empty()) return Step::Next;
    const std::string name = hostPathIn(table.directory, entryName(table, entry));
    const CommentAttribute now = hostReadComment(name);
    // Left unreported here: exportXattr names the directory once and ends.
    if (now.access == AttributeAccess::Unsupported) return Step::Stop;
    // Absent passes, since there is simply nothing to replace yet. A Link is refused here, though
    // offerComment passes over it silently.
    if (now.access != AttributeAccess::Done && now.access != AttributeAccess::Absent) {
        refuse(table, entry, now, "not written");
        return Step::Refused;
    }
    // Must come before the --replace test: a matching attribute is then neither rewritten, printed
    // nor reported as kept.
    if (now.access == AttributeAccess::Done && commentMatches(now.bytes, description)) return Step::Next;
    if (now.access == AttributeAccess::Done && !options.replace) {
        reportKept(table, entry, now.bytes);
        return Step::Next;
    }
    // A dry run only asks whether the write may be done; its answer takes the same path below, so
    // names and refusals come out as for a real write.
    const CommentAttribute written =
        options.dryRun ? hostMayWriteComment(name) : hostWriteComment(name, commentBytesOf(description));
    if (written.access == AttributeAccess::Unsupported) return Step::Stop;
    if (written.access != AttributeAccess::Done) {
        refuse(table, entry, written, "not written");
        return Step::Refused;
    }
    // Asks about standard output, not standard error: either may be redirected without the other.
    std::printf("%s\n", shownName(table, entry, isatty(STDOUT_FILENO)).c_str());
    return Step::Next;
}

// The attribute of one entry, as an import takes it.
ImportOffer offerComment(const EntryTable& table, const DirEntry& entry)
{
    const CommentAttribute attribute = hostReadComment(hostPathIn(table.directory, entryName(table, entry)));
    switch (attribute.access) {
    case AttributeAccess::Done: break;
    case AttributeAccess::Absent:
    case AttributeAccess::Link: return {};
    case AttributeAccess::Unsupported:
        // Reported here, unlike in export, where the calling loop does it.
        refuseDirectory(table, "nothing taken");
        return {ImportOffer::Kind::Stop, {}, {}};
    default: refuse(table, entry, attribute, "not taken"); return {ImportOffer::Kind::Refused, {}, {}};
    }
    const CommentDescription comment = descriptionFromComment(attribute.bytes);
    // An attribute that was read well can still hold bytes that make no description; the entry is
    // then refused whole.
    if (!comment.refusal.empty()) {
        complain(shownName(table, entry, isatty(STDERR_FILENO)) + ": " + kCommentAttribute + " holds " + comment.refusal +
                 ": not taken");
        return {ImportOffer::Kind::Refused, {}, {}};
    }
    return {ImportOffer::Kind::Text, comment.text, {}};
}

}  // namespace

// A failed read gives nullopt too, just like an absent or matching attribute, so the caller cannot
// tell these apart.
std::optional<std::string> differingComment(const EntryTable& table, const DirEntry& entry)
{
    const CommentAttribute attribute = hostReadComment(hostPathIn(table.directory, entryName(table, entry)));
    if (attribute.access != AttributeAccess::Done || commentMatches(attribute.bytes, entryDescription(table, entry)))
        return std::nullopt;
    return attribute.bytes;
}

// Returns 2 when the options are not accepted, and 1 when the directory cannot be read, an entry
// was refused or the walk stopped. Attributes written before a stop stay written.
int exportXattr(const std::vector<std::string>& args)
{
    const std::optional<ImportOptions> options = importOptions(args, "--export-xattr");
    if (!options) return 2;
    const std::unique_ptr<EntryTable> table = readDirectory(options->directory);
    if (!table) return 1;
    int status = 0;
    for (const DirEntry& entry : table->entries) {
        // The parent's row is no entry of this directory.
        if (packedName(*table, entry) == "..") continue;
        const Step step = exportEntry(*table, entry, *options);
        // Never reset: one refusal among many written entries still ends in 1.
        if (step == Step::Refused) status = 1;
        if (step != Step::Stop) continue;
        refuseDirectory(*table, "nothing more written");
        return 1;
    }
    return status;
}

int importXattr(const std::vector<std::string>& args)
{
    const std::optional<ImportOptions> options = importOptions(args, "--import-xattr");
    if (!options) return 2;
    return importDescriptions(*options, {kCommentAttribute, true, offerComment});
}
