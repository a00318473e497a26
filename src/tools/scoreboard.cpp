/*
 * Fetches and posts scoreboard entries over HTTP against one fixed script on the configured
 * server. get_scores and post_score each copy the current timeout globals and the URL into a
 * request run through wait_for_request. The raw response then goes to scores_from_reply or
 * post_result_from_reply, which turn it into entries or a message. Reply lines are split into
 * fields and become score objects, then are ordered by points, highest first.
 */
#include "tools/scoreboard.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string_view>
#include <unordered_set>

#include "dazuz/errors.h"
#include "dazuz/utils/number_to_words.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "platform/utf8.h"
#include "tools/functions.h"

namespace tools {

namespace {
// Both kinds of request start from these limits, and reset_scoreboard_timeouts restores them.
constexpr platform::http::timeouts request_timeouts{5, 5, 15};
}  // namespace

// Each request copies the limits when it starts, so changing them affects only requests made
// afterwards.
platform::http::timeouts list_timeouts = request_timeouts;
platform::http::timeouts post_timeouts = request_timeouts;

void reset_scoreboard_timeouts() {
  list_timeouts = request_timeouts;
  post_timeouts = request_timeouts;
}

std::string scoreboard_url() { return platform::settings::server_base_url() + "/stridex/scoreboard.php"; }

namespace {

long long whole_seconds_now() { return static_cast<long long>(std::floor(platform::now())); }

// This matches space and the ASCII controls tab through carriage return.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// a - b, held at the nearest end of the range instead of overflowing: the
// times come from the reply and may be anything.
long long saturating_sub(long long a, long long b) {
  long long r = 0;
  // For example, a = 0 and b = LLONG_MIN overflows, and because b is negative the result is
  // LLONG_MAX.
  if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? LLONG_MAX : LLONG_MIN;
  return r;
}

bool read_whole(std::string_view s, long long& out) {
  return dazuz::utils::read_whole_number(s, out) == dazuz::utils::whole_text::ok;
}

// Position 1 has its own message, and anything up to 10 gets the top-10 message, including 0 or a
// negative position.
std::string position_message(long long position) {
  if (position == 1) return "Congradulations! You have reached position 1!";
  if (position <= 10)
    return "Congradulations, you made it to the top 10! Your position is " + std::to_string(position) + "!";
  return "Your score was posted, but you didn't make it to the top 10. Your position is " + std::to_string(position) +
         ". Better luck next time!";
}

}  // namespace

// Name and summary are reduced to printable text, the summary after base64 decoding. expireing_in
// is score_cleartime minus the entry's age in seconds, so an entry posted 100 seconds ago has
// score_cleartime - 100.
score::score(std::string name_, long long points, const std::string& summary_, long long posted_time_)
    : name(platform::utf8::printable(name_)),
      score_(points),
      summary(platform::utf8::printable(string_base64_decode(summary_))),
      posted_time(posted_time_),
      expireing_in(saturating_sub(score_cleartime, saturating_sub(whole_seconds_now(), posted_time_))) {}

long long gi(const score& entry) { return entry.score_; }

std::vector<score> get_max_score(std::vector<score> lst) {
  // The sort is stable, so entries with equal points keep the order of the reply.
  std::stable_sort(lst.begin(), lst.end(), [](const score& a, const score& b) { return gi(a) > gi(b); });
  return lst;
}

long long construct_magic_number(const std::string& name, long long points, const std::string& summary,
                                 const std::string& board, const std::string& score_id, const std::string& ver) {
  // The value is string_len of the summary plus the points; the other arguments do not enter it.
  return string_len(summary) + points;
}

std::variant<std::vector<score>, std::string> scores_from_reply(const platform::http::response& reply,
                                                                long long num) {
  if (!reply.ok)
    return "error retrieving scores. Make sure you have an active internet connection. " + reply.error;
  const std::string_view body = reply.body;
  // A reply that starts with "error:" is passed on as an excerpt, and an empty or whitespace-only
  // body means there are no scores.
  if (body.starts_with("error:")) return platform::http::excerpt(body);
  if (std::all_of(body.begin(), body.end(), is_space)) return std::string("error: no scores available");

  std::vector<score> entries;
  std::unordered_set<std::string_view> seen;
  // The loop runs to body.size() inclusive so that a last line without a newline is still read.
  // The npos from find is clamped, and from = size + 1 ends the loop.
  for (std::size_t from = 0; from <= body.size();) {
    const std::size_t end = std::min(body.find('\n', from), body.size());
    const std::string_view line = body.substr(from, end - from);
    from = end + 1;
    if (line.empty()) continue;
    // A line without five fields, whole numbers and a base64 summary of
    // UTF-8 text is skipped.
    std::string_view fields[5];
    std::size_t count = 0;
    // At most five fields are taken, so in "a:b:c:d:e:f" the "f" is ignored. The fields used are
    // name, points, base64 summary and posting time; the fourth field is not used.
    for (std::size_t at = 0; count < 5;) {
      const std::size_t colon = line.find(':', at);
      fields[count++] = line.substr(at, colon - at);  // without a colon: to the end
      if (colon == std::string_view::npos) break;
      at = colon + 1;
    }
    long long points = 0;
    long long posted = 0;
    if (count < 5 || !read_whole(fields[1], points) || !read_whole(fields[4], posted)) continue;
    // Identical lines count once. The views in seen point into body, which outlives the loop.
    if (!seen.insert(line).second) continue;
    try {
      // An entry whose construction throws InvalidValue drops only that line.
      entries.emplace_back(std::string(fields[0]), points, std::string(fields[2]), posted);
    } catch (const dazuz::InvalidValue&) {
    }
  }
  entries = get_max_score(std::move(entries));
  // num is clamped to 0..size, so -3 keeps nothing and 50 with 12 entries keeps all 12.
  const auto keep = static_cast<std::size_t>(std::clamp<long long>(num, 0, static_cast<long long>(entries.size())));
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(keep), entries.end());
  return entries;
}

