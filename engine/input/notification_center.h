// Messages by name within the main thread: observers register under a name
// with an owner key and are removed by owner (a layer removes itself when it
// goes). Posting calls the observers present when the post began, in the
// order they registered; one removed meanwhile is skipped.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class NotificationCenter {
 public:
  using Observer = std::function<void(const std::any& data)>;

  static NotificationCenter& shared();

  // `owner` only identifies the registration; it is never dereferenced.
  void addObserver(const void* owner, const std::string& name, Observer observer);
  void removeObserver(const void* owner, const std::string& name);
  void removeAllObservers(const void* owner);
  void removeAll();
  void post(const std::string& name, const std::any& data = std::any());
  std::size_t observerCount(const std::string& name) const;

 private:
  struct Entry {
    std::uint64_t serial;
    const void* owner;
    std::string name;
    Observer observer;
  };
  std::vector<Entry> entries_;
  std::uint64_t nextSerial_ = 1;
};

}  // namespace engine
