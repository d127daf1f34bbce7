// Sound decoding for the desktop mixer: MP3 (libmpg123), WAV (PCM and float) and OGG Vorbis
// (stb_vorbis) into stereo float frames at the file's own rate.
#pragma once

#include <optional>
#include <string>

#include "platform/desktop/mixer.h"

struct mpg123_handle_struct;

namespace plat {

/// Longest sound kept, in seconds; longer files are cut (background loops are ~1-3 minutes).
constexpr int kMaxSoundSeconds = 600;

/// Decodes file bytes, recognising the format by its content; nothing if unreadable.
std::optional<SoundData> decodeSound(const std::string& bytes);
/// Reads and decodes a file; nothing if missing or unreadable.
std::optional<SoundData> decodeSoundFile(const std::string& path);

namespace detail {
/// OGG Vorbis via stb_vorbis (in its own file, which is compiled without our warnings).
std::optional<SoundData> decodeVorbis(const std::string& bytes);
/// A new MP3 decoder open for feeding, giving float samples at the stream's own rate and
/// channel count (mpg123 starts once per process); null if mpg123 cannot start.
mpg123_handle_struct* newMp3Decoder();
}  // namespace detail

}  // namespace plat
