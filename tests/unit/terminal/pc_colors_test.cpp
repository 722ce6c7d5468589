// PC colour numbers on ANSI terminals.
#include <gtest/gtest.h>
#include "terminal/pc_colors.hpp"

namespace {

TEST(PcColors, AnsiIndexOfEachPcColour)
{
    // black blue green cyan red magenta brown grey, then the bright forms
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(ansiColorOfPc(pc), expected[pc]) << "PC colour " << pc;
}

TEST(PcColors, SgrForAttribute)
{
    struct Row {
        uint8_t attr;
        int colors;
        std::string sgr;
    };
    const std::vector<Row> rows{
        {0x07, 8, "\x1b[0;37;40m"},    {0x1E, 16, "\x1b[0;93;44m"}, {0x1E, 8, "\x1b[0;1;33;44m"},
        {0x4F, 256, "\x1b[0;97;41m"},  {0x30, 256, "\x1b[0;30;46m"}, {0xF1, 16, "\x1b[0;34;47m"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(sgrForAttribute(r.attr, r.colors), r.sgr) << "attribute " << int(r.attr) << ", " << r.colors << " colours";
}

}  // namespace
