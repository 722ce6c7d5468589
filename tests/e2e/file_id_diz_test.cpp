// FILE_ID.DIZ inside archives made here (zip, 7z, a stored rar written byte by byte, a zip
// bomb, 100,000 entries) becomes the archive's description: --import-diz from the shell and
// Alt-Z in the editor, DESCRIPT.ION checked byte for byte.
#include <cstdio>
#include <cstdint>
#include <sys/stat.h>
#include "e2e/e2e_fixture.hpp"
#include "e2e/headless_run.hpp"

namespace {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

const std::string kCtrlZ = "\x1a";
const std::string kCtrlY = "\x19";

uint32_t crc32(std::string_view bytes)
{
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

std::string little(uint64_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// A RAR 4 block: its CRC (the low half of the CRC-32 of what follows it) before the rest.
std::string rarBlock(const std::string& afterCrc) { return little(crc32(afterCrc) & 0xFFFF, 2) + afterCrc; }

// A RAR 4 archive holding one stored file: marker, main header, file header with the data.
std::string storedRar(const std::string& name, const std::string& data)
{
    const std::string mainHeader = rarBlock("\x73" + little(0, 2) + little(13, 2) + little(0, 6));
    const std::string fields = little(data.size(), 4) + little(data.size(), 4) + std::string(1, '\0') +
                               little(crc32(data), 4) + little(0x00210000, 4) + "\x14\x30" +
                               little(name.size(), 2) + little(0x20, 4) + name;
    const std::string fileHeader = rarBlock("\x74" + little(0x8000, 2) + little(7 + fields.size(), 2) + fields);
    return std::string("Rar!\x1A\x07\x00", 7) + mainHeader + fileHeader + data;
}

class FileIdDizTest : public E2ETest {
protected:
    void SetUp() override
    {
        E2ETest::SetUp();
        for (const char* tool : {"zip", "7z", "tar", "gzip"})
            if (shell(std::string("command -v ") + tool).status != 0)
                GTEST_SKIP() << tool << " is missing (Debian packages zip, p7zip-full, tar, gzip)";
    }

    static void makeDirs(const std::string& path) { mkdir(path.c_str(), 0755); }

    static Outcome shell(const std::string& command)
    {
        Outcome run;
        if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
            char buffer[512];
            while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, n);
            run.status = pclose(pipe);
        }
        return run;
    }

    // An archive at dir/archive made by command (run in a scratch folder holding the members).
    void archive(const std::string& dir, const std::string& archiveName, const std::string& command,
                 const std::vector<std::pair<std::string, std::string>>& members)
    {
        const std::string scratch = base + "/scratch";
        shell("rm -rf '" + scratch + "'");
        makeDirs(scratch);
        for (const auto& [path, bytes] : members) {
            if (const size_t slash = path.rfind('/'); slash != std::string::npos) makeDirs(scratch + "/" + path.substr(0, slash));
            std::FILE* file = std::fopen((scratch + "/" + path).c_str(), "wb");
            ASSERT_NE(file, nullptr) << path;
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        std::string tops;
        for (const auto& [path, bytes] : members)
            if (const std::string top = path.substr(0, path.find('/')); tops.find(" '" + top + "'") == std::string::npos)
                tops += " '" + top + "'";
        const Outcome made = shell("cd '" + scratch + "' && " + command + " '" + at(dir + "/" + archiveName) + "'" + tops);
        ASSERT_EQ(made.status, 0) << archiveName << ": " << made.out;
    }

    Outcome talvo2(const std::string& dir, std::vector<std::string> args)
    {
        Outcome run;
        HeadlessRun r = runHeadless({.args = std::move(args), .directory = at(dir)}, records, run.status);
        run.out = r.out;
        run.err = r.err;
        return run;
    }
};

// Six hundred characters of words: cut to 511.
std::string longDiz()
{
    std::string text;
    while (text.size() < 600) text += "wordy ";
    return text;
}

}  // namespace

// CP437 and UTF-8 texts from zip, a lower-case file_id.diz in a folder of a 7z, a stored rar:
// each fills its archive's empty description; an archive without the file is named, one that
// cannot be read is named with exit status 1, a described archive keeps its text until
// --replace, and a text over 511 characters is cut with a line on stderr. The file is UTF-8,
// so the CP437 text shows decoded as such.
TEST_F(FileIdDizTest, ImportDizFillsEmptyDescriptionsFromTheArchives)
{
    makeDir("d");
    archive("d", "cp437.zip", "zip -q", {{"FILE_ID.DIZ", "  \xDB\xDB TURBO   TOOLS \xDB\xDB \r\n\r\n\t v2.0  for DOS\r\n\x1A junk"}});
    archive("d", "utf8.zip", "zip -q", {{"FILE_ID.DIZ", "\xCE\xA9mega r\xC3\xA9sum\xC3\xA9 \xC2\xBD\n"}});
    archive("d", "sub.7z", "7z a -bd -bso0", {{"docs/file_id.diz", "Seven in a folder\r\n"}});
    archive("d", "none.zip", "zip -q", {{"readme.txt", "no diz here"}});
    archive("d", "described.zip", "zip -q", {{"FILE_ID.DIZ", "new text"}});
    archive("d", "long.zip", "zip -q", {{"FILE_ID.DIZ", longDiz()}});
    writeFile("d/stored.rar", storedRar("FILE_ID.DIZ", "RAR  stored\r\ntext\r\n"));
    writeFile("d/fake.zip", "this is no archive");
    writeFile("d/old.arj", std::string("\x60\xEA\x2A\x00", 4) + "an ARJ header libarchive does not know");
    writeFile("d/readme.txt", "not an archive, not looked at");
    // UTF-8: every character a DIZ gives can be written.
    const std::string file = "described.zip kept t\xC3\xABxt\r\n; a comment line\r\n";
    writeFile("d/DESCRIPT.ION", file);

    const Outcome dry = talvo2("d", {"--import-diz", "--dry-run"});
    EXPECT_EQ(dry.out, "cp437.zip\nlong.zip\nstored.rar\nsub.7z\nutf8.zip\n");
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), file);

    const Outcome run = talvo2("d", {"--import-diz"});
    EXPECT_EQ(run.status, 1) << "fake.zip and old.arj cannot be read";
    EXPECT_EQ(run.out, "cp437.zip\nlong.zip\nstored.rar\nsub.7z\nutf8.zip\n");
    for (const char* said : {"talvo2: fake.zip cannot be read as an archive: ", "talvo2: old.arj cannot be read as an archive: ",
                             "talvo2: none.zip holds no FILE_ID.DIZ\n", "talvo2: long.zip: FILE_ID.DIZ cut to 511 characters\n"})
        EXPECT_NE(run.err.find(said), std::string::npos) << said << " in:\n" << run.err;
    EXPECT_EQ(run.err.find("readme.txt"), std::string::npos) << run.err;
    std::string cut = longDiz().substr(0, 511);
    while (cut.back() == ' ') cut.pop_back();
    EXPECT_EQ(readFile("d/DESCRIPT.ION"),
              file + "cp437.zip \u2588\u2588 TURBO TOOLS \u2588\u2588\\nv2.0 for DOS\x04\xC2\r\n" + "long.zip " + cut +
                  "\r\nstored.rar RAR stored\\ntext\x04\xC2\r\nsub.7z Seven in a folder\r\n"
                  "utf8.zip \u03A9mega r\u00E9sum\u00E9 \u00BD\r\n");

    const Outcome replace = talvo2("d", {"--import-diz", "-r"});
    EXPECT_EQ(replace.out, "described.zip\n") << replace.err;
    EXPECT_EQ(readFile("d/DESCRIPT.ION").substr(0, 24), "described.zip new text\r\n");
}

