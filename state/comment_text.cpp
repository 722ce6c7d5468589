/*
 * Turns a description into attribute bytes and back. The way back decodes, evens out breaks and
 * blanks, then checks for control characters and last for length; the first check that fails gives
 * the refusal, and the text is emptied.
 */
#include "state/comment_text.hpp"

#include <cstdio>
#include "state/description_limits.hpp"
#include "text/utf8_codec.hpp"

namespace {

// A line break of a multi-line description.
constexpr char32_t kBreak = U'\n';

// CR LF is a line feed, a tab a blank; other control characters stay, to be refused.
Text withPlainBreaks(const Text& decoded)
{
    Text text;
    text.reserve(decoded.size());
    for (size_t i = 0; i < decoded.size(); ++i) {
        // Skips just the CR of a pair; its line feed is added in the next round. A lone CR stays
        // and is refused as 0x0D.
        if (decoded[i] == U'\r' && i + 1 < decoded.size() && decoded[i + 1] == U'\n') continue;
        text += decoded[i] == U'\t' ? U' ' : decoded[i];
    }
    while (!text.empty() && (text.back() == kBreak || text.back() == U' ')) text.pop_back();
    return text;
}

std::string controlRefusal(const Text& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == kBreak || (text[i] >= 0x20 && text[i] != 0x7F)) continue;
        char words[80];
        // The position counts from 1 in the evened-out text: a, CR, LF, b, 0x1B gives character 4,
        // not 5.
        std::snprintf(words, sizeof words, "the control character 0x%02X at character %zu",
                      static_cast<unsigned>(text[i]), i + 1);
        return words;
    }
    return std::string();
}

}  // namespace

std::string commentBytesOf(const Text& description) { return encodeUtf8Lossless(description); }

CommentDescription descriptionFromComment(std::string_view bytes)
{
    while (!bytes.empty() && bytes.back() == '\0') bytes.remove_suffix(1);
    if (!isValidUtf8(bytes)) return {{}, "not UTF-8"};
    CommentDescription result{withPlainBreaks(decodeUtf8Lossless(bytes)), {}};
    result.refusal = controlRefusal(result.text);
    // Counts characters, not bytes, and after trailing blanks are gone: 511 characters and ten
    // blanks still pass.
    if (result.refusal.empty() && result.text.size() > static_cast<size_t>(kMaxDescription))
        result.refusal = std::to_string(result.text.size()) + " characters, of at most " +
                         std::to_string(kMaxDescription);
    if (!result.refusal.empty()) result.text.clear();
    return result;
}

bool commentMatches(std::string_view bytes, const Text& description)
{
    const CommentDescription comment = descriptionFromComment(bytes);
    // A description that ends in a blank or holds a tab matches no bytes, since comment.text has
    // neither.
    return comment.refusal.empty() && comment.text == description;
}
