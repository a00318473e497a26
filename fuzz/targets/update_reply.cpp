// The update check's reply, as the server's body.
#include "core/update_checker.h"
#include "fuzz.h"
#include "platform/utf8.h"

std::vector<std::string> fuzz_seeds() { return {}; }  // text seeds are kept in the corpus

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string body(fuzz::bytes(data, size));
  if (const auto fields = core::update_checker::read_reply(body)) {
    fuzz::require(fields->newver.find("||") == std::string::npos && fields->motd.find("||") == std::string::npos,
                  "the version and the message are whole fields");
    // The fields are spoken, so they come cleaned; "|" is ASCII and never part
    // of a longer sequence, so cleaning each field reads as cleaning the body.
    fuzz::require(platform::utf8::printable(fields->newver) == fields->newver &&
                      platform::utf8::printable(fields->motd) == fields->motd,
                  "nothing unprintable gets through");
    fuzz::require(platform::utf8::printable(body).find("||" + fields->newver + "||" + fields->motd) !=
                      std::string::npos,
                  "the fields come from the cleaned reply, in order");
  }
  return 0;
}
