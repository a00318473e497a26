// The scoreboard client against a loopback fixture server.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>

#include "support/env_scope.h"
#include "support/http_fixture.h"
#include "support/manual_clock.h"
#include "tools/functions.h"
#include "tools/scoreboard.h"

using testsupport::HttpFixture;
using testsupport::HttpReply;

namespace {

// Each test points BRISVANE_SERVER_URL at its own loopback server, and teardown restores the
// timeouts, which ServerFaultTable shortens.
class Scoreboard : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("BRISVANE_SERVER_URL", server.base_url().c_str(), 1); }
  void TearDown() override {
    ::unsetenv("BRISVANE_SERVER_URL");
    tools::reset_scoreboard_timeouts();
  }

  HttpFixture server;
};

// One reply line as the client parses it: name, points, the summary in base64, a field "x", and
// the posting time, separated by colons.
std::string line(const std::string& name, long long points, const std::string& summary, long long posted) {
  return name + ":" + std::to_string(points) + ":" + tools::string_base64_encode(summary) + ":x:" +
         std::to_string(posted);
}

// An error text where a list was expected is reported as a test failure, and an empty list is
// returned so the caller's checks still run.
std::vector<tools::score> entries(const std::variant<std::vector<tools::score>, std::string>& r) {
  if (const auto* e = std::get_if<std::string>(&r)) ADD_FAILURE() << "error text: " << *e;
  return std::holds_alternative<std::string>(r) ? std::vector<tools::score>{} : std::get<0>(r);
}

std::vector<std::string> names(const std::vector<tools::score>& list) {
  std::vector<std::string> out;
  for (const auto& s : list) out.push_back(s.name);
  return out;
}

}  // namespace

TEST_F(Scoreboard, ListRequestIsAGetWithActionThenBoard) {
  server.reply(200, line("ann", 5, "s", 1));
  entries(tools::get_scores("my board/ë", 10));
  const auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "GET");
  // The board name is URL-encoded: the space becomes '+', '/' becomes %2F, and ë is sent as its
  // two UTF-8 bytes.
  EXPECT_EQ(reqs[0].target, "/stridex/scoreboard.php?action=viewscores&board=my+board%2F%C3%AB");
  EXPECT_EQ(reqs[0].body, "");
  EXPECT_TRUE(reqs[0].raw.starts_with("GET /stridex/scoreboard.php?action=viewscores&board=my+board%2F%C3%AB HTTP/1.1\r\n"));
}

TEST_F(Scoreboard, PostRequestCarriesTheFormFieldsInOrder) {
  server.reply(200, "success 3");
  EXPECT_EQ(tools::post_score("Ada L", 100, "abc", "main", "abcdefghijklmno", "1.63"),
            (std::variant<long long, std::string>(3LL)));
  const auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "POST");
  EXPECT_EQ(reqs[0].target, "/stridex/scoreboard.php");
  EXPECT_EQ(reqs[0].header("Content-Type"), "application/x-www-form-urlencoded");
  // "abc" is "YWJj" in base64: four characters, so magic is 104.
  EXPECT_EQ(reqs[0].body, "name=Ada+L&score=100&summary=YWJj&board=main&magic=104&id=abcdefghijklmno&ver=1.63");
  // With another name, board and id, the magic number is still 104 for the same score and encoded
  // summary.
  EXPECT_EQ(tools::construct_magic_number("n", 100, "YWJj", "b", "i"), 104);
}

