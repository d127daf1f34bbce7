#include "platform/web/web_pictures.h"

#include <emscripten.h>

// The decodes live in Module.tcPictures: {next, list: {id: {state, bitmap, dropped}}}; state 0
// decoding, 1 decoded, -1 failed. The file's bytes are copied out of the file system for the
// page's decoder (Module.tcDecodePicture, app.js), unless the page began the file's decode
// ahead (Module.tcPicturesAhead, by path).
// clang-format off
EM_JS(int, tc_picture_begin, (const char* path), {
  var P = Module.tcPictures || (Module.tcPictures = { next: 1, list: {} });
  var id = P.next++, name = UTF8ToString(path);
  // The page may have begun this file already, as soon as its bundle came (app.js).
  var ahead = Module.tcPicturesAhead && Module.tcPicturesAhead[name];
  if (ahead) {
    delete Module.tcPicturesAhead[name];
    P.list[id] = ahead;
    return id;
  }
  var bytes;
  try {
    bytes = FS.readFile(name);
  } catch (e) {
    P.list[id] = { state: -1, bitmap: null, dropped: false };
    return id;
  }
  P.list[id] = Module.tcDecodePicture(bytes);
  return id;
});
EM_JS(int, tc_picture_poll, (int id), {
  var e = Module.tcPictures && Module.tcPictures.list[id];
  return e ? e.state : -1;
});
EM_JS(void, tc_picture_upload, (int id, int format, int x, int y), {
  var e = Module.tcPictures && Module.tcPictures.list[id];
  if (!e || !e.bitmap) return;
  GLctx.pixelStorei(GLctx.UNPACK_FLIP_Y_WEBGL, false);
  GLctx.pixelStorei(GLctx.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
  GLctx.pixelStorei(GLctx.UNPACK_COLORSPACE_CONVERSION_WEBGL, GLctx.NONE);
  GLctx.texSubImage2D(GLctx.TEXTURE_2D, 0, x, y, format, GLctx.UNSIGNED_BYTE, e.bitmap);
});
EM_JS(void, tc_picture_end, (int id), {
  var P = Module.tcPictures, e = P && P.list[id];
  if (!e) return;
  e.dropped = true;
  if (e.bitmap) e.bitmap.close();
  delete P.list[id];
});
// clang-format on

namespace plat {

int BrowserPictureDecoder::begin(const std::string& path) {
  return tc_picture_begin(path.c_str());
}

int BrowserPictureDecoder::poll(int decode) {
  return tc_picture_poll(decode);
}

void BrowserPictureDecoder::upload(int decode, unsigned format, int x, int y) {
  tc_picture_upload(decode, static_cast<int>(format), x, y);
}

void BrowserPictureDecoder::end(int decode) {
  tc_picture_end(decode);
}

}  // namespace plat
