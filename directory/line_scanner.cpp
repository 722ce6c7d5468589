#include "directory/line_scanner.hpp"

#include <algorithm>
#include <cstring>
#include "text/code_page.hpp"
#include "text/encoding_detection.hpp"
#include "text/utf8_codec.hpp"

namespace {

// Reads go in pieces of this size; the buffer holds a whole line of kWholeLineBytes and its end
// besides one more piece.
constexpr size_t kReadBytes = size_t(1) << 20;
constexpr size_t kBufferBytes = kWholeLineBytes + 16 + kReadBytes;
constexpr size_t kTailBytes = 8;


unsigned unitAt(const char* p, FileEncoding encoding)
{
    const auto b = [&](int k) { return static_cast<unsigned>(static_cast<unsigned char>(p[k])); };
    if (encoding != FileEncoding::Utf16Le && encoding != FileEncoding::Utf16Be) return b(0);
    return encoding == FileEncoding::Utf16Be ? (b(0) << 8) | b(1) : b(0) | (b(1) << 8);
}

uint64_t bufferEnd(const LineScanner& s) { return s.bufferStart + s.buffer.size(); }
const char* at(const LineScanner& s, uint64_t offset) { return s.buffer.data() + (offset - s.bufferStart); }

// Moves the bytes from position on to the front and reads more behind them; false when
// nothing more could be read.
bool refill(LineScanner& s, uint64_t lineStart)
{
    const uint64_t end = bufferEnd(s);
    if (end >= s.dataEnd) return false;
    if (s.keepGoing && end >= s.nextAsk) {
        s.nextAsk = end + kReadBytes;
        if (!s.keepGoing(end)) {
            s.stopped = true;
            s.stoppedAt = lineStart;
            return false;
        }
    }
    s.buffer.erase(0, static_cast<size_t>(s.position - s.bufferStart));
    s.bufferStart = s.position;
    const size_t room = kBufferBytes - s.buffer.size();
    size_t want = static_cast<size_t>(std::min<uint64_t>(std::min(room, kReadBytes), s.dataEnd - end));
    if (s.wide) want &= ~size_t(1);
    const size_t before = s.buffer.size();
    if (want == 0 || !readAppended(s.source, end, want, s.buffer) || s.buffer.size() == before) {
        s.failed = true;
        return false;
    }
    return true;
}

// Where the first line end in [from, to) starts, in code units: its LF, or the CR right
// before it (CR LF is one end); to for none. A CR elsewhere is text.
uint64_t findEnd(LineScanner& s, uint64_t from, uint64_t to)
{
    const size_t step = (s.wide ? 2 : 1);
    uint64_t lf = to;
    if (s.wide) {
        for (uint64_t i = from; i + 2 <= to && lf == to; i += 2)
            if (unitAt(at(s, i), s.encoding) == '\n') lf = i;
    } else if (const void* found = std::memchr(at(s, from), '\n', static_cast<size_t>(to - from))) {
        lf = s.bufferStart + (static_cast<const char*>(found) - s.buffer.data());
    }
    if (lf == to) return to;
    return lf >= from + step && unitAt(at(s, lf - step), s.encoding) == '\r' ? lf - step : lf;
}

// Of a line that goes on past the buffer: a CR as its last unit may be the first half of
// CR LF, so it is left for the next read.
uint64_t pieceEnd(const LineScanner& s, uint64_t from)
{
    const size_t step = (s.wide ? 2 : 1);
    const uint64_t end = bufferEnd(s);
    const bool lastCr = end < s.dataEnd && end >= from + step && unitAt(at(s, end - step), s.encoding) == '\r';
    return lastCr ? end - step : end;
}

uint64_t findMark(const LineScanner& s, const char* p, size_t size)
{
    const size_t step = (s.wide ? 2 : 1);
    if (step == 1) {
        const void* mark = std::memchr(p, 0x04, size);
        return mark ? static_cast<const char*>(mark) - p : kNoFarData;
    }
    for (size_t i = 0; i + 2 <= size; i += 2)
        if (unitAt(p + i, s.encoding) == 0x04) return i;
    return kNoFarData;
}

void surveyBytes(const LineScanner& s, std::string_view bytes, ScannedLine& line, bool textSoFar,
                 Utf8Validation& check)
{
    if (!anyHighByte(bytes)) return;
    line.highBytes = true;
    if (!textSoFar || s.wide) return;
    const uint64_t mark = findMark(s, bytes.data(), bytes.size());
    validateUtf8(check, mark == kNoFarData ? bytes : bytes.substr(0, static_cast<size_t>(mark)));
}

// The end at i (an LF, or the CR of CR LF): its kind, and where the next line starts.
LineEnd endAt(LineScanner& s, uint64_t i, uint64_t& next)
{
    const size_t step = (s.wide ? 2 : 1);
    const bool cr = unitAt(at(s, i), s.encoding) == '\r';
    next = i + (cr ? 2 * step : step);
    return cr ? LineEnd::CrLf : LineEnd::Lf;
}

// The first byte at or after from that found accepts, found once for all the lines before it.
template <typename Find>
uint64_t nextFound(const LineScanner& s, ByteAhead& ahead, uint64_t from, Find found)
{
    if (ahead.at != kNoFarData && ahead.at >= from) return ahead.at;
    const uint64_t start = ahead.at == kNoFarData ? std::max(from, ahead.searchedTo) : from;
    const uint64_t end = bufferEnd(s);
    const size_t hit = start < end ? found(std::string_view(at(s, start), static_cast<size_t>(end - start)))
                                   : std::string_view::npos;
    ahead.at = hit == std::string_view::npos ? kNoFarData : start + hit;
    ahead.searchedTo = end;
    return ahead.at;
}

size_t firstHighByte(std::string_view bytes)
{
    const char* p = bytes.data();
    size_t i = 0;
    // Four words a step until one holds such a byte.
    for (; i + 32 <= bytes.size(); i += 32) {
        uint64_t words[4];
        std::memcpy(words, p + i, 32);
        if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ull) != 0) break;
    }
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        if ((word & 0x8080808080808080ull) != 0) break;
    }
    for (; i < bytes.size(); ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80) return i;
    return std::string_view::npos;
}

