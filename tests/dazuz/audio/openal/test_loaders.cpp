// The OpenAL back-end's loaders: the extension table, the WAV reader's fields
// and its two kinds of failure, bounded chunks, and Ogg Vorbis (or anything
// libsndfile reads) decoded to 16-bit PCM with clipping.
#include <gtest/gtest.h>

#include <sstream>

#include "dazuz/audio/openal/al.h"
#include "dazuz/audio/openal/loaders.h"
#include "openal_fixture.h"
#include "support/temp_folder.h"

using namespace openal_test;
using oa::SoundData;

namespace {

// Reads the sample at index as a little-endian 16-bit value: the low byte, then the high byte
// shifted up by 8, and the cast wraps the result into the signed range. For example, bytes 0x00,
// 0x80 give 0x8000, read as -32768.
std::int16_t sample16(const SoundData& d, std::size_t index) {
  auto lo = static_cast<unsigned char>(d.data[2 * index]);
  auto hi = static_cast<unsigned char>(d.data[2 * index + 1]);
  return static_cast<std::int16_t>(lo | hi << 8);
}

}  // namespace

// Only the text after the last dot of the final path component counts, and case is ignored. A name
// that is only dots plus an extension, or that ends in a bare dot, has no loader, and both '/' and
// '\' end a component.
TEST(LoadFile, PicksTheLoaderByTheLastExtensionOfTheFinalComponent) {
  testsupport::TempFolder dir;
  const std::string ogg = dir / "tone.ogg";
  write_ogg(ogg, 1, 22050, 2205);
  const std::string ogg_bytes = dir.read("tone.ogg");

  enum Expect { Wav, Ogg, Unsupported };
  struct Case {
    const char* name;
    Expect expect;
  };
  // Every file holds Ogg data: the Ogg loader reads it, the WAV reader calls
  // it a format error. Names with no loader are never written: touching them
  // would fail with FileNotFound instead.
  const Case cases[] = {
      {"a.wav", Wav},          {"b.WAV", Wav},           {"c.Ogg", Ogg},     {"d.ogg", Ogg},
      {"e.wav.ogg", Ogg},      {"f.ogg.wav", Wav},       {"noext", Unsupported},
      {".ogg", Unsupported},   {"..ogg", Unsupported},   {"g.mp3", Unsupported},
      {"h.", Unsupported},     {"dir.ogg/name", Unsupported}, {"dir.ogg\\name", Unsupported},
  };
  // Unsupported names are never created, so the "unsupported audio file type" error must come from
  // the extension check before any attempt to open the file.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / c.name;
    if (c.expect == Unsupported) {
      EXPECT_EQ(error_text<dazuz::InvalidValue>([&] { oa::load_file(path); }), "unsupported audio file type");
      continue;
    }
    // The same Ogg bytes go under every supported name, so the name alone decides the outcome. A
    // WAV name gives WaveError, and an Ogg name decodes at the Ogg file's 22050 Hz.
    dir.write(c.name, ogg_bytes);
    if (c.expect == Wav) {
      EXPECT_THROW(oa::load_file(path), oa::WaveError);
    } else {
      EXPECT_EQ(oa::load_file(path).frequency, 22050);
    }
  }
}

TEST(WavReader, GivesTheFieldsOfPlainPcm) {
  struct Case {
    int channels, rate, bits, frames;
    std::optional<int> format;
  };
  // al_format gives an optional, and every channel and bit-width pair here has an OpenAL format.
  const Case cases[] = {
      {1, 44100, 16, 100, AL_FORMAT_MONO16},
      {2, 44100, 16, 100, AL_FORMAT_STEREO16},
      {2, 22050, 16, 7, AL_FORMAT_STEREO16},
      {1, 8000, 8, 33, AL_FORMAT_MONO8},
      {2, 11025, 8, 33, AL_FORMAT_STEREO8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.channels) + "ch " + std::to_string(c.bits) + "bit");
    // Byte count is frames × channels × bits / 8. For example, 33 stereo 8-bit frames make 66
    // bytes.
    std::string samples(static_cast<std::size_t>(c.frames * c.channels * c.bits / 8), '\x01');
    // Each byte gets a different value (i * 7), so a shifted or reordered copy fails the data
    // comparison.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<char>(i * 7);
    SoundData d = oa::load_wav_file_mem(wav(c.channels, c.rate, c.bits, samples));
    EXPECT_EQ(d.channels, c.channels);
    EXPECT_EQ(d.bits, c.bits);
    EXPECT_EQ(d.frequency, c.rate);
    EXPECT_EQ(d.size, samples.size());
    EXPECT_EQ(d.data, samples);
    EXPECT_EQ(oa::al_format(d), c.format);
  }
}

// The file, stream and memory inputs must give identical bytes. Here 500 stereo 16-bit frames make
// 500 × 2 × 2 = 2000 bytes.
TEST(WavReader, FileStreamAndMemoryReadTheSame) {
  testsupport::TempFolder dir;
  const std::string image = wav(2, 44100, 16, tone16(500, 2));
  const std::string path = dir.write("s.wav", image);
  std::istringstream stream(image);
  SoundData from_file = oa::load_wav_file(path);
  SoundData from_stream = oa::load_wav_file(stream);
  SoundData from_memory = oa::load_wav_file_mem(image);
  EXPECT_EQ(from_file.data, from_memory.data);
  EXPECT_EQ(from_stream.data, from_memory.data);
  EXPECT_EQ(from_memory.size, 2000u);
}

