// The program-wide texts that outlive every pass.
#pragma once
#include <optional>
#include "text/text.hpp"
#include "text/text_encoding.hpp"

extern Text clipboard;          // one description, at most 511 characters
extern Text searchText;         // at most 40 characters, kept lower-cased (A-Z only)
extern char32_t searchScope;    // 'F' names, 'D' descriptions, 'B' both
extern Text lastDirName;        // the directory left by going to the parent, or empty
extern Text carriedName;        // the entry the next pass selects after F5 or F6, or empty
// The editor's answer, asked once a run, to how a new or all-ASCII file that gains a character
// beyond ASCII is written (SaveEncoding.widened of its saves); the shell options choose per save.
extern std::optional<FileEncoding> editorWidenedEncoding;

void resetProgramBuffers();
