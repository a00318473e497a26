/*
 * Runs a blocking spoken menu. run starts the music and intro, then each turn pumps the engine's
 * events, sleeps 5 ms, calls the callback and reads keys. The keys move the focus through cycle
 * and change sliders, checkboxes and the music volume, until select hands back an enabled entry or
 * Escape gives nullptr. Short sounds all go through one pool shared by every menu. position is a
 * 0-based index into items, -1 for none, while get_item counts from 1.
 */
#include "tools/menu.h"

#include <charconv>
#include <cmath>

#include "core/prefs.h"
#include "dazuz/dazuz.h"
#include "platform/clock.h"
#include "platform/system.h"
#include "tools/fade.h"
#include "tools/key_hold.h"
#include "tools/speak.h"

namespace tools::menu {

namespace {

std::unique_ptr<SoundPool> pool;

// A whole number without a decimal point; anything else in its shortest form.
std::string number_text(double value) {
  // The 1e18 bound keeps the cast in range: 3.0 gives "3", while 2.5, infinities and NaN take the
  // to_chars path.
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e18) {
    return std::to_string(static_cast<long long>(value));
  }
  char buffer[64];
  // Without a format, to_chars writes the shortest text that reads back as the same double.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// The music steps Page Up and Page Down keep within.
constexpr int music_top = core::prefs::mmv_highest, music_bottom = core::prefs::mmv_lowest;
// The volume the exit fade leaves the music at.
constexpr double music_faded = -40;
// Milliseconds between two turns of the run loop.
constexpr long long turn_ms = 5;

}  // namespace

SoundPool& menu_pool() {
  if (!pool) pool = std::make_unique<SoundPool>();
  return *pool;
}

void reset_menu_pool() { pool.reset(); }

int convert_to_menu_state(long long switch_) {
  // Only exactly 1 maps to checked; 0, 2 or -1 give unchecked.
  return switch_ == 1 ? item_states["checked"] : item_states["unchecked"];
}

// ---------------------------------------------------------------------------
// Entries

menu_slider::menu_slider(const options& o) : min(o.min), max(o.max), step(o.step), value(o.initial_value) {}

// Steps, then clamps: min 0, max 100, step 30 and value 90 go up to 120, which is held at 100; the
// value is spoken even when nothing changed.
void menu_slider::adjust(int direction) {
  if (direction == 1) {
    value += step;
    if (value > max) value = max;
  } else if (direction == 2) {
    value -= step;
    if (value < min) value = min;
  }
  tools::speak(number_text(value));
}

menu_item::menu_item(std::string text_, std::string name_, bool is_tts_, bool enabled_, const options& o)
    : text(std::move(text_)), name(std::move(name_)), is_tts(is_tts_), enabled(enabled_), item_type(o.item_type) {
  // Only the options matching the type are used: a slider gets its own menu_slider, a checkbox
  // takes checked as its state, and a normal entry keeps neither.
  if (item_type == item_types["slider"]) {
    slider.emplace(menu_slider::options{.min = o.min_value, .max = o.max_value, .step = o.stepper,
                                        .initial_value = o.value});
  } else if (item_type == item_types["checkbox"]) {
    state = o.checked;
  }
}

// ---------------------------------------------------------------------------
// Set-up

menu::menu(options o)
    : callback(std::move(o.callback)),
      enable_music(o.enable_music),
      music(std::move(o.music)),
      music_volume(o.music_volume.value_or(static_cast<double>(core::prefs::mmv))),
      fade_music(o.fade_music),
      fade_time(o.fade_time),
      pan_sounds(o.pan_sounds),
      click_sound(std::move(o.click_sound)),
      enter_sound(std::move(o.enter_sound)),
      edge_sound(std::move(o.edge_sound)),
      wrap_sound(std::move(o.wrap_sound)),
      open_sound(std::move(o.open_sound)),
      escape_sound(std::move(o.escape_sound)),
      unchecked_sound(std::move(o.unchecked_sound)),
      checked_sound(std::move(o.checked_sound)),
      select_with_enter(o.select_with_enter),
      home_and_end(o.home_and_end),
      wrap(o.wrap),
      announce_position_info(o.announce_position_info) {
  if (!music.empty() && enable_music) {
    mus = std::make_unique<Sound>();
    mus->load(music);
    mus->volume(music_volume);
  }
}

menu_item& menu::get_item(long long index) {
  if (index < 1 || index > static_cast<long long>(items.size())) {
    throw dazuz::IndexError("menu entry " + std::to_string(index) + " of " + std::to_string(items.size()));
  }
  return items[static_cast<std::size_t>(index - 1)];
}

void menu::add_item_tts(const std::string& text, const std::string& name, bool enabled, const menu_item::options& o) {
  // A deque keeps earlier entries at their addresses as more are appended, which the pointers in
  // marked_items and those returned by run rely on.
  items.emplace_back(text, name, true, enabled, o);
}

void menu::add_checkbox(const std::string& text, const std::string& name, bool enabled, int state) {
  add_item_tts(text, name, enabled, {.item_type = item_types["checkbox"], .checked = state});
}

void menu::add_slider(const std::string& text, const std::string& name, bool enabled, double min_value,
                      double max_value, double stepper, double initial) {
  add_item_tts(text, name, enabled,
               {.item_type = item_types["slider"], .min_value = min_value, .max_value = max_value,
                .value = initial, .stepper = stepper});
}

// ---------------------------------------------------------------------------
// Running

menu_item* menu::run(std::optional<std::string> intro, bool is_intro_tts, int starting_position) {
  namespace keys = platform::keys;
  using tools::key_hold::key_holding;

  if (!music.empty() && enable_music && mus) mus->play_looped();
  at_edge = false;
  play(open_sound);
  const bool valid_start = starting_position >= 0 && starting_position < static_cast<int>(items.size());
  // An index outside the entries, such as 5 in a 3-entry menu, leaves nothing focused.
  position = valid_start ? starting_position : -1;
  // When a spoken intro has a focused entry, that entry is spoken after it: two speak calls on
  // Windows, one joined text elsewhere.
  if (intro && !intro->empty()) {
    if (!is_intro_tts) {
      // Heard to its end before the menu takes keys.
      Sound intro_sound;
      if (intro_sound.load(*intro)) intro_sound.play_wait();
      intro_sound.close();
    } else if (position == -1) {
      tools::speak(*intro);
    } else if (platform::platform_name() == "Windows") {
      tools::speak(*intro);
      tools::speak(return_speak_item());
    } else {
      tools::speak(*intro + ". " + return_speak_item());
    }
  }

  while (true) {
    // Pumping first refreshes the key states that every check below reads.
    dazuz::process_events();
    platform::sleep_ms(turn_ms);
    if (callback) callback(*this);

    // Taken after the callback, which may move the focus.
    menu_item* focused = position == -1 ? nullptr : &items[static_cast<std::size_t>(position)];
    if (dazuz::key_pressed(keys::K_TAB) && intro) tools::speak(*intro);
    if (dazuz::key_pressed(keys::K_LEFT) && focused && focused->slider) focused->slider->adjust(2);
    if (dazuz::key_pressed(keys::K_RIGHT) && focused && focused->slider) focused->slider->adjust(1);
    if (dazuz::key_pressed(keys::K_SPACE) && focused && focused->item_type == item_types["checkbox"]) {
      toggle_checkbox(*focused);
    }
    // The repeat records of Page Up, Page Down and Up are polled every turn.
    if (key_holding(keys::K_PAGEUP)) step_music(1);
    if (key_holding(keys::K_PAGEDOWN)) step_music(-1);
    const bool moved_up = key_holding(keys::K_UP);
    if (moved_up) cycle(1);
    // At most one move per turn: Up first, then Down, Home, End; when Up reports, Down's record is
    // not polled.
    const bool moved_down = !moved_up && key_holding(keys::K_DOWN);
    if (moved_down) cycle(2);
    bool moved_home = false;
    if (!moved_up && !moved_down && home_and_end && dazuz::key_pressed(keys::K_HOME)) {
      moved_home = true;
      if (!items.empty()) {
        // Home and End clear at_edge so that speak_item announces the new focus.
        at_edge = false;
        position = 0;
        speak_item();
      }
    }
    if (!moved_up && !moved_down && !moved_home && home_and_end && dazuz::key_pressed(keys::K_END)) {
      if (!items.empty()) {
        at_edge = false;
        position = static_cast<int>(items.size()) - 1;
        speak_item();
      }
    }
    // Enter with no focus does nothing; on a disabled entry select answers null and the loop goes
    // on.
    if (dazuz::key_pressed(keys::K_RETURN) && position != -1 && select_with_enter) {
      if (menu_item* chosen = select()) return chosen;
    }
    if (dazuz::key_pressed(keys::K_ESCAPE)) {
      play(escape_sound);
      // The music fade, when the menu has one, finishes before nullptr is returned; marked_items
      // is left as it was.
      kill_music();
      return nullptr;
    }
  }
}

void menu::toggle_checkbox(menu_item& item) {
  // A state holding neither code, or no value, is turned to checked.
  if (item.state == item_states["checked"]) {
    play(unchecked_sound);
    item.state = item_states["unchecked"];
  } else {
    play(checked_sound);
    item.state = item_states["checked"];
  }
  tools::speak(item.state == item_states["unchecked"] ? "unchecked" : "checked");
}

void menu::step_music(int direction) {
  // A music that did not load has no volume to step (nor to keep in mmv).
  if (!enable_music || music.empty() || !mus || !mus->is_active()) return;
  const int volume = mus->volume();
  // Page Up stops at music_top and Page Down at music_bottom, one step per report.
  if (direction > 0 ? volume >= music_top : volume <= music_bottom) return;
  mus->volume(volume + direction);
  // The volume read back from the sound becomes the preference, which later menus built without
  // music_volume start at.
  core::prefs::mmv = mus->volume();
}

menu_item* menu::select() {
  play(enter_sound);
  menu_item& focused = items[static_cast<std::size_t>(position)];
  if (!focused.enabled) {
    if (!locked_message.empty()) tools::speak(locked_message);
    return nullptr;
  }
  kill_music();
  // Every checked checkbox in the menu is appended, not only the chosen entry, so a second
  // selection appends the same entries again.
  for (auto& item : items) {
    if (item.item_type == item_types["checkbox"] && item.state == item_states["checked"]) {
      marked_items.push_back(&item);
    }
  }
  return &focused;
}

void menu::cycle(int dir) {
  at_edge = false;
  // With no entries there is nothing to focus.
  if (items.empty()) return;
  const int last = static_cast<int>(items.size()) - 1;
  if (dir == 1) {
    // From no focus Up goes to the last entry. With 3 entries at position 0 and no wrap, Up gives
    // -1, which is put back to 0 and sets at_edge, so speak_item stays silent.
    position = position == -1 ? last : position - 1;
    if (position < 0) {
      if (wrap) {
        play(wrap_sound);
        position = last;
      } else {
        position += 1;
        at_edge = true;
        play(edge_sound);
      }
    }
  } else if (dir == 2) {
    position = position == -1 ? 0 : position + 1;
    if (position > last) {
      if (wrap) {
        play(wrap_sound);
        position = 0;
      } else {
        position -= 1;
        at_edge = true;
        play(edge_sound);
      }
    }
  }
  // Any dir other than 1 or 2 only clears at_edge and announces the focus again.
  speak_item();
}

// ---------------------------------------------------------------------------
// Speech, sounds and music

int menu::pan_for_position() const {
  const auto count = static_cast<int>(items.size());
  if (count <= 1 || position < 0) return 0;
  const int place = position < count ? position : count - 1;
  // With 5 entries, positions 0 to 4 pan -100, -50, 0, 50 and 100; a position past the end counts
  // as the last.
  return -100 + 200 * place / (count - 1);
}

void menu::play(const std::string& snd) {
  if (snd.empty()) return;
  if (!pan_sounds) menu_pool().play_stationary(snd, false);
  else menu_pool().play_stationary_extended(snd, false, 0, pan_for_position(), 0, 100);
}

void menu::speak_item() {
  if (at_edge || position < 0 || position >= static_cast<int>(items.size())) return;
  play(click_sound);
  tools::speak(return_speak_item());
}

std::string menu::return_speak_item() const {
  // at throws std::out_of_range for position -1 or past the end, so speak_item and run check the
  // focus first.
  const menu_item& item = items.at(static_cast<std::size_t>(position));
  std::string text = item.text;
  if (item.item_type == item_types["slider"] && item.slider) {
    text += ". Left-right slider. Current value: " + number_text(item.slider->value);
  } else if (item.item_type == item_types["checkbox"]) {
    text += std::string(". Checkbox ") + (item.state == item_states["checked"] ? "checked" : "unchecked");
  }
  if (announce_position_info) {
    // position + 1 makes the count 1-based: focus 0 of 4 entries reads "1 of 4".
    text += ". " + std::to_string(position + 1) + " of " + std::to_string(items.size());
  }
  return text;
}

void menu::kill_music() {
  if (!music.empty() && fade_music && enable_music) fade(music_faded, fade_time);
}

void menu::fade(double end, std::optional<double> time) {
  if (music.empty() || !mus) return;
  // A music that did not load is refused at once: the fade never waits on it.
  tools::fade::fade_sound(*mus, end, time.value_or(fade_time));
  // The sound is stopped after the fade, whatever volume the fade reached.
  mus->stop();
}

}  // namespace tools::menu
