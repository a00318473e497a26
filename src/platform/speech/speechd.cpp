#include "platform/speech/speechd.h"

#include <netdb.h>
#include <poll.h>
#include <pwd.h>
#include <speech-dispatcher/libspeechd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace platform::speech {
namespace {

enum class Outcome { ok, failed, timed_out };

// Replies are a few short lines; anything longer is not the daemon.
constexpr std::size_t max_reply_bytes = 64 * 1024;

void set_timeouts(int fd) {
  const int ms = SpeechDispatcher::reply_timeout_ms;
  timeval limit{ms / 1000, (ms % 1000) * 1000};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  // Also bounds connect(), for Unix and TCP sockets alike.
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

// A socket of the family with the time-outs set, connected to the address;
// -1 when that fails.
int connect_socket(int family, const sockaddr* address, socklen_t length) {
  int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  set_timeouts(fd);
  if (::connect(fd, address, length) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int connect_unix(const char* path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (std::strlen(path) >= sizeof address.sun_path) return -1;
  std::strcpy(address.sun_path, path);
  return connect_socket(AF_UNIX, reinterpret_cast<sockaddr*>(&address), sizeof address);
}

int connect_inet(const char* host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host, std::to_string(port).c_str(), &hints, &found) != 0) return -1;
  int fd = -1;
  for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
    fd = connect_socket(a->ai_family, a->ai_addr, a->ai_addrlen);
  }
  ::freeaddrinfo(found);
  return fd;
}

// Connects to the daemon where libspeechd would look for it; -1 when none
// is there.
int connect_to_daemon() {
  char* error = nullptr;
  SPDConnectionAddress* address = spd_get_default_address(&error);
  std::free(error);
  if (address == nullptr) return -1;
  int fd = -1;
  if (address->method == SPD_METHOD_UNIX_SOCKET && address->unix_socket_name != nullptr) {
    fd = connect_unix(address->unix_socket_name);
  } else if (address->method == SPD_METHOD_INET_SOCKET && address->inet_socket_host != nullptr) {
    fd = connect_inet(address->inet_socket_host, address->inet_socket_port);
  }
  SPDConnectionAddress__free(address);
  return fd;
}

// True when the socket has something to read or was closed: on a connection
// waiting for no reply, either means it is no longer in step with the daemon.
bool readable_now(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

Outcome send_all(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? Outcome::timed_out : Outcome::failed;
    }
  }
  return Outcome::ok;
}

// Reads one line (without its line end) into `line`, keeping what follows it
// in `received`.
Outcome read_line(int fd, std::string& received, std::string& line) {
  for (;;) {
    std::size_t end = received.find('\n');
    if (end != std::string::npos) {
      line = received.substr(0, end);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      received.erase(0, end + 1);
      return Outcome::ok;
    }
    if (received.size() > max_reply_bytes) return Outcome::failed;
    char chunk[512];
    ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n > 0) {
      received.append(chunk, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? Outcome::timed_out : Outcome::failed;
    }
  }
}

// Reads a whole reply ("NNN-..." lines, then "NNN ...") and gives its code.
Outcome read_reply(int fd, std::string& received, int& code) {
  for (std::string line;;) {
    Outcome got = read_line(fd, received, line);
    if (got != Outcome::ok) return got;
    const bool well_formed = line.size() >= 4 && std::isdigit(static_cast<unsigned char>(line[0])) &&
                             std::isdigit(static_cast<unsigned char>(line[1])) &&
                             std::isdigit(static_cast<unsigned char>(line[2])) &&
                             (line[3] == '-' || line[3] == ' ');
    if (!well_formed) return Outcome::failed;
    if (line[3] == ' ') {
      code = std::stoi(line.substr(0, 3));
      return Outcome::ok;
    }
  }
}

// "user:brisvane-dorrelay:main"; the user name keeps only characters that
// cannot end the field or the line.
std::string client_name() {
  std::string user = "unknown";
  std::vector<char> buffer(4096);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_name != nullptr && *found->pw_name != '\0') {
    user = found->pw_name;
  }
  for (char& c : user) {
    if (c == ':' || c == '\r' || c == '\n' || c == ' ') c = '_';
  }
  return user + ":brisvane-dorrelay:main";
}

// The text as the body of a SPEAK: lines end in CRLF, a line that starts
// with a dot gets a second one, and a line holding a lone dot ends it.
std::string message_body(const std::string& text) {
  std::string body;
  body.reserve(text.size() + 8);
  bool line_start = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      body += "\r\n";
      line_start = true;
      continue;
    }
    if (line_start && c == '.') body += '.';
    body += c;
    line_start = false;
  }
  body += "\r\n.";
  return body;
}

}  // namespace

SpeechDispatcher::~SpeechDispatcher() {
  close();
  if (hung_fd_ >= 0) ::close(hung_fd_);
}

void SpeechDispatcher::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  received_.clear();
}

bool SpeechDispatcher::exchange(const std::string& request, int expected) {
  Outcome outcome = send_all(fd_, request + "\r\n");
  int code = 0;
  if (outcome == Outcome::ok) outcome = read_reply(fd_, received_, code);
  if (outcome == Outcome::ok && code / 100 == 2 && (expected == 0 || code == expected)) return true;
  if (outcome == Outcome::timed_out) {
    if (hung_fd_ >= 0) ::close(hung_fd_);
    hung_fd_ = fd_;
    fd_ = -1;
    received_.clear();
  } else {
    close();
  }
  return false;
}

bool SpeechDispatcher::open() {
  if (fd_ >= 0) return true;
  fd_ = connect_to_daemon();
  if (fd_ < 0) return false;
  return exchange("SET SELF CLIENT_NAME " + client_name()) && exchange("SET SELF PRIORITY MESSAGE");
}

void SpeechDispatcher::drop_if_stale() {
  if (fd_ >= 0 && readable_now(fd_)) close();
}

bool SpeechDispatcher::is_active() {
  if (hung_fd_ >= 0) {
    if (!readable_now(hung_fd_)) return false;
    // The daemon answered at last, or went away: start afresh.
    ::close(hung_fd_);
    hung_fd_ = -1;
  }
  drop_if_stale();
  return open();
}

bool SpeechDispatcher::speak(const std::string& text, bool interrupt) {
  if (!is_active()) return false;
  if (interrupt && !exchange("CANCEL SELF")) return false;
  // The daemon refuses an empty message; there is nothing to say anyway.
  if (text.empty()) return true;
  // The body is sent only once the daemon is ready for it: a daemon that
  // hangs before then never speaks the text late, after the next output did.
  return exchange("SPEAK", 230) && exchange(message_body(text));
}

void SpeechDispatcher::silence() {
  drop_if_stale();
  if (fd_ >= 0) exchange("CANCEL SELF");
}

}  // namespace platform::speech
