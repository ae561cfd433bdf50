/*
 * Turns the body of one HTTP answer into a verdict on whether a newer release exists. Control runs
 * from check_for_update through fetch_update_info to read_body, which gathers the bytes under a
 * size limit, and then to read_release_record, which parses them and picks the fields. Helpers
 * below check_for_update report trouble by throwing; it alone catches, and turns whatever arrives
 * into a failed result. Versions are compared as lists of digit strings, so no number in them can
 * overflow.
 */
#include "stakeholder_map/infrastructure/updates/update_checker.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

#include "stakeholder_map/domain/text.hpp"
#include "stakeholder_map/utils/logging_config.hpp"

namespace stakeholder_map::infrastructure::updates {
namespace {

using Json = nlohmann::json;

// Deeper nesting than any record needs would only cost stack while it is
// read and written back as text.
constexpr int kMaxDepth = 64;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kNotAnObject = "Format update.json tidak dikenali.";

utils::Logger& module_logger() {
  static utils::Logger& logger = utils::get_logger("stakeholder_map.infrastructure.updates.update_checker");
  return logger;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string without_leading_zeros(std::string_view digits) {
  const std::size_t first = digits.find_first_not_of('0');
  // Text without any nonzero digit, the empty text included, becomes "0", while "007" becomes "7".
  // The ordering of VersionPart relies on this form.
  return first == std::string_view::npos ? "0" : std::string(digits.substr(first));
}

// Null, false, zero, "", [] and {} count as not supplied.
bool is_empty_like(const Json& value) {
  switch (value.type()) {
    case Json::value_t::boolean: return !value.get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return value == 0;
    case Json::value_t::string: return value.get_ref<const std::string&>().empty();
    case Json::value_t::array:
    case Json::value_t::object: return value.empty();
    default: return true;
  }
}

// A string as it is, a number as its decimal text; anything else as its JSON
// text ("null", "true", "[...]"), which never begins with a digit.
std::string as_trimmed_text(const Json& value) {
  return domain::trim_white_space(value.is_string() ? value.get_ref<const std::string&>() : value.dump());
}

// An empty value under the first key does not hide the second: {"url": "", "download_url": "x"}
// gives "x". With neither supplied the result is "".
std::string first_supplied(const Json& record, const char* first, const char* second) {
  for (const char* key : {first, second}) {
    const auto member = record.find(key);
    if (member != record.end() && !is_empty_like(*member)) return as_trimmed_text(*member);
  }
  return "";
}

Json parse_record_text(std::string_view body) {
  // The JSON library silently skips a byte-order mark, so it has to be refused before parsing.
  if (body.starts_with(kByteOrderMark)) {
    throw HttpError("update.json diawali penanda urutan bita (BOM), jadi bukan JSON yang sah.");
  }
  // Returning true keeps the parsed value. The HttpError leaves the parse at once, since the
  // handler below takes only the library's own exceptions.
  const auto limit_depth = [](int depth, Json::parse_event_t, Json&) {
    if (depth > kMaxDepth) throw HttpError("update.json bersarang terlalu dalam.");
    return true;
  };
  try {
    return Json::parse(body.begin(), body.end(), limit_depth);
  } catch (const Json::exception& error) {
    // The reader's own words (bad syntax, a number beyond a double), without
    // its internal error number.
    const std::string_view text = error.what();
    // The library's messages look like "[json.exception.parse_error.101] parse error ...", so the
    // text proper starts two characters after the bracket is found.
    const std::size_t bracket = text.find("] ");
    throw HttpError("update.json bukan JSON yang sah: " +
                    std::string(bracket == std::string_view::npos ? text : text.substr(bracket + 2)));
  }
}

std::string read_body(const std::string& url, std::chrono::milliseconds timeout, const Cancellation* cancellation) {
  std::string body;
  const auto too_large = [] { return HttpError("update.json lebih besar dari 1 MiB."); };
  http_exchange(
      HttpRequest{.url = url,
                  .user_agent = std::string(USER_AGENT),
                  .post_body = std::nullopt,
                  .content_type = "",
                  .timeout = timeout,
                  .cancellation = cancellation},
      [&](const HttpResponseHead& head) {
        if (!head.is_success()) throw HttpError(head.describe());
        // Refuses an announced oversize before any of the body is read. A missing length counts as
        // 0 here and is left to the check on each block.
        if (head.content_length.value_or(0) > MAX_RECORD_BYTES) throw too_large();
        return AfterHead::read_body;
      },
      [&](std::string_view block) {
        // The body never exceeds the limit, so the subtraction cannot wrap. With 1048000 bytes
        // held, a block of 576 still fits and one of 577 is refused.
        if (block.size() > MAX_RECORD_BYTES - body.size()) throw too_large();
        body += block;
      });
  return body;
}

}  // namespace

VersionPart::VersionPart(std::uint64_t value) : digits_(std::to_string(value)) {}

VersionPart VersionPart::from_digits(std::string_view digits) { return VersionPart(without_leading_zeros(digits)); }

std::strong_ordering operator<=>(const VersionPart& a, const VersionPart& b) {
  // Without leading zeros, more digits means a larger number, so "10" beats "9". At equal length,
  // text order is numeric order.
  if (const auto by_length = a.digits_.size() <=> b.digits_.size(); by_length != 0) return by_length;
  return a.digits_.compare(b.digits_) <=> 0;
}

std::vector<VersionPart> parse_version(std::string_view value) {
  const std::string trimmed = domain::trim_white_space(value);
  // This is a view into `trimmed`, which must stay alive until the loop ends; the parts hold
  // copies of their digits.
  std::string_view text = trimmed;
  while (!text.empty() && (text.front() == 'v' || text.front() == 'V')) text.remove_prefix(1);
  std::vector<VersionPart> parts;
  while (true) {
    const std::size_t dot = text.find('.');
    const std::string_view piece = text.substr(0, dot);
    const auto run_end = std::find_if_not(piece.begin(), piece.end(), is_digit);
    // Whatever follows the leading digits of a piece is dropped: "v1.2-rc3.04" splits into "1",
    // "2-rc3" and "04" and gives {1, 2, 4}. A trailing dot leaves an empty piece, so "1." gives
    // {1, 0}.
    parts.push_back(VersionPart::from_digits(piece.substr(0, static_cast<std::size_t>(run_end - piece.begin()))));
    if (dot == std::string_view::npos) return parts;
    text.remove_prefix(dot + 1);
  }
}

bool is_newer(std::string_view remote, std::string_view current) {
  return parse_version(remote) > parse_version(current);
}

application::UpdateInfo read_release_record(std::string_view body) {
  const Json record = parse_record_text(body);
  // Must come before the lookups: find on an array or a plain value just reports nothing found,
  // and such a body would pass for an empty record.
  if (!record.is_object()) throw HttpError(std::string(kNotAnObject));
  const auto version = record.find("version");
  const auto mandatory = record.find("mandatory");
  // Unlike the optional texts, a null version is not dropped: it becomes the text "null", which
  // parse_version reads as 0 and which is therefore never newer.
  return application::UpdateInfo(version == record.end() ? "" : as_trimmed_text(*version),
                                 first_supplied(record, "url", "download_url"),
                                 first_supplied(record, "notes", "changelog"),
                                 first_supplied(record, "published", "date"),
                                 mandatory != record.end() && !is_empty_like(*mandatory));
}

application::UpdateInfo fetch_update_info(const std::string& url, std::chrono::milliseconds timeout,
                                          const Cancellation* cancellation) {
  return read_release_record(read_body(url, timeout, cancellation));
}

application::UpdateCheckResult check_for_update(const std::string& url, const std::string& current_version,
                                                std::chrono::milliseconds timeout, const Cancellation* cancellation) {
  // Declared outside the try so that it is still empty after an exception of unknown type, which
  // selects the general message below.
  std::string failure;
  try {
    const application::UpdateInfo info = fetch_update_info(url, timeout, cancellation);
    // A record without a version is not an error; it ends as up to date.
    if (!info.version().empty() && is_newer(info.version(), current_version)) {
      module_logger().info("Pembaruan tersedia: v%s (saat ini v%s)", printable_server_text(info.version()), current_version);
      return application::UpdateCheckResult::newer_release(current_version, info);
    }
    module_logger().info("Aplikasi sudah versi terbaru (v%s).", current_version);
    return application::UpdateCheckResult::up_to_date(current_version);
  } catch (const std::exception& error) {
    // The reader quotes the body it stopped at, which may be any bytes.
    failure = domain::make_valid_utf8(error.what());
  } catch (...) {
  }
  if (failure.empty()) failure = "Kesalahan yang tidak dikenal.";
  module_logger().warning("Gagal memeriksa pembaruan: %s", failure);
  return application::UpdateCheckResult::failed(current_version, failure);
}

}  // namespace stakeholder_map::infrastructure::updates
