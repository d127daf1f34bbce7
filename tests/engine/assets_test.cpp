// AssetPack name rules and roots, picture decoding limits, gzip / base64, and the texture cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "asset_test_support.h"
#include "engine/assets/asset_pack.h"
#include "engine/assets/image.h"
#include "engine/assets/texture.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/sprite.h"
#include "platform/headless/headless_host.h"

using namespace testsupport;

namespace {

// The name is a std::string rather than a C string so that the row with an embedded NUL keeps the
// bytes after it.
struct NameCase {
  std::string name;
  bool safe;
};

// Dots matter only when a whole path component is "..". So "..hidden/x.png" and "x/..." pass,
// while "a/.." is refused although it would land on the root itself. Backslashes and NUL bytes are
// refused wherever the path would otherwise be harmless.
TEST(AssetPack, SafeNameRules) {
  const NameCase cases[] = {
      {"a.png", true},
      {"all-changes-will-be-lost..png", true},
      {"Marker Felt.ttf", true},
      {"fonts/arial.ttf", true},
      {"..hidden/x.png", true},
      {"x/...", true},
      {"", false},
      {"/etc/passwd", false},
      {"..", false},
      {"../x.png", false},
      {"a/../../x.png", false},
      {"a/..", false},
      {"a\\b.png", false},
      {std::string("a\0b.png", 7), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(eng::AssetPack::isSafeName(c.name), c.safe) << '"' << c.name << '"';
  }
}

// outside.png lies beside the root, inside the same temporary folder, so leaving the root by one
// step would reach a real file.
TEST(AssetPack, ResolvesDottedAndSpacedNamesAndRefusesEscapes) {
  TempDir dir;
  writeFile(dir / "root/all-changes-will-be-lost..png", "dots");
  writeFile(dir / "root/Marker Felt.ttf", "spaces");
  writeFile(dir / "outside.png", "secret");
  eng::AssetPack pack;
  pack.addRoot(dir / "root");
  // The tag makes this name new to the process, so its one warning has not been used up by an
  // earlier run. No file has the suffixed name, so it is the warning below, not the empty result,
  // that shows a refusal.
  const std::string escape = "../outside.png?" + dir.tag();

  EXPECT_EQ(pack.read("all-changes-will-be-lost..png"), "dots");
  EXPECT_EQ(pack.read("Marker Felt.ttf"), "spaces");

  WarningLog log;
  // This names a file that exists and can be read, so an empty result here comes from the name
  // rule and not from absence.
  std::string absolute = dir / "outside.png";
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(pack.resolve(escape));
    EXPECT_FALSE(pack.read(absolute));
  }
  // One warning per refused name, however often it is asked for.
  EXPECT_EQ(log.count(), 2);
  EXPECT_EQ(log.countMentioning(escape), 1);
  EXPECT_EQ(log.countMentioning(absolute), 1);
  // A name that is merely missing is not worth a warning from the pack.
  EXPECT_FALSE(pack.resolve("missing.png"));
  // Still the two warnings from before: the lookup of missing.png added none.
  EXPECT_EQ(log.count(), 2);
}

// addRoot appends and addRootFront prepends. The search order here ends as front, a, b, and a name
// absent from the earlier roots falls through to the later ones.
TEST(AssetPack, FirstRootWins) {
  TempDir dir;
  writeFile(dir / "a/same.png", "from a");
  writeFile(dir / "b/same.png", "from b");
  writeFile(dir / "b/only-b.png", "b only");
  writeFile(dir / "front/same.png", "from front");
  eng::AssetPack pack;
  pack.addRoot(dir / "a");
  pack.addRoot(dir / "b");
  EXPECT_EQ(pack.read("same.png"), "from a");
  EXPECT_EQ(pack.read("only-b.png"), "b only");
  pack.addRootFront(dir / "front");
  EXPECT_EQ(pack.read("same.png"), "from front");
  EXPECT_EQ(pack.roots().front(), dir / "front");
}

TEST(AssetPack, AliasesFromFileAndCode) {
  TempDir dir;
  writeFile(dir / "pack/fonts/LiberationSans.ttf", "sans");
  writeFile(dir / "pack/ComicNeue.ttf", "comic");
  // The file must exist before the root is added, since aliases are loaded at that point. The
  // lines cover spaces around either side, a space inside a name, a blank line, a whole-line
  // comment and a trailing one.
  writeFile(dir / "pack/aliases.txt",
            "# fonts under the names the game asks for\n"
            "arial.ttf = fonts/LiberationSans.ttf\n"
            "  Marker Felt.ttf=ComicNeue.ttf   # trailing comment\n"
            "\n"
            "escape.ttf = ../outside.ttf?" +
                dir.tag() + "\n");
  writeFile(dir / "outside.ttf", "secret");
  eng::AssetPack pack;
  pack.addRootFront(dir / "pack");

  EXPECT_EQ(pack.read("arial.ttf"), "sans");
  EXPECT_EQ(pack.read("Marker Felt.ttf"), "comic");
  {
    WarningLog log;
    EXPECT_FALSE(pack.resolve("escape.ttf"));  // the target is held to the same rules
    // The warning carries the alias's target, so the tag goes into the target to keep that text
    // unique to this run.
    EXPECT_EQ(log.countMentioning("../outside.ttf?" + dir.tag()), 1);
  }
  // A real file under the asked name beats the alias; code aliases work too.
  TempDir front;
  // The real file sits in a folder of its own, added in front, while the alias for the same name
  // stays loaded from the pack root behind it.
  writeFile(front / "arial.ttf", "real arial");
  pack.addRootFront(front.path());
  EXPECT_EQ(pack.read("arial.ttf"), "real arial");
  // The target given in code is looked up through the roots as well: ComicNeue.ttf lies in the
  // second root by now.
  pack.addAlias("title.ttf", "ComicNeue.ttf");
  EXPECT_EQ(pack.read("title.ttf"), "comic");
}

// Precedence follows a root's place in the search order, not the time it was added. The front root
// is added after the back one and wins; the last root is added latest of the three and loses.
// two.ttf lies in the back root, so an alias may point at a file of another root.
TEST(AssetPack, FrontRootAliasesOverrideBackOnes) {
  TempDir dir;
  writeFile(dir / "back/one.ttf", "one");
  writeFile(dir / "back/two.ttf", "two");
  writeFile(dir / "back/aliases.txt", "font.ttf = one.ttf\n");
  writeFile(dir / "front/aliases.txt", "font.ttf = two.ttf\n");
  writeFile(dir / "last/aliases.txt", "font.ttf = missing.ttf\n");
  eng::AssetPack pack;
  pack.addRoot(dir / "back");
  pack.addRootFront(dir / "front");
  pack.addRoot(dir / "last");
  EXPECT_EQ(pack.read("font.ttf"), "two");
}

TEST(AssetPack, LinksAreFollowedOnlyWhileTheyStayInsideTheirRoot) {
  TempDir dir;
  writeFile(dir / "root/pictures/real.png", "inside");
  writeFile(dir / "secret.txt", "outside");
  namespace fs = std::filesystem;
  // A relative link is resolved from the folder holding it, so this one ends at
  // root/pictures/real.png, inside the root.
  fs::create_symlink("pictures/real.png", dir / "root/inner.png");
  fs::create_symlink(dir / "secret.txt", dir / "root/escape.png");
  // Through this link "up/secret.txt" leaves the root without a ".." in its name, so the name
  // rules let it pass and only the check on links can refuse it. Removing the temporary folder
  // deletes the link itself and does not follow it, so the loop back to the parent does no harm.
  fs::create_directory_symlink(dir.path(), dir / "root/up");
  writeFile(dir / "back/escape.png", "the back root's own");
  eng::AssetPack pack;
  pack.addRoot(dir / "root");
  WarningLog log;
  EXPECT_EQ(pack.read("inner.png"), "inside");
  EXPECT_FALSE(pack.read("escape.png"));
  EXPECT_FALSE(pack.read("up/secret.txt"));
  EXPECT_FALSE(pack.read("escape.png"));
  // Three refused reads over two paths: escape.png was asked for twice.
  EXPECT_EQ(log.countMentioning("a link leads out of its asset folder"), 2);  // once per path
  // A refused link does not hide the same name in a later root.
  pack.addRoot(dir / "back");
  EXPECT_EQ(pack.read("escape.png"), "the back root's own");
}

TEST(AssetPack, BadAliasLinesAreKeptForTheRunLog) {
  TempDir dir;
  writeFile(dir / "pack/aliases.txt", "a.ttf = b.ttf\nno equals sign\n = nothing\n");
  eng::AssetPack pack;
  // The log has to be in place before addRoot, because the alias file is parsed and its warnings
  // are given during that call.
  WarningLog log;
  pack.addRoot(dir / "pack");
  ASSERT_EQ(pack.aliasWarnings().size(), 2u);
  EXPECT_NE(pack.aliasWarnings()[0].find("aliases.txt:2: expected"), std::string::npos);
  EXPECT_NE(pack.aliasWarnings()[1].find("aliases.txt:3: expected"), std::string::npos);
  EXPECT_EQ(log.count(), 2);
  // The kept warnings belong to the loaded roots and go with them.
  pack.clearRoots();
  EXPECT_TRUE(pack.aliasWarnings().empty());
}

TEST(Image, WritingOntoAFullDiskFails) {
  // On Linux /dev/full opens normally and fails writes with "no space left", so the failure comes
  // after a successful open. The missing folder below covers the open itself.
  EXPECT_FALSE(eng::writePng("/dev/full", gradient(64, 64)));
  TempDir dir;
  EXPECT_FALSE(eng::writePng(dir / "no/such/folder/x.png", gradient(2, 2)));
  EXPECT_TRUE(eng::writePng(dir / "x.png", gradient(2, 2)));
}

TEST(Image, PngChunksMustLieInsideTheFile) {
  std::string png = pngBytes(gradient(4, 4));
  ASSERT_TRUE(eng::decodeImage(png));
  std::string longChunk = png;
  // The length is four big-endian bytes right after the 8-byte signature. Changing the top one
  // turns 13 into 0x7F00000D, some two billion bytes, far past the end of the file.
  longChunk[8] = 0x7F;  // IHDR's length
  EXPECT_FALSE(eng::decodeImage(longChunk));
  // IEND has no data, so the chunk is 12 bytes: length, type and CRC, four each.
  std::string noEnd = png.substr(0, png.size() - 12);  // IEND dropped
  EXPECT_FALSE(eng::decodeImage(noEnd));
  // An empty data chunk before the real one.
  std::size_t idat = png.find("IDAT") - 4;
  std::string empty = png;
  // The inserted chunk has length zero and the right CRC for a bare type, so its emptiness is what
  // is wrong with it. The explicit 12 keeps the leading NULs.
  empty.insert(idat, std::string("\0\0\0\0IDAT\x35\xaf\x06\x1e", 12));
  EXPECT_FALSE(eng::decodeImage(empty));
}

TEST(Image, PngRoundTripKeepsPixels) {
  // The sides differ so that swapping width and height would show.
  eng::Image img = gradient(5, 3);
  auto decoded = eng::decodeImage(pngBytes(img));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 5);
  EXPECT_EQ(decoded->height, 3);
  EXPECT_EQ(decoded->rgba, img.rgba);
}

