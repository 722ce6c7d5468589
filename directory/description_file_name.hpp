// The description file's name: "DESCRIPT.ION", found on disk in any case of A-Z.
#pragma once
#include "text/text.hpp"

inline const Text kDescriptionFileName = U"DESCRIPT.ION";

// True for "DESCRIPT.ION" written in any case ("descript.ion", "Descript.ion").
inline bool isDescriptionFileName(const Text& name) { return equalsFolded(name, kDescriptionFileName); }
