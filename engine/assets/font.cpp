#include "engine/assets/font.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/assets/asset_pack.h"
#include "engine/assets/font_check.h"
#include "engine/core/log.h"
#include "engine/core/utf8.h"

// Its asserts stop at formats it does not know; every one of them is followed by a safe way on,
// and checkFont has refused what they guard against, so they must not abort the program.
#define STBTT_assert(x) ((void)0)
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace eng {

namespace {

struct Font {
  std::string bytes;  // stb_truetype reads straight from these
  stbtt_fontinfo info{};
  int numGlyphs = 0;
  float ascent = 0, descent = 0, lineGap = 0;  // font units
};

// stbtt_InitFont gives the CFF table a fixed length of 512 MiB and cuts every buffer it finds in
// it from that; these are its steps for a CFF font with the table's own length, so that every
// CFF read stays inside the file. The other tables are where checkFont found them.
bool initCffFont(stbtt_fontinfo& info, const unsigned char* bytes, std::size_t offset,
                 std::size_t length) {
  auto* data = const_cast<unsigned char*>(bytes);
  info = stbtt_fontinfo{};
  info.data = data;
  info.fontstart = 0;
  stbtt_uint32 cmap = stbtt__find_table(data, 0, "cmap");
  info.head = static_cast<int>(stbtt__find_table(data, 0, "head"));
  info.hhea = static_cast<int>(stbtt__find_table(data, 0, "hhea"));
  info.hmtx = static_cast<int>(stbtt__find_table(data, 0, "hmtx"));
  info.kern = static_cast<int>(stbtt__find_table(data, 0, "kern"));
  info.gpos = static_cast<int>(stbtt__find_table(data, 0, "GPOS"));
  info.numGlyphs = ttUSHORT(data + stbtt__find_table(data, 0, "maxp") + 4);
  info.svg = -1;
  // The last Unicode encoding wins, as in stbtt_InitFont.
  int encodings = ttUSHORT(data + cmap + 2);
  for (int i = 0; i < encodings; ++i) {
    stbtt_uint32 rec = cmap + 4 + 8 * static_cast<stbtt_uint32>(i);
    int platform = ttUSHORT(data + rec), encoding = ttUSHORT(data + rec + 2);
    if (platform == STBTT_PLATFORM_ID_UNICODE ||
        (platform == STBTT_PLATFORM_ID_MICROSOFT &&
         (encoding == STBTT_MS_EID_UNICODE_BMP || encoding == STBTT_MS_EID_UNICODE_FULL)))
      info.index_map = static_cast<int>(cmap + ttULONG(data + rec + 4));
  }
  if (info.index_map == 0) return false;
  info.indexToLocFormat = ttUSHORT(data + info.head + 50);

  stbtt_uint32 charstrings = 0, cstype = 2, fdarrayoff = 0, fdselectoff = 0;
  info.cff = stbtt__new_buf(data + offset, length);
  info.fontdicts = stbtt__new_buf(nullptr, 0);
  info.fdselect = stbtt__new_buf(nullptr, 0);
  stbtt__buf b = info.cff;
  stbtt__buf_skip(&b, 2);
  stbtt__buf_seek(&b, stbtt__buf_get8(&b));
  stbtt__cff_get_index(&b);  // names
  stbtt__buf topdict = stbtt__cff_index_get(stbtt__cff_get_index(&b), 0);
  stbtt__cff_get_index(&b);  // strings
  info.gsubrs = stbtt__cff_get_index(&b);
  stbtt__dict_get_ints(&topdict, 17, 1, &charstrings);
  stbtt__dict_get_ints(&topdict, 0x100 | 6, 1, &cstype);
  stbtt__dict_get_ints(&topdict, 0x100 | 36, 1, &fdarrayoff);
  stbtt__dict_get_ints(&topdict, 0x100 | 37, 1, &fdselectoff);
  info.subrs = stbtt__get_subrs(b, topdict);
  if (cstype != 2 || charstrings == 0) return false;
  if (fdarrayoff) {
    if (!fdselectoff) return false;
    stbtt__buf_seek(&b, static_cast<int>(fdarrayoff));
    info.fontdicts = stbtt__cff_get_index(&b);
    info.fdselect =
        stbtt__buf_range(&b, static_cast<int>(fdselectoff), b.size - static_cast<int>(fdselectoff));
  }
  stbtt__buf_seek(&b, static_cast<int>(charstrings));
  info.charstrings = stbtt__cff_get_index(&b);
  return true;
}

// The font in a file whose bytes have passed checkFont, or the reason it was refused.
std::unique_ptr<Font> openFont(std::string bytes, std::string& problem) {
  FontCheck check = checkFont(bytes);
  if (!check.ok) {
    problem = check.problem;
    return nullptr;
  }
  auto font = std::make_unique<Font>();
  font->bytes = std::move(bytes);
  font->numGlyphs = check.numGlyphs;
  auto* data = reinterpret_cast<const unsigned char*>(font->bytes.data());
  bool opened = check.cffLength ? initCffFont(font->info, data, check.cffOffset, check.cffLength)
                                : stbtt_InitFont(&font->info, data, 0) != 0;
  if (!opened) {
    problem = "unreadable font";
    return nullptr;
  }
  int a = 0, d = 0, g = 0;
  stbtt_GetFontVMetrics(&font->info, &a, &d, &g);
  font->ascent = static_cast<float>(a);
  font->descent = static_cast<float>(d);
  font->lineGap = static_cast<float>(g);
  return font;
}

// Parsed fonts by asset name; fonts that failed are retried (a root may be added later) but
// reported once. A file that is not a usable font is skipped for the next one found under the
// name (a later root, or the alias target), with one warning.
const Font* loadFont(const std::string& name) {
  static std::unordered_map<std::string, std::unique_ptr<Font>> fonts;
  static std::set<std::string> warned;
  auto found = fonts.find(name);
  if (found != fonts.end()) return found->second.get();

  std::unique_ptr<Font> font;
  bool refused = false;
  auto paths = AssetPack::instance().candidates(name, 8, &refused);
  for (const std::string& path : paths) {
    std::string problem = "unreadable font";
    auto bytes = AssetPack::readAsset(path);  // a file the pack refuses it reports itself
    if (bytes) font = openFont(std::move(*bytes), problem);
    if (font) break;
    if (bytes && warned.insert(path).second) logWarning("bad font " + path + ": " + problem);
  }
  if (!font) {
    // A refused name or file has been reported by the pack already.
    if (!(refused && paths.empty()) && AssetPack::isSafeName(name) && warned.insert(name).second) {
      logWarning((paths.empty() ? "missing font \"" : "no usable font \"") + name +
                 "\": the text is not shown");
    }
    return nullptr;
  }
  return fonts.emplace(name, std::move(font)).first->second.get();
}

struct Glyph {
  int index;
  float x;  // pen position on the line, pixels
};

struct Line {
  std::vector<Glyph> glyphs;
  float width = 0;
};

class Layout {
 public:
  Layout(const Font& f, float scale) : f_(f), scale_(scale) {}

  float advance(int glyph) const {
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&f_.info, glyph, &adv, &lsb);
    return adv * scale_;
  }
  float kern(int a, int b) const {
    return a ? stbtt_GetGlyphKernAdvance(&f_.info, a, b) * scale_ : 0.0f;
  }

  // Lays out one paragraph (no new lines), wrapping at spaces when maxWidth > 0; a word wider
  // than the line is broken between letters.
  void paragraph(const std::vector<char32_t>& text, float maxWidth, std::vector<Line>& lines) {
    Line line;
    float pen = 0;
    int prev = 0;
    std::size_t lastSpace = 0;  // glyphs on the line up to and including the last space
    std::vector<char32_t> chars;
    for (std::size_t i = 0; i < text.size(); ++i) {
      char32_t cp = text[i];
      int glyph = stbtt_FindGlyphIndex(&f_.info, static_cast<int>(cp));
      if (glyph < 0 || glyph >= f_.numGlyphs) glyph = 0;  // the character map may point anywhere
      float x = pen + kern(prev, glyph);
      float adv = advance(glyph);
      if (maxWidth > 0 && x + adv > maxWidth && !line.glyphs.empty() && cp != U' ') {
        if (lastSpace > 0) {
          // Move the word after the last space to a new line.
          std::vector<char32_t> rest(chars.begin() + static_cast<std::ptrdiff_t>(lastSpace),
                                     chars.end());
          line.glyphs.resize(lastSpace);
          chars.resize(lastSpace);
          finish(line, chars, lines);
          std::vector<char32_t> again = rest;
          again.insert(again.end(), text.begin() + static_cast<std::ptrdiff_t>(i), text.end());
          paragraph(again, maxWidth, lines);
          return;
        }
        finish(line, chars, lines);
        line = Line{};
        chars.clear();
        lastSpace = 0;
        x = 0;
      }
      line.glyphs.push_back({glyph, x});
      chars.push_back(cp);
      if (cp == U' ') lastSpace = line.glyphs.size();
      pen = x + adv;
      prev = glyph;
    }
    finish(line, chars, lines);
  }

 private:
  // Trailing spaces do not count towards the width used for alignment.
  void finish(Line& line, const std::vector<char32_t>& chars, std::vector<Line>& lines) {
    std::size_t n = line.glyphs.size();
    while (n > 0 && chars[n - 1] == U' ') --n;
    line.width = n ? line.glyphs[n - 1].x + advance(line.glyphs[n - 1].index) : 0;
    lines.push_back(std::move(line));
    line = Line{};
  }

  const Font& f_;
  float scale_;
};

Image render(const Font* font, const std::string& text, float size, int width, int height,
             int hAlign, int vAlign);

}  // namespace

