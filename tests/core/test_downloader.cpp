// The background download against a loopback server started by each test:
// progress, the two endings and what the callback sees of them, no file left
// by a failure, a second start refused, and a downloader destroyed in the
// middle of a transfer. The tests wait on the completion callback; they also
// run under ThreadSanitizer.
#include "core/downloader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/http_fixture.h"
#include "support/temp_folder.h"

using core::downloader::Downloader;
using testsupport::HttpFixture;
using testsupport::HttpReply;

namespace {

// A body of `n` bytes that is not one byte repeated.
std::string body_of(std::size_t n) {
  // The letter at byte i is 'a' + (i * 7) % 26, so bytes 0, 1 and 2 are 'a', 'h' and 'o'; since 7
  // and 26 share no factor, each run of 26 bytes holds every letter once, and a shifted or
  // repeated block would not match the expected body.
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7) % 26);
  return s;
}

// What the completion callback saw, taken on the worker.
struct Seen {
  // Read inside the callback on the worker thread, while the callback holds the mutex, so the
  // state comes from the moment the downloader reports its end.
  bool working;
  bool succeeded;
  std::optional<std::string> error;
};

// Records every callback call under one mutex and wakes the test thread, which polls the
// downloader's getters between one-millisecond waits; this runs the getters alongside the worker,
// as the game's wait does.
class Completion {
 public:
  Downloader::callback for_(const Downloader& d) {
    // Captures this and d by reference, so both the Completion and the Downloader must outlive any
    // call the worker makes.
    return [this, &d] {
      std::lock_guard lock(mu_);
      seen_.push_back({d.isWorking(), d.hasSucceeded(), d.getLastError()});
      cv_.notify_all();
    };
  }
  // Waits for the first call; meanwhile reads the getters as the game's wait
  // does. False when none came within a minute.
  bool wait(const Downloader& d) {
    // The lock is let go while the getters are read, so a callback arriving then can take the
    // mutex and record without waiting on the poll.
    std::unique_lock lock(mu_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (seen_.empty()) {
      lock.unlock();
      polled_percentage = d.getPercentage();
      polled_success = d.hasSucceeded();
      lock.lock();
      // The predicate makes this return true as soon as a call is recorded, including one recorded
      // while the lock was released.
      if (cv_.wait_for(lock, std::chrono::milliseconds(1), [&] { return !seen_.empty(); })) break;
      // The deadline is checked only after each one-millisecond wait, so the wait can run slightly
      // past one minute before giving up.
      if (std::chrono::steady_clock::now() > deadline) return false;
    }
    return true;
  }
  std::vector<Seen> seen() {
    // Returns a copy taken under the lock, so the caller can read it while the worker may still be
    // running.
    std::lock_guard lock(mu_);
    return seen_;
  }

  // The last readings of the wait.
  double polled_percentage = 0;
  // Written only by wait on the test thread; the callback never touches these readings.
  bool polled_success = false;

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<Seen> seen_;
};

class DownloaderTest : public ::testing::Test {
 protected:
  HttpFixture server;
  testsupport::TempFolder dir;
  Completion done;

  std::string url(const std::string& path = "/downloads/brisvane_win.zip") const { return server.base_url() + path; }
  std::string target() const { return dir / "brisvane_win.zip"; }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    // Lists bare file names, so any file left beside the target (such as a partial or temporary
    // file) shows up in the comparison.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    return names;
  }
};

TEST_F(DownloaderTest, AFreshDownloaderIsIdle) {
  Downloader d;
  EXPECT_FALSE(d.isWorking());
  EXPECT_FALSE(d.hasSucceeded());
  EXPECT_FALSE(d.getLastError());
  EXPECT_FALSE(d.getLocalName());
  // run without initialize starts nothing: isWorking stays false afterwards.
  d.run();  // nothing to fetch
  EXPECT_FALSE(d.isWorking());
}

// The percentage is count * size * 100 / total: 1 * 8192 * 100 / 10000 = 81.92. An unknown or zero
// total is kept as -1, so 3 * 8192 * 100 / -1 = -2457600. Received is count * size and can pass
// the total (16384 of 10000), because size is the block size, not the bytes that came.
TEST_F(DownloaderTest, ProgressArithmetic) {
  struct Case {
    long long count, size, total;
    double percentage;
    long long received, kept_total;
  };
  const Case cases[] = {
      {0, 8192, 10000, 0.0, 0, 10000},
      {1, 8192, 10000, 81.92, 8192, 10000},
      {2, 8192, 10000, 163.84, 16384, 10000},
      {3, 8192, -1, -2457600.0, 24576, -1},
      {1, 8192, 0, -819200.0, 8192, -1},  // an announced 0 counts as unknown
      {0, 8192, 0, 0.0, 0, -1},
  };
  Downloader d;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " x " << c.size << " of " << c.total);
    // One downloader takes all the reports, so each case also checks that a report replaces every
    // value left by the one before it.
    d._progress(c.count, c.size, c.total);
    EXPECT_EQ(d.getPercentage(), c.percentage);
    EXPECT_EQ(d.getReceivedSize(), c.received);
    EXPECT_EQ(d.getTotalSize(), c.kept_total);
  }
}

