/*
 * Builds a small JSON report and posts it, judging success by the response status alone. Network
 * failures become false, while an unsuitable address is thrown back to the caller.
 */
#include "stakeholder_map/infrastructure/usage_stats.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "stakeholder_map/utils/ascii_json.hpp"

namespace stakeholder_map::infrastructure {

std::string usage_report_body(std::string_view version, std::string_view event, std::string_view device_id,
                              std::int64_t count) {
  // The ordered variant keeps members in the order they are added; the plain type would sort them
  // by name.
  nlohmann::ordered_json report;
  report["event"] = event;
  report["version"] = version;
  report["platform"] = PLATFORM;
  // A count of 0 or -3 is sent as 1.
  report["count"] = std::max<std::int64_t>(1, count);
  if (!device_id.empty()) report["id"] = device_id;
  return utils::dump_ascii_json(report);
}

bool report_activity(const std::string& url, std::string_view version, std::string_view event,
                     std::string_view device_id, std::int64_t count, std::chrono::milliseconds timeout,
                     const Cancellation* cancellation) {
  if (url.empty()) return false;
  // Stays outside the try below, whose handler would otherwise turn the exception for a wrong
  // address into a plain false.
  require_http_url(url);
  const HttpRequest request{.url = url,
                            .user_agent = std::string(USAGE_USER_AGENT),
                            .post_body = usage_report_body(version, event, device_id, count),
                            .content_type = "application/json",
                            .timeout = timeout,
                            .cancellation = cancellation};
  try {
    // The status is known once the head has arrived, so the exchange stops there and the block
    // handler has nothing to do.
    const auto stop_at_head = [](const HttpResponseHead&) { return AfterHead::stop; };
    return http_exchange(request, stop_at_head, [](std::string_view) {}).is_success();
  } catch (const std::exception&) {
    return false;  // best effort: the next start reports again
  }
}

}  // namespace stakeholder_map::infrastructure
