// A description as the user.xdg.comment attribute holds it: UTF-8, each line break a line
// feed, no trailing NUL.
#pragma once
#include <string>
#include <string_view>
#include "text/text.hpp"

std::string commentBytesOf(const Text& description);

// What an attribute's bytes give as a description: the text (trailing NULs, line feeds and
// blanks dropped, CR LF read as a line feed, a tab as a blank), or, when they cannot be one,
// why not ("not UTF-8", "the control character 0x1B at character 4", "600 characters").
struct CommentDescription {
    Text text;
    std::string refusal;   // empty when text is the description
};
CommentDescription descriptionFromComment(std::string_view bytes);
// True when the attribute's bytes give exactly this description.
bool commentMatches(std::string_view bytes, const Text& description);
