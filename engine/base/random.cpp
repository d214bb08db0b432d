#include "engine/base/random.h"

#include <cmath>

namespace engine {

Random& Random::shared() {
  static Random instance;
  return instance;
}

float Random::unit() {
  // In float, r / 2^32 rounds up to 1.0 for the largest draws; step back so
  // the result stays in [0, 1) as promised.
  float u = static_cast<float>(static_cast<double>(next()) / 4294967296.0);
  return u < 1.0f ? u : std::nextafter(1.0f, 0.0f);
}

double Random::unitClosed() {
  return static_cast<double>(next()) / 4294967295.0;
}

std::uint32_t Random::modulo(std::uint32_t k) {
  return k == 0 ? 0 : next() % k;
}

}  // namespace engine
