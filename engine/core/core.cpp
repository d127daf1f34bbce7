#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"

namespace eng {

std::mt19937& randomEngine() {
  static std::mt19937 engine{5489u};
  return engine;
}

void seedRandom(std::uint32_t seed) {
  randomEngine().seed(seed);
}

int randomInt(int lo, int hi) {
  // Lemire's multiply-and-reject on 32-bit draws, written out because the standard leaves the
  // distributions to each library (libc++ and libstdc++ draw differently from the same engine).
  // These are the numbers libstdc++'s uniform_int_distribution gives for this engine.
  if (hi < lo) return lo;
  auto draw = [] { return static_cast<std::uint32_t>(randomEngine()()); };
  // The number of values; 0 stands for all 2^32 of them.
  const std::uint32_t range = static_cast<std::uint32_t>(hi) - static_cast<std::uint32_t>(lo) + 1u;
  if (range == 0) return static_cast<int>(static_cast<std::uint32_t>(lo) + draw());
  std::uint64_t product = std::uint64_t{draw()} * range;
  auto low = static_cast<std::uint32_t>(product);
  if (low < range) {
    const std::uint32_t threshold = (0u - range) % range;
    while (low < threshold) {
      product = std::uint64_t{draw()} * range;
      low = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<int>(static_cast<std::uint32_t>(lo) +
                          static_cast<std::uint32_t>(product >> 32));
}

std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, args);
  va_end(args);
  return out;
}

namespace {
LogSink& sink() {
  static LogSink s;
  return s;
}
void emit(LogLevel level, const std::string& tag, const std::string& message) {
  if (sink()) {
    sink()(level, tag, message);
    return;
  }
  const std::string line = (level == LogLevel::Warning ? "warning: " : "") +
                           (tag.empty() ? "" : tag + ": ") + message + '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

std::vector<Ref*>& pool() {
  static std::vector<Ref*> p;
  return p;
}
}  // namespace

void setLogSink(LogSink s) {
  sink() = std::move(s);
}
void logDebug(const std::string& tag, const std::string& message) {
  emit(LogLevel::Debug, tag, message);
}
void logWarning(const std::string& message) {
  emit(LogLevel::Warning, "", message);
}

void Ref::release() {
  if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
  pool().push_back(this);
  return this;
}

void drainAutoreleasePool() {
  // Releasing may add more (a node released from a destructor), so drain until empty.
  while (!pool().empty()) {
    std::vector<Ref*> batch;
    batch.swap(pool());
    for (Ref* r : batch) r->release();
  }
}

std::size_t autoreleasePoolSize() {
  return pool().size();
}

}  // namespace eng
