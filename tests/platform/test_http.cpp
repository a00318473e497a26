// The HTTP adapter's own rules, beyond what the scoreboard's tests show.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/http.h"
#include "support/http_fixture.h"

// A file URL is refused before any transfer: the result is not ok, carries a non-empty error and
// has an empty body.
TEST(Http, OnlyHttpAndHttpsAreSpoken) {
  const auto r = platform::http::get("file:///etc/hostname", {});
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.empty());
  EXPECT_EQ(r.body, "");
}

TEST(Http, ErrorStatusIsAFailureUnlessAskedOtherwise) {
  testsupport::HttpFixture server;
  server.reply(404, "missing");
  // Two identical replies are queued because the same path is fetched twice: once with default
  // options and once with fail_on_error_status turned off.
  server.reply(404, "missing");
  const auto failed = platform::http::get(server.base_url() + "/x", {});
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.status, 404);
  // With fail_on_error_status false, a 404 still counts as ok, and both the status and the body
  // come through as sent.
  const auto kept = platform::http::get(server.base_url() + "/x", {}, {.limits = {}, .fail_on_error_status = false});
  EXPECT_TRUE(kept.ok);
  EXPECT_EQ(kept.status, 404);
  EXPECT_EQ(kept.body, "missing");
}

TEST(Http, QueryJoinsAnExistingOneAndEncodesForms) {
  testsupport::HttpFixture server;
  server.reply(200, "ok");
  EXPECT_TRUE(platform::http::get(server.base_url() + "/p?a=1", {{"b c", "d&e=f+ë~"}}).ok);
  // The new pair joins the existing query with '&'. A space becomes '+'; '&', '=' and '+' are
  // percent-escaped; the non-ASCII letter goes out as escaped UTF-8 bytes; '~' is left as it is.
  EXPECT_EQ(server.requests().at(0).target, "/p?a=1&b+c=d%26e%3Df%2B%C3%AB~");
}

// Every way a request can go wrong has its kind and a short description, and
// the request ends within its limits however the server behaves. Each request
// carries a flag to give up by, as every request of the game does.
TEST(Http, FaultsHaveTheirKind) {
  using platform::http::failure;
  // The full-accept-queue port is expected to end in timeout, while the refused port and the
  // unresolvable .invalid name fail as connect.
  testsupport::FullQueuePort full_queue;
  testsupport::HttpFixture server;
  const std::string refused = "http://127.0.0.1:" + std::to_string(testsupport::refused_port());
  struct Case {
    const char* what;
    std::string url;  // "" for the fixture server
    testsupport::HttpReply reply;
    failure kind;
    bool given_up = false;  // the flag is set before the request starts
  };
  const Case cases[] = {
      {"refused", refused, {}, failure::connect},
      {"unknown name", "http://name.invalid", {}, failure::connect},
      {"full accept queue", full_queue.base_url(), {}, failure::timeout},
      {"500", "", {.status = 500, .body = "oops"}, failure::status},
      {"stall", "", {.stall = true}, failure::timeout},
      {"one byte at a time", "", {.fill_to = 60, .trickle = std::chrono::milliseconds(300)}, failure::timeout},
      {"announced 300 MB", "", {.fill_to = 300'000'000}, failure::too_large},
      {"unannounced 300 MB", "", {.fill_to = 300'000'000, .announce_length = false}, failure::too_large},
      {"shorter than promised", "", {.body = "success 1", .content_length = 500}, failure::incomplete},
      {"given up while connecting", full_queue.base_url(), {}, failure::abandoned, true},
  };
  for (const auto& k : cases) {
    if (k.url.empty()) server.push_reply(k.reply);
    // Only the last case starts with the flag already set, so that request must report abandoned
    // even though its port would otherwise time out.
    const std::atomic<bool> abandoned{k.given_up};
    const auto r = platform::http::get(k.url.empty() ? server.base_url() : k.url, {},
                                       {.limits = {1, 1, 2}, .abandoned = &abandoned});
    EXPECT_FALSE(r.ok) << k.what;
    EXPECT_EQ(r.kind, k.kind) << k.what << ": " << r.error;
    EXPECT_FALSE(r.error.empty()) << k.what;
    // Whatever the server sent, the error text stays at most 300 bytes.
    EXPECT_LE(r.error.size(), 300u) << k.what << ": " << r.error;
    // Only a status failure may keep the body it received; every other kind must leave the body
    // empty.
    if (k.kind != failure::status) {
      EXPECT_EQ(r.body, "") << k.what;
    }
  }
}

TEST(Http, ReplyCapIsAnOption) {
  testsupport::HttpFixture server;
  server.push_reply({.fill_to = 2000});
  server.push_reply({.fill_to = 2000, .announce_length = false});
  // The three queued replies are exactly the cap with a length header, exactly the cap without
  // one, and one byte over without one.
  server.push_reply({.fill_to = 2001, .announce_length = false});
  // The default cap is 1 << 20, which is 1048576 bytes.
  EXPECT_EQ(platform::http::default_max_reply, 1u << 20);
  const platform::http::options small{.max_reply = 2000};
  // A reply of exactly max_reply bytes is accepted whole, with or without a length header, so the
  // limit is inclusive.
  EXPECT_EQ(platform::http::get(server.base_url(), {}, small).body.size(), 2000u);
  EXPECT_EQ(platform::http::get(server.base_url(), {}, small).body.size(), 2000u);
  const auto over = platform::http::get(server.base_url(), {}, small);
  EXPECT_EQ(over.kind, platform::http::failure::too_large);
  // At 2001 bytes the request fails as too_large, and the message names the configured cap.
  EXPECT_EQ(over.error, "the reply is larger than 2000 bytes");
}

TEST(Http, ExcerptKeepsTheFirst200Characters) {
  using platform::http::excerpt;
  struct Case {
    std::string body;
    std::string want;
  };
  std::string e_acute;
  // Each é is two bytes in UTF-8, so this string holds 200 characters in 400 bytes. The case below
  // adds a 201st character that must be cut, which shows the count is in characters, not bytes.
  for (int k = 0; k < 200; ++k) e_acute += "é";
  // The control case passes an explicit length of 12 because its literal holds a NUL byte that
  // would otherwise end the string. The two-byte sequence in it counts as one character and yields
  // one U+FFFD.
  const Case cases[] = {
      {"short", "short"},
      {std::string(300, 'a'), std::string(200, 'a')},
      {e_acute + "é", e_acute},
      // A malformed byte counts as one character and reads U+FFFD.
      {std::string(1000, '\x80'), [] {
         std::string s;
         // Each of the 1000 lone continuation bytes becomes one three-byte U+FFFD, and only the
         // first 200 are kept: 600 bytes in all.
         for (int k = 0; k < 200; ++k) s += "\xEF\xBF\xBD";
         return s;
       }()},
      // Control characters read U+FFFD too; tab and line breaks stay.
      {std::string("a\0b\x1b\x7f\xc2\x9f\tc\r\nd", 12), "a\uFFFDb\uFFFD\uFFFD\uFFFD\tc\r\nd"},
      {std::string(300, '\x07'), [] {
         std::string s;
         // The 300 control bytes each read U+FFFD, so the excerpt is exactly 200 replacement
         // characters.
         for (int k = 0; k < 200; ++k) s += "\uFFFD";
         return s;
       }()},
  };
  // Only the first 20 bytes of a failing body go into the failure message, which keeps long inputs
  // readable.
  for (const auto& k : cases) EXPECT_EQ(excerpt(k.body), k.want) << k.body.substr(0, 20);
}
