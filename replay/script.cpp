/*
 * Turns the text of a script into commands, or into an error with the number of the line at fault.
 * The text is cut into lines, a comment is removed from each, and the first word is looked up in a
 * table that says whether numbers or a word must follow. Numbers are converted and counted in one
 * branch, words are checked by kind in the other, and the ranges come last. The player relies on
 * these checks: it indexes numbers and converts them to integers without testing them again. The
 * first error ends the parse, and no partial list is returned.
 */
#include "replay/script.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

#include "engine/core/number.h"
#include "engine/core/utf8.h"

namespace replay {

namespace {

// Whole numbers up to this size are exact in a float, so the test for a whole number of steps
// holds.
constexpr float kMaxSteps = 100000;
// At 60 frames a second this is 5184000 frames, which fits a 32-bit long.
constexpr float kMaxWait = 86400;
constexpr float kMaxLevel = 1000;
// The largest 32-bit value, as the player narrows the seed to 32 bits.
constexpr std::uint64_t kMaxSeed = 4294967295u;

// Coordinates further out than this are far off any screen; the bound keeps the arithmetic on
// them (scaling to pixels, interpolating moves) far from overflow.
constexpr float kMaxCoordinate = 1e6f;

// A number that a float holds; the range is checked before the conversion.
bool toNumber(const std::string& s, float& out, bool* outOfRange = nullptr) {
  const std::optional<double> parsed = eng::parseNumber(s);
  if (!parsed || std::isnan(*parsed)) return false;
  const double v = *parsed;
  // Converting a double beyond a float's range is undefined, so the value is refused first. The
  // flag lets the caller say "out of range" instead of "not a number".
  if (!(std::fabs(v) <= std::numeric_limits<float>::max())) {
    if (outOfRange) *outOfRange = true;
    return false;
  }
  out = static_cast<float>(v);
  return true;
}

// A fixed set that does not depend on the locale and, unlike std::isspace, takes negative chars.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < line.size();) {
    while (i < line.size() && isBlank(line[i])) ++i;
    const std::size_t from = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    // After trailing blanks nothing is left to take, and without this test an empty word would be
    // added. A blank line gives an empty list.
    if (i > from) out.push_back(line.substr(from, i - from));
  }
  return out;
}

// The lines of `text`, ended by LF, CR LF or a lone CR.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    out.push_back(text.substr(from, i - from));
    // Steps over the LF of a CR LF pair; counted as a line of its own, it would put the line
    // numbers in messages out. "a\r\nb" gives "a" and "b".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    from = i + 1;
  }
  // Text that ends with a line break gets no extra empty line.
  if (from < text.size()) out.push_back(text.substr(from));
  return out;
}

// A word of the script as a message quotes it: cut short and escaped.
std::string quoted(const std::string& word) {
  std::string out = "'";  // appended: GCC 12 at -O3 warns of an overlap in "'" + string
  out += eng::printable(word);
  out += '\'';
  return out;
}

}  // namespace