TEST(WavReader, SkipsOtherChunksBoundedAndPadded) {
  const std::string samples = tone16(10, 1);
  // An odd-sized chunk is followed by a pad byte; the declared RIFF size is
  // not trusted (streamed files often leave it 0).
  std::string image = riff(chunk("junk", "abc") + std::string(1, '\0') + chunk("fmt ", fmt_body(1, 1, 44100, 16)) +
                           chunk("LIST", "xy") + chunk("data", samples));
  // Bytes 4 to 7 hold the declared RIFF size, and zeroing them checks that the reader walks chunks
  // without it.
  image.replace(4, 4, std::string(4, '\0'));
  SoundData d = oa::load_wav_file_mem(image);
  EXPECT_EQ(d.data, samples);

  // WAVE_FORMAT_EXTENSIBLE with the PCM sub-format is plain PCM.
  std::string ext = fmt_body(0xFFFE, 2, 48000, 16);
  // Each put_le appends a little-endian value of the given byte width after the 16-byte base. That
  // gives cbSize 22 = 2 (valid bits) + 4 (mask) + 16 (sub-format).
  put_le(ext, 22, 2);       // cbSize
  put_le(ext, 16, 2);       // valid bits
  put_le(ext, 3, 4);        // channel mask
  // The sub-format's first 2 bytes come from this value, and the 14 appended bytes complete the
  // 16.
  put_le(ext, 1, 2);        // PCM
  ext += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  d = oa::load_wav_file_mem(riff(chunk("fmt ", ext) + chunk("data", tone16(4, 2))));
  EXPECT_EQ(d.channels, 2);
  EXPECT_EQ(d.frequency, 48000);
  // 4 frames × 2 channels × 2 bytes = 16.
  EXPECT_EQ(d.size, 16u);
}

TEST(WavReader, CutShortDataChunkGivesTheWholeFramesPresent) {
  // Declares 1000 bytes of stereo 16-bit data (250 frames); 501 bytes follow.
  const std::string present = tone16(125, 2) + "X";
  // 125 stereo 16-bit frames make 500 bytes, and the trailing "X" is a partial 4-byte frame, so it
  // is dropped.
  SoundData d = oa::load_wav_file_mem(riff(chunk("fmt ", fmt_body(1, 2, 44100, 16)) + chunk("data", present, 1000)));
  EXPECT_EQ(d.size, 500u);
  EXPECT_EQ(d.data, present.substr(0, 500));

  // A data chunk claiming 4 GiB holds only what is there.
  d = oa::load_wav_file_mem(riff(chunk("fmt ", fmt_body(1, 1, 44100, 16)) + chunk("data", tone16(3, 1), 0xFFFFFFFEu)));
  // Only 3 mono 16-bit frames are present: 3 × 2 = 6 bytes, whatever the chunk header claims.
  EXPECT_EQ(d.size, 6u);
}

