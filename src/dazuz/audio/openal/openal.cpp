/*
 * Keeps the OpenAL back-end's process-wide state, the current audio world and the registry of live
 * pools, along with the functions around it. These cover the back-end object's start-up and
 * per-frame update, and a guard that lends the world only while this package is the engine's
 * back-end. They also cover the lookup that turns a name into decoded sound data, from the
 * registered pack by content or else from disk.
 */
#include "dazuz/audio/openal/openal.h"

#include <filesystem>
#include <system_error>

#include "dazuz/dazuz.h"
#include "dazuz/packfile.h"

namespace dazuz::audio::openal {

std::shared_ptr<AudioWorld> audio_world;
std::vector<SoundPool*> sound_pools;

void OpenALAudioBackend::initialize() {
  // Replacing the pointer does not close an earlier world while sounds or pools still hold it.
  audio_world = std::make_shared<AudioWorld>();
  audio_world->activate();
}

void OpenALAudioBackend::update_audio_system() {
  if (audio_world) audio_world->update();
}

void OpenALAudioBackend::enable_hrtf(bool) {
  throw BackActionNotSupported("ENabling HRTF back wide is not available with the OpenAL backend");
}

std::shared_ptr<AudioWorld> active_world() {
  // The world stays open when the engine moves to another back-end, for the
  // sounds that hold it; new ones are made only while OpenAL is the engine's.
  if (!audio_world || dazuz::audio_backend != &package()) {
    throw RuntimeError(
        "The OpenAL back-end is not the engine's active back-end: call dazuz::initialize(AudioBackend::OPENAL) "
        "first");
  }
  return audio_world;
}

SoundData _get_audio_data_mem(const std::string& bytes) {
  try {
    return load_wav_file_mem(bytes);
  } catch (const WaveFrameRateError&) {
    throw;
  } catch (const WaveError&) {
    return load_ogg_file_mem(bytes);
  } catch (const dazuz::FormatError&) {
    throw UnsupportedAudioFormatError();
  }
}

std::optional<SoundData> _get_audio_data(const std::string& filename) {
  if (auto pack = dazuz::get_global_resource_file()) {
    std::optional<std::string> bytes;
    try {
      bytes = pack->get(filename);
    } catch (const MissingKey&) {
    }
    if (bytes) return _get_audio_data_mem(*bytes);
    std::error_code ec;
    // A failing filesystem check sets ec and counts as no file.
    if (!std::filesystem::is_regular_file(filename, ec)) return std::nullopt;
  }
  return load_file(filename);
}

std::unique_ptr<audio::AnySound> make_sound() { return std::make_unique<audio::ErasedSound<Sound>>(); }

const audio::BackendPackage& package() {
  static const audio::BackendPackage value{"openal", &make_sound};
  return value;
}

void reset_state() {
  audio_world.reset();
  // Pools are not destroyed here; only the registry forgets them.
  sound_pools.clear();
  testing::hide_extension("");
}

}  // namespace dazuz::audio::openal
