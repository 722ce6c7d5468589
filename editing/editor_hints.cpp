#include "editing/editor_hints.hpp"

#include "terminal/key.hpp"

namespace {

constexpr int kCtrlC = 3;
constexpr int kCtrlQ = 17;
constexpr int kCtrlS = 19;

}  // namespace

Text unusedKeyHint(int prefix, int code)
{
    if (prefix < 0 && code == kCtrlS) return U"F2 saves the descriptions";
    if ((prefix < 0 && (code == kCtrlQ || code == kCtrlC)) || (prefix == 0 && code == scan::F10)) return U"Esc or Alt-X ends Talvo/2";
    return Text();
}

Text directoryDeleteHint()
{
    return U"F8 deletes files; talvo2 --rm -r removes directories";
}

Text lengthLimitHint(int limit)
{
    return U"A description holds at most " + numberText(limit) + U" characters: Alt-L changes the limit";
}
