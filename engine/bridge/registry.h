// The static-method registry: the stand-in for looking up and calling static methods of the
// host's Java classes. Methods are found by class path, name and signature, exactly.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng::bridge {

/// A registered method: int arguments in, a string result ("" for void methods).
using Method = std::function<std::string(const std::vector<int>& args)>;

/// Told of every call, found or not (the replay log's "ad" events).
using CallObserver = std::function<void(const std::string& classPath, const std::string& name,
                                        const std::string& signature, const std::vector<int>& args,
                                        bool found)>;

class Registry {
 public:
  static Registry& instance();
  void add(const std::string& classPath, const std::string& name, const std::string& signature,
           Method method);
  void clear();
  bool has(const std::string& classPath, const std::string& name,
           const std::string& signature) const;
  /// Looks the method up and calls it; nothing when no such method is registered.
  std::optional<std::string> callStatic(const std::string& classPath, const std::string& name,
                                        const std::string& signature,
                                        const std::vector<int>& args = {});
  void setObserver(CallObserver observer) { observer_ = std::move(observer); }

 private:
  struct Entry {
    std::string classPath, name, signature;
    Method method;
  };
  std::vector<Entry> entries_;
  CallObserver observer_;
};

}  // namespace eng::bridge
