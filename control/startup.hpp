// Start-up before the first pass and farewell after the last one.
#pragma once
#include <vector>
#include "text/text.hpp"

extern int savedScreenRows;
extern int savedScreenCols;

// Start values, ANSI on, screen at least 80x25, INI file, arguments (switches and start
// directories), cursor shape.
void startUp(int argc, char** argv);
// "Unknown switch /Z ignored" (or "Unknown switches /Z -Y ignored") for the command-line
// switches of the last startUp whose letter is unknown; empty when there were none.
Text unknownSwitchNotice();
// "Start directory /media/usb does not exist, showing C:\home\ann" (or "... cannot be
// entered, ...") when the last start directory of the last startUp could not be made
// current; empty otherwise.
Text startDirectoryNotice();
// The closing box and a key unless quiet, the screen size given back, the screen cleared.
void farewell();
// The closing box as its fifteen 80-column lines.
std::vector<Text> closingBoxLines();
// The four lines of the maker's address used by the usage screen and the closing box.
std::vector<Text> makerAddressLines();