// Where the line's first 0x04 lies and whether it has a byte >= 0x80: in a byte encoding
// from searches that run ahead over the buffer rather than one per line.
void markAndHighBytes(LineScanner& s, ScannedLine& line)
{
    const uint64_t end = line.start + line.size;
    if (s.wide) {
        const uint64_t mark = findMark(s, line.bytes.data(), line.bytes.size());
        line.mark = mark == kNoFarData ? std::string_view::npos : static_cast<size_t>(mark);
        line.highBytes = anyHighByte(line.bytes);
        return;
    }
    const uint64_t mark = nextFound(s, s.markAhead, line.start, [](std::string_view b) { return b.find('\x04'); });
    line.mark = mark < end ? static_cast<size_t>(mark - line.start) : std::string_view::npos;
    line.highBytes = nextFound(s, s.highAhead, line.start, firstHighByte) < end;
}

void takeWholeLine(LineScanner& s, ScannedLine& line, uint64_t endAtOffset, bool ended)
{
    line.start = s.position;
    line.size = endAtOffset - s.position;
    line.bytes = std::string_view(at(s, s.position), static_cast<size_t>(line.size));
    line.whole = true;
    uint64_t next = endAtOffset;
    line.end = ended ? endAt(s, endAtOffset, next) : LineEnd::None;
    markAndHighBytes(s, line);
    if (s.survey && line.highBytes && !s.wide) {
        Utf8Validation check;
        validateUtf8(check, line.bytes.substr(0, std::min(line.mark, line.bytes.size())));
        line.textIsUtf8 = utf8Complete(check);
    }
    s.position = next;
}

// A line longer than kWholeLineBytes: its head is kept, the rest is read past.
bool takeLongLine(LineScanner& s, ScannedLine& line, uint64_t endSeen)
{
    line.start = s.position;
    line.whole = false;
    s.head.assign(at(s, s.position), static_cast<size_t>(std::min<uint64_t>(endSeen - s.position, kWholeLineBytes + kHeadSlack)));
    s.tail.assign(std::string_view(s.head).substr(s.head.size() - std::min(s.head.size(), kTailBytes)));
    Utf8Validation check;
    bool inText = true;
    if (s.survey) {
        surveyBytes(s, s.head, line, true, check);
        inText = findMark(s, s.head.data(), s.head.size()) == kNoFarData;
    }
    uint64_t from = s.position + s.head.size();
    line.markAfterHead = kNoFarData;
    for (;;) {
        const uint64_t end = findEnd(s, from, bufferEnd(s));
        const bool found = end < bufferEnd(s);
        const uint64_t stop = found ? end : pieceEnd(s, from);
        const std::string_view piece(at(s, from), static_cast<size_t>(stop - from));
        if (line.markAfterHead == kNoFarData) {
            const uint64_t mark = findMark(s, piece.data(), piece.size());
            if (mark != kNoFarData) line.markAfterHead = from + mark;
        }
        if (s.survey) {
            surveyBytes(s, piece, line, inText, check);
            if (line.markAfterHead != kNoFarData) inText = false;
        }
        s.tail.append(piece.substr(piece.size() - std::min(piece.size(), kTailBytes)));
        if (s.tail.size() > kTailBytes) s.tail.erase(0, s.tail.size() - kTailBytes);
        if (found) {
            line.size = end - line.start;
            uint64_t next = end;
            line.end = endAt(s, end, next);
            s.position = next;
            break;
        }
        s.position = stop;
        if (stop >= s.dataEnd) {
            line.size = stop - line.start;
            line.end = LineEnd::None;
            break;
        }
        if (!refill(s, line.start)) return false;
        from = s.position;
    }
    line.bytes = s.head;
    line.textIsUtf8 = utf8Complete(check);
    line.tail = s.tail;
    return true;
}

}  // namespace

