#include "core/prefs.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

#include "dazuz/errors.h"
#include "platform/desktop.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "tools/functions.h"

namespace core::prefs {

namespace {

constexpr long long default_playlogo = 1, default_mcrate = 250, default_showruns = 1, default_firsttime = 1,
                    default_coins = 0, default_scoreposts = 0, default_numberofscores = 10, default_mmv = 0;

// The lowest and highest speech rate a stored mcrate may hold.
constexpr long long min_mcrate = 50, max_mcrate = 600;

const char* const folder_name = "Skelvanto";
const char* const save_file_name = ".dodero.DovevidEzezav";

std::unique_ptr<std::string> savepath_;
std::unique_ptr<tools::savedata> sd_;

std::string application_data_folder() {
  const std::string& system = platform::platform_name();
  const std::string home = platform::desktop::home_folder();
  if (system == "Windows") {
    // The shell's roaming application-data folder, as the process environment carries it.
    auto roaming = tools::read_environment_variable("APPDATA");
    return (roaming && !roaming->empty() ? *roaming : home + "/AppData/Roaming") + "/" + folder_name;
  }
  if (system == "Darwin") return home + "/Library/Application Support/" + folder_name;
  std::string hidden = std::string(".") + folder_name;
  std::replace(hidden.begin(), hidden.end(), ' ', '_');
  return home + "/" + hidden;
}

// A save file holding a preference of the wrong kind was not written by the
// game: it is damaged, and loading it stops before any preference changes
// (the next save would otherwise write a default over the player's value).
[[noreturn]] void damaged(const std::string& why) {
  throw tools::DeserialisationError("the save file " + sd().fn + " is damaged or was written with another key: " +
                                    why);
}

// A stored number as a whole number when it is one exactly: a whole number,
// a truth value (0 or 1), or a floating-point number with nothing after the
// point within the 64-bit range.
std::optional<long long> whole(const tools::savevalue& value) {
  if (const auto* n = std::get_if<long long>(&value)) return *n;
  if (const auto* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
  if (const auto* d = std::get_if<double>(&value)) {
    // -2^63 is held exactly; 2^63 is the first value past the range.
    constexpr double limit = 9223372036854775808.0;
    if (std::isfinite(*d) && std::trunc(*d) == *d && *d >= -limit && *d < limit) return static_cast<long long>(*d);
  }
  return std::nullopt;
}

void check_kind(const tools::savemap& map, const char* key, bool text, bool may_be_none = false) {
  const tools::savevalue* stored = map.find(key);
  if (!stored) return;
  if (may_be_none && std::holds_alternative<std::nullptr_t>(*stored)) return;
  if (text ? std::holds_alternative<std::string>(*stored) : whole(*stored).has_value()) return;
  damaged(std::string("the value of ") + key + (text ? " is not a text" : " is not a whole number"));
}

void check_kinds(const tools::savemap& map) {
  for (const char* key : {"playlogo", "mcrate", "showruns", "firsttime", "coins", "scoreposts", "numberofscores", "mmv"})
    check_kind(map, key, false);
  check_kind(map, "name", true, true);
  for (const char* key : {"motdhash", "achievements"}) check_kind(map, key, true);
}

// Takes the stored value (of the variable's kind, checked before) when it
// passes the check, else the default. A key not stored changes nothing.
template <class T, class Check>
void take(const char* key, T& variable, const T& fallback, Check check) {
  const auto stored = sd().get(key);
  if (!stored) return;
  if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    if (const auto* text = std::get_if<std::string>(&*stored)) variable = *text;
    else variable = std::nullopt;
  } else {
    if constexpr (std::is_same_v<T, long long>) {
      const long long value = *whole(*stored);
      variable = check(value) ? value : fallback;
    } else {
      const T& value = std::get<T>(*stored);
      variable = check(value) ? value : fallback;
    }
  }
}

template <class T>
void take(const char* key, T& variable, const T& fallback) {
  take(key, variable, fallback, [](const auto&) { return true; });
}

tools::savevalue stored(const std::optional<std::string>& text) {
  if (text) return *text;
  return nullptr;
}

}  // namespace

long long playlogo = default_playlogo;
long long mcrate = default_mcrate;
long long showruns = default_showruns;
long long firsttime = default_firsttime;
long long coins = default_coins;
long long scoreposts = default_scoreposts;
long long numberofscores = default_numberofscores;
std::optional<std::string> name{std::in_place};
std::string motdhash;
std::string achievements;
long long mmv = default_mmv;
std::string ttsvoice;

const std::string& savepath() {
  if (!savepath_) {
    std::string folder = application_data_folder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder)) {
      throw dazuz::OSError("cannot make the save folder " + folder + ": " +
                           (error ? error.message() : std::string("a file is in the way")));
    }
    savepath_ = std::make_unique<std::string>(std::move(folder));
  }
  return *savepath_;
}

tools::savedata& sd() {
  if (!sd_) sd_ = std::make_unique<tools::savedata>(savepath() + "/" + save_file_name, platform::settings::save_key());
  return *sd_;
}

void check_save_file() {
  try {
    sd().check_file();
  } catch (const tools::DeserialisationError& e) {
    damaged(e.what());
  }
}

void load_prefs() {
  auto& store = sd();
  // The file is read into a map of its own that becomes the store's only once
  // every kind has passed: a failed load leaves the store as it was, so a
  // caller that catches the error and saves writes back what the store held,
  // not the damaged file's entries.
  tools::savedata file(store.fn, store.key);
  bool found = false;
  try {
    found = !file.load().has_value();
  } catch (const tools::DeserialisationError& e) {
    damaged(e.what());
  }
  // No file: the store keeps its map.
  check_kinds(found ? file.dic : store.dic);
  if (found) store.dic = std::move(file.dic);
  take("playlogo", playlogo, default_playlogo);
  take("mcrate", mcrate, default_mcrate,
       [](long long rate) { return rate >= min_mcrate && rate <= max_mcrate; });
  take("showruns", showruns, default_showruns);
  take("firsttime", firsttime, default_firsttime);
  take("coins", coins, default_coins);
  take("scoreposts", scoreposts, default_scoreposts);
  take("numberofscores", numberofscores, default_numberofscores);
  take("name", name, std::optional<std::string>(""));
  take("motdhash", motdhash, std::string());
  take("achievements", achievements, std::string());
  take("mmv", mmv, default_mmv);
  // Only the music keys' range can be faded to and from in reasonable time.
  mmv = std::clamp(mmv, mmv_lowest, mmv_highest);
}

void save_prefs() {
  auto& store = sd();
  store.add("playlogo", playlogo);
  store.add("scoreposts", scoreposts);
  store.add("showruns", showruns);
  store.add("firsttime", firsttime);
  store.add("mcrate", mcrate);
  store.add("achievements", achievements);
  store.add("coins", coins);
  store.add("mmv", mmv);
  store.add("ttsvoice", ttsvoice);
  store.add("name", stored(name));
  store.add("motdhash", motdhash);
  store.add("numberofscores", numberofscores);
  store.save();
}

void add_coins(long long amount) {
  if (__builtin_add_overflow(coins, amount, &coins)) {
    coins = amount > 0 ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
  }
}

void reset() {
  playlogo = default_playlogo;
  mcrate = default_mcrate;
  showruns = default_showruns;
  firsttime = default_firsttime;
  coins = default_coins;
  scoreposts = default_scoreposts;
  numberofscores = default_numberofscores;
  name = std::string();
  motdhash.clear();
  achievements.clear();
  mmv = default_mmv;
  ttsvoice.clear();
  sd_.reset();
  savepath_.reset();
}

}  // namespace core::prefs
