/*
 * Reads, sets, removes and probes one extended attribute of a file, and reports each result as a
 * CommentAttribute instead of a bare errno. The host functions share one path: copy the name into
 * a std::string, because the system calls need a terminating zero, turn a link away through
 * isLink, then make the call. A failed call hands its errno to failure, which sorts it into an
 * access kind that attributeFailureWords can later put into words.
 */
#include "host/host_comment_attribute.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// ENODATA carries error number 0, since a file without the attribute is an ordinary answer; the
// other kinds keep the number for attributeFailureWords.
CommentAttribute failure(int error)
{
    switch (error) {
    case ENODATA: return {AttributeAccess::Absent, {}, 0};
    case ENOTSUP: return {AttributeAccess::Unsupported, {}, error};
    case EACCES:
    case EPERM:
    case EROFS: return {AttributeAccess::Refused, {}, error};
    default: return {AttributeAccess::Failed, {}, error};
    }
}

// A name that lstat cannot examine counts as no link, so the caller's own system call meets the
// error and reports it.
bool isLink(const std::string& name)
{
    struct stat st {};
    return lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

CommentAttribute hostReadComment(std::string_view nameBytes)
{
    const std::string name(nameBytes);
    if (isLink(name)) return {AttributeAccess::Link, {}, 0};
    std::string value;
    for (;;) {
        const ssize_t size = lgetxattr(name.c_str(), kCommentAttribute, nullptr, 0);
        if (size < 0) return failure(errno);
        value.resize(static_cast<size_t>(size));
        const ssize_t got = lgetxattr(name.c_str(), kCommentAttribute, value.data(), value.size());
        if (got >= 0) {
            // A value that shrank between the calls, say from 40 bytes to 25, is cut to 25 so that
            // no zero bytes trail it.
            value.resize(static_cast<size_t>(got));
            return {AttributeAccess::Done, value, 0};
        }
        // It grew between the two calls: ask its size again.
        if (errno != ERANGE) return failure(errno);
    }
}

CommentAttribute hostWriteComment(std::string_view nameBytes, std::string_view bytes)
{
    const std::string name(nameBytes);
    if (isLink(name)) return {AttributeAccess::Link, {}, 0};
    // Flags of 0 let the call create the attribute or replace an existing one.
    if (lsetxattr(name.c_str(), kCommentAttribute, bytes.data(), bytes.size(), 0) != 0) return failure(errno);
    return {AttributeAccess::Done, {}, 0};
}

CommentAttribute hostRemoveComment(std::string_view nameBytes)
{
    const std::string name(nameBytes);
    if (isLink(name)) return {AttributeAccess::Link, {}, 0};
    if (lremovexattr(name.c_str(), kCommentAttribute) == 0 || errno == ENODATA) return {AttributeAccess::Done, {}, 0};
    return failure(errno);
}

CommentAttribute hostMayWriteComment(std::string_view nameBytes)
{
    const std::string name(nameBytes);
    if (isLink(name)) return {AttributeAccess::Link, {}, 0};
    // Nothing is written here: the check asks for write permission under the effective user and
    // group ids, as the kernel would for a real write.
    if (faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) return failure(errno);
    return {AttributeAccess::Done, {}, 0};
}

std::string attributeFailureWords(const CommentAttribute& attribute)
{
    switch (attribute.access) {
    case AttributeAccess::Done: return "done";
    case AttributeAccess::Absent: return "no such attribute";
    case AttributeAccess::Link: return "a symbolic link, not followed";
    case AttributeAccess::Unsupported: return "the file system keeps no user attributes";
    case AttributeAccess::Refused:
        return attribute.errorNumber == EROFS ? "read-only file system" : "not permitted to change the file";
    case AttributeAccess::Failed: break;
    }
    return std::strerror(attribute.errorNumber);
}
