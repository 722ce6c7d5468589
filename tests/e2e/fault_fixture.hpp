// Ground for the fault tests: mounts that report why they failed and are always undone, a
// check that the program ended cleanly and gave the terminal back, and a sealed root for
// runs whose keys nobody chose.
//
//   if (const int rc = tryMountTmpfs("small", "size=64k"); rc != 0) SKIP_OR_FAIL_MOUNT(rc);
//   auto t = start({.directory = "small"});
//   ...
//   expectCleanEnd(*t, 0);
#pragma once
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>
#include "e2e/e2e_fixture.hpp"

// Only a missing privilege skips a mount test; any other failure is a failure.
#define SKIP_OR_FAIL_MOUNT(rc)                                                              \
    do {                                                                                    \
        if ((rc) == EPERM) GTEST_SKIP() << "mounting is not permitted here";                \
        FAIL() << "setting up: " << strerror(rc);                                           \
    } while (0)

class FaultTest : public E2ETest {
protected:
    void TearDown() override;

    // A tmpfs on the directory below root (made when missing): 0, or the errno of mount.
    int tryMountTmpfs(const std::string& relative, const std::string& options);
    int tryRemountReadOnly(const std::string& relative);
    // Writes zeros until the file system is full; false unless it ended with ENOSPC.
    bool fill(const std::string& relative);

    // Start options that run talvo2 with a "/" of its own: a private mount namespace, the
    // host's system folders bound read-only, the tree as /tree and home as /home (HOME and
    // XDG_CONFIG_HOME follow), started in /tree/directory. Whatever the keys do, no write or
    // delete reaches anything outside base. False where namespaces are not permitted.
    bool sealedRootAvailable();
    StartOptions sealedStart(const std::string& directory, std::vector<std::string> env);

    // The bytes of a host path; "<missing>" when it cannot be read.
    static std::string readHostFile(const std::string& path);

private:
    std::vector<std::string> mounts_;
};

// Esc, answering N when the exit question comes: leaves without saving.
void quitWithoutSaving(PtyTerminal& t);
// The program ended by itself with the code, not by a signal, and gave the terminal back
// in line mode with echo, on the normal screen.
void expectCleanEnd(PtyTerminal& t, int exitCode);
// Every place in bytes where one of the needles stands (empty: none).
std::string occurrences(const std::string& bytes, const std::vector<std::string>& needles);
