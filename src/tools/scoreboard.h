// The online scoreboard's client: lists the best entries of a board and posts
// a score, each in one blocking request to the maker's server. Every failure
// comes back as a text beginning with "error" in place of the result.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "platform/http.h"

namespace tools {

// The scoreboard script on the maker's server (platform::settings::server_base_url()).
std::string scoreboard_url();

// Seconds an entry stays on the board after it was posted (7 days).
inline constexpr long long score_cleartime = 604800;

// The two result modes of post_score.
namespace return_types {
inline constexpr int summary = 0;
inline constexpr int position = 1;
}  // namespace return_types

// Time-outs of the two requests, alike: 5 s to connect, 5 s of silence while
// waiting and 15 s in all, so a server that trickles its reply cannot hold the
// game. Tests shorten them; reset_scoreboard_timeouts puts these values back.
// Either reply is capped at platform::http::default_max_reply.
extern platform::http::timeouts list_timeouts;
extern platform::http::timeouts post_timeouts;
void reset_scoreboard_timeouts();

// One entry of a board.
class score {
 public:
  // summary is the base64 (standard alphabet, padded) of UTF-8 text; anything
  // else is an InvalidValue. The name and the summary come from the server:
  // both are kept as platform::utf8::printable makes them, since they are
  // spoken. expireing_in is taken from the clock now.
  score(std::string name, long long points, const std::string& summary, long long posted_time);

  std::string name;
  long long score_;  // the points ("score" cannot name a member of class score)
  std::string summary;
  long long posted_time;  // seconds since 1970-01-01 00:00 UTC
  // score_cleartime - (now - posted_time); negative once overdue.
  long long expireing_in;
};

// The sort key of get_max_score: the entry's points.
long long gi(const score& entry);

// The board's entries, best first, at most num of them; or an error text.
// An error text quotes at most platform::http::max_quoted_chars of a body.
std::variant<std::vector<score>, std::string> get_scores(const std::string& board, long long num);

// With return_type position (1) the board position, with summary (0) a
// message text; or an error text.
std::variant<long long, std::string> post_score(const std::string& name, long long points, const std::string& summary,
                                                const std::string& board, const std::string& score_id,
                                                const std::string& ver = "1",
                                                int return_type = return_types::position);

// What get_scores and post_score make of the reply to their request.
std::variant<std::vector<score>, std::string> scores_from_reply(const platform::http::response& reply,
                                                                long long num);
std::variant<long long, std::string> post_result_from_reply(const platform::http::response& reply, int return_type);

// The entries ordered by points, highest first; equal points keep their order.
std::vector<score> get_max_score(std::vector<score> lst);

// The tag sent as "magic": the length of summary (characters) plus the points.
long long construct_magic_number(const std::string& name, long long points, const std::string& summary,
                                 const std::string& board, const std::string& score_id, const std::string& ver = "1");

}  // namespace tools
