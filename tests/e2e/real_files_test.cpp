// Description files of other tools in the terminal: each entry shows its description, and one
// typed edit saved with F2 changes that line alone, byte for byte.
#include "e2e/e2e_fixture.hpp"
#include "unit/text/iconv_bytes.hpp"

namespace {

using RealFiles = E2ETest;

struct Case {
    const char* what;
    const char* page;                        // iconv's name for the file's encoding
    std::vector<std::string> files;          // "0.txt" first in the list: the row edited
    std::vector<std::string> lines;          // UTF-8, converted to the page
    std::vector<std::pair<std::string, std::string>> seen;   // name, description on screen
    std::string typed;                       // typed at the start of 0.txt's description
    size_t editedLine;
    std::string editedText;
    std::string end = "\r\n";
    std::string trailer = "";
};

std::string fileOf(const Case& c, const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines) bytes += iconvBytes(line, c.page) + c.end;
    return bytes + c.trailer;
}

// A list row that begins with the name and shows the description after it.
bool showsOnItsRow(const PtyTerminal& t, const std::string& name, const std::string& description)
{
    for (int row = 1; row < 24; ++row) {
        const std::string text = t.rowText(row);
        if (text.starts_with(name) && text.find("  " + description) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

TEST_F(RealFiles, DescriptionsShowAndAnEditChangesItsLineAlone) {
    const std::vector<Case> cases = {
        {"Windows-1252", "CP1252", {"0.txt", "smørbrød.txt", "Æble.txt"},
         {"smørbrød.txt Opskrift på smørrebrød", "0.txt pærer", "Æble.txt Æbler fra Fyn"},
         {{"smørbrød.txt", "Opskrift på smørrebrød"}, {"Æble.txt", "Æbler fra Fyn"}, {"0.txt", "pærer"}},
         "Nye ", 1, "0.txt Nye pærer"},
        {"GBK", "GBK", {"0.txt", "报告.txt"}, {"报告.txt 年度报告", "gone.txt 不在这里", "0.txt 照片"},
         {{"报告.txt", "年度报告"}, {"0.txt", "照片"}}, "x", 2, "0.txt x照片"},
        {"UTF-8, LF ends, trailing Ctrl-Z, a continuation line", "UTF-8", {"0.txt", "ø.txt"},
         {"ø.txt Øresund", "  continued", "0.txt zero"}, {{"ø.txt", "Øresund"}, {"0.txt", "zero"}}, "a ", 2,
         "0.txt a zero", "\n", "\x1A"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const std::string dir = "d" + std::to_string(i);
        makeDir(dir);
        for (const std::string& name : c.files) writeFile(dir + "/" + name);
        writeFile(dir + "/DESCRIPT.ION", fileOf(c, c.lines));
        auto t = start({.directory = dir});
        ASSERT_TRUE(waitForList(*t));
        for (const auto& [name, description] : c.seen)
            EXPECT_TRUE(t->waitUntil([&] { return showsOnItsRow(*t, name, description); }, 5000, name.c_str()));

        t->type("<Down>" + c.typed);
        ASSERT_TRUE(t->waitUntil([&] { return modifiedMark(*t); }, 5000, "the modified mark"));
        t->type("<F2>");
        ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "the save"));
        std::vector<std::string> after = c.lines;
        after[c.editedLine] = c.editedText;
        EXPECT_EQ(readFile(dir + "/DESCRIPT.ION"), fileOf(c, after));
        t->type("<Esc>");
        ASSERT_TRUE(t->waitForExit());
        EXPECT_EQ(t->exitCode(), 0);
    }
}
