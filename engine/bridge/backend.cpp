/*
 * Routes static-method calls to the registry or to the backend last set, and reports them to one
 * shared observer.
 */
#include "engine/bridge/backend.h"

#include "engine/bridge/registry.h"

namespace eng::bridge {

namespace {
Backend* current = nullptr;
// Built on first use, so it can be set during static initialization.
CallObserver& observer() {
  static CallObserver o;
  return o;
}
}  // namespace

void useBackend(Backend* backend) {
  current = backend;
}

std::optional<std::string> callStatic(const std::string& classPath, const std::string& name,
                                      const std::string& signature, const std::vector<int>& args) {
  // The registry tells the observer before the method runs, as it always has.
  if (!current) return Registry::instance().callStatic(classPath, name, signature, args);
  // The observer hears after the call on this path, because only the result shows whether it
  // succeeded; a Java exception is thus reported as not found.
  auto result = current->invoke(classPath, name, signature, args);
  tellObserver(classPath, name, signature, args, result.has_value());
  return result;
}

void setCallObserver(CallObserver o) {
  observer() = std::move(o);
}

void tellObserver(const std::string& classPath, const std::string& name,
                  const std::string& signature, const std::vector<int>& args, bool found) {
  if (observer()) observer()(classPath, name, signature, args, found);
}

}  // namespace eng::bridge
