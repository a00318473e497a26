// Short sounds decoded once: streams made by name share the decoded samples
// of the first, which they play exactly as it did; changed bytes under a name
// are decoded again; the kept samples stay within their budget, least
// recently played out first; long sounds are never kept.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/bass/bass.h"
#include "platform/bass/decode_cache.h"
#include "platform/bass/mixer.h"
#include "platform/bass/sound_file.h"
#include "platform/bass/layer_fixture.h"

using namespace platform::bass;
namespace cache = platform::bass::decode_cache;

namespace {

std::vector<float> chirp(int frames, int channels, double base_hz) {
  std::vector<float> s(static_cast<std::size_t>(frames * channels));
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s[static_cast<std::size_t>(i * channels + c)] =
          static_cast<float>(0.4 * std::sin(2 * M_PI * (base_hz + 200.0 * c) * i / 44100.0 * (1.0 + i / 88200.0)));
  return s;
}

class DecodeCache : public bass_layer_test::LayerTest {
 protected:
  HSTREAM named(const std::string& name, const std::string& bytes, DWORD flags = 0) {
    kept_.push_back(bytes);
    return create_named_stream(name, kept_.back().data(), kept_.back().size(), flags);
  }

  // Plays the stream from its start to its end (at most `limit` frames) and
  // answers every output sample; the stream is freed.
  static std::vector<float> heard(HSTREAM h, float freq = 0.0f, int limit = 4 * 44100) {
    EXPECT_NE(h, 0u) << BASS_ErrorGetCode();
    if (freq != 0.0f) BASS_ChannelSetAttribute(h, BASS_ATTRIB_FREQ, freq);
    BASS_ChannelSetAttribute(h, BASS_ATTRIB_PAN, -0.3f);
    EXPECT_TRUE(BASS_ChannelPlay(h, 0));
    std::vector<float> out;
    std::vector<float> block(2 * 1024);
    for (int done = 0; done < limit && BASS_ChannelIsActive(h) == BASS_ACTIVE_PLAYING; done += 1024) {
      mixer::render(block.data(), 1024);
      out.insert(out.end(), block.begin(), block.end());
    }
    BASS_StreamFree(h);
    return out;
  }
};

}  // namespace

