/*
 * Delivers named notifications synchronously to observers, in the order they were added. Entries
 * are matched by owner pointer and name; the owner is only compared, never dereferenced. Adding
 * the same pair twice makes two entries, which are both called and removed together.
 */
#include "engine/input/notification_center.h"

#include <algorithm>
#include <memory>

namespace engine {

NotificationCenter& NotificationCenter::shared() {
  static NotificationCenter center;
  return center;
}

void NotificationCenter::addObserver(const void* owner, const std::string& name,
                                     Observer observer) {
  if (!observer) return;
  entries_.push_back(Entry{nextSerial_++, owner, name, std::move(observer)});
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
  std::erase_if(entries_, [&](const Entry& e) { return e.owner == owner && e.name == name; });
}

void NotificationCenter::removeAllObservers(const void* owner) {
  std::erase_if(entries_, [&](const Entry& e) { return e.owner == owner; });
}

void NotificationCenter::removeAll() {
  entries_.clear();
}

// Calls work from a snapshot, so observers may add or remove entries while being notified. One
// added meanwhile waits for the next post.
void NotificationCenter::post(const std::string& name, const std::any& data) {
  std::vector<std::pair<std::uint64_t, std::shared_ptr<Observer>>> calls;
  for (const auto& e : entries_) {
    if (e.name == name) calls.emplace_back(e.serial, std::make_shared<Observer>(e.observer));
  }
  for (auto& [serial, fn] : calls) {
    const std::uint64_t s = serial;
    // Skips an observer that an earlier one removed: if serial 1 removes serial 2, 2 is not
    // called. Registering again gives a new serial, so it does not revive the old call.
    bool still = std::any_of(entries_.begin(), entries_.end(),
                             [s](const Entry& e) { return e.serial == s; });
    if (still) (*fn)(data);
  }
}

std::size_t NotificationCenter::observerCount(const std::string& name) const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                [&](const Entry& e) { return e.name == name; }));
}

}  // namespace engine
