// Replay scripts: one command a line, `#` comments, design-space coordinates. The parser turns
// text into commands or a clear error naming the line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace replay {

struct Command {
  enum class Kind {
    Seed,
    Ads,
    Start,
    Wait,
    Down,
    Move,
    Up,
    Cancel,
    Tap,
    Key,
    Background,
    Foreground,
    Dump,
    Shot,
    // Made by the whole-game autoplay, not by the parser:
    TapNode,     // tap the named node of the running scene (text: its name)
    AwaitScene,  // wait for a new scene other than the one named in text (the loading screen)
    Level        // logs where level numbers[0] begins (text: its walkthrough)
  };
  Kind kind;
  int line = 0;
  std::vector<float> numbers;  // coordinates, counts, seconds
  std::string text;            // ads mode, start target, key name, shot path, seed digits
};

struct ParseError {
  int line;
  std::string message;
};

/// Parses a whole script; on error, `error` names the first bad line.
std::optional<std::vector<Command>> parseScript(const std::string& text, ParseError* error);
/// The same with the error as a message: "line N: what is wrong".
std::optional<std::vector<Command>> parseScript(const std::string& text, std::string* error);

}  // namespace replay
