// The static-method registry: the backend of hosts without a JVM, standing in for the host's
// Java classes. Methods are found by class path, name and signature, exactly.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/bridge/backend.h"

namespace eng::bridge {

/// A registered method: int arguments in, a string result ("" for void methods).
using Method = std::function<std::string(const std::vector<int>& args)>;

class Registry : public Backend {
 public:
  static Registry& instance();
  void add(const std::string& classPath, const std::string& name, const std::string& signature,
           Method method);
  void clear();
  bool has(const std::string& classPath, const std::string& name,
           const std::string& signature) const;
  /// Looks the method up, tells the observer and calls it; nothing when no such method is
  /// registered.
  std::optional<std::string> callStatic(const std::string& classPath, const std::string& name,
                                        const std::string& signature,
                                        const std::vector<int>& args = {});
  /// Looks the method up and calls it, telling nobody.
  std::optional<std::string> invoke(const std::string& classPath, const std::string& name,
                                    const std::string& signature,
                                    const std::vector<int>& args) override;
  /// The facility's observer (setCallObserver): told of calls through any backend.
  void setObserver(CallObserver observer) { setCallObserver(std::move(observer)); }

 private:
  struct Entry {
    std::string classPath, name, signature;
    Method method;
  };
  const Entry* find(const std::string& classPath, const std::string& name,
                    const std::string& signature) const;
  std::vector<Entry> entries_;
};

}  // namespace eng::bridge
