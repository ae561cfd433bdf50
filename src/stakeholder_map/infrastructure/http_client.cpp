/*
 * Runs a blocking HTTP exchange on the calling thread while another thread may cancel it.
 * http_exchange checks the address, puts a libcurl easy handle into a multi handle and lets
 * run_to_end drive it, since a wait on a multi handle can be woken from outside. Meanwhile libcurl
 * calls back into Exchange, which picks the final response out of interim answers and redirects
 * and hands its head and body to the caller's handlers. Once the loop ends, Exchange::finish turns
 * what was recorded into a returned head or an exception. Threads share only the Cancellation: its
 * stop flag and, under its mutex, the handle to wake.
 */
#include "stakeholder_map/infrastructure/http_client.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "stakeholder_map/domain/text.hpp"
#include "stakeholder_map/utils/ascii_case.hpp"

namespace stakeholder_map::infrastructure {

// Ties a running exchange to its cancellation, so that cancel() can wake the
// exchange's wait from any thread.
class CancellationHook {
 public:
  // A null cancellation makes the hook do nothing. There is one slot for the handle, so a
  // Cancellation can wake only one running exchange at a time.
  CancellationHook(const Cancellation* cancellation, CURLM* multi) : cancellation_(cancellation) {
    if (cancellation_ == nullptr) return;
    std::lock_guard lock(cancellation_->mutex_);
    cancellation_->waiting_exchange_ = multi;
  }
  // Clears the slot under the mutex before the multi handle is destroyed. Since cancel() holds the
  // same mutex while waking, it cannot reach a handle that is already gone.
  ~CancellationHook() {
    if (cancellation_ == nullptr) return;
    std::lock_guard lock(cancellation_->mutex_);
    cancellation_->waiting_exchange_ = nullptr;
  }
  CancellationHook(const CancellationHook&) = delete;
  CancellationHook& operator=(const CancellationHook&) = delete;

 private:
  const Cancellation* cancellation_;
};

void Cancellation::cancel() noexcept {
  // The flag is set before the wake-up, so the woken loop finds it set. If no exchange is
  // registered yet, the flag alone remains and http_exchange sees it before it starts.
  stop_.request_stop();
  std::lock_guard lock(mutex_);
  if (waiting_exchange_ != nullptr) curl_multi_wakeup(static_cast<CURLM*>(waiting_exchange_));
}

bool Cancellation::cancelled() const noexcept { return stop_.stop_requested(); }

HttpCancelled::HttpCancelled() : HttpError("Dibatalkan.") {}

std::string HttpResponseHead::describe() const {
  std::string text = "HTTP " + std::to_string(status);
  if (!reason.empty()) text += " " + reason;
  return text;
}

namespace {

constexpr long kMaxRedirects = 10;
constexpr long kBlockSize = 65536;

void ensure_curl_ready() {
  // Thread-safe in this libcurl; done once for the whole process.
  static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
  // The static keeps the first result, so a failed initialisation is not retried: each later call
  // throws the same error.
  if (code != CURLE_OK) throw HttpError(curl_easy_strerror(code));
}

// Owns the libcurl handles of one exchange. The destructor frees them, so an object must not be
// copied. Either handle may be null after construction, which http_exchange checks before use.
struct EasyHandle {
  CURL* easy = curl_easy_init();
  CURLM* multi = curl_multi_init();
  curl_slist* headers = nullptr;
  bool added = false;
  ~EasyHandle() {
    // The easy handle has to leave the multi handle before either is cleaned up. `added` is set
    // only after a successful add, so an early failure skips this step.
    if (added) curl_multi_remove_handle(multi, easy);
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
  }
};

std::string_view without_line_end(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return line;
}

// What one exchange has seen so far; libcurl's callbacks fill it. No
// exception may leave a callback (libcurl is C): a handler's exception is
// kept and thrown again once libcurl has returned.
class Exchange {
 public:
  Exchange(CURL* easy, const HeadHandler& on_head, const BodyHandler& on_body)
      : easy_(easy), on_head_(on_head), on_body_(on_body) {}

  static std::size_t on_header_line(char* data, std::size_t size, std::size_t count, void* self) {
    return static_cast<Exchange*>(self)->header_line({data, size * count});
  }
  static std::size_t on_body_block(char* data, std::size_t size, std::size_t count, void* self) {
    return static_cast<Exchange*>(self)->body_block({data, size * count});
  }

  // Called once libcurl is done: an answer without body gives its head here.
  HttpResponseHead finish(CURLcode result, const char* error_text) {
    // The order of these checks matters. A callback that ends the transfer makes libcurl report a
    // write error, so a handler's exception and a wanted stop must be recognised before the result
    // is judged.
    if (failure_) std::rethrow_exception(failure_);
    if (stopped_) return *head_;
    if (result != CURLE_OK) throw HttpError(*error_text != '\0' ? error_text : curl_easy_strerror(result));
    if (!head_) give_head();
    return *head_;
  }

