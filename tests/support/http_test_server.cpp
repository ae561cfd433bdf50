/*
 * Serves scripted HTTP/1.1 answers on the loopback, one thread per connection. accept_loop hands
 * an accepted client to serve, which reads the request, records it, copies the route's response
 * and sends head, body and filler, the last two through a BodyWriter that can cut them short. One
 * mutex guards routes, requests, open clients and the stop flag; the condition variable on that
 * flag ends stalls and pauses early. Destruction sets the flag, wakes the blocked threads and
 * joins the acceptor before the workers.
 */
#include "support/http_test_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace sandikar_test {
namespace {

constexpr std::size_t kMaxHead = 64 * 1024;
constexpr std::size_t kFillerPeriod = 10;
// Rounded down to a multiple of the period, 1048576 - 6 = 1048570, so that blocks sent back to
// back continue the digit sequence without a jump.
constexpr std::size_t kSendBlock = 1024 * 1024 - (1024 * 1024) % kFillerPeriod;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lower(x) == lower(y);
         });
}

// Loops because send may take only part of the bytes. MSG_NOSIGNAL turns a write to a client that
// has gone into an error return instead of a SIGPIPE that would end the process.
bool send_all(int socket, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Reads the request head and the body its Content-Length announces; none
// when the client went away first.
std::optional<ReceivedRequest> read_request(int socket) {
  std::string data;
  char buffer[8192];
  std::size_t head_end = std::string::npos;
  while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
    if (data.size() > kMaxHead) return std::nullopt;
    const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
    if (got <= 0) return std::nullopt;
    data.append(buffer, static_cast<std::size_t>(got));
  }
  ReceivedRequest request;
  std::string_view head(data.data(), head_end);
  const std::size_t line_end = head.find("\r\n");
  const std::string_view request_line = head.substr(0, line_end);
  const std::size_t first_space = request_line.find(' ');
  const std::size_t second_space = request_line.find(' ', first_space + 1);
  request.method = std::string(request_line.substr(0, first_space));
  // For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters from
  // 4: "/a?x=1".
  request.target = std::string(request_line.substr(first_space + 1, second_space - first_space - 1));
  head.remove_prefix(line_end == std::string_view::npos ? head.size() : line_end + 2);
  while (!head.empty()) {
    // The last header line has no line end inside `head`, so find gives npos; the clamps here and
    // below then stop at the end of the text.
    const std::size_t end = std::min(head.find("\r\n"), head.size());
    const std::string_view line = head.substr(0, end);
    const std::size_t colon = line.find(':');
    std::string_view value = colon == std::string_view::npos ? "" : line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    request.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    head.remove_prefix(std::min(end + 2, head.size()));
  }
  // The receives above may have taken body bytes along with the head; they count towards the
  // announced length.
  request.body = data.substr(head_end + 4);
  const auto length = request.header("Content-Length");
  const std::size_t wanted = length ? std::stoul(*length) : 0;
  while (request.body.size() < wanted) {
    const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
    if (got <= 0) return std::nullopt;
    request.body.append(buffer, static_cast<std::size_t>(got));
  }
  return request;
}

std::string head_text(const TestResponse& response) {
  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
  for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
  if (response.chunked) {
    head += "Transfer-Encoding: chunked\r\n";
  } else if (response.send_length) {
    // The default length ignores cut_after, so a cut body falls short of what was announced:
    // stalled_after(3, 10) announces 10 and sends "012".
    const std::uint64_t length = response.content_length.value_or(response.body.size() + response.filler_size);
    head += "Content-Length: " + std::to_string(length) + "\r\n";
  }
  return head + "Connection: close\r\n\r\n";
}

// Built on first use, then shared read-only by the workers; initialising a function-local static
// is thread-safe.
const std::string& send_block() {
  static const std::string block = filler_bytes(kSendBlock);
  return block;
}

}  // namespace

// The body as a series of byte runs: the scripted part, then the filler.
class BodyWriter {
 public:
  BodyWriter(int socket, const TestResponse& response)
      : socket_(socket), chunked_(response.chunked), budget_(response.cut_after.value_or(UINT64_MAX)) {}

