// The owners of the screen over the list: the order a resize repaints them in, who places the
// cursor, and what a termination asks of them.
#include <gtest/gtest.h>
#include <string>
#include "console/screen_owners.hpp"
#include "console/virtual_screen.hpp"
#include "support/console_fixture.hpp"

namespace {

using ScreenOwners = ConsoleFixture;

ScreenOwner recording(std::string& log, char name)
{
    return {[&log, name](bool innermost) { log += innermost ? char(toupper(name)) : name; },
            [&log, name] { log += std::string("keep ") + name + ' '; }};
}

TEST_F(ScreenOwners, ResizeRepaintsOutermostFirstAndOnlyTheInnermostTakesTheCursor)
{
    std::string log;
    EXPECT_FALSE(redrawScreenOwners()) << "no owner: the list's own status line";
    {
        const ScreenOwnerScope editor(recording(log, 'e'));
        {
            const ScreenOwnerScope prompt(recording(log, 'p'));
            {
                const ScreenOwnerScope question(recording(log, 'q'));
                EXPECT_TRUE(redrawScreenOwners());
                EXPECT_EQ(log, "epQ");
            }
            log.clear();
            redrawScreenOwners();
            EXPECT_EQ(log, "eP") << "the question closed: the prompt is innermost again";
        }
        log.clear();
        keepTypedText();
        EXPECT_EQ(log, "keep e ");
    }
    log.clear();
    EXPECT_FALSE(redrawScreenOwners());
    keepTypedText();
    EXPECT_EQ(log, "");
}

TEST_F(ScreenOwners, AQuestionKeepsItsCursorOnTheBottomRowThroughAResize)
{
    VioSetCurPos(24, 51);
    std::string log;
    const ScreenOwnerScope editor(recording(log, 'e'));
    const QuestionScope question;
    resizeScreenGrid(40, 80);
    VioSetCurPos(3, 22);   // the list's redraw leaves the cursor on the selected row
    redrawScreenOwners();
    EXPECT_EQ(log, "e") << "the editor under the question repaints but leaves the cursor alone";
    EXPECT_EQ(screenGrid.cursorRow, 39);
    EXPECT_EQ(screenGrid.cursorCol, 51);
    keepTypedText();   // a question holds nothing typed
    EXPECT_EQ(log, "ekeep e ");
}

}  // namespace