std::optional<std::vector<Command>> parseScript(const std::string& text, ParseError* error) {
  using K = Command::Kind;
  // name -> (kind, number of numeric arguments; -1: takes a word instead)
  static const std::map<std::string, std::pair<K, int>> table = {{"seed", {K::Seed, -1}},
                                                                 {"ads", {K::Ads, -1}},
                                                                 {"start", {K::Start, -1}},
                                                                 {"wait", {K::Wait, 1}},
                                                                 {"down", {K::Down, 2}},
                                                                 {"move", {K::Move, 3}},
                                                                 {"up", {K::Up, 0}},
                                                                 {"cancel", {K::Cancel, 0}},
                                                                 {"tap", {K::Tap, 2}},
                                                                 {"key", {K::Key, -1}},
                                                                 {"background", {K::Background, 0}},
                                                                 {"foreground", {K::Foreground, 0}},
                                                                 {"dump", {K::Dump, 0}},
                                                                 {"shot", {K::Shot, -1}}};
  // Fills the error, if one is wanted, and gives the empty result, so a check can report and leave
  // in one statement.
  auto fail = [&](int line, std::string msg) -> std::optional<std::vector<Command>> {
    if (error) *error = {line, std::move(msg)};
    return std::nullopt;
  };

  std::vector<Command> out;
  int lineNo = 0;
  for (std::string& raw : lines(text)) {
    ++lineNo;
    // Cuts at the first '#' wherever it stands, so a shot path cannot hold one. A line with
    // nothing but a comment still counts in lineNo.
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    auto w = words(raw);
    if (w.empty()) continue;
    auto it = table.find(w[0]);
    if (it == table.end()) return fail(lineNo, "unknown command " + quoted(w[0]));
    Command c{it->second.first, lineNo, {}, {}};
    int want = it->second.second;
    std::size_t nargs = w.size() - 1;
    if (want >= 0) {
      // The count must match exactly: `move 10 20` fails with "'move' takes 3 numbers, got 2".
      // This is what makes the fixed indexes into numbers valid further down.
      if (nargs != static_cast<std::size_t>(want)) {
        return fail(lineNo, quoted(w[0]) + " takes " + std::to_string(want) + " number" +
                                (want == 1 ? "" : "s") + ", got " + std::to_string(nargs));
      }
      for (std::size_t i = 1; i < w.size(); ++i) {
        float v;
        bool outOfRange = false;
        if (!toNumber(w[i], v, &outOfRange))
          return fail(lineNo,
                      quoted(w[i]) + (outOfRange ? " is out of range" : " is not a number"));
        c.numbers.push_back(v);
      }
    } else {
      // Just the lower limit; extra words are judged by kind below, as a shot path may have
      // several.
      if (nargs == 0) return fail(lineNo, quoted(w[0]) + " needs an argument");
      c.text = w[1];
      if (c.kind == K::Seed) {
        // Read as an integer: a float would round seeds above 2^24.
        std::uint64_t v = 0;
        // Ten digits at most keep std::stoull from throwing: 9999999999 still fits 64 bits and is
        // then refused by kMaxSeed. A sign is refused as a character that is no digit.
        bool ok = nargs == 1 && c.text.size() <= 10 &&
                  c.text.find_first_not_of("0123456789") == std::string::npos;
        if (ok) v = std::stoull(c.text);
        if (!ok || v > kMaxSeed)
          return fail(lineNo, "'seed' needs a whole number from 0 to 4294967295");
        // May be rounded (16777217 becomes 16777216); the exact digits stay in text.
        c.numbers.push_back(static_cast<float>(v));
      } else if (c.kind == K::Ads) {
        if (nargs != 1 || (c.text != "demo" && c.text != "none" && c.text != "loaded"))
          return fail(lineNo, "'ads' takes demo, none or loaded");
      } else if (c.kind == K::Key) {
        if (nargs != 1 || c.text != "back") return fail(lineNo, "'key' takes back");
      } else if (c.kind == K::Start) {
        // `start level 12` leaves "level" in text and 12 in numbers[0]; the other targets leave
        // numbers empty, which the player takes as level 0. In the condition toNumber must come
        // before the range tests, because it is what sets n.
        if (c.text == "level") {
          float n;
          if (nargs != 2 || !toNumber(w[2], n) || n < 1 || n > kMaxLevel || n != std::floor(n))
            return fail(lineNo, "'start level' needs a level number");
          c.numbers.push_back(n);
        } else if (nargs != 1 || (c.text != "splash" && c.text != "title" && c.text != "levels")) {
          return fail(lineNo, "'start' takes splash, title, levels or level N");
        }
      } else if (c.kind == K::Shot) {
        // The rest of the line is the path (it may hold spaces).
        auto pos = raw.find(w[1], raw.find(w[0]) + w[0].size());
        // The search began after the command word, so `shot shot.png` finds the file name and not
        // the command. Blanks inside the path are kept, and those at the end are removed next.
        c.text = raw.substr(pos);
        while (!c.text.empty() && isBlank(c.text.back())) c.text.pop_back();
      }
    }
    // The bounds keep every later conversion to an integer in range.
    if (c.kind == K::Move &&
        (c.numbers[2] < 1 || c.numbers[2] > kMaxSteps || c.numbers[2] != std::floor(c.numbers[2])))
      return fail(lineNo, "'move' needs a whole number of steps from 1 to 100000");
    // Zero is allowed and takes no frame when played.
    if (c.kind == K::Wait && (c.numbers[0] < 0 || c.numbers[0] > kMaxWait))
      return fail(lineNo, "'wait' needs seconds from 0 to 86400");
    if ((c.kind == K::Down || c.kind == K::Move || c.kind == K::Tap) &&
        (std::fabs(c.numbers[0]) > kMaxCoordinate || std::fabs(c.numbers[1]) > kMaxCoordinate))
      return fail(lineNo, quoted(w[0]) + " needs coordinates from -1000000 to 1000000");

    out.push_back(std::move(c));
  }
  // A script without commands gives an empty list, not an error; the player then ends without
  // starting the game.
  return out;
}

std::optional<std::vector<Command>> parseScript(const std::string& text, std::string* error) {
  ParseError perr;
  auto cmds = parseScript(text, &perr);
  if (!cmds && error) *error = "line " + std::to_string(perr.line) + ": " + perr.message;
  return cmds;
}

}  // namespace replay
