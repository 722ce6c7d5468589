/*
 * Holds the shared texts and returns them to their start values together, the search scope to 'B'
 * and the rest to empty.
 */
#include "state/program_buffers.hpp"

Text clipboard;
Text searchText;
char32_t searchScope = U'B';
Text lastDirName;
Text carriedName;
std::optional<FileEncoding> editorWidenedEncoding;

void resetProgramBuffers()
{
    clipboard.clear();
    searchText.clear();
    searchScope = U'B';
    lastDirName.clear();
    carriedName.clear();
    editorWidenedEncoding.reset();
}
