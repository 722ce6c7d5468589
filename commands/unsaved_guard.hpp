// The question before unsaved descriptions would be dropped.
#pragma once
#include "editing/command_code.hpp"
#include "state/entry_table.hpp"

// Saves automatically when autosave is on, else asks Yes/No/Cancel with the command's
// message (Esc counts as Cancel). True when the command may go ahead.
bool passUnsavedGuard(EntryTable& table, CommandCode command);
