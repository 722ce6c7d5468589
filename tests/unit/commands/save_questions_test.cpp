// The questions a save asks: a character the file's code page cannot hold, and a file that
// another program changed after it was read.
#include <filesystem>
#include <optional>
#include "commands/command_loop.hpp"
#include "directory/description_reader.hpp"
#include "screen/passing_note.hpp"
#include "unit/editing/edit_fixture.hpp"

namespace {

// These texts are compared with the first 79 cells of the bottom row as they stand, so the blanks
// before the answers count: each string has to be exactly 79 characters long.
const std::string kUtf8Question =
    "WARNING: CP437 cannot hold a character. Save as UTF-8 with BOM?        (Yes/No)";
const std::string kChangedQuestion =
    "WARNING: DESCRIPT.ION was changed by another program. Merge the edits? (Yes/No)";
const std::string kMadeQuestion =
    "WARNING: DESCRIPT.ION was made by another program. Merge the edits?    (Yes/No)";
const std::string kRemovedQuestion =
    "WARNING: DESCRIPT.ION was removed by another program. Save the edits?  (Yes/No)";
const std::string kExitQuestion =
    "WARNING: Descriptionfile not saved. Save before exit ?          (Yes/No/Cancel)";
const std::string kBom = "\xEF\xBB\xBF";
// Questions one after the other, apart at each "|".
const std::string kThenExit = "|" + kExitQuestion;

// Splits at each "|". An empty string gives an empty list, the value for a case in which nothing
// is asked.
std::vector<std::string> questionsOf(const std::string& asked)
{
    std::vector<std::string> questions;
    for (size_t start = 0; start < asked.size();) {
        // Without a further bar find gives npos, which min turns into the end of the text; start
        // then lies one past it and the loop ends.
        const size_t bar = std::min(asked.find('|', start), asked.size());
        questions.push_back(asked.substr(start, bar - start));
        start = bar + 1;
    }
    return questions;
}

// The questions (bottom rows in the warning colour) that were up when a key was awaited; a
// note that waits for nothing (the save's word) is no question.
class QuestionConsole : public ScriptedConsole {
public:
    std::vector<std::string> questions;
    uint8_t warning = 0;
    // Looks at the screen just before each key is handed out, when a question that is open must be
    // visible.
    InputEvent waitInput() override
    {
        const std::string row = utf8(gridCells(24, 0, 79));
        // Both ends of the row must have the colour. A passing note has it too, so it has to be
        // ruled out separately.
        const bool asked = screenGrid.at(24, 0).attr == warning && screenGrid.at(24, 78).attr == warning &&
                           !passingNoteShown();
        // A question that stays up through keys it does not accept is recorded once. The same
        // question is recorded again if another came in between, as with the exit question before
        // and after a refused merge.
        if (asked && (questions.empty() || questions.back() != row)) questions.push_back(row);
        return ScriptedConsole::waitInput();
    }
};

class SaveQuestionsTest : public EditFixture {
protected:
    // Takes the place of the fixture's own console, so the tests here must queue their keys on
    // this one.
    QuestionConsole questionConsole;

    void SetUp() override
    {
        EditFixture::SetUp();
        // Comes after the base SetUp so that this console is the one in use when the loop runs.
        setConsoleBackend(&questionConsole);
        questionConsole.warning = programSettings.colors.warning;
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) writeFile(name, "x");
    }
    // The rows a.txt, b.txt, c.txt described by the file as it stands (nullopt: no file).
    void read(const std::optional<std::string>& file)
    {
        // The file of the case before may still be there and would be loaded in a case that wants
        // none.
        std::filesystem::remove(tempDir + "/DESCRIPT.ION");
        if (file) writeFile("DESCRIPT.ION", *file);
        show({{U"a.txt", U""}, {U"b.txt", U""}, {U"c.txt", U""}});
        // The rows start with empty descriptions and get them from the file, so the list is drawn
        // again afterwards.
        loadDescriptionFile(*table);
        drawList(*table);
    }
    // What another program does between the read and the save (nullopt: it removes the file).
    void otherProgramWrites(const std::optional<std::string>& file)
    {
        std::filesystem::remove(tempDir + "/DESCRIPT.ION");
        if (file) writeFile("DESCRIPT.ION", *file);
    }
    std::string file() { return exists("DESCRIPT.ION") ? readFile("DESCRIPT.ION") : "<none>"; }
    std::string description(int index) { return utf8(entryDescription(*table, table->entries[index])); }
};

