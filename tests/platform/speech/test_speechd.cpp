// The speech-dispatcher output against a small stand-in daemon on a Unix
// socket that this test starts itself (SPEECHD_ADDRESS points at it).
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/speech/speechd.h"

namespace {

// Answers every command the way the daemon does and records what it was told:
// commands as they are, the text of a SPEAK as "text: ...".
class FakeDaemon {
 public:
  explicit FakeDaemon(std::string path) : path_(std::move(path)) {
    ::unlink(path_.c_str());
    listen_fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path_.c_str());
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listen_fd_, 4) != 0) {
      ADD_FAILURE() << "cannot listen on " << path_;
    }
    thread_ = std::thread([this] { serve(); });
  }
  ~FakeDaemon() { stop(); }

  // Goes away as a crashed daemon would: every connection closes.
  void stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    thread_.join();
    ::close(listen_fd_);
    ::unlink(path_.c_str());
  }

  std::vector<std::string> heard() {
    std::lock_guard<std::mutex> g(lock_);
    return heard_;
  }
  int connections() const { return connections_; }

 private:
  void serve() {
    int client = -1;
    std::string buffer;
    bool in_text = false;
    while (!stopping_) {
      pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {client, POLLIN, 0}};
      if (::poll(fds, client >= 0 ? 2 : 1, 20) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        if (client >= 0) ::close(client);
        client = ::accept(listen_fd_, nullptr, nullptr);
        ++connections_;
        buffer.clear();
        in_text = false;
        continue;
      }
      if (client < 0 || !(fds[1].revents & (POLLIN | POLLHUP))) continue;
      char chunk[512];
      ssize_t n = ::read(client, chunk, sizeof chunk);
      if (n <= 0) {
        ::close(client);
        client = -1;
        continue;
      }
      buffer.append(chunk, static_cast<std::size_t>(n));
      for (std::size_t end; (end = buffer.find("\r\n")) != std::string::npos;) {
        std::string line = buffer.substr(0, end);
        buffer.erase(0, end + 2);
        std::string reply = answer(line, in_text);
        if (!reply.empty()) ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
      }
    }
    if (client >= 0) ::close(client);
  }

  std::string answer(const std::string& line, bool& in_text) {
    std::lock_guard<std::mutex> g(lock_);
    if (in_text) {
      if (line == ".") {
        in_text = false;
        return "225-1\r\n225 OK MESSAGE QUEUED\r\n";
      }
      heard_.push_back("text: " + line);
      return "";
    }
    std::string upper = line;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    if (upper.rfind("SET SELF CLIENT_NAME", 0) == 0) return "208 OK CLIENT NAME SET\r\n";
    heard_.push_back(upper);
    if (upper == "SPEAK") {
      in_text = true;
      return "230 OK RECEIVING DATA\r\n";
    }
    if (upper == "QUIT") return "231 HAPPY HACKING\r\n";
    return "200 OK\r\n";
  }

  std::string path_;
  int listen_fd_ = -1;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::mutex lock_;
  std::vector<std::string> heard_;
};

class SpeechDispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (std::filesystem::temp_directory_path() /
             ("bd_speechd_" + std::to_string(::getpid()) + ".sock"))
                .string();
    setenv("SPEECHD_ADDRESS", ("unix_socket:" + path_).c_str(), 1);
  }
  void TearDown() override {
    unsetenv("SPEECHD_ADDRESS");
    ::unlink(path_.c_str());
  }
  // The spoken texts and cancels, without the connection's set-up.
  static std::vector<std::string> speech(const std::vector<std::string>& heard) {
    std::vector<std::string> out;
    for (const auto& h : heard) {
      if (h.rfind("text: ", 0) == 0 || h == "CANCEL SELF") out.push_back(h);
    }
    return out;
  }
  std::string path_;
};

}  // namespace

TEST_F(SpeechDispatcherTest, InactiveWithoutADaemonAndSpeakingDoesNothing) {
  platform::speech::SpeechDispatcher out;
  EXPECT_FALSE(out.is_active());
  out.speak("nobody listens", true);
  out.silence();
  EXPECT_FALSE(out.is_active());
}

TEST_F(SpeechDispatcherTest, SpeaksOverOneKeptConnection) {
  FakeDaemon daemon(path_);
  platform::speech::SpeechDispatcher out;
  ASSERT_TRUE(out.is_active());
  out.speak("Main menu", false);
  out.speak("Start game", true);
  out.silence();
  out.speak("", true);
  EXPECT_TRUE(out.is_active());
  EXPECT_EQ(speech(daemon.heard()),
            (std::vector<std::string>{"text: Main menu", "CANCEL SELF", "text: Start game",
                                      "CANCEL SELF", "CANCEL SELF"}));
  EXPECT_EQ(daemon.connections(), 1);
}

TEST_F(SpeechDispatcherTest, ADaemonThatWentAwayIsReconnectedWithoutEndingTheProgram) {
  platform::speech::SpeechDispatcher out;
  {
    FakeDaemon first(path_);
    out.speak("one", false);
    EXPECT_EQ(speech(first.heard()), std::vector<std::string>{"text: one"});
  }
  // Gone: the write meets a closed socket (SIGPIPE must not end us).
  out.speak("lost", false);
  EXPECT_FALSE(out.is_active());

  FakeDaemon second(path_);
  EXPECT_TRUE(out.is_active());
  out.speak("two", false);
  EXPECT_EQ(speech(second.heard()), std::vector<std::string>{"text: two"});
}

TEST_F(SpeechDispatcherTest, AFailedCallIsRetriedOnANewConnection) {
  platform::speech::SpeechDispatcher out;
  auto first = std::make_unique<FakeDaemon>(path_);
  ASSERT_TRUE(out.is_active());
  first->stop();
  FakeDaemon second(path_);
  // The kept connection is dead; the text arrives over a new one.
  out.speak("after restart", false);
  EXPECT_EQ(speech(second.heard()), std::vector<std::string>{"text: after restart"});
}
