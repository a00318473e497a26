// The speech-dispatcher output against a small stand-in daemon on a Unix
// socket that this test starts itself (SPEECHD_ADDRESS points at it).
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/speech/selector.h"
#include "platform/speech/speechd.h"
#include "support/env_scope.h"
#include "support/recording_speech.h"
#include "support/temp_folder.h"

namespace {

using platform::speech::SpeechDispatcher;
using Lines = std::vector<std::string>;

// Answers every request the way the daemon does and records what it was told:
// requests upper-cased, each line of a message's body as "text: ..." as it
// came. While muted it reads and records but answers nothing, as a hung
// daemon; woken, it answers what it owes.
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

  void mute() { muted_ = true; }
  // Answers what it owes, and everything after; returns once the owed
  // answers are sent.
  void wake() {
    std::unique_lock<std::mutex> g(lock_);
    muted_ = false;
    flushed_.wait(g, [this] { return owed_.empty(); });
  }

  Lines heard() {
    std::lock_guard<std::mutex> g(lock_);
    return heard_;
  }
  // The message bodies' lines and the cancels, in order.
  Lines speech() {
    Lines out;
    for (const auto& h : heard()) {
      if (h.rfind("text: ", 0) == 0 || h == "CANCEL SELF") out.push_back(h);
    }
    return out;
  }
  int connections() const { return connections_; }

 private:
  void serve() {
    int client = -1;
    std::string buffer;
    bool in_text = false;
    while (!stopping_) {
      pay_debts(client);
      pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {client, POLLIN, 0}};
      if (::poll(fds, client >= 0 ? 2 : 1, 5) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        if (client >= 0) ::close(client);
        client = ::accept(listen_fd_, nullptr, nullptr);
        ++connections_;
        buffer.clear();
        in_text = false;
        drop_debts();
        continue;
      }
      if (client < 0 || !(fds[1].revents & (POLLIN | POLLHUP))) continue;
      char chunk[512];
      ssize_t n = ::read(client, chunk, sizeof chunk);
      if (n <= 0) {
        ::close(client);
        client = -1;
        drop_debts();
        continue;
      }
      buffer.append(chunk, static_cast<std::size_t>(n));
      for (std::size_t end; (end = buffer.find("\r\n")) != std::string::npos;) {
        std::string line = buffer.substr(0, end);
        buffer.erase(0, end + 2);
        std::string reply = answer(line, in_text);
        std::lock_guard<std::mutex> g(lock_);
        owed_ += reply;
      }
    }
    if (client >= 0) ::close(client);
    drop_debts();
  }

  void pay_debts(int client) {
    std::lock_guard<std::mutex> g(lock_);
    if (muted_ || owed_.empty()) return;
    if (client >= 0) ::send(client, owed_.data(), owed_.size(), MSG_NOSIGNAL);
    owed_.clear();
    flushed_.notify_all();
  }
  void drop_debts() {
    std::lock_guard<std::mutex> g(lock_);
    owed_.clear();
    flushed_.notify_all();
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
    heard_.push_back(upper);
    if (upper.rfind("SET SELF CLIENT_NAME", 0) == 0) return "208 OK CLIENT NAME SET\r\n";
    if (upper == "SPEAK") {
      in_text = true;
      return "230 OK RECEIVING DATA\r\n";
    }
    if (upper == "CANCEL SELF") return "210 OK CANCELED\r\n";
    if (upper == "QUIT") return "231 HAPPY HACKING\r\n";
    return "202-answer in two lines\r\n202 OK\r\n";
  }

  std::string path_;
  int listen_fd_ = -1;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::mutex lock_;
  std::condition_variable flushed_;
  bool muted_ = false;
  std::string owed_;  // answers not yet sent
  Lines heard_;
};

class SpeechDispatcherTest : public ::testing::Test {
 protected:
  std::string socket_path() const { return folder_ / "speechd.sock"; }

  testsupport::TempFolder folder_;
  testsupport::EnvScope address_{"SPEECHD_ADDRESS", "unix_socket:" + socket_path()};
};

}  // namespace

TEST_F(SpeechDispatcherTest, InactiveWithoutADaemonAndTextsDoNotReachIt) {
  SpeechDispatcher out;
  EXPECT_FALSE(out.is_active());
  EXPECT_FALSE(out.speak("nobody listens", true));
  out.silence();
  EXPECT_FALSE(out.is_active());
}

TEST_F(SpeechDispatcherTest, TextsWithoutInterruptQueueAtTheMessagePriorityWithNoCancel) {
  FakeDaemon daemon(socket_path());
  SpeechDispatcher out;
  EXPECT_TRUE(out.speak("A five second sentence", false));
  EXPECT_TRUE(out.speak("follows it", false));
  EXPECT_TRUE(out.speak("and this too", false));
  // The text priority would stop each text when the next one comes.
  const Lines heard = daemon.heard();
  ASSERT_GE(heard.size(), 2u);
  EXPECT_TRUE(heard[0].starts_with("SET SELF CLIENT_NAME ")) << heard[0];
  EXPECT_TRUE(heard[0].ends_with(":BRISVANE-DORRELAY:MAIN")) << heard[0];
  EXPECT_EQ(heard[1], "SET SELF PRIORITY MESSAGE");
  EXPECT_EQ(daemon.speech(), (Lines{"text: A five second sentence", "text: follows it", "text: and this too"}));
  EXPECT_EQ(daemon.connections(), 1);
}

