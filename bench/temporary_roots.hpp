// The bench's temporary roots under /tmp. They hold up to a million files: an interrupt, a
// hangup or a termination that ends a run early removes them before the process goes.
#pragma once
#include <string>

// A fresh directory from a mkdtemp pattern ("/tmp/talvo2-bench-XXXXXX"); empty when it could
// not be made (the reason went to stderr).
std::string makeTemporaryRoot(const char* pattern);
// Removes it and all below it; empty: nothing.
void removeTemporaryRoot(const std::string& root);
