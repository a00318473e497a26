// The save file's cipher: AES-256 in CFB mode with 8-bit segments, the key
// being the SHA-256 of the key text, and one fixed vector for every call.
// Nothing is added to the data: the output is exactly as long as the input,
// and the same data under the same key always gives the same bytes. A wrong
// key is not detected (the caller finds out when the bytes make no sense).
#pragma once

#include <string>
#include <string_view>

namespace tools {

// The initialisation vector of every call (16 ASCII letters). Files written
// under one value can only be read under the same value.
inline constexpr std::string_view iv = "plowgecuvbyzfrej";

std::string encrypt(std::string_view data, std::string_view key);
std::string decrypt(std::string_view data, std::string_view key);

}  // namespace tools
