/*
 * Builds libcurl easy handles with shared checked defaults, running libcurl's global
 * initialisation once per process, and turns limits in seconds into libcurl's milliseconds.
 */
#include "platform/curl_easy.h"

#include <cmath>
#include <mutex>

namespace platform::curl {

easy_handle make_easy(char* errbuf, const char* redirect_protocols) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  easy_handle easy(curl_easy_init());
  if (!easy) return easy;
  CURL* c = easy.get();
  errbuf[0] = '\0';
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, redirect_protocols);
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  return easy;
}

// Rounds up so a limit is never shortened: 0.0001 s gives 1 ms, not the 0 that libcurl takes as no
// limit.
long to_ms(double seconds) { return seconds > 0 ? static_cast<long>(std::ceil(seconds * 1000.0)) : 0; }

}  // namespace platform::curl
