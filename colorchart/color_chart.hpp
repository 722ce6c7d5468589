// TINTARO: the chart of the 128 colour values of the colour switches, and the switch list.
#pragma once
#include <string>
#include <vector>
#include "colorchart/chart_output_form.hpp"
#include "text/text.hpp"

// The texts before the chart (with their line ends) and the switch lines after it.
Text chartHeading();
std::vector<Text> switchLines();
// Builds the chart screen in the virtual grid: heading, 8 rows of 16 cells from row 4, the
// switch list from row 13; the cursor ends at the start of row 22.
void drawColorChart();
// The screen as bytes: rows 0 to 21 in the given form (colour escapes for the chart cells, the
// clear sequence first, so the cursor ends where the shell prompt belongs). colors is the
// terminal's colour count, for the bright foregrounds.
std::string colorChartOutput(const ChartOutputForm& form, int colors);
