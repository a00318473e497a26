/*
 * Chooses the engine once, at construction, from the platform name, and routes every call through
 * std::visit, so each method makes the same call on whichever engine the variant holds.
 */
#include "speech/SAPI.h"

#include "platform/system.h"

namespace speech::SAPI {
namespace {

std::variant<NSSS::NSSS, SAPI5::SAPI5> make_engine() {
  // in_place_index builds the engine inside the variant, so an exception from the engine's
  // constructor leaves the tts_voice unmade.
  if (platform::platform_name() == "Darwin") return std::variant<NSSS::NSSS, SAPI5::SAPI5>(std::in_place_index<0>);
  return std::variant<NSSS::NSSS, SAPI5::SAPI5>(std::in_place_index<1>);
}

}  // namespace

tts_voice::tts_voice() : engine(make_engine()) {}

std::vector<std::string> tts_voice::get_voices() {
  return visit([](auto& e) { return e.available_voices(); });
}

void tts_voice::set_rate(const Value& rate) {
  visit([&](auto& e) { e.set("rate", rate); });
}
Value tts_voice::get_rate() {
  return visit([](auto& e) { return e.get("rate"); });
}
void tts_voice::set_pitch(const Value& pitch) {
  // The macOS engine has no pitch branch, so there these calls end in unknown_attribute's
  // InvalidValue.
  visit([&](auto& e) { e.set("pitch", pitch); });
}
Value tts_voice::get_pitch() {
  return visit([](auto& e) { return e.get("pitch"); });
}
void tts_voice::set_volume(const Value& volume) {
  visit([&](auto& e) { e.set("volume", volume); });
}
Value tts_voice::get_volume() {
  return visit([](auto& e) { return e.get("volume"); });
}
void tts_voice::set_voice(const Value& voice) {
  visit([&](auto& e) { e.set("voice", voice); });
}

void tts_voice::stop() {
  visit([](auto& e) { e.stop(); });
}

void tts_voice::speak(const std::string& text, bool interrupt) {
  if (interrupt) stop();
  visit([&](auto& e) { e.speak(text); });
}

}  // namespace speech::SAPI