TEST(Image, RejectsPicturesAboveTheSizeLimit) {
  // The limit is inclusive, and it holds for width and height separately.
  EXPECT_TRUE(eng::decodeImage(pngBytes(gradient(eng::kMaxImageSide, 1))));
  EXPECT_FALSE(eng::decodeImage(pngBytes(gradient(eng::kMaxImageSide + 1, 1))));
  EXPECT_FALSE(eng::decodeImage(pngBytes(gradient(1, eng::kMaxImageSide + 1))));

  // A tiny file whose header claims 100000 x 100000 pixels is refused from the header alone.
  std::string png = pngBytes(gradient(1, 1));
  ASSERT_GT(png.size(), 24u);
  // 100000 is 0x000186A0, written high byte first as PNG stores its numbers. Decoded as RGBA, such
  // a picture would need 40 GB.
  const char huge[4] = {0x00, 0x01, static_cast<char>(0x86), static_cast<char>(0xA0)};
  // Width starts at byte 16, after the signature (8), the chunk length (4) and the type (4);
  // height follows at 20. The check that the file is longer than 24 bytes keeps both replacements
  // inside it.
  png.replace(16, 4, huge, 4);
  png.replace(20, 4, huge, 4);
  EXPECT_FALSE(eng::decodeImage(png));
}

