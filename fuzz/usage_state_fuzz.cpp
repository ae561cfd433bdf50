// The usage-state reader: whatever reads is written as ASCII that reads
// back to the same written form.

#include <algorithm>
#include <string>

#include "fuzz_support.hpp"
#include "stakeholder_map/config/settings_usage_state.hpp"

using stakeholder_map::config::UsageState;

namespace {
// Both parses get this same limit, so the written form must not nest deeper than the reader
// accepts.
constexpr int kMaxNesting = 512;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto state = UsageState::parse(sandikar_fuzz::as_text(data, size), kMaxNesting);
  if (!state) return 0;
  const std::string written = state->written();
  // The range runs from 0x20 to 0x7E, so a raw line break or a byte such as 0xC3 fails.
  sandikar_fuzz::require(std::all_of(written.begin(), written.end(), [](char c) { return c >= ' ' && c <= '~'; }),
                         "the written state is not printable ASCII");
  const auto reread = UsageState::parse(written, kMaxNesting);
  sandikar_fuzz::require(reread.has_value(), "the written state does not read back");
  // Written forms are compared, since the input may be spaced or escaped differently.
  sandikar_fuzz::require(reread->written() == written, "the written state changes when read back");
  return 0;
}
