#include "console/console_session.hpp"

#include <algorithm>
#include <cstdlib>
#include "console/console_input.hpp"
#include "console/virtual_screen.hpp"
#include "terminal/terminal_session.hpp"

bool openConsoleSession()
{
    if (!openTerminalSession()) return false;
    ConsoleBackend* backend = terminalBackend();
    setConsoleBackend(backend);
    // Registered after the terminal session's own handler, so it runs first: nothing presents
    // to a closed terminal.
    static bool atExitRegistered = false;
    if (!atExitRegistered) atExitRegistered = std::atexit([] { setConsoleBackend(nullptr); }) == 0;
    const VioMode size = backend->terminalSize();
    resizeScreenGrid(std::max(size.rows, 25), gridColumnsFor(size.cols));
    return true;
}

void closeConsoleSession()
{
    if (consoleBackend() != nullptr && consoleBackend() == terminalBackend()) setConsoleBackend(nullptr);
    closeTerminalSession();
}
