// Frame statistics for `tinyclinic --stats FILE`: one tab-separated line per frame with what the
// renderer did (draws, binds, texture bytes) and the frame's work time, and a summary per scene.
#pragma once

#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace eng {
class Renderer;
}

namespace plat {

class FrameStats {
 public:
  /// Opens `path` and writes the header line; false if it cannot be written.
  bool open(const std::string& path);
  /// Call at the start of each frame's work: the main thread's CPU time is counted from here.
  void beginFrame();
  /// One frame: `drew` false when the screen already showed it; `workSeconds` is the frame's
  /// tick, draw list and GPU work.
  void frame(const eng::Renderer& renderer, bool drew, double workSeconds);
  /// Per visit of a scene: frames, frames drawn, median and worst draw calls of the frames
  /// drawn, the entry frame's and the worst frame's work in ms (wall clock, and the main
  /// thread's CPU time, which other processes on a busy machine do not inflate), peak texture MB.
  void summary(std::ostream& out) const;
  /// Writes out what is left and closes the file; false, with a message naming `path` on stderr,
  /// when any write failed (a full disk).
  bool close(const std::string& path);
  /// Frames recorded that drew.
  std::uint64_t framesDrawn() const { return drawn_; }

 private:
  struct Visit {
    std::string scene;
    int frames = 0, drawn = 0;
    std::vector<int> drawCalls;
    double entryMs = 0, worstMs = 0, entryCpuMs = 0, worstCpuMs = 0;
    std::size_t peakTextureBytes = 0;
  };
  std::ofstream out_;
  std::uint64_t frame_ = 0;
  double cpuStart_ = 0;
  std::size_t uploadedBefore_ = 0;
  std::uint64_t drawn_ = 0;
  std::vector<Visit> visits_;
};

}  // namespace plat
