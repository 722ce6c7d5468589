// Real temporary directories for the host file tests, and the ways to make writes fail
// while the tests run as root.
#pragma once
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <sys/types.h>
#include "text/text.hpp"

// Each test runs inside a fresh directory under /tmp (mode 0755, so an unprivileged child can
// reach it), removed with everything in it afterwards.
class HostDirTest : public ::testing::Test {
protected:
    std::string root;
    void SetUp() override;
    void TearDown() override;
private:
    std::string previous;
};

// A test that needs tmpfs mounts (read-only medium, full disk); skipped where mounting is
// not allowed. Mounts are made in a private mount namespace where possible.
class MountTest : public HostDirTest {
protected:
    // Mounts a tmpfs of the given size at root/name (created); false when not permitted.
    bool mountTmpfs(const std::string& name, const char* size);
    bool remountReadOnly();
    std::string mountPoint;
    void TearDown() override;
};

void writeBytes(const std::string& path, std::string_view bytes, mode_t mode = 0644);
std::string readBytes(const std::string& path);
bool pathExists(const std::string& path);
// Names in a directory that begin with the prefix (leftover temporary files).
int countNamesStartingWith(const std::string& dir, const std::string& prefix);
// Runs body in a child that has become user and group "nobody" (65534); its result is the
// child's exit status. Returns -1 when the identity could not be changed.
int runAsNobody(const std::function<int()>& body);
Text bytesText(std::string_view hostBytes);
