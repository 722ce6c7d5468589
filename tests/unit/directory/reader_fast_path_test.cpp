// The reader matches most lines on their bytes: on random files it must find what decoding
// every line finds, keep where each line lies, and take the checksum of the bytes it read.
#include <algorithm>
#include <random>
#include "directory/description_reader.hpp"
#include "directory/directory_scan.hpp"
#include "directory/entry_lookup.hpp"
#include "directory_fixture.hpp"
#include "host/host_content_digest.hpp"
#include "state/long_work.hpp"
#include "text/utf8_codec.hpp"

namespace {

using ReaderFastPathTest = DirectoryTest;

struct RandomFile {
    std::vector<std::string> names;   // of the table, UTF-8
    std::string bytes;
};

std::string upperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return text;
}

// A file of lines that name the table's rows or not, in every shape the reader tells apart.
// With manyLines, it is several MiB, so that lines cross the ends of the reads.
RandomFile randomFile(std::mt19937& random, bool legacyBytes, bool hugeLine, bool manyLines = false)
{
    const auto pick = [&random](size_t n) { return static_cast<size_t>(random() % n); };
    // Names of every length around the words they are hashed in, with a quote or a tab inside.
    static const char* const stems[] = {"file", "Read Me", "notes-", "IMG_", "data", "résumé", "中文", "x",
                                        "q\"uote", "a\tb", "Jahresabschluss quarterly", "abcdefgh"};
    static const char* const words[] = {"alpha", "beta", "über", "日本", "a\\nb", "\"q\"", "tab\there", ""};
    RandomFile file;
    for (int i = 0; i < 40; ++i) file.names.push_back(stems[pick(std::size(stems))] + std::to_string(pick(60)) + ".txt");
    file.names.push_back(upperAscii(file.names[0]));   // two rows that fold alike
    file.names.push_back(std::string(8 + pick(40), 'n'));
    const size_t lines = manyLines ? 60000 + pick(20000) : 200 + pick(3000);
    for (size_t k = 0; k < lines; ++k) {
        if (pick(40) == 0) {
            file.bytes += pick(2) ? "\n" : "\"\r\n";   // an empty line, a lone quote
            continue;
        }
        std::string name = pick(6) == 0 ? "gone" + std::to_string(k) : file.names[pick(file.names.size())];
        if (pick(3) == 0) name = upperAscii(name);
        // A name with a blank goes unquoted now and then: its line names nothing.
        const bool quoted = (name.find(' ') != std::string::npos && pick(4) != 0) || pick(4) == 0;
        std::string line = quoted ? "\"" + name + "\"" : name;
        if (pick(30) == 0) line += pick(2) ? "" : "\"";   // no description, or a stray quote
        else line += std::vector<std::string>{" ", "  ", "\t", " \t"}[pick(4)];
        for (size_t w = pick(6); w > 0; --w) line += std::string(words[pick(8)]) + " ";
        if (pick(25) == 0) line += std::string(520 + pick(40), 'd');
        if (pick(15) == 0) line += std::string("\x04") + (pick(2) ? "data\x80\xFF" : "\xC2");
        if (hugeLine && k == lines / 2) line += std::string((size_t(1) << 20) + 100, 'h');
        if (legacyBytes && pick(50) == 0) line += "caf\xE9";   // the line's last byte
        if (pick(40) == 0) line.insert(pick(line.size() + 1), 1, '\0');
        if (pick(60) == 0) line += "\r";   // a CR that no LF follows is text
        file.bytes += line + (k + 1 == lines && pick(2) ? "" : pick(2) ? "\n" : "\r\n");
    }
    return file;
}

std::vector<Text> textNames(const RandomFile& file)
{
    std::vector<Text> names;
    for (const std::string& name : file.names) names.push_back(decodeUtf8Lossless(name));
    return names;
}

bool stopAtOnce(const WorkProgress&) { return false; }

size_t countOf(std::string_view bytes, std::string_view what)
{
    size_t count = 0;
    for (size_t at = bytes.find(what); at != std::string_view::npos; at = bytes.find(what, at + 1)) ++count;
    return count;
}

