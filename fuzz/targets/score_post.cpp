// The score post's reply, as the server's body, in both result modes.
#include "platform/utf8.h"
#include "tools/scoreboard.h"
#include "fuzz.h"

std::vector<std::string> fuzz_seeds() { return {}; }  // text seeds are kept in the corpus

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::http::response reply = fuzz::reply_with_body(data, size);
  const std::string prefix = "error: internal error posting score, ";
  for (int mode : {tools::return_types::summary, tools::return_types::position}) {
    const auto result = tools::post_result_from_reply(reply, mode);
    if (const auto* text = std::get_if<std::string>(&result); text && text->starts_with(prefix))
      fuzz::require(platform::utf8::decode(*text).size() <= prefix.size() + platform::http::max_quoted_chars,
                    "an error text quotes at most the start of the body");
  }
  return 0;
}
