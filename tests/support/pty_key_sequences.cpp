/*
 * Turns key names into the bytes a terminal sends for them, and cuts scripts of mixed text and key
 * names into tokens. keySequence peels brackets and modifier prefixes off a name, then passes a
 * one-character base to characterKey and anything longer to namedKey, which tries four lookup
 * tables in turn. An empty string stands for "not a key" at every level, and parseKeyScript relies
 * on that to reject a script. Key tokens carry the name rather than the bytes, since those of a
 * cursor key depend on the applicationCursorKeys argument.
 */
#include "support/pty_key_sequences.hpp"

#include <array>
#include <cctype>
#include <optional>

namespace {

struct Modifiers {
    bool ctrl = false, alt = false, shift = false;
    bool any() const { return ctrl || alt || shift; }
    // Ctrl and Shift give 1 + 1 + 4 = 6, so C-S-Up is sent as ESC [ 1;6 A.
    int parameter() const { return 1 + (shift ? 1 : 0) + (alt ? 2 : 0) + (ctrl ? 4 : 0); }
};

bool equalsFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Strips one modifier prefix from name; false when there is none (a one-character base stays).
bool takeModifier(std::string_view& name, Modifiers& mods) {
    struct Prefix { std::string_view text; bool Modifiers::*flag; };
    static constexpr std::array<Prefix, 7> prefixes{{
        {"Ctrl-", &Modifiers::ctrl}, {"Shift-", &Modifiers::shift}, {"Alt-", &Modifiers::alt},
        {"C-", &Modifiers::ctrl}, {"S-", &Modifiers::shift}, {"A-", &Modifiers::alt}, {"M-", &Modifiers::alt}}};
    for (const Prefix& p : prefixes) {
        // The name must be longer than the prefix, so something is left as the base: "A--" is Alt
        // with '-', while "A-" alone keeps its text and matches no key.
        if (name.size() > p.text.size() && equalsFolded(name.substr(0, p.text.size()), p.text)) {
            mods.*p.flag = true;
            name.remove_prefix(p.text.size());
            return true;
        }
    }
    return false;
}

// Keys of the cursor block whose unmodified form follows DECCKM: ESC [ x or ESC O x.
std::optional<char> cursorKeyFinal(std::string_view base) {
    static constexpr std::array<std::pair<std::string_view, char>, 6> keys{{
        {"Up", 'A'}, {"Down", 'B'}, {"Right", 'C'}, {"Left", 'D'}, {"Home", 'H'}, {"End", 'F'}}};
    for (const auto& [name, final] : keys)
        if (equalsFolded(base, name)) return final;
    return std::nullopt;
}

// Keys sent as ESC [ n ~ (ESC [ n;m ~ with modifiers).
std::optional<int> tildeKeyNumber(std::string_view base) {
    static constexpr std::array<std::pair<std::string_view, int>, 16> keys{{
        {"Ins", 2}, {"Insert", 2}, {"Del", 3}, {"Delete", 3}, {"PgUp", 5}, {"PageUp", 5},
        {"PgDn", 6}, {"PageDown", 6}, {"F5", 15}, {"F6", 17}, {"F7", 18}, {"F8", 19},
        {"F9", 20}, {"F10", 21}, {"F11", 23}, {"F12", 24}}};
    for (const auto& [name, number] : keys)
        if (equalsFolded(base, name)) return number;
    return std::nullopt;
}

// Kept apart from the cursor keys because the unmodified form is ESC O x whatever the cursor key
// mode.
std::optional<char> functionKeyFinal(std::string_view base) {
    static constexpr std::array<std::pair<std::string_view, char>, 4> keys{{
        {"F1", 'P'}, {"F2", 'Q'}, {"F3", 'R'}, {"F4", 'S'}}};
    for (const auto& [name, final] : keys)
        if (equalsFolded(base, name)) return final;
    return std::nullopt;
}

// Keys that send one byte; only Alt (an ESC before) combines with them.
std::optional<char> plainKeyByte(std::string_view base) {
    static constexpr std::array<std::pair<std::string_view, char>, 8> keys{{
        {"Enter", '\r'}, {"Return", '\r'}, {"Esc", '\x1b'}, {"Escape", '\x1b'}, {"BS", '\x7f'},
        {"Backspace", '\x7f'}, {"Tab", '\t'}, {"Space", ' '}}};
    for (const auto& [name, byte] : keys)
        if (equalsFolded(base, name)) return byte;
    return std::nullopt;
}

std::string characterKey(char c, Modifiers mods) {
    // Shift is refused because a shifted character is named by itself ("A", not "S-a"). The range
    // leaves out the space, which has a name of its own, and bytes beyond ASCII.
    if (mods.shift || c < 0x21 || c > 0x7e) return {};
    std::string bytes;
    if (mods.alt) bytes += '\x1b';
    if (!mods.ctrl) return bytes + c;
    // Folding to upper case makes C-c and C-C the same: 'C' is 0x43, and its low five bits give 3.
    // Only '@' to '_' have such a control code, so C-1 yields nothing; C-? is DEL by convention.
    char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == '?') return bytes + '\x7f';
    if (upper < '@' || upper > '_') return {};
    return bytes + static_cast<char>(upper & 0x1f);
}

