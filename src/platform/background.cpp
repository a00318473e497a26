#include "platform/background.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace platform::background {
namespace {

// What the waiter and the work share; the work's thread holds it too, so it
// outlives a waiter that has gone.
struct Shared {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::exception_ptr failure;
  std::atomic<bool> abandoned{false};
};

std::chrono::duration<double> seconds(double s) { return std::chrono::duration<double>(s); }

}  // namespace

void run(std::function<void(const std::atomic<bool>& abandoned)> work, const std::function<void()>& turn) {
  auto shared = std::make_shared<Shared>();
  std::thread worker([shared, work = std::move(work)] {
    std::exception_ptr failure;
    try {
      work(shared->abandoned);
    } catch (...) {
      failure = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->failure = failure;
    shared->done = true;
    shared->finished.notify_all();
  });
  // A finished thread is joined, so what its libraries keep per thread (TLS
  // state's error queues, say) is freed before the caller goes on; only work
  // still running after the grace is let go.
  const auto let_go = [&worker, &shared](std::unique_lock<std::mutex>& held) {
    const bool done = shared->done;
    held.unlock();
    if (done) {
      worker.join();
    } else {
      worker.detach();
    }
  };

  std::unique_lock<std::mutex> lock(shared->mutex);
  try {
    while (!shared->done) {
      lock.unlock();
      turn();
      lock.lock();
      shared->finished.wait_for(lock, seconds(turn_seconds), [&] { return shared->done; });
    }
  } catch (...) {
    shared->abandoned = true;
    if (!lock.owns_lock()) lock.lock();
    shared->finished.wait_for(lock, seconds(abandon_grace_seconds), [&] { return shared->done; });
    let_go(lock);
    throw;
  }
  let_go(lock);
  if (shared->failure) std::rethrow_exception(shared->failure);
}

}  // namespace platform::background
