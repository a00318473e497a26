/*
 * Turns the build's configured constants into strings, each built once on first call and kept for
 * the process. Only the server address is worked out again at every call.
 */
#include "platform/settings.h"

#include <cstdlib>

#include "bd_settings.h"

namespace platform::settings {

std::string server_base_url() {
  std::string url = BD_SETTING_SERVER_URL;
  // An empty variable counts as unset. Trailing slashes are then stripped from either source, so
  // "a/b//" becomes "a/b".
  if (const char* env = std::getenv("BRISVANE_SERVER_URL"); env && *env) url = env;
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

const std::string& pack_key() {
  static const std::string key = BD_SETTING_PACK_KEY;
  return key;
}

const std::string& save_key() {
  static const std::string key = BD_SETTING_SAVE_KEY;
  return key;
}

bool test_build() { return BD_SETTING_TEST_BUILD != 0; }

const std::string& test_build_number() {
  static const std::string number = BD_SETTING_TEST_BUILD_NUMBER;
  return number;
}

const std::string& contact_address() {
  static const std::string address = BD_SETTING_CONTACT_ADDRESS;
  return address;
}

}  // namespace platform::settings
