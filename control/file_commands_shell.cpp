/*
 * Moves, copies and removes files for the command line and returns the exit status: 0 when nothing
 * failed, 1 for bad usage or a failure on some path. operandsOf splits the arguments into paths
 * and switches, carryAll serves both moving and copying, and removeFiles does the removing.
 * shell::prepare has to succeed before the arguments are split. A path that fails is complained
 * about, and the loop goes on with the next one.
 */
#include "control/file_commands_shell.hpp"

#include <cstdio>
#include "control/shell_directory.hpp"
#include "directory/described_file_moves.hpp"
#include "host/host_file_moves.hpp"
#include "host/host_paths.hpp"
#include "state/program_settings.hpp"

namespace {

// The options' own operands taken out of args, up to "--".
struct Operands {
    std::vector<std::string> paths;
    bool recursive = false;
    bool dryRun = false;
    // The last option that was not recognised; empty when there was none.
    std::string unknown;
};

Operands operandsOf(const std::vector<std::string>& args, bool takesRecursive)
{
    Operands o;
    bool ended = false;
    for (const std::string& arg : args) {
        // A lone "-" or an empty argument is a path, and so is anything after "--".
        if (ended || arg.size() < 2 || arg[0] != '-') {
            o.paths.push_back(arg);
        } else if (arg == "--") {
            ended = true;
        } else if (arg == "--dry-run") {
            o.dryRun = true;
        } else {
            // Letters may be joined: "-rf" sets recursive, and f is accepted without effect. For a
            // move, r is unknown, as carryAll allows it for copying only.
            for (const char letter : arg.substr(1)) {
                if (letter == 'n') o.dryRun = true;
                else if (takesRecursive && (letter == 'r' || letter == 'R')) o.recursive = true;
                else if (letter != 'f') o.unknown = arg;
            }
        }
    }
    return o;
}

int carryAll(CarryKind kind, const std::vector<std::string>& givenArgs)
{
    const char* verb = kind == CarryKind::Move ? "move" : "copy";
    std::vector<std::string> args = givenArgs;
    if (!shell::prepare(args)) return 1;
    const Operands o = operandsOf(args, kind == CarryKind::Copy);
    if (!o.unknown.empty()) {
        shell::complain("invalid option " + o.unknown);
        return 1;
    }
    if (o.paths.size() < 2) {
        shell::complain(std::string("--") + (kind == CarryKind::Move ? "mv" : "cp") + " needs SRC and DST");
        return 1;
    }
    const std::string destination = o.paths.back();
    // A missing destination that ends in "/" counts as a directory, so several sources are
    // accepted for it. The source's last name is joined on only when the directory exists: a.txt
    // moved to an existing docs goes to a.txt inside it.
    const bool intoDirectory = hostPathKind(destination) == PathKind::Directory ||
                               (hostPathKind(destination) == PathKind::None && destination.ends_with('/'));
    if (o.paths.size() > 2 && !intoDirectory) {
        shell::complain("target '" + destination + "' is not a directory");
        return 1;
    }
    int status = 0;
    for (size_t i = 0; i + 1 < o.paths.size(); ++i) {
        const std::string& source = o.paths[i];
        const std::string target = intoDirectory && hostPathKind(destination) == PathKind::Directory
                                       ? hostJoinedPath(destination, lastPathName(source))
                                       : destination;
        std::string reason;
        const PathKind sourceKind = hostPathKind(source);
        // An empty reason means nothing failed. The dry run comes after the three refusals, so it
        // reports them and returns 1 as well, but it does not reach what carryDescribedFile itself
        // may refuse.
        if (sourceKind == PathKind::None) reason = "No such file or directory";
        else if (kind == CarryKind::Copy && sourceKind == PathKind::Directory && !o.recursive)
            reason = "-r not given; omitting directory";
        else if (hostSameFile(source, target)) reason = "they are the same file";
        else if (o.dryRun) std::printf("'%s' -> '%s'\n", source.c_str(), target.c_str());
        else reason = carryDescribedFile(kind, source, target, o.recursive, pageSettingOf(programSettings));
        if (reason.empty()) continue;
        shell::complain(std::string("cannot ") + verb + " '" + source + "' to '" + target + "': " + reason);
        status = 1;
    }
    return status;
}


}  // namespace

int moveFiles(const std::vector<std::string>& args) { return carryAll(CarryKind::Move, args); }

int copyFiles(const std::vector<std::string>& args) { return carryAll(CarryKind::Copy, args); }

int removeFiles(const std::vector<std::string>& givenArgs)
{
    std::vector<std::string> args = givenArgs;
    if (!shell::prepare(args)) return 1;
    const Operands o = operandsOf(args, true);
    if (!o.unknown.empty()) {
        shell::complain("invalid option " + o.unknown);
        return 1;
    }
    if (o.paths.empty()) {
        shell::complain("--rm needs FILE");
        return 1;
    }
    int status = 0;
    for (const std::string& path : o.paths) {
        const PathKind kind = hostPathKind(path);
        // A missing path is no error: it is passed over silently and leaves the status as it was.
        if (kind == PathKind::None) continue;   // as rm -f
        std::string reason;
        if (kind == PathKind::Directory && !o.recursive) reason = "Is a directory";
        else if (o.dryRun) std::printf("removed '%s'\n", path.c_str());
        else reason = removeDescribedFile(path, o.recursive, pageSettingOf(programSettings));
        if (reason.empty()) continue;
        shell::complain("cannot remove '" + path + "': " + reason);
        status = 1;
    }
    return status;
}
