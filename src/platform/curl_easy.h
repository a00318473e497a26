// What the HTTP client and the download share of libcurl: one global
// initialisation, and a handle set up the one safe way (certificates and host
// names checked, http and https only, a bounded number of redirects).
#pragma once

#include <curl/curl.h>

#include <memory>

namespace platform::curl {

struct EasyFree {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
using easy_handle = std::unique_ptr<CURL, EasyFree>;

// A new handle that writes its failure text into errbuf (CURL_ERROR_SIZE
// bytes) and follows redirects only to the given protocols ("http,https" or
// "https"); empty when libcurl cannot make one.
easy_handle make_easy(char* errbuf, const char* redirect_protocols);

// Seconds as libcurl's milliseconds, rounded up; 0 (no limit) for none.
long to_ms(double seconds);

}  // namespace platform::curl
