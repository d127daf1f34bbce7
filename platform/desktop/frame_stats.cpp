/*
 * Measures each frame, writes it as one row, and gathers consecutive frames of the same scene into
 * visits for the summary table. A frame's work runs between beginFrame and frame, which share the
 * starting CPU time. The summary reads only the visits held in memory, not the file.
 */
#include "platform/desktop/frame_stats.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <iostream>

#include "engine/assets/texture.h"
#include "engine/core/number.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "game/launch/launch.h"

namespace plat {

namespace {

// Counts the calling thread only, so beginFrame and frame must run on the same thread for their
// difference to mean anything.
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

bool FrameStats::close(const std::string& path) {
  // Cleared so an old error is not blamed on this file; the flush's code is saved before close can
  // overwrite it.
  errno = 0;
  out_.flush();
  const int flushed = errno;
  out_.close();
  // The stream's failure state sticks, so a row that failed much earlier also ends up here.
  if (out_) return true;
  std::cerr << "tinyclinic: could not write the stats file " << path
            << (flushed || errno ? std::string(": ") + std::strerror(flushed ? flushed : errno)
                                 : "")
            << "\n";
  return false;
}

void FrameStats::frame(const eng::Renderer& renderer, bool drew, double workSeconds) {
  const std::string scene = launch::runningSceneName();
  const eng::FrameCounters none;
  const eng::FrameCounters& c = drew ? renderer.frameCounters() : none;
  // Uploads of a frame held back for its pictures count too.
  const std::size_t uploaded = renderer.uploadedBytesTotal() - uploadedBefore_;
  // The renderer's count is a running total: 500 bytes before and 800 now give 300 for this row.
  uploadedBefore_ = renderer.uploadedBytesTotal();
  const std::size_t resident = renderer.residentTextureBytes();
  const double ms = workSeconds * 1000;
  const double cpuMs = (threadCpuSeconds() - cpuStart_) * 1000;
  out_ << ++frame_ << '\t' << eng::formatFixed(eng::SceneManager::instance().time(), 4) << '\t'
       << scene << '\t' << (drew ? 1 : 0) << '\t' << c.drawCalls << '\t' << c.textureBinds << '\t'
       << resident << '\t' << uploaded << '\t' << eng::TextureCache::instance().residentBytes()
       << '\t' << eng::formatFixed(ms, 3) << '\t' << eng::formatFixed(cpuMs, 3) << '\n';

  // Only the latest visit is compared, so scenes A, A, B, A make three visits, and returning to A
  // gets its own entry time.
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
    // An even count takes the upper middle value: 2, 3, 5, 9 gives index 2, so 5. A visit that
    // never drew reports 0.
    const int median = calls.empty() ? 0 : calls[calls.size() / 2];
    const int worst = calls.empty() ? 0 : calls.back();
    out << (v.scene.empty() ? "-" : v.scene) << '\t' << std::to_string(v.frames) << '\t'
        << std::to_string(v.drawn) << '\t' << std::to_string(median) << '\t'
        << std::to_string(worst);
    for (double ms : {v.entryMs, v.worstMs, v.entryCpuMs, v.worstCpuMs})
      out << '\t' << eng::formatFixed(ms, 2);
    // Megabytes here are decimal, 1,000,000 bytes each.
    out << '\t' << eng::formatFixed(static_cast<double>(v.peakTextureBytes) / 1e6, 1) << '\n';
  }
}

}  // namespace plat
