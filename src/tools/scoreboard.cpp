#include "tools/scoreboard.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "dazuz/errors.h"
#include "dazuz/utils/number_to_words.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "tools/functions.h"

namespace tools {

platform::http::timeouts list_timeouts{5, 0, 15};
platform::http::timeouts post_timeouts{5, 5, 0};

void reset_scoreboard_timeouts() {
  list_timeouts = {5, 0, 15};
  post_timeouts = {5, 5, 0};
}

std::string scoreboard_url() { return platform::settings::server_base_url() + "/stridex/scoreboard.php"; }

namespace {

long long whole_seconds_now() { return static_cast<long long>(std::floor(platform::now())); }

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool read_whole(std::string_view s, long long& out) {
  return dazuz::utils::read_whole_number(s, out) == dazuz::utils::whole_text::ok;
}

std::string position_message(long long position) {
  if (position == 1) return "Congradulations! You have reached position 1!";
  if (position <= 10)
    return "Congradulations, you made it to the top 10! Your position is " + std::to_string(position) + "!";
  return "Your score was posted, but you didn't make it to the top 10. Your position is " + std::to_string(position) +
         ". Better luck next time!";
}

}  // namespace

score::score(std::string name_, long long points, const std::string& summary_, long long posted_time_)
    : name(std::move(name_)),
      score_(points),
      summary(string_base64_decode(summary_)),
      posted_time(posted_time_),
      expireing_in(score_cleartime - (whole_seconds_now() - posted_time_)) {}

long long gi(const score& entry) { return entry.score_; }

std::vector<score> get_max_score(std::vector<score> lst) {
  std::stable_sort(lst.begin(), lst.end(), [](const score& a, const score& b) { return gi(a) > gi(b); });
  return lst;
}

long long construct_magic_number(const std::string& name, long long points, const std::string& summary,
                                 const std::string& board, const std::string& score_id, const std::string& ver) {
  return string_len(summary) + points;
}

std::variant<std::vector<score>, std::string> get_scores(const std::string& board, long long num) {
  const auto reply = platform::http::get(scoreboard_url(), {{"action", "viewscores"}, {"board", board}},
                                         {.limits = list_timeouts});
  if (!reply.ok)
    return "error retrieving scores. Make sure you have an active internet connection. " + reply.error;
  const std::string& body = reply.body;
  if (body.starts_with("error:")) return body;
  if (std::all_of(body.begin(), body.end(), is_space)) return std::string("error: no scores available");

  std::vector<score> entries;
  std::unordered_set<std::string> seen;
  for (const std::string& line : string_split(body, "\n")) {
    if (line.empty() || !seen.insert(line).second) continue;
    // A line without five fields, whole numbers and a base64 summary of
    // UTF-8 text is skipped.
    const auto fields = string_split(line, ":");
    long long points = 0;
    long long posted = 0;
    if (fields.size() < 5 || !read_whole(fields[1], points) || !read_whole(fields[4], posted)) continue;
    try {
      entries.emplace_back(fields[0], points, fields[2], posted);
    } catch (const dazuz::InvalidValue&) {
    }
  }
  entries = get_max_score(std::move(entries));
  const auto keep = static_cast<std::size_t>(std::clamp<long long>(num, 0, static_cast<long long>(entries.size())));
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(keep), entries.end());
  return entries;
}

std::variant<long long, std::string> post_score(const std::string& name, long long points, const std::string& summary,
                                                const std::string& board, const std::string& score_id,
                                                const std::string& ver, int return_type) {
  const std::string encoded = string_base64_encode(summary);
  const long long magic = construct_magic_number(name, points, encoded, board, score_id, ver);
  const auto reply = platform::http::post_form(scoreboard_url(),
                                               {{"name", name},
                                                {"score", std::to_string(points)},
                                                {"summary", encoded},
                                                {"board", board},
                                                {"magic", std::to_string(magic)},
                                                {"id", score_id},
                                                {"ver", ver}},
                                               {.limits = post_timeouts});
  if (!reply.ok)
    return "error posting score: make sure you have an active internet connection. " + reply.error;
  const std::string& body = reply.body;
  long long position = 0;
  if (!body.starts_with("success") || body.size() < 8 || !read_whole(std::string_view(body).substr(8), position))
    return "error: internal error posting score, " + body;
  if (return_type == return_types::summary) return position_message(position);
  if (return_type == return_types::position) return position;
  return std::string("error: invalid return type provided");
}

}  // namespace tools
