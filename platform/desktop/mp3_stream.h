// Mp3Stream: MP3 music decoded as it plays, with libmpg123's feed API: the file's bytes are fed
// a piece at a time and decoded a few frames ahead of the mixer, never whole.
#pragma once

#include <memory>
#include <string>

#include "platform/desktop/mixer.h"

struct mpg123_handle_struct;

namespace plat {

class Mp3Stream : public SoundStream {
 public:
  /// A stream over the file's bytes; null if no MP3 frame can be decoded from its start.
  static std::unique_ptr<Mp3Stream> open(std::string bytes);
  ~Mp3Stream() override;
  Mp3Stream(const Mp3Stream&) = delete;
  Mp3Stream& operator=(const Mp3Stream&) = delete;

  int rate() const override { return rate_; }
  std::size_t read(float* out, std::size_t frames) override;
  bool rewind() override;

 private:
  Mp3Stream() = default;
  bool start();
  /// Decodes the next piece into pending_ (feeding more bytes when mpg123 asks); false at the
  /// end of the data or on an error.
  bool decodeMore();
  std::string bytes_;
  std::size_t fed_ = 0;
  mpg123_handle_struct* handle_ = nullptr;
  int rate_ = 0, channels_ = 0;
  std::vector<float> pending_;  // decoded stereo frames not yet read
  std::size_t pendingAt_ = 0;   // in floats
  std::vector<unsigned char> buffer_;
};

}  // namespace plat
