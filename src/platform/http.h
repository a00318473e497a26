// The HTTP and HTTPS client, on libcurl: GET with query keys and POST with
// form fields, the reply's status and body as text. Certificates are always
// checked; only http and https are spoken (redirects included). A reply is
// outside input: its size is capped, and a request ends within its limits
// however slowly the server answers.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::http {

// Keys and values in the order they are sent.
using fields = std::vector<std::pair<std::string, std::string>>;

// Time-outs in seconds; 0 means none of that kind.
struct timeouts {
  double connect = 0;  // to set up the connection
  double read = 0;     // longest silence while the request goes out and the reply comes in
  double total = 0;    // for the whole request
};

// Why a request failed, for callers that tell failures apart.
enum class failure {
  none,
  connect,     // the name did not resolve or the connection was refused
  timeout,     // a time limit ran out: connecting, silence or the whole request
  status,      // the status is 400 to 599 (with fail_on_error_status)
  too_large,   // the reply is larger than options::max_reply
  incomplete,  // the connection closed before the reply was whole
  abandoned,   // options::abandoned turned true
  other,
};

struct response {
  // False when no whole reply came or, with fail_on_error_status, when the
  // status is 400 to 599.
  bool ok = false;
  failure kind = failure::none;
  long status = 0;
  // Empty unless ok (or a failing status, whose body is kept).
  std::string body;
  // Readable description of the failure ("" when ok).
  std::string error;
};

// Far above what any of the maker's scripts send (a score list, a post's
// answer, the update reply, the message of the day).
inline constexpr std::size_t default_max_reply = std::size_t{1} << 20;

struct options {
  timeouts limits{};
  // A status from 400 to 599 counts as a failure of the request.
  bool fail_on_error_status = true;
  // A reply body beyond this many bytes is a too_large failure, found as soon
  // as the server announces it or the bytes arrive; never more is held.
  std::size_t max_reply = default_max_reply;
  // When set and turned true (its waiter has gone), the request gives up
  // within a few hundredths of a second as a failure of kind `abandoned`.
  const std::atomic<bool>* abandoned = nullptr;
};

// At most the first max_quoted_chars characters of a reply body, for an error
// text (a malformed UTF-8 byte counts as one character), made printable as
// utf8::printable does.
inline constexpr std::size_t max_quoted_chars = 200;
std::string excerpt(std::string_view body);

// UTF-8 form encoding: unreserved characters kept, a space as "+", every
// other byte as %XX.
std::string form_encode(const fields& f);

// GET url?query (the query appended with "?" or "&").
response get(const std::string& url, const fields& query, const options& opt = {});
// POST url with an application/x-www-form-urlencoded body.
response post_form(const std::string& url, const fields& form, const options& opt = {});

}  // namespace platform::http