TEST(Image, CorruptOrEmptyBytesGiveNothing) {
  std::string png = pngBytes(gradient(4, 4));
  EXPECT_FALSE(eng::decodeImage(""));
  EXPECT_FALSE(eng::decodeImage("definitely not a picture"));
  // Here the signature and the header are sound and the rest of the file is missing, unlike the
  // two inputs above, which fail at the first bytes.
  EXPECT_FALSE(eng::decodeImage(png.substr(0, png.size() / 2)));
}

// A WebP file's start: RIFF header, then the first chunk's four-byte tag and `body` (padded to
// the 30 bytes a header needs).
std::string webp(const std::string& tag, std::string body) {
  // 12 bytes of RIFF header, 4 of tag and 4 of chunk size leave 10 for the body to reach 30. A
  // longer body would be kept as it is.
  body.resize(std::max<std::size_t>(body.size(), 10), '\0');
  // The length 12 is given because the size field holds NULs, at which a plain literal would end.
  // That size is fixed and not counted from the body.
  std::string riff = std::string("RIFF\x40\x00\x00\x00WEBP", 12) + tag;
  riff.append("\x0a\x00\x00\x00", 4);
  return riff + body;
}

// Low byte first, as WebP stores its numbers: 767 becomes FF 02 00. Bits above the 24th are
// dropped, so the lossless case adds its fourth byte itself.
std::string le24(unsigned v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
          static_cast<char>((v >> 16) & 0xFF)};
}

