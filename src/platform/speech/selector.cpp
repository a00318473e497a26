/*
 * Builds the process-wide output list lazily in a function-local static slot, and each Selector
 * walks a copy of that list or of its own on every call. speak gives the text to every active
 * record and to the first active voice whose speak returns true; with an interrupt it then
 * silences every other voice. silence and active_output walk the same copy but skip records and
 * null entries.
 */
#include "platform/speech/selector.h"

#include "platform/speech/espeak_output.h"
#include "platform/speech/speech_log.h"
#include "platform/speech/speechd.h"

namespace platform::speech {
namespace {

// The order in which outputs are asked: the screen readers' channel, then the
// synthesiser that needs no daemon.
OutputList default_outputs() {
  return {std::make_shared<SpeechLog>(), std::make_shared<SpeechDispatcher>(),
          std::make_shared<EspeakOutput>()};
}

std::optional<OutputList>& slot() {
  static std::optional<OutputList> list;
  return list;
}

bool is_voice(const std::shared_ptr<Output>& out) { return out && !out->records_only(); }

}  // namespace

OutputList& outputs() {
  auto& list = slot();
  if (!list) list = default_outputs();
  return *list;
}

void reset_outputs() { slot().reset(); }

std::shared_ptr<Output> Selector::active_output() {
  for (auto& out : current()) {
    if (is_voice(out) && out->is_active()) return out;
  }
  return nullptr;
}

void Selector::speak(const std::string& text, bool interrupt) {
  const OutputList list = current();
  std::shared_ptr<Output> speaker;
  for (const auto& out : list) {
    if (!out) continue;
    if (out->records_only()) {
      if (out->is_active()) out->speak(text, interrupt);
    } else if (!speaker && out->is_active() && out->speak(text, interrupt)) {
      speaker = out;
    }
  }
  if (!interrupt) return;
  for (const auto& out : list) {
    if (is_voice(out) && out != speaker) out->silence();
  }
}

void Selector::output(const std::string& text, bool interrupt) { speak(text, interrupt); }

void Selector::silence() {
  for (const auto& out : current()) {
    if (is_voice(out)) out->silence();
  }
}

}  // namespace platform::speech
