#include "tools/dlgs.h"

#include <exception>
#include <memory>

#include "core/globals.h"
#include "dazuz/dazuz.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "tools/fade.h"
#include "tools/functions.h"
#include "tools/speak.h"

namespace tools::dlgs {

using dazuz::audio::bass::Sound;

namespace {

std::unique_ptr<Sound> audio;

// The pause between two looks at the keys of a spoken dialog.
constexpr long long turn_ms = 5;
// A fade on dismissal ends here.
constexpr double dismissed_volume = -30;
const std::string clip_prefix = "audio::";

// The message on the clipboard; false when the clipboard cannot take it.
bool copy_to_clipboard(const std::string& text) {
  try {
    return platform::desktop::clipboard().set_text(text);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

Sound& dlgaudio() {
  if (!audio) {
    core::globals::load();
    audio = std::make_unique<Sound>();
  }
  return *audio;
}

void reset() { audio.reset(); }

void dlg(const std::string& message) {
  namespace keys = platform::keys;
  core::globals::p().play_stationary("dlg.ogg", false);
  tools::speak(message);
  while (true) {
    dazuz::process_events();
    if (dazuz::key_pressed(keys::K_RETURN)) return;
    if (dazuz::key_down(keys::K_a)) return;
    if (dazuz::key_pressed(keys::K_c)) {
      // Without a clipboard the dialog goes on and says so.
      tools::speak(copy_to_clipboard(message) ? "message copied to clipboard"
                                              : "message could not be copied to clipboard");
    }
    if (dazuz::keys_pressed({keys::K_LEFT, keys::K_RIGHT, keys::K_UP, keys::K_DOWN})) {
      tools::speak(message + ". Press enter to continue", true);
    }
    // As a menu turns: a key is still answered within a few milliseconds.
    platform::sleep_ms(turn_ms);
  }
}

void dlg_play(const std::string& fn, bool fade, double fadespeed, bool allow_to_dismiss) {
  Sound& clip = dlgaudio();
  clip.load(fn);
  if (!clip.handle) return;
  bool playing = true;
  clip.play();
  while (playing) {
    platform::sleep_ms(1);
    dazuz::process_events();
    if (dazuz::key_pressed(platform::keys::K_RETURN) && allow_to_dismiss) {
      if (fade) tools::fade::fade_sound(clip, dismissed_volume, fadespeed);
      clip.stop();
      clip.close();
    }
    if (!clip.handle) return;
    playing = clip.handle->is_playing();
  }
}

void extended_dialogs(const std::vector<std::string>& sequence, const std::string& /*delimiter*/) {
  Sound cue;
  cue.load("dlgstart.ogg");
  cue.play_wait();
  for (const auto& item : sequence) {
    if (item.empty()) continue;
    if (item.compare(0, clip_prefix.size(), clip_prefix) == 0) {
      dlg_play(tools::string_split(item, "::")[1]);
    } else {
      dlg(item);
    }
  }
  cue.close();
  cue.load("dlgend.ogg");
  cue.play_wait();
  cue.close();
}

void extended_dialogs(const std::string& sequence, const std::string& delimiter) {
  extended_dialogs(tools::string_split(sequence, delimiter), delimiter);
}

}  // namespace tools::dlgs
