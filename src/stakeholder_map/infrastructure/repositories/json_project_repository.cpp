#include "stakeholder_map/infrastructure/repositories/json_project_repository.hpp"

#include <glib.h>
#include <simdjson.h>
#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <unordered_set>
#include <utility>

#include "stakeholder_map/application/path_suffix.hpp"
#include "stakeholder_map/domain/entities.hpp"
#include "stakeholder_map/domain/exceptions.hpp"
#include "stakeholder_map/domain/text.hpp"
#include "stakeholder_map/infrastructure/json_number_literals.hpp"
#include "stakeholder_map/infrastructure/json_text_writer.hpp"
#include "stakeholder_map/infrastructure/mappers.hpp"
#include "stakeholder_map/infrastructure/whole_file.hpp"
#include "stakeholder_map/utils/atomic_file.hpp"
#include "stakeholder_map/utils/logging_config.hpp"

namespace stakeholder_map::infrastructure {
namespace {
namespace fs = std::filesystem;

utils::Logger& logger = utils::get_logger("stakeholder_map.infrastructure.repositories.json_project_repository");

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

[[noreturn]] void broken_json(const fs::path& source, const std::string& reason) {
  try {
    throw std::runtime_error(reason);
  } catch (...) {
    // The parse error stays attached as the cause (std::rethrow_if_nested).
    std::throw_with_nested(domain::DomainError("File proyek tidak valid (JSON rusak): " + source.string()));
  }
}

bool names_utf8(std::string_view encoding) {
  std::string name = domain::utf8_lower(encoding);
  std::erase_if(name, [](char c) { return c == '-' || c == '_'; });
  return name == "utf8";
}

// Converts between encodings with iconv; `on_bad_text` builds the error for
// text that cannot be converted.
template <typename MakeError>
std::string convert(std::string_view text, const std::string& to, const std::string& from, MakeError on_bad_text) {
  GError* error = nullptr;
  gsize written = 0;
  gchar* converted = g_convert(text.data(), static_cast<gssize>(text.size()), to.c_str(), from.c_str(), nullptr,
                               &written, &error);
  if (converted == nullptr) {
    const bool unknown = error->code == G_CONVERT_ERROR_NO_CONVERSION;
    const std::string message = error->message;
    g_error_free(error);
    if (unknown) throw std::invalid_argument("unknown encoding: " + (to == "UTF-8" ? from : to));
    throw on_bad_text(message);
  }
  std::string result(converted, written);
  g_free(converted);
  return result;
}

// Where the first byte lies that is not part of valid UTF-8, or none.
std::optional<std::size_t> invalid_utf8_at(std::string_view text) {
  if (simdjson::validate_utf8(text.data(), text.size())) return std::nullopt;
  const gchar* end = nullptr;
  g_utf8_validate_len(text.data(), text.size(), &end);
  return static_cast<std::size_t>(end - text.data());
}

// The file's text as UTF-8, decoded strictly: the bytes themselves when the
// file is UTF-8, else `converted`, which holds the conversion.
std::string_view decode(const FileBytes& bytes, std::string& converted, const std::string& encoding,
                        const fs::path& source) {
  const auto undecodable = [&](const std::string& detail) {
    return DecodingError("File proyek tidak dapat dibaca sebagai teks " + encoding + " (" + detail +
                         "): " + source.string());
  };
  if (!names_utf8(encoding)) {
    converted = convert(bytes.view(), "UTF-8", encoding, undecodable);
    return converted;
  }
  if (const auto at = invalid_utf8_at(bytes.view())) {
    throw undecodable("byte tidak valid pada posisi " + std::to_string(*at));
  }
  return bytes.view();
}

// The text in the repository's encoding: `text` itself for UTF-8, else
// `converted`, which holds the conversion. Text that would not read back is
// refused before anything is written.
std::string_view encode(std::string_view text, std::string& converted, const std::string& encoding) {
  const auto unencodable = [&](const std::string& detail) {
    return EncodingError("Proyek tidak dapat disimpan dalam pengodean " + encoding + " (" + detail + ")");
  };
  if (const auto at = invalid_utf8_at(text)) throw unencodable("teks tidak valid pada posisi " + std::to_string(*at));
  if (names_utf8(encoding)) return text;
  converted = convert(text, encoding, "UTF-8", unencodable);
  return converted;
}

// simdjson tells of memory it could not get as it tells of text that is not
// JSON, or by a copy without content; here the memory running out is
// std::bad_alloc, whatever the file holds.
simdjson::padded_string padded_copy(std::string_view text) {
  simdjson::padded_string copy(text);
  if (copy.data() == nullptr) throw std::bad_alloc();
  return copy;
}

// A parser that could not get the memory for a document may still count it
// as its capacity and write the next, smaller document past what it holds:
// a fresh parser takes its place.
simdjson::simdjson_result<simdjson::dom::element> unless_out_of_memory(
    simdjson::simdjson_result<simdjson::dom::element> parsed, std::unique_ptr<simdjson::dom::parser>& parser) {
  if (parsed.error() == simdjson::MEMALLOC) {
    parser = std::make_unique<simdjson::dom::parser>();
    throw std::bad_alloc();
  }
  return parsed;
}

// The project's JSON text parsed. simdjson reads up to its padding past the
// text: `room`, the bytes readable from text.data(), may hold it; else the
// text is copied. The parsed document holds its own copy of every string.
simdjson::dom::element parse_json(std::unique_ptr<simdjson::dom::parser>& parser, std::string_view text,
                                  std::size_t room, const fs::path& source) {
  const auto parse_copy = [&](std::string_view json) {
    return unless_out_of_memory(parser->parse(padded_copy(json)), parser);
  };
  auto parsed = room >= text.size() + simdjson::SIMDJSON_PADDING
                    ? unless_out_of_memory(
                          parser->parse(simdjson::padded_string_view(text.data(), text.size(), room)), parser)
                    : parse_copy(text);
  // Only a file that simdjson refuses pays for this second look.
  if (parsed.error()) {
    if (const auto rewritten = with_wide_numbers_narrowed(text)) parsed = parse_copy(*rewritten);
  }
  if (parsed.error()) broken_json(source, simdjson::error_message(parsed.error()));
  return parsed.value_unsafe();
}

// Edit, delete and selection find a stakeholder by its id, and so reach only
// the first of several that share one: every stakeholder whose id repeats an
// earlier one's gets a fresh id, unlike any id in the project; the first
// keeps its own. Returns how many were renewed.
std::size_t renew_repeated_ids(domain::Project& project) {
  std::unordered_set<std::string> taken;
  for (const auto& stakeholder : project.stakeholders) taken.insert(stakeholder->id);
  std::unordered_set<std::string> met;
  std::size_t renewed = 0;
  for (const auto& stakeholder : project.stakeholders) {
    if (met.insert(stakeholder->id).second) continue;
    std::string fresh;
    do {
      fresh = domain::new_id();
    } while (!taken.insert(fresh).second);
    stakeholder->id = std::move(fresh);
    ++renewed;
  }
  return renewed;
}

}  // namespace

JsonProjectRepository::JsonProjectRepository(std::string encoding)
    : _encoding(std::move(encoding)), _parser(std::make_unique<simdjson::dom::parser>()) {}

JsonProjectRepository::~JsonProjectRepository() = default;

domain::Project JsonProjectRepository::load(const fs::path& source) {
  struct stat info {};
  if (::stat(source.c_str(), &info) != 0) {
    throw domain::DomainError("File proyek tidak ditemukan: " + source.string());
  }
  read_whole_file_into(source, _file_bytes, simdjson::SIMDJSON_PADDING);
  const FileBytes& bytes = _file_bytes;
  std::string converted;
  const std::string_view text = decode(bytes, converted, _encoding, source);
  // A byte-order mark is not JSON; most parsers skip it, this file format
  // does not allow it.
  if (text.starts_with(kByteOrderMark)) broken_json(source, "byte-order mark before the JSON text");

  // The file's own buffer has room for simdjson's padding; a text converted
  // from another encoding has none.
  const std::size_t room = text.data() == bytes.data() ? bytes.capacity() : 0;
  domain::Project project = project_from_dict(parse_json(_parser, text, room, source));
  if (const std::size_t renewed = renew_repeated_ids(project)) {
    logger.warning("%d stakeholder di %s memakai id stakeholder sebelumnya; masing-masing diberi id baru.",
                   renewed, source);
  }
  logger.info("Proyek '%s' dimuat dari %s", project.name, source);
  return project;
}

fs::path JsonProjectRepository::save(const domain::Project& project, const fs::path& target) {
  const fs::path final_path = application::with_default_suffix(target, DEFAULT_EXTENSION);
  if (final_path.has_parent_path()) fs::create_directories(final_path.parent_path());
  JsonTextWriter writer(std::move(_file_bytes), 4096 + project.stakeholders.size() * 1024);
  project_to_dict(project, writer);
  std::string converted;
  utils::write_file_atomically(final_path, encode(writer.text(), converted, _encoding));
  _file_bytes = std::move(writer).take_buffer();
  logger.info("Proyek '%s' disimpan ke %s", project.name, final_path);
  return final_path;
}

}  // namespace stakeholder_map::infrastructure
