/*
 * Opens the INI file and passes its lines, in file order, to the switch parser.
 */
#include "control/ini_reader.hpp"

#include <fstream>
#include <string>
#include "console/virtual_screen.hpp"
#include "control/switches.hpp"
#include "state/ini_file.hpp"
#include "text/utf8_codec.hpp"

void readIniFile()
{
    ttyWrite(U"\nReading INI-File: " + decodeUtf8Lossless(iniFilePath) + U"\n");
    std::ifstream in(iniFilePath, std::ios::binary);
    if (!in) {
        ttyWrite("Could not open INI-File\n");
        return;
    }
    std::string line;
    while (std::getline(in, line)) {
        // Binary mode can leave the CR of a CRLF end in the line; one is dropped.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        parseSwitch(decodeUtf8Lossless(line));
    }
}
