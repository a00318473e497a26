// What the player did in a run, counted as it happens by the parts of the
// run, and told at game over in sentences: in a dialog about "You", or as one
// text about "They" for the posted score. Never saved.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace core::playerstats {

// The keyword arguments of generate_stats.
struct stats_options {
  bool me = true;                   // "You" (else "They")
  std::string return_type = "dlg";  // "dlg": shown as dialogs; anything else: returned
};

class game_stats {
 public:
  std::int64_t avoided_hazards = 0;
  std::int64_t avoided_blades = 0;
  std::int64_t avoided_bombs = 0;
  std::int64_t jumps = 0;
  std::int64_t steps = 0;
  std::int64_t bombs_hit = 0;
  std::int64_t walls_smashed = 0;
  std::int64_t boulders_smashed = 0;
  std::int64_t unlocked_gates = 0;
  std::int64_t used_lives = 0;

  // One sentence per counter above 0 (bombs_hit gives none), in a fixed
  // order. "dlg" shows them with extended_dialogs, joined by ".\r\n", and
  // returns no value; any other return_type returns them joined by ". ".
  std::optional<std::string> generate_stats(const stats_options& o = {}) const;
};

// The run's record. A run that ends in a death gets a fresh one; users read
// it here every time, never through a kept reference.
extern game_stats gs;

// gs back to all zeros.
void load();

}  // namespace core::playerstats
