/*
 * Follows the offsets and counts in a font file along the paths stb_truetype will take, because
 * that library trusts them without range checks. checkFont runs a Checker, whose check() finds the
 * tables first, then tests metrics, glyph outlines, the character map and kerning in that order.
 * The order matters: the glyph count, index format and table bounds stored early on are what the
 * later steps measure against. The string-returning steps give an empty string for a pass and
 * otherwise the reason for refusal, which ends the check and reaches the caller in FontCheck.
 */
#include "engine/assets/font_check.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng {

namespace {

// Composite glyphs nest at most this deep; real fonts use two or three levels.
constexpr int kMaxComponentDepth = 8;
// Outline points one glyph may expand to (components included), so that a small file cannot
// make stb_truetype allocate without bound.
constexpr std::uint64_t kMaxGlyphVertices = 1u << 16;
// Work allowed for walking kerning tables whose offsets all lead to the same place.
constexpr std::uint64_t kMaxKernWork = 1u << 24;

// A table: bounds-checked big-endian reads relative to its start.
struct Table {
  // Borrowed from the file's bytes, not owned.
  const unsigned char* p = nullptr;
  std::uint64_t len = 0;

  // Subtracts instead of adding, so that a huge offset from the file cannot wrap round. With len
  // 12 and off 10, n = 2 fits and n = 3 does not.
  bool has(std::uint64_t off, std::uint64_t n) const { return off <= len && n <= len - off; }
  // The readers below test nothing themselves: a has() covering the bytes must come first.
  std::uint16_t u16(std::uint64_t off) const {
    return static_cast<std::uint16_t>((p[off] << 8) | p[off + 1]);
  }
  std::int16_t s16(std::uint64_t off) const { return static_cast<std::int16_t>(u16(off)); }
  // The first byte is widened to unsigned before the shift, since a byte of 0x80 or more moved up
  // by 24 bits would not fit an int.
  std::uint32_t u32(std::uint64_t off) const {
    return (static_cast<std::uint32_t>(p[off]) << 24) | (p[off + 1] << 16) | (p[off + 2] << 8) |
           p[off + 3];
  }
};

// State for checking one font. It points into the string it was given, which must stay alive and
// unchanged until run() returns.
class Checker {
 public:
  explicit Checker(const std::string& bytes)
      : file_{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()} {}

  FontCheck run() {
    FontCheck r;
    r.problem = check();
    r.ok = r.problem.empty();
    r.numGlyphs = r.ok ? numGlyphs_ : 0;
    // cff_ is filled only when the font has no glyf table, so a non-zero cffLength also tells
    // openFont which way to open the font. The offset counts from the start of the file.
    if (r.ok && cff_.len) {
      r.cffOffset = static_cast<std::size_t>(cff_.p - file_.p);
      r.cffLength = static_cast<std::size_t>(cff_.len);
    }
    return r;
  }

 private:
  std::string check() {
    if (file_.len > kMaxFontBytes) return "the font file is too large";
    if (!file_.has(0, 12)) return "the file is too short for a font";
    std::uint32_t tag = file_.u32(0);
    if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4F54544Fu /* OTTO */) {
      return tag == 0x74746366u /* ttcf */ ? "font collections are not supported"
                                           : "not a TrueType font";
    }
    numTables_ = file_.u16(4);
    // A 12-byte header is followed by 16 bytes per table, so 10 tables need 172 bytes. find()
    // relies on this test when it reads the records.
    if (!file_.has(12, 16ull * numTables_)) return "the table directory is cut short";

    Table head, hhea, hmtx, maxp, loca, cmap;
    std::string why;
    // The minimum lengths cover the fixed fields read below without another test: head up to the
    // index format at 50, hhea up to the metric count at 34, maxp up to the glyph count at 4. The
    // length hmtx needs depends on those counts, so it is tested later.
    if (!(why = need("head", head, 54)).empty() || !(why = need("hhea", hhea, 36)).empty() ||
        !(why = need("hmtx", hmtx, 0)).empty() || !(why = need("maxp", maxp, 6)).empty() ||
        !(why = need("cmap", cmap, 4)).empty())
      return why;
    // stb_truetype reads TrueType outlines when there is a glyf table, and CFF otherwise.
    bad_.clear();
    bool glyf = find("glyf", glyf_);
    // A glyf entry that points outside the file must be refused here; otherwise it would look like
    // a missing table and the font would be taken for CFF.
    if (!bad_.empty()) return bad_;
    if (glyf) {
      if (!(why = need("loca", loca, 0)).empty()) return why;
    } else if (!(why = need("CFF ", cff_, 4)).empty()) {
      return why;
    }

