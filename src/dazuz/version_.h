// The engine's version record.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace dazuz::_version {

inline constexpr std::string_view version_json = R"(
{
 "date": "2020-05-18T20:24:40+0200",
 "dirty": false,
 "error": null,
 "full-revisionid": "1a86dbb940d079885aacb1c2079355fbdcf423c6",
 "version": "1.1.1+2.g1a86dbb"
}
)";

// A member's value: null, a boolean or a text.
using Value = std::variant<std::nullptr_t, bool, std::string>;
using Versions = std::map<std::string, Value>;

// version_json parsed into a new mapping at every call.
Versions get_versions();

}  // namespace dazuz::_version