TEST_F(SaveQuestionsTest, CharacterTheCodePageLacksAsksBeforeTheFileBecomesUtf8)
{
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows: "\xE1e" would be read as one number.
    const std::string cp437 = "a.txt Gr\x81\xE1" "e\r\nb.txt old\r\n";   // "Grüße" in CP437
    struct Case { const char* keys; std::string fileAfter; int modified; };
    // A refused save leaves the file as it was and the edit unsaved, so Esc asks once more and the
    // last "n" leaves; hence modified 1. "y" rewrites the whole file: the 0x81 of the untouched
    // a.txt line becomes C3 BC. The é needs no question, since CP437 has it as 0x82.
    const std::vector<Case> cases = {
        {"<Down>\u20AC<F2>n<Esc>n", cp437, 1},
        {"<Down>\u20AC<F2>N<Esc>n", cp437, 1},
        {"<Down>\u20AC<F2>x<Enter>n<Esc>n", cp437, 1},   // other keys repeat the question
        {"<Down>\u20AC<F2>y<Esc>", kBom + "a.txt Gr\xC3\xBC\xC3\x9F" "e\r\nb.txt \xE2\x82\xAC" "old\r\n", 0},
        {"<Down>\u00E9<F2><Esc>", "a.txt Gr\x81\xE1" "e\r\nb.txt \x82old\r\n", 0},   // CP437 holds é
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        read(cp437);
        questionConsole.questions.clear();
        questionConsole.keys(c.keys);
        EXPECT_EQ(runCommandLoop(*table), 0);
        EXPECT_TRUE(questionConsole.script.empty());
        EXPECT_EQ(file(), c.fileAfter);
        EXPECT_EQ(table->modified, c.modified);
        // rfind from position 0 tests for a leading BOM. Either the file became UTF-8 or the edit
        // is still unsaved; the é case meets neither condition, so no question may have come up.
        const bool asked = c.fileAfter.rfind(kBom, 0) == 0 || c.modified == 1;
        if (asked) {
            // Just the first question is checked, because the refused cases go on to the exit
            // question.
            ASSERT_FALSE(questionConsole.questions.empty());
            EXPECT_EQ(questionConsole.questions.front(), kUtf8Question);
        } else {
            EXPECT_TRUE(questionConsole.questions.empty());
        }
    }
}

