/*
 * Keeps short sounds' decoded samples under their names in one process-wide cache, guarded by one
 * mutex. find hands out a kept sound only when the caller's bytes match those it came from, and
 * moves it to the front of the play order. keep stores a new sound at the front, replacing any
 * entry of that name, then evicts from the back until the byte total fits the budget.
 */
#include "platform/bass/decode_cache.h"

#include <cstring>
#include <list>
#include <mutex>
#include <unordered_map>

namespace platform::bass::decode_cache {
namespace {

struct Entry {
  std::string name;
  std::string bytes;  // what the samples were decoded from
  std::shared_ptr<const DecodedSound> sound;
  // Both the encoded bytes, kept for find's comparison, and the sample storage count against the
  // budget.
  std::size_t size() const { return bytes.size() + sound->bytes(); }
};

struct Cache {
  std::mutex lock;
  std::list<Entry> order;  // most recently played first
  // Points into order so a hit moves to the front without a search; list iterators stay valid
  // through splice and other erasures.
  std::unordered_map<std::string, std::list<Entry>::iterator> by_name;
  std::size_t budget = kDefaultBudget;
  Stats stats;

  void drop(std::list<Entry>::iterator it) {
    stats.bytes -= it->size();
    by_name.erase(it->name);
    order.erase(it);
  }
  void trim() {
    while (stats.bytes > budget && !order.empty()) drop(std::prev(order.end()));
    stats.sounds = order.size();
  }
};

// Made on first use and never destroyed: streams may be made from other
// static objects' destructors at exit.
Cache& cache() {
  static Cache* c = new Cache;
  return *c;
}

}  // namespace

void set_budget(std::size_t bytes) {
  Cache& c = cache();
  std::lock_guard<std::mutex> guard(c.lock);
  c.budget = bytes;
  c.trim();
}

Stats stats() {
  Cache& c = cache();
  std::lock_guard<std::mutex> guard(c.lock);
  return c.stats;
}

void clear() {
  Cache& c = cache();
  std::lock_guard<std::mutex> guard(c.lock);
  c.order.clear();
  c.by_name.clear();
  c.budget = kDefaultBudget;
  c.stats = Stats{};
}

std::shared_ptr<const DecodedSound> find(const std::string& name, const void* data, std::size_t length) {
  Cache& c = cache();
  std::lock_guard<std::mutex> guard(c.lock);
  auto found = c.by_name.find(name);
  if (found == c.by_name.end()) return nullptr;
  auto it = found->second;
  // Same name but other bytes is no hit and leaves the entry in place; keep then replaces it.
  if (it->bytes.size() != length || std::memcmp(it->bytes.data(), data, length) != 0) return nullptr;
  c.order.splice(c.order.begin(), c.order, it);
  ++c.stats.hits;
  return it->sound;
}

void keep(const std::string& name, const void* data, std::size_t length,
          std::shared_ptr<const DecodedSound> sound) {
  Cache& c = cache();
  std::lock_guard<std::mutex> guard(c.lock);
  ++c.stats.misses;
  if (auto found = c.by_name.find(name); found != c.by_name.end()) c.drop(found->second);
  Entry entry{name, std::string(static_cast<const char*>(data), length), std::move(sound)};
  // A sound larger than the whole budget is not kept, and the old entry of its name is already
  // gone.
  if (entry.size() > c.budget) {
    c.stats.sounds = c.order.size();
    return;
  }
  c.stats.bytes += entry.size();
  c.order.push_front(std::move(entry));
  c.by_name[name] = c.order.begin();
  c.trim();
}

}  // namespace platform::bass::decode_cache
