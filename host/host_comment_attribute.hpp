// The comment desktop file managers keep for a file in its extended attribute
// user.xdg.comment, read and written for a name of the current directory. A symbolic link is
// never followed: its own name is refused, and the calls used (lgetxattr, lsetxattr) cannot
// reach through a link put in its place meanwhile.
#pragma once
#include <string>
#include <string_view>

constexpr const char* kCommentAttribute = "user.xdg.comment";

enum class AttributeAccess {
    Done,          // read (bytes holds it) or written
    Absent,        // the file carries no such attribute
    Link,          // a symbolic link: not followed
    Unsupported,   // the file system keeps no user attributes
    Refused,       // the user may not change the file (or the file system is read-only)
    Failed,        // any other failure: errorNumber tells it
};

struct CommentAttribute {
    AttributeAccess access = AttributeAccess::Absent;
    std::string bytes;     // when Done
    int errorNumber = 0;   // when Failed or Refused
};

// The attribute of a name (host bytes) of the current directory.
CommentAttribute hostReadComment(std::string_view nameBytes);
// Sets it, other attributes left alone; Done, or why not.
CommentAttribute hostWriteComment(std::string_view nameBytes, std::string_view bytes);
// Removes it; Done also when there was none.
CommentAttribute hostRemoveComment(std::string_view nameBytes);
// Whether the user could change the attribute (for a dry run): Done, Link, Refused.
CommentAttribute hostMayWriteComment(std::string_view nameBytes);
// Why an access failed, in words ("the file system keeps no user attributes").
std::string attributeFailureWords(const CommentAttribute& attribute);
