#include "core/hazard_object.h"

namespace core::hazard_object {

object_list<hazard> hazards;

hazard::hazard(std::int64_t minx, std::int64_t maxx, std::int64_t miny, std::int64_t maxy, std::string type,
               bool has_ledge)
    : minx(minx), maxx(maxx), miny(miny), maxy(maxy), type(std::move(type)), ledge(has_ledge) {}

void hazard::hloop() {}

void spawn_hazard(std::int64_t minx, std::int64_t maxx, std::int64_t miny, std::int64_t maxy,
                  const std::string& type, bool has_ledge) {
  hazards.emplace(minx, maxx, miny, maxy, type, has_ledge);
}

void hazardcheckloop() {
  hazards.pass([](hazard& h) { h.hloop(); });
}

void clear_hazards() { hazards.clear(); }

}  // namespace core::hazard_object
