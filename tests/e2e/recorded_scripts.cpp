/*
 * Builds the key scripts that the render tests replay and the directory of described files they
 * move through, with names and text fixed so each run draws the same screens.
 */
#include "e2e/recorded_scripts.hpp"

std::vector<RecordedScript> recordedScripts()
{
    std::string toTheEdge;
    for (int i = 0; i < 22; ++i) toTheEdge += "<Down>";
    std::vector<RecordedScript> scripts{
        {"moves in the list", "", {"<Down>", "<Down>", "<Up>", "<End>", "<Home>"}},
        {"down past the window's edge", toTheEdge, {"<Down>", "<Down>", "<Up>"}},
        {"typing and Backspace", "<Down><Down>",
         {"x", "y", "\xC3\xA9", "<BS>", "<Left>", "<Del>", "<End>", "z", "<Ins>", "<Home>", "Q"}},
        {"pages and the help window", "", {"<PgDn>", "<Down>", "<PgUp>", "<F1>", "<Esc>"}},
    };
    std::vector<std::string> oneByOne{"<Down>", "<Down>", "x", "y", "<BS>", "<Left>", "z", "<Down>", "<Up>", "w", "<BS>"};
    // Types q at i = 7, 15 and 23, so each edit follows seven moves down.
    for (int i = 0; i < 24; ++i) oneByOne.push_back(i % 8 == 7 ? "q" : "<Down>");
    for (const char* key : {"<Up>", "<Right>", "<BS>", "<Home>", "<Down>"}) oneByOne.push_back(key);
    scripts.push_back({"typing, moves and scrolls, one update on another", "", oneByOne, true});
    return scripts;
}

void RecordedScripts::makeDescribedDirectory()
{
    makeDir("d");
    std::string descriptions;
    for (int i = 0; i < 40; ++i) {
        // Counting from 100 keeps three digits, file100 to file139, so name order matches number
        // order.
        const std::string name = "file" + std::to_string(100 + i) + ".txt";
        writeFile("d/" + name, "x");
        // The frame character goes to i = 0, 3, up to 39; the space after \x90 ends the escape,
        // which would otherwise swallow the f.
        descriptions += name + " About " + name + (i % 3 ? ", a description of." : " \xE2\x95\x90 frame") + "\r\n";
    }
    writeFile("d/DESCRIPT.ION", descriptions);
}
