// The list type of the game's live objects: what a pass visits when objects
// leave it during the pass (itself, a neighbour, everything sharing an id,
// the whole list, a run's reset). Run under AddressSanitizer, a removed object
// that is touched again shows up as a use after free.
#include "core/object_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/bomb.h"
#include "core/boulder.h"
#include "core/game.h"
#include "core/passpoint.h"
#include "support/run_harness.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

struct probe : core::listed_object {
  probe(int name, int id) : name(name), id(id) {}
  int name;
  int id;
  std::vector<int> seen_after;  // written by the step, after its removals
};

struct ListPass : ::testing::Test {
  core::object_list<probe> list;
  std::vector<int> visited;
  // The step each probe takes, by name.
  std::map<int, std::function<void(probe&)>> steps;

  void add(int name, int id) { list.emplace(name, id); }
  void pass() {
    list.pass([this](probe& p) {
      visited.push_back(p.name);
      if (auto it = steps.find(p.name); it != steps.end()) it->second(p);
      // The step goes on after its removals, on a live object.
      p.seen_after.push_back(static_cast<int>(list.size()));
    });
  }
  std::vector<int> names() const {
    std::vector<int> out;
    for (const auto& p : list.items()) out.push_back(p->name);
    return out;
  }
};

TEST_F(ListPass, VisitsInOrderOfCreation) {
  for (int n = 1; n <= 4; ++n) add(n, n);
  pass();
  EXPECT_THAT(visited, ElementsAre(1, 2, 3, 4));
}

TEST_F(ListPass, RemovalsDuringThePass) {
  struct Case {
    const char* what;
    int remover;                  // the probe whose step removes
    std::function<void(core::object_list<probe>&, probe&)> removal;
    std::vector<int> visited;
    std::vector<int> left;
  };
  const auto by_id = [](int id) {
    return [id](core::object_list<probe>& l, probe&) { l.remove_if([id](const probe& p) { return p.id == id; }); };
  };
  const auto by_name = [](int name) {
    return [name](core::object_list<probe>& l, probe&) {
      l.remove_if([name](const probe& p) { return p.name == name; });
    };
  };
  // Probes 1..5; ids 10, 20, 10, 30, 10.
  const Case cases[] = {
      {"itself", 2, [](core::object_list<probe>& l, probe& p) { l.remove(p); }, {1, 2, 3, 4, 5}, {1, 3, 4, 5}},
      {"the next one", 2, by_name(3), {1, 2, 4, 5}, {1, 2, 4, 5}},
      {"an earlier one", 4, by_name(1), {1, 2, 3, 4, 5}, {2, 3, 4, 5}},
      {"every one sharing its id", 1, by_id(10), {1, 2, 4}, {2, 4}},
      {"all at once", 3, [](core::object_list<probe>& l, probe&) { l.clear(); }, {1, 2, 3}, {}},
  };
  for (const auto& c : cases) {
    list.clear();
    visited.clear();
    steps.clear();
    for (int n = 1; n <= 5; ++n) add(n, n == 2 ? 20 : n == 4 ? 30 : 10);
    steps[c.remover] = [&](probe& p) { c.removal(list, p); };
    pass();
    EXPECT_EQ(visited, c.visited) << c.what;
    EXPECT_EQ(names(), c.left) << c.what;
  }
}

TEST_F(ListPass, AnObjectAddedDuringThePassWaitsForTheNext) {
  add(1, 1);
  add(2, 2);
  steps[1] = [&](probe&) { add(9, 9); };
  pass();
  EXPECT_THAT(visited, ElementsAre(1, 2));
  EXPECT_THAT(names(), ElementsAre(1, 2, 9));
}

TEST_F(ListPass, RemovedObjectsAreNoLongerListed) {
  add(1, 1);
  add(2, 2);
  const auto kept = list.snapshot();
  list.remove_if([](const probe& p) { return p.name == 1; });
  EXPECT_FALSE(kept[0]->listed);
  EXPECT_TRUE(kept[1]->listed);
  list.clear();
  EXPECT_FALSE(kept[1]->listed);
  EXPECT_THAT(list.items(), IsEmpty());
  // What is already out of the list is not found and cannot be removed again.
  EXPECT_FALSE(list.remove(*kept[0]));
  EXPECT_EQ(list.find_if([](const probe&) { return true; }), nullptr);
}

// A run's reset in the middle of the game's own lists: the bombs' pass stops,
// and what followed in the other lists is gone as well.
TEST(ObjectListReset, ResetInsideAPass) {
  testsupport::RunHarness run;
  for (int x : {10, 11, 12}) core::bomb::spawn_bomb(x, 0);
  core::boulder::spawn_boulder(40, 0, 1);
  core::passpoint::spawn_passpoint(50, "hazard");
  std::vector<std::int64_t> visited;
  core::bomb::bombs.pass([&](core::bomb::bomb& b) {
    visited.push_back(b.x);
    if (b.x == 11) core::game::reset();
    // The step that reset the run still holds its own bomb.
    EXPECT_EQ(b.y, 20);
  });
  EXPECT_THAT(visited, ElementsAre(10, 11));
  EXPECT_TRUE(core::bomb::bombs.empty());
  EXPECT_TRUE(core::boulder::boulders.empty());
  EXPECT_TRUE(core::passpoint::passpoints.empty());
}

}  // namespace
