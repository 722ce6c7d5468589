// Where the line scanner ends lines: at LF, CR LF as one end, a CR alone as text, also where
// a CR is the last byte of one read and its LF the first of the next.
#include <gtest/gtest.h>
#include "directory/line_scanner.hpp"
#include "host/host_file_stream.hpp"

namespace {

struct Scanned {
    uint64_t size;
    LineEnd end;
};

std::vector<Scanned> linesOf(const std::string& bytes, FileEncoding encoding = FileEncoding::Ascii)
{
    const ByteSource source = memorySource(bytes);
    LineScanner scanner = lineScanner(source, encoding, 0, bytes.size());
    std::vector<Scanned> lines;
    ScannedLine line;
    while (nextScannedLine(scanner, line)) lines.push_back({line.size, line.end});
    EXPECT_FALSE(scanner.failed);
    return lines;
}

std::string utf16le(const std::string& ascii)
{
    std::string out;
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}

TEST(LineScannerTest, LinesEndAtLfAndCrLfOnlyWhereverTheReadsEnd)
{
    constexpr size_t kMiB = size_t(1) << 20;
    struct Case {
        std::string what;
        std::string bytes;
        std::vector<std::pair<uint64_t, LineEnd>> lines;
    };
    const std::string x1 = std::string(kMiB - 1, 'x');   // its CR ends the first read
    const std::string x2 = std::string(2 * kMiB - 1, 'x');   // a long line: the second read
    const std::vector<Case> cases = {
        {"every kind", "a\nb\r\nc\rd\r\r\ne", {{1, LineEnd::Lf}, {1, LineEnd::CrLf}, {4, LineEnd::CrLf}, {1, LineEnd::None}}},
        {"a CR last is text", "a\r", {{2, LineEnd::None}}},
        {"CR LF across two reads", x1 + "\r\nb", {{kMiB - 1, LineEnd::CrLf}, {1, LineEnd::None}}},
        {"a CR alone at the end of a read", x1 + "\ryz\n", {{kMiB + 2, LineEnd::Lf}}},
        {"CR LF across two reads of a long line", x2 + "\r\nb", {{2 * kMiB - 1, LineEnd::CrLf}, {1, LineEnd::None}}},
        {"a CR alone at the end of a read of a long line", x2 + "\ry\n", {{2 * kMiB + 1, LineEnd::Lf}}},
    };
    for (const Case& c : cases) {
        const std::vector<Scanned> got = linesOf(c.bytes);
        ASSERT_EQ(got.size(), c.lines.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].size, c.lines[i].first) << c.what << ", line " << i;
            EXPECT_EQ(got[i].end, c.lines[i].second) << c.what << ", line " << i;
        }
    }
    const std::vector<Scanned> wide = linesOf(utf16le("a\rb\r\nc\n"), FileEncoding::Utf16Le);
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_EQ(wide[0].size, 6u);
    EXPECT_EQ(wide[0].end, LineEnd::CrLf);
    EXPECT_EQ(wide[1].end, LineEnd::Lf);
}

}  // namespace
