// The HTTP and HTTPS client, on libcurl: GET with query keys and POST with
// form fields, the reply's status and body as text. Certificates are always
// checked; only http and https are spoken (redirects included).
#pragma once

#include <string>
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

struct response {
  // False when no reply came (name resolution, connection, time-out) or,
  // with fail_on_error_status, when the status is 400 to 599.
  bool ok = false;
  long status = 0;
  std::string body;
  // Readable description of the failure ("" when ok).
  std::string error;
};

struct options {
  timeouts limits;
  // A status from 400 to 599 counts as a failure of the request.
  bool fail_on_error_status = true;
};

// UTF-8 form encoding: unreserved characters kept, a space as "+", every
// other byte as %XX.
std::string form_encode(const fields& f);

// GET url?query (the query appended with "?" or "&").
response get(const std::string& url, const fields& query, const options& opt = {});
// POST url with an application/x-www-form-urlencoded body.
response post_form(const std::string& url, const fields& form, const options& opt = {});

}  // namespace platform::http