TEST(Image, PictureHeadersGiveSizeAndAlphaOfPngAndWebp) {
  const std::string png = pngBytes(gradient(5, 3));  // RGBA
  std::string rgb = png;
  // Byte 25 follows width (16 to 19), height (20 to 23) and bit depth (24).
  rgb[25] = 2;  // colour type RGB: the header parse reads no CRC
  std::string rgbWithTrns = rgb;
  // Byte 33 is the end of IHDR: 8 of signature, then 4 + 4 + 13 + 4. The 18 bytes put in are
  // length, type, three 16-bit samples and four dots in place of the CRC.
  rgbWithTrns.insert(33, std::string("\x00\x00\x00\x06tRNS\x00\x01\x00\x02\x00\x03....", 18));
  auto vp8l = [](unsigned w, unsigned h, unsigned alpha) {
    // Lossless WebP packs 14 bits of width less one, 14 bits of height less one and the alpha bit
    // at 28. For 300 x 20 with alpha that is 299 | 19 << 14 | 1 << 28 = 0x1004C12B, stored as 2B
    // C1 04 10.
    const unsigned bits = (w - 1) | ((h - 1) << 14) | (alpha << 28);
    return webp("VP8L", "\x2f" + le24(bits) + static_cast<char>(bits >> 24));
  };
  auto vp8 = [](char frameTag, unsigned w, unsigned h) {
    // The lowest bit of the frame tag is 0 for a key frame, the kind that carries the start code
    // 9d 01 2a and the size. So the tags 0x10 and 0x11 below differ in that bit alone. The sides
    // are two bytes each and stored as they are, not less one.
    return webp("VP8 ", std::string{frameTag, 0, 0, '\x9d', '\x01', '\x2a'} + le24(w).substr(0, 2) +
                            le24(h).substr(0, 2));
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<eng::PictureHeader> want;
  };
  // Extended WebP stores sides less one: 4095 means 4096 and is accepted, 4096 means 4097 and is
  // refused. A side of zero can be written only in the lossy form, hence its use for that row. The
  // cut rows stop at 29 bytes, one short of a WebP header, and at 30, three short of the end of a
  // PNG's IHDR.
  const Case cases[] = {
      {"PNG with alpha", png, eng::PictureHeader{5, 3, true}},
      {"PNG without", rgb, eng::PictureHeader{5, 3, false}},
      {"PNG with a transparent colour", rgbWithTrns, eng::PictureHeader{5, 3, true}},
      {"extended WebP with alpha",
       webp("VP8X", std::string("\x10\0\0\0", 4) + le24(767) + le24(1023)),
       eng::PictureHeader{768, 1024, true}},
      {"extended WebP without", webp("VP8X", std::string(4, '\0') + le24(0) + le24(4095)),
       eng::PictureHeader{1, 4096, false}},
      {"lossless WebP", vp8l(300, 20, 1), eng::PictureHeader{300, 20, true}},
      {"lossless WebP, no alpha", vp8l(1, 1, 0), eng::PictureHeader{1, 1, false}},
      {"lossy WebP", vp8('\x10', 640, 480), eng::PictureHeader{640, 480, false}},
      {"a lossy frame that is no key frame", vp8('\x11', 640, 480), std::nullopt},
      {"a side past the limit", webp("VP8X", std::string(4, '\0') + le24(4096) + le24(1)),
       std::nullopt},
      {"a side of nothing", vp8('\x10', 0, 480), std::nullopt},
      {"a lossless signature missing", webp("VP8L", "\x2e\0\0\0\0"), std::nullopt},
      {"another chunk first", webp("ALPH", ""), std::nullopt},
      {"cut short", webp("VP8X", "").substr(0, 29), std::nullopt},
      {"a PNG cut in its header", png.substr(0, 30), std::nullopt},
      {"not a picture", "GIF89a and more bytes than a header needs to be", std::nullopt},
      {"nothing", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto got = eng::pictureHeader(c.bytes);
    // The assertion ends the test when only one side has a value, so past the next line both got
    // and want can be dereferenced.
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (!got) continue;
    EXPECT_EQ(got->width, c.want->width);
    EXPECT_EQ(got->height, c.want->height);
    EXPECT_EQ(got->alpha, c.want->alpha);
  }
}

// gunzip is not told which format it gets; it has to tell gzip from zlib by the bytes themselves.
TEST(Image, GunzipReadsGzipAndZlibAndRejectsDamage) {
  std::string data;
  for (int i = 0; i < 5000; ++i) data += static_cast<char>((i * 7) % 251);
  std::string gz = gzipBytes(data);
  // A gzip file has a 10-byte header and an 8-byte trailer, so more than 18 bytes means there is a
  // compressed body to damage.
  ASSERT_GT(gz.size(), 18u);
  EXPECT_EQ(eng::gunzip(gz), data);

  std::string flipped = gz;
  flipped[gz.size() / 2] ^= 0x55;
  EXPECT_FALSE(eng::gunzip(flipped));
  // The last four bytes are the uncompressed size; the CRC before them is still there.
  EXPECT_FALSE(eng::gunzip(gz.substr(0, gz.size() - 4)));
  EXPECT_FALSE(eng::gunzip("plain text"));

  // zlib: header 78 01, one stored block "hello", Adler-32 of "hello".
  const unsigned char zlib[] = {0x78, 0x01, 0x01, 0x05, 0x00, 0xFA, 0xFF, 'h',
                                'e',  'l',  'l',  'o',  0x06, 0x2C, 0x02, 0x15};
  // The length is passed because the fifth byte is a NUL, which would end the string there.
  EXPECT_EQ(eng::gunzip(std::string(reinterpret_cast<const char*>(zlib), sizeof zlib)), "hello");
}

TEST(Image, GunzipHighlyCompressedStreamsAndLyingSizes) {
  // 1 MiB that deflates to about a kilobyte: the zlib path must grow its buffer to fit.
  std::string big;
  for (int i = 0; i < (1 << 20); ++i) big += "abcdefgh"[i % 8];
  std::string gz = gzipBytes(big);
  // Less than 8000 bytes for 1 MiB is a ratio above 130, so a buffer sized as a small multiple of
  // the input would not do.
  ASSERT_LT(gz.size(), 8000u);
  // Cutting the 10-byte header and the 8-byte trailer leaves the raw deflate stream, which gzip
  // and zlib share. The same body can then be wrapped as zlib.
  std::string deflate = gz.substr(10, gz.size() - 18);  // no name or extras with gzip -n
  // Adler-32 over the uncompressed bytes: a starts at 1 and sums the bytes, b sums the values of
  // a, both modulo 65521. The single byte "a" (97) would give a = b = 98, so 0x00620062.
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : big) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  std::uint32_t adler = (b << 16) | a;
  std::string zlib = "\x78\x9c" + deflate;
  // zlib stores its checksum high byte first, while the numbers in a gzip trailer are low byte
  // first.
  for (int shift = 24; shift >= 0; shift -= 8) zlib += static_cast<char>((adler >> shift) & 0xFF);
  EXPECT_EQ(eng::gunzip(zlib), big);
  EXPECT_EQ(eng::gunzip(gz), big);
  // The caller's cap: a stream that inflates to one byte more than it is refused.
  for (const std::string* stream : {&zlib, &gz}) {
    // A cap equal to the size is still enough. Both formats are tried because gzip states its size
    // in the trailer and zlib states none, so there the cap can be met only while inflating.
    EXPECT_EQ(eng::gunzip(*stream, big.size()), big);
    EXPECT_FALSE(eng::gunzip(*stream, big.size() - 1));
  }

  // A gzip trailer claiming far more than its body could hold is refused.
  std::string lying = gzipBytes("tiny");
  // Low byte first this is 0x05800000. Deflate expands at most about 1032 to 1, so a body of a few
  // bytes cannot reach it.
  const char huge[4] = {0, 0, static_cast<char>(0x80), 0x05};  // 88 MiB
  lying.replace(lying.size() - 4, 4, huge, 4);
  EXPECT_FALSE(eng::gunzip(lying));
}

