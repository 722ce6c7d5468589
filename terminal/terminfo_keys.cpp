/*
 * Asks terminfo for the string of each key in a fixed list and turns the usable ones into decoder
 * entries. terminfoKeys pairs capability names with the program's keys; addTerminfoKeys looks each
 * name up, strips padding, filters the bytes and hands the rest to the caller's table. The lookup
 * ends in tigetstr, so the terminal must be set up first.
 */
#include "terminal/terminfo_keys.hpp"

#include <string>
#include <vector>
#include "terminal/pc_keys.hpp"
#include "terminal/terminfo_strings.hpp"

namespace {

using namespace pc;

struct TerminfoKey {
    const char* name;
    Key key;
};

// The caps a terminal may name for the keys the program reads; kf13-kf36 follow xterm's
// numbering (Shift-F1 is kf13, Ctrl-F1 kf25), the extended k*5 and k*3 names Ctrl and Alt.
std::vector<TerminfoKey> terminfoKeys()
{
    std::vector<TerminfoKey> keys{
        {"kcuu1", kUp.plain},   {"kcud1", kDown.plain}, {"kcub1", kLeft.plain}, {"kcuf1", kRight.plain},
        {"khome", kHome.plain}, {"kend", kEnd.plain},   {"kpp", kPgUp.plain},   {"knp", kPgDn.plain},
        {"kich1", kIns.plain},  {"kdch1", kDel.plain},  {"kbs", kBackspaceKey}, {"kent", kEnterKey},
        {"kcbt", kShiftTab},    {"kUP5", kUp.ctrl},     {"kDN5", kDown.ctrl},   {"kLFT5", kLeft.ctrl},
        {"kRIT5", kRight.ctrl}, {"kHOM5", kHome.ctrl},  {"kEND5", kEnd.ctrl},   {"kPRV5", kPgUp.ctrl},
        {"kNXT5", kPgDn.ctrl},  {"kDC5", kDel.ctrl},    {"kIC5", kIns.ctrl},    {"kUP3", kUp.alt},
        {"kDN3", kDown.alt},    {"kDC3", kDel.alt},     {"kLFT3", kLeft.alt},   {"kRIT3", kRight.alt},
        {"kHOM3", kHome.alt},   {"kEND3", kEnd.alt},    {"kPRV3", kPgUp.alt},   {"kNXT3", kPgDn.alt},
        {"kIC3", kIns.alt},
    };
    static const char* const names[36] = {
        "kf1",  "kf2",  "kf3",  "kf4",  "kf5",  "kf6",  "kf7",  "kf8",  "kf9",  "kf10", "kf11", "kf12",
        "kf13", "kf14", "kf15", "kf16", "kf17", "kf18", "kf19", "kf20", "kf21", "kf22", "kf23", "kf24",
        "kf25", "kf26", "kf27", "kf28", "kf29", "kf30", "kf31", "kf32", "kf33", "kf34", "kf35", "kf36"};
    // One pass fills three banks of twelve: n = 11 gives kf12 as plain F12, kf24 as Shift-F12 and
    // kf36 as Ctrl-F12.
    for (int n = 0; n < 12; ++n) {
        keys.push_back({names[n], fKey(n + 1).plain});
        keys.push_back({names[12 + n], fKey(n + 1).shift});
        keys.push_back({names[24 + n], fKey(n + 1).ctrl});
    }
    return keys;
}

}  // namespace

void addTerminfoKeys(KeyTable& table)
{
    KeyTable found;
    for (const TerminfoKey& k : terminfoKeys()) {
        const char* value = terminfoString(k.name);
        if (!value) continue;
        const std::string bytes = withoutPadding(value);
        // A key string must not swallow the Esc key or an ordinary character.
        const bool escapeForm = bytes.size() >= 2 && bytes[0] == '\x1b';
        // Backspace alone may be a single byte, since terminals commonly send 0x7F or 0x08 for it;
        // a one-byte kent such as CR is dropped.
        const bool backspace = k.key == kBackspaceKey && bytes.size() == 1 && (bytes[0] < 0x20 || bytes[0] == 0x7F);
        if (escapeForm || backspace) found.push_back({bytes, k.key});
    }
    // Inserted as one block, so the entries keep the list's order; a second call would add them
    // again.
    table.insert(table.begin(), found.begin(), found.end());
}
