// Who draws over the list: the row editor, a prompt, a question, each registered while it is
// open, the innermost last. A resize repaints them from the outermost in, so the innermost
// paints last and alone places the cursor; a termination asks them to keep what was typed.
#pragma once
#include <functional>

struct ScreenOwner {
    // Paints what the owner shows over the list; innermost: it has the cursor too.
    std::function<void(bool innermost)> redraw;
    // Hands what was typed to where it belongs, for a program that must end now; may be empty.
    std::function<void()> keepTyped;
};

// Registers the owner for the life of the scope; scopes end in the order opposite to their start.
class ScreenOwnerScope {
public:
    explicit ScreenOwnerScope(ScreenOwner owner);
    ~ScreenOwnerScope();
    ScreenOwnerScope(const ScreenOwnerScope&) = delete;
    ScreenOwnerScope& operator=(const ScreenOwnerScope&) = delete;

private:
    ScreenOwner owner_;
};

// A question on the bottom row, its cursor at the column it stands in now: a resize keeps
// the row, which the grid moves to its new last row, and puts the cursor back on it.
class QuestionScope {
public:
    QuestionScope();

private:
    int column_;
    ScreenOwnerScope scope_;
};

// Repaints every open owner, outermost first; false when none is open.
bool redrawScreenOwners();
// Every open owner keeps what was typed in it, outermost first.
void keepTypedText();
