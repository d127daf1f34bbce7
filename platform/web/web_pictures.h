// The browser decodes the pictures: each file of /pack becomes an ImageBitmap off the main
// thread (createImageBitmap), which goes to the GPU with texSubImage2D and is closed then; the
// program holds no decoded copy.
#pragma once

#include "engine/render/picture_decoder.h"

namespace plat {

class BrowserPictureDecoder : public eng::PictureDecoder {
 public:
  int begin(const std::string& path) override;
  int poll(int decode) override;
  void upload(int decode, unsigned format, int x, int y) override;
  void end(int decode) override;
};

}  // namespace plat
