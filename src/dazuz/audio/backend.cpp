#include "dazuz/audio/backend.h"

namespace dazuz::audio {

// The base's operations do nothing when named explicitly.
void AudioBackend::initialize() {}
void AudioBackend::update_audio_system() {}
void AudioBackend::quit() {}
bool AudioBackend::is_hrtf_compatible() { return false; }
void AudioBackend::enable_hrtf(bool) {}

}  // namespace dazuz::audio
