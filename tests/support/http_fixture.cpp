/*
 * Serves scripted HTTP replies from a background thread on a loopback port. The constructor binds
 * a free port and starts serve, which polls the listener and a wake pipe. handle reads each
 * connection until the headers and any Content-Length body have arrived, records the request under
 * mu_ and answers with the next scripted reply. stop writes to the pipe, which ends the accept
 * loop and any read or trickle wait; it then joins the thread and closes stalled connections.
 * FullQueuePort and refused_port make ports that hang or refuse instead.
 */
#include "support/http_fixture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace testsupport {
namespace {

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Binding port 0 lets the kernel pick a free port, which getsockname then reads back into port.
int bound_socket(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) throw std::runtime_error("bind");
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

// Any status not listed gets the generic reason "Status"; only the number carries meaning.
const char* reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

// False once the peer is gone.
bool send_all(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL makes a closed peer give an error return instead of raising SIGPIPE.
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

// Walks the header lines between the request line and the blank line. Each line's start is
// compared in lowercase with the name plus a colon, and the first match wins. Leading spaces are
// trimmed, so "Content-Length:  12" gives "12".
std::string HttpRequest::header(const std::string& name) const {
  const std::string want = lower(name) + ":";
  std::size_t at = raw.find("\r\n");
  const std::size_t end = raw.find("\r\n\r\n");
  // at points at the CRLF ending the previous line; stopping at the blank line keeps body text
  // from matching.
  while (at != std::string::npos && at < end) {
    const std::size_t next = raw.find("\r\n", at + 2);
    const std::string line = raw.substr(at + 2, next - at - 2);
    if (lower(line.substr(0, want.size())) == want) {
      std::string v = line.substr(want.size());
      v.erase(0, v.find_first_not_of(' '));
      return v;
    }
    at = next;
  }
  return "";
}

HttpFixture::HttpFixture() {
  listen_fd_ = bound_socket(port_);
  if (::listen(listen_fd_, 16) != 0) throw std::runtime_error("listen");
  if (::pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  thread_ = std::thread([this] { serve(); });
}

HttpFixture::~HttpFixture() { stop(); }

void HttpFixture::push_reply(HttpReply reply) {
  std::lock_guard lock(mu_);
  script_.push_back(std::move(reply));
}

std::vector<HttpRequest> HttpFixture::requests() const {
  std::lock_guard lock(mu_);
  return requests_;
}

void HttpFixture::stop() {
  // Once the thread has been joined, a later call returns at once, so the destructor after an
  // explicit stop does nothing more.
  if (!thread_.joinable()) return;
  const char c = 'x';
  (void)!::write(wake_[1], &c, 1);
  thread_.join();
  // Stalled sockets are closed only after the join, because the serving thread adds to stalled_
  // without the lock.
  for (int fd : stalled_) ::close(fd);
  stalled_.clear();
  ::close(listen_fd_);
  ::close(wake_[0]);
  ::close(wake_[1]);
}

void HttpFixture::serve() {
  for (;;) {
    pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    // A failed poll is simply retried.
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // When handle returns false, the socket has been kept as a stall and stays open.
    if (handle(fd)) ::close(fd);
  }
}

// Reads one request and answers it; false when the connection is kept open
// (a stall) or the fixture is stopping.
bool HttpFixture::handle(int fd) {
  std::string raw;
  std::size_t header_end = std::string::npos;
  std::size_t need = 0;
  char buf[8192];
  for (;;) {
    // need is set once the headers end. For header_end 96 and Content-Length 12, need is 96 + 4 +
    // 12 = 112 bytes.
    if (header_end != std::string::npos && raw.size() >= need) break;
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    // Ten seconds of silence, a poll error or a stop request leaves the request unanswered, and
    // the caller closes the socket.
    if (::poll(fds, 2, 10000) <= 0 || fds[1].revents) return true;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return true;
    raw.append(buf, static_cast<std::size_t>(n));
    if (header_end == std::string::npos && (header_end = raw.find("\r\n\r\n")) != std::string::npos) {
      HttpRequest probe;
      probe.raw = raw;
      const std::string length = probe.header("Content-Length");
      need = header_end + 4 + (length.empty() ? 0 : std::stoul(length));
    }
  }
  HttpRequest req;
  req.raw = raw;
  const std::size_t sp1 = raw.find(' ');
  const std::size_t sp2 = raw.find(' ', sp1 + 1);
  req.method = raw.substr(0, sp1);
  req.target = raw.substr(sp1 + 1, sp2 - sp1 - 1);
  req.body = raw.substr(header_end + 4);
  // This is the answer used when the script has run out.
  HttpReply reply{404, "no reply scripted"};
  {
    std::lock_guard lock(mu_);
    requests_.push_back(req);
    // Each request consumes one reply in order, under the same lock as push_reply and requests.
    if (!script_.empty()) {
      reply = std::move(script_.front());
      script_.pop_front();
    }
  }
  if (reply.stall) {
    stalled_.push_back(fd);
    return false;
  }
  // The length is the larger of the body and fill_to, so body "abc" with fill_to 10 sends "abc"
  // then seven 'x'.
  const std::size_t length = std::max(reply.body.size(), reply.fill_to);
  std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) +
                     "\r\nContent-Type: " + reply.content_type + "\r\n";
  if (reply.announce_length)
    head += "Content-Length: " + std::to_string(reply.content_length.value_or(length)) + "\r\n";
  for (const auto& line : reply.headers) head += line + "\r\n";
  head += "Connection: close\r\n\r\n";
  if (send_all(fd, head)) send_body(fd, reply);
  return true;
}

void HttpFixture::send_body(int fd, const HttpReply& reply) {
  const std::size_t length = std::max(reply.body.size(), reply.fill_to);
  const std::string padding(64 * 1024, 'x');
  // A trickled body goes out one byte per send; any other body goes in chunks of up to 64 KiB.
  const std::size_t step = reply.trickle.count() > 0 ? 1 : padding.size();
  for (std::size_t at = 0; at < length;) {
    const std::size_t n = std::min(step, length - at);
    std::string_view piece;
    // The scripted body bytes go first, then 'x' padding cut from the same buffer.
    if (at < reply.body.size())
      piece = std::string_view(reply.body).substr(at, std::min(n, reply.body.size() - at));
    else
      piece = std::string_view(padding).substr(0, n);
    if (!send_all(fd, piece)) return;
    at += piece.size();
    // The pause between bytes also checks for a stop, so stop ends a trickled body early.
    if (reply.trickle.count() > 0 && stopping(reply.trickle)) return;
  }
}

bool HttpFixture::stopping(std::chrono::milliseconds wait) {
  pollfd wake{wake_[0], POLLIN, 0};
  // True only if the wake pipe turned readable within wait.
  return ::poll(&wake, 1, static_cast<int>(wait.count())) > 0;
}

FullQueuePort::FullQueuePort() {
  listen_fd_ = bound_socket(port_);
  // A backlog of 0 queues one connection; with it queued, the listener drops
  // every further connection request, never answering it.
  if (::listen(listen_fd_, 0) != 0) throw std::runtime_error("listen");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port_));
  // The connects are non-blocking, so the constructor never waits on a handshake that is not
  // answered.
  for (int k = 0; k < 2; ++k) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) throw std::runtime_error("socket");
    (void)::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    queued_.push_back(fd);
  }
  // The handshakes finish in the kernel's own time, later on a loaded
  // machine: wait until one connection is queued (a listener's TCP_INFO gives
  // its queue length), so no connection request after this gets through.
  for (int waited_ms = 0;; ++waited_ms) {
    tcp_info info{};
    socklen_t len = sizeof info;
    if (::getsockopt(listen_fd_, IPPROTO_TCP, TCP_INFO, &info, &len) != 0) throw std::runtime_error("TCP_INFO");
    // Polled every millisecond, for up to 30 s.
    if (info.tcpi_unacked >= 1) break;
    if (waited_ms >= 30'000) throw std::runtime_error("the accept queue never filled");
    ::usleep(1000);
  }
}

FullQueuePort::~FullQueuePort() {
  for (int fd : queued_) ::close(fd);
  ::close(listen_fd_);
}

// Closing the socket frees the port, so a connection there is refused unless something else binds
// it first.
int refused_port() {
  int port = 0;
  const int fd = bound_socket(port);
  ::close(fd);  // bound but never listening: nothing answers there now
  return port;
}

}  // namespace testsupport