TEST_F(SpeechDispatcherTest, InterruptCancelsOurSpeechFirstOverOneKeptConnection) {
  FakeDaemon daemon(socket_path());
  SpeechDispatcher out;
  out.silence();  // nothing of ours to cancel yet: no connection is made for it
  EXPECT_EQ(daemon.connections(), 0);
  ASSERT_TRUE(out.is_active());
  EXPECT_TRUE(out.speak("Main menu", false));
  EXPECT_TRUE(out.speak("Start game", true));
  out.silence();
  EXPECT_TRUE(out.speak("", true));
  EXPECT_TRUE(out.is_active());
  EXPECT_EQ(daemon.speech(), (Lines{"text: Main menu", "CANCEL SELF", "text: Start game", "CANCEL SELF",
                                    "CANCEL SELF"}));
  EXPECT_EQ(daemon.connections(), 1);
}

TEST_F(SpeechDispatcherTest, TheTextArrivesIntactLineByLine) {
  struct Case {
    const char* text;
    Lines lines;  // as the daemon reads them
  };
  const Case cases[] = {
      {"Привет, café 🙂", {"text: Привет, café 🙂"}},
      // A line that starts with a dot gets a second one, so that a lone dot
      // cannot end the message early.
      {".hidden", {"text: ..hidden"}},
      {"one\n.\ntwo", {"text: one", "text: ..", "text: two"}},
      {"dos\r\nunix\nmac\rend", {"text: dos", "text: unix", "text: mac", "text: end"}},
  };
  FakeDaemon daemon(socket_path());
  SpeechDispatcher out;
  Lines expected;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_TRUE(out.speak(c.text, false));
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(daemon.speech(), expected);
  }
  EXPECT_EQ(daemon.connections(), 1);
}

TEST_F(SpeechDispatcherTest, ADaemonThatWentAwayFailsTheCallAndIsUsedAgainWhenBack) {
  SpeechDispatcher out;
  {
    FakeDaemon first(socket_path());
    EXPECT_TRUE(out.speak("one", false));
    EXPECT_EQ(first.speech(), Lines{"text: one"});
  }
  // Gone: the kept connection is closed (and writing to it must not end us).
  EXPECT_FALSE(out.speak("to the next output", false));
  EXPECT_FALSE(out.is_active());

  FakeDaemon second(socket_path());
  EXPECT_TRUE(out.is_active());
  EXPECT_TRUE(out.speak("two", false));
  EXPECT_EQ(second.speech(), Lines{"text: two"});
}

TEST_F(SpeechDispatcherTest, ADaemonRestartedBetweenCallsGetsTheNextTextOnANewConnection) {
  SpeechDispatcher out;
  auto first = std::make_unique<FakeDaemon>(socket_path());
  ASSERT_TRUE(out.is_active());
  first->stop();
  FakeDaemon second(socket_path());
  EXPECT_TRUE(out.speak("after restart", false));
  EXPECT_EQ(second.speech(), Lines{"text: after restart"});
}

TEST_F(SpeechDispatcherTest, AClosedConnectionSendsTheSameTextToTheNextOutput) {
  auto daemon = std::make_unique<FakeDaemon>(socket_path());
  auto dispatcher = std::make_shared<SpeechDispatcher>();
  auto next = std::make_shared<testsupport::RecordingSpeech>("next");
  platform::speech::Selector selector({dispatcher, next});
  selector.speak("through the daemon");
  EXPECT_EQ(daemon->speech(), Lines{"text: through the daemon"});
  daemon->stop();
  selector.speak("the first text after the crash");
  selector.speak("and the one after");
  EXPECT_EQ(next->texts(), (Lines{"the first text after the crash", "and the one after"}));
}

TEST_F(SpeechDispatcherTest, AHungDaemonCostsOneTimeOutThenTheNextOutputSpeaksUntilItAnswers) {
  struct Case {
    const char* name;
    bool hangs_at_once;  // before answering the connection's first request
    bool interrupt;
  };
  const Case cases[] = {
      {"hung before the first answer", true, false},
      {"hung on a speak", false, false},
      {"hung on a cancel", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDaemon daemon(socket_path());
    auto dispatcher = std::make_shared<SpeechDispatcher>();
    auto next = std::make_shared<testsupport::RecordingSpeech>("next");
    platform::speech::Selector selector({dispatcher, next});
    if (!c.hangs_at_once) selector.speak("before");
    daemon.mute();

    selector.speak("first", c.interrupt);  // returns through the time-out
    EXPECT_EQ(next->texts(), Lines{"first"});
    const std::size_t requests = daemon.heard().size();
    // Until the daemon answers it is not asked again: no new connection, no
    // request, no second time-out.
    selector.speak("second", c.interrupt);
    EXPECT_FALSE(dispatcher->is_active());
    EXPECT_EQ(next->texts(), (Lines{"first", "second"}));
    EXPECT_EQ(daemon.connections(), 1);
    EXPECT_EQ(daemon.heard().size(), requests);

    daemon.wake();
    selector.speak("third", c.interrupt);
    EXPECT_EQ(next->texts(), (Lines{"first", "second"}));
    EXPECT_EQ(daemon.connections(), 2);
    // What the next output said is never said late by the daemon.
    Lines texts;
    for (const auto& s : daemon.speech()) {
      if (s != "CANCEL SELF") texts.push_back(s);
    }
    EXPECT_EQ(texts, c.hangs_at_once ? Lines{"text: third"} : (Lines{"text: before", "text: third"}));
  }
}
