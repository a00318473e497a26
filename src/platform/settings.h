// The build's settings (see cmake/bd_settings.h.in). Keys are never logged or shown.
#pragma once

#include <string>

namespace platform::settings {

// The maker's server base address, without a trailing slash. The environment
// variable BRISVANE_SERVER_URL overrides the built-in value at run time.
std::string server_base_url();
// Key text of the sound pack.
const std::string& pack_key();
// Key text of the save file.
const std::string& save_key();
// Whether this is a test build, and its number.
bool test_build();
const std::string& test_build_number();
// The maker's contact address, for players to write to.
const std::string& contact_address();

}  // namespace platform::settings