TEST_F(Scoreboard, ListReplies) {
  testsupport::ManualClock clock(2'000'000'000.0);
  const long long now = 2'000'000'000;
  struct Case {
    const char* what;
    std::string body;
    long long num;
    std::variant<std::vector<std::string>, std::string> want;  // names best first, or the error text
  };
  const std::string a = line("ann", 50, "level 3", now - 10);
  const std::string b = line("bob", 70, "level 4", now - 20);
  const std::string c = line("cy", 60, "level 2", now - 30);
  // An empty or whitespace-only body is an error text, not an empty list, while num 0 gives an
  // empty list; a line repeated exactly is listed once.
  const Case cases[] = {
      {"server error text", "error: unknown board", 10, std::string("error: unknown board")},
      {"empty", "", 10, std::string("error: no scores available")},
      {"blank", " \r\n \n", 10, std::string("error: no scores available")},
      {"best first", a + "\n" + b + "\n" + c + "\n", 10, std::vector<std::string>{"bob", "cy", "ann"}},
      {"num cuts the list", a + "\n" + b + "\n" + c, 2, std::vector<std::string>{"bob", "cy"}},
      {"num 0", a + "\n" + b, 0, std::vector<std::string>{}},
      {"duplicates and empty lines", a + "\n\n" + a + "\n" + b + "\n\n", 10, std::vector<std::string>{"bob", "ann"}},
      {"CRLF", a + "\r\n" + b + "\r\n", 10, std::vector<std::string>{"bob", "ann"}},
      {"malformed lines skipped",
       a + "\nno fields\nx:notanumber:" + tools::string_base64_encode("s") + ":x:1\ny:5:@@@@:x:1\nz:5:/w==:x:1\n" + b,
       10, std::vector<std::string>{"bob", "ann"}},
  };
  for (const auto& k : cases) {
    server.reply(200, k.body);
    const auto got = tools::get_scores("main", k.num);
    if (const auto* text = std::get_if<std::string>(&k.want)) {
      ASSERT_TRUE(std::holds_alternative<std::string>(got)) << k.what;
      EXPECT_EQ(std::get<std::string>(got), *text) << k.what;
    } else {
      EXPECT_EQ(names(entries(got)), std::get<0>(k.want)) << k.what;
    }
  }
}

TEST_F(Scoreboard, EntriesDecodeSummaryAndCountDownToExpiry) {
  testsupport::ManualClock clock(1'700'000'000.75);
  // Expiry is score_cleartime minus the age in whole seconds, with the clock's .75 dropped: a line
  // posted exactly score_cleartime ago gives 0, one posted 100 s ago gives score_cleartime - 100,
  // and an older one gives -5 and is still listed.
  server.reply(200, line("zoë", 9, "Zoë ✓ level 5", 1'700'000'000 - tools::score_cleartime) + "\n" +
                        line("new", 8, "", 1'700'000'000 - 100) + "\n" +
                        line("old", 7, "x", 1'700'000'000 - tools::score_cleartime - 5));
  const auto list = entries(tools::get_scores("main", 10));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].name, "zoë");
  EXPECT_EQ(list[0].score_, 9);
  EXPECT_EQ(list[0].summary, "Zoë ✓ level 5");
  EXPECT_EQ(list[0].expireing_in, 0);
  EXPECT_EQ(list[1].expireing_in, tools::score_cleartime - 100);
  EXPECT_EQ(list[1].summary, "");
  EXPECT_EQ(list[2].expireing_in, -5);
}

TEST_F(Scoreboard, EqualScoresKeepTheirOrder) {
  std::vector<tools::score> list = {{"a", 1, "", 0}, {"b", 5, "", 0}, {"c", 1, "", 0}, {"d", 5, "", 0}};
  // Sorting is by points, best first, and stable: b and d at 5 keep their order, then a and c at
  // 1.
  EXPECT_EQ(names(tools::get_max_score(list)), (std::vector<std::string>{"b", "d", "a", "c"}));
}

TEST_F(Scoreboard, PostReplies) {
  using result = std::variant<long long, std::string>;
  struct Case {
    const char* body;
    int return_type;
    result want;
  };
  const Case cases[] = {
      {"success 12", 1, 12LL},
      {"success:12\n", 1, 12LL},
      {"success 12", 0,
       std::string("Your score was posted, but you didn't make it to the top 10. Your position is 12. Better luck "
                   "next time!")},
      {"success 10", 0, std::string("Congradulations, you made it to the top 10! Your position is 10!")},
      {"success 1", 0, std::string("Congradulations! You have reached position 1!")},
      {"success 4", 7, std::string("error: invalid return type provided")},
      {"banned", 1, std::string("error: internal error posting score, banned")},
      {"success", 1, std::string("error: internal error posting score, success")},
      {"success twelve", 1, std::string("error: internal error posting score, success twelve")},
  };
  for (const auto& k : cases) {
    server.reply(200, k.body);
    EXPECT_EQ(tools::post_score("n", 1, "s", "b", "id", "1", k.return_type), k.want) << k.body;
  }
  // Each case makes exactly one request, so no reply is retried.
  EXPECT_EQ(server.requests().size(), std::size(cases));
}

// The server faults a flaky network or a hostile server brings, each for both
// requests: every one ends in an error text of its own kind, of bounded
// length, within the request's limits (shortened here; bench/scoreboard-faults
// measures them at their real values).
TEST_F(Scoreboard, ServerFaultTable) {
  // Shortened limits, in the order connect, read, total seconds, so the stall and trickle cases
  // end within about two seconds.
  tools::list_timeouts = {1, 1, 2};
  tools::post_timeouts = {1, 1, 2};
  const std::string list_prefix = "error retrieving scores. Make sure you have an active internet connection. ";
  const std::string post_prefix = "error posting score: make sure you have an active internet connection. ";
  testsupport::FullQueuePort full_queue;
  const std::string refused = "http://127.0.0.1:" + std::to_string(testsupport::refused_port());
  struct Case {
    const char* what;
    std::string url;  // "" for the fixture server
    HttpReply reply;
    const char* says;  // part of the HTTP client's description
  };
  const Case cases[] = {
      {"refused", refused, {}, "onnect"},
      {"full accept queue", full_queue.base_url(), {}, "Connection timed out: no connection within 1 seconds"},
      {"500", "", {.status = 500, .body = std::string(5000, 'e')}, "status 500"},
      {"stall", "", {.stall = true}, "timed out"},
      {"one byte at a time", "", {.fill_to = 60, .trickle = std::chrono::milliseconds(300)}, "timed out"},
      {"300 MB body", "", {.fill_to = 300'000'000}, "larger than 1048576 bytes"},
      {"body shorter than promised", "", {.body = "success 1", .content_length = 500}, "closed"},
  };
  for (const auto& k : cases) {
    // The scope sets the URL for this case only; cases without a URL use the fixture server.
    testsupport::EnvScope url("BRISVANE_SERVER_URL", k.url.empty() ? server.base_url() : k.url);
    if (k.url.empty()) {
      // Two replies are queued, one for the list request and one for the post that follows it.
      server.push_reply(k.reply);
      server.push_reply(k.reply);
    }
    const auto list = tools::get_scores("main", 10);
    const auto post = tools::post_score("n", 1, "s", "b", "id");
    for (const auto& [prefix, got] : {std::pair{list_prefix, std::get_if<std::string>(&list)},
                                      std::pair{post_prefix, std::get_if<std::string>(&post)}}) {
      ASSERT_NE(got, nullptr) << k.what;
      EXPECT_TRUE(got->starts_with(prefix)) << k.what << ": " << *got;
      EXPECT_NE(got->find(k.says), std::string::npos) << k.what << ": " << *got;
      // Each error must start with its request's prefix, name the fault and stay within 200
      // characters beyond the prefix, even when the server sends 5000 bytes of body.
      EXPECT_LE(got->size(), prefix.size() + 200) << k.what;
    }
  }
}

// A time field at either end of the 64-bit range still makes an entry.
TEST_F(Scoreboard, ExtremeTimesSaturateTheExpiry) {
  testsupport::ManualClock clock(2'000'000'000.0);
  server.reply(200, "a:1:cw==:x:-9223372036854775808\nb:2:cw==:x:9223372036854775807\n");
  const auto list = entries(tools::get_scores("main", 10));
  ASSERT_EQ(list.size(), 2u);
  // The list is best first, so b (2 points) is entry 0; for a, now - LLONG_MIN would overflow, and
  // the age saturates at LLONG_MAX, giving score_cleartime - LLONG_MAX.
  EXPECT_EQ(list[1].posted_time, LLONG_MIN);
  EXPECT_EQ(list[1].expireing_in, tools::score_cleartime - LLONG_MAX);
  EXPECT_EQ(list[0].posted_time, LLONG_MAX);
  EXPECT_EQ(list[0].expireing_in, tools::score_cleartime - (2'000'000'000LL - LLONG_MAX));
}

// The server's own error text is quoted, but never more than 200 characters of it.
TEST_F(Scoreboard, ErrorTextsQuoteTheStartOfALongBody) {
  const std::string tail(5000, 'z');
  server.reply(200, "error: " + tail);
  server.reply(200, "banned " + tail);
  // 200 characters of the server's text are quoted: "error: " is 7 of them, so 193 of the tail
  // follow it; for the post, "banned " plus 193 characters is quoted after the client's own
  // prefix.
  EXPECT_EQ(std::get<std::string>(tools::get_scores("main", 10)), "error: " + tail.substr(0, 193));
  EXPECT_EQ(std::get<std::string>(tools::post_score("n", 1, "s", "b", "id")),
            "error: internal error posting score, banned " + tail.substr(0, 193));
}

TEST_F(Scoreboard, NamesAndSummariesFromTheReplyArePrintable) {
  testsupport::ManualClock clock(2'000'000'000.0);
  struct Case {
    std::string name, summary;
    std::string want_name, want_summary;
  };
  // Control characters and bytes that are not valid UTF-8 each become U+FFFD: ESC, BEL, 0x01, NUL,
  // both bytes 0xFF and 0xFE, and a valid two-byte sequence that encodes a control character; tab
  // and newline in a summary are kept.
  const Case cases[] = {
      {"ann", "level 3", "ann", "level 3"},
      {"\x1b]0;x\x07", "a\x01" "b", "\uFFFD]0;x\uFFFD", "a\uFFFD" "b"},
      {"\xff\xfe" "ann", "tab\tand\nline", "\uFFFD\uFFFD" "ann", "tab\tand\nline"},
      {"\xc2\x9b" "1m", std::string("nul\0", 4), "\uFFFD" "1m", "nul\uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want_name);
    server.reply(200, line(c.name, 5, c.summary, 2'000'000'000));
    const auto list = entries(tools::get_scores("main", 10));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, c.want_name);
    EXPECT_EQ(list[0].summary, c.want_summary);
  }
  server.reply(200, std::string("error: \x01\x80", 9));
  // The server's error text is cleaned the same way, so its 0x01 and 0x80 each come back as
  // U+FFFD.
  EXPECT_EQ(std::get<std::string>(tools::get_scores("main", 10)), "error: \uFFFD\uFFFD");
}

TEST(ScoreboardSettings, ProductionTimeoutsAndAddress) {
  // Reset gives the real limits of 5 s to connect, 5 s per read and 15 s in all, for both
  // requests.
  tools::reset_scoreboard_timeouts();
  for (const auto& t : {tools::list_timeouts, tools::post_timeouts}) {
    EXPECT_EQ(t.connect, 5);
    EXPECT_EQ(t.read, 5);
    EXPECT_EQ(t.total, 15);
  }
  ::unsetenv("BRISVANE_SERVER_URL");
  EXPECT_TRUE(tools::scoreboard_url().starts_with("https://"));
  EXPECT_TRUE(tools::scoreboard_url().ends_with("/stridex/scoreboard.php"));
}
