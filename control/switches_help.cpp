/*
 * Builds the table of switches that the help prints. The rows are made once, on the first call,
 * and each later call returns the same vector. A row holds views, not strings, so the text behind
 * it must live as long as the table does: literals do by themselves, and the one summary put
 * together at run time is kept in a static of its own.
 */
#include "control/switches_help.hpp"

#include <string>
#include "text/code_page.hpp"

const std::vector<SwitchHelp>& switchHelp()
{
    // Must stay static and stand before the rows: the /Ppage row views this string's characters,
    // so a plain local would leave that row dangling once the first call returns.
    static const std::string pageSummary = "code page of DESCRIPT.ION files that are neither UTF-8 nor UTF-16, and of new "
                                           "ones: " + codePageListText() + " (default: chosen per file)";
    // A summary split over several source lines is one literal, so each piece but the last needs
    // its trailing blank.
    static const std::vector<SwitchHelp> rows = {
        {"/A", "autosave: save on leaving a directory and on ending"},
        {"/E", "Editor mode: the cursor keeps its column from row to row"},
        {"/H", "accepted and ignored: names beginning with a dot are always listed"},
        {"/K", "in the parent, select the directory just left"},
        {"/Lnnn", "maximum description length, 20 to 511 (default 40)"},
        {"/M", "monochrome colours"},
        {"/N", "no mouse (the terminal keeps it for selecting text)"},
        {"/O", "overwrite mode (default: insert)"},
        {"/Q", "no closing screen"},
        {"/S", "the mouse under GNU screen too, where a lone Esc then waits for the next key"},
        {"/W", "wide layout on terminals wider than 80 columns: names whole up to a third of "
               "the width, the description field the rest"},
        {"/X", "keep each entry's user.xdg.comment attribute, which file managers show, in step: "
               "a save writes it for every description it changed, a row without a description shows "
               "it after a bullet, Alt-G takes those in"},
        {"/C1", "the monochrome colours, as /M"},
        {"/C2", "the second colour set"},
        {"/Cxnnn", "one colour: x is F D E T B W H or C (file row, directory row, edit row, top row, "
                   "bottom row, warnings, help window, current directory in the help), nnn 0 to 127 "
                   "as tintaro shows them"},
        {"/F3prog", "the F3 viewer (default: $PAGER, else less)"},
        {"/F4prog", "the F4 editor (default: $VISUAL, else $EDITOR, else vi)"},
        {"/Ppage", pageSummary},
        {"/?", "the usage screen in the classic PC form, then start"},
    };
    return rows;
}