    // The text scale is a pixel size divided by this number, so zero must not get through.
    std::uint16_t unitsPerEm = head.u16(18);
    if (unitsPerEm < 16 || unitsPerEm > 16384) return "the font's units per em are out of range";
    // 0 means 2-byte entries in loca, 1 means 4-byte entries.
    locaLong_ = head.u16(50);
    if (locaLong_ > 1) return "unknown glyph index format";
    numGlyphs_ = maxp.u16(4);
    if (numGlyphs_ < 1) return "the font has no glyphs";

    std::uint32_t longMetrics = hhea.u16(34);
    if (longMetrics < 1) return "the font has no horizontal metrics";
    std::uint64_t glyphs = static_cast<std::uint64_t>(numGlyphs_);
    // The first longMetrics glyphs have 4 bytes each (advance and bearing), and the rest only a
    // 2-byte bearing. 100 glyphs with 3 long entries need 12 + 194 = 206 bytes.
    std::uint64_t metricsBytes =
        glyphs <= longMetrics ? 4 * glyphs : 4ull * longMetrics + 2 * (glyphs - longMetrics);
    if (!hmtx.has(0, metricsBytes)) return "the horizontal metrics are cut short";

    if (glyf) {
      // loca has one entry more than there are glyphs, because a glyph ends where the next one
      // starts. 100 glyphs with 2-byte entries need 202 bytes.
      if (!loca.has(0, (glyphs + 1) * (locaLong_ ? 4 : 2))) return "the glyph index is cut short";
      loca_ = loca;
      // glyphRange reads loca_ and glyf_ without testing the index, so both must be in place and
      // long enough before this loop.
      for (int g = 0; g < numGlyphs_; ++g) {
        if (!(why = checkGlyph(g, 0)).empty()) return why;
      }
    }
    if (!(why = checkCmap(cmap)).empty()) return why;

    // stb_truetype kerns with GPOS when the font has it, and with kern otherwise.
    Table gpos, kern;
    bad_.clear();
    // Both tables are looked up before either is used, so a kern entry outside the file refuses
    // the font even when GPOS is present.
    bool hasGpos = find("GPOS", gpos), hasKern = find("kern", kern);
    if (!bad_.empty()) return bad_;
    if (hasGpos) return checkGpos(gpos);
    if (hasKern) return checkKern(kern);
    return {};
  }