std::variant<std::vector<score>, std::string> get_scores(const std::string& board, long long num) {
  const std::string url = scoreboard_url();
  // The lambda captures copies of the URL, board and limits, and these stay fixed for the request.
  const platform::http::timeouts limits = list_timeouts;
  return scores_from_reply(wait_for_request<platform::http::response>([url, board, limits](const auto& abandoned) {
                             return platform::http::get(url, {{"action", "viewscores"}, {"board", board}},
                                                        {.limits = limits, .abandoned = &abandoned});
                           }),
                           num);
}

std::variant<long long, std::string> post_result_from_reply(const platform::http::response& reply, int return_type) {
  if (!reply.ok)
    return "error posting score: make sure you have an active internet connection. " + reply.error;
  const std::string_view body = reply.body;
  long long position = 0;
  // The byte after "success" is skipped whatever it is, so "success:7" and "success 7" both give
  // 7.
  if (!body.starts_with("success") || body.size() < 8 || !read_whole(body.substr(8), position))
    return "error: internal error posting score, " + platform::http::excerpt(body);
  if (return_type == return_types::summary) return position_message(position);
  if (return_type == return_types::position) return position;
  // A return_type that is neither summary nor position still posts the score but returns this
  // error text.
  return std::string("error: invalid return type provided");
}

std::variant<long long, std::string> post_score(const std::string& name, long long points, const std::string& summary,
                                                const std::string& board, const std::string& score_id,
                                                const std::string& ver, int return_type) {
  // The summary is base64-encoded, and the encoded text is used for both the magic number and the
  // form field.
  const std::string encoded = string_base64_encode(summary);
  const long long magic = construct_magic_number(name, points, encoded, board, score_id, ver);
  const platform::http::fields form = {{"name", name},   {"score", std::to_string(points)},
                                       {"summary", encoded}, {"board", board},
                                       {"magic", std::to_string(magic)}, {"id", score_id},
                                       {"ver", ver}};
  const std::string url = scoreboard_url();
  const platform::http::timeouts limits = post_timeouts;
  return post_result_from_reply(wait_for_request<platform::http::response>([url, form, limits](const auto& abandoned) {
                                  return platform::http::post_form(url, form,
                                                                   {.limits = limits, .abandoned = &abandoned});
                                }),
                                return_type);
}

}  // namespace tools
