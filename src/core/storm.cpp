#include "core/storm.h"

#include "platform/random.h"

namespace core::storm {

object_list<storm> storms;

storm::storm(std::string type) : type(std::move(type)), powertime(platform::random_int(15000, 30000)) {}

void storm::loop() {}

void create_storm(const std::string& type) { storms.emplace(type); }

void stormloop() {
  storms.pass([](storm& s) {
    if (s.removing) storms.remove(s);
    s.loop();
  });
}

void clear_storms() { storms.clear(); }

}  // namespace core::storm
