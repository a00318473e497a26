/*
 * Implements the world behind the OpenAL back-end. Source and Listener only record settings and
 * flag them as changed, and AudioWorld sends those settings to OpenAL when a source is played or
 * at update. A Source gets its OpenAL name at its first play in a world and is held in that
 * world's sources_ until free_source drops its OpenAL objects and marks it released. After that,
 * no world call touches it again. Each operation first makes the world's own context current and
 * reports OpenAL errors through check.
 */
#include "dazuz/audio/openal/world.h"

#include <algorithm>
#include <utility>

namespace dazuz::audio::openal {

namespace {

// Shared by all sources and pre-incremented, so the first source built is numbered 1.
std::size_t next_serial = 0;

std::string& hidden_extension() {
  static std::string name;
  return name;
}

// Throws the pending OpenAL error, if any; `what` names the operation.
void check(const char* what) {
  // alGetError also clears OpenAL's error flag, so each error is reported once.
  ALenum code = alGetError();
  if (code == AL_NO_ERROR) return;
  const char* text = alGetString(code);
  throw OpenALError(code, std::string(what) + " failed: " + (text ? text : "OpenAL error " + std::to_string(code)));
}

}  // namespace

namespace testing {
void hide_extension(const std::string& name) { hidden_extension() = name; }
}  // namespace testing

// ---------------------------------------------------------------------------
// Source and listener

Source::Source() : serial_(++next_serial) {}

void Source::gain(float value) {
  gain_ = value;
  changed_ = true;
}

void Source::pitch(float value) {
  pitch_ = value;
  changed_ = true;
}

void Source::position(Vec3 value) {
  position_ = value;
  changed_ = true;
}

void Source::rolloff_factor(float value) {
  rolloff_factor_ = value;
  changed_ = true;
}

void Source::looping(bool value) {
  looping_ = value;
  changed_ = true;
}

void Source::relative(bool value) {
  relative_ = value;
  changed_ = true;
}

void Source::queue(SoundData data) { pending_.push_back(std::move(data)); }

std::string Source::text() const { return "<audio source " + std::to_string(serial_) + ">"; }

void Listener::position(Vec3 value) {
  position_ = value;
  changed_ = true;
}

void Listener::orientation(std::array<float, 6> value) {
  orientation_ = value;
  changed_ = true;
}

// ---------------------------------------------------------------------------
// The world

AudioWorld::AudioWorld() {
  device_ = alcOpenDevice(nullptr);
  if (device_ == nullptr) throw OpenALError(0, "No audio output device could be opened");
  context_ = alcCreateContext(device_, nullptr);
  if (context_ == nullptr) {
    ALCenum code = alcGetError(device_);
    // The device is closed here because the destructor does not run when the constructor throws.
    alcCloseDevice(device_);
    throw OpenALError(code, "No audio context could be created on the output device");
  }
}

AudioWorld::~AudioWorld() {
  // No throwing here: a context that cannot be made current leaves its
  // sources to the context's own destruction.
  if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
  // free_source leaves sources_ untouched; the clear below drops the world's references.
  for (auto& source : sources_) free_source(*source);
  sources_.clear();
  if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
}

void AudioWorld::activate() {
  if (alcMakeContextCurrent(context_) != ALC_TRUE) {
    throw OpenALError(alcGetError(device_), "The audio context could not be made current");
  }
}

// Several worlds may exist (a second start-up replaces the first while older
// sounds keep theirs): every operation runs on this world's own context.
void AudioWorld::ensure_current() {
  if (alcGetCurrentContext() != context_) activate();
}

bool AudioWorld::has_extension(const char* name) const {
  // A name equal to the hidden one is denied whatever the device offers.
  if (hidden_extension() == name) return false;
  return alcIsExtensionPresent(device_, name) == ALC_TRUE;
}

void AudioWorld::send_settings(Source& s) {
  if (!s.changed_) return;
  // Cleared first: a refused value is reported once, not at every update.
  s.changed_ = false;
  // Every setting is sent whenever any one of them changed.
  alSourcef(s.name_, AL_GAIN, s.gain_);
  alSourcef(s.name_, AL_PITCH, s.pitch_);
  alSource3f(s.name_, AL_POSITION, s.position_[0], s.position_[1], s.position_[2]);
  alSourcef(s.name_, AL_ROLLOFF_FACTOR, s.rolloff_factor_);
  alSourcei(s.name_, AL_LOOPING, s.looping_ ? AL_TRUE : AL_FALSE);
  alSourcei(s.name_, AL_SOURCE_RELATIVE, s.relative_ ? AL_TRUE : AL_FALSE);
  check("Setting the source's values");
}

void AudioWorld::upload(Source& s) {
  while (!s.pending_.empty()) {
    // Taken off first: data OpenAL refuses (another format than what the
    // source holds) is dropped and reported once.
    SoundData data = std::move(s.pending_.front());
    s.pending_.pop_front();
    // Each queued piece becomes its own buffer, added at the end of the source's queue in queue
    // order.
    auto format = al_format(data);
    if (!format) throw OpenALError(AL_INVALID_ENUM, "No OpenAL format for this sound data");
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    check("Creating a buffer");
    alBufferData(buffer, *format, data.data.data(), static_cast<ALsizei>(data.size), data.frequency);
    ALenum code = alGetError();
    if (code == AL_NO_ERROR) {
      alSourceQueueBuffers(s.name_, 1, &buffer);
      code = alGetError();
    }
    if (code != AL_NO_ERROR) {
      // The buffer is deleted and the error flag read again, so the next check does not report
      // this failure a second time.
      alDeleteBuffers(1, &buffer);
      alGetError();
      throw OpenALError(code, "Queuing sound data on the source failed: " + std::string(alGetString(code)));
    }
    // Kept so that free_source can delete them.
    s.buffers_.push_back(buffer);
  }
}

void AudioWorld::play(const std::shared_ptr<Source>& source) {
  Source& s = *source;
  // A source belongs to the first world that played it; any other world leaves it alone.
  if (s.released_ || (s.world_ != nullptr && s.world_ != this)) return;
  ensure_current();
  if (s.world_ == nullptr) {
    ALuint name = 0;
    alGenSources(1, &name);
    check("Creating a source");
    s.name_ = name;
    s.world_ = this;
    // Set so the first send_settings pushes every recorded value to the new OpenAL source.
    s.changed_ = true;
    // The shared_ptr kept here holds the source alive until the world frees it, even if its caller
    // lets go.
    sources_.push_back(source);
  }
  send_settings(s);
  upload(s);
  alSourcePlay(s.name_);
  check("Playing a source");
}

void AudioWorld::stop(Source& s) {
  if (!owns(s)) return;
  ensure_current();
  alSourceStop(s.name_);
  check("Stopping a source");
}

void AudioWorld::pause(Source& s) {
  if (!owns(s)) return;
  ensure_current();
  alSourcePause(s.name_);
  check("Pausing a source");
}

void AudioWorld::update() {
  ensure_current();
  if (listener_.changed_) {
    listener_.changed_ = false;
    alListener3f(AL_POSITION, listener_.position_[0], listener_.position_[1], listener_.position_[2]);
    alListenerfv(AL_ORIENTATION, listener_.orientation_.data());
    check("Moving the listener");
  }
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    send_settings(*sources_[i]);
    upload(*sources_[i]);
  }
  auto finished = [this](const std::shared_ptr<Source>& s) {
    // Runs inside remove_if: a finished one-shot is freed in OpenAL and erased from sources_ in
    // the same pass.
    if (!s->release_when_finished_ || s->looping_) return false;
    // A source whose state cannot be read counts as stopped.
    ALint st = AL_STOPPED;
    alGetSourcei(s->name_, AL_SOURCE_STATE, &st);
    if (st != AL_STOPPED) return false;
    free_source(*s);
    return true;
  };
  sources_.erase(std::remove_if(sources_.begin(), sources_.end(), finished), sources_.end());
  // One check after the pass reports any error from the state queries or the frees.
  check("Freeing finished sources");
}

