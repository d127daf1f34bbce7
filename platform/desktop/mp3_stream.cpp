/*
 * Turns the bytes of an MP3 into stereo float frames on demand. open() keeps the bytes and calls
 * start(), which makes a fresh decoder and decodes the first piece; read() then copies out of
 * pending_ and calls decodeMore() when that runs dry. rewind() goes through start() again, so
 * bytes_ must stay whole for as long as the stream lives.
 */
#include "platform/desktop/mp3_stream.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>

#include "platform/desktop/sound_decoder.h"

namespace plat {

namespace {
constexpr std::size_t kFeedBytes = 16 * 1024;  // bytes handed to the decoder at a time
}  // namespace

std::unique_ptr<Mp3Stream> Mp3Stream::open(std::string bytes) {
  if (bytes.empty()) return nullptr;
  std::unique_ptr<Mp3Stream> stream(new Mp3Stream());
  stream->bytes_ = std::move(bytes);
  stream->buffer_.resize(16 * 1024);
  // Success here means some samples are already pending and rate_ is set, so rate() is usable as
  // soon as the caller has the stream.
  if (!stream->start()) return nullptr;
  return stream;
}

Mp3Stream::~Mp3Stream() {
  if (handle_) mpg123_delete(handle_);
}

bool Mp3Stream::start() {
  if (handle_) mpg123_delete(handle_);
  handle_ = detail::newMp3Decoder();
  if (!handle_) return false;
  fed_ = 0;
  pending_.clear();
  pendingAt_ = 0;
  // The first piece tells the rate; a stream whose rate changes later keeps the first one
  // (decodeMore sets it only while it is unknown).
  return decodeMore();
}

bool Mp3Stream::decodeMore() {
  pending_.clear();
  pendingAt_ = 0;
  // The bound ends the loop with a failure if the input goes on yielding neither samples nor an
  // error.
  for (int guard = 0; guard < 100000; ++guard) {
    std::size_t done = 0;
    const int rc = mpg123_read(handle_, buffer_.data(), buffer_.size(), &done);
    if (rc == MPG123_NEW_FORMAT) {
      long rate = 0;
      int encoding = 0;
      mpg123_getformat(handle_, &rate, &channels_, &encoding);
      if (encoding != MPG123_ENC_FLOAT_32 || channels_ < 1 || rate <= 0) return false;
      if (!rate_) rate_ = static_cast<int>(rate);
      continue;
    }
    // Samples are taken before rc is judged, because mpg123_read can return MPG123_NEED_MORE
    // together with a partly filled buffer.
    if (done > 0 && channels_ > 0) {
      const auto* f = reinterpret_cast<const float*>(buffer_.data());
      // A full buffer of 16384 bytes in two channels gives 16384 / 4 / 2 = 2048 frames.
      const std::size_t frames = done / sizeof(float) / static_cast<std::size_t>(channels_);
      pending_.reserve(frames * 2);
      for (std::size_t i = 0; i < frames; ++i) {
        const float* frame = f + i * static_cast<std::size_t>(channels_);
        pending_.push_back(frame[0]);
        pending_.push_back(channels_ > 1 ? frame[1] : frame[0]);
      }
      return true;
    }
    if (rc == MPG123_NEED_MORE) {
      if (fed_ >= bytes_.size()) return false;  // all of it decoded
      const std::size_t n = std::min(kFeedBytes, bytes_.size() - fed_);
      if (mpg123_feed(handle_, reinterpret_cast<const unsigned char*>(bytes_.data() + fed_), n) !=
          MPG123_OK)
        return false;
      fed_ += n;
      continue;
    }
    if (rc != MPG123_OK) return false;  // the end, or damage
  }
  return false;
}

std::size_t Mp3Stream::read(float* out, std::size_t frames) {
  std::size_t written = 0;
  while (written < frames) {
    if (pendingAt_ >= pending_.size() && !decodeMore()) break;
    // pendingAt_ counts floats, so the rest is halved: 4096 pending with 4000 read leaves 48
    // frames.
    const std::size_t n = std::min(frames - written, (pending_.size() - pendingAt_) / 2);
    std::memcpy(out + written * 2, pending_.data() + pendingAt_, n * 2 * sizeof(float));
    pendingAt_ += n * 2;
    written += n;
  }
  return written;
}

bool Mp3Stream::rewind() {
  return start();
}

}  // namespace plat
