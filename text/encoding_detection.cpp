#include "text/encoding_detection.hpp"

#include <algorithm>
#include <cassert>
#include <limits>
#include <memory>
#include <span>
#include <unordered_set>
#include "text/code_page.hpp"
#include "text/charset_detector.hpp"
#include "text/letter_pairs.hpp"
#include "text/utf8_codec.hpp"

namespace {

constexpr char kExtensionMark = '\x04';
// Enough lines to outvote a few odd ones; few enough that the choice stays quick on a file
// of a million lines.
constexpr size_t kSampleLines = 256;
// The detector's page gains less than one letter in two known pairs: it settles what the
// letters leave open, and one letter that reads well outvotes it.
constexpr int kDetectorVote = 4;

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
    FileEncoding page = FileEncoding::Cp437;
    int names = 0;     // sampled names that match an entry
    int reading = 0;   // how the sampled lines read in the best of the page's languages
    std::vector<Text> decoded;
};

// Of the sampled texts, the first this many bytes are read for their letters: enough to know
// the language, and it keeps a file of long lines quick.
constexpr size_t kReadBytes = 64 * 1024;

std::vector<std::string_view> readTexts(const Sample& sample)
{
    std::vector<std::string_view> texts;
    size_t total = 0;
    for (std::string_view text : sample.texts) {
        if (total >= kReadBytes) break;
        texts.push_back(text.substr(0, kReadBytes - total));
        total += texts.back().size();
    }
    return texts;
}

PageFit fitOf(FileEncoding page, const Sample& sample, const std::vector<std::string_view>& texts,
              const NameMatcher& isEntryName)
{
    PageFit fit;
    fit.page = page;
    for (std::string_view name : sample.names)
        if (isEntryName(decodeCodePage(name, page))) ++fit.names;
    for (std::string_view text : texts) fit.decoded.push_back(decodeCodePage(text, page));
    fit.reading = std::numeric_limits<int>::min();
    for (Language language : languagesOfPage(page)) {
        int sum = 0;
        for (const Text& text : fit.decoded) sum += languageReadingScore(text, language);
        fit.reading = std::max(fit.reading, sum);
    }
    if (writesLatinLetters(page))
        for (const Text& text : fit.decoded) fit.reading += latinWordsScore(text);
    return fit;
}

// To the detector's page and every page that reads the texts as it does.
void giveDetectorsVote(std::vector<PageFit>& fits, std::optional<FileEncoding> detected)
{
    const auto named = std::find_if(fits.begin(), fits.end(), [&](const PageFit& fit) { return fit.page == detected; });
    if (named == fits.end()) return;
    const std::vector<Text> reading = named->decoded;
    for (PageFit& fit : fits)
        if (fit.decoded == reading) fit.reading += kDetectorVote;
}

bool fitsBetter(const PageFit& a, const PageFit& b)
{
    return a.names != b.names ? a.names > b.names : a.reading > b.reading;
}

// What the detector reads: the sampled texts, one per line.
std::string detectorInput(const std::vector<std::string_view>& texts)
{
    std::string bytes;
    for (std::string_view text : texts) bytes.append(text).push_back('\n');
    return bytes;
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
// first: they match in every page alike and are no evidence. A guess when no name told the
// best apart from the best page that reads the texts otherwise, and its reading did so by
// fewer than kWeakMargin points.
EncodingChoice bestPageOf(Sample sample, const NameMatcher& isEntryName)
{
    std::erase_if(sample.names, [&](std::string_view name) { return isEntryName(decodeUtf8Lossless(name)); });
    const std::vector<std::string_view> texts = readTexts(sample);
    const std::optional<FileEncoding> detected = detectorsPage(detectorInput(texts));
    std::vector<PageFit> fits;
    for (FileEncoding page : kLegacyCodePages) fits.push_back(fitOf(page, sample, texts, isEntryName));
    giveDetectorsVote(fits, detected);
    const PageFit* best = &fits.front();
    for (const PageFit& fit : fits)
        if (fitsBetter(fit, *best)) best = &fit;
    const PageFit* other = nullptr;
    for (const PageFit& fit : fits)
        if (fit.decoded != best->decoded && (!other || fitsBetter(fit, *other))) other = &fit;
    const bool guessed = other && other->names == best->names && best->reading - other->reading < kWeakMargin;
    return EncodingChoice{best->page, guessed};
}

// A sampled text is weighed by its first few KiB: enough to judge how it reads.
constexpr size_t kSampledTextBytes = 4096;
constexpr size_t kSampledNameBytes = 4096;

}  // namespace

FileEncoding bestLegacyCodePage(std::string_view bytes, const NameMatcher& isEntryName)
{
    return bestPageOf(sampleLines(bytes), isEntryName).encoding;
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
    return surveyedChoice(survey, isEntryName, fixedPage).encoding;
}

EncodingChoice surveyedChoice(const EncodingSurvey& survey, const NameMatcher& isEntryName,
                              std::optional<FileEncoding> fixedPage)
{
    if (!survey.highBytes) return {FileEncoding::Ascii};
    if (survey.textsAreUtf8) return {FileEncoding::Utf8};
    if (fixedPage) return {*fixedPage};
    Sample sample;
    for (const std::string& name : survey.names) sample.names.push_back(name);
    for (const std::string& text : survey.texts) sample.texts.push_back(text);
    return bestPageOf(std::move(sample), isEntryName);
}

FileEncoding chooseFileEncoding(std::string_view bytes, const NameMatcher& isEntryName,
                                std::optional<FileEncoding> fixedPage)
{
    return chooseFileEncodingChoice(bytes, isEntryName, fixedPage).encoding;
}

EncodingChoice chooseFileEncodingChoice(std::string_view bytes, const NameMatcher& isEntryName,
                                        std::optional<FileEncoding> fixedPage)
{
    assert(!fixedPage || isLegacyCodePage(*fixedPage));
    // A mark, ASCII, or valid UTF-8 as a whole, as most files are; CP437 stands for "none of them".
    const FileEncoding plain = detectEncoding(bytes);
    if (plain != FileEncoding::Cp437) return {plain};
    if (linesAreUtf8Text(bytes)) return {FileEncoding::Utf8};
    return fixedPage ? EncodingChoice{*fixedPage} : bestPageOf(sampleLines(bytes), isEntryName);
}

bool chosenPageStillFits(const EncodingSurvey& survey, const NameMatcher& isEntryName, FileEncoding page)
{
    for (const std::string& text : survey.texts)
        for (char32_t c : decodeCodePage(text, page))
            if (isRawByte(c)) return false;
    const auto matching = [&](FileEncoding p) {
        int count = 0;
        for (const std::string& name : survey.names)
            if (!isEntryName(decodeUtf8Lossless(name)) && isEntryName(decodeCodePage(name, p))) ++count;
        return count;
    };
    const int own = matching(page);
    for (FileEncoding other : kLegacyCodePages)
        if (matching(other) > own) return false;
    return true;
}

Text hostNameOfLineName(const Text& name, FileEncoding encoding)
{
    const std::optional<std::string> bytes = encodeFileText(name, encoding);
    return bytes ? decodeUtf8Lossless(*bytes) : name;
}
