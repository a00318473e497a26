/*
 * Gives out one speech selector shared by the whole engine.
 */
#include "dazuz/output.h"

namespace dazuz {

platform::speech::Selector& output() {
  static platform::speech::Selector selector;
  return selector;
}

}  // namespace dazuz