  std::uint64_t bytes_seen() const { return bytes_seen_; }

 private:
  std::size_t header_line(std::string_view line) {
    bytes_seen_ += line.size();
    if (head_) return line.size();  // trailers of a chunked body
    const std::string_view text = without_line_end(line);
    if (utils::starts_with_ignoring_case(text, "http/")) {
      // A new response begins (after an interim answer or a redirect).
      const std::size_t code_start = text.find(' ');
      // For "HTTP/1.1 404 Not Found" the first blank is at 8 and the second at 12, so the reason
      // is "Not Found". A status line without a second blank gives an empty reason.
      const std::size_t reason_start = code_start == std::string_view::npos ? code_start : text.find(' ', code_start + 1);
      reason_ = printable_server_text(reason_start == std::string_view::npos ? "" : text.substr(reason_start + 1));
      // Forgets the address named by the previous response; otherwise a final 3xx answer without a
      // Location would be taken for one that libcurl follows.
      has_location_ = false;
    } else if (utils::starts_with_ignoring_case(text, "location:")) {
      has_location_ = domain::trim_white_space(text.substr(9)) != "";
    } else if (text.empty() && !is_interim_or_followed()) {
      // The empty line closes the headers, so this is where the final head is complete. Returning
      // 0 instead of the line's size tells libcurl to end the transfer.
      return give_head() == AfterHead::read_body ? line.size() : 0;
    }
    return line.size();
  }

  std::size_t body_block(std::string_view block) {
    bytes_seen_ += block.size();
    // Covers a body that starts before header_line has given a head, so the body handler does not
    // run before the head handler.
    if (!head_ && give_head() == AfterHead::stop) return 0;
    try {
      on_body_(block);
    } catch (...) {
      failure_ = std::current_exception();
      return 0;
    }
    return block.size();
  }

  long status() const {
    long code = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code);
    return code;
  }

  // libcurl follows every 3xx that names a new address; 1xx are interim.
  bool is_interim_or_followed() const {
    const long code = status();
    // A 302 with a Location is skipped and the next response awaited, while a 302 without one
    // counts as final. A 304 is final in either case, as it answers a conditional request and
    // redirects nowhere.
    return (code >= 100 && code <= 199) || (code >= 300 && code <= 399 && code != 304 && has_location_);
  }

  AfterHead give_head() {
    HttpResponseHead head{.status = status(), .reason = reason_, .content_length = std::nullopt};
    curl_off_t length = -1;
    // libcurl reports -1 for an unknown length, which leaves content_length unset; a length of 0
    // is a real value and is kept.
    if (curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0) {
      head.content_length = static_cast<std::uint64_t>(length);
    }
    // Stored before the handler runs, so finish() can return it after a stop and later header
    // lines are taken as trailers.
    head_ = head;
    try {
      stopped_ = on_head_(*head_) == AfterHead::stop;
    } catch (...) {
      failure_ = std::current_exception();
      stopped_ = true;
    }
    return stopped_ ? AfterHead::stop : AfterHead::read_body;
  }

  CURL* easy_;
  // The handlers are held by reference, so the caller's objects must outlive the Exchange.
  const HeadHandler& on_head_;
  const BodyHandler& on_body_;
  std::optional<HttpResponseHead> head_;
  std::string reason_;
  bool has_location_ = false;
  bool stopped_ = false;
  std::exception_ptr failure_;
  std::uint64_t bytes_seen_ = 0;
};

void configure(EasyHandle& handle, const HttpRequest& request, Exchange& exchange, char* error_text) {
  CURL* easy = handle.easy;
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // Keeps libcurl from using signals for its time-outs, which would be unsuitable with several
  // threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // A cancelled exchange ends at once even while a name lookup hangs:
  // libcurl leaves its resolver thread to finish alone instead of joining
  // it when the handle goes, so the program's exit never waits for a
  // stalled name server.
  curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeout.count()));
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kBlockSize);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, request.user_agent.c_str());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Exchange::on_header_line);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &exchange);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Exchange::on_body_block);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &exchange);
  if (request.post_body) {
    // The explicit size lets the body contain NUL bytes. libcurl does not copy the data given to
    // POSTFIELDS, so the request must stay alive and unchanged until the exchange ends.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.post_body->size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.post_body->data());
    // libcurl does not copy the list on setopt; it stays in the handle, whose destructor frees it
    // after the transfer.
    handle.headers = curl_slist_append(handle.headers, ("Content-Type: " + request.content_type).c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, handle.headers);
  }
}

