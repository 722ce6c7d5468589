// Reading the INI file at start-up: every line is a switch or a viewer association.
#pragma once

// Writes "\nReading INI-File: %s\n", then feeds every line (CRLF or LF ends, a last line
// without an end included) to parseSwitch; "Could not open INI-File\n" when it cannot be opened.
void readIniFile();
