// Moving between directories and drives.
#include "e2e/e2e_fixture.hpp"

namespace {

const std::string kDrivePrompt = "Please enter Driveletter to change to (ESC=Cancel)";
const std::string kInvalidDrive = "ERROR : Invalid Drive Letter ! - hit any key";

using Navigation = E2ETest;

}  // namespace

// Walks into beta and out again through "..", checking the top bar's position and count at each
// step. The end must show 3 of 4, on beta, where the first list of the same directory stood at 1
// of 4, on "..".
TEST_F(Navigation, ParentWithKeepLastDirSelectsTheDirectoryLeft) {
    for (const char* dir : {"alpha", "beta", "gamma"}) makeDir(dir);
    writeFile("beta/inside.txt");
    auto t = start({.args = {"/K"}});
    ASSERT_TRUE(waitForList(*t));   // .., alpha, beta, gamma
    EXPECT_TRUE(waitForRows(*t, {{0, topBarText(1, 4, "─KI1")}}));

    t->type("<Down><Down>");   // to beta
    ASSERT_TRUE(waitForStatus(*t, "beta"));
    t->type("<Enter>");   // into beta
    ASSERT_TRUE(t->waitForRowText(2, "inside.txt"));
    // The next Enter leads back to the parent only from "..", so the cursor must be seen there
    // first.
    ASSERT_TRUE(waitForStatus(*t, ".."));
    // Row 3 held beta in the parent's list. Empty now, it shows that beta's two entries replaced
    // the longer list with nothing left over.
    EXPECT_TRUE(waitForRows(*t, {{0, topBarText(1, 2, "─KI1")}, {3, ""}}));

    t->type("<Enter>");   // on "..": back to the parent, onto beta
    ASSERT_TRUE(t->waitForRowText(3, "beta"));
    ASSERT_TRUE(waitForStatus(*t, "beta"));
    EXPECT_TRUE(waitForRows(*t, {{0, topBarText(3, 4, "─KI1")}, {4, dirRowText("gamma")}}));
    EXPECT_TRUE(waitForColours(*t, 3, repeat("E", 80)));
    EXPECT_TRUE(waitForColours(*t, 1, repeat("D", 80)));
}

TEST_F(Navigation, DriveCGoesToTheRoot) {
    makeDir("d");
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));
    t->type("<A-d>");   // change drive
    ASSERT_TRUE(waitForBottom(*t, kDrivePrompt));
    EXPECT_TRUE(waitForAttribute(*t, 24, 0, 0x0C));
    t->type("c");   // the only drive, in lower case
    // The root has no parent entry. A row that is blank during the redraw would pass the first
    // condition alone, so "<DIR>" at column 13 is required as well.
    ASSERT_TRUE(t->waitUntil([&] { return t->rowText(1).find("..") != 0 && t->rowText(1).find("<DIR>") == 13; },
                             5000, "a list without \"..\""));
    ASSERT_TRUE(waitForList(*t));

    t->type("<F1>");   // the help window names the path
    ASSERT_TRUE(t->waitForRowText(22, "╚" + repeat("═", 70) + "╝"));
    // The 72 cells are two borders and 70 cells of path. Padding to the full width makes any
    // longer path fail.
    EXPECT_TRUE(t->waitUntil([&] { return t->text(21, 4, 72) == "║" + padRight("C:\\", 70) + "║"; }, 5000,
                             "the path C:\\ on row 21"));
    t->type("<Esc>");   // closes the help window
    ASSERT_TRUE(t->waitForTextGone("Current Working Path:"));
    t->type("<Esc>");   // exit
    ASSERT_TRUE(t->waitForExit());
    EXPECT_EQ(t->exitCode(), 0);
}

TEST_F(Navigation, OtherDriveLettersAreInvalid) {
    makeDir("d");
    writeFile("d/a.txt");
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));
    t->type("<A-d>");   // change drive
    ASSERT_TRUE(waitForBottom(*t, kDrivePrompt));
    t->type("x");       // no drive X:
    ASSERT_TRUE(waitForBottom(*t, kInvalidDrive));
    EXPECT_TRUE(waitForColours(*t, 24, repeat("W", 80)));
    t->type("<Enter>");   // the key the message asks for
    ASSERT_TRUE(waitForStatus(*t, ".."));
    // Still two entries with a.txt on row 2, so the refused letter left directory d and its list
    // in place.
    EXPECT_TRUE(waitForRows(*t, {{0, topBarText(1, 2)}, {2, fileRowText("a.txt", "0")}}));   // still here
}
