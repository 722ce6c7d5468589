// Where a termination parks descriptions that were not saved.
#pragma once
#include "text/text.hpp"

// Beside DESCRIPT.ION, in its format, when autosave is off: the user's file is not touched.
inline const Text kUnsavedFileName = U"DESCRIPT.ION.unsaved";
