#pragma once

#include <filesystem>

namespace sandikar_test {

// Fixture files checked in under tests/data.
inline std::filesystem::path data_file(const std::filesystem::path& name) {
  return std::filesystem::path(SANDIKAR_TEST_DATA) / name;
}

// The program built beside the tests.
inline std::filesystem::path program() { return SANDIKAR_PROGRAM; }

// The library that, preloaded into the program, stalls the name lookup of
// one host (tests/shims/stalled_name_lookup.cpp).
inline std::filesystem::path stalled_lookup_library() { return SANDIKAR_STALLED_LOOKUP; }

// The program that reads a file under an address-space limit
// (tests/memory_limit/read_under_memory_limit.cpp).
inline std::filesystem::path memory_limit_reader() { return SANDIKAR_MEMORY_LIMIT_READER; }

}  // namespace sandikar_test
