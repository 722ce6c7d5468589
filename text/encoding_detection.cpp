#include "text/encoding_detection.hpp"

#include <algorithm>
#include <cassert>
#include <memory>
#include <span>
#include <unordered_set>
#include "text/code_page.hpp"
#include "text/reading_score.hpp"
#include "text/utf8_codec.hpp"

namespace {

constexpr char kExtensionMark = '\x04';
// Enough lines to outvote a few odd ones; few enough that the choice stays quick on a file
// of a million lines.
constexpr size_t kSampleLines = 256;

bool isHigh(char b) { return static_cast<unsigned char>(b) >= 0x80; }

bool hasHighByte(std::string_view bytes) { return std::any_of(bytes.begin(), bytes.end(), isHigh); }

// Calls visit with the text of each line (see linesAreUtf8Text) until it returns false.
template <typename Visit>
void forEachLineText(std::string_view bytes, Visit visit)
{
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = start;
        size_t mark = std::string_view::npos;
        for (; end < bytes.size() && bytes[end] != '\n'; ++end)
            if (bytes[end] == kExtensionMark && mark == std::string_view::npos) mark = end;
        const size_t textEnd = mark == std::string_view::npos ? end : mark;
        if (!visit(bytes.substr(start, textEnd - start))) return;
        start = end + 1;
    }
}

// The name as the reader cuts it: inside double quotes, else up to the first blank or tab.
// Blanks, tabs and quotes are never the second byte of a two-byte character, so the cut is
// the same in every page.
std::string_view lineNameBytes(std::string_view text)
{
    if (!text.empty() && text[0] == '"') {
        const size_t close = text.find('"', 1);
        return close == std::string_view::npos ? std::string_view() : text.substr(1, close - 1);
    }
    return text.substr(0, text.find_first_of(" \t"));
}

// Lines of the file whose names, and whose texts, have bytes >= 0x80.
struct Sample {
    std::vector<std::string_view> names;
    std::vector<std::string_view> texts;
};

Sample sampleLines(std::string_view bytes)
{
    Sample sample;
    forEachLineText(bytes, [&](std::string_view text) {
        if (!hasHighByte(text)) return true;
        const std::string_view name = lineNameBytes(text);
        if (sample.names.size() < kSampleLines && hasHighByte(name)) sample.names.push_back(name);
        if (sample.texts.size() < kSampleLines) sample.texts.push_back(text);
        return sample.names.size() < kSampleLines || sample.texts.size() < kSampleLines;
    });
    return sample;
}

struct PageFit {
    int names = 0;     // sampled names that match an entry
    int reading = 0;   // readingScore of the sampled lines
};

PageFit fitOf(FileEncoding page, const Sample& sample, const NameMatcher& isEntryName)
{
    PageFit fit;
    for (std::string_view name : sample.names)
        if (isEntryName(decodeCodePage(name, page))) ++fit.names;
    for (std::string_view text : sample.texts) fit.reading += readingScore(decodeCodePage(text, page));
    return fit;
}

bool fitsBetter(const PageFit& a, const PageFit& b)
{
    return a.names != b.names ? a.names > b.names : a.reading > b.reading;
}

}  // namespace

NameMatcher hostNameMatcher(const std::vector<std::string>& hostNames)
{
    auto exact = std::make_shared<std::unordered_set<Text>>();
    auto folded = std::make_shared<std::unordered_set<Text>>();
    for (const std::string& name : hostNames) {
        exact->insert(decodeUtf8Lossless(name));
        folded->insert(foldText(decodeUtf8Lossless(name)));
    }
    return [exact, folded](const Text& name) { return exact->count(name) > 0 || folded->count(foldText(name)) > 0; };
}

bool linesAreUtf8Text(std::string_view bytes)
{
    bool valid = true;
    forEachLineText(bytes, [&](std::string_view text) { return valid = isValidUtf8(text); });
    return valid;
}

