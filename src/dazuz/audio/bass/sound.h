// The engine's playable sound on the BASS back-end: one stream of the audio
// layer, loaded by name from the process-wide pack (or else from a file of
// that name), with volume in whole decibels, pitch in percent of the stream's
// own rate and pan from -100 (left) to 100 (right).
//
// Operations on a sound with no stream loaded do nothing and answer false
// (getters read 0); any other refusal of the audio layer is a BassError.
//
// While BRISVANE_SOUND_LOG names a file, every start of a sound (play,
// play_looped, play_wait) appends one line to it, tab-separated:
//   <name>  <looping 1|0>  <volume dB>  <pan>  <pitch>
// (the name is what load was given; a sound made by stream() logs "<memory>").
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "dazuz/audio/sound.h"
#include "dazuz/errors.h"
#include "platform/bass/bass.h"

namespace dazuz::audio::bass::sound {

// One stream of the audio layer, owned: freed exactly once, by free() or when
// the object goes. A stream made from memory keeps its bytes alive with it.
// Every operation throws BassError (with the layer's code) when refused.
class FileStream {
 public:
  // A stream over the file at `name` (UTF-8; handed on as wide characters).
  static std::unique_ptr<FileStream> from_file(const std::string& name);
  // A stream over a whole sound file held in `bytes`.
  static std::unique_ptr<FileStream> from_memory(std::string bytes);
  // The same for the content of the pack entry `name`: a short sound's
  // decoded samples are kept by the layer and shared by its later plays.
  static std::unique_ptr<FileStream> from_pack_entry(const std::string& name, std::string bytes);

  ~FileStream();
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  // Starts, or continues from where it was paused or stopped.
  void play();
  void pause();
  void stop();
  void set_position(platform::bass::QWORD bytes);
  // The play position in bytes (16-bit samples: frames x channels x 2).
  platform::bass::QWORD position() const;
  void position(platform::bass::QWORD bytes) { set_position(bytes); }
  // False when paused, stopped or ended.
  bool is_playing() const;
  void looping(bool on);
  // The playback rate in Hz; setting 0 returns to the stream's own rate.
  double get_frequency() const;
  void set_frequency(double hz);
  // -1 (full left) to 1 (full right).
  double get_pan() const;
  void set_pan(double pan);
  // Linear: 0 silent, 1 full.
  double volume() const;
  void set_volume(double linear);
  // The length in bytes; a stream of length 0 tests false.
  platform::bass::QWORD length() const;
  explicit operator bool() const { return length() != 0; }
  // Frees the stream now (a second call does nothing).
  void free();

  platform::bass::HSTREAM handle() const { return handle_; }

 private:
  FileStream() = default;
  // An attribute as the layer holds it, read once after each setting.
  double held(std::optional<double>& kept, platform::bass::DWORD which) const;
  // Sets an attribute; the next reading asks the layer.
  void set_attribute(std::optional<double>& kept, platform::bass::DWORD which, double value);

  platform::bass::HSTREAM handle_ = 0;
  std::string bytes_;  // what a stream from memory plays
  // The attributes as the layer holds them, read once after each setting:
  // positioned sounds compare them every frame, and only this object sets
  // them.
  mutable std::optional<double> frequency_, pan_, volume_;
};

// The decibel reading of a stream whose linear volume is 0 (no setting of
// -100 dB or more gives it): below what any audible volume reads.
inline constexpr int kSilentVolume = -1000;

// While set, receives every name a Sound is asked to load, found or not: the
// tests learn what the game asks the pack for, including what it lacks.
using load_observer = void (*)(const std::string& name);
void set_load_observer(load_observer observer);

class Sound {
 public:
  Sound() = default;

  // The loaded stream, or empty. The Sound owns it.
  std::unique_ptr<FileStream> handle;
  // The stream's own rate, read at load and stream(); 44100 when empty.
  double freq = 44100;

  // By name: the process-wide pack's entry of that name, or else the file of
  // that name (a missing name answers false without asking the layer). A
  // stream loaded before is freed first. True when a stream is loaded.
  bool load(const std::string& filename = "");
  // From a whole sound file held by the caller (copied). False for no data;
  // a refusal of the layer throws BassError.
  bool stream(const std::string& data);
  // Plays once (looping off): from where it was paused, or from the start.
  bool play();
  // Plays once and pumps the engine's events every 5 ms until it has ended.
  bool play_wait();
  bool play_looped();
  // Only while playing: stops and rewinds, answers true; otherwise false.
  bool stop();
  FileStream* get_source_object() const { return handle.get(); }
  // BassError when the stream is not playing.
  bool pause();
  // Continues from where it is; looping stays as it was.
  bool resume();

  // Whole decibels (0 full; 20 log10 of the linear volume, half to even).
  int volume() const;
  // 10^(db / 20), capped at full volume.
  void volume(double db);
  // Percent of freq (100: the stream's own rate).
  double pitch() const;
  void pitch(double percent);
  // -100 (left) to 100 (right).
  double pan() const;
  void pan(double value);

  // Frees the stream; the Sound is as new and can load again.
  bool close();
  // A stream is held and its length is not 0.
  bool is_active() const;

 private:
  bool start(bool looping);
  // Drops the stream object (freeing it quietly, a length-0 one too) and the
  // values read from it: the Sound is as new.
  void forget();

  std::string name_;  // what was loaded, for the sound log
};

static_assert(dazuz::audio::Sound<Sound>);

}  // namespace dazuz::audio::bass::sound

namespace dazuz::audio::bass {
using sound::FileStream;
using sound::Sound;
}  // namespace dazuz::audio::bass
