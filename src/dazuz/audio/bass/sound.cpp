/*
 * FileStream wraps and owns one stream handle of the audio layer, keeps the bytes of a memory-made
 * stream alive, and caches frequency, pan and volume between settings. Sound sits on top of it:
 * load and stream replace its FileStream. Its playback and setting methods turn the engine's units
 * (decibels, pitch percent, pan -100..100) into the layer's linear, hertz and -1..1 values. A
 * process-wide sound log and load observer watch starts and load requests.
 */
#include "dazuz/audio/bass/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "dazuz/audio/bass/bass.h"
#include "dazuz/dazuz.h"
#include "dazuz/packfile.h"
#include "platform/clock.h"
#include "platform/bass/decode_cache.h"
#include "platform/bass/wide_text.h"

namespace dazuz::audio::bass::sound {

namespace pb = platform::bass;

namespace {

// Calls answering a QWORD signal failure with BASS_QWORD_ERROR rather than a BOOL. Passing 0 to
// check makes it read and throw the layer's error.
void check_answer(pb::QWORD answer, const char* call) {
  if (answer == pb::BASS_QWORD_ERROR) check(0, call);
}

float attribute(pb::HSTREAM handle, pb::DWORD which) {
  float value = 0.0f;
  check(pb::BASS_ChannelGetAttribute(handle, which, &value), "BASS_ChannelGetAttribute");
  return value;
}

// The sound log's file, or nullptr while none is named.
const char* sound_log() {
  // The variable is read on every start, so setting or clearing it takes effect at the next play.
  // An empty value counts as unset.
  const char* path = std::getenv("BRISVANE_SOUND_LOG");
  return path && *path ? path : nullptr;
}

load_observer observer = nullptr;

// The pause between two turns of play_wait, as a menu turns.
constexpr long long wait_turn_ms = 5;

}  // namespace

void set_load_observer(load_observer o) { observer = o; }

// ---------------------------------------------------------------------------
// FileStream

std::unique_ptr<FileStream> FileStream::from_file(const std::string& name) {
  std::unique_ptr<FileStream> s(new FileStream);
  std::wstring wide = pb::wide_from_utf8(name);
  s->handle_ = pb::BASS_StreamCreateFile(0, wide.c_str(), 0, 0, pb::BASS_UNICODE);
  check(s->handle_ != 0, "BASS_StreamCreateFile");
  return s;
}

std::unique_ptr<FileStream> FileStream::from_memory(std::string bytes) {
  std::unique_ptr<FileStream> s(new FileStream);
  // The bytes are moved in before the stream is made, because the layer reads from this buffer for
  // the stream's whole life. It must stay unchanged until free or the destructor has freed the
  // handle.
  s->bytes_ = std::move(bytes);
  s->handle_ = pb::BASS_StreamCreateFile(1, s->bytes_.data(), 0, s->bytes_.size(), pb::BASS_UNICODE);
  check(s->handle_ != 0, "BASS_StreamCreateFile");
  return s;
}

std::unique_ptr<FileStream> FileStream::from_pack_entry(const std::string& name, std::string bytes) {
  std::unique_ptr<FileStream> s(new FileStream);
  s->bytes_ = std::move(bytes);
  s->handle_ = pb::create_named_stream(name, s->bytes_.data(), s->bytes_.size(), pb::BASS_UNICODE);
  check(s->handle_ != 0, "BASS_StreamCreateFile");
  return s;
}

FileStream::~FileStream() {
  // The device may have gone first (it frees its streams): nothing to report.
  if (handle_ != 0) pb::BASS_StreamFree(handle_);
}

void FileStream::play() { check(pb::BASS_ChannelPlay(handle_, 0), "BASS_ChannelPlay"); }
void FileStream::pause() { check(pb::BASS_ChannelPause(handle_), "BASS_ChannelPause"); }
void FileStream::stop() { check(pb::BASS_ChannelStop(handle_), "BASS_ChannelStop"); }

void FileStream::set_position(pb::QWORD bytes) {
  check(pb::BASS_ChannelSetPosition(handle_, bytes, pb::BASS_POS_BYTE), "BASS_ChannelSetPosition");
}

pb::QWORD FileStream::position() const {
  pb::QWORD answer = pb::BASS_ChannelGetPosition(handle_, pb::BASS_POS_BYTE);
  check_answer(answer, "BASS_ChannelGetPosition");
  return answer;
}

bool FileStream::is_playing() const {
  pb::DWORD state = pb::BASS_ChannelIsActive(handle_);
  // BASS_ChannelIsActive answers BASS_ACTIVE_STOPPED both for a stopped stream and on failure, so
  // the error code tells the two apart.
  check(pb::BASS_ErrorGetCode() == pb::BASS_OK, "BASS_ChannelIsActive");
  return state == pb::BASS_ACTIVE_PLAYING;
}

void FileStream::looping(bool on) {
  // Only the loop bit is in the mask, so the stream's other flags stay as they were.
  pb::DWORD answer = pb::BASS_ChannelFlags(handle_, on ? pb::BASS_SAMPLE_LOOP : 0, pb::BASS_SAMPLE_LOOP);
  check(answer != pb::BASS_DWORD_ERROR, "BASS_ChannelFlags");
}

double FileStream::held(std::optional<double>& kept, pb::DWORD which) const {
  // The first reading after a setting asks the layer, and later readings return the cached value.
  // The cache is mutable so that const getters can fill it.
  if (!kept) kept = attribute(handle_, which);
  return *kept;
}

void FileStream::set_attribute(std::optional<double>& kept, pb::DWORD which, double value) {
  // The cache is dropped before the call, so even a refused setting leaves the next reading to ask
  // the layer.
  kept.reset();
  check(pb::BASS_ChannelSetAttribute(handle_, which, static_cast<float>(value)), "BASS_ChannelSetAttribute");
}

double FileStream::get_frequency() const { return held(frequency_, pb::BASS_ATTRIB_FREQ); }
void FileStream::set_frequency(double hz) { set_attribute(frequency_, pb::BASS_ATTRIB_FREQ, hz); }
double FileStream::get_pan() const { return held(pan_, pb::BASS_ATTRIB_PAN); }
void FileStream::set_pan(double pan) { set_attribute(pan_, pb::BASS_ATTRIB_PAN, pan); }
double FileStream::volume() const { return held(volume_, pb::BASS_ATTRIB_VOL); }
void FileStream::set_volume(double linear) { set_attribute(volume_, pb::BASS_ATTRIB_VOL, linear); }

pb::QWORD FileStream::length() const {
  pb::QWORD answer = pb::BASS_ChannelGetLength(handle_, pb::BASS_POS_BYTE);
  check_answer(answer, "BASS_ChannelGetLength");
  return answer;
}

void FileStream::free() {
  if (handle_ == 0) return;
  check(pb::BASS_StreamFree(handle_), "BASS_StreamFree");
  // The handle is zeroed only after a successful free, so a second call or the destructor does
  // nothing. bytes_ is cleared only once no stream reads it.
  handle_ = 0;
  bytes_.clear();
}

// ---------------------------------------------------------------------------
// Sound

bool Sound::is_active() const { return handle && static_cast<bool>(*handle); }

void Sound::forget() {
  handle.reset();
  freq = 44100;
  name_.clear();
}

bool Sound::close() {
  if (!is_active()) return false;
  handle->free();
  forget();
  return true;
}

bool Sound::load(const std::string& filename) {
  // The observer hears the name before anything can fail, so names that are never found are
  // reported too.
  if (observer) observer(filename);
  // close frees only an active stream and throws if the layer refuses. A zero-length stream is
  // left for forget to drop.
  close();
  forget();  // a stream of length 0 goes too: a failed load leaves the Sound empty

  std::optional<std::string> content;
  // With a pack, a missing entry falls back to a file of that name, and a name found in neither
  // answers false before the layer is asked. Without a pack, the file is tried directly.
  if (auto pack = dazuz::get_global_resource_file()) {
    try {
      content = pack->get(filename);
    } catch (const dazuz::MissingKey&) {
    }
    std::error_code ec;
    if (!content && !std::filesystem::is_regular_file(filename, ec)) return false;
  }
  // Only a BassError counts as a failed load here; any other exception passes on to the caller.
  try {
    handle = content ? FileStream::from_pack_entry(filename, std::move(*content)) : FileStream::from_file(filename);
  } catch (const dazuz::BassError&) {
    return false;
  }
  freq = handle->get_frequency();
  name_ = filename;
  // A stream of length 0 stays held, but this answers false for it.
  return is_active();
}

bool Sound::stream(const std::string& data) {
  close();
  forget();
  if (data.empty()) return false;
  handle = FileStream::from_memory(data);
  // The stream's own rate, as load reads it: pitch stays right for any rate.
  freq = handle->get_frequency();
  name_ = "<memory>";
  return is_active();
}

bool Sound::start(bool looping) {
  if (!is_active()) return false;
  // The loop flag is set on every start, so a play after play_looped plays only once.
  handle->looping(looping);
  handle->play();
  if (const char* log = sound_log()) {
    std::ostringstream line;
    // The values are read back from the stream's cached attributes, so the line shows what the
    // layer holds, in the engine's units.
    line << name_ << '\t' << (looping ? 1 : 0) << '\t' << volume() << '\t' << pan() << '\t' << pitch() << '\n';
    std::ofstream(log, std::ios::app) << line.str();
  }
  return true;
}

bool Sound::play() { return start(false); }

bool Sound::play_looped() { return start(true); }

bool Sound::play_wait() {
  if (!start(false)) return false;
  // handle is re-tested each turn, so a close made during process_events ends the wait.
  while (handle && handle->is_playing()) {
    dazuz::process_events();
    platform::sleep_ms(wait_turn_ms);
  }
  return true;
}

bool Sound::stop() {
  if (!is_active() || !handle->is_playing()) return false;
  handle->stop();
  // Rewinding makes a later play or resume start from the beginning.
  handle->set_position(0);
  return true;
}

bool Sound::pause() {
  if (!is_active()) return false;
  handle->pause();
  return true;
}

bool Sound::resume() {
  if (!is_active()) return false;
  handle->play();
  return true;
}

int Sound::volume() const {
  if (!is_active()) return 0;
  double linear = handle->volume();
  // Both 0 and NaN land here, since log10 of 0 would be minus infinity.
  if (!(linear > 0.0)) return kSilentVolume;
  // For example, a linear volume of 0.5 gives 20 × log10(0.5) ≈ -6.02, which reads as -6.
  return static_cast<int>(std::nearbyint(20.0 * std::log10(linear)));
}

void Sound::volume(double db) {
  if (!is_active()) return;
  // For example, -6 dB sets 10^(-0.3) ≈ 0.501. +6 dB would give about 1.995, which is capped to 1.
  handle->set_volume(std::min(std::pow(10.0, db / 20.0), 1.0));
}

double Sound::pitch() const {
  if (!is_active()) return 0;
  // For example, with freq 44100 and the stream at 22050 Hz, this reads 50.
  return handle->get_frequency() / freq * 100.0;
}

void Sound::pitch(double percent) {
  if (!is_active()) return;
  // 0 percent sets 0 Hz, which the layer takes as the stream's own rate.
  handle->set_frequency(percent / 100.0 * freq);
}

double Sound::pan() const {
  if (!is_active()) return 0;
  return handle->get_pan() * 100.0;
}

void Sound::pan(double value) {
  if (!is_active()) return;
  handle->set_pan(value / 100.0);
}

}  // namespace dazuz::audio::bass::sound
