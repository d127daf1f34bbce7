/*
 * Turns each frame's figures into a tab-separated row and folds them into a list of scene visits,
 * which summary prints at the end. open comes first so that rows have a file to go to; after that
 * each beginFrame is paired with a later frame, which subtracts the CPU time noted at the start.
 * Both must run on the same thread, because the clock counts only the calling thread's time.
 */
#include "tools/frame_stats.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "engine/assets/texture.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "game/launch/launch.h"

namespace replay {

namespace {

double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

}  // namespace

void FrameStats::beginFrame() {
  cpuStart_ = threadCpuSeconds();
}

bool FrameStats::open(const std::string& path) {
  out_.open(path);
  if (!out_) return false;
  out_ << "frame\tt\tscene\tdrawn\tdraw_calls\ttexture_binds\ttexture_bytes\tuploaded_bytes"
          "\tdecoded_bytes\twork_ms\tcpu_ms\n";
  return true;
}

void FrameStats::frame(const eng::Renderer& renderer, bool drew, double workSeconds) {
  const std::string scene = launch::runningSceneName();
  // A frame that was not drawn reports zero draws and binds instead of the renderer's counters.
  const eng::FrameCounters none;
  const eng::FrameCounters& c = drew ? renderer.frameCounters() : none;
  // Uploads of a frame held back for its pictures count too.
  const std::size_t uploaded = renderer.uploadedBytesTotal() - uploadedBefore_;
  // Keeping the running total makes the next row a difference: totals of 500 and then 800 bytes
  // give 300.
  uploadedBefore_ = renderer.uploadedBytesTotal();
  const std::size_t resident = renderer.residentTextureBytes();
  const double ms = workSeconds * 1000;
  const double cpuMs = (threadCpuSeconds() - cpuStart_) * 1000;
  char t[32], work[64];
  std::snprintf(t, sizeof t, "%.4f", eng::SceneManager::instance().time());
  std::snprintf(work, sizeof work, "%.3f\t%.3f", ms, cpuMs);
  out_ << ++frame_ << '\t' << t << '\t' << scene << '\t' << (drew ? 1 : 0) << '\t' << c.drawCalls
       << '\t' << c.textureBinds << '\t' << resident << '\t' << uploaded << '\t'
       << eng::TextureCache::instance().residentBytes() << '\t' << work << '\n';

  // Only a change of name opens a visit, so going from A to B and back to A gives three. The frame
  // that opens it supplies the entry times.
  if (visits_.empty() || visits_.back().scene != scene) {
    visits_.push_back({});
    visits_.back().scene = scene;
    visits_.back().entryMs = ms;
    visits_.back().entryCpuMs = cpuMs;
  }
  Visit& v = visits_.back();
  ++v.frames;
  if (drew) {
    ++drawn_;
    ++v.drawn;
    v.drawCalls.push_back(c.drawCalls);
  }
  v.worstMs = std::max(v.worstMs, ms);
  v.worstCpuMs = std::max(v.worstCpuMs, cpuMs);
  v.peakTextureBytes = std::max(v.peakTextureBytes, resident);
}

void FrameStats::summary(std::ostream& out) const {
  out << "scene\tframes\tdrawn\tmedian_draws\tworst_draws\tentry_ms\tworst_ms\tentry_cpu_ms"
         "\tworst_cpu_ms\tpeak_texture_mb\n";
  for (const Visit& v : visits_) {
    std::vector<int> calls = v.drawCalls;
    std::sort(calls.begin(), calls.end());
    // With an even count this takes the upper middle value: 2, 4, 6, 8 gives index 2, which is 6.
    // A visit with no drawn frame gives 0.
    const int median = calls.empty() ? 0 : calls[calls.size() / 2];
    const int worst = calls.empty() ? 0 : calls.back();
    char line[256];
    std::snprintf(line, sizeof line, "%s\t%d\t%d\t%d\t%d\t%.2f\t%.2f\t%.2f\t%.2f\t%.1f\n",
                  v.scene.empty() ? "-" : v.scene.c_str(), v.frames, v.drawn, median, worst,
                  v.entryMs, v.worstMs, v.entryCpuMs, v.worstCpuMs,
                  static_cast<double>(v.peakTextureBytes) / 1e6);
    out << line;
  }
}

}  // namespace replay
