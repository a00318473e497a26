// The stream half of the BASS-shaped layer: creating and freeing streams,
// playback, position, flags and attributes, on the mixer's stream table.
#include <cmath>
#include <cwchar>
#include <string>

#include "platform/bass/bass.h"
#include "platform/bass/channel.h"
#include "platform/bass/decode_cache.h"
#include "platform/bass/decoder.h"
#include "platform/bass/mixer.h"
#include "platform/bass/wide_text.h"

namespace platform::bass {
namespace {

// Also serves functions that answer a handle or count, where 0 then means failure.
BOOL fail(int code) {
  set_error_code(code);
  return 0;
}

BOOL succeed() {
  // Every success clears the thread's error code, so a later read never sees a stale failure.
  set_error_code(BASS_OK);
  return 1;
}

template <class T>
T fail_with(int code, T answer) {
  set_error_code(code);
  return answer;
}

std::string file_name(const void* file, DWORD flags) {
  // With BASS_UNICODE, the name is a wide string and is turned into UTF-8; otherwise it is taken
  // as a narrow string.
  if (flags & BASS_UNICODE) return utf8_from_wide(static_cast<const wchar_t*>(file));
  return static_cast<const char*>(file);
}

// Takes a new stream into the mixer's table (decoding is done by then,
// outside the mixer's lock).
HSTREAM add_stream(std::unique_ptr<Channel> channel) {
  channel->prime();
  mixer::Session session;
  // Checked again under the lock, because the device can be freed between the caller's check and
  // here.
  if (session.device() == mixer::kNoDevice) return fail(BASS_ERROR_INIT);
  HSTREAM handle = session.add(std::move(channel));
  succeed();
  return handle;
}

// A short sound plays from its samples decoded whole, a long one through its
// decoder.
std::unique_ptr<Channel> channel_for(std::unique_ptr<Decoder> decoder, bool looping) {
  if (decoder->is_short()) return std::make_unique<Channel>(decoder->decode_whole(), looping);
  return std::make_unique<Channel>(std::move(decoder), looping);
}

}  // namespace

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags) {
  // This early check takes the lock only briefly, so a call made without a device fails before any
  // decoding.
  if (mixer::device() == mixer::kNoDevice) return fail(BASS_ERROR_INIT);
  if (!file) return fail(BASS_ERROR_ILLPARAM);
  int error = BASS_OK;
  std::unique_ptr<Decoder> decoder =
      mem ? Decoder::open_memory(static_cast<const unsigned char*>(file) + offset, length, error)
          : Decoder::open_file(file_name(file, flags), offset, length, error);
  if (!decoder) return fail(error);
  return add_stream(channel_for(std::move(decoder), (flags & BASS_SAMPLE_LOOP) != 0));
}

HSTREAM create_named_stream(const std::string& name, const void* data, QWORD length, DWORD flags) {
  if (mixer::device() == mixer::kNoDevice) return fail(BASS_ERROR_INIT);
  if (!data) return fail(BASS_ERROR_ILLPARAM);
  const bool looping = (flags & BASS_SAMPLE_LOOP) != 0;
  // A sound already decoded under the same name, data and length is reused without decoding again.
  if (auto kept = decode_cache::find(name, data, length)) {
    return add_stream(std::make_unique<Channel>(std::move(kept), looping));
  }
  int error = BASS_OK;
  std::unique_ptr<Decoder> decoder = Decoder::open_memory(data, length, error);
  if (!decoder) return fail(error);
  // Only short sounds are decoded whole and kept; a long one streams from its decoder each time.
  if (!decoder->is_short()) return add_stream(std::make_unique<Channel>(std::move(decoder), looping));
  std::shared_ptr<const DecodedSound> sound = decoder->decode_whole();
  decode_cache::keep(name, data, length, sound);
  return add_stream(std::make_unique<Channel>(std::move(sound), looping));
}

BOOL BASS_StreamFree(HSTREAM handle) {
  // Declared outside the block, so the removed channel is destroyed after the session has let go
  // of the mixer's lock.
  std::unique_ptr<Channel> freed;
  {
    mixer::Session session;
    freed = session.remove(handle);
  }
  return freed ? succeed() : fail(BASS_ERROR_HANDLE);
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart) {
  mixer::Session session;
  Channel* c = session.find(handle);
  if (!c) return fail(BASS_ERROR_HANDLE);
  // The handle is checked before the start state, so a bad handle reports BASS_ERROR_HANDLE even
  // when the output is not started.
  if (!session.started()) return fail(BASS_ERROR_START);
  // A channel already playing is left alone unless restart is asked; the call still succeeds.
  if (c->state != Channel::State::Playing || restart) c->play(restart != 0);
  return succeed();
}

