// The release-record reader: any body either reads into a record whose texts
// are valid, trimmed UTF-8, or fails with a description; nothing else.

#include <string>

#include "fuzz_support.hpp"
#include "stakeholder_map/domain/text.hpp"
#include "stakeholder_map/infrastructure/updates/update_checker.hpp"

namespace updates = stakeholder_map::infrastructure::updates;

namespace {

// Both checks repair the text and expect it back unchanged: a stray 0xFF byte or a trailing space
// would make the result differ.
void require_clean_text(const std::string& text) {
  sandikar_fuzz::require(stakeholder_map::domain::make_valid_utf8(text) == text, "a record field is not valid UTF-8");
  sandikar_fuzz::require(stakeholder_map::domain::trim_white_space(text) == text, "a record field is not trimmed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const auto info = updates::read_release_record(sandikar_fuzz::as_text(data, size));
    // The list holds pointers because an initializer list of strings would copy each field.
    for (const std::string* field : {&info.version(), &info.download_url(), &info.notes(), &info.published()}) {
      require_clean_text(*field);
    }
    sandikar_fuzz::require(!updates::parse_version(info.version()).empty(), "a version number is empty");
    // The order must be strict: equal versions, such as 1.2 against 1.2, are not newer.
    sandikar_fuzz::require(!updates::is_newer(info.version(), info.version()), "a version is newer than itself");
  } catch (const stakeholder_map::infrastructure::HttpError& error) {
    // A first character of '\0' means an empty message. Exceptions other than HttpError are not
    // caught and end the run.
    sandikar_fuzz::require(*error.what() != '\0', "a failure without description");
  }
  return 0;
}