TEST(WavReader, TellsFormatErrorsFromInputThatEndsEarly) {
  // The three kinds map to WaveError (bad structure or content), dazuz::FormatError (input ends
  // before a field it needs) and UnsupportedAudioFormatError (valid PCM with no OpenAL format).
  enum Kind { Format, EndsEarly, NoOpenALFormat };
  const std::string fmt16 = chunk("fmt ", fmt_body(1, 1, 44100, 16));
  const std::string data = chunk("data", tone16(4, 1));
  // This is built like the extensible header above, but with a 32-bit width and sub-format 3, so
  // the extensible path must also reject non-PCM data.
  std::string ext_float = fmt_body(0xFFFE, 1, 44100, 32);
  put_le(ext_float, 22, 2);
  put_le(ext_float, 32, 2);
  put_le(ext_float, 4, 4);
  put_le(ext_float, 3, 2);  // IEEE float sub-format
  ext_float += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  struct Case {
    const char* name;
    std::string bytes;
    Kind kind;
  };
  // Under 8 bytes the input ends early. From 8 bytes on, a wrong or missing "RIFF"/"WAVE" tag is a
  // format error. A fmt chunk declared shorter than 16 bytes also counts as ending early.
  const Case cases[] = {
      {"empty", "", EndsEarly},
      {"four bytes", "RIFF", EndsEarly},
      {"seven bytes", std::string("RIFF\x10\x00\x00", 7), EndsEarly},
      {"not RIFF", std::string("RIFX\x04\x00\x00\x00WAVE", 12), Format},
      {"eight bytes, no form", std::string("RIFF\x04\x00\x00\x00", 8), Format},
      {"not WAVE", std::string("RIFF\x04\x00\x00\x00WAVX", 12), Format},
      {"no chunks", riff(""), Format},
      {"no data chunk", riff(fmt16), Format},
      {"no fmt chunk", riff(data), Format},
      {"data before fmt", riff(data + fmt16), Format},
      {"float samples", riff(chunk("fmt ", fmt_body(3, 1, 44100, 32)) + data), Format},
      {"extensible float", riff(chunk("fmt ", ext_float) + data), Format},
      {"no channels", riff(chunk("fmt ", fmt_body(1, 0, 44100, 16)) + data), Format},
      {"sample width 0", riff(chunk("fmt ", fmt_body(1, 1, 44100, 0)) + data), Format},
      {"rate 0", riff(chunk("fmt ", fmt_body(1, 1, 0, 16)) + data), Format},
      {"huge chunk hides the rest", riff(chunk("LIST", "", 0xFFFFFFF0u) + fmt16 + data), Format},
      {"fmt chunk of 10 bytes", riff(chunk("fmt ", fmt_body(1, 1, 44100, 16).substr(0, 10)) + data), EndsEarly},
      {"file ends inside fmt", riff(chunk("fmt ", fmt_body(1, 1, 44100, 16).substr(0, 6), 16)), EndsEarly},
      {"24-bit", riff(chunk("fmt ", fmt_body(1, 1, 44100, 24)) + data), NoOpenALFormat},
      {"32-bit", riff(chunk("fmt ", fmt_body(1, 2, 44100, 32)) + data), NoOpenALFormat},
      {"three channels", riff(chunk("fmt ", fmt_body(1, 3, 44100, 16)) + data), NoOpenALFormat},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    switch (c.kind) {
      case Format: EXPECT_THROW(oa::load_wav_file_mem(c.bytes), oa::WaveError); break;
      case EndsEarly: EXPECT_THROW(oa::load_wav_file_mem(c.bytes), dazuz::FormatError); break;
      case NoOpenALFormat: EXPECT_THROW(oa::load_wav_file_mem(c.bytes), oa::UnsupportedAudioFormatError); break;
    }
  }
}

// A missing path fails with FileNotFound in each loader, including load_file after it picks the
// Ogg loader. Existing bytes that the decoder cannot read give SoundFileError instead.
TEST(Loaders, MissingFilesAndUnreadableDataFailInTheirLoader) {
  testsupport::TempFolder dir;
  EXPECT_THROW(oa::load_wav_file(dir / "none.wav"), dazuz::FileNotFound);
  EXPECT_THROW(oa::load_ogg_file(dir / "none.ogg"), dazuz::FileNotFound);
  EXPECT_THROW(oa::load_file(dir / "none.ogg"), dazuz::FileNotFound);
  const std::string junk = dir.write("junk.ogg", std::string(200, 'z'));
  EXPECT_THROW(oa::load_ogg_file(junk), oa::SoundFileError);
}

TEST(OggLoader, DecodesVorbisAtItsOwnRateTo16Bit) {
  testsupport::TempFolder dir;
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    const std::string path = dir / ("tone" + std::to_string(channels) + ".ogg");
    // 11025 frames at 22050 Hz is half a second. Decoded to 16 bits, that is 11025 × 2 × channels
    // bytes, for example 44100 for stereo.
    write_ogg(path, channels, 22050, 11025);
    SoundData d = oa::load_ogg_file(path);
    EXPECT_EQ(d.channels, channels);
    EXPECT_EQ(d.bits, 16);
    EXPECT_EQ(d.frequency, 22050);
    EXPECT_EQ(d.size, d.data.size());
    EXPECT_EQ(d.size, static_cast<std::size_t>(11025 * 2 * channels));
    // The tone is there: its loudest sample is near half scale.
    std::int16_t peak = 0;
    for (std::size_t i = 0; i < d.size / 2; ++i) peak = std::max<std::int16_t>(peak, sample16(d, i));
    EXPECT_NEAR(peak, 16384, 1200);

    // The stream and memory forms must decode to exactly the bytes of the path form.
    std::istringstream stream(dir.read("tone" + std::to_string(channels) + ".ogg"));
    EXPECT_EQ(oa::load_ogg_file(stream).data, d.data);
    EXPECT_EQ(oa::load_ogg_file_mem(dir.read("tone" + std::to_string(channels) + ".ogg")).data, d.data);
  }
}

TEST(OggLoader, ClipsSamplesBeyondFullScale) {
  testsupport::TempFolder dir;
  // libsndfile reads float WAV too; values past full scale must saturate, not
  // wrap round to the other sign.
  const std::string path = dir / "loud.wav";
  // Four float samples give 4 × 2 = 8 bytes. The values 1.5 and 4.0 must clamp to 32767, -1.5 must
  // clamp to -32768, and 0.5 must land near 16384.
  write_sndfile(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100, {1.5f, -1.5f, 0.5f, 4.0f});
  SoundData d = oa::load_ogg_file(path);
  ASSERT_EQ(d.size, 8u);
  EXPECT_EQ(sample16(d, 0), 32767);
  EXPECT_EQ(sample16(d, 1), -32768);
  EXPECT_NEAR(sample16(d, 2), 16384, 1);
  EXPECT_EQ(sample16(d, 3), 32767);
}
