// The demo's fixed-seed generator (SplitMix64): the same seed gives the same database on every
// machine and compiler, which std::uniform_int_distribution does not promise.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korva::database::demo {

class DemoRandom {
  public:
    explicit DemoRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    // Uniform in [low, high], both included.
    int between(int low, int high) {
        return low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1));
    }
    bool chance(double probability) { return unit() < probability; }
    // An index in [0, size) leaning towards the start: a few items get most of the use.
    std::size_t skewed(std::size_t size) {
        const double u = unit();
        return static_cast<std::size_t>(static_cast<double>(size) * u * u * u);
    }

  private:
    std::uint64_t state_;
};

}  // namespace korva::database::demo
