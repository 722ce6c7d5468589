// The key strings terminfo names for the terminal in use, as the decoder's keys.
#pragma once
#include "terminal/key_decoder.hpp"

// Puts the key strings terminfo gives for the terminal in use before the table's entries.
void addTerminfoKeys(KeyTable& table);
