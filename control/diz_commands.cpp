#include "control/diz_commands.hpp"

#include "control/shell_directory.hpp"
#include "control/shell_import.hpp"
#include "directory/file_id_diz.hpp"

using namespace shell;

namespace {

// An archive without FILE_ID.DIZ is named and skipped; one that cannot be read, or costs
// more than the limits allow, is named as refused.
ImportOffer offerDiz(const EntryTable& table, const DirEntry& entry)
{
    if (entry.isDirectory || !hasArchiveEnding(entryName(table, entry))) return {};
    const ArchiveDescription read = readArchiveDescription(entryName(table, entry), table.directory);
    if (read.taken) {
        return {ImportOffer::Kind::Text, read.description.text, bytesOf(dizCutNote(read.description))};
    }
    complain(bytesOf(read.words));
    return {read.missing ? ImportOffer::Kind::Nothing : ImportOffer::Kind::Refused, {}, {}};
}

}  // namespace

int importDiz(const std::vector<std::string>& args)
{
    const std::optional<ImportOptions> options = importOptions(args, "--import-diz");
    if (!options) return 2;
    return importDescriptions(*options, {"FILE_ID.DIZ", false, offerDiz});
}
