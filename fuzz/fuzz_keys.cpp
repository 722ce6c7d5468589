// Terminal bytes in, keys out: the decoder always makes progress, never hands out a key that
// is not a character or a known extended key (or a mouse report off the screen), and never
// stalls once the pause has passed.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include "terminal/key_decoder.hpp"

namespace {

// The xterm forms behind strings such as terminfo and the tty add: an erase character, a key
// that begins with two ESCs, one that shadows an xterm form.
KeyTable terminalTable()
{
    KeyTable table = xtermKeyTable();
    table.insert(table.begin(), {{"\x15", {-1, 8}}, {"\x1b\x1b[A", {0, 0x98}}, {"\x1b[11~", {0, 0x3C}},
                                 {"\x1b\x1b\x1b", {0, 0x2D}}, {"\x1b[1;5", {0, 0x44}}});
    return table;
}

void checkKey(const Key& k)
{
    if (k.prefix == -1 && (k.code <= 0 || k.code > 0x10FFFF || (k.code >= 0xD800 && k.code <= 0xDFFF))) std::abort();
    if (k.prefix != -1 && k.prefix != 0 && k.prefix != 0xE0) std::abort();
    if (k.prefix != -1 && (k.code <= 0 || k.code > 0xFF)) std::abort();
}

// A mouse report names a cell of the screen, counted from 0.
void checkMouse(const MouseReport& m)
{
    if (m.row < 0 || m.col < 0 || m.button < 0 || m.button > 3) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The tries are built once; the paste, string and mouse report states are all an input can
    // change. The first byte picks the table.
    static KeyDecoder xterm, terminal{keyTrie(terminalTable())};
    if (size == 0) return 0;
    KeyDecoder& decoder = data[0] & 1 ? terminal : xterm;
    decoder.inPaste = false;
    decoder.inString = false;
    decoder.mouseTail = MouseTail::None;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    while (!bytes.empty()) {
        DecodedKey decoded = decodeKey(decoder, bytes);
        if (decoded.status == DecodedKey::Status::Incomplete) decoded = decodeKey(decoder, bytes, true);
        if (decoded.status == DecodedKey::Status::Incomplete) std::abort();
        if (decoded.used == 0 || decoded.used > bytes.size()) std::abort();
        if (decoded.status == DecodedKey::Status::Complete) {
            if (decoded.isMouse) checkMouse(decoded.mouse);
            else checkKey(decoded.key);
        }
        bytes.remove_prefix(decoded.used);
    }
    return 0;
}
