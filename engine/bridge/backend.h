// The static-method facility: every call of a host class's static method goes through one
// backend, the registry (hosts without a JVM) unless a Java host switches to JNI.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng::bridge {

/// Told of every call, found or not (the replay log's "ad" events).
using CallObserver =
    std::function<void(const std::string& classPath, const std::string& name,
                       const std::string& signature, const std::vector<int>& args, bool found)>;

/// Finds static methods by class path ("com/x/Y"), name and JNI signature ("(I)V") and calls
/// them with int arguments.
class Backend {
 public:
  virtual ~Backend() = default;
  /// The method's result ("" for void methods), or nothing when the lookup or the call failed.
  virtual std::optional<std::string> invoke(const std::string& classPath, const std::string& name,
                                            const std::string& signature,
                                            const std::vector<int>& args) = 0;
};

/// The one switch: every call goes through `backend` (not owned) from now on; null picks the
/// registry again.
void useBackend(Backend* backend);

/// Calls through the current backend and tells the observer; nothing when the call failed.
std::optional<std::string> callStatic(const std::string& classPath, const std::string& name,
                                      const std::string& signature,
                                      const std::vector<int>& args = {});

/// Replaces the observer of every call, whichever backend answers it.
void setCallObserver(CallObserver observer);
/// Tells the observer of one call (backends that call without `callStatic` use it).
void tellObserver(const std::string& classPath, const std::string& name,
                  const std::string& signature, const std::vector<int>& args, bool found);

}  // namespace eng::bridge
