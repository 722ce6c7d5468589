/*
 * Runs an import as a chain: importDescriptions repeats importOnce, which reads the directory into
 * a table, passes its rows to takeOffer and hands the result to saveTaken. Until saveDescriptions
 * runs, edits live only in the table, so a return before it leaves the description file as it was.
 * Taking carries names, refusals and a stop from row to row. Each round starts with a fresh table
 * and Taking and asks the source again, so an offer must not count on being called once per entry.
 */
#include "control/shell_import.hpp"

#include <unistd.h>
#include <cstdio>
#include "control/shell_directory.hpp"
#include "directory/description_writer.hpp"
#include "host/host_files.hpp"
#include "host/host_save.hpp"
#include "text/text_encoding.hpp"

using namespace shell;

namespace {

bool isFlag(const std::string& arg, const char* longForm, const char* shortForm)
{
    return arg == longForm || arg == shortForm;
}

// "name: DESCRIPT.ION has "x", FILE_ID.DIZ has "y": kept (--replace takes it)".
void reportDifference(const EntryTable& table, const DirEntry& entry, const ImportSource& source, const Text& offered)
{
    const bool terminal = isatty(STDERR_FILENO);
    complain(shown(entryName(table, entry), terminal) + ": " + bytesOf(table.descriptionFileName) + " has \"" +
             shown(entryDescription(table, entry), terminal) + "\", " + source.label + " has \"" +
             shown(offered, terminal) + "\": kept (--replace takes it)");
}

// The rows taken; status becomes 1 on a refusal; stopped when the source stops.
struct Taking {
    std::vector<Text> names;
    // Later rows never reset it, so one refusal gives exit status 1 even when other rows are taken
    // and saved.
    int status = 0;
    bool stopped = false;
};

void takeOffer(EntryTable& table, DirEntry& entry, const ImportOptions& options, const ImportSource& source,
               Taking& taking)
{
    // Tested before the offer, so a source is not asked about a row whose answer could not be
    // used.
    if (entry.descriptionBytes != 0 && !options.replace && !source.reportDifferences) return;
    const ImportOffer offer = source.offer(table, entry);
    if (offer.kind == ImportOffer::Kind::Refused) taking.status = 1;
    if (offer.kind == ImportOffer::Kind::Stop) taking.stopped = true;
    // An empty text is dropped even with --replace, so an import cannot clear a description.
    if (offer.kind != ImportOffer::Kind::Text || offer.text.empty()) return;
    const Text now = entryDescription(table, entry);
    // An equal text counts as no change: the row is neither marked nor printed, and a table of
    // only such rows is not saved.
    if (now == offer.text) return;
    if (!now.empty() && !options.replace) {
        if (source.reportDifferences) reportDifference(table, entry, source, offer.text);
        return;
    }
    // With no description file yet, names are judged as UTF-8.
    const FileEncoding encoding = table.descriptionFileExisted ? table.descriptionEncoding : FileEncoding::Utf8;
    if (entry.sourceLine < 0 && !isWritableName(entryName(table, entry), encoding)) {
        complain(shown(entryName(table, entry), isatty(STDERR_FILENO)) + ": a description line cannot carry this name: not taken");
        taking.status = 1;
        return;
    }
    // Said only after the checks above, so no note appears for a text that is not taken.
    if (!offer.note.empty()) complain(shown(entryName(table, entry), isatty(STDERR_FILENO)) + ": " + offer.note);
    setEntryDescription(table, entry, offer.text);
    markEdited(entry);
    table.modified = 1;
    taking.names.push_back(entryName(table, entry));
}

int saveTaken(EntryTable& table, const Taking& taking, const ImportOptions& options, bool& changed)
{
    // The texts come from UTF-8 (attributes) or from anywhere (archives): a file of only
    // ASCII that needs more becomes UTF-8.
    std::optional<FileEncoding> widened;
    // The encoding checks come before the dry-run test, so a dry run fails on them just as a real
    // one does.
    if (!chooseWidenedEncoding(table, descriptionFileIn(options.directory), true, widened)) return 1;
    // Nobody is there to ask whether the whole file may become UTF-8.
    if (saveNeedsUtf8(table, widened)) {
        complain(bytesOf(table.descriptionFileName) + " is in " + bytesOf(encodingLabel(table.descriptionEncoding)) +
                 ", which cannot hold every character taken: nothing taken");
        return 1;
    }
    if (!options.dryRun) {
        const DescriptionSave save = saveDescriptions(table, {false, widened});
        // Passed out before returning, because inRounds repeats the round on this flag; nothing
        // has been printed yet, so names are not listed twice.
        changed = save.fileChanged;
        if (changed) return 1;
        if (save.outcome != SaveOutcome::Saved) {
            complain(saveFailure(save));
            return 1;
        }
    }
    printNames(taking.names);
    return taking.status;
}

int importOnce(const ImportOptions& options, const ImportSource& source, DirectoryLock& lock, bool& changed)
{
    // The lock belongs to the caller and outlives this table, covering the read and the save.
    const std::unique_ptr<EntryTable> table = readDirectory(options.directory, nullptr, &lock);
    if (!table) return 1;
    if (!descriptionFileReplaceable(*table)) {
        complainUnreadable(*table);
        return 1;
    }
    Taking taking;
    for (DirEntry& entry : table->entries) {
        if (packedName(*table, entry) == ".." || taking.stopped) continue;
        takeOffer(*table, entry, options, source, taking);
    }
    // Rows taken before the stop are dropped with the table.
    if (taking.stopped) return 1;
    if (taking.names.empty()) return taking.status;
    return saveTaken(*table, taking, options, changed);
}

}  // namespace

std::optional<ImportOptions> importOptions(std::vector<std::string> args, const std::string& option)
{
    if (!prepare(args)) return std::nullopt;
    ImportOptions options;
    bool named = false;
    // Flags may stand before or after DIR: "docs -n" is a dry run on docs, while "docs src" fails
    // at src. A lone "-" counts as a directory.
    for (const std::string& arg : args) {
        if (isFlag(arg, "--replace", "-r")) options.replace = true;
        else if (isFlag(arg, "--dry-run", "-n")) options.dryRun = true;
        else if (named || (arg.starts_with("-") && arg != "-")) {
            complain(option + " takes --replace (-r), --dry-run (-n) and at most one DIR, not " + arg);
            return std::nullopt;
        } else {
            options.directory = arg;
            named = true;
        }
    }
    return options;
}

int importDescriptions(const ImportOptions& options, const ImportSource& source)
{
    return inRounds(descriptionFileIn(options.directory), "nothing taken",
                    [&](DirectoryLock& lock, bool& changed) { return importOnce(options, source, lock, changed); });
}