TEST_F(DecodeCache, ALaterPlayOfANameIsDecodedOnceAndSoundsExactlyLikeTheFirst) {
  struct Case {
    const char* what;
    int channels;
    SoundFileFormat format;
    float freq;
  };
  const Case cases[] = {
      {"mono ogg", 1, SoundFileFormat::OggVorbis, 0.0f},
      {"stereo ogg, pitched", 2, SoundFileFormat::OggVorbis, 30000.0f},
      {"stereo wav", 2, SoundFileFormat::Wav16, 0.0f},
      {"mono flac, pitched", 1, SoundFileFormat::Flac, 52000.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cache::clear();
    const std::string bytes = encode_sound_file(chirp(11025, c.channels, 500), c.channels, 44100, c.format);
    ASSERT_FALSE(bytes.empty());

    const auto first = heard(named("beep.ogg", bytes), c.freq);
    EXPECT_EQ(cache::stats().misses, 1u);
    EXPECT_EQ(cache::stats().hits, 0u);
    // The sound as the layer plays it without keeping anything.
    const auto plain = heard(from_memory(bytes), c.freq);
    for (int play = 0; play < 3; ++play) {
      const auto later = heard(named("beep.ogg", bytes), c.freq);
      EXPECT_EQ(cache::stats().hits, static_cast<std::uint64_t>(play + 1));
      ASSERT_EQ(later.size(), first.size());
      EXPECT_TRUE(later == first) << "play " << play;  // every sample bit for bit
    }
    EXPECT_EQ(cache::stats().misses, 1u);
    EXPECT_TRUE(plain == first);
    double energy = 0;
    for (float s : first) energy += s * s;
    EXPECT_GT(energy, 100.0);  // the sound was heard, not silence
  }
}

TEST_F(DecodeCache, StreamsOfOneNamePlayingAtOnceShareTheSamples) {
  const std::string bytes = encode_sound_file(chirp(4410, 1, 700), 1, 44100, SoundFileFormat::OggVorbis);
  HSTREAM a = named("step1.ogg", bytes, BASS_SAMPLE_LOOP);
  HSTREAM b = named("step1.ogg", bytes);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_EQ(cache::stats().sounds, 1u);
  EXPECT_EQ(cache::stats().hits, 1u);
  EXPECT_EQ(BASS_ChannelFlags(a, 0, 0), BASS_SAMPLE_LOOP);  // flags are each stream's own
  EXPECT_EQ(BASS_ChannelFlags(b, 0, 0), 0u);
  EXPECT_EQ(BASS_ChannelGetLength(a, BASS_POS_BYTE), 4410u * 2);
  EXPECT_EQ(BASS_ChannelGetLength(b, BASS_POS_BYTE), 4410u * 2);
  // Dropping what is kept leaves playing streams whole.
  cache::clear();
  BASS_StreamFree(a);
  const auto rest = heard(b);
  EXPECT_EQ(rest.size(), 5u * 2048);
}

TEST_F(DecodeCache, OtherBytesUnderANameAreDecodedAfresh) {
  // Another pack, or a file of the same name: never the old samples.
  const std::string low = encode_sound_file(chirp(8000, 1, 300), 1, 44100, SoundFileFormat::OggVorbis);
  const std::string high = encode_sound_file(chirp(8000, 1, 1200), 1, 44100, SoundFileFormat::OggVorbis);
  const auto first_low = heard(named("dlg.ogg", low));
  const auto first_high = heard(named("dlg.ogg", high));
  EXPECT_FALSE(first_high == first_low);
  EXPECT_TRUE(heard(from_memory(high)) == first_high);
  EXPECT_EQ(cache::stats().misses, 2u);
  EXPECT_EQ(cache::stats().sounds, 1u);
  EXPECT_TRUE(heard(named("dlg.ogg", high)) == first_high);
  EXPECT_EQ(cache::stats().hits, 1u);
}

TEST_F(DecodeCache, KeptSoundsStayWithinTheBudgetLeastRecentlyPlayedOutFirst) {
  // Each sound: 10000 mono frames, 40000 bytes of samples plus its WAV.
  auto sound = [](double hz) { return encode_sound_file(chirp(10000, 1, hz), 1, 44100, SoundFileFormat::Wav16); };
  const std::string a = sound(300), b = sound(400), c = sound(500);
  const std::size_t each = 40000 + a.size();
  cache::set_budget(2 * each + 100);
  named("a.ogg", a);
  named("b.ogg", b);
  named("a.ogg", a);  // a is now the more recent
  named("c.ogg", c);  // b goes
  auto s = cache::stats();
  EXPECT_EQ(s.sounds, 2u);
  EXPECT_EQ(s.bytes, 2 * each);
  EXPECT_EQ(s.misses, 3u);
  EXPECT_EQ(s.hits, 1u);
  named("a.ogg", a);
  named("c.ogg", c);
  EXPECT_EQ(cache::stats().hits, 3u);
  named("b.ogg", b);  // decoded again; a, the least recently played, goes
  EXPECT_EQ(cache::stats().misses, 4u);
  named("c.ogg", c);
  EXPECT_EQ(cache::stats().hits, 4u);
  named("a.ogg", a);
  EXPECT_EQ(cache::stats().misses, 5u);

  // A budget lowered below what is kept drops the oldest at once; a sound
  // larger than the whole budget is played but not kept.
  cache::set_budget(each);
  EXPECT_EQ(cache::stats().sounds, 1u);
  cache::set_budget(each - 1);
  EXPECT_EQ(cache::stats().sounds, 0u);
  EXPECT_NE(named("a.ogg", a), 0u);
  EXPECT_EQ(cache::stats().sounds, 0u);
  EXPECT_EQ(cache::stats().bytes, 0u);
}

TEST_F(DecodeCache, LongSoundsStreamAndAreNeverKept) {
  // Ten seconds of stereo music: decoded as it plays, through a small window.
  const std::string music = encode_sound_file(chirp(10 * 44100, 2, 220), 2, 44100, SoundFileFormat::OggVorbis);
  HSTREAM h = named("music.ogg", music, BASS_SAMPLE_LOOP);
  ASSERT_NE(h, 0u);
  EXPECT_LE(mixer::decoded_bytes(h), 65536u);
  HSTREAM again = named("music.ogg", music);
  ASSERT_NE(again, 0u);
  const auto s = cache::stats();
  EXPECT_EQ(s.sounds, 0u);
  EXPECT_EQ(s.bytes, 0u);
  EXPECT_EQ(s.hits + s.misses, 0u);
}

TEST_F(DecodeCache, RefusalsAreThoseOfAnyStreamAndKeepNothing) {
  const std::string good = encode_sound_file(chirp(1000, 1, 500), 1, 44100, SoundFileFormat::OggVorbis);
  const std::string damaged = "OggS" + std::string(200, '\x7f');
  EXPECT_EQ(named("x.ogg", damaged), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
  EXPECT_EQ(create_named_stream("x.ogg", nullptr, 10, 0), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
  EXPECT_EQ(cache::stats().sounds, 0u);
  // Without a device no stream is made, kept samples or not.
  ASSERT_NE(named("x.ogg", good), 0u);
  BASS_Free();
  EXPECT_EQ(named("x.ogg", good), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
}
