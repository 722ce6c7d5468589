// talvo2: the description editor, and its descriptions from the shell.
#include <string>
#include <vector>
#include "control/pass_cycle.hpp"
#include "control/shell_commands.hpp"

int main(int argc, char** argv)
{
    if (const auto status = runShellCommand(std::vector<std::string>(argv + 1, argv + argc))) return *status;
    return talvo2Main(argc, argv);
}
