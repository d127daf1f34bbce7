// TrueType text rasterised with stb_truetype into an RGBA picture (white glyphs, alpha coverage).
#pragma once

#include <optional>
#include <string>

#include "engine/assets/image.h"

namespace eng {

/// Renders UTF-8 `text` (new lines break lines) with the font asset at `size` pixels.
/// `width`/`height` > 0 fix the picture size; hAlign 0 left, 1 centre, 2 right; vAlign 0 top,
/// 1 centre, 2 bottom.
std::optional<Image> renderText(const std::string& fontAsset, const std::string& text, float size,
                                int width, int height, int hAlign, int vAlign);
/// The same with a font given as file bytes (checked first, not kept): nothing, and the reason
/// in `problem`, when the bytes are not a usable font.
std::optional<Image> renderTextWithFontBytes(std::string fontBytes, const std::string& text,
                                             float size, int width, int height, int hAlign,
                                             int vAlign, std::string* problem = nullptr);

}  // namespace eng
