// What a reader gives back: the parsed value, or a message naming the file,
// what is wrong and where.
#pragma once

#include <memory>
#include <string>

namespace engine {

template <typename T>
struct ReadResult {
  std::shared_ptr<T> value;
  std::string error;  // empty on success

  explicit operator bool() const { return value != nullptr; }
};

}  // namespace engine
