/*
 * dl_file starts a Downloader and loops on dl_handler, which pumps events, pitches a progress tone
 * from the percentage and watches for success or an error. The tone lives in one static slot, made
 * on first use and shared by every download.
 */
#include "core/dl_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "dazuz/dazuz.h"
#include "platform/clock.h"
#include "speech/auto_.h"
#include "tools/dlgs.h"
#include "tools/functions.h"

namespace core::dl_file {
namespace {

std::unique_ptr<dazuz::audio::AnySound>& sound_slot() {
  static std::unique_ptr<dazuz::audio::AnySound> sound;
  return sound;
}

// The playback rates the audio layer plays, in Hz; a negative one it refuses.
constexpr double lowest_rate = 1;
constexpr double highest_rate = 16 * 44100.0;

// "0" before any data; a reading keeps its ".0" once rounded ("164.0").
std::string spoken_percentage(double p) {
  if (p == 0) return "0";
  char text[64];
  // nearbyint rounds to a whole number, and %.1f then adds ".0", so 163.6 reads "164.0".
  std::snprintf(text, sizeof text, "%.1f", std::nearbyint(p));
  return text;
}

}  // namespace

dazuz::audio::AnySound& percent_sound() {
  auto& sound = sound_slot();
  if (!sound) sound = dazuz::backend_package().make_sound();
  return *sound;
}

void reset() { sound_slot().reset(); }

void func_done() {}

double sound_percent(double pitch) { return pitch * 200 / 100; }

void dl_file(const std::string& remote_filename, const std::string& local_filename, bool quiet,
             const std::string& say, const std::string& finished) {
  percent_sound().load("progress.ogg");
  downloader::Downloader download;
  download.initialize(remote_filename, local_filename, func_done);
  if (!quiet) speech::auto_::speak(say);
  download.run();
  while (dl_handler(download, finished, quiet)) {
  }
}

bool dl_handler(downloader::Downloader& handle, const std::string& completed_message, bool q) {
  platform::sleep_ms(1);
  dazuz::process_events();
  const double p = handle.getPercentage();
  // A negative percentage, which comes from an unknown total, leaves the tone silent.
  if (p > 0) {
    auto& tone = percent_sound();
    const double per_hz = 100.0 / tone.freq();
    // per_hz is pitch percent per Hz of the sound's own rate. For a 44100 Hz sound, 50 percent
    // gives pitch 100, and the bounds are about 0.0023 and 1600.
    tone.pitch(std::clamp(sound_percent(p), lowest_rate * per_hz, highest_rate * per_hz));
    tone.play();
  }
  if (dazuz::key_pressed(dazuz::K_SPACE)) speech::auto_::speak(spoken_percentage(p) + " percent");
  if (handle.hasSucceeded()) {
    if (!q && !completed_message.empty()) tools::MessageBox("Complete", completed_message);
    tools::exit();
  }
  if (const auto error = handle.getLastError()) {
    tools::dlgs::dlg(*error);
    return false;
  }
  return true;
}

}  // namespace core::dl_file
