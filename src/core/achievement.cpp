/*
 * Reads achievement records from the achievements preference; unlock_achievement writes nothing,
 * so a name counts as unlocked only when the preference already holds its record.
 */
#include "core/achievement.h"

#include "core/prefs.h"
#include "tools/functions.h"

namespace core::achievement {

void unlock_achievement(const std::string&, const std::string&, const std::string&) {}

std::vector<std::string> list_achievements(bool /*include_summaries*/) {
  return tools::string_split(prefs::achievements, "[:]");
}

bool is_unlocked(const std::string& name) {
  int found = 0;
  for (const std::string& record : list_achievements()) {
    if (tools::string_split(record, "{}").front() == name) ++found;
  }
  // A name recorded twice makes found 2, so it reads as locked.
  return found == 1;
}

}  // namespace core::achievement
