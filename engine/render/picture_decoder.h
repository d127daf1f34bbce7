// PictureDecoder: what a host that decodes picture files itself (the browser, off its main
// thread) offers the renderer, which then puts the decoded pictures on the GPU without a copy
// of their pixels in the program.
#pragma once

#include <string>

namespace eng {

class PictureDecoder {
 public:
  virtual ~PictureDecoder() = default;
  /// Starts decoding the file at `path`; the number names this decode in the calls below.
  virtual int begin(const std::string& path) = 0;
  /// 1 once decoded, 0 while decoding, -1 when the file does not decode.
  virtual int poll(int decode) = 0;
  /// Writes the decoded picture into the bound GL_TEXTURE_2D at (x, y) with glTexSubImage2D,
  /// as `format` (GL_RGBA or GL_RGB), its alpha not premultiplied.
  virtual void upload(int decode, unsigned format, int x, int y) = 0;
  /// Lets the decode go, and its pixels if it has any.
  virtual void end(int decode) = 0;
};

}  // namespace eng
