// Timestamp text: whatever parses formats to a text that parses to the same
// reading and offset and formats to itself.

#include <string>

#include "fuzz_support.hpp"
#include "stakeholder_map/infrastructure/timestamp_text.hpp"

using namespace stakeholder_map;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parsed = infrastructure::parse_timestamp_text(sandikar_fuzz::as_text(data, size));
  if (!parsed) return 0;
  const std::string text(infrastructure::timestamp_text(*parsed).view());
  const auto reparsed = infrastructure::parse_timestamp_text(text);
  sandikar_fuzz::require(reparsed.has_value(), "a formatted timestamp does not parse");
  sandikar_fuzz::require(reparsed->fields() == parsed->fields() && reparsed->utc_offset() == parsed->utc_offset(),
                         "a formatted timestamp parses to another one");
  sandikar_fuzz::require(infrastructure::timestamp_text(*reparsed).view() == text, "formatting is not stable");
  return 0;
}
