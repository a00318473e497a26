/*
 * Builds the spoken menu. The constructor creates the five sounds from the engine's audio
 * back-end, loads each one through a guard that catches std::exception, and sends speech to the
 * engine's output object. Items are pairs of spoken text and internal name. run() loops: it pumps
 * events, calls the callback, reacts to Up, Down, Return and Escape, and speaks the item at count
 * until a key or a running flag ends it. Every sound call goes through play and stop, so a failing
 * sound is ignored and the menu goes on.
 */
#include "dazuz/ui/menu.h"

#include <algorithm>

#include "dazuz/dazuz.h"
#include "dazuz/errors.h"
#include "platform/clock.h"

namespace dazuz::ui::menu {
namespace {

// A menu sound never stops the menu: each of its operations fails alone.
template <class Op>
void guarded(const std::unique_ptr<audio::AnySound>& sound, Op op) {
  // An empty pointer is skipped without any call.
  if (!sound) return;
  try {
    op(*sound);
  } catch (const std::exception&) {
  }
}

void play(const std::unique_ptr<audio::AnySound>& sound) {
  guarded(sound, [](audio::AnySound& s) { s.play(); });
}

void stop(const std::unique_ptr<audio::AnySound>& sound) {
  guarded(sound, [](audio::AnySound& s) { s.stop(); });
}

}  // namespace

Menu::Menu(const std::string& scroll_sound_name, const std::string& enter_sound_name,
           const std::string& open_sound_name, const std::string& border_sound_name, const std::string& music_name) {
  // All five sounds are created before any load, so each member exists even when its name is empty
  // or fails to load.
  const auto& backend = backend_package();
  enter_sound = backend.make_sound();
  scroll_sound = backend.make_sound();
  open_sound = backend.make_sound();
  border_sound = backend.make_sound();
  music = backend.make_sound();
  const std::pair<std::unique_ptr<audio::AnySound>*, const std::string*> loads[] = {
      {&enter_sound, &enter_sound_name},   {&scroll_sound, &scroll_sound_name}, {&open_sound, &open_sound_name},
      {&border_sound, &border_sound_name}, {&music, &music_name},
  };
  // Each load is guarded on its own, so a name that fails does not stop the later loads.
  for (const auto& [sound, name] : loads)
    guarded(*sound, [&name = name](audio::AnySound& s) { s.load(*name); });  // clang 14 cannot capture a binding
  // By default speech goes to the engine's output object, held by reference through the template
  // overload, with interrupt on.
  add_speech_method(output());
}

void Menu::set_callback(Callback new_callback) {
  if (!new_callback) throw InvalidValue("Callback must be a function.");
  callback = std::move(new_callback);
}

void Menu::add_speech_method(SpeechMethod method, bool interrupt) {
  speechMethod = std::move(method);
  shouldInterrupt = interrupt;
}

void Menu::add_item_tts(const std::string& item, const std::string& internal_name) {
  // emplace_back copies the text the reference points to, so aliasing item is harmless.
  const std::string& name = internal_name.empty() ? item : internal_name;
  auto it = std::find_if(items.begin(), items.end(), [&](const auto& entry) { return entry.first == item; });
  if (it != items.end()) it->second = name;
  else items.emplace_back(item, name);
}

std::string Menu::run(const std::string& intro, bool interrupt) {
  count = 0;
  // Returns before running is set and before any sound or speech.
  if (items.empty()) return "-1";
  running = true;
  play(music);
  play(open_sound);
  if (!intro.empty()) speechMethod(intro, interrupt);
  // The index of the last item, signed like count; with 3 items it is 2.
  const auto last = static_cast<long long>(items.size()) - 1;
  while (running && dazuz::running) {
    process_events();
    if (callback) callback(*this);
    platform::sleep_ms(5);
    if (key_pressed(K_ESCAPE)) {
      play(enter_sound);
      stop(music);
      return "-1";
    }
    if (key_pressed(K_DOWN) || key_pressed(K_UP)) {
      // When both keys are down in one turn, Down wins.
      const bool down = key_pressed(K_DOWN);
      // At count 0, Up plays the border sound, leaves count at 0 and speaks item 0 again.
      const bool moves = down ? count < last : count > 0;
      if (moves) {
        count += down ? 1 : -1;
        play(scroll_sound);
      } else {
        play(border_sound);
      }
      speechMethod(items.at(static_cast<std::size_t>(count)).first, shouldInterrupt);
    }
    if (key_pressed(K_RETURN)) {
      play(enter_sound);
      // Clearing running ends the loop, and the return below gives the selected item's internal
      // name.
      running = false;
      stop(music);
    }
  }
  // Also reached when a callback or the engine clears a running flag; the item at the current
  // position is returned.
  return items.at(static_cast<std::size_t>(count)).second;
}

void YesNoMenu::add_answers() {
  add_item_tts("yes");
  add_item_tts("no");
}

}  // namespace dazuz::ui::menu
