#include "replay/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace replay {

namespace {

// What a file of this kind is, for a message; "" for the kinds that take output.
std::string notAFile(mode_t mode) {
  if (S_ISDIR(mode)) return " is a folder, not a file";
  if (S_ISFIFO(mode)) return " is a FIFO, not a regular file";
  if (S_ISSOCK(mode)) return " is a socket, not a regular file";
  if (S_ISBLK(mode)) return " is a block device, not a regular file";
  return "";
}

// Closes the descriptor when it goes.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

std::optional<std::string> readRegularFile(const std::string& path, std::string* problem) {
  auto fail = [&](const std::string& why) -> std::optional<std::string> {
    if (problem) *problem = path + why;
    return std::nullopt;
  };
  // Opening a FIFO for reading does not wait for a writer with O_NONBLOCK; what was opened is
  // then judged by the open file itself.
  Fd file{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0) {
    if (errno == ENOENT) return fail(": no such file");
    return fail(std::string(": cannot be read (") + std::strerror(errno) + ")");
  }
  struct stat st {};
  if (fstat(file.fd, &st) != 0) return fail(": cannot be read");
  if (!S_ISREG(st.st_mode)) {
    const std::string kind = notAFile(st.st_mode);
    return fail(kind.empty() ? " is a device, not a regular file" : kind);
  }
  std::string bytes;
  char buf[65536];
  for (;;) {
    const ssize_t n = read(file.fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(std::string(": cannot be read (") + std::strerror(errno) + ")");
    }
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  return bytes;
}

std::string outputProblem(const std::string& path) {
  // Without O_CREAT nothing is made here; a FIFO no one reads fails at once (ENXIO).
  Fd file{open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0) {
    if (errno == ENXIO) return path + " is a FIFO, not a regular file";
    if (errno == EISDIR) return path + " is a folder, not a file";
    return "";  // none yet, or a reason the write itself reports
  }
  struct stat st {};
  if (fstat(file.fd, &st) != 0) return "";
  const std::string kind = notAFile(st.st_mode);
  return kind.empty() ? "" : path + kind;
}

}  // namespace replay
