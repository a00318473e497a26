// The spoken menus every game menu is built from: a list of entries walked
// with the arrow keys while each entry is spoken, with optional music (its
// volume on Page Up / Page Down, kept in the preference core::prefs::mmv)
// and short sounds for moving, choosing, wrapping and leaving. An entry is a
// plain choice, a slider holding a number, or a checkbox.
//
// Build a menu with its options, add entries, then run() it: the chosen
// entry comes back (its `name` tells the caller what to do), or nullptr on
// Escape. run() blocks, pumping the engine's events about every 5 ms.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dazuz/audio/bass/sound.h"
#include "dazuz/audio/bass/soundpool.h"
#include "dazuz/errors.h"

namespace tools::menu {

using dazuz::audio::bass::Sound;
using dazuz::audio::bass::SoundPool;

// The two values of the construction option return_type (accepted, unused).
inline constexpr int menu_object = 1;
inline constexpr int menu_index = 2;

// A fixed table from names to codes: item_types["checkbox"].
template <std::size_t N>
struct code_table {
  std::array<std::pair<std::string_view, int>, N> entries;

  // MissingKey for a name the table does not hold.
  constexpr int operator[](std::string_view name) const {
    for (const auto& [key, code] : entries) {
      if (key == name) return code;
    }
    throw dazuz::MissingKey(std::string(name));
  }
};

inline constexpr code_table<3> item_types{{{{"normal", 250}, {"slider", 350}, {"checkbox", 430}}}};
inline constexpr code_table<2> item_states{{{{"unchecked", 555}, {"checked", 666}}}};

// The engine sound pool that plays the short sounds of every menu; made on
// first use (the engine must be running), kept for the program's life.
SoundPool& menu_pool();
// Drops the pool and its sounds (tests; before the engine stops).
void reset_menu_pool();

// The checked state for 1 (or true), the unchecked state for anything else.
int convert_to_menu_state(long long switch_);

// The number behind a slider entry. Nothing checks that min <= value <= max.
class menu_slider {
 public:
  struct options {
    double min = 0;
    double max = 100;
    double step = 1;
    double initial_value = 0;
  };
  menu_slider() : menu_slider(options{}) {}
  explicit menu_slider(const options& o);

  double min;
  double max;
  double step;
  double value;

  // 1: a step up (to max at most); 2: a step down (to min at least); any
  // other direction leaves the value. The value is spoken every time.
  void adjust(int direction = 1);
};

class menu_item {
 public:
  struct options {
    int item_type = item_types["normal"];
    // For a slider:
    double min_value = 0;
    double max_value = 100;
    double value = 0;
    double stepper = 1;
    // For a checkbox:
    int checked = item_states["unchecked"];
  };

  menu_item(std::string text, std::string name, bool is_tts, bool enabled) :
      menu_item(std::move(text), std::move(name), is_tts, enabled, options{}) {}
  menu_item(std::string text, std::string name, bool is_tts, bool enabled, const options& o);

  std::string text;  // what is spoken
  std::string name;  // the caller's key; need not be unique
  bool is_tts;       // kept, never read
  bool enabled;      // a disabled entry is heard but cannot be chosen
  std::optional<menu_slider> slider;  // slider entries only
  int item_type;                      // a code of item_types
  std::optional<int> state;           // checkbox entries only: a code of item_states
};

class menu {
 public:
  using callback_fn = std::function<void(menu&)>;

  // Every option with its default; designated initialisers in this order.
  struct options {
    callback_fn callback = nullptr;
    bool enable_music = true;
    std::string music = "";
    // No value: the preference mmv at construction.
    std::optional<double> music_volume = std::nullopt;
    bool fade_music = false;
    double fade_time = 25;  // ms per 1 dB step of a music fade
    bool pan_sounds = false;
    std::string click_sound = "";
    std::string enter_sound = "";
    std::string edge_sound = "";
    std::string wrap_sound = "";
    std::string open_sound = "";
    std::string escape_sound = "";
    std::string unchecked_sound = "";
    std::string checked_sound = "";
    bool select_with_enter = true;
    bool home_and_end = true;
    bool wrap = false;
    bool announce_position_info = false;
    // Accepted and ignored.
    bool up_and_down = true;
    int return_type = menu_object;
  };

  menu() : menu(options{}) {}
  // With music named and switched on, mus is made and the music loaded into
  // it at music_volume (a name that does not load leaves mus without a
  // stream); nothing plays yet.
  explicit menu(options o);
  menu(const menu&) = delete;
  menu& operator=(const menu&) = delete;

  callback_fn callback;
  bool enable_music;
  std::string music;
  double music_volume;
  bool fade_music;
  double fade_time;
  // Spoken on Enter over a disabled entry; "" says nothing.
  std::string locked_message;
  bool pan_sounds;
  std::string click_sound;
  std::string enter_sound;
  std::string edge_sound;
  std::string wrap_sound;
  std::string open_sound;
  std::string escape_sound;
  std::string unchecked_sound;
  std::string checked_sound;
  bool select_with_enter;
  // Checked checkboxes, collected at every selection; never emptied here.
  std::vector<menu_item*> marked_items;
  // A move stopped at an end: the focused entry is not announced.
  bool at_edge = false;
  // Index of the focused entry, -1 for none.
  int position = -1;
  // Only appended to: records stay where they are.
  std::deque<menu_item> items;
  bool home_and_end;
  bool wrap;
  bool announce_position_info;
  // The music; null when the menu was built without music.
  std::unique_ptr<Sound> mus;
  // Kept for the game, never read.
  std::string close_sound;
  bool up_and_down = true;

  // The entry at `index` counted from 1; IndexError outside 1..size.
  menu_item& get_item(long long index);
  void add_item_tts(const std::string& text, const std::string& name, bool enabled = true,
                    const menu_item::options& o = {});
  void add_checkbox(const std::string& text, const std::string& name, bool enabled = true,
                    int state = item_states["checked"]);
  void add_slider(const std::string& text, const std::string& name, bool enabled = true, double min_value = 0,
                  double max_value = 100, double stepper = 1, double initial = 1);

  // Starts the music and the opening sound, speaks (or, with is_intro_tts
  // false, plays to its end) the intro, focuses starting_position (-1: none;
  // any other index outside the entries counts as -1), then turns until
  // Enter chooses an enabled entry (returned, after its sound and the music's
  // fade) or Escape (nullptr).
  menu_item* run(std::optional<std::string> intro = std::nullopt, bool is_intro_tts = true,
                 int starting_position = -1);
  // 1: focus up (towards the first entry); 2: down. Wraps or stops at the
  // ends, then announces the entry. Nothing moves in a menu without entries.
  void cycle(int dir);

  // Plays the sound once through menu_pool ("" plays nothing); panned by the
  // focused entry's place when pan_sounds is on.
  void play(const std::string& snd);
  // The click and the focused entry's text, unless the last move stopped at
  // an end.
  void speak_item();
  // The focused entry's text: its label, a slider's value, a checkbox's
  // state and, with announce_position_info, "n of m".
  std::string return_speak_item() const;
  // Fades the music to -40 dB and stops it, when the menu fades its music.
  void kill_music();
  // Fades the music to `end` (time ms per step; no value: fade_time) and
  // stops it.
  void fade(double end = -40, std::optional<double> time = std::nullopt);

 private:
  int pan_for_position() const;
  void toggle_checkbox(menu_item& item);
  void step_music(int direction);
  menu_item* select();
};

}  // namespace tools::menu