TEST_F(DownloaderTest, TenThousandBytesArriveInThreeReports) {
  const std::string bytes = body_of(10000);
  server.push_reply({.status = 200, .body = bytes, .content_type = "application/zip"});
  Downloader d;
  d.initialize(url(), target(), done.for_(d));
  EXPECT_EQ(d.getPercentage(), 0.0);
  d.run();
  ASSERT_TRUE(done.wait(d));
  const auto seen = done.seen();
  ASSERT_EQ(seen.size(), 1u);
  // Contrast with the failure cases, where working is already false when the callback runs.
  EXPECT_TRUE(seen[0].working) << "on success the callback runs while still working";
  EXPECT_TRUE(seen[0].succeeded);
  EXPECT_FALSE(seen[0].error);
  EXPECT_EQ(d.getPercentage(), 163.84);
  EXPECT_EQ(d.getReceivedSize(), 16384);
  EXPECT_EQ(d.getTotalSize(), 10000);
  EXPECT_EQ(dir.read("brisvane_win.zip"), bytes);
  EXPECT_EQ(files(), std::vector<std::string>{"brisvane_win.zip"}) << "no temporary file left";
  EXPECT_EQ(server.requests().at(0).target, "/downloads/brisvane_win.zip");
}

TEST_F(DownloaderTest, TheFacilityReportsEachBlockWithTheAnnouncedTotal) {
  server.push_reply({.status = 200, .body = body_of(10000)});
  Downloader d;
  std::vector<double> percentages;
  std::vector<std::vector<long long>> reports;
  // The flag is handed to fetch and stays false, so the transfer is never stopped; fetch runs on
  // the test thread, so the vectors need no lock.
  std::atomic<bool> never{false};
  platform::download::fetch(
      url(), target(),
      [&](long long count, long long size, long long total) {
        reports.push_back({count, size, total});
        d._progress(count, size, total);
        percentages.push_back(d.getPercentage());
      },
      never);
  // 10000 bytes in blocks of 8192: a report with count 0 before any data, then one per block, two
  // blocks in all.
  EXPECT_EQ(reports, (std::vector<std::vector<long long>>{{0, 8192, 10000}, {1, 8192, 10000}, {2, 8192, 10000}}));
  EXPECT_EQ(percentages, (std::vector<double>{0.0, 81.92, 163.84}));
}

TEST_F(DownloaderTest, AnEmptyFileWithALengthOfZero) {
  server.push_reply({.status = 200, .body = ""});
  Downloader d;
  d.initialize(url(), target(), done.for_(d));
  d.run();
  ASSERT_TRUE(done.wait(d));
  EXPECT_TRUE(done.seen().at(0).succeeded);
  // An announced length of 0 is kept as -1, and a count of 0 yields 0 rather than a division by
  // that zero.
  EXPECT_EQ(d.getPercentage(), 0.0) << "no division by zero";
  EXPECT_EQ(d.getTotalSize(), -1);
  EXPECT_EQ(dir.read("brisvane_win.zip"), "");
}

TEST_F(DownloaderTest, NoAnnouncedLengthGivesANegativePercentage) {
  const std::string bytes = body_of(10000);
  server.push_reply({.status = 200, .body = bytes, .announce_length = false});
  Downloader d;
  d.initialize(url(), target(), done.for_(d));
  d.run();
  ASSERT_TRUE(done.wait(d));
  EXPECT_TRUE(done.seen().at(0).succeeded);
  EXPECT_EQ(d.getTotalSize(), -1);
  // Two blocks with no total: 2 * 8192 * 100 / -1 = -1638400.
  EXPECT_EQ(d.getPercentage(), -1638400.0);
  EXPECT_EQ(dir.read("brisvane_win.zip"), bytes);
}