// A FILE_ID.DIZ of 300 MiB (mostly zeros, a few hundred KiB packed) is read in its first
// 16 KiB; of an archive with 100,000 entries the first 10,000 are looked at.
TEST_F(FileIdDizTest, HugeAndHostileArchivesCostBoundedWork)
{
    makeDir("d");
    const std::string scratch = base + "/bomb";
    makeDirs(scratch);
    ASSERT_EQ(shell("cd '" + scratch + "' && printf 'BOMB  TEXT\\r\\n' > FILE_ID.DIZ && truncate -s 300M FILE_ID.DIZ && "
                    "zip -q '" + at("d/bomb.zip") + "' FILE_ID.DIZ && rm FILE_ID.DIZ").status, 0);
    struct stat packed {};
    ASSERT_EQ(stat(at("d/bomb.zip").c_str(), &packed), 0);
    EXPECT_LT(packed.st_size, 1 << 20) << "the bomb packs small";
    // 100,000 empty members, then FILE_ID.DIZ, as a tar stream through gzip.
    std::FILE* tar = popen(("gzip -1 > '" + at("d/many.tar.gz") + "'").c_str(), "w");
    ASSERT_NE(tar, nullptr);
    auto member = [&](const std::string& name, const std::string& data) {
        std::string header(512, '\0');
        header.replace(0, name.size(), name);
        char field[16];
        header.replace(100, 7, "0000644");
        std::snprintf(field, sizeof field, "%011o", static_cast<unsigned>(data.size()));
        header.replace(124, 11, field);
        header.replace(136, 11, "00000000000");
        header[156] = '0';
        header.replace(257, 6, std::string("ustar\0", 6));
        header.replace(263, 2, "00");
        header.replace(148, 8, "        ");
        unsigned sum = 0;
        for (unsigned char c : header) sum += c;
        std::snprintf(field, sizeof field, "%06o", sum);
        header.replace(148, 7, std::string(field, 6) + '\0');
        std::string block = header + data;
        block.resize((block.size() + 511) / 512 * 512, '\0');
        std::fwrite(block.data(), 1, block.size(), tar);
    };
    for (int i = 0; i < 100'000; ++i) member("m" + std::to_string(i), "");
    member("FILE_ID.DIZ", "never reached");
    const std::string end(1024, '\0');
    std::fwrite(end.data(), 1, end.size(), tar);
    ASSERT_EQ(pclose(tar), 0);

    const Outcome run = talvo2("d", {"--import-diz"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "bomb.zip\n");
    EXPECT_EQ(run.err, "talvo2: bomb.zip: FILE_ID.DIZ read in its first 16 KiB only\n"
                       "talvo2: many.tar.gz: no FILE_ID.DIZ among its first 10000 entries\n");
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "bomb.zip BOMB TEXT\r\n");
}

// Alt-Z on an archive: its FILE_ID.DIZ becomes the row's description, replacing what it had,
// one change Ctrl-Z takes back and Ctrl-Y brings again; the bottom row names an archive without one
// and a text cut to 511 characters.
TEST_F(FileIdDizTest, AltZTakesTheCurrentArchivesDescription)
{
    makeDir("d");
    archive("d", "a.zip", "zip -q", {{"FILE_ID.DIZ", "Alpha  archive\r\nsecond line\r\n"}});
    archive("d", "b.zip", "zip -q", {{"FILE_ID.DIZ", "Beta text"}});
    archive("d", "c.zip", "zip -q", {{"readme.txt", "none"}});
    archive("d", "d.zip", "zip -q", {{"FILE_ID.DIZ", longDiz()}});
    writeFile("d/DESCRIPT.ION", "b.zip old beta\r\n");
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));   // .., a.zip, b.zip, c.zip, d.zip, DESCRIPT.ION

    t->type("<Down><A-z>");         // a.zip
    EXPECT_TRUE(t->waitUntil([&] { return t->rowText(2).find("Alpha archive") != std::string::npos; }, 5000, "a.zip"));
    EXPECT_TRUE(modifiedMark(*t));
    t->type(kCtrlZ);
    EXPECT_TRUE(t->waitUntil([&] { return t->rowText(2).find("Alpha") == std::string::npos; }, 5000, "taken back"));
    t->type(kCtrlY);
    EXPECT_TRUE(t->waitUntil([&] { return t->rowText(2).find("Alpha archive") != std::string::npos; }, 5000, "again"));

    t->type("<Down><A-z>");         // b.zip: its old text replaced
    EXPECT_TRUE(t->waitUntil([&] { return t->rowText(3).find("Beta text") != std::string::npos; }, 5000, "b.zip"));
    t->type("<Down><A-z>");         // c.zip holds none
    EXPECT_TRUE(waitForBottom(*t, "c.zip holds no FILE_ID.DIZ"));
    t->type("<Down><A-z>");         // d.zip: cut
    EXPECT_TRUE(waitForBottom(*t, "FILE_ID.DIZ cut to 511 characters"));

    t->type("<F2>");   // the marker of a's line breaks takes the ASCII file to UTF-8
    ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "the save"));
    std::string cut = longDiz().substr(0, 511);
    while (cut.back() == ' ') cut.pop_back();
    EXPECT_EQ(readFile("d/DESCRIPT.ION"),
              "\xEF\xBB\xBF" "b.zip Beta text\r\na.zip Alpha archive\\nsecond line\x04\xC2\r\nd.zip " + cut + "\r\n");
    t->type("<Esc>");
    ASSERT_TRUE(t->waitForExit());
    EXPECT_EQ(t->exitCode(), 0);
}