std::string namedKey(std::string_view base, Modifiers mods, bool applicationCursorKeys) {
    const std::string csi = "\x1b[";
    const std::string m = std::to_string(mods.parameter());
    if (auto final = cursorKeyFinal(base)) {
        if (mods.any()) return csi + "1;" + m + *final;
        return (applicationCursorKeys ? "\x1bO" : csi) + *final;
    }
    if (auto number = tildeKeyNumber(base))
        return csi + std::to_string(*number) + (mods.any() ? ";" + m : "") + "~";
    if (auto final = functionKeyFinal(base))
        return mods.any() ? csi + "1;" + m + *final : std::string("\x1bO") + *final;
    if (auto byte = plainKeyByte(base)) {
        // Must come before the next test, which refuses Shift on all the one-byte keys.
        if (*byte == '\t' && mods.shift && !mods.ctrl && !mods.alt) return csi + "Z";
        if (mods.ctrl || mods.shift) return {};
        return (mods.alt ? "\x1b" : "") + std::string(1, *byte);
    }
    return {};
}

}  // namespace

std::string keySequence(std::string_view keyName, bool applicationCursorKeys) {
    // Brackets go only as a pair, so a lone "<" stays a character; "<>" leaves an empty name,
    // which no table holds.
    if (keyName.size() >= 2 && keyName.front() == '<' && keyName.back() == '>')
        keyName = keyName.substr(1, keyName.size() - 2);
    Modifiers mods;
    while (takeModifier(keyName, mods)) {}
    if (keyName.size() == 1) return characterKey(keyName[0], mods);
    return namedKey(keyName, mods, applicationCursorKeys);
}

// "ab<Down><<" gives the text "ab", the key "Down" and the text "<". After an error the tokens
// found so far are still in the result, so look at error first.
KeyScript parseKeyScript(std::string_view script) {
    KeyScript result;
    std::string text;
    auto flushText = [&] {
        if (!text.empty()) result.tokens.push_back({text, false});
        text.clear();
    };
    size_t i = 0;
    while (i < script.size()) {
        if (script[i] != '<') { text += script[i++]; continue; }
        // Tested before the search for a closing bracket, or the second '<' would be taken as the
        // start of a key name.
        if (i + 1 < script.size() && script[i + 1] == '<') { text += '<'; i += 2; continue; }
        size_t close = script.find('>', i + 1);
        if (close == std::string_view::npos) {
            result.error = "unclosed '<' at offset " + std::to_string(i) + " of key script \"" + std::string(script) + "\"";
            return result;
        }
        std::string name(script.substr(i + 1, close - i - 1));
        // The default cursor mode is enough here: the mode changes a key's bytes, never whether
        // the key exists.
        if (keySequence(name).empty()) {
            result.error = "unknown key <" + name + "> in key script \"" + std::string(script) + "\"";
            return result;
        }
        // Pending text goes out before the key, to keep the order of the script.
        flushText();
        result.tokens.push_back({name, true});
        i = close + 1;
    }
    flushText();
    return result;
}
