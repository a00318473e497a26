// The score list reply, as the server's body.
#include "platform/utf8.h"
#include "tools/scoreboard.h"
#include "fuzz.h"

// With no generated seeds, a replay given no files runs nothing and so exits with status 1.
std::vector<std::string> fuzz_seeds() { return {}; }  // text seeds are kept in the corpus

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::http::response reply = fuzz::reply_with_body(data, size);
  // The same reply is parsed under three limits; with 0, any successful parse must yield an empty
  // list.
  for (long long num : {0LL, 3LL, 10LL}) {
    const auto result = tools::scores_from_reply(reply, num);
    // The result holds either an error text or the parsed score list.
    if (const auto* text = std::get_if<std::string>(&result)) {
      fuzz::require(text->starts_with("error"), "a failure is an error text");
      fuzz::require(platform::utf8::decode(*text).size() <= platform::http::max_quoted_chars,
                    "an error text quotes at most the start of the body");
    } else {
      const auto& list = std::get<std::vector<tools::score>>(result);
      fuzz::require(list.size() <= static_cast<std::size_t>(num), "at most num entries");
      // Starting at 1 compares each neighbouring pair; empty and one-entry lists pass unchecked.
      for (std::size_t k = 1; k < list.size(); ++k)
        fuzz::require(list[k - 1].score_ >= list[k].score_, "best first");
    }
  }
  return 0;
}
