/*
 * Keeps host functions in a list and calls them in place of Java methods. add leaves at most one
 * entry per class path, name and signature, so the first match in find is the only one. callStatic
 * reports to the observer and then goes through invoke, which does its own lookup.
 */
#include "engine/bridge/registry.h"

#include <algorithm>

namespace eng::bridge {

Registry& Registry::instance() {
  static Registry r;
  return r;
}

void Registry::add(const std::string& classPath, const std::string& name,
                   const std::string& signature, Method method) {
  // Adding the same key again replaces the old method.
  std::erase_if(entries_, [&](const Entry& e) {
    return e.classPath == classPath && e.name == name && e.signature == signature;
  });
  entries_.push_back({classPath, name, signature, std::move(method)});
}

void Registry::clear() {
  entries_.clear();
}

const Registry::Entry* Registry::find(const std::string& classPath, const std::string& name,
                                      const std::string& signature) const {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return e.classPath == classPath && e.name == name && e.signature == signature;
  });
  // Points into entries_, so it holds only until the next add or clear.
  return it == entries_.end() ? nullptr : &*it;
}

bool Registry::has(const std::string& classPath, const std::string& name,
                   const std::string& signature) const {
  return find(classPath, name, signature) != nullptr;
}

std::optional<std::string> Registry::callStatic(const std::string& classPath,
                                                const std::string& name,
                                                const std::string& signature,
                                                const std::vector<int>& args) {
  // Told first, so calls the method itself makes through the bridge are reported after this one.
  tellObserver(classPath, name, signature, args, has(classPath, name, signature));
  return invoke(classPath, name, signature, args);
}

std::optional<std::string> Registry::invoke(const std::string& classPath, const std::string& name,
                                            const std::string& signature,
                                            const std::vector<int>& args) {
  // The function is copied out of the entry because an add or clear during the call could destroy
  // the one being run.
  const Entry* e = find(classPath, name, signature);
  if (!e) return std::nullopt;
  Method m = e->method;  // the method may register others
  return m(args);
}

}  // namespace eng::bridge
