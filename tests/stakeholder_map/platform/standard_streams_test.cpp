/*
 * Checks that the guard fills missing standard streams with the null device, leaves open ones
 * alone and stops a broken pipe from ending the process. Each body runs in a forked child, so
 * closed descriptors and signal settings do not reach the test program. The child reports through
 * its exit code, where 0 means success and other values tell which check failed.
 */
#include "stakeholder_map/platform/standard_streams.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <initializer_list>

#include "support/child_process.hpp"

namespace {

using stakeholder_map::platform::guard_standard_streams;

// Runs body in a forked child and returns its exit code; the child closes
// the given descriptors first, as a parent without a terminal would.
int in_child(std::initializer_list<int> closed, const std::function<int()>& body) {
  return sandikar_test::run_in_child([&] {
           for (int descriptor : closed) close(descriptor);
           return body();
         })
      .exit_code;
}

// Masks out the other status flags, leaving read-only, write-only or read-write.
int access_mode(int descriptor) { return fcntl(descriptor, F_GETFL) & O_ACCMODE; }

TEST(GuardStandardStreams, NextOpenedFileGetsDescriptorThreeOrAbove) {
  const int code = in_child({0, 1, 2}, [] {
    guard_standard_streams();
    // The system hands out the lowest free descriptor, so without the guard this file would become
    // 0, standard input.
    const int file = open("/dev/zero", O_RDONLY);
    return file >= 3 ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
}

TEST(GuardStandardStreams, MissingStreamsReadAndWriteTheNullDevice) {
  const int code = in_child({0, 1, 2}, [] {
    guard_standard_streams();
    struct stat null_device {};
    stat("/dev/null", &null_device);
    for (int descriptor : {0, 1, 2}) {
      struct stat opened {};
      // Equal device numbers show that the stream is the null device itself.
      if (fstat(descriptor, &opened) != 0 || opened.st_rdev != null_device.st_rdev) return 1;
    }
    if (access_mode(0) != O_RDONLY || access_mode(1) != O_WRONLY || access_mode(2) != O_WRONLY) {
      return 2;
    }
    return write(2, "x", 1) == 1 ? 0 : 3;
  });
  EXPECT_EQ(code, 0);
}

TEST(GuardStandardStreams, ExistingStreamsAreKept) {
  const int code = in_child({1}, [] {
    struct stat before {};
    fstat(2, &before);
    guard_standard_streams();
    struct stat after {};
    fstat(2, &after);
    // Inode and device together identify a file, so equal pairs mean stream 2 was not replaced.
    const bool error_kept = before.st_ino == after.st_ino && before.st_dev == after.st_dev;
    return error_kept && access_mode(1) == O_WRONLY ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
}

TEST(GuardStandardStreams, BrokenPipeDoesNotKillTheProcess) {
  const int code = in_child({}, [] {
    guard_standard_streams();
    int ends[2];
    if (pipe(ends) != 0) return 2;
    // With no reader left, the write raises SIGPIPE, whose default action kills the process; when
    // ignored, the write fails with EPIPE.
    close(ends[0]);
    return write(ends[1], "x", 1) == -1 && errno == EPIPE ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
