#include "platform/speech/selector.h"

#include "platform/speech/espeak_output.h"
#include "platform/speech/speech_log.h"
#include "platform/speech/speechd.h"

namespace platform::speech {
namespace {

// The order in which outputs are asked. A further output (a synthesiser that
// needs no daemon) goes last.
OutputList default_outputs() {
  return {std::make_shared<SpeechLog>(), std::make_shared<SpeechDispatcher>(),
          std::make_shared<EspeakOutput>()};
}

std::optional<OutputList>& slot() {
  static std::optional<OutputList> list;
  return list;
}

}  // namespace

OutputList& outputs() {
  auto& list = slot();
  if (!list) list = default_outputs();
  return *list;
}

void reset_outputs() { slot().reset(); }

std::shared_ptr<Output> Selector::active_output() {
  // A copy, so an output that changes the list while asked does no harm.
  OutputList current = list();
  for (auto& out : current) {
    if (out && out->is_active()) return out;
  }
  return nullptr;
}

void Selector::speak(const std::string& text, bool interrupt) {
  if (auto out = active_output()) out->speak(text, interrupt);
}

void Selector::output(const std::string& text, bool interrupt) { speak(text, interrupt); }

void Selector::silence() {
  if (auto out = active_output()) out->silence();
}

}  // namespace platform::speech