// The folder is shared by every case, so a file left by one case would also fail the checks of all
// the later ones.
TEST_F(DownloaderTest, FailuresEndTheUrlErrorWayAndLeaveNoFile) {
  struct Case {
    const char* name;
    std::optional<HttpReply> reply;  // none: the address is refused before any request
    std::string address;             // "" : the fixture's
    std::string target;              // "" : the usual one in the folder
    // Matched as a substring; "onnect" fits both capitalisations of the connect error.
    std::string error_part;
  };
  const std::string refused = "http://127.0.0.1:" + std::to_string(testsupport::refused_port()) + "/x.zip";
  const Case cases[] = {
      {"an error status", HttpReply{.status = 404, .body = "no such file"}, "", "", "404"},
      {"a stall", HttpReply{.stall = true}, "", "", "too slow"},
      {"fewer bytes than announced", HttpReply{.status = 200, .body = body_of(10000), .content_length = 20000}, "",
       "", "transfer closed"},
      {"a redirect to plain http", HttpReply{.status = 302, .headers = {"Location: " + url("/elsewhere.zip")}}, "", "",
       "Protocol \"http\" not supported"},
      {"nothing listening", std::nullopt, refused, "", "onnect"},
      {"plain http to another computer", std::nullopt, "http://192.0.2.1/x.zip", "", "only https"},
      {"another kind of address", std::nullopt, "ftp://127.0.0.1/x.zip", "", "only https"},
      {"not an address", std::nullopt, "brisvane_win.zip", "", "not an address"},
      {"a folder that does not exist", HttpReply{.status = 200, .body = "x"}, "", dir / "missing/x.zip",
       "cannot create"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.reply) server.push_reply(*c.reply);
    Completion finished;
    Downloader d;
    // A stall limit of 1 ends the stalled case quickly instead of at the default limit.
    d.limits.stall = 1;
    d.initialize(c.address.empty() ? url() : c.address, c.target.empty() ? target() : c.target, finished.for_(d));
    d.run();
    ASSERT_TRUE(finished.wait(d));
    const auto seen = finished.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].working) << "working is false before the callback";
    EXPECT_FALSE(seen[0].succeeded);
    ASSERT_TRUE(seen[0].error);
    EXPECT_NE(seen[0].error->find(c.error_part), std::string::npos) << *seen[0].error;
    EXPECT_TRUE(files().empty()) << "nothing written is left";
  }
}

// The second reply is queued but must never be asked for: the second initialize and run come while
// the first download is running and are ignored.
TEST_F(DownloaderTest, AStartedDownloadIgnoresANewSetupAndASecondStart) {
  server.push_reply({.status = 404});
  server.push_reply({.status = 200, .body = "PK"});
  std::optional<Downloader> d(std::in_place);
  d->initialize(url("/first.zip"), dir / "first.zip", done.for_(*d));
  d->run();
  d->initialize(url("/other.zip"), dir / "other.zip", nullptr);
  d->run();
  ASSERT_TRUE(done.wait(*d));
  EXPECT_EQ(d->getLocalName(), dir / "first.zip");
  // Destroying the downloader before reading the server's requests ensures no worker can still
  // send one afterwards.
  d.reset();  // joins every worker it started
  ASSERT_EQ(server.requests().size(), 1u) << "one request, for the first setup";
  EXPECT_EQ(server.requests()[0].target, "/first.zip");
  EXPECT_EQ(done.seen().size(), 1u);
}

TEST_F(DownloaderTest, AFailedDownloaderRunsAgainAndKeepsTheOldOutcomeMeanwhile) {
  server.push_reply({.status = 404});
  server.push_reply({.status = 200, .body = "PK"});
  Downloader d;
  Completion first;
  d.initialize(url(), target(), first.for_(d));
  d.run();
  ASSERT_TRUE(first.wait(d));
  std::optional<std::string> error_meanwhile;
  Completion second;
  auto report = second.for_(d);
  // This callback reads the error at the moment the new download succeeds; the earlier 404 must
  // still be visible then.
  d.initialize(url(), target(), [&] {
    error_meanwhile = d.getLastError();
    report();
  });
  // Setting up the new download does not clear the earlier failure's outcome.
  EXPECT_FALSE(d.hasSucceeded());
  d.run();
  ASSERT_TRUE(second.wait(d));
  EXPECT_TRUE(second.seen().at(0).succeeded);
  EXPECT_TRUE(error_meanwhile) << "the old error stays until the new download ends";
  EXPECT_EQ(dir.read("brisvane_win.zip"), "PK");
}

TEST_F(DownloaderTest, DestroyingItMidTransferStopsTheWorkerWithoutACallback) {
  server.push_reply({.stall = true});
  {
    // The inner scope ends d while the request is still stalled, so the destructor runs in the
    // middle of the transfer.
    Downloader d;  // the default stall limit: far longer than this test
    d.initialize(url(), target(), done.for_(d));
    d.run();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (server.requests().empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    // Confirms the request reached the server before d is destroyed, so the transfer had really
    // begun.
    ASSERT_EQ(server.requests().size(), 1u);
  }
  // The stopped worker makes no callback and leaves no file behind.
  EXPECT_TRUE(done.seen().empty());
  EXPECT_TRUE(files().empty());
}

}  // namespace
