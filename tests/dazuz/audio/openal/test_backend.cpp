// The OpenAL back-end object, the engine's start-up on it, and the audio data
// lookup: pack first (read by content), then disk (read by extension).
#include <gtest/gtest.h>

#include <cstdlib>

#include "dazuz/dazuz.h"
#include "openal_fixture.h"
#include "platform/system.h"
#include "support/headless_engine.h"
#include "support/temp_folder.h"

using namespace openal_test;

TEST(OpenALAudioBackend, OffersNoBackendWideHrtf) {
  use_null_output();
  oa::OpenALAudioBackend backend;
  EXPECT_FALSE(backend.is_hrtf_compatible());
  for (bool enable : {true, false}) {
    EXPECT_EQ(error_text<dazuz::BackActionNotSupported>([&] { backend.enable_hrtf(enable); }),
              "ENabling HRTF back wide is not available with the OpenAL backend");
  }
  backend.initialize();
  EXPECT_FALSE(backend.is_hrtf_compatible());
  oa::reset_state();
}

TEST(OpenALAudioBackend, SoundsAndPoolsAreMadeOnlyWhileOpenALIsTheEnginesBackend) {
  use_null_output();
  testsupport::TempFolder dir;
  const std::string path = dir.write("t.wav", tone_wav(300));
  auto refused = [] {
    EXPECT_THROW(oa::Sound(), dazuz::RuntimeError);
    EXPECT_THROW(oa::SoundPool(), dazuz::RuntimeError);
  };
  oa::reset_state();
  {
    SCOPED_TRACE("nothing started");
    refused();
  }
  {
    SCOPED_TRACE("a world made outside the engine's start-up");
    oa::OpenALAudioBackend().initialize();
    refused();
  }
  {
    testsupport::HeadlessEngine engine(false);
    dazuz::initialize(dazuz::AudioBackend::OPENAL);
    oa::Sound made_on_openal(path);
    dazuz::quit();
    dazuz::initialize(dazuz::AudioBackend::BASS);
    SCOPED_TRACE("the engine restarted on BASS");
    refused();
    // What was made before keeps its world and still plays.
    made_on_openal.play();
    EXPECT_EQ(made_on_openal.world->state(*made_on_openal.source), oa::SourceState::playing);
  }
  oa::reset_state();
}

TEST(OpenALAudioBackend, ASecondStartReplacesTheWorldAndOlderSoundsKeepTheirs) {
  use_null_output();
  testsupport::TempFolder dir;
  const std::string path = dir.write("t.wav", tone_wav(300));
  {
    testsupport::HeadlessEngine engine(false);
    dazuz::initialize(dazuz::AudioBackend::OPENAL);
    auto first = oa::audio_world;
    oa::Sound old_sound(path);
    dazuz::initialize(dazuz::AudioBackend::OPENAL);
    EXPECT_NE(oa::audio_world, first);
    EXPECT_EQ(old_sound.world, first);
    oa::Sound new_sound(path);
    EXPECT_EQ(new_sound.world, oa::audio_world);
    // Each plays on its own world's context, whichever was current before.
    new_sound.play();
    old_sound.play();
    EXPECT_EQ(first->state(*old_sound.source), oa::SourceState::playing);
    EXPECT_EQ(oa::audio_world->state(*new_sound.source), oa::SourceState::playing);
    dazuz::audio_backend_class->quit();  // changes nothing
    EXPECT_EQ(oa::audio_world->state(*new_sound.source), oa::SourceState::playing);
  }
  oa::reset_state();
}

TEST(EngineOnOpenAL, InitializeStartsTheBackendAndThePumpUpdatesIt) {
  use_null_output();
  testsupport::TempFolder dir;
  const std::string path = dir.write("t.wav", tone_wav(200));
  const std::string path_before = std::getenv("PATH");
  {
    testsupport::HeadlessEngine engine(false);
    dazuz::initialize(dazuz::AudioBackend::OPENAL);
    EXPECT_TRUE(dazuz::running);
    EXPECT_EQ(dazuz::audio_backend, &oa::package());
    EXPECT_STREQ(dazuz::backend_package().name, "openal");
    EXPECT_NE(dynamic_cast<oa::OpenALAudioBackend*>(dazuz::audio_backend_class.get()), nullptr);
    ASSERT_NE(oa::audio_world, nullptr);
    // Linked by name: the search path is left alone.
    EXPECT_EQ(std::getenv("PATH"), path_before);

    // Engine code that runs on any back-end makes OpenAL sounds.
    auto sound = dazuz::backend_package().make_sound();
    EXPECT_TRUE(sound->load(path));
    sound->play();
    auto& own = dynamic_cast<dazuz::audio::ErasedSound<oa::Sound>&>(*sound).sound;
    EXPECT_EQ(oa::audio_world->state(*own.source), oa::SourceState::playing);
    sound->stop();
    EXPECT_EQ(oa::audio_world->state(*own.source), oa::SourceState::stopped);

    // A change made on the source reaches OpenAL at the next pump.
    dazuz::show_window();
    own.get_source_object()->gain(0.25f);
    ALfloat gain = 0;
    alGetSourcef(own.source->al_name(), AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 1.0f);
    dazuz::process_events();
    alGetSourcef(own.source->al_name(), AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.25f);
  }
  oa::reset_state();
}

