/*
 * Opens the audio layer's default output device at 44100 Hz and keeps the process's one
 * output-device object in generic_output. Layer failures become BassError through check.
 * BassAudioBackend::initialize makes and starts that object, and quit stops and drops it. package
 * exposes the back-end's name and its sound factory.
 */
#include "dazuz/audio/bass/bass.h"

#include <string>

#include "dazuz/errors.h"
#include "platform/system.h"

namespace dazuz::audio::bass {

namespace pb = platform::bass;

std::unique_ptr<OutputDevice> generic_output;

// Every layer call that answers a BOOL goes through here. The error code is read at once on
// failure, because the layer keeps only the last call's code.
void check(pb::BOOL ok, const char* call) {
  if (ok) return;
  int code = pb::BASS_ErrorGetCode();
  throw BassError(code, std::string(call) + " failed: " + pb::error_description(code) +
                            " (error " + std::to_string(code) + ")");
}

OutputDevice::OutputDevice() {
  // Following the system's default device is a wish, not a need.
  pb::BASS_SetConfig(pb::BASS_CONFIG_DEV_DEFAULT, 1);
  // The default device is -1; on Linux it is numbered 1.
  int device = platform::platform_name() == "Linux" ? 1 : -1;
  check(pb::BASS_Init(device, 44100, 0, nullptr, nullptr), "BASS_Init");
}

void OutputDevice::start() { check(pb::BASS_Start(), "BASS_Start"); }

void OutputDevice::stop() { check(pb::BASS_Stop(), "BASS_Stop"); }

void BassAudioBackend::initialize() {
  // The device is made before generic_output is touched, so if BASS_Init throws, any earlier
  // object stays in place.
  auto device = std::make_unique<OutputDevice>();
  generic_output = std::move(device);
  generic_output->start();
}

void BassAudioBackend::quit() {
  if (!generic_output) throw RuntimeError("The audio output is not started: there is nothing to stop");
  generic_output->stop();
  generic_output.reset();
}

void BassAudioBackend::enable_hrtf(bool) {
  throw BackActionNotSupported("Enabling HRTF is not available with the Bass backend");
}

std::unique_ptr<audio::AnySound> make_sound() { return std::make_unique<audio::ErasedSound<Sound>>(); }

const audio::BackendPackage& package() {
  static constexpr audio::BackendPackage bass_package{"bass", &make_sound};
  return bass_package;
}

}  // namespace dazuz::audio::bass
