// How many colours the terminal named by $TERM has (terminfo "colors"; 8 when unknown).
#pragma once

int terminalColorCount();
