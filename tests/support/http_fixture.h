// A loopback HTTP server for tests: listens on 127.0.0.1 on a free port,
// records every request's bytes and answers from a script of replies (a
// status and a body, or a stall: the request is read and never answered).
// Point BRISVANE_SERVER_URL at base_url() to aim the game's requests at it.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct HttpReply {
  int status = 200;
  std::string body;
  std::string content_type = "text/html; charset=UTF-8";
  // Read the request, then never answer (the connection stays open until the
  // fixture stops).
  bool stall = false;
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

}  // namespace testsupport
