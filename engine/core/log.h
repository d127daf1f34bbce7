// Engine log: warnings (missing assets, bad files) and the game's debug line go to one sink
// that the host chooses (stderr by default, the replay log in headless runs).
#pragma once

#include <functional>
#include <string>

namespace eng {

enum class LogLevel { Debug, Warning };

using LogSink = std::function<void(LogLevel, const std::string& tag, const std::string& message)>;

/// Replaces the sink; an empty function restores the stderr sink.
void setLogSink(LogSink sink);
void logDebug(const std::string& tag, const std::string& message);
void logWarning(const std::string& message);

}  // namespace eng
