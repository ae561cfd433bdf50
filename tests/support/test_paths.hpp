#pragma once

#include <filesystem>

namespace sandikar_test {

// Fixture files checked in under tests/data.
inline std::filesystem::path data_file(const std::filesystem::path& name) {
  return std::filesystem::path(SANDIKAR_TEST_DATA) / name;
}

// The program built beside the tests.
inline std::filesystem::path program() { return SANDIKAR_PROGRAM; }

}  // namespace sandikar_test
