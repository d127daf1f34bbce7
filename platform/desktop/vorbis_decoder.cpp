// OGG Vorbis decoding through stb_vorbis, whose implementation is compiled here with its own
// warnings silenced (it is third-party code).
#include <cstdlib>
#include <limits>

#include "platform/desktop/sound_decoder.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-variable"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#undef STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>
#pragma GCC diagnostic pop
// stb_vorbis leaves short macro names behind.
#undef L
#undef C
#undef R

namespace plat::detail {

std::optional<SoundData> decodeVorbis(const std::string& bytes) {
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
  int channels = 0, rate = 0;
  short* pcm = nullptr;
  const int frames =
      stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                               static_cast<int>(bytes.size()), &channels, &rate, &pcm);
  if (frames <= 0 || !pcm || channels < 1 || rate <= 0) {
    std::free(pcm);
    return std::nullopt;
  }
  SoundData out;
  out.rate = rate;
  const std::size_t keep =
      std::min(static_cast<std::size_t>(frames), static_cast<std::size_t>(rate) * kMaxSoundSeconds);
  out.samples.reserve(keep * 2);
  for (std::size_t f = 0; f < keep; ++f) {
    const short* s = pcm + f * static_cast<std::size_t>(channels);
    out.samples.push_back(s[0] / 32768.0f);
    out.samples.push_back((channels > 1 ? s[1] : s[0]) / 32768.0f);
  }
  std::free(pcm);
  return out;
}

}  // namespace plat::detail
