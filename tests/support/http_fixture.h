// A loopback HTTP server for tests: listens on 127.0.0.1 on a free port,
// records every request's bytes and answers from a script of replies (a
// status and a body, or a stall: the request is read and never answered).
// Point BRISVANE_SERVER_URL at base_url() to aim the game's requests at it.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct HttpReply {
  int status = 200;
  std::string body{};
  std::string content_type = "text/html; charset=UTF-8";
  // Read the request, then never answer (the connection stays open until the
  // fixture stops).
  bool stall = false;
  // The body is padded with 'x' to this many bytes, made as it is sent (so a
  // huge body costs the fixture no memory).
  std::size_t fill_to = 0;
  // The Content-Length announced, when it is not the body's true length; with
  // announce_length false none is sent and the body ends when the connection
  // closes.
  std::optional<std::size_t> content_length{};
  bool announce_length = true;
  // The body is sent one byte at a time with this pause after each byte.
  std::chrono::milliseconds trickle{0};
  // More header lines, sent as they stand ("Location: ...").
  std::vector<std::string> headers{};
};

struct HttpRequest {
  std::string raw;     // every byte received, headers and body
  std::string method;  // "GET", "POST"
  std::string target;  // path and query as sent, e.g. "/a/b.php?x=1"
  std::string body;
  // The value of the named header (case-insensitive name), "" when absent.
  std::string header(const std::string& name) const;
};

class HttpFixture {
 public:
  HttpFixture();
  ~HttpFixture();
  HttpFixture(const HttpFixture&) = delete;
  HttpFixture& operator=(const HttpFixture&) = delete;

  int port() const { return port_; }
  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Replies are used in order, one per request; with none left the answer is
  // 404 "no reply scripted".
  void push_reply(HttpReply reply);
  void reply(int status, std::string body) { push_reply({status, std::move(body)}); }
  std::vector<HttpRequest> requests() const;
  // Stops serving and closes every connection (also done on destruction).
  void stop();

 private:
  void serve();
  bool handle(int fd);
  void send_body(int fd, const HttpReply& reply);
  bool stopping(std::chrono::milliseconds wait);

  int listen_fd_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mu_;
  std::deque<HttpReply> script_;
  std::vector<HttpRequest> requests_;
  std::vector<int> stalled_;
};

// A loopback port on which nothing listens (connections are refused).
int refused_port();

// A loopback port whose listener never accepts and whose accept queue is
// already full: a new connection is neither accepted nor refused, so it
// waits until the client's connect time-out.
class FullQueuePort {
 public:
  FullQueuePort();
  ~FullQueuePort();
  FullQueuePort(const FullQueuePort&) = delete;
  FullQueuePort& operator=(const FullQueuePort&) = delete;

  int port() const { return port_; }
  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int listen_fd_ = -1;
  int port_ = 0;
  std::vector<int> queued_;
};

}  // namespace testsupport
