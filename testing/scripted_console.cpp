#include "testing/scripted_console.hpp"

#include <cstdio>
#include <string>
#include "text/utf8_codec.hpp"

void ScriptedConsole::keys(std::string_view keyScript)
{
    std::string plain;
    auto flushPlain = [&] {
        for (char32_t c : decodeUtf8Lossless(plain)) key({-1, static_cast<int>(c)});
        plain.clear();
    };
    for (size_t i = 0; i < keyScript.size(); ++i) {
        if (keyScript[i] != '<') {
            plain.push_back(keyScript[i]);
            continue;
        }
        if (i + 1 < keyScript.size() && keyScript[i + 1] == '<') {
            plain.push_back('<');
            ++i;
            continue;
        }
        const size_t close = keyScript.find('>', i);
        const std::string_view name = keyScript.substr(i + 1, close - i - 1);
        flushPlain();
        int rows = 0, cols = 0;
        Key k;
        if (std::sscanf(std::string(name).c_str(), "Resize %dx%d", &cols, &rows) == 2) {
            script.push_back({InputEvent::Kind::Resize, {}, rows * 1000 + cols, {}});
        } else if (keyFromName(name, k)) {
            key(k);
        }
        i = close;
    }
    flushPlain();
}

InputEvent ScriptedConsole::waitInput()
{
    if (script.empty()) throw ScriptExhausted{};
    InputEvent event = script.front();
    script.pop_front();
    if (event.kind == InputEvent::Kind::Resize) {
        size = {event.signal % 1000, event.signal / 1000};
        event.signal = 0;
    }
    return event;
}

void ScriptedConsole::requestTerminalSize(int rows, int cols)
{
    if (rows > size.rows) size.rows = rows;
    if (cols > size.cols) size.cols = cols;
}
