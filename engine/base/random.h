// The one random source of the process. Every random value of the game comes
// from it, so a fixed seed replays a session exactly (tests, --seed N).
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  static Random& shared();

  void seed(std::uint32_t s) { engine_.seed(s); }

  // A uniform 32-bit draw.
  std::uint32_t next() { return static_cast<std::uint32_t>(engine_()); }

  // r / 2^32 as a float, in [0, 1).
  float unit();
  // r / (2^32 - 1) in double precision, in [0, 1].
  double unitClosed();
  // r modulo k; k must be at least 1 (0 gives 0).
  std::uint32_t modulo(std::uint32_t k);

 private:
  std::mt19937 engine_{5489u};
};

}  // namespace engine
