#include "platform/http.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cmath>

#include "platform/curl_easy.h"
#include "platform/utf8.h"

namespace platform::http {
namespace {

// The reply body, refused as soon as it would pass the cap.
struct Body {
  std::string* bytes;
  std::size_t cap;
  bool too_large = false;
};

size_t collect(char* data, size_t size, size_t n, void* user) {
  auto* b = static_cast<Body*>(user);
  const std::size_t len = size * n;
  if (len > b->cap - b->bytes->size()) {
    b->too_large = true;
    return 0;  // anything but len ends the transfer
  }
  b->bytes->append(data, len);
  return len;
}

// The read time-out: the longest silence while the request goes out and the
// reply comes in. It counts from the connection being up, so that a server
// that never answers the connection request is the connect limit's alone.
// Like libcurl's own time-outs it runs on real time, not on the game's clock
// hook.
struct Silence {
  double limit = 0;
  bool connected = false;
  curl_off_t last_down = -1;
  curl_off_t last_up = -1;
  std::chrono::steady_clock::time_point last_activity{};
  bool expired = false;
};

// Called by libcurl with each connection up, before the request goes out.
int on_connected(void* user, char*, char*, int, int) {
  auto* s = static_cast<Silence*>(user);
  s->connected = true;
  s->last_activity = std::chrono::steady_clock::now();
  return CURL_PREREQFUNC_OK;
}

int watch_silence(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
  auto* s = static_cast<Silence*>(user);
  if (!s->connected) return 0;
  const auto now = std::chrono::steady_clock::now();
  if (dlnow != s->last_down || ulnow != s->last_up) {
    s->last_down = dlnow;
    s->last_up = ulnow;
    s->last_activity = now;
    return 0;
  }
  if (std::chrono::duration<double>(now - s->last_activity).count() >= s->limit) {
    s->expired = true;
    return 1;
  }
  return 0;
}

failure kind_of(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT: return failure::connect;
    case CURLE_OPERATION_TIMEDOUT: return failure::timeout;
    case CURLE_FILESIZE_EXCEEDED: return failure::too_large;
    case CURLE_PARTIAL_FILE: return failure::incomplete;
    default: return failure::other;
  }
}

// The transfer on a multi handle of its own, looking at `abandoned` (when
// there is one) every few hundredths of a second (libcurl's own wait can last
// a second when the line is silent); CURLE_ABORTED_BY_CALLBACK once it is
// set. Every request takes this one path, with a flag or without, so what the
// tests show of a request holds for the game's, which always hands one.
CURLcode transfer(CURL* c, const std::atomic<bool>* abandoned) {
  CURLM* m = curl_multi_init();
  if (m == nullptr) return CURLE_OUT_OF_MEMORY;
  CURLcode code = CURLE_OK;
  if (curl_multi_add_handle(m, c) != CURLM_OK) {
    curl_multi_cleanup(m);
    return CURLE_FAILED_INIT;
  }
  for (int running = 1;;) {
    if (curl_multi_perform(m, &running) != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      break;
    }
    if (running == 0) {
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(m, &left))
        if (msg->msg == CURLMSG_DONE) code = msg->data.result;
      break;
    }
    if (abandoned != nullptr && abandoned->load()) {
      code = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    curl_multi_poll(m, nullptr, 0, 20, nullptr);
  }
  curl_multi_remove_handle(m, c);
  curl_multi_cleanup(m);
  return code;
}

std::string whole_seconds(double seconds) { return std::to_string(static_cast<long>(std::ceil(seconds))); }

// The limit that ends a connection attempt: the connect limit, or the whole
// request's when that is shorter.
double connect_limit(const timeouts& t) {
  if (t.connect > 0 && (t.total <= 0 || t.connect < t.total)) return t.connect;
  return t.total;
}

response perform(const std::string& url, const std::string* post_body, const options& opt) {
  response r;
  char errbuf[CURL_ERROR_SIZE] = {0};
  const curl::easy_handle curl = curl::make_easy(errbuf, "http,https");
  if (!curl) {
    r.error = "the HTTP client could not start";
    return r;
  }
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  Body body{&r.body, opt.max_reply};
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
  // Refuses an announced length beyond the cap before any of it is read.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(std::min<std::size_t>(opt.max_reply, INT64_MAX)));
  if (opt.limits.connect > 0) curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, curl::to_ms(opt.limits.connect));
  if (opt.limits.total > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, curl::to_ms(opt.limits.total));
  Silence silence{opt.limits.read};
  curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, on_connected);
  curl_easy_setopt(c, CURLOPT_PREREQDATA, &silence);
  if (opt.limits.read > 0) {
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, watch_silence);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &silence);
  }
  if (post_body) {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, post_body->c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(post_body->size()));
  }
  const CURLcode code = transfer(c, opt.abandoned);
  if (code != CURLE_OK) {
    r.kind = kind_of(code);
    if (opt.abandoned != nullptr && opt.abandoned->load()) {
      r.kind = failure::abandoned;
      r.error = "the request was given up";
    } else if (silence.expired) {
      r.kind = failure::timeout;
      r.error = "Read timed out: no reply for " + whole_seconds(opt.limits.read) + " seconds";
    } else if (r.kind == failure::timeout && !silence.connected) {
      r.error = "Connection timed out: no connection within " + whole_seconds(connect_limit(opt.limits)) + " seconds";
    } else if (body.too_large || r.kind == failure::too_large) {
      r.kind = failure::too_large;
      r.error = "the reply is larger than " + std::to_string(opt.max_reply) + " bytes";
    } else {
      r.error = errbuf[0] ? errbuf : curl_easy_strerror(code);
    }
    r.body.clear();
    return r;
  }
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
  if (opt.fail_on_error_status && r.status >= 400 && r.status <= 599) {
    r.kind = failure::status;
    r.error = "the server answered with status " + std::to_string(r.status) + " for url: " + url;
    return r;
  }
  r.ok = true;
  return r;
}

}  // namespace

std::string excerpt(std::string_view body) {
  // No character is longer than four bytes: the first max_quoted_chars
  // characters lie within that many times four bytes.
  std::u32string chars = utf8::decode(body.substr(0, max_quoted_chars * 4));
  if (chars.size() > max_quoted_chars) chars.resize(max_quoted_chars);
  return utf8::printable(utf8::encode(chars));
}

std::string form_encode(const fields& f) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (const auto& [key, value] : f) {
    if (!out.empty()) out += '&';
    for (const std::string* part : {&key, &value}) {
      for (unsigned char ch : *part) {
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' ||
            ch == '_' || ch == '.' || ch == '~') {
          out += static_cast<char>(ch);
        } else if (ch == ' ') {
          out += '+';
        } else {
          out += '%';
          out += hex[ch >> 4];
          out += hex[ch & 15];
        }
      }
      if (part == &key) out += '=';
    }
  }
  return out;
}

response get(const std::string& url, const fields& query, const options& opt) {
  std::string full = url;
  if (!query.empty()) {
    full += url.find('?') == std::string::npos ? '?' : '&';
    full += form_encode(query);
  }
  return perform(full, nullptr, opt);
}

response post_form(const std::string& url, const fields& form, const options& opt) {
  const std::string body = form_encode(form);
  return perform(url, &body, opt);
}

}  // namespace platform::http
