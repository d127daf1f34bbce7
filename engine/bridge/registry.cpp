#include "engine/bridge/registry.h"

#include <algorithm>

namespace eng::bridge {

Registry& Registry::instance() {
  static Registry r;
  return r;
}

void Registry::add(const std::string& classPath, const std::string& name,
                   const std::string& signature, Method method) {
  std::erase_if(entries_, [&](const Entry& e) {
    return e.classPath == classPath && e.name == name && e.signature == signature;
  });
  entries_.push_back({classPath, name, signature, std::move(method)});
}

void Registry::clear() { entries_.clear(); }

bool Registry::has(const std::string& classPath, const std::string& name,
                   const std::string& signature) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return e.classPath == classPath && e.name == name && e.signature == signature;
  });
}

std::optional<std::string> Registry::callStatic(const std::string& classPath,
                                                const std::string& name,
                                                const std::string& signature,
                                                const std::vector<int>& args) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return e.classPath == classPath && e.name == name && e.signature == signature;
  });
  bool found = it != entries_.end();
  if (observer_) observer_(classPath, name, signature, args, found);
  if (!found) return std::nullopt;
  Method m = it->method;  // the method may register others
  return m(args);
}

}  // namespace eng::bridge