LineScanner lineScanner(const ByteSource& source, FileEncoding encoding, uint64_t from, uint64_t dataEnd)
{
    LineScanner s;
    s.source = source;
    s.encoding = encoding;
    s.wide = isUtf16(encoding);
    s.position = from;
    s.dataEnd = dataEnd;
    s.bufferStart = from;
    s.nextAsk = from + kReadBytes;
    s.buffer.reserve(static_cast<size_t>(std::min<uint64_t>(kBufferBytes, dataEnd - std::min(from, dataEnd))));
    return s;
}

bool nextScannedLine(LineScanner& s, ScannedLine& line)
{
    line = ScannedLine{};
    s.tail.clear();
    const size_t step = (s.wide ? 2 : 1);
    while (!s.failed && s.position + step <= s.dataEnd) {
        const uint64_t to = bufferEnd(s) - (bufferEnd(s) - s.position) % step;
        const uint64_t end = findEnd(s, s.position, to);
        const bool found = end < to;
        if (found && end - s.position <= kWholeLineBytes) {
            takeWholeLine(s, line, end, true);
            return true;
        }
        if ((found && end - s.position > kWholeLineBytes) || bufferEnd(s) - s.position > kWholeLineBytes + kHeadSlack)
            return takeLongLine(s, line, end);
        if (!found && bufferEnd(s) >= s.dataEnd) {
            // The last line, without an end (a stray odd byte of UTF-16 is no part of it).
            takeWholeLine(s, line, bufferEnd(s) - (bufferEnd(s) - s.position) % step, false);
            s.position = s.dataEnd;
            return true;
        }
        if (!refill(s, s.position)) return false;
    }
    return false;
}

std::string_view bufferedBytes(const LineScanner& s, uint64_t from, uint64_t to)
{
    return std::string_view(at(s, from), static_cast<size_t>(to - from));
}

uint64_t plainLinesEnd(LineScanner& s)
{
    if (s.wide || s.position >= bufferEnd(s)) return s.position;
    const uint64_t mark = nextFound(s, s.markAhead, s.position, [](std::string_view b) { return b.find('\x04'); });
    const uint64_t high = nextFound(s, s.highAhead, s.position, firstHighByte);
    const uint64_t stop = std::min({mark, high, bufferEnd(s)});
    if (stop <= s.position) return s.position;
    // The last LF lies a line's length before the stop, which is most often the buffer's end.
    const size_t lf = bufferedBytes(s, s.position, stop).rfind('\n');
    return lf == std::string_view::npos ? s.position : s.position + lf + 1;
}

std::string_view lineEndBytes(LineEnd end, FileEncoding encoding)
{
    static constexpr std::string_view kBytes[3][3] = {
        {"", "\n", "\r\n"},
        {"", std::string_view("\n\0", 2), std::string_view("\r\0\n\0", 4)},
        {"", std::string_view("\0\n", 2), std::string_view("\0\r\0\n", 4)},
    };
    const int row = encoding == FileEncoding::Utf16Le ? 1 : encoding == FileEncoding::Utf16Be ? 2 : 0;
    return kBytes[row][static_cast<int>(end)];
}

// A cut at or before want that splits no character, so both sides decode as in the whole.
size_t characterBoundary(std::string_view bytes, size_t want, FileEncoding encoding)
{
    if (isUtf16(encoding)) {
        want &= ~size_t(1);
        const bool highSurrogate = want >= 2 && (unitAt(bytes.data() + want - 2, encoding) & 0xFC00) == 0xD800;
        return highSurrogate ? want - 2 : want;
    }
    if (encoding == FileEncoding::Utf8 || encoding == FileEncoding::Utf8Bom) {
        // No valid sequence crosses a byte that is not a continuation byte; nor one preceded
        // by three continuation bytes.
        for (size_t p = want; p + 3 >= want && p > 0; --p)
            if (!isUtf8Continuation(static_cast<unsigned char>(bytes[p]))) return p;
        return want;
    }
    if (!isMultiByteCodePage(encoding)) return want;
    // A byte below 0x40 is never a trail byte: cut after the last
    // such byte before want, then step whole characters up to want.
    size_t p = want;
    while (p > 0 && static_cast<unsigned char>(bytes[p - 1]) >= 0x40) --p;
    while (p < want) {
        const size_t size = codePageCharLength(bytes, p, encoding);
        if (p + size > want) break;
        p += size;
    }
    return p;
}

bool anyHighByte(std::string_view bytes)
{
    const char* p = bytes.data();
    size_t n = bytes.size();
    uint64_t acc = 0;
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        acc |= word;
    }
    for (; n > 0; ++p, --n) acc |= static_cast<unsigned char>(*p);
    return (acc & 0x8080808080808080ull) != 0;
}