uint64_t checksumOf(std::string_view bytes)
{
    ContentDigest digest = startDigest();
    digestBytes(digest, 0, bytes);
    return digestChecksum(digest).value;
}

TEST_F(ReaderFastPathTest, MatchesWhatDecodingEveryLineFinds)
{
    std::mt19937 random(28);
    for (int round = 0; round < 40; ++round) {
        const bool stop = round % 10 == 9;
        const RandomFile file = randomFile(random, round % 4 == 3, round % 5 == 4 || stop, round % 8 == 6);
        writeFile("DESCRIPT.ION", file.bytes);
        auto read = tableOf(textNames(file));
        const DescriptionLoad load = loadDescriptionFile(*read, nullptr, stop ? stopAtOnce : nullptr);
        ASSERT_EQ(read->readStopped, stop) << round;
        const std::string_view bytes = std::string_view(file.bytes).substr(0, stop ? read->readEnd : file.bytes.size());
        auto decoded = tableOf(textNames(file));
        EXPECT_EQ(attachDescriptionBytes(*decoded, bytes), load.overLongCut) << round;
        for (size_t i = 0; i < file.names.size(); ++i) {
            const DirEntry& ours = read->entries[i];
            EXPECT_EQ(entryDescription(*read, ours), entryDescription(*decoded, decoded->entries[i])) << round << " " << file.names[i];
            if (ours.sourceLine < 0) {
                EXPECT_EQ(decoded->entries[i].descriptionBytes, 0) << round << " " << file.names[i];
                continue;
            }
            const DescriptionLine& line = read->lines[ours.sourceLine];
            if (line.farData == kNoFarData) {
                EXPECT_EQ(entryExtension(*read, ours), entryExtension(*decoded, decoded->entries[i])) << round << " " << file.names[i];
            }
            // Where the line lies: it starts a line of the file and ends where one ends.
            EXPECT_TRUE(line.start == 0 || file.bytes[line.start - 1] == '\n') << round;
            const std::string_view after = std::string_view(file.bytes).substr(line.start + line.size);
            EXPECT_TRUE(after.empty() || after.starts_with("\n") || after.starts_with("\r\n")) << round;
        }
        EXPECT_EQ(read->linesChecksum.value, checksumOf(std::string_view(file.bytes).substr(0, read->linesChecksum.length)))
            << round;
        EXPECT_TRUE(stop || read->linesChecksum.length == file.bytes.size()) << round;
        if (stop) continue;
        // Every line end is counted, by its kind.
        const size_t ends = std::count(file.bytes.begin(), file.bytes.end(), '\n');
        const size_t crLfs = countOf(file.bytes, "\r\n");
        EXPECT_EQ(read->lineEndCounts[static_cast<int>(LineEnd::CrLf)], static_cast<uint64_t>(crLfs)) << round;
        EXPECT_EQ(read->lineEndCounts[static_cast<int>(LineEnd::Lf)], static_cast<uint64_t>(ends - crLfs)) << round;
    }
}

// The index answers as a pass over the rows does: names of every length up to a few words,
// rows whose names differ only in case, several of one name, names that are not there.
TEST_F(ReaderFastPathTest, LookupAnswersAsAPassOverTheRows)
{
    std::mt19937 random(7);
    const std::string letters = "aAbBzZ@[`{09 .\xC3\xA9";
    for (int round = 0; round < 20; ++round) {
        std::vector<Text> names;
        std::vector<std::string> asked;
        for (int i = 0; i < 300; ++i) {
            std::string name;
            for (size_t n = 1 + random() % 40; n > 0; --n) name += letters[random() % letters.size()];
            asked.push_back(name);
            asked.push_back(upperAscii(name));
            if (random() % 3 == 0) continue;   // asked, not there
            names.push_back(decodeUtf8Lossless(name));
            if (random() % 4 == 0) names.push_back(decodeUtf8Lossless(random() % 2 ? name : upperAscii(name)));
        }
        auto table = tableOf(names);
        const EntryLookup lookup = makeEntryLookup(*table);
        for (const std::string& name : asked) {
            const Text text = decodeUtf8Lossless(name);
            ASSERT_EQ(findEntry(lookup, text), findEntry(*table, text)) << round << " " << name;
        }
    }
}

}  // namespace
