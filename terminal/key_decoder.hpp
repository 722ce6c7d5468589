// Terminal input bytes to whole keys. Pure: the reader owns the bytes and the clock, the
// decoder only says what the front of the buffer is.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>
#include "terminal/key.hpp"
#include "terminal/mouse_report.hpp"

// A byte string a terminal sends for a key.
struct KeySequence {
    std::string bytes;
    Key key;
};
// Looked up by the longest matching sequence; of equal ones the earlier entry wins.
using KeyTable = std::vector<KeySequence>;

struct DecodedKey {
    enum class Status {
        Complete,    // key is the key; drop used bytes
        Incomplete,  // the bytes may be the start of a key: wait for more (an ESC pause)
        Invalid,     // drop used bytes, no key (bad UTF-8, unknown or ignored sequence)
    };
    Key key;
    size_t used = 0;
    Status status = Status::Incomplete;
    bool isMouse = false;   // Complete: a mouse report (mouse) rather than a key
    MouseReport mouse;
};

// The forms of xterm, VT220, rxvt, tmux/screen and the Linux console, with xterm modifier
// parameters (CSI 1;5A is Ctrl-Up), mapped onto the PC keys.
KeyTable xtermKeyTable();

// A key table as a trie of its bytes: a lookup walks the bytes of one key, not the table.
struct KeyTrie {
    struct Node {
        unsigned char byte = 0;     // the byte that leads here from the parent
        bool endsSequence = false;  // key is the key of the sequence that ends here
        Key key;
        int firstChild = -1, nextSibling = -1;   // indexes into nodes; -1: none
    };
    std::vector<Node> nodes = std::vector<Node>(1);   // nodes[0]: the empty sequence
};

// Empty sequences are left out; of equal ones the earlier entry's key is kept.
KeyTrie keyTrie(const KeyTable& table);

// The nodes the xterm forms make in a trie.
constexpr size_t kXtermKeyNodes = 1113;

// A trie made one sequence at a time: adding a table's entries in order gives keyTrie(table).
struct KeyTrieBuilder {
    KeyTrie trie;
    std::string previous;       // the sequence added last
    std::vector<int> path{0};   // path[i]: the node of previous's first i bytes
};
void addKey(KeyTrieBuilder& builder, std::string_view bytes, Key key);
// The entries of xtermKeyTable(), in its order, without making the table.
void addXtermKeys(KeyTrieBuilder& builder);

struct KeyMatch {
    Key key;
    size_t length = 0;      // of the longest sequence that begins bytes; 0: none does
    bool partial = false;   // bytes is the beginning of a longer sequence
};

// The same answer as a scan of the table the trie was made from.
KeyMatch matchKey(const KeyTrie& trie, std::string_view bytes);

// What is left of a mouse report whose start was dropped: AfterCsi, its ESC [ was cut off by
// the pause; Inside, its start was cut off by the pause or was longer than any report.
enum class MouseTail { None, AfterCsi, Inside };

// Between ESC [200~ and ESC [201~ the terminal delivers pasted text. A control string (OSC,
// DCS, APC, PM, SOS: a terminal's reply) may arrive over several reads; inString says the
// decoder is inside one and drops bytes until its end. So may a mouse report: mouseTail.
struct KeyDecoder {
    KeyTrie keys = keyTrie(xtermKeyTable());   // keyTrie(table) for a table of one's own
    bool inPaste = false;
    bool inString = false;
    MouseTail mouseTail = MouseTail::None;
    // Characters of 0x80 and above are read through the locale's character set (mbrtowc
    // under LC_CTYPE) instead of as UTF-8: for a non-UTF-8 locale such as Latin-1.
    bool localeCharacters = false;
};

// Decodes the key at the front of bytes. escTimeout says no byte followed within the pause:
// then nothing is Incomplete, a lone ESC is the Esc key (27) and a cut-off sequence is dropped.
// Pasted text arrives as its printable characters; a run of line breaks (CR, LF) in it is one
// blank, other control characters in it are dropped. CSI sequences that are no key (cursor position and device
// attribute replies) are dropped whole. ESC ] (OSC), ESC P (DCS), ESC _ (APC), ESC ^ (PM) and
// ESC X (SOS) open a string only when a byte follows in the same burst: the string is dropped
// up to its ST (ESC \), BEL, CAN or SUB, or the ESC that begins the next key; followed by the
// pause they are Alt keys (ESC P is Alt-P, ESC X Alt-X). An SGR mouse report is Complete with isMouse set.
// A report cut off by the pause (after its ESC [ or later) or over-long is dropped, and so is
// the rest of it when it comes: digits and ';' up to its final M or m, which a byte of another
// kind stops.
DecodedKey decodeKey(KeyDecoder& decoder, std::string_view bytes, bool escTimeout = false);
// The same without paste, string or mouse report state, reading UTF-8: paste markers are
// dropped and what lies between is typed; a string, and a mouse report cut off or over-long,
// are dropped up to their end or the end of bytes.
DecodedKey decodeKey(std::string_view bytes, const KeyTrie& keys, bool escTimeout = false);
// The same for a table; it builds the trie on every call, so it suits tests, not a read loop.
DecodedKey decodeKey(std::string_view bytes, const KeyTable& table, bool escTimeout = false);
