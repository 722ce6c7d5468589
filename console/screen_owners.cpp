/*
 * Keeps a stack of pointers to the open owners, pushed and popped by scope objects and walked from
 * the outermost in.
 */
#include "console/screen_owners.hpp"

#include <cassert>
#include <vector>
#include "console/virtual_screen.hpp"

namespace {

std::vector<const ScreenOwner*> owners;

}  // namespace

// The stack holds the address of this member, so the scope must stay in place while open.
ScreenOwnerScope::ScreenOwnerScope(ScreenOwner owner) : owner_(std::move(owner)) { owners.push_back(&owner_); }

ScreenOwnerScope::~ScreenOwnerScope()
{
    assert(!owners.empty() && owners.back() == &owner_);
    owners.pop_back();
}

QuestionScope::QuestionScope()
    : column_(screenGrid.cursorCol),
      scope_(ScreenOwner{[this](bool innermost) {
                             // The row is read at each repaint, since a resize may have changed
                             // it.
                             if (innermost) VioSetCurPos(screenGrid.rows - 1, column_);
                         },
                         nullptr})
{
}

bool redrawScreenOwners()
{
    for (size_t i = 0; i < owners.size(); ++i) owners[i]->redraw(i + 1 == owners.size());
    return !owners.empty();
}

void keepTypedText()
{
    for (const ScreenOwner* owner : owners)
        if (owner->keepTyped) owner->keepTyped();
}
