// talvo2: the description editor.
#include "control/pass_cycle.hpp"

int main(int argc, char** argv) { return talvo2Main(argc, argv); }
