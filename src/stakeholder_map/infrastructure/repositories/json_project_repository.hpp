#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "stakeholder_map/application/ports.hpp"
#include "stakeholder_map/infrastructure/whole_file.hpp"

namespace simdjson::dom {
class parser;
}

namespace stakeholder_map::infrastructure {

// The suffix given to a project file saved under a name without one.
inline constexpr std::string_view DEFAULT_EXTENSION = ".smap.json";

// Bytes of a project file that are not valid in the repository's encoding.
// Not a DomainError: the file is damaged, not the user's input wrong.
class DecodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Project text that the repository's encoding cannot represent; raised
// before anything is written.
class EncodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Stores a project as one ".smap.json" file and reads it back. One instance
// serves the whole process; each call stands alone.
//
// The file is JSON in the repository's encoding (UTF-8 unless told
// otherwise, never with a byte-order mark), indented by two blanks, every
// line break CR LF, no line break after the last "}".
class JsonProjectRepository : public application::ProjectRepository {
 public:
  // Only stores the encoding name (any name iconv knows); touches no file.
  explicit JsonProjectRepository(std::string encoding = "utf-8");
  ~JsonProjectRepository() override;
  JsonProjectRepository(const JsonProjectRepository&) = delete;
  JsonProjectRepository& operator=(const JsonProjectRepository&) = delete;

  // The project in the file at `source`. DomainError when nothing is there
  // or the text is not JSON (a byte-order mark included); DecodingError for
  // bytes invalid in the encoding; filesystem_error when the entry cannot be
  // read (a folder, no permission) or is larger than kLargestWholeFile;
  // ContentError or ValidationError from the record itself; std::bad_alloc
  // when the memory runs out while the file is read or parsed. Changes
  // nothing on disk.
  domain::Project load(const std::filesystem::path& source) override;

  // Writes the project to `target`, with ".smap.json" appended when its file
  // name has no suffix, creating missing folders first, and returns the path
  // written. The target is replaced in one rename and never holds a partial
  // record; on failure it is left as it was (see write_file_atomically).
  // Throws filesystem_error for file-system failures and EncodingError for
  // text the encoding cannot hold.
  std::filesystem::path save(const domain::Project& project, const std::filesystem::path& target) override;

 private:
  std::string _encoding;
  // Reused from load to load: its buffers, sized for the largest file read
  // so far, would otherwise be allocated and faulted in again each time.
  // Nothing read stays in it between calls.
  std::unique_ptr<simdjson::dom::parser> _parser;
  // The file's bytes, read by load and written by save, reused for the same
  // reason; its content means nothing between calls.
  FileBytes _file_bytes;
};

}  // namespace stakeholder_map::infrastructure
