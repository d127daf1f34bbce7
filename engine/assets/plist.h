// A reader for XML property lists: dict, array, string, real, integer, true, false, data, date.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace eng {

struct PlistValue;
using PlistDict = std::map<std::string, PlistValue>;
using PlistArray = std::vector<PlistValue>;

struct PlistValue {
  // data is kept as its decoded bytes; date as its text.
  std::variant<std::monostate, std::string, double, long long, bool, PlistDict, PlistArray> v;

  const PlistDict* dict() const { return std::get_if<PlistDict>(&v); }
  const std::string* string() const { return std::get_if<std::string>(&v); }
  /// real, integer or bool as a number; a numeric string is read too.
  std::optional<double> number() const;
};

/// Parses a plist document; nothing (and `error` set) if it is not well-formed.
std::optional<PlistValue> parsePlist(const std::string& xml, std::string* error = nullptr);

}  // namespace eng