TEST(EngineOnOpenAL, OnWindowsTheLibraryFolderJoinsTheSearchPath) {
  use_null_output();
  const std::string path_before = std::getenv("PATH");
  {
    testsupport::HeadlessEngine engine(false);
    platform::set_platform_name("Windows");
    dazuz::initialize(dazuz::AudioBackend::OPENAL);
    dazuz::initialize(dazuz::AudioBackend::OPENAL);
    const std::string once = ";" + dazuz::openal_dll_path();
    EXPECT_EQ(std::getenv("PATH"), path_before + once + once);
  }
  setenv("PATH", path_before.c_str(), 1);
  oa::reset_state();
}

// ---------------------------------------------------------------------------
// The audio data lookup

class AudioDataLookup : public StartedBackend {
 protected:
  testsupport::TempFolder dir;
};

TEST_F(AudioDataLookup, PackFirstThenDisk) {
  const std::string mono = wav(1, 8000, 16, tone16(10, 1, 8000));
  const std::string stereo = wav(2, 11025, 16, tone16(20, 2, 11025));
  const std::string ogg_path = dir / "made.ogg";
  write_ogg(ogg_path, 2, 22050, 2205);
  const std::string ogg = dir.read("made.ogg");

  const std::string in_both = dir.write("both.wav", stereo);
  const std::string on_disk = dir.write("disk.wav", stereo);
  const std::string ogg_named_wav = dir / "vorbis.wav";
  const std::string nowhere = dir / "nowhere.wav";
  register_pack({{in_both, mono}, {ogg_named_wav, ogg}});

  struct Case {
    const char* name;
    std::string filename;
    int channels;  // 0: nothing found
    int frequency;
  };
  const Case cases[] = {
      {"the pack's entry beats the file", in_both, 1, 8000},
      {"not in the pack: the file, read as WAV by its extension", on_disk, 2, 11025},
      {"Ogg bytes under a .wav name: read by content", ogg_named_wav, 2, 22050},
      {"in neither: nothing", nowhere, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto data = oa::_get_audio_data(c.filename);
    if (c.channels == 0) {
      EXPECT_FALSE(data);
      continue;
    }
    ASSERT_TRUE(data);
    EXPECT_EQ(data->channels, c.channels);
    EXPECT_EQ(data->frequency, c.frequency);
  }
}

TEST_F(AudioDataLookup, PackEntriesThatAreNoSoundFail) {
  const std::string oversized = wav(1, 44100, 24, std::string(30, '\0'));
  register_pack({{"short", "RIFF\x01"}, {"seven", std::string("RIFF\0\0\0", 7)},
                 {"noise", std::string(64, 'n')}, {"deep", oversized},
                 {"rate 0", wav(1, 0, 16, tone16(100, 1))}});
  // Too short to be a WAV: not a format error, so no second try.
  EXPECT_THROW(oa::_get_audio_data("short"), oa::UnsupportedAudioFormatError);
  EXPECT_THROW(oa::_get_audio_data("seven"), oa::UnsupportedAudioFormatError);
  // Neither WAV nor anything libsndfile knows: the decoder's error.
  EXPECT_THROW(oa::_get_audio_data("noise"), oa::SoundFileError);
  // A WAV OpenAL has no format for.
  EXPECT_THROW(oa::_get_audio_data("deep"), oa::UnsupportedAudioFormatError);
  // A WAV whose frame rate reads 0 is that WAV's error, not the decoder's.
  EXPECT_EQ(error_text<oa::WaveFrameRateError>([&] { oa::_get_audio_data("rate 0"); }), "bad frame rate");
  // Bytes in place of a name go straight to the readers.
  EXPECT_EQ(oa::_get_audio_data_mem(wav(1, 8000, 8, "abcd")).bits, 8);
}

TEST_F(AudioDataLookup, OnDiskTheExtensionDecides) {
  const std::string mp3 = dir.write("x.mp3", tone_wav(10));
  for (bool with_pack : {true, false}) {
    SCOPED_TRACE(with_pack);
    if (with_pack) register_pack({{"other", "x"}});
    else dazuz::reset_global_resource_file();
    EXPECT_EQ(error_text<dazuz::InvalidValue>([&] { oa::_get_audio_data(mp3); }), "unsupported audio file type");
  }
  // Without a pack a missing file is the loader's business.
  EXPECT_THROW(oa::_get_audio_data(dir / "missing.ogg"), dazuz::FileNotFound);
  EXPECT_THROW(oa::_get_audio_data(dir / "missing.wav"), dazuz::FileNotFound);
}
