/*
 * Turns the single run record gs into end-of-run sentences, one per counter above zero, and either
 * shows them as dialogs or hands them back as one text. load replaces gs with a zeroed record.
 */
#include "core/playerstats.h"

#include <vector>

#include "tools/dlgs.h"

namespace core::playerstats {

game_stats gs;

std::optional<std::string> game_stats::generate_stats(const stats_options& o) const {
  const std::string subject = o.me ? "You" : "They";
  const std::string lower = o.me ? "you" : "they";
  const std::string possessive = o.me ? "your" : "they're";
  const auto n = [](std::int64_t count) { return std::to_string(count); };
  // Each sentence is paired with its own counter so the loop can skip zero or negative counts
  // while keeping this fixed order.
  const std::pair<std::int64_t, std::string> sentences[] = {
      {avoided_bombs, subject + " avoided " + n(avoided_bombs) + " bombs"},
      {avoided_blades, subject + " avoided " + n(avoided_blades) + " blades"},
      {avoided_hazards, subject + " jumped over " + n(avoided_hazards) + " hazards"},
      {steps, subject + " walked " + n(steps) + " steps in the game"},
      {jumps, subject + " jumped " + n(jumps) + " times"},
      {walls_smashed, subject + " smashed  " + possessive + " way through " + n(walls_smashed) + " walls"},
      {boulders_smashed, subject + " destroyed " + n(boulders_smashed) + " boulders"},
      {unlocked_gates, lower + " unlocked " + n(unlocked_gates) + " gates"},
      {used_lives, lower + " used " + n(used_lives) + " lives  in this game"},
  };
  const bool dialog = o.return_type == "dlg";
  // The separator goes only between sentences. With steps 12, jumps 3 and every other counter 0,
  // the text form is "You walked 12 steps in the game. You jumped 3 times".
  const std::string separator = dialog ? ".\r\n" : ". ";
  std::string joined;
  for (const auto& [count, sentence] : sentences) {
    if (count <= 0) continue;
    joined += (joined.empty() ? "" : separator) + sentence;
  }
  // When every counter is zero the text form is an empty string, not an absent value.
  if (!dialog) return joined;
  tools::dlgs::extended_dialogs(joined);
  return std::nullopt;
}

void load() { gs = game_stats{}; }

}  // namespace core::playerstats
