// Multi-line descriptions of other tools: a line ending in 0x04 0xC2 stores its breaks as
// backslash-n; each break shows as one "¶" cell and is written back as it was stored.
#include "e2e/e2e_fixture.hpp"

namespace {

using MultiLineDescriptions = E2ETest;

}  // namespace

TEST_F(MultiLineDescriptions, ABreakShowsAsOnePilcrowAndIsWrittenBackWithTheMarker) {
    makeDir("d");
    writeFile("d/a.txt");
    writeFile("d/b.txt");
    writeFile("d/c.txt");
    writeFile("d/DESCRIPT.ION",
              "a.txt first\\nsecond\\nthird\x04\xC2\r\n"   // marked: two breaks
              "b.txt plain \\n stays\r\n");                  // no marker: backslash-n is text
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));   // .., a.txt, b.txt, c.txt, DESCRIPT.ION
    ASSERT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0", "first¶second¶third")},
                                 {3, fileRowText("b.txt", "0", "plain \\n stays")}}));

    t->type("<Down><Right><Right><Right><Right><Right><Right>");   // a.txt, after the first break
    ASSERT_TRUE(t->waitUntil([&] { return t->cursor() == std::pair{2, 29}; }, 5000, "the cursor after the break"));
    t->type("<BS>");   // the break goes as one character
    ASSERT_TRUE(t->waitForRowText(2, "firstsecond¶third"));
    t->type("<Alt-c><Down><Down><Alt-p>");   // the same text on c.txt, which had no line
    ASSERT_TRUE(t->waitForRowText(4, "firstsecond¶third"));
    t->type("<F2>");   // save
    ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "the save"));

    // The edited line keeps its marker; the new one gets it; the unmarked line is untouched.
    EXPECT_EQ(readFile("d/DESCRIPT.ION"),
              "a.txt firstsecond\\nthird\x04\xC2\r\n"
              "b.txt plain \\n stays\r\n"
              "c.txt firstsecond\\nthird\x04\xC2\r\n");
    t->type("<Esc>");
    ASSERT_TRUE(t->waitForExit());
}
