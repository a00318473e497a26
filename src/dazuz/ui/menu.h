// The engine's own spoken menu: a vertical list walked with Up and Down, each
// item announced by speech, chosen with Return, left with Escape, with five
// optional sounds (scroll, enter, open, border, music) of the active audio
// back-end. run() blocks and pumps the engine's events itself.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dazuz/audio/backend.h"

namespace dazuz::ui::menu {

class Menu {
 public:
  // Called once per turn of run's loop with the menu.
  using Callback = std::function<void(Menu&)>;
  // What speaks the intro and the items: a text and an interrupt flag.
  using SpeechMethod = std::function<void(const std::string& text, bool interrupt)>;

  // Each argument names a sound as the back-end's load takes it (pack entry
  // or file); "" is no sound. A sound that does not load leaves the menu
  // silent in that respect. Needs a started engine (the sounds come from its
  // audio back-end): before dazuz::initialize this throws RuntimeError.
  explicit Menu(const std::string& scroll_sound = "", const std::string& enter_sound = "",
                const std::string& open_sound = "", const std::string& border_sound = "",
                const std::string& music = "");
  virtual ~Menu() = default;
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  // Stores the callback; an empty one is refused with InvalidValue
  // "Callback must be a function." and the previous one stays.
  void set_callback(Callback callback);
  void add_speech_method(SpeechMethod method, bool shouldInterrupt = true);
  // Any object offering speak(text, interrupt), kept by reference (it must
  // outlive the menu's use of it), such as dazuz::output().
  template <class Speaker>
    requires requires(Speaker& s, const std::string& t, bool b) { s.speak(t, b); }
  void add_speech_method(Speaker& method, bool shouldInterrupt = true) {
    add_speech_method(SpeechMethod([&method](const std::string& text, bool interrupt) { method.speak(text, interrupt); }),
                      shouldInterrupt);
  }
  // Adds the spoken text with its internal name (the text itself when the
  // name is empty). A text already present keeps its place and takes the
  // new name.
  void add_item_tts(const std::string& item, const std::string& internal_name = "");
  // Runs the menu from its first item until Return (that item's internal
  // name), Escape ("-1") or the loop ending because running or the engine's
  // running went false (the item at the position). A menu without items
  // returns "-1" at once, playing and speaking nothing.
  std::string run(const std::string& intro = "select an option", bool interrupt = true);

  bool running = false;
  // Spoken text and internal name, in the order each text was first added.
  std::vector<std::pair<std::string, std::string>> items;
  bool shouldInterrupt = true;
  Callback callback;
  SpeechMethod speechMethod;
  std::unique_ptr<audio::AnySound> enter_sound;
  std::unique_ptr<audio::AnySound> scroll_sound;
  std::unique_ptr<audio::AnySound> open_sound;
  std::unique_ptr<audio::AnySound> border_sound;
  std::unique_ptr<audio::AnySound> music;
  // The position, 0-based; every run starts at 0.
  long long count = 0;
};

// A menu of the two answers "yes" and "no" (internal names the same), in
// that order; the arguments are the menu sounds, as for Menu.
class YesNoMenu : public Menu {
 public:
  template <class... Sounds>
    requires(sizeof...(Sounds) <= 5 && (std::convertible_to<Sounds, std::string> && ...))
  explicit YesNoMenu(Sounds&&... args) : Menu(std::forward<Sounds>(args)...) {
    add_answers();
  }

 private:
  void add_answers();
};

}  // namespace dazuz::ui::menu
