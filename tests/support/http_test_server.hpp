#pragma once

// A small HTTP/1.1 server on 127.0.0.1 (a free port) for the network tests
// and the network benchmark. Each route answers with a scripted response,
// which may also misbehave as hostile or broken servers do: stall, cut the
// body short, lie about its length. One request per connection.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace sandikar_test {

struct ReceivedRequest {
  std::string method;
  std::string target;  // path and query, as sent
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // The value of the first header of that name (any case), or none.
  std::optional<std::string> header(std::string_view name) const;
};

struct TestResponse {
  int status = 200;
  std::string reason = "OK";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // Bytes of filler_bytes() sent after `body`, streamed, never held whole.
  std::uint64_t filler_size = 0;
  // "Content-Length" to announce; by default the true length. Ignored when
  // the body is chunked or `send_length` is false.
  std::optional<std::uint64_t> content_length;
  bool send_length = true;
  bool chunked = false;
  // Stop sending the body after this many bytes of it...
  std::optional<std::uint64_t> cut_after;
  // ... and then hold the connection open until the server stops, instead
  // of closing it.
  bool stall_after_cut = false;
  // Accept the request and never answer (until the server stops).
  bool stall_before_head = false;
  // Send the body one byte at a time, waiting this long before each byte.
  std::chrono::milliseconds trickle_pause{0};
  // Send the status line and then one more header line after every
  // `trickle_pause` (until the server stops): an answer that keeps moving,
  // so no time-out ends it, and never reaches its body.
  bool endless_head = false;

  static TestResponse ok(std::string body);
  static TestResponse with_status(int status, std::string reason);
  static TestResponse redirect(std::string location, int status = 302);
  // A 200 answer announcing `size` bytes of filler that sends the first
  // `sent` of them and then holds the connection open: a stalled transfer.
  static TestResponse stalled_after(std::uint64_t sent, std::uint64_t size);
};

// The first `size` bytes of the filler: digits 0-9 repeating.
std::string filler_bytes(std::uint64_t size);

// Removes the proxy settings of the environment for the rest of the
// process, so that requests to the loopback server go straight to it.
void clear_proxy_environment();

// A loopback port held bound for this object's life but never listened on,
// so no other program can take it and every connection to it is refused at
// once: an address for a service that must not be reached.
class ClosedPort {
 public:
  ClosedPort();
  ~ClosedPort();
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;

  // "http://127.0.0.1:<port>" followed by `path`.
  std::string url(std::string_view path) const;

 private:
  int socket_ = -1;
  std::uint16_t port_ = 0;
};

class BodyWriter;

class HttpTestServer {
 public:
  HttpTestServer();
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  // Answers requests for `path` (the target without its query) with
  // `response`; other paths get 404.
  void route(const std::string& path, TestResponse response);
  // "http://127.0.0.1:<port>" followed by `path`.
  std::string url(std::string_view path) const;
  std::vector<ReceivedRequest> requests() const;
  // Connections accepted so far, answered or not.
  int connections() const { return connections_.load(); }

 private:
  void accept_loop();
  void serve(int client);
  void wait_until_stopping();
  bool write_body(BodyWriter& body, std::string_view bytes, std::chrono::milliseconds pause);
  void send_endless_head(int client, std::chrono::milliseconds pause);
  TestResponse response_for(const ReceivedRequest& request) const;

  int listener_ = -1;
  int wake_pipe_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::condition_variable stopping_changed_;
  bool stopping_ = false;
  std::map<std::string, TestResponse> routes_;
  std::vector<ReceivedRequest> requests_;
  std::vector<int> open_clients_;
  std::vector<std::thread> workers_;
  std::thread acceptor_;
};

}  // namespace sandikar_test
