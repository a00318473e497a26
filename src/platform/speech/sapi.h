// A SAPI-like speech layer: the voice object, its voice tokens and a file
// stream, with the calls and flags a SAPI 5 client makes of them. On Linux it
// is served by espeak-ng (sapi_espeak.cpp), playing through our own audio
// layer; tests install a platform of their own.
//
// Texts are UTF-8 and plain: the one piece of mark-up the voice reads is a
// leading <pitch absmiddle='N'> element (N a whole number, -10 to 10), which
// sets the pitch of the text after it. Nothing inside the text is mark-up.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform::speech::sapi {

// Speak flags.
inline constexpr int SVSFDefault = 0;           // speak synchronously
inline constexpr int SVSFlagsAsync = 1;         // queue and return at once
inline constexpr int SVSFPurgeBeforeSpeak = 2;  // drop queued and current speech first

// File stream open modes.
inline constexpr int SSFMCreateForWrite = 3;

// The rate steps the voice takes; values beyond are clamped.
inline constexpr int kMinRate = -10;
inline constexpr int kMaxRate = 10;

// One installed voice.
struct VoiceToken {
  std::string id;           // what selects it on the platform
  std::string description;  // its readable description (UTF-8)
  const std::string& GetDescription() const { return description; }
  bool operator==(const VoiceToken&) const = default;
};

// A WAVE file that speech can be rendered into.
class SpFileStream {
 public:
  virtual ~SpFileStream() = default;
  // Mode SSFMCreateForWrite creates (or truncates) the file; throws
  // std::runtime_error when it cannot be created.
  virtual void Open(const std::string& path, int mode) = 0;
  // Completes and closes the file.
  virtual void Close() = 0;
};

class SpVoice {
 public:
  virtual ~SpVoice() = default;
  // See the flags above. With SVSFlagsAsync the call returns at once and the
  // text follows whatever is queued; with SVSFPurgeBeforeSpeak everything
  // queued and being said is dropped first (an empty text then only
  // silences); with SVSFDefault it returns when the whole text is rendered.
  virtual void Speak(const std::string& text, int flags) = 0;
  // The installed voices, in a stable order.
  virtual std::vector<VoiceToken> GetVoices() = 0;
  // The current voice; writing a token from GetVoices selects it.
  virtual VoiceToken Voice() = 0;
  virtual void Voice(const VoiceToken& token) = 0;
  // Speaking rate in steps, 0 the middle rate.
  virtual int Rate() = 0;
  virtual void Rate(int rate) = 0;
  // Output volume, 0 to 100.
  virtual int Volume() = 0;
  virtual void Volume(int volume) = 0;
  // Later speech goes into the stream (one made by the same platform);
  // nullptr sends it to the audio output again.
  virtual void AudioOutputStream(std::shared_ptr<SpFileStream> stream) = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;
  // Prepares the calling thread; throws when the layer cannot be used.
  virtual void CoInitialize() = 0;
  // A new voice speaking through the default audio output.
  virtual std::unique_ptr<SpVoice> create_voice() = 0;
  // A new, unopened file stream.
  virtual std::shared_ptr<SpFileStream> create_file_stream() = 0;
};

// The platform in use: espeak-ng unless a test installed another.
Platform& platform();
// Installs a platform; nullptr puts the espeak-ng one back.
void set_platform(std::shared_ptr<Platform> p);

// Splits a leading <pitch absmiddle='N'> element off a text: the pitch step
// (0 without the element) and the plain text after it.
struct MarkedText {
  int pitch = 0;
  std::string text;
};
MarkedText parse_pitch_markup(const std::string& text);

}  // namespace platform::speech::sapi