TEST(Image, Base64) {
  struct Case {
    std::string in;
    // Without a value the input must be refused, which is different from the empty string that
    // empty input decodes to.
    std::optional<std::string> out;
  };
  // White space is skipped. Padding may be left out altogether ("TWE") but not in part ("TQ="),
  // and nothing may follow it. A single leftover digit carries 6 bits, too few for a byte, so "T"
  // is refused.
  const Case cases[] = {
      {"", std::string()},        {"TWFu", std::string("Man")}, {"TWE=", std::string("Ma")},
      {"TQ==", std::string("M")}, {"TWE", std::string("Ma")},   {" TW\nFu\t", std::string("Man")},
      {"TW@u", std::nullopt},     {"T", std::nullopt},          {"TQ==TQ==", std::nullopt},
      {"TQ=", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(eng::base64Decode(c.in), c.out) << '"' << c.in << '"';
  std::string bytes;
  // All 256 byte values, so bytes that are negative as a signed char are covered. 256 leaves one
  // byte over after 85 groups of three, so the text ends in "==".
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  EXPECT_EQ(eng::base64Decode(base64Encode(bytes)), bytes);
}

class TextureCacheTest : public ::testing::Test {
 protected:
  // The cache serves the whole process and goes by name. Without clearing, a picture such as
  // ok.png, which two tests write, could be answered from the test before.
  void SetUp() override { eng::TextureCache::instance().clear(); }
  void TearDown() override { eng::TextureCache::instance().clear(); }
  TempDir dir;
  // Declared after dir because it needs the path. It is also destroyed before dir, so the former
  // roots are back before the folder is deleted.
  PackRoot root{dir.path()};
  eng::TextureCache& cache = eng::TextureCache::instance();
};

TEST_F(TextureCacheTest, LoadsPicturesAndSharesThem) {
  writeFile(dir / "ok.png", pngBytes(gradient(6, 2)));
  writeFile(dir / "other.png", pngBytes(gradient(2, 2)));
  WarningLog log;
  auto a = cache.get("ok.png");
  ASSERT_TRUE(a);
  EXPECT_FALSE(a->isPlaceholder());
  EXPECT_EQ(a->width(), 6);
  EXPECT_EQ(a->height(), 2);
  EXPECT_EQ(a->name(), "ok.png");
  EXPECT_EQ(cache.get("ok.png"), a);
  auto b = cache.get("other.png");
  EXPECT_NE(a->id(), b->id());
  // Four bytes per pixel: 48 + 16 = 64. ok.png was handed out twice and counts once.
  EXPECT_EQ(cache.residentBytes(), 6u * 2 * 4 + 2u * 2 * 4);
  EXPECT_EQ(log.count(), 0);
}

TEST_F(TextureCacheTest, MissingOrCorruptPictureGivesPlaceholderAndOneWarning) {
  const std::string broken = "broken-" + dir.tag() + ".png";
  // The signature is right but no header follows, so no size can be read and the placeholder falls
  // back to 64 x 64, as for an absent file.
  writeFile(dir / broken, "\x89PNG\r\n\x1a\n but then nothing useful");
  for (const std::string& name : {"absent-" + dir.tag() + ".png", broken}) {
    // A new log for each name, so the counts below are per name.
    WarningLog log;
    auto t = cache.get(name);
    ASSERT_TRUE(t) << name;
    EXPECT_TRUE(t->isPlaceholder());
    EXPECT_EQ(t->width(), 64);
    EXPECT_EQ(t->height(), 64);
    const auto& px = t->image().rgba;
    EXPECT_EQ((std::vector<std::uint8_t>{px[0], px[1], px[2], px[3]}),
              (std::vector<std::uint8_t>{255, 0, 255, 255}));
    EXPECT_EQ(cache.get(name), t);  // cached under the asked name
    // This empties the cache while t keeps its own texture alive, so the next get has to go
    // through loading again. The record of given warnings must outlast the cache for the count to
    // stay at one.
    cache.clear();
    cache.get(name);  // asked again after a purge: still no second warning
    EXPECT_EQ(log.count(), 1) << name;
    EXPECT_EQ(log.countMentioning(name), 1) << name;
  }
}

// A picture is sized from its header when asked for and decoded off the frame; one whose
// header is sound and whose pixels are not shows magenta at its own size, with a warning.
TEST_F(TextureCacheTest, PicturesAreSizedAtOnceAndDecodedOffTheFrame) {
  writeFile(dir / "ok.png", pngBytes(gradient(6, 2)));
  std::string damaged = pngBytes(gradient(5, 3));
  const std::size_t data = damaged.find("IDAT") + 4;
  // When find fails it gives npos, and adding 4 wraps round to 3, so the failed result is compared
  // with the same sum.
  ASSERT_NE(data, std::string::npos + 4);
  // Only the start of the compressed data is spoiled. The header stays whole, which is why the
  // size is still 5 x 3 further down.
  damaged[data] = damaged[data + 1] = '\xff';  // no zlib stream starts like this
  writeFile(dir / "damaged.png", damaged);
  WarningLog log;
  auto ok = cache.get("ok.png");
  EXPECT_EQ(ok->width(), 6);
  EXPECT_EQ(ok->bytes(), 6u * 2 * 4);
  EXPECT_EQ(ok->image().rgba, gradient(6, 2).rgba);
  // Asked after image(), which has had to deliver the finished pixels; before that call the
  // decoding might still be under way.
  EXPECT_TRUE(ok->ready());

  auto bad = cache.get("damaged.png");
  EXPECT_EQ(bad->width(), 5);
  EXPECT_EQ(bad->height(), 3);
  // This has to come before isPlaceholder(), whose answer depends on how the decoding went and so
  // brings the failure, and its warning, to light.
  EXPECT_EQ(log.count(), 0) << "nothing is known to be wrong before the pixels are made";
  EXPECT_TRUE(bad->isPlaceholder());
  const auto& px = bad->image().rgba;
  ASSERT_EQ(px.size(), 5u * 3 * 4);
  // Bytes 56 to 59 are the last of the 15 pixels (14 * 4 = 56), so the magenta reaches the end of
  // the picture.
  EXPECT_EQ((std::vector<std::uint8_t>{px[56], px[57], px[58], px[59]}),
            (std::vector<std::uint8_t>{255, 0, 255, 255}));
  EXPECT_EQ(log.countMentioning("damaged.png"), 1);
}

TEST_F(TextureCacheTest, RefusedNameWarnsOnceInAll) {
  const std::string escape = "../escape-" + dir.tag() + ".png";
  WarningLog log;
  auto t = cache.get(escape);
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->isPlaceholder());
  cache.get(escape);
  // The pack warns about a refused name itself and is silent about a missing one. One warning in
  // all means that the cache does not add its own to the pack's.
  EXPECT_EQ(log.count(), 1);
}

TEST_F(TextureCacheTest, PurgeDropsOnlyPicturesNobodyHolds) {
  writeFile(dir / "held.png", pngBytes(gradient(2, 2)));
  writeFile(dir / "dropped.png", pngBytes(gradient(2, 2)));
  auto held = cache.get("held.png");
  // The returned pointer is dropped at once, leaving the cache as the only holder.
  cache.get("dropped.png");
  EXPECT_EQ(cache.size(), 2u);
  cache.purgeUnused();
  EXPECT_EQ(cache.size(), 1u);
  // The same object as before the purge, not the picture loaded a second time.
  EXPECT_EQ(cache.get("held.png"), held);
}

TEST(Texture, MadeFromPixelsIsNotCached) {
  // This test does not use the fixture that clears the cache, so it compares with the size found
  // at the start and does not expect zero.
  auto before = eng::TextureCache::instance().size();
  auto a = eng::TextureCache::fromImage("label:x", gradient(3, 3));
  auto b = eng::TextureCache::fromImage("label:x", gradient(3, 3));
  EXPECT_NE(a->id(), b->id());
  EXPECT_EQ(a->width(), 3);
  EXPECT_EQ(eng::TextureCache::instance().size(), before);
}

}  // namespace