TEST_F(SaveQuestionsTest, ChangeByAnotherProgramAsksAndYesMergesTheEditsIntoItsLines)
{
    struct Case {
        const char* what;
        std::optional<std::string> read, other;
        const char* keys;
        std::string question, fileAfter;
        std::vector<std::string> shown;   // a.txt, b.txt, c.txt after the keys
    };
    // A merge keeps the other program's lines in their order, replaces the entries edited here in
    // place and appends the ones its file lacks. With edits on both sides b.txt becomes "my two",
    // built from the text read earlier, while a.txt, not edited here, takes "their one". After a
    // removal the merge writes the edited entry alone, so "one" is gone from the file and from the
    // screen.
    const std::vector<Case> cases = {
        {"nothing changed", "a.txt one\r\n", "a.txt one\r\n", "<Down>mine<F2><Esc>", "",
         "a.txt one\r\nb.txt mine\r\n", {"one", "mine", ""}},
        {"N keeps the other's file and the edit", "a.txt one\r\n", "a.txt one\r\nc.txt theirs\r\n",
         "<Down>mine<F2>n<Esc>n", kChangedQuestion + kThenExit, "a.txt one\r\nc.txt theirs\r\n",
         {"one", "mine", ""}},
        {"Y merges", "a.txt one\r\n", "a.txt one\r\nc.txt theirs\r\n", "<Down>mine<F2>y<Esc>",
         kChangedQuestion, "a.txt one\r\nc.txt theirs\r\nb.txt mine\r\n", {"one", "mine", "theirs"}},
        {"edited on both sides", "a.txt one\nb.txt two\n", "b.txt their two\na.txt their one\n",
         "<Down>my <F2>y<Esc>", kChangedQuestion, "b.txt my two\na.txt their one\n",
         {"their one", "my two", ""}},
        {"other keys repeat the question", "a.txt one\r\n", "a.txt one\r\nc.txt theirs\r\n",
         "<Down>mine<F2>x<Esc><Enter>y<Esc>", kChangedQuestion,
         "a.txt one\r\nc.txt theirs\r\nb.txt mine\r\n", {"one", "mine", "theirs"}},
        {"made by another program", std::nullopt, "c.txt theirs\r\n", "<Down>mine<F2>y<Esc>",
         kMadeQuestion, "c.txt theirs\r\nb.txt mine\r\n", {"", "mine", "theirs"}},
        {"removed by another program", "a.txt one\r\n", std::nullopt, "<Down>mine<F2>y<Esc>",
         kRemovedQuestion, "b.txt mine\r\n", {"", "mine", ""}},
        {"removed, N", "a.txt one\r\n", std::nullopt, "<Down>mine<F2>n<Esc>n", kRemovedQuestion + kThenExit,
         "<none>", {"one", "mine", ""}},
        {"once merged and saved, the next save asks nothing", "a.txt one\r\n",
         "a.txt one\r\nc.txt theirs\r\n", "<Down>mine<F2>y<Down>more<F2><Esc>", kChangedQuestion,
         "a.txt one\r\nc.txt moretheirs\r\nb.txt mine\r\n", {"one", "mine", "moretheirs"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        read(c.read);
        // Equal contents stand for no other program at all: the file is then left untouched.
        if (c.other != c.read) otherProgramWrites(c.other);
        questionConsole.questions.clear();
        questionConsole.keys(c.keys);
        // False means that the loop returned by itself before the keys ran out; the inner check
        // looks at its result.
        EXPECT_FALSE(runUntilKeysEnd([&] { EXPECT_EQ(runCommandLoop(*table), 0); }));
        EXPECT_TRUE(questionConsole.script.empty());
        EXPECT_EQ(file(), c.fileAfter);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(description(i), c.shown[i]) << i;
        EXPECT_EQ(questionConsole.questions, questionsOf(c.question));
    }
}

// The guard's Y and the automatic save before leaving go through the same questions.
TEST_F(SaveQuestionsTest, EverySaveBeforeLeavingAsksAsWell)
{
    struct Case { int autoSave; const char* keys; std::vector<std::string> questions; std::string fileAfter; };
    // Without autoSave Esc asks the exit question first, and its "y" starts the save that finds
    // the change. Refusing the merge leads back to the list, so a second Esc is needed. With
    // autoSave the save comes first, and a refused merge falls through to the exit question.
    const std::vector<Case> cases = {
        {0, "<Down>mine<Esc>yn<Esc>n", {kExitQuestion, kChangedQuestion, kExitQuestion}, "a.txt one\r\nc.txt theirs\r\n"},
        {0, "<Down>mine<Esc>yy", {kExitQuestion, kChangedQuestion}, "a.txt one\r\nc.txt theirs\r\nb.txt mine\r\n"},
        {1, "<Down>mine<Esc>nn", {kChangedQuestion, kExitQuestion}, "a.txt one\r\nc.txt theirs\r\n"},
        {1, "<Down>mine<Esc>y", {kChangedQuestion}, "a.txt one\r\nc.txt theirs\r\nb.txt mine\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        programSettings.autoSave = c.autoSave;
        read("a.txt one\r\n");
        otherProgramWrites("a.txt one\r\nc.txt theirs\r\n");
        questionConsole.questions.clear();
        questionConsole.keys(c.keys);
        EXPECT_EQ(runCommandLoop(*table), 0);
        EXPECT_TRUE(questionConsole.script.empty());
        EXPECT_EQ(questionConsole.questions, c.questions);
        EXPECT_EQ(file(), c.fileAfter);
    }
}

}  // namespace

// F8 on DESCRIPT.ION itself is this session's own doing: the next save asks nothing and
// writes the descriptions again.
TEST_F(SaveQuestionsTest, DescriptionFileDeletedWithF8IsNoOtherProgramsChange)
{
    writeFile("DESCRIPT.ION", "a.txt old\r\n");
    show({{U"a.txt", U""}, {U"b.txt", U""}, {U"c.txt", U""}, {U"DESCRIPT.ION", U""}});
    loadDescriptionFile(*table);
    drawList(*table);
    questionConsole.questions.clear();
    // Ctrl-End reaches the DESCRIPT.ION row, F8 and "y" delete the file, then "new" is typed at
    // b.txt and saved. The description of a.txt is still in the table, so the save writes it back
    // although the file was gone.
    questionConsole.keys("<C-End><F8>y<C-Home><Down>new<F2><Esc>");
    EXPECT_EQ(runCommandLoop(*table), 0);
    EXPECT_TRUE(questionConsole.script.empty());
    ASSERT_EQ(questionConsole.questions.size(), 1u);   // the delete's own question only
    EXPECT_EQ(questionConsole.questions.front().rfind("WARNING: Do you really want to delete", 0), 0u);
    EXPECT_EQ(file(), "a.txt old\r\nb.txt new\r\n");
    EXPECT_EQ(table->modified, 0);
}
