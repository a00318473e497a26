/*
 * Downloads one address into a local file. The address is parsed and vetted once, and a part file
 * is created exclusively beside the target. A libcurl multi handle then drives the transfer while
 * write_body appends to the part file and counts progress blocks. Transfer holds the state fetch
 * and the callback share, including a saved errno or exception. Only a clean finish renames the
 * part file onto the target; any throw before that lets PartFile's destructor delete it.
 */
#include "platform/download.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <memory>
#include <system_error>

#include "platform/curl_easy.h"

namespace platform::download {
namespace {

struct MultiFree {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct UrlFree {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct TextFree {
  void operator()(char* s) const { curl_free(s); }
};

std::string url_part(CURLU* u, CURLUPart what) {
  char* raw = nullptr;
  if (curl_url_get(u, what, &raw, 0) != CURLUE_OK || !raw) return "";
  std::unique_ptr<char, TextFree> text(raw);
  return text.get();
}

bool loopback(const std::string& host) {
  if (host == "localhost" || host == "[::1]") return true;
  in_addr v4{};
  return inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

// The address parsed once; curl fetches exactly what was checked.
std::unique_ptr<CURLU, UrlFree> checked_address(const std::string& url) {
  std::unique_ptr<CURLU, UrlFree> u(curl_url());
  if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
    throw url_error("not an address that can be downloaded: " + url);
  const std::string scheme = url_part(u.get(), CURLUPART_SCHEME);
  if (scheme == "https") return u;
  if (scheme == "http" && loopback(url_part(u.get(), CURLUPART_HOST))) return u;
  throw url_error("only https addresses are downloaded: " + url);
}

std::system_error file_error(int err, const std::string& what) {
  return std::system_error(err, std::generic_category(), what);
}

// The file being written, under a name of its own beside the target; removed
// unless it was put in place.
class PartFile {
 public:
  explicit PartFile(const std::string& target) : target_(target) {
    // The counter is shared by every PartFile in the process, and with the pid it keeps two
    // downloads to one target from choosing the same name.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0;; ++attempt) {
      // O_EXCL: never an existing file, nor a link planted under the name.
      path_ = target + ".part" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ >= 0) return;
      // A name clash retries with the next counter value, up to 101 tries; any other open error is
      // thrown at once.
      if (errno != EEXIST || attempt >= 100) throw file_error(errno, "cannot create a file beside " + target);
    }
  }
  ~PartFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;

  // False with errno set when the bytes could not all be written.
  bool write(const char* data, std::size_t n) {
    while (n > 0) {
      const ssize_t done = ::write(fd_, data, n);
      if (done < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      data += done;
      n -= static_cast<std::size_t>(done);
    }
    return true;
  }

  void put_in_place() {
    const int fd = fd_;
    // fd_ is cleared before close so the destructor never closes it a second time, even when close
    // fails.
    fd_ = -1;
    if (::close(fd) != 0) throw file_error(errno, "cannot write " + target_);
    if (::rename(path_.c_str(), target_.c_str()) != 0) throw file_error(errno, "cannot write " + target_);
    path_.clear();
  }

 private:
  std::string target_;
  std::string path_;
  int fd_ = -1;
};

// Holds references to fetch's file and progress function, so it must not outlive that call.
struct Transfer {
  Transfer(CURL* c, PartFile& f, const progress_fn& p) : curl(c), file(f), progress(p) {}

  CURL* curl;
  PartFile& file;
  const progress_fn& progress;
  long long received = 0;
  long long total = -1;
  bool started = false;
  int write_errno = 0;
  std::exception_ptr failure;

  void start() {
    // Runs once, on the first body bytes or from finish, so the 0-block report comes exactly once.
    if (started) return;
    started = true;
    curl_off_t announced = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    total = announced >= 0 ? static_cast<long long>(announced) : -1;
    progress(0, block_size, total);
  }
  // Reports every block completed by `bytes` more.
  void take(std::size_t bytes) {
    // With 8192-byte blocks: 8000 received, then 10000 more, gives before 0 and 18000 / 8192 = 2,
    // so blocks 1 and 2 are reported.
    const long long before = received / block_size;
    received += static_cast<long long>(bytes);
    for (long long block = before + 1; block <= received / block_size; ++block) progress(block, block_size, total);
  }
  void finish() {
    start();
    // A trailing partial block counts as one more: 18000 bytes reports block 3; an exact multiple
    // reports nothing further.
    if (received % block_size != 0) progress(received / block_size + 1, block_size, total);
  }
};

size_t write_body(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t bytes = size * n;
  try {
    t->start();
    if (!t->file.write(data, bytes)) {
      t->write_errno = errno;
      // errno is saved right after the failed write, before any other call can change it.
      return 0;
    }
    t->take(bytes);
  } catch (...) {
    // Nothing may unwind through libcurl: kept, and thrown once it returned.
    t->failure = std::current_exception();
    return 0;
  }
  return bytes;
}

}  // namespace

void fetch(const std::string& url, const std::string& localname, const progress_fn& progress,
           const std::atomic<bool>& cancel, const limits& lim) {
  // The address is checked before the part file exists, so a refused address leaves no file
  // behind.
  auto address = checked_address(url);
  PartFile file(localname);
  char errbuf[CURL_ERROR_SIZE] = {0};
  // checked_address allows plain http to this computer only; redirects lead
  // to https alone.
  const curl::easy_handle easy = curl::make_easy(errbuf, "https");
  std::unique_ptr<CURLM, MultiFree> multi(curl_multi_init());
  if (!easy || !multi) throw url_error("the download could not start");
  CURL* c = easy.get();
  Transfer transfer(c, file, progress);
  curl_easy_setopt(c, CURLOPT_CURLU, address.get());
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, write_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  if (lim.connect > 0) curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, curl::to_ms(lim.connect));
  if (lim.stall > 0) {
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, lim.stall);
  }

  curl_multi_add_handle(multi.get(), c);
  int running = 1;
  CURLcode code = CURLE_OK;
  while (running) {
    if (cancel.load()) {
      curl_multi_remove_handle(multi.get(), c);
      // Throwing here unwinds multi, easy and file, so the part file is deleted.
      throw cancelled();
    }
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
      code = CURLE_RECV_ERROR;
      break;
    }
    // Waits at most 50 ms for activity, which bounds how long a cancel goes unseen.
    if (running) curl_multi_poll(multi.get(), nullptr, 0, 50, nullptr);
  }
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left)) {
    if (msg->msg == CURLMSG_DONE) code = msg->data.result;
  }
  curl_multi_remove_handle(multi.get(), c);

  // A callback exception comes first, as the write error libcurl reports for it is only its echo.
  if (transfer.failure) std::rethrow_exception(transfer.failure);
  // A write error with a saved errno is a local file failure; without one it falls through to
  // url_error.
  if (code == CURLE_WRITE_ERROR && transfer.write_errno) throw file_error(transfer.write_errno, "cannot write " + localname);
  if (code != CURLE_OK) throw url_error(errbuf[0] ? errbuf : curl_easy_strerror(code));
  // finish sends the last partial block, or the 0 report for an empty body, before the file takes
  // its name.
  transfer.finish();
  file.put_in_place();
}

}  // namespace platform::download
