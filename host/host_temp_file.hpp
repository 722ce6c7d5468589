// The new file of a save, beside the one it replaces. Where the file system can, it has no
// name until just before the rename (O_TMPFILE), so a process killed while writing leaves
// nothing behind; elsewhere it has a name (.NAME.XXXXXX) that a termination signal removes
// once hostRemoveTempFilesOnTermination has run.
#pragma once
#include <string>

struct TempFile {
    int fd = -1;          // -1: none could be made (errno says why)
    std::string path;     // its name once it has one
    bool named = false;
};
TempFile openTempBeside(const std::string& target);
// Gives an unnamed file its name beside the target; true at once for a named one.
bool nameTempFile(TempFile& temp, const std::string& target);
// The rename took it: its name is no longer ours to remove.
void tempFileRenamed(TempFile& temp);
// Closes it if open and removes its name if it has one.
void discardTempFile(TempFile& temp);

// For runs without the terminal's signal handling (the shell options): a signal that ends the
// program removes the named new file of a save under way, then ends it as before; SIGXFSZ is
// ignored, so a write over the size limit fails (EFBIG) and the save reports it. A signal
// the starter ignored stays ignored.
void hostRemoveTempFilesOnTermination();
