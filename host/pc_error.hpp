// The error codes of the file services, with OS/2's numbers: the messages show them.
#pragma once

enum class PcError {
    NoError = 0,
    OtherFailure = 1,            // a host error no closer code fits
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    NoMoreFiles = 18,            // the search has ended; also an empty directory's first search
    NotDosDisk = 26,
    SharingViolation = 32,
    SharingBufferExceeded = 36,
    InvalidParameter = 87,
    FilenameExceedsRange = 206,
};

// The number a message shows for the code.
constexpr int pcErrorNumber(PcError code) { return static_cast<int>(code); }
