// Scratch directories of the tests, under $TMPDIR (/tmp when it is unset or empty).
#pragma once
#include <string>

// A new directory "<$TMPDIR>/<prefix>-XXXXXX" made by mkdtemp; "" when it could not be made
// (errno says why).
std::string makeTempDir(const std::string& prefix);
