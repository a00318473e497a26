#include "dazuz/audio/openal/sound.h"

#include "dazuz/audio/openal/openal.h"

namespace dazuz::audio::openal {

Sound::Sound(const std::string& soundfile)
    : soundfile(soundfile), world(active_world()), source(std::make_shared<Source>()) {
  if (!soundfile.empty()) load(soundfile);
}

Sound::~Sound() {
  try {
    world->release(*source);
  } catch (...) {
    // A device that fails while a sound is destroyed is no reason to end the
    // program; the source goes with the world at the latest.
  }
}

std::shared_ptr<Source> Sound::load(const std::string& name) {
  if (name.empty()) throw InvalidValue("No audio data provided");
  soundfile = name;
  if (auto data = _get_audio_data(name)) source->queue(std::move(*data));
  return source;
}

void Sound::play() {
  world->play(source);
  world->update();
}

void Sound::stop() {
  as_playing(*source, [&] { world->stop(*source); });
}

void Sound::pause() {
  as_playing(*source, [&] { world->pause(*source); });
}

void Sound::resume() {
  as_playing(*source, [&] { world->play(source); });
}

}  // namespace dazuz::audio::openal
