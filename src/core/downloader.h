// One file fetched from an address into a local file on a background thread,
// for the update archive. The main thread sets a download up (initialize),
// starts it (run) and then reads its progress and outcome through the
// getters while the worker writes them; a completion callback, run on the
// worker, marks the end of a download that succeeded or failed.
//
// Every failure ends the same way: succeeded false, working false, the
// error's text in lastError, then the callback. Nothing is spoken or shown
// here, and a failed download leaves no file behind.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/download.h"

namespace core::downloader {

class Downloader {
 public:
  using callback = std::function<void()>;

  Downloader() = default;
  // A download under way is stopped and its worker joined; no callback
  // follows.
  ~Downloader();
  Downloader(const Downloader&) = delete;
  Downloader& operator=(const Downloader&) = delete;

  // Stores the address, the local file and the callback and sets the
  // progress to 0; succeeded and lastError keep their values. Ignored while
  // a download is under way (and from inside the callback); after a failure
  // it first waits for the callback to return.
  void initialize(std::string url, std::string localname, callback completeCallback);
  // Starts the worker. Does nothing when the address or the file name is
  // empty, or when initialize would be ignored.
  void run();

  // The download facility's progress report (on the worker): the received
  // size in whole blocks, the total (-1, or 0, when none was announced:
  // counted as unknown, so the percentage is negative), and received x 100 /
  // total.
  void _progress(long long blockCount, long long blockSize, long long totalSize);

  bool hasSucceeded() const { return succeeded.load(); }
  double getPercentage() const { return percentage.load(); }
  long long getReceivedSize() const { return receivedSize.load(); }
  long long getTotalSize() const { return totalSize.load(); }
  // True while the worker fetches. It turns false after the callback when the
  // download succeeded, before it when the download failed.
  bool isWorking() const { return working.load(); }
  const std::optional<std::string>& getLocalName() const { return localname; }
  // Written after working turns false and before the callback.
  std::optional<std::string> getLastError() const;

  // The transfer's connect and stall limits (tests shorten them).
  platform::download::limits limits;

 private:
  void _thread();
  void call_back();
  // No worker fetching, nor one still to finish on success; a worker that
  // is only finishing a failure is joined.
  bool idle();

  std::thread thread;
  std::optional<std::string> url;
  std::optional<std::string> localname;
  callback completeCallback;
  std::atomic<bool> working{false};
  std::atomic<bool> succeeded{false};
  mutable std::mutex error_mutex;
  std::optional<std::string> lastError;
  std::atomic<double> percentage{0};
  std::atomic<long long> totalSize{0};
  std::atomic<long long> receivedSize{0};
  // From run until the fetch has ended: the setup is the worker's then.
  std::atomic<bool> fetching{false};
  std::atomic<bool> stop{false};
};

}  // namespace core::downloader
