/*
 * run starts _thread, which fetches through platform::download while _progress publishes the
 * atomics; the worker then records success or the error and calls the callback. idle decides when
 * a new download may begin, joining a worker that has finished.
 */
#include "core/downloader.h"

#include <exception>
#include <utility>

namespace core::downloader {

Downloader::~Downloader() {
  // stop is handed to fetch, whose cancelled exception ends the worker without a callback; the
  // join then waits for that ending.
  stop = true;
  if (thread.joinable()) thread.join();
}

bool Downloader::idle() {
  if (working.load() || fetching.load()) return false;
  if (thread.joinable()) {
    // Called from the callback: the worker cannot wait for itself.
    if (thread.get_id() == std::this_thread::get_id()) return false;
    // Past its fetch: at most the ending steps and the callback are left.
    thread.join();
  }
  return true;
}

void Downloader::initialize(std::string url_, std::string localname_, callback completeCallback_) {
  if (!idle()) return;
  url = std::move(url_);
  localname = std::move(localname_);
  completeCallback = std::move(completeCallback_);
  percentage = 0;
  totalSize = 0;
  receivedSize = 0;
}

void Downloader::run() {
  if (!url || url->empty() || !localname || localname->empty()) return;
  if (!idle()) return;
  // This is set before the thread starts, so an initialize or run straight after already sees the
  // download as busy.
  fetching = true;
  thread = std::thread([this] { _thread(); });
}

void Downloader::_progress(long long blockCount, long long blockSize, long long totalSize_) {
  const long long received = blockCount * blockSize;
  // A missing total becomes -1; for example, 3 blocks of 1000 give a percentage of -300000.
  const long long total = totalSize_ > 0 ? totalSize_ : -1;
  receivedSize = received;
  totalSize = total;
  percentage = static_cast<double>(received) * 100.0 / static_cast<double>(total);
}

std::optional<std::string> Downloader::getLastError() const {
  std::lock_guard lock(error_mutex);
  return lastError;
}

void Downloader::call_back() {
  if (!completeCallback) return;
  try {
    completeCallback();
  } catch (...) {
    // The worker has no one to hand a failure of the caller's callback to.
  }
}

void Downloader::_thread() {
  working = true;
  std::optional<std::string> error;
  try {
    platform::download::fetch(
        *url, *localname, [this](long long count, long long size, long long total) { _progress(count, size, total); },
        stop, limits);
  } catch (const platform::download::cancelled&) {
    // A cancel leaves succeeded and lastError as they were and runs no callback.
    fetching = false;
    working = false;
    return;
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "the download failed";
  }
  fetching = false;
  if (!error) {
    succeeded = true;
    call_back();
    working = false;
  } else {
    succeeded = false;
    working = false;
    {
      std::lock_guard lock(error_mutex);
      lastError = std::move(error);
    }
    call_back();
  }
}

}  // namespace core::downloader
