// The files a headless run names itself (the script, the log, frame stats, screenshots), judged
// without blocking: a FIFO, a socket or a folder is refused at once instead of hanging the run.
#pragma once

#include <optional>
#include <string>

namespace replay {

/// The bytes of the regular file at `path`; nothing, with `problem` naming the path and the
/// reason ("s.tcs is a FIFO, not a regular file", "s.tcs: no such file"), otherwise.
std::optional<std::string> readRegularFile(const std::string& path, std::string* problem);
/// Why `path` cannot take output, naming it ("out.jsonl is a FIFO, not a regular file"), or ""
/// when it can: a regular file, none yet, or a character device such as /dev/null.
std::string outputProblem(const std::string& path);

}  // namespace replay