// Everything that tells the exchange is still moving: bytes either way and
// the connection coming up.
std::uint64_t progress_mark(CURL* easy, const Exchange& exchange) {
  curl_off_t uploaded = 0;
  curl_off_t connected = 0;
  curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &uploaded);
  curl_easy_getinfo(easy, CURLINFO_APPCONNECT_TIME_T, &connected);
  // The TLS time stays 0 for plain http, so the TCP connect time stands in. Either adds just 1 to
  // the mark: 300 bytes received on an open connection, with nothing uploaded, give 301.
  if (connected == 0) curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connected);
  return exchange.bytes_seen() + static_cast<std::uint64_t>(uploaded) + (connected > 0 ? 1 : 0);
}

std::string timeout_text(std::chrono::milliseconds timeout) {
  return "Waktu tunggu habis: server tidak menjawab dalam " + std::to_string(timeout.count()) + " ms.";
}

bool cancelled(const HttpRequest& request) {
  return request.cancellation != nullptr && request.cancellation->cancelled();
}

// Drives libcurl until it is done, waking for cancellation and enforcing the
// idle time-out; returns libcurl's result.
CURLcode run_to_end(EasyHandle& handle, const HttpRequest& request, const Exchange& exchange) {
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + request.timeout;
  std::uint64_t last_mark = 0;
  while (true) {
    int running = 0;
    if (const CURLMcode code = curl_multi_perform(handle.multi, &running); code != CURLM_OK) {
      throw HttpError(curl_multi_strerror(code));
    }
    int queued = 0;
    while (const CURLMsg* message = curl_multi_info_read(handle.multi, &queued)) {
      // Checked before cancellation and time-out, so an exchange that has just finished keeps its
      // result.
      if (message->msg == CURLMSG_DONE) return message->data.result;
    }
    if (cancelled(request)) throw HttpCancelled();
    const auto now = Clock::now();
    // Any change of the mark renews the deadline, which makes this an idle limit. It comes before
    // the deadline check so that data arriving at the last moment still counts.
    if (const std::uint64_t mark = progress_mark(handle.easy, exchange); mark != last_mark) {
      last_mark = mark;
      deadline = now + request.timeout;
    }
    if (now >= deadline) throw HttpError(timeout_text(request.timeout));
    // The cast cuts fractions, so the 1 is added to avoid a wait of 0 ms and a busy loop: 0.4 ms
    // left becomes 1. The poll is capped at 1000 ms, so 6000 ms are waited in several rounds.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
    curl_multi_poll(handle.multi, nullptr, 0, static_cast<int>(std::min<long long>(wait, 1000)), nullptr);
  }
}

}  // namespace

std::string printable_server_text(std::string_view text) {
  constexpr std::size_t kMaxLength = 80;
  std::string printable;
  for (const char c : text.substr(0, kMaxLength)) printable += c >= ' ' && c <= '~' ? c : '?';
  return printable;
}

void require_http_url(std::string_view url) {
  ensure_curl_ready();
  const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), &curl_url_cleanup);
  char* scheme = nullptr;
  // A NUL would cut the text short at c_str(), and only the part before it would be checked. With
  // flags of 0 the parser guesses no scheme, so an address such as "example.com/x" is refused.
  const bool parsed_ok = url.find('\0') == std::string_view::npos && parsed &&
                         curl_url_set(parsed.get(), CURLUPART_URL, std::string(url).c_str(), 0) == CURLUE_OK &&
                         curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK;
  const std::string scheme_text = scheme != nullptr ? scheme : "";
  curl_free(scheme);
  if (!parsed_ok || (scheme_text != "http" && scheme_text != "https")) {
    throw std::invalid_argument("Bukan alamat http atau https: " + std::string(url));
  }
}

HttpResponseHead http_exchange(const HttpRequest& request, const HeadHandler& on_head, const BodyHandler& on_body) {
  require_http_url(request.url);
  char error_text[CURL_ERROR_SIZE] = "";  // libcurl writes here until the handle is gone
  // The order of declarations is the cleanup plan: the hook goes first, then the Exchange, then
  // the handles, and the error buffer last. Moving one could leave libcurl or cancel() with a
  // dangling pointer.
  EasyHandle handle;
  if (handle.easy == nullptr || handle.multi == nullptr) throw HttpError("libcurl tidak dapat disiapkan.");
  Exchange exchange(handle.easy, on_head, on_body);
  configure(handle, request, exchange, error_text);
  if (curl_multi_add_handle(handle.multi, handle.easy) != CURLM_OK) throw HttpError("libcurl tidak dapat disiapkan.");
  handle.added = true;
  const CancellationHook hook(request.cancellation, handle.multi);
  // Checked after the hook is in place: a cancel() before registration woke nothing but is seen
  // here, and a later one wakes the poll.
  if (cancelled(request)) throw HttpCancelled();
  const CURLcode result = run_to_end(handle, request, exchange);
  return exchange.finish(result, error_text);
}

}  // namespace stakeholder_map::infrastructure
