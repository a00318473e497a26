#include "core/prefs.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <type_traits>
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

// Takes the stored value when it has the variable's type and passes the check;
// otherwise the variable gets its default. A key not stored changes nothing.
template <class T, class Check>
void take(const char* key, T& variable, const T& fallback, Check check) {
  const auto stored = sd().get(key);
  if (!stored) return;
  if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    if (const auto* text = std::get_if<std::string>(&*stored)) variable = *text;
    else if (std::holds_alternative<std::nullptr_t>(*stored)) variable = std::nullopt;
    else variable = fallback;
  } else {
    const auto* value = std::get_if<T>(&*stored);
    variable = value != nullptr && check(*value) ? *value : fallback;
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

void load_prefs() {
  try {
    sd().load();
  } catch (const tools::DeserialisationError& e) {
    throw tools::DeserialisationError("the save file " + sd().fn +
                                      " is damaged or was written with another key: " + e.what());
  }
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