BOOL BASS_ChannelPause(DWORD handle) {
  mixer::Session session;
  Channel* c = session.find(handle);
  if (!c) return fail(BASS_ERROR_HANDLE);
  // Pausing a paused or stopped channel fails with BASS_ERROR_NOPLAY.
  if (c->state != Channel::State::Playing) return fail(BASS_ERROR_NOPLAY);
  c->state = Channel::State::Paused;
  return succeed();
}

BOOL BASS_ChannelStop(DWORD handle) {
  mixer::Session session;
  Channel* c = session.find(handle);
  if (!c) return fail(BASS_ERROR_HANDLE);
  c->state = Channel::State::Stopped;
  return succeed();
}

DWORD BASS_ChannelIsActive(DWORD handle) {
  mixer::Session session;
  Channel* c = session.find(handle);
  if (!c) return fail_with(BASS_ERROR_HANDLE, BASS_ACTIVE_STOPPED);
  succeed();
  switch (c->state) {
    case Channel::State::Playing: return BASS_ACTIVE_PLAYING;
    case Channel::State::Paused: return BASS_ACTIVE_PAUSED;
    default: return BASS_ACTIVE_STOPPED;
  }
}

QWORD BASS_ChannelGetPosition(DWORD handle, DWORD mode) {
  mixer::Session session;
  Channel* c = session.find(handle);
  if (!c) return fail_with(BASS_ERROR_HANDLE, BASS_QWORD_ERROR);
  // Only byte positions are answered.
  if (mode != BASS_POS_BYTE) return fail_with(BASS_ERROR_NOTAVAIL, BASS_QWORD_ERROR);
  succeed();
  return c->position_bytes();
}

BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos, DWORD mode) {
  mixer::Session session;
  Channel* c = session.find(handle);
  if (!c) return fail(BASS_ERROR_HANDLE);
  if (mode != BASS_POS_BYTE) return fail(BASS_ERROR_NOTAVAIL);
  if (!c->set_position_bytes(pos)) return fail(BASS_ERROR_POSITION);
  return succeed();
}

QWORD BASS_ChannelGetLength(DWORD handle, DWORD mode) {
  mixer::Session session;
  Channel* c = session.find(handle);
  if (!c) return fail_with(BASS_ERROR_HANDLE, BASS_QWORD_ERROR);
  if (mode != BASS_POS_BYTE) return fail_with(BASS_ERROR_NOTAVAIL, BASS_QWORD_ERROR);
  succeed();
  return c->length_bytes();
}

DWORD BASS_ChannelFlags(DWORD handle, DWORD flags, DWORD mask) {
  mixer::Session session;
  Channel* c = session.find(handle);
  if (!c) return fail_with(BASS_ERROR_HANDLE, BASS_DWORD_ERROR);
  // Only the loop bit of the mask is honoured; either way, the answer is the loop flag as it now
  // stands.
  if (mask & BASS_SAMPLE_LOOP) c->looping = (flags & BASS_SAMPLE_LOOP) != 0;
  succeed();
  return c->looping ? BASS_SAMPLE_LOOP : 0;
}

BOOL BASS_ChannelGetAttribute(DWORD handle, DWORD attrib, float* value) {
  mixer::Session session;
  Channel* c = session.find(handle);
  if (!c) return fail(BASS_ERROR_HANDLE);
  if (!value) return fail(BASS_ERROR_ILLPARAM);
  switch (attrib) {
    // A freq of 0 reads back as the channel's own rate.
    case BASS_ATTRIB_FREQ: *value = c->freq == 0.0f ? c->own_rate() : c->freq; break;
    case BASS_ATTRIB_VOL: *value = c->volume; break;
    case BASS_ATTRIB_PAN: *value = c->pan; break;
    default: return fail(BASS_ERROR_ILLTYPE);
  }
  return succeed();
}

BOOL BASS_ChannelSetAttribute(DWORD handle, DWORD attrib, float value) {
  mixer::Session session;
  Channel* c = session.find(handle);
  if (!c) return fail(BASS_ERROR_HANDLE);
  // NaN is refused before the attribute is looked at, so NaN with an unknown attribute reports
  // BASS_ERROR_ILLPARAM rather than BASS_ERROR_ILLTYPE.
  if (std::isnan(value)) return fail(BASS_ERROR_ILLPARAM);
  switch (attrib) {
    case BASS_ATTRIB_FREQ:
      // Zero is accepted here, and then reads back as the channel's own rate.
      if (value < 0.0f) return fail(BASS_ERROR_ILLPARAM);
      c->freq = value;
      break;
    // Volume has a floor of 0 and no ceiling; pan is clamped to -1..1, so 1.5 is stored as 1.
    case BASS_ATTRIB_VOL: c->volume = value < 0.0f ? 0.0f : value; break;
    case BASS_ATTRIB_PAN: c->pan = value < -1.0f ? -1.0f : value > 1.0f ? 1.0f : value; break;
    default: return fail(BASS_ERROR_ILLTYPE);
  }
  return succeed();
}

}  // namespace platform::bass
