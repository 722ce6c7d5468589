/*
 * Holds one pointer to the editor's text, not a copy, so it must be cleared before that text goes
 * away.
 */
#include "state/live_edit.hpp"

namespace {

LiveEdit current;

}  // namespace

void setLiveEdit(int index, const Text* text) { current = LiveEdit{index, text}; }

const LiveEdit& liveEdit() { return current; }
