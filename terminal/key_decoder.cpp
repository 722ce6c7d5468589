#include "terminal/key_decoder.hpp"

#include <algorithm>
#include <array>
#include <cwchar>
#include <optional>
#include "terminal/frame_acknowledgement.hpp"
#include "terminal/pc_keys.hpp"
#include "text/utf8_codec.hpp"

namespace {

using namespace pc;
using Status = DecodedKey::Status;
constexpr char kEsc = '\x1b';
// xterm's modifier parameter is 1 + the bits Shift 1, Alt 2, Ctrl 4, Meta 8.
Key withModifier(const PcKey& key, int parameter)
{
    const int bits = parameter - 1;
    if (bits & (2 | 8)) return key.alt;
    if (bits & 4) return key.ctrl;
    if (bits & 1) return key.shift;
    return key.plain;
}

// The sequences of the xterm forms, reserved at once: the table does not grow.
constexpr size_t kXtermForms = 732;

// Where the forms of the keys go: a table, or straight into a trie (no table at start).
struct KeyForms {
    KeyTable* table = nullptr;
    KeyTrieBuilder* trie = nullptr;
    void push_back(const KeySequence& s) const
    {
        if (table) table->push_back(s);
        else addKey(*trie, s.bytes, s.key);
    }
};

// Adds before + m + after for every modifier parameter m.
void addModified(const KeyForms& table, const std::string& before, const std::string& after, const PcKey& key)
{
    for (int m = 2; m <= 16; ++m) table.push_back({before + std::to_string(m) + after, withModifier(key, m)});
}

// ESC [ x and ESC O x (normal and application cursor mode), ESC [ 1;m x, and the older ESC O m x.
void addCursorForms(const KeyForms& table, char final, const PcKey& key)
{
    const std::string f(1, final);
    table.push_back({"\x1b[" + f, key.plain});
    table.push_back({"\x1bO" + f, key.plain});
    addModified(table, "\x1b[1;", f, key);
    addModified(table, "\x1bO", f, key);
}

// ESC [ n ~ and ESC [ n;m ~; rxvt marks Ctrl with ^, Shift with $ and both with @.
void addTildeForms(const KeyForms& table, int number, const PcKey& key)
{
    const std::string n = "\x1b[" + std::to_string(number);
    table.push_back({n + "~", key.plain});
    addModified(table, n + ";", "~", key);
    table.push_back({n + "^", key.ctrl});
    table.push_back({n + "$", key.shift});
    table.push_back({n + "@", key.ctrl});
}

void addApplicationKeypad(const KeyForms& table)
{
    for (char d = '0'; d <= '9'; ++d) table.push_back({std::string("\x1bO") + char('p' + (d - '0')), {-1, d}});
    static constexpr std::array<std::pair<char, char>, 8> keys{
        {{'M', '\r'}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'}, {'o', '/'}, {'X', '='}}};
    for (const auto& [final, c] : keys) table.push_back({std::string("\x1bO") + final, {-1, c == '\r' ? 13 : c}});
}

// Every PC key with a form that has an Alt version (for ESC before a sequence, as rxvt sends Alt).
constexpr std::array<PcKey, 22> kAllKeys{kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn,
                                         kIns, kDel, fKey(1), fKey(2), fKey(3), fKey(4), fKey(5),
                                         fKey(6), fKey(7), fKey(8), fKey(9), fKey(10), fKey(11), fKey(12)};

bool altFormOf(const Key& key, Key& alt)
{
    for (const PcKey& k : kAllKeys)
        if (key == k.plain || key == k.shift) {
            alt = k.alt;
            return true;
        }
    return false;
}

DecodedKey complete(Key key, size_t used) { return {key, used, Status::Complete, false, {}}; }
DecodedKey invalid(size_t used) { return {{}, used, Status::Invalid, false, {}}; }
DecodedKey incomplete() { return {{}, 0, Status::Incomplete, false, {}}; }

DecodedKey controlKey(unsigned char b)
{
    if (b == 0) return invalid(1);   // would read as the extended-key prefix
    if (b == 0x7F || b == 0x08) return complete({-1, 8}, 1);
    if (b == '\r' || b == '\n') return complete({-1, 13}, 1);
    return complete({-1, b}, 1);
}

// What a decode reads with besides the bytes, and the state of a mouse report it dropped.
struct Reading {
    const KeyTrie& keys;
    MouseTail& mouseTail;
    bool escTimeout = false;
    bool localeCharacters = false;
};

bool typeable(char32_t c) { return c >= 0xA0 && !(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF; }

// One character of the locale's multibyte set; C1 control characters are not typed.
DecodedKey localeCharacter(std::string_view bytes, bool escTimeout)
{
    std::mbstate_t state{};
    wchar_t c = 0;
    const size_t n = std::mbrtowc(&c, bytes.data(), bytes.size(), &state);
    if (n == static_cast<size_t>(-2)) return escTimeout ? invalid(bytes.size()) : incomplete();
    if (n == static_cast<size_t>(-1) || n == 0) return invalid(1);
    if (!typeable(static_cast<char32_t>(c))) return invalid(n);
    return complete({-1, static_cast<int>(c)}, n);
}

DecodedKey decodeCharacter(std::string_view bytes, const Reading& r)
{
    const unsigned char lead = bytes[0];
    if (lead < 0x20 || lead == 0x7F) return controlKey(lead);
    if (lead < 0x80) return complete({-1, lead}, 1);
    if (r.localeCharacters) return localeCharacter(bytes, r.escTimeout);
    const Utf8Step step = utf8StepAt(bytes, 0);
    if (step.kind == Utf8Step::Kind::Truncated) return r.escTimeout ? invalid(step.length) : incomplete();
    if (step.kind == Utf8Step::Kind::Invalid) return invalid(step.length);
    if (!typeable(step.c)) return invalid(step.length);   // C1 control characters are not typed
    return complete({-1, static_cast<int>(step.c)}, step.length);
}

int childOf(const KeyTrie& trie, int node, unsigned char byte)
{
    for (int c = trie.nodes[node].firstChild; c >= 0; c = trie.nodes[c].nextSibling)
        if (trie.nodes[c].byte == byte) return c;
    return -1;
}

int addChild(KeyTrie& trie, int node, unsigned char byte)
{
    const int found = childOf(trie, node, byte);
    if (found >= 0) return found;
    KeyTrie::Node child;
    child.byte = byte;
    child.nextSibling = trie.nodes[node].firstChild;
    trie.nodes.push_back(child);
    return trie.nodes[node].firstChild = static_cast<int>(trie.nodes.size() - 1);
}

size_t sharedPrefix(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    return static_cast<size_t>(std::mismatch(a.begin(), a.begin() + n, b.begin()).first - a.begin());
}

struct SequenceLength {
    size_t length = 0;
    bool cutOff = false;   // the buffer ends inside the sequence
};

constexpr size_t kLongestSequence = 64;

// ESC [ parameters intermediates final (ECMA-48), ESC O parameters final, the Linux console's
// ESC [ [ x and X10 mouse reports ESC [ M b x y. A byte that cannot be part of the sequence
// ends it before that byte, so the byte is decoded on its own.
SequenceLength sequenceLength(std::string_view bytes)
{
    auto in = [&](size_t i, int lo, int hi) { return i < bytes.size() && bytes[i] >= lo && bytes[i] <= hi; };
    size_t i = 2;
    if (bytes[1] == '[' && in(2, '[', '[')) return bytes.size() >= 4 ? SequenceLength{4} : SequenceLength{0, true};
    while (in(i, 0x30, 0x3F) && i < kLongestSequence) ++i;
    while (bytes[1] == '[' && in(i, 0x20, 0x2F) && i < kLongestSequence) ++i;
    if (i >= kLongestSequence) return {i};
    if (i == bytes.size()) return {0, true};
    if (!in(i, 0x40, 0x7E)) return {i};
    if (bytes[1] == '[' && i == 2 && bytes[2] == 'M')
        return bytes.size() >= 6 ? SequenceLength{6} : SequenceLength{0, true};
    return {i + 1};
}

// ESC and a character: Alt with a letter; Alt with anything else is no PC key.
DecodedKey altCharacter(std::string_view bytes, const Reading& r)
{
    const DecodedKey c = decodeCharacter(bytes.substr(1), r);
    if (c.status == Status::Incomplete) return c;
    const int scanCode = c.status == Status::Complete && c.key.code < 0x80 ? altLetterScanCode(c.key.code) : -1;
    if (scanCode < 0) return invalid(1 + c.used);
    return complete({0, scanCode}, 1 + c.used);
}

DecodedKey unknownSequence(std::string_view bytes, const Reading& r)
{
    const SequenceLength s = sequenceLength(bytes);
    if (!s.cutOff) return invalid(s.length);
    if (!r.escTimeout) return incomplete();
    if (bytes.size() == 2 && bytes[1] == 'O') return altCharacter(bytes, r);
    // A mouse report's rest may follow.
    if (bytes.size() == 2) r.mouseTail = MouseTail::AfterCsi;
    return invalid(bytes.size());
}

DecodedKey decodeEscape(std::string_view bytes, const Reading& r);

// ESC ESC: Alt before a key sequence (rxvt's Alt-Up is ESC ESC [ A), else the Esc key. Before
// a third ESC the first is the Esc key whatever follows, so a run of ESCs (a paste, a held key)
// costs one step a key, not a walk to the run's end and a stack frame per ESC.
DecodedKey escapeBeforeEscape(std::string_view bytes, const Reading& r)
{
    if (bytes.size() > 2 && bytes[2] == kEsc) return complete({-1, 27}, 1);
    const DecodedKey inner = decodeEscape(bytes.substr(1), r);
    if (inner.status == Status::Incomplete) return inner;
    // The terminal's answer to a status request may follow the Esc key at any time.
    if (bytes.substr(1, kStatusAnswer.size()) == kStatusAnswer) return complete({-1, 27}, 1);
    if (bytes.size() > 2 && (bytes[2] == '[' || bytes[2] == 'O')) {
        Key alt;
        if (inner.status == Status::Complete && inner.key.prefix >= 0 && altFormOf(inner.key, alt))
            return complete(alt, 1 + inner.used);
        return invalid(1 + inner.used);
    }
    return complete({-1, 27}, 1);
}

struct TailPart {
    size_t length = 0;
    bool ends = false;
};

// The rest of a mouse report whose start was dropped: digits and the other parameter bytes up
// to its final M or m, which belongs to it; a byte of another kind ends it before that byte.
TailPart reportTail(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;
    if (i == bytes.size()) return {i, false};
    return {i + (bytes[i] == 'M' || bytes[i] == 'm' ? 1 : 0), true};
}

// Dropped up to the end of its rest, or of bytes, when the rest is still to come.
DecodedKey droppedReport(std::string_view bytes, size_t dropped, const Reading& r)
{
    const TailPart tail = reportTail(bytes.substr(dropped));
    r.mouseTail = tail.ends ? MouseTail::None : MouseTail::Inside;
    return invalid(dropped + tail.length);
}

// The rest of a report dropped in an earlier read; nothing when none is awaited or bytes
// begin with something else.
std::optional<DecodedKey> dropReportRest(std::string_view bytes, const Reading& r)
{
    size_t start = 0;
    if (r.mouseTail == MouseTail::None) return {};
    if (r.mouseTail == MouseTail::AfterCsi) {
        r.mouseTail = MouseTail::None;
        if (bytes[0] != '<') return {};
        start = 1;
    }
    const DecodedKey rest = droppedReport(bytes, start, r);
    if (rest.used == 0) return {};
    return rest;
}

DecodedKey mouseReport(std::string_view bytes, const Reading& r)
{
    const DecodedMouse m = decodeMouseReport(bytes);
    if (m.status == DecodedMouse::Status::Invalid)
        return m.unfinished ? droppedReport(bytes, m.used, r) : invalid(m.used);
    if (m.status == DecodedMouse::Status::Incomplete)
        return r.escTimeout ? droppedReport(bytes, bytes.size(), r) : incomplete();
    DecodedKey d = complete({}, m.used);
    d.isMouse = true;
    d.mouse = m.report;
    return d;
}

DecodedKey decodeEscape(std::string_view bytes, const Reading& r)
{
    if (bytes.size() == 1) return r.escTimeout ? complete({-1, 27}, 1) : incomplete();
    if (startsMouseReport(bytes)) return mouseReport(bytes, r);
    const KeyMatch match = matchKey(r.keys, bytes);
    if (match.partial && !r.escTimeout) return incomplete();
    if (match.length > 0) return complete(match.key, match.length);
    const unsigned char next = bytes[1];
    if (next == '[' || next == 'O') return unknownSequence(bytes, r);
    if (next == kEsc) return escapeBeforeEscape(bytes, r);
    if (next < 0x20 || next == 0x7F) return invalid(2);   // Alt with Enter, Backspace, Tab ...
    return altCharacter(bytes, r);
}

DecodedKey decodePlain(std::string_view bytes, const Reading& r)
{
    if (bytes[0] == kEsc) return decodeEscape(bytes, r);
    const unsigned char lead = bytes[0];
    if (lead < 0x20 || lead == 0x7F) {
        const KeyMatch match = matchKey(r.keys, bytes);   // terminfo's kbs, the tty's erase
        if (match.length > 0) return complete(match.key, match.length);
    }
    return decodeCharacter(bytes, r);
}

// ESC ] OSC, ESC P DCS, ESC _ APC, ESC ^ PM, ESC X SOS.
bool opensString(unsigned char b) { return b == ']' || b == 'P' || b == '_' || b == '^' || b == 'X'; }

// The part of a string that bytes holds. It ends after ST (ESC \), BEL, CAN or SUB, and
// before any other ESC, which begins the next key; a lone ESC that the pause follows ends a
// string whose end got lost.
struct StringPart {
    size_t length = 0;
    bool ends = false;
    bool waits = false;   // bytes is an ESC that may begin the ST
};

StringPart stringPart(std::string_view bytes, bool escTimeout)
{
    const size_t end = bytes.find_first_of("\x07\x18\x1a\x1b");
    if (end == std::string_view::npos) return {bytes.size(), false};
    if (bytes[end] != kEsc) return {end + 1, true};
    if (end + 1 < bytes.size()) return {bytes[end + 1] == '\\' ? end + 2 : end, true};
    if (end > 0) return {end, false};
    if (!escTimeout) return {0, false, true};
    return {1, true};
}

// A string that opens at the front of bytes, or goes on from an earlier read: its bytes are
// dropped. Nothing when no string is there (or it ended just before the next key's ESC).
std::optional<DecodedKey> dropString(std::string_view bytes, const Reading& r, bool& inString)
{
    size_t opener = 0;
    if (!inString) {
        if (bytes.size() < 2 || bytes[0] != kEsc || !opensString(bytes[1])) return {};
        const KeyMatch match = matchKey(r.keys, bytes);
        if (match.length > 0 || match.partial) return {};
        if (bytes.size() == 2) {   // followed by the pause: Alt-P, Alt-X ...
            if (r.escTimeout) return {};
            return incomplete();
        }
        opener = 2;
    }
    const StringPart part = stringPart(bytes.substr(opener), r.escTimeout);
    if (part.waits) return incomplete();
    inString = !part.ends;
    if (opener + part.length == 0) return {};
    return invalid(opener + part.length);
}

bool isLineBreak(char c) { return c == '\r' || c == '\n'; }

// Pasted lines would run their words together: a run of line breaks is one blank. A run that
// reaches the end of what has come may go on in the next read.
DecodedKey pastedLineBreaks(std::string_view bytes, bool escTimeout)
{
    size_t run = 0;
    while (run < bytes.size() && isLineBreak(bytes[run])) ++run;
    if (run == bytes.size() && !escTimeout) return incomplete();
    return complete({-1, ' '}, run);
}

DecodedKey decodeOne(std::string_view bytes, const Reading& r, bool& inPaste, bool& inString)
{
    if (bytes.empty()) return incomplete();
    if (const std::optional<DecodedKey> rest = dropReportRest(bytes, r)) return *rest;
    if (const std::optional<DecodedKey> string = dropString(bytes, r, inString)) return *string;
    if (bytes.starts_with("\x1b[200~")) {
        inPaste = true;
        return invalid(6);
    }
    if (bytes.starts_with("\x1b[201~")) {
        inPaste = false;
        return invalid(6);
    }
    if (inPaste && isLineBreak(bytes[0])) return pastedLineBreaks(bytes, r.escTimeout);
    const DecodedKey key = decodePlain(bytes, r);
    if (!inPaste || key.status != Status::Complete) return key;
    if (r.escTimeout && bytes == "\x1b") {
        inPaste = false;   // a lone Esc typed by the user: the paste's end marker got lost
        return key;
    }
    if (key.key.prefix >= 0 || key.key.code < 0x20) return invalid(key.used);
    return key;
}

void addXtermForms(const KeyForms& table)
{
    static constexpr std::array<std::pair<char, PcKey>, 6> cursorFinals{
        {{'A', kUp}, {'B', kDown}, {'C', kRight}, {'D', kLeft}, {'H', kHome}, {'F', kEnd}}};
    for (const auto& [final, key] : cursorFinals) addCursorForms(table, final, key);
    static constexpr std::array<std::pair<int, PcKey>, 19> tildeNumbers{
        {{1, kHome}, {2, kIns}, {3, kDel}, {4, kEnd}, {5, kPgUp}, {6, kPgDn}, {7, kHome},
         {8, kEnd}, {11, fKey(1)}, {12, fKey(2)}, {13, fKey(3)}, {14, fKey(4)}, {15, fKey(5)},
         {17, fKey(6)}, {18, fKey(7)}, {19, fKey(8)}, {20, fKey(9)}, {21, fKey(10)},
         {23, fKey(11)}}};
    for (const auto& [number, key] : tildeNumbers) addTildeForms(table, number, key);
    addTildeForms(table, 24, fKey(12));
    for (int n = 1; n <= 4; ++n) addCursorForms(table, static_cast<char>('P' + n - 1), fKey(n));
    for (int n = 1; n <= 5; ++n) table.push_back({std::string("\x1b[[") + char('A' + n - 1), fKey(n).plain});
    static constexpr std::array<std::pair<char, PcKey>, 4> rxvtArrows{
        {{'a', kUp}, {'b', kDown}, {'c', kRight}, {'d', kLeft}}};
    for (const auto& [final, key] : rxvtArrows) {
        table.push_back({std::string("\x1b[") + final, key.shift});
        table.push_back({std::string("\x1bO") + final, key.ctrl});
    }
    table.push_back({"\x1b[Z", kShiftTab});
    addApplicationKeypad(table);
}

}  // namespace

KeyTable xtermKeyTable()
{
    KeyTable table;
    table.reserve(kXtermForms);
    addXtermForms({&table, nullptr});
    return table;
}

void addXtermKeys(KeyTrieBuilder& builder)
{
    builder.trie.nodes.reserve(builder.trie.nodes.size() + kXtermKeyNodes);
    addXtermForms({nullptr, &builder});
}

void addKey(KeyTrieBuilder& builder, std::string_view bytes, Key key)
{
    if (bytes.empty()) return;
    KeyTrie& trie = builder.trie;
    builder.path.resize(sharedPrefix(bytes, builder.previous) + 1);
    for (size_t i = builder.path.size() - 1; i < bytes.size(); ++i)
        builder.path.push_back(addChild(trie, builder.path.back(), static_cast<unsigned char>(bytes[i])));
    builder.previous.assign(bytes);
    KeyTrie::Node& end = trie.nodes[builder.path.back()];
    if (end.endsSequence) return;   // the earlier entry wins
    end.endsSequence = true;
    end.key = key;
}

KeyTrie keyTrie(const KeyTable& table)
{
    KeyTrieBuilder builder;
    for (const KeySequence& s : table) addKey(builder, s.bytes, s.key);
    return std::move(builder.trie);
}

KeyMatch matchKey(const KeyTrie& trie, std::string_view bytes)
{
    KeyMatch match;
    int node = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        node = childOf(trie, node, static_cast<unsigned char>(bytes[i]));
        if (node < 0) return match;
        if (trie.nodes[node].endsSequence) {
            match.key = trie.nodes[node].key;
            match.length = i + 1;
        }
    }
    match.partial = trie.nodes[node].firstChild >= 0;
    return match;
}

DecodedKey decodeKey(KeyDecoder& decoder, std::string_view bytes, bool escTimeout)
{
    return decodeOne(bytes, {decoder.keys, decoder.mouseTail, escTimeout, decoder.localeCharacters}, decoder.inPaste,
                     decoder.inString);
}

DecodedKey decodeKey(std::string_view bytes, const KeyTrie& keys, bool escTimeout)
{
    bool inPaste = false, inString = false;
    MouseTail mouseTail = MouseTail::None;
    return decodeOne(bytes, {keys, mouseTail, escTimeout}, inPaste, inString);
}

DecodedKey decodeKey(std::string_view bytes, const KeyTable& table, bool escTimeout)
{
    return decodeKey(bytes, keyTrie(table), escTimeout);
}
