#pragma once

// The one way this program talks HTTP: a blocking libcurl exchange meant for
// worker threads. Only http and https are spoken, for the first request and
// for every redirect (at most 10); certificates and host names are always
// checked. The time-out bounds connecting and each wait for data, never the
// whole exchange, so a long download that keeps moving is never cut off.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>

namespace stakeholder_map::infrastructure {

// Why an exchange failed, in words the user can be shown.
class HttpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Stops an exchange from another thread. The owner keeps it; the worker
// passes it to http_exchange, which wakes up at once when cancel() is called
// and fails with HttpCancelled. A cancellation stays set.
class Cancellation {
 public:
  Cancellation() = default;
  Cancellation(const Cancellation&) = delete;
  Cancellation& operator=(const Cancellation&) = delete;

  void cancel() noexcept;
  bool cancelled() const noexcept;
  // The same cancellation for the worker's other waits, such as a lock.
  std::stop_token stop_token() const noexcept { return stop_.get_token(); }

 private:
  friend class CancellationHook;
  std::stop_source stop_;
  mutable std::mutex mutex_;
  mutable void* waiting_exchange_ = nullptr;  // the libcurl multi handle to wake, while one runs
};

class HttpCancelled : public HttpError {
 public:
  HttpCancelled();
};

struct HttpRequest {
  std::string url;
  std::string user_agent;
  // A POST with this body when set, else a GET.
  std::optional<std::string> post_body;
  std::string content_type;  // of the POST body
  std::chrono::milliseconds timeout{6000};
  const Cancellation* cancellation = nullptr;
};

// The final response's status line and size, after every redirect.
struct HttpResponseHead {
  long status = 0;
  std::string reason;                            // "Not Found"; may be empty
  std::optional<std::uint64_t> content_length;  // none when not given
  bool is_success() const { return status >= 200 && status <= 299; }
  // "HTTP 404 Not Found": names the status for a failure text.
  std::string describe() const;
};

enum class AfterHead { read_body, stop };

// Receives the final response's head once; returns whether the body is wanted.
using HeadHandler = std::function<AfterHead(const HttpResponseHead&)>;
// Receives the body in pieces of at most 65536 bytes, in order.
using BodyHandler = std::function<void(std::string_view block)>;

// A server's text (a reason phrase, a release's version) as it may appear in
// a failure text or a log line: printable ASCII only, anything else a "?",
// so that it can neither forge lines nor steer a terminal, and at most 80
// characters.
std::string printable_server_text(std::string_view text);

// Throws std::invalid_argument unless `url` is an absolute http or https
// address: a request to anything else is the caller's mistake.
void require_http_url(std::string_view url);

// Runs one exchange and returns the final head. The head handler runs when
// the final response's headers have arrived; when it asks to stop, the
// exchange ends there without reading the body. Both handlers run on the
// calling thread; an exception they throw ends the exchange and reaches the
// caller. Throws std::invalid_argument for an address that is not http or
// https, HttpCancelled when cancelled, HttpError for every other failure:
// no connection, a time-out, a malformed answer, a body shorter than its
// Content-Length or a broken chunked body.
HttpResponseHead http_exchange(const HttpRequest& request, const HeadHandler& on_head, const BodyHandler& on_body);

}  // namespace stakeholder_map::infrastructure