  // False once the body must end: cut short, or the client went away.
  bool write(std::string_view bytes) {
    // Using up the budget exactly is no cut: with 5 left, 5 bytes pass whole, and the next
    // non-empty write sends nothing and reports the cut.
    if (budget_ < bytes.size()) {
      bytes = bytes.substr(0, budget_);
      cut_ = true;
    }
    budget_ -= bytes.size();
    if (!bytes.empty()) {
      char size_line[32];
      std::snprintf(size_line, sizeof size_line, "%zx\r\n", bytes.size());
      if (chunked_ && !send_all(socket_, size_line)) return false;
      if (!send_all(socket_, bytes)) return false;
      // A cut chunk stays open: its size line promised more.
      if (chunked_ && !cut_ && !send_all(socket_, "\r\n")) return false;
    }
    return !cut_;
  }
  // A cut chunked body gets no closing zero-size chunk, so the client can tell that it is
  // incomplete.
  bool finish() { return cut_ || !chunked_ || send_all(socket_, "0\r\n\r\n"); }
  bool was_cut() const { return cut_; }

 private:
  int socket_;
  bool chunked_;
  std::uint64_t budget_;
  bool cut_ = false;
};

std::optional<std::string> ReceivedRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (same_name(key, name)) return value;
  }
  return std::nullopt;
}

TestResponse TestResponse::ok(std::string body) {
  TestResponse response;
  response.body = std::move(body);
  return response;
}

TestResponse TestResponse::with_status(int status, std::string reason) {
  TestResponse response;
  response.status = status;
  response.reason = std::move(reason);
  response.body = response.reason;
  return response;
}

TestResponse TestResponse::redirect(std::string location, int status) {
  TestResponse response = with_status(status, "Found");
  response.headers.emplace_back("Location", std::move(location));
  return response;
}

TestResponse TestResponse::stalled_after(std::uint64_t sent, std::uint64_t size) {
  TestResponse response;
  response.filler_size = size;
  response.cut_after = sent;
  response.stall_after_cut = true;
  return response;
}

std::string filler_bytes(std::uint64_t size) {
  std::string bytes(size, '0');
  for (std::uint64_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('0' + i % kFillerPeriod);
  return bytes;
}

void clear_proxy_environment() {
  for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                           "no_proxy", "NO_PROXY"}) {
    unsetenv(name);
  }
}

namespace {

// Binds `socket` to a free port of the loopback; returns the port, or 0.
std::uint16_t bind_loopback(int socket) {
  // The zeroed sin_port lets the kernel choose a free port, which getsockname then reports.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (socket < 0 || ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return 0;
  }
  return ntohs(address.sin_port);
}

std::string loopback_url(std::uint16_t port, std::string_view path) {
  return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
}

}  // namespace

// Relies on socket_ being declared before port_: members initialise in declaration order, and the
// port comes from binding that socket.
ClosedPort::ClosedPort() : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), port_(bind_loopback(socket_)) {
  if (port_ == 0) throw std::runtime_error("no loopback port can be held");
}

ClosedPort::~ClosedPort() { ::close(socket_); }

std::string ClosedPort::url(std::string_view path) const { return loopback_url(port_, path); }

HttpTestServer::HttpTestServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  port_ = bind_loopback(listener_);
  if (port_ == 0 || ::listen(listener_, 64) != 0 || ::pipe2(wake_pipe_, O_CLOEXEC) != 0) {
    throw std::runtime_error("the test HTTP server cannot listen");
  }
  // Started last, once the listener and the pipe it polls exist. Clients may connect before it
  // runs, since the listening socket queues them.
  acceptor_ = std::thread([this] { accept_loop(); });
}

HttpTestServer::~HttpTestServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // shutdown rather than close: it wakes a worker blocked in recv or send and leaves the
    // descriptor for that worker to close.
    for (int client : open_clients_) ::shutdown(client, SHUT_RDWR);
  }
  stopping_changed_.notify_all();
  (void)!::write(wake_pipe_[1], "x", 1);
  // The acceptor goes first because it alone adds to workers_; once it has ended, the vector can
  // be walked without the lock.
  acceptor_.join();
  for (auto& worker : workers_) worker.join();
  ::close(listener_);
  ::close(wake_pipe_[0]);
  ::close(wake_pipe_[1]);
}

