// Fetching one file from an address into a local file, on libcurl, with a
// progress report in blocks. The local file is written under a temporary
// name beside it and takes its name only once the whole file has arrived, so
// a failed download leaves nothing half-written behind.
//
// Addresses are https only (certificate and host name checked, redirects to
// https only); plain http is allowed only to this computer's loopback
// address, which is where tests serve from.
#pragma once

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>

namespace platform::download {

// The size of a progress block, in bytes.
inline constexpr long long block_size = 8192;

// The transfer failed: the address was refused, the name did not resolve, the
// connection failed or timed out, the server answered with an error status,
// the data stopped coming, or fewer bytes came than were announced.
class url_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The caller's cancel flag stopped the transfer.
class cancelled : public std::runtime_error {
 public:
  cancelled() : std::runtime_error("the download was cancelled") {}
};

struct limits {
  double connect = 15;   // seconds to set up the connection, secure handshake included
  long stall = 30;       // whole seconds with less than one byte a second before giving up
};

// (block count, block size, total size announced by the server or -1)
using progress_fn = std::function<void(long long, long long, long long)>;

// Fetches `url` into `localname` (created, or replaced). Progress is reported
// once with a block count of 0 when the body starts (or, for an empty body,
// when it ends), then after every whole block; a last partial block counts as
// one more. Returns once the file is in place. Throws url_error as above,
// cancelled once `cancel` turns true (checked at least every 50 ms), and
// std::system_error when the local file cannot be made or written. An
// exception from `progress` stops the transfer and comes out unchanged.
void fetch(const std::string& url, const std::string& localname, const progress_fn& progress,
           const std::atomic<bool>& cancel, const limits& lim = {});

}  // namespace platform::download