namespace {

// The page that fits the sample best; names whose own bytes are host names are left out
// first: they match in every page alike and are no evidence.
FileEncoding bestPageOf(Sample sample, const NameMatcher& isEntryName)
{
    std::erase_if(sample.names, [&](std::string_view name) { return isEntryName(decodeUtf8Lossless(name)); });
    FileEncoding best = kLegacyCodePages.front();
    PageFit bestFit = fitOf(best, sample, isEntryName);
    for (FileEncoding page : std::span(kLegacyCodePages).subspan(1)) {
        const PageFit fit = fitOf(page, sample, isEntryName);
        if (fitsBetter(fit, bestFit)) {
            best = page;
            bestFit = fit;
        }
    }
    return best;
}

// A sampled text is weighed by its first few KiB: enough to judge how it reads.
constexpr size_t kSampledTextBytes = 4096;
constexpr size_t kSampledNameBytes = 4096;

}  // namespace

FileEncoding bestLegacyCodePage(std::string_view bytes, const NameMatcher& isEntryName)
{
    return bestPageOf(sampleLines(bytes), isEntryName);
}

void validateUtf8(Utf8Validation& check, std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    for (size_t i = 0; i < n && check.valid; ++i) {
        const unsigned char b = p[i];
        if (check.needed > 0) {
            if (b < check.low || b > check.high) check.valid = false;
            check.low = 0x80;
            check.high = 0xBF;
            --check.needed;
            continue;
        }
        if (b < 0x80) continue;
        if (b >= 0xC2 && b <= 0xDF) check.needed = 1;
        else if (b >= 0xE0 && b <= 0xEF) check.needed = 2;
        else if (b >= 0xF0 && b <= 0xF4) check.needed = 3;
        else check.valid = false;
        if (b == 0xE0) check.low = 0xA0;
        if (b == 0xED) check.high = 0x9F;
        if (b == 0xF0) check.low = 0x90;
        if (b == 0xF4) check.high = 0x8F;
    }
}

void surveyLine(EncodingSurvey& survey, std::string_view text, bool highBytes, bool textIsUtf8)
{
    if (!highBytes) return;
    survey.highBytes = true;
    if (!textIsUtf8) survey.textsAreUtf8 = false;
    if (!hasHighByte(text)) return;
    const std::string_view name = lineNameBytes(text);
    // A name longer than any host name matches nothing in any page: it still takes its place
    // in the sample, as nothing.
    if (survey.names.size() < kSampleLines && hasHighByte(name))
        survey.names.emplace_back(name.size() > kSampledNameBytes ? std::string_view() : name);
    if (survey.texts.size() < kSampleLines) survey.texts.emplace_back(text.substr(0, kSampledTextBytes));
}

bool surveyComplete(const EncodingSurvey& survey)
{
    return survey.highBytes && !survey.textsAreUtf8 && survey.names.size() >= kSampleLines &&
           survey.texts.size() >= kSampleLines;
}

FileEncoding surveyedEncoding(const EncodingSurvey& survey, const NameMatcher& isEntryName,
                              std::optional<FileEncoding> fixedPage)
{
    if (!survey.highBytes) return FileEncoding::Ascii;
    if (survey.textsAreUtf8) return FileEncoding::Utf8;
    if (fixedPage) return *fixedPage;
    Sample sample;
    for (const std::string& name : survey.names) sample.names.push_back(name);
    for (const std::string& text : survey.texts) sample.texts.push_back(text);
    return bestPageOf(std::move(sample), isEntryName);
}

FileEncoding chooseFileEncoding(std::string_view bytes, const NameMatcher& isEntryName,
                                std::optional<FileEncoding> fixedPage)
{
    assert(!fixedPage || isLegacyCodePage(*fixedPage));
    // A mark, ASCII, or valid UTF-8 as a whole, as most files are; CP437 stands for "none of them".
    const FileEncoding plain = detectEncoding(bytes);
    if (plain != FileEncoding::Cp437) return plain;
    if (linesAreUtf8Text(bytes)) return FileEncoding::Utf8;
    return fixedPage ? *fixedPage : bestLegacyCodePage(bytes, isEntryName);
}

Text hostNameOfLineName(const Text& name, FileEncoding encoding)
{
    const std::optional<std::string> bytes = encodeFileText(name, encoding);
    return bytes ? decodeUtf8Lossless(*bytes) : name;
}
