// The HTTP adapter's own rules, beyond what the scoreboard's tests show.
#include <gtest/gtest.h>

#include "platform/http.h"
#include "support/http_fixture.h"

TEST(Http, OnlyHttpAndHttpsAreSpoken) {
  const auto r = platform::http::get("file:///etc/hostname", {});
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.empty());
  EXPECT_EQ(r.body, "");
}

TEST(Http, ErrorStatusIsAFailureUnlessAskedOtherwise) {
  testsupport::HttpFixture server;
  server.reply(404, "missing");
  server.reply(404, "missing");
  const auto failed = platform::http::get(server.base_url() + "/x", {});
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.status, 404);
  const auto kept = platform::http::get(server.base_url() + "/x", {}, {.limits = {}, .fail_on_error_status = false});
  EXPECT_TRUE(kept.ok);
  EXPECT_EQ(kept.status, 404);
  EXPECT_EQ(kept.body, "missing");
}

TEST(Http, QueryJoinsAnExistingOneAndEncodesForms) {
  testsupport::HttpFixture server;
  server.reply(200, "ok");
  EXPECT_TRUE(platform::http::get(server.base_url() + "/p?a=1", {{"b c", "d&e=f+ë~"}}).ok);
  EXPECT_EQ(server.requests().at(0).target, "/p?a=1&b+c=d%26e%3Df%2B%C3%AB~");
}