  // The first directory entry with the tag, as stb_truetype finds it; an offset of zero reads as
  // no table at all.
  bool find(const char* name, Table& out) {
    // The tag is packed big-endian, to compare with the directory as one number.
    std::uint32_t want = (static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) << 24) |
                         (static_cast<unsigned char>(name[1]) << 16) |
                         (static_cast<unsigned char>(name[2]) << 8) |
                         static_cast<unsigned char>(name[3]);
    for (std::uint32_t i = 0; i < numTables_; ++i) {
      std::uint64_t rec = 12 + 16ull * i;
      if (file_.u32(rec) != want) continue;
      // A record holds tag, checksum, offset and length, 4 bytes each.
      std::uint32_t off = file_.u32(rec + 8), len = file_.u32(rec + 12);
      if (off == 0) return false;
      if (!file_.has(off, len)) {
        // Returning false alone would mean "not there"; bad_ is what tells a broken entry from a
        // missing one. Callers clear it before looking.
        bad_ = std::string("the table \"") + name + "\" lies outside the file";
        return false;
      }
      out = {file_.p + off, len};
      return true;
    }
    return false;
  }

  // find() for a table the font cannot do without: a missing table, a broken entry and one shorter
  // than `minLen` each give a reason.
  std::string need(const char* name, Table& out, std::uint64_t minLen) {
    bad_.clear();
    if (!find(name, out)) {
      return bad_.empty() ? std::string("the font has no \"") + name + "\" table" : bad_;
    }
    if (out.len < minLen) return std::string("the table \"") + name + "\" is cut short";
    return {};
  }

  // Glyph g's bytes within glyf; empty for a glyph without an outline.
  bool glyphRange(int g, Table& out) const {
    std::uint64_t a, b;
    if (locaLong_) {
      a = loca_.u32(4ull * g);
      b = loca_.u32(4ull * g + 4);
    } else {
      // Short entries store half the offset: 50 stands for byte 100.
      a = 2ull * loca_.u16(2ull * g);
      b = 2ull * loca_.u16(2ull * g + 2);
    }
    // The order test comes first because b - a is unsigned and would wrap if the end lay before
    // the start.
    if (a > b || !glyf_.has(a, b - a)) return false;
    out = {glyf_.p + a, b - a};
    return true;
  }

  // Checks glyph g and everything it is made of; fills vertices_[g] with the bound on the
  // points stb_truetype will make of it.
  std::string checkGlyph(int g, int depth) {
    // An entry in vertices_ means the glyph has passed, so a component shared by many glyphs is
    // walked once.
    if (vertices_.count(g)) return {};
    if (depth > kMaxComponentDepth) return "composite glyphs nest too deep (or in a loop)";
    // onPath_ holds just the chain of glyphs being expanded now. Glyph 5 may use glyph 9 twice
    // side by side, since 9 is taken off after each check, but 5 using 7 using 5 fails at the
    // second insert.
    if (!onPath_.insert(g).second) return "a composite glyph contains itself";
    std::string why = checkGlyphBody(g, depth);
    onPath_.erase(g);
    return why;
  }

  // Writes vertices_[g] only when the glyph passes, because checkGlyph reads that entry as "done".
  std::string checkGlyphBody(int g, int depth) {
    Table t;
    if (!glyphRange(g, t)) return "glyph " + std::to_string(g) + " lies outside the glyph table";
    // No bytes at all is normal for a glyph with nothing to draw, such as a space.
    if (t.len == 0) {
      vertices_[g] = 0;
      extent_[g] = 0;
      return {};
    }
    // The header is 10 bytes: the contour count and four bounding-box numbers.
    if (t.len < 10) return "glyph " + std::to_string(g) + " is cut short";
    // Signed: a negative count marks a composite glyph.
    int contours = t.s16(0);
    std::string cut = "glyph " + std::to_string(g) + " is cut short";
    if (contours == 0) {
      vertices_[g] = 0;
      extent_[g] = 0;
      return {};
    }
    if (contours > 0) {
      std::uint64_t pos = 10;
      // The 2 bytes beyond the contour ends are the instruction length read below.
      if (!t.has(pos, 2ull * contours + 2)) return cut;
      int prevEnd = -1;
      for (int c = 0; c < contours; ++c) {
        int end = t.u16(pos + 2ull * c);
        // The ends must rise strictly, so that the last one gives the number of points: ends 3 and
        // 7 mean 8 points.
        if (end <= prevEnd) return "glyph " + std::to_string(g) + " has contours out of order";
        prevEnd = end;
      }
      std::uint64_t points = static_cast<std::uint64_t>(prevEnd) + 1;
      pos += 2ull * contours;
      std::uint16_t instructions = t.u16(pos);
      // This may step past the end of the glyph; the has() at the first flag catches it, and there
      // is at least one point to read a flag for.
      pos += 2 + instructions;
      // Flags, with their repeat counts.
      std::vector<std::uint8_t> flags;
      flags.reserve(points);
      while (flags.size() < points) {
        if (!t.has(pos, 1)) return cut;
        std::uint8_t f = t.p[pos++];
        int repeat = 0;
        // Bit 8 says that the next byte counts extra copies of this flag: a count of 3 stands for
        // 4 points. Copies beyond the last point are dropped.
        if (f & 8) {
          if (!t.has(pos, 1)) return cut;
          repeat = t.p[pos++];
        }
        for (int k = 0; k <= repeat && flags.size() < points; ++k) flags.push_back(f);
      }
      std::uint64_t coordBytes = 0;
      // Bits 2 and 4 mark a one-byte x or y step. Without them, bits 16 and 32 mean an unchanged
      // coordinate that takes no bytes, and otherwise the step takes two. A flag of 34 (2 + 32)
      // thus needs one byte in all.
      for (std::uint8_t f : flags) {
        coordBytes += (f & 2) ? 1 : (f & 16) ? 0 : 2;
        coordBytes += (f & 4) ? 1 : (f & 32) ? 0 : 2;
      }
      // This single test covers the coordinate reads in the loop below, which must consume exactly
      // the bytes counted here.
      if (!t.has(pos, coordBytes)) return cut;
      // The largest coordinate, as stb_truetype keeps it (16 bits).
      double extent = 0;
      // The file stores the x steps of all points first, then the y steps, so `pos` runs on from
      // one axis to the next.
      for (int axis = 0; axis < 2; ++axis) {
        std::int32_t v = 0;
        std::uint8_t shortBit = axis ? 4 : 2, sameBit = axis ? 32 : 16;
        for (std::uint8_t f : flags) {
          // For a one-byte step the "same" bit is the sign instead: a byte of 20 means +20 with
          // the bit and -20 without it.
          if (f & shortBit) {
            int d = t.p[pos++];
            v += (f & sameBit) ? d : -d;
          } else if (!(f & sameBit)) {
            v += t.s16(pos);
            pos += 2;
          }
          // The running sum is cut to 16 bits before measuring, so a sum of 40000 counts as
          // -25536.
          extent = std::max(extent, std::fabs(static_cast<double>(static_cast<std::int16_t>(v))));
        }
      }
      extent_[g] = extent;
      // A contour that starts off the curve looks at its next point: the last point cannot
      // start one.
      if (!(flags.back() & 1) &&
          (contours == 1 ? points == 1 : t.u16(10 + 2ull * (contours - 2)) + 2ull == points))
        return "glyph " + std::to_string(g) + " ends with a lone control point";
      // Two spare points per contour allow for those added when it is opened and closed: 8 points
      // in 2 contours count as 12.
      vertices_[g] = points + 2ull * contours;
      return {};
    }
    // Composite: components, each an existing glyph placed by x/y offsets and perhaps scaled.
    // stb_truetype stores the placed points as 16-bit numbers, so they must stay in range.
    std::uint64_t pos = 10, total = 0;
    double extent = 0;
    // Each round reads one component record; bit 32 says that another follows.
    for (bool more = true; more;) {
      if (!t.has(pos, 4)) return cut;
      std::uint16_t flags = t.u16(pos), component = t.u16(pos + 2);
      std::uint64_t args = pos + 4;
      // Without bit 2 the arguments are point numbers to line up, not x/y offsets.
      if (!(flags & 2)) return "glyph " + std::to_string(g) + " places a component by its points";
      std::uint64_t scales = args + ((flags & 1) ? 4 : 2);
      // Moves `pos` to the next record. Bit 1 makes the offsets 4 bytes long rather than 2, and
      // bits 8, 64 and 128 add one, two or four 2-byte scales. Flags of 35 (32 + 2 + 1) give an
      // 8-byte record, so the next one starts at 18.
      pos = scales + ((flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0);
      if (!t.has(0, pos)) return cut;
      // Must come before checkGlyph, which would read loca_ at this number.
      if (component >= numGlyphs_)
        return "glyph " + std::to_string(g) + " is made of a glyph that does not exist";
      // The recursion fills vertices_ and extent_ for the component, and both are used below.
      std::string why = checkGlyph(component, depth + 1);
      if (!why.empty()) return why;
      total += vertices_[component];
      // Tested after each addition: a component of 40000 points used twice reaches 80000 and is
      // refused.
      if (total > kMaxGlyphVertices) return "glyph " + std::to_string(g) + " is too complex";
      double dx = (flags & 1) ? t.s16(args) : static_cast<std::int8_t>(t.p[args]);
      double dy = (flags & 1) ? t.s16(args + 2) : static_cast<std::int8_t>(t.p[args + 1]);
      double m[4] = {1, 0, 0, 1};
      if (flags & 8) {
        // Scales are fixed-point numbers with 14 fraction bits: 16384 is 1.0 and 8192 is 0.5.
        m[0] = m[3] = t.s16(scales) / 16384.0;
      } else if (flags & 64) {
        m[0] = t.s16(scales) / 16384.0;
        m[3] = t.s16(scales + 2) / 16384.0;
      } else if (flags & 128) {
        for (int k = 0; k < 4; ++k) m[k] = t.s16(scales + 2ull * k) / 16384.0;
      }
      double e = extent_[component];
      double sx = std::sqrt(m[0] * m[0] + m[1] * m[1]), sy = std::sqrt(m[2] * m[2] + m[3] * m[3]);
      // An upper bound on the placed coordinates. stb_truetype multiplies the moved point, offset
      // included, by the length of the matrix row once more, hence sx and sy. With scale 0.5,
      // extent 1000 and dx 100, x is 0.5 * (500 + 100) = 300.
      double x = sx * ((std::fabs(m[0]) + std::fabs(m[2])) * e + std::fabs(dx));
      double y = sy * ((std::fabs(m[1]) + std::fabs(m[3])) * e + std::fabs(dy));
      extent = std::max({extent, x, y});
      if (extent >= 32767) return "glyph " + std::to_string(g) + " places a component out of range";
      more = flags & 32;
    }
    extent_[g] = extent;
    vertices_[g] = total;
    return {};
  }

  // The encoding subtable stb_truetype picks (the last Unicode one) and the reads its lookup
  // makes.
  std::string checkCmap(const Table& cmap) {
    std::uint16_t count = cmap.u16(2);
    if (!cmap.has(4, 8ull * count)) return "the character map is cut short";
    std::uint64_t chosen = 0;
    bool found = false;
    // There is no early exit: a later match replaces an earlier one. The choice must stay the same
    // as in initCffFont and stb_truetype, or the subtable checked would not be the one used.
    for (std::uint16_t i = 0; i < count; ++i) {
      std::uint64_t rec = 4 + 8ull * i;
      std::uint16_t platform = cmap.u16(rec), encoding = cmap.u16(rec + 2);
      if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
        chosen = cmap.u32(rec + 4);
        found = true;
      }
    }
    // stb_truetype takes a subtable at offset zero for none.
    if (!found || chosen == 0) return "the font has no Unicode character map";
    if (!cmap.has(chosen, 4)) return "the character map lies outside its table";
    // Runs to the end of the whole cmap table, not to the length the subtable states for itself.
    // The glyph numbers in it are not judged here; Layout::paragraph replaces one out of range
    // with glyph 0.
    Table sub{cmap.p + chosen, cmap.len - chosen};
    std::string cut = "the character map is cut short";
    switch (sub.u16(0)) {
      case 0: {
        std::uint16_t bytes = sub.u16(2);
        return sub.has(0, bytes) ? std::string() : cut;
      }
      case 6:
        // Format 6 has its entry count at 8 and 2 bytes per character from 10 on.
        if (!sub.has(0, 10) || !sub.has(10, 2ull * sub.u16(8))) return cut;
        return {};
      case 4:
        return checkCmap4(sub);
      case 12:
      case 13:
        // The group count at 12 is a full 32-bit number, so the product with the 12-byte group
        // size is taken in 64 bits.
        if (!sub.has(0, 16) || !sub.has(16, 12ull * sub.u32(12))) return cut;
        return {};
      default:
        return "the character map's format is not supported";
    }
  }

  std::string checkCmap4(const Table& sub) {
    std::string cut = "the character map is cut short";
    if (!sub.has(0, 14)) return cut;
    // The header stores twice the number of segments.
    std::uint32_t segs = sub.u16(6) >> 1;
    if (segs < 1) return "the character map is empty";
    // 14 bytes of header, 2 of padding and four 2-byte arrays: 3 segments need 40 bytes.
    if (!sub.has(0, 16 + 8ull * segs)) return cut;
    // The binary search steps through the end codes by the header's own numbers: they must keep
    // it inside the segment list.
    std::uint64_t range = sub.u16(8) >> 1, selector = sub.u16(10), shift = sub.u16(12) >> 1;
    std::uint64_t reach = shift;
    // Adds up the farthest the search can go, when it moves right at each step. For 5 segments a
    // header gives range 4, selector 2 and shift 1, so reach is 1 + 2 + 1 = 4, the last segment.
    // Once range is 0 further steps add nothing.
    for (std::uint64_t k = 0; k < selector && range > 0; ++k) {
      range >>= 1;
      reach += range;
    }
    if (shift >= segs || reach >= segs) return "the character map's search header is wrong";
    std::uint64_t ends = 14, starts = 16 + 2ull * segs, offsets = 16 + 6ull * segs;
    for (std::uint32_t i = 0; i < segs; ++i) {
      std::uint16_t last = sub.u16(ends + 2ull * i), start = sub.u16(starts + 2ull * i);
      std::uint16_t offset = sub.u16(offsets + 2ull * i);
      // A zero offset means that the glyph is computed from the segment's delta with no further
      // read, and a segment whose start is after its end holds no characters.
      if (offset == 0 || start > last) continue;
      // The offset counts from its own place in the array, not from the start of the subtable.
      // Characters 65 to 90 then need 2 * 25 + 2 = 52 bytes there.
      std::uint64_t first = offsets + 2ull * i + offset;
      if (!sub.has(first, 2ull * (last - start) + 2)) return cut;
    }
    return {};
  }

  // Only the first subtable matters, as stb_truetype looks at no other. When there is none, or its
  // flags at 8 are not plain horizontal pairs, the table passes because its pairs are not read.
  // Pairs take 6 bytes each from 18 on, so 100 pairs need 618 bytes.
  std::string checkKern(const Table& kern) {
    std::string cut = "the kerning table is cut short";
    if (!kern.has(0, 4)) return cut;
    if (kern.u16(2) < 1) return {};
    if (!kern.has(0, 12)) return cut;
    if (kern.u16(8) != 1) return {};
    if (!kern.has(18, 6ull * kern.u16(10))) return cut;
    return {};
  }

  // Coverage table at `at`: false if any read lies outside; `maxIndex` is the largest coverage
  // index it can return (-1 for none).
  bool checkCoverage(const Table& t, std::uint64_t at, std::int64_t& maxIndex) {
    maxIndex = -1;
    if (!t.has(at, 4)) return false;
    std::uint16_t format = t.u16(at), count = t.u16(at + 2);
    if (format == 1) {
      if (!t.has(at + 4, 2ull * count)) return false;
      // Format 1 lists glyphs one by one, and the index is the place in the list.
      maxIndex = static_cast<std::int64_t>(count) - 1;
    } else if (format == 2) {
      if (!t.has(at + 4, 6ull * count)) return false;
      for (std::uint16_t i = 0; i < count; ++i) {
        std::uint64_t r = at + 4 + 6ull * i;
        std::uint16_t start = t.u16(r), end = t.u16(r + 2), index = t.u16(r + 4);
        // A range numbers its glyphs from its own first index: glyphs 10 to 14 starting at index 3
        // reach index 7. A reversed range covers nothing.
        if (end >= start)
          maxIndex =
              std::max<std::int64_t>(maxIndex, static_cast<std::int64_t>(index) + end - start);
      }
    }
    // Counted even though `seen` skips repeated pair tables, since different pair tables may share
    // one long coverage table.
    work_ += count;
    return true;
  }

  // Format 1 stores a 2-byte class per glyph, format 2 a 6-byte record per range. For another
  // format only the format number is read, so it passes.
  bool checkClassDef(const Table& t, std::uint64_t at) {
    if (!t.has(at, 2)) return false;
    std::uint16_t format = t.u16(at);
    if (format == 1) return t.has(at, 6) && t.has(at + 6, 2ull * t.u16(at + 4));
    if (format == 2) return t.has(at, 4) && t.has(at + 4, 6ull * t.u16(at + 2));
    return true;
  }

  // Pair-adjustment subtables, the only GPOS lookups stb_truetype reads.
  std::string checkGpos(const Table& gpos) {
    std::string cut = "the glyph positioning table is cut short";
    if (!gpos.has(0, 10)) return cut;
    // stb_truetype kerns only with version 1.0, so the rest of another version is not read.
    if (gpos.u16(0) != 1 || gpos.u16(2) != 0) return {};
    std::uint64_t list = gpos.u16(8);
    if (!gpos.has(list, 2)) return cut;
    std::uint16_t lookups = gpos.u16(list);
    if (!gpos.has(list + 2, 2ull * lookups)) return cut;
    std::unordered_set<std::uint64_t> seen;
    for (std::uint16_t i = 0; i < lookups; ++i) {
      // Offsets are relative to their parent: lookups to the lookup list, pair tables to their
      // lookup.
      std::uint64_t lookup = list + gpos.u16(list + 2 + 2ull * i);
      if (!gpos.has(lookup, 6)) return cut;
      std::uint16_t subtables = gpos.u16(lookup + 4);
      if (gpos.u16(lookup) != 2) continue;
      if (!gpos.has(lookup + 6, 2ull * subtables)) return cut;
      for (std::uint16_t s = 0; s < subtables; ++s) {
        std::uint64_t table = lookup + gpos.u16(lookup + 6 + 2ull * s);
        // Many lookups may lead to the same pair table; one check is enough.
        if (!seen.insert(table).second) continue;
        if (++work_ > kMaxKernWork) return "the glyph positioning table is too complex";
        if (!checkPairTable(gpos, table)) return cut;
      }
    }
    // Tested again because the last pair table adds its work after the test in the loop.
    return work_ > kMaxKernWork ? "the glyph positioning table is too complex" : std::string();
  }

  // False means that a read would leave the table. True also covers tables stb_truetype passes
  // over, so each early `return true` must match a point where it stops reading.
  bool checkPairTable(const Table& t, std::uint64_t table) {
    if (!t.has(table, 4)) return false;
    std::uint16_t format = t.u16(table);
    std::int64_t maxIndex;
    if (!checkCoverage(t, table + t.u16(table + 2), maxIndex)) return false;
    if (maxIndex < 0 || (format != 1 && format != 2)) return true;
    if (!t.has(table, 8)) return false;
    // Only an advance for the first glyph and nothing for the second is used. The sizes below rest
    // on this: 4 bytes per pair in format 1, 2 bytes per class pair in format 2.
    if (t.u16(table + 4) != 4 || t.u16(table + 6) != 0) return true;
    if (format == 1) {
      // The pair-set offset and the count at it are read before the index is checked against
      // the number of pair sets.
      if (!t.has(table, 10) || !t.has(table + 10, 2ull * (maxIndex + 1))) return false;
      std::uint16_t sets = t.u16(table + 8);
      for (std::int64_t k = 0; k <= maxIndex; ++k) {
        std::uint64_t pairs = table + t.u16(table + 10 + 2ull * k);
        if (!t.has(pairs, 2)) return false;
        // An index beyond the number of sets has only its count read, so its pairs need not fit.
        if (k < sets && !t.has(pairs + 2, 4ull * t.u16(pairs))) return false;
      }
      work_ += static_cast<std::uint64_t>(maxIndex) + 1;
      return true;
    }
    if (!t.has(table, 16)) return false;
    if (!checkClassDef(t, table + t.u16(table + 8)) || !checkClassDef(t, table + t.u16(table + 10)))
      return false;
    std::uint64_t class1 = t.u16(table + 12), class2 = t.u16(table + 14);
    // One value for each pair of classes: 4 by 5 classes need 40 bytes.
    return t.has(table + 16, 2 * class1 * class2);
  }

  Table file_;
  std::uint32_t numTables_ = 0;
  // glyf_ and cff_ are not both filled; an empty cff_ means TrueType outlines.
  Table glyf_, loca_, cff_;
  int locaLong_ = 0, numGlyphs_ = 0;
  // Set by find() alone, when an entry exists but lies outside the file.
  std::string bad_;
  // Bound on the points of each glyph that has passed; also the record of which glyphs are done.
  std::unordered_map<int, std::uint64_t> vertices_;
  std::unordered_map<int, double> extent_;  // largest coordinate of a glyph's points
  std::unordered_set<int> onPath_;
  // Shared by the whole GPOS walk and never reset, so the limit holds for the table as a whole.
  std::uint64_t work_ = 0;
};

}  // namespace

// The checker borrows `bytes` for this call only. The CFF table is reported as an offset rather
// than a pointer, so it still holds after openFont moves the bytes into its Font.
FontCheck checkFont(const std::string& bytes) {
  return Checker(bytes).run();
}

}  // namespace eng
