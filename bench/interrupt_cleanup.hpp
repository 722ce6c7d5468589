// The bench's temporary roots hold up to a million files: an interrupt, a hangup or a
// termination that ends a run early removes them before the process goes.
#pragma once
#include <string>

void removeOnInterrupt(const std::string& root);
// The root was removed as usual; an interrupt from now on leaves it alone.
void forgetOnInterrupt(const std::string& root);
