// The lines of a description file, read through a fixed buffer: a file of any size and a line
// of any length cost the buffer and one line's head, never the file.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include "host/host_file_stream.hpp"
#include "state/entry_table.hpp"
#include "text/text_encoding.hpp"

// Lines up to this many bytes are handed over whole. Of a longer line only its head is: its
// first kWholeLineBytes bytes and a few more, so a cut there can split no character.
constexpr size_t kWholeLineBytes = size_t(1) << 20;
constexpr size_t kHeadSlack = 4;

struct ScannedLine {
    uint64_t start = 0;           // in the file
    uint64_t size = 0;            // without its end
    LineEnd end = LineEnd::None;
    std::string_view bytes;       // the whole line, or of a long line its head
    bool whole = true;
    // Of a long line: its first 0x04 at or after the head's end (kNoFarData for none), and its
    // last bytes (up to 8).
    uint64_t markAfterHead = kNoFarData;
    std::string_view tail;
    // Of a whole line: where its first 0x04 lies in bytes (npos for none), and whether any
    // of its bytes is >= 0x80 (with survey on, of a long line too).
    size_t mark = std::string_view::npos;
    bool highBytes = false;
    // With survey on: whether its text (the bytes before its first 0x04) is valid UTF-8.
    bool textIsUtf8 = true;
};

// The first byte of a kind at or after a point of the buffer, kept while the lines pass it:
// at (kNoFarData for none in what was searched) and how far the buffer was searched.
struct ByteAhead {
    uint64_t at = kNoFarData;
    uint64_t searchedTo = 0;
};

struct LineScanner {
    ByteSource source;
    FileEncoding encoding = FileEncoding::Ascii;
    bool wide = false;            // UTF-16
    uint64_t position = 0;        // where the next line starts
    uint64_t dataEnd = 0;         // where the lines end (before an end-of-file mark)
    bool survey = false;
    bool failed = false;          // a read error: the lines stop there
    // Asked about once per MiB read (with the bytes read so far); false stops the lines at the
    // start of the line being read (stoppedAt).
    std::function<bool(uint64_t)> keepGoing;
    bool stopped = false;
    uint64_t stoppedAt = 0;
    uint64_t nextAsk = 0;
    // The buffer: file bytes [bufferStart, bufferStart + buffer.size()).
    std::string buffer;
    uint64_t bufferStart = 0;
    ByteAhead markAhead;          // 0x04
    ByteAhead highAhead;          // >= 0x80
    std::string head;             // of the current long line
    std::string tail;
};

// A scanner of source's lines in [from, dataEnd).
LineScanner lineScanner(const ByteSource& source, FileEncoding encoding, uint64_t from, uint64_t dataEnd);
// The next line; false at the end (or at a read error, which sets failed).
bool nextScannedLine(LineScanner& scanner, ScannedLine& line);
// For a caller that takes plain lines itself, a byte encoding's run of them from the position
// on: lines that end (at LF) in the buffer, with no 0x04 and no byte >= 0x80. The offset just
// past the run's last LF, the position itself for none; the caller moves position there.
uint64_t plainLinesEnd(LineScanner& scanner);
// The buffered bytes [from, to) of the file.
std::string_view bufferedBytes(const LineScanner& scanner, uint64_t from, uint64_t to);
// The bytes of a line end in encoding.
std::string_view lineEndBytes(LineEnd end, FileEncoding encoding);
// A cut at or before want that splits no character, so both sides decode as in the whole.
size_t characterBoundary(std::string_view bytes, size_t want, FileEncoding encoding);
// Whether the bytes hold one >= 0x80.
bool anyHighByte(std::string_view bytes);