// No purge is called here: the pictures have to be freed by the change of scene itself.
TEST_F(TextureCacheTest, PicturesOfAReplacedSceneAreFreedWithIt) {
  plat::HeadlessHost host;
  auto& sm = eng::SceneManager::instance();
  // The pictures have 16, 4 and 64 pixels, so the byte totals below tell which ones are resident
  // where the counts alone would not.
  writeFile(dir / "first.png", pngBytes(gradient(4, 4)));
  writeFile(dir / "shared.png", pngBytes(gradient(2, 2)));
  writeFile(dir / "second.png", pngBytes(gradient(8, 8)));
  auto scene = [](std::initializer_list<const char*> pictures) {
    eng::Scene* s = eng::Scene::create();
    for (const char* p : pictures) s->addChild(eng::Sprite::create(p));
    return s;
  };
  sm.runWithScene(scene({"first.png", "shared.png"}));
  host.tick();
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(cache.residentBytes(), (16u + 4u) * 4u);

  // Replaced at once, and through a fade: the old scene's own pictures go when it does.
  sm.replaceScene(scene({"shared.png", "second.png"}));
  host.tick();
  // Still two, but not the same two: first.png went and second.png came. The new scene is built
  // before replaceScene is called, so its sprite already holds shared.png when the old scene lets
  // go.
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(cache.residentBytes(), (4u + 64u) * 4u);
  // The fade's halves meet at 0.25 s. The first advance stops at 0.2 s, before the change of
  // scene, and the second reaches 0.3 s, after it. first.png was freed earlier and is loaded again
  // here, which makes three with the two still showing.
  sm.replaceSceneWithFade(0.5f, scene({"first.png"}));
  host.advance(0.2);
  EXPECT_EQ(cache.size(), 3u);  // the old scene still shows for the first half of the fade
  host.advance(0.1);
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.residentBytes(), 16u * 4u);
}