void HttpTestServer::route(const std::string& path, TestResponse response) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(response);
}

std::string HttpTestServer::url(std::string_view path) const { return loopback_url(port_, path); }

std::vector<ReceivedRequest> HttpTestServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void HttpTestServer::accept_loop() {
  while (true) {
    pollfd waits[2] = {{listener_, POLLIN, 0}, {wake_pipe_[0], POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0) continue;
    // Checked before the listener, so a pending connection does not delay the stop.
    if (waits[1].revents != 0) return;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    ++connections_;
    // Held until the worker is registered, so either the client is in open_clients_ when the
    // destructor shuts those down, or stopping_ is already seen here.
    std::lock_guard lock(mutex_);
    if (stopping_) {
      ::close(client);
      return;
    }
    open_clients_.push_back(client);
    workers_.emplace_back([this, client] { serve(client); });
  }
}

// With a pause, each byte is a write of its own, hence a chunk of its own when chunked. The pause
// waits on the stop flag, so stopping ends it early, and the lock is released before sending.
bool HttpTestServer::write_body(BodyWriter& body, std::string_view bytes, std::chrono::milliseconds pause) {
  if (pause.count() == 0) return body.write(bytes);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    {
      std::unique_lock lock(mutex_);
      if (stopping_changed_.wait_for(lock, pause, [this] { return stopping_; })) return false;
    }
    if (!body.write(bytes.substr(i, 1))) return false;
  }
  return true;
}

void HttpTestServer::send_endless_head(int client, std::chrono::milliseconds pause) {
  if (!send_all(client, "HTTP/1.1 200 OK\r\n")) return;
  std::unique_lock lock(mutex_);
  while (!stopping_changed_.wait_for(lock, pause, [this] { return stopping_; })) {
    // Sending can block, and the destructor needs the mutex to stop the server, so it is not held
    // meanwhile.
    lock.unlock();
    const bool sent = send_all(client, "X-Tunggu: 1\r\n");
    lock.lock();
    if (!sent) return;
  }
}

void HttpTestServer::wait_until_stopping() {
  std::unique_lock lock(mutex_);
  stopping_changed_.wait(lock, [this] { return stopping_; });
}

// Returns a copy made under the lock, so a later route call does not change an answer already
// under way.
TestResponse HttpTestServer::response_for(const ReceivedRequest& request) const {
  const std::string path = request.target.substr(0, request.target.find('?'));
  std::lock_guard lock(mutex_);
  const auto route = routes_.find(path);
  return route != routes_.end() ? route->second : TestResponse::with_status(404, "Not Found");
}

void HttpTestServer::serve(int client) {
  if (const auto request = read_request(client)) {
    {
      std::lock_guard lock(mutex_);
      // Recorded before any answer goes out, so a client that has its answer finds its request in
      // requests().
      requests_.push_back(*request);
    }
    const TestResponse response = response_for(*request);
    if (response.stall_before_head) {
      wait_until_stopping();
    } else if (response.endless_head) {
      send_endless_head(client, response.trickle_pause);
    } else if (send_all(client, head_text(response))) {
      BodyWriter body(client, response);
      bool going = write_body(body, response.body, response.trickle_pause);
      for (std::uint64_t left = response.filler_size; going && left > 0;) {
        const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(left, kSendBlock));
        // For 2000000 filler bytes this sends 1048570 and then 951430; each block starts at '0'
        // again, just where the sequence has got to.
        going = write_body(body, std::string_view(send_block()).substr(0, size), response.trickle_pause);
        left -= size;
      }
      if (going) body.finish();
      if (body.was_cut() && response.stall_after_cut) wait_until_stopping();
    }
  }
  // Closing and forgetting the client under one lock keeps the destructor from shutting down a
  // descriptor number that has been reused.
  std::lock_guard lock(mutex_);
  ::close(client);
  std::erase(open_clients_, client);
}

}  // namespace sandikar_test
