#include <stdexcept>

#include "platform/speech/sapi.h"

namespace platform::speech::sapi {

std::shared_ptr<Platform> make_espeak_platform() {
  throw std::runtime_error("the espeak-ng speech layer is not built yet");
}

}  // namespace platform::speech::sapi
