#include "engine/assets/font.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/assets/asset_pack.h"
#include "engine/core/log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace eng {

namespace {

struct Font {
  std::string bytes;  // stb_truetype reads straight from these
  stbtt_fontinfo info{};
  float ascent = 0, descent = 0, lineGap = 0;  // font units
};

// Parsed fonts by asset name; fonts that failed are retried (a root may be added later) but
// reported once.
const Font* loadFont(const std::string& name) {
  static std::unordered_map<std::string, std::unique_ptr<Font>> fonts;
  static std::set<std::string> warned;
  auto found = fonts.find(name);
  if (found != fonts.end()) return found->second.get();

  auto bytes = AssetPack::instance().read(name);
  std::string problem;
  auto font = std::make_unique<Font>();
  if (!bytes) {
    problem = "missing font";
  } else {
    font->bytes = std::move(*bytes);
    auto* data = reinterpret_cast<const unsigned char*>(font->bytes.data());
    int offset = font->bytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(data, 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&font->info, data, offset)) problem = "unreadable font";
  }
  if (!problem.empty()) {
    // A refused name has been reported by the pack already.
    if (AssetPack::isSafeName(name) && warned.insert(name).second) {
      logWarning(problem + " \"" + name + "\": the text is not shown");
    }
    return nullptr;
  }
  int a = 0, d = 0, g = 0;
  stbtt_GetFontVMetrics(&font->info, &a, &d, &g);
  font->ascent = static_cast<float>(a);
  font->descent = static_cast<float>(d);
  font->lineGap = static_cast<float>(g);
  return fonts.emplace(name, std::move(font)).first->second.get();
}

// UTF-8 into code points; malformed sequences become U+FFFD.
std::vector<char32_t> decodeUtf8(const std::string& s) {
  std::vector<char32_t> out;
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    } else if ((c >> 5) == 6) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c >> 4) == 14) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c >> 3) == 30) {
      extra = 3;
      cp = c & 0x07;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= s.size()) {
        ok = false;
        break;
      }
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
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

}  // namespace

std::optional<Image> renderText(const std::string& fontAsset, const std::string& text, float size,
                                int width, int height, int hAlign, int vAlign) {
  const Font* font = loadFont(fontAsset);
  if (!font) return std::nullopt;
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
      int gw = x1 - x0, gh = y1 - y0;
      if (gw <= 0 || gh <= 0) continue;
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

}  // namespace eng
