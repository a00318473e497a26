/*
 * Checks the replaceable platform services: a manual clock that drives now and sleep_ms, a seeded
 * or scripted random source, an overridable platform name, a hook that receives the status given
 * to end_process, and the SHA-256, AES-256-CFB8 and random-byte helpers. Each test that installs a
 * clock, random source, name or exit hook puts the default back before it finishes, so later tests
 * see the real services.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/clock.h"
#include "platform/crypto.h"
#include "platform/random.h"
#include "platform/system.h"
#include "support/manual_clock.h"

TEST(ClockHook, ManualClockDrivesNowAndSleep) {
  {
    testsupport::ManualClock clock(100.0);
    EXPECT_DOUBLE_EQ(platform::now(), 100.0);
    platform::sleep_ms(250);
    // Sleeping 250 ms on the manual clock moves it from 100.0 to 100.25 at once, and slept() adds
    // up only this simulated time.
    EXPECT_DOUBLE_EQ(platform::now(), 100.25);
    EXPECT_DOUBLE_EQ(clock.slept(), 0.25);
  }
  // Restored to the wall clock: far from the manual value.
  EXPECT_GT(platform::now(), 1.0e9);
}

TEST(RandomSource, SeededSequenceRepeatsAndStaysInRange) {
  platform::seed_random(42);
  std::vector<std::int64_t> first;
  // Fifty draws from 1..6 under seed 42; reseeding with 42 must repeat them exactly.
  for (int i = 0; i < 50; ++i) first.push_back(platform::random_int(1, 6));
  platform::seed_random(42);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(platform::random_int(1, 6), first[i]);
  std::set<std::int64_t> seen(first.begin(), first.end());
  // Seeing both ends among the draws confirms that the bounds are inclusive.
  EXPECT_EQ(*seen.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), 6);
}

TEST(RandomSource, ScriptedSourceIsUsedUntilCleared) {
  // The scripted source receives both bounds and here always answers the lower one.
  platform::set_random_source([](std::int64_t lo, std::int64_t) { return lo; });
  EXPECT_EQ(platform::random_int(7, 9), 7);
  platform::set_random_source(nullptr);
  // With the script cleared, the default source runs again and rejects a lower bound above the
  // upper one.
  EXPECT_THROW(platform::random_int(3, 2), std::invalid_argument);
}

TEST(PlatformName, SettableAndRestorable) {
  EXPECT_EQ(platform::platform_name(), "Linux");
  platform::set_platform_name("Windows");
  EXPECT_EQ(platform::platform_name(), "Windows");
  platform::reset_platform_name();
  EXPECT_EQ(platform::platform_name(), "Linux");
}

TEST(EndProcess, HookSeesTheStatus) {
  // The hook throws, so end_process never returns; catching the exception yields the status.
  platform::set_exit_hook([](int status) { throw platform::ProcessEnded{status}; });
  try {
    platform::end_process(3);
    FAIL() << "end_process returned";
  } catch (const platform::ProcessEnded& e) {
    EXPECT_EQ(e.status, 3);
  }
  platform::set_exit_hook(nullptr);
}

TEST(Crypto, Sha256OfAbc) {
  auto d = platform::crypto::sha256("abc");
  ASSERT_EQ(d.size(), 32u);
  EXPECT_EQ(static_cast<unsigned char>(d[0]), 0xba);
  EXPECT_EQ(static_cast<unsigned char>(d[31]), 0xad);
}

TEST(Crypto, Cfb8RoundTripAndSizes) {
  std::string key(32, 'k'), iv(16, 'v');
  auto c = platform::crypto::aes256_cfb8_encrypt(key, iv, "hello there");
  // CFB8 works as a stream mode, so 11 bytes of text give 11 bytes of ciphertext with no padding.
  EXPECT_EQ(c.size(), 11u);
  EXPECT_EQ(platform::crypto::aes256_cfb8_decrypt(key, iv, c), "hello there");
  // An IV shorter than 16 bytes is rejected.
  EXPECT_THROW(platform::crypto::aes256_cfb8_decrypt(key, "short", c), std::invalid_argument);
  EXPECT_EQ(platform::crypto::random_bytes(16).size(), 16u);
}