// Leaves sources_ and world_ as they are; callers remove the entry themselves.
void AudioWorld::free_source(Source& s) {
  alSourceStop(s.name_);
  alDeleteSources(1, &s.name_);
  if (!s.buffers_.empty()) alDeleteBuffers(static_cast<ALsizei>(s.buffers_.size()), s.buffers_.data());
  s.buffers_.clear();
  s.pending_.clear();
  s.name_ = 0;
  s.released_ = true;
}

void AudioWorld::release(Source& s) {
  if (s.released_ || s.world_ != this) return;
  ensure_current();
  free_source(s);
  // Matched by address, so only this source's entry is erased.
  std::erase_if(sources_, [&](const std::shared_ptr<Source>& p) { return p.get() == &s; });
  check("Freeing a source");
}

SourceState AudioWorld::state(const Source& s) {
  if (s.released_) return SourceState::released;
  // Covers never-played sources and those of another world.
  if (s.world_ != this) return SourceState::unplayed;
  ensure_current();
  ALint st = 0;
  alGetSourcei(s.name_, AL_SOURCE_STATE, &st);
  check("Reading a source's state");
  switch (st) {
    case AL_INITIAL: return SourceState::initial;
    case AL_PLAYING: return SourceState::playing;
    case AL_PAUSED: return SourceState::paused;
    // AL_STOPPED and any value not listed map to stopped.
    default: return SourceState::stopped;
  }
}

int AudioWorld::sample_offset(const Source& s) {
  // Never-played, freed or foreign sources read as offset 0 without a call to OpenAL.
  if (!owns(s)) return 0;
  ensure_current();
  ALint offset = 0;
  alGetSourcei(s.name_, AL_SAMPLE_OFFSET, &offset);
  check("Reading a source's offset");
  return offset;
}

}  // namespace dazuz::audio::openal
