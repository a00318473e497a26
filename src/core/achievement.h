// Achievement records. The game hands every achievement it names to
// unlock_achievement, which records and announces nothing; the store the
// readers below look at is the preference `achievements`: records joined by
// "[:]", each a list of fields joined by "{}" whose first is the name.
#pragma once

#include <string>
#include <vector>

namespace core::achievement {

// Accepts the three texts and does nothing.
void unlock_achievement(const std::string& name, const std::string& description, const std::string& summary);

// The stored records in order: the store split at every "[:]" (an empty
// store gives one empty record). include_summaries changes nothing.
std::vector<std::string> list_achievements(bool include_summaries = false);

// True when exactly one record's first field equals name, exactly.
bool is_unlocked(const std::string& name);

}  // namespace core::achievement