std::optional<Image> renderText(const std::string& fontAsset, const std::string& text, float size,
                                int width, int height, int hAlign, int vAlign) {
  const Font* font = loadFont(fontAsset);
  if (!font) return std::nullopt;
  return render(font, text, size, width, height, hAlign, vAlign);
}

std::optional<Image> renderTextWithFontBytes(std::string fontBytes, const std::string& text,
                                             float size, int width, int height, int hAlign,
                                             int vAlign, std::string* problem) {
  std::string why;
  auto font = openFont(std::move(fontBytes), why);
  if (!font) {
    if (problem) *problem = why;
    return std::nullopt;
  }
  return render(font.get(), text, size, width, height, hAlign, vAlign);
}

namespace {

Image render(const Font* font, const std::string& text, float size, int width, int height,
             int hAlign, int vAlign) {
  Image image;
  if (!(size > 0)) return image;
  size = std::min(size, static_cast<float>(kMaxImageSide));
  float scale = stbtt_ScaleForMappingEmToPixels(&font->info, size);
  float ascent = font->ascent * scale, descent = font->descent * scale;
  float lineHeight = ascent - descent + font->lineGap * scale;

  std::vector<Line> lines;
  Layout layout(*font, scale);
  std::vector<char32_t> cps = decodeUtf8(text);
  std::vector<char32_t> para;
  for (std::size_t i = 0; i <= cps.size(); ++i) {
    if (i == cps.size() || cps[i] == U'\n') {
      layout.paragraph(para, static_cast<float>(std::max(width, 0)), lines);
      para.clear();
    } else if (cps[i] != U'\r') {
      para.push_back(cps[i]);
    }
  }
  float textWidth = 0;
  for (const Line& l : lines) textWidth = std::max(textWidth, l.width);
  float textHeight = text.empty() ? 0 : lines.size() * lineHeight - font->lineGap * scale;

  int w = width > 0 ? width : static_cast<int>(std::ceil(textWidth));
  int h = height > 0 ? height : static_cast<int>(std::ceil(textHeight));
  w = std::min(w, kMaxImageSide);
  h = std::min(h, kMaxImageSide);
  if (w <= 0 || h <= 0) return image;

  std::vector<std::uint8_t> alpha(static_cast<std::size_t>(w) * h, 0);
  float top = vAlign == 1 ? (h - textHeight) / 2 : vAlign == 2 ? h - textHeight : 0;
  std::vector<unsigned char> glyphBits;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    float left = hAlign == 1 ? (w - line.width) / 2 : hAlign == 2 ? w - line.width : 0;
    float baseline = top + ascent + li * lineHeight;
    int by = static_cast<int>(std::floor(baseline));
    float shiftY = baseline - by;
    for (const Glyph& g : line.glyphs) {
      float gx = left + g.x;
      int bx = static_cast<int>(std::floor(gx));
      float shiftX = gx - bx;
      int x0, y0, x1, y1;
      stbtt_GetGlyphBitmapBoxSubpixel(&font->info, g.index, scale, scale, shiftX, shiftY, &x0, &y0,
                                      &x1, &y1);
      // A glyph's box comes from the file: one far larger than any picture is not drawn.
      int gw = x1 - x0, gh = y1 - y0;
      if (gw <= 0 || gh <= 0 || gw > 2 * kMaxImageSide || gh > 2 * kMaxImageSide) continue;
      glyphBits.assign(static_cast<std::size_t>(gw) * gh, 0);
      stbtt_MakeGlyphBitmapSubpixel(&font->info, glyphBits.data(), gw, gh, gw, scale, scale, shiftX,
                                    shiftY, g.index);
      for (int y = 0; y < gh; ++y) {
        int py = by + y0 + y;
        if (py < 0 || py >= h) continue;
        for (int x = 0; x < gw; ++x) {
          int px = bx + x0 + x;
          if (px < 0 || px >= w) continue;
          std::uint8_t& dst = alpha[static_cast<std::size_t>(py) * w + px];
          dst = std::max<std::uint8_t>(dst, glyphBits[static_cast<std::size_t>(y) * gw + x]);
        }
      }
    }
  }

  image.width = w;
  image.height = h;
  image.rgba.resize(alpha.size() * 4);
  for (std::size_t i = 0; i < alpha.size(); ++i) {
    image.rgba[i * 4] = 255;
    image.rgba[i * 4 + 1] = 255;
    image.rgba[i * 4 + 2] = 255;
    image.rgba[i * 4 + 3] = alpha[i];
  }
  return image;
}

}  // namespace

}  // namespace eng
