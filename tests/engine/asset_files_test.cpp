// Reading the pack's files: only regular, readable files within their kind's size limit are
// read, without ever blocking; anything else warns once per path and gives way to the next
// root's copy. The texture cache keeps a hostile picture's cost small.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>

#include "asset_test_support.h"
#include "engine/assets/texture.h"

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// Ends the process if a case blocks (a FIFO opened for reading waits for a writer for ever).
class Watchdog {
 public:
  Watchdog() { alarm(5); }
  ~Watchdog() { alarm(0); }
};

// While alive, the calling thread reads files as any other user would: root's power to read a
// file whatever its mode is set aside (capabilities are per thread). False if it cannot be.
class WithoutReadOverride {
 public:
  WithoutReadOverride() {
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
      lowered[cap / 32].effective &= ~(1u << (cap % 32));
    active_ = syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~WithoutReadOverride() {
    if (active_) syscall(SYS_capset, &header_, saved_);
  }
  /// True when a file of mode 000 cannot be read now.
  static bool works(const std::string& probe) {
    writeFile(probe, "x");
    chmod(probe.c_str(), 0);
    WithoutReadOverride lowered;
    return !eng::AssetPack::readFile(probe);
  }

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2] = {};
  bool active_ = false;
};

// A front root holding one hostile entry under a name whose good copy is in the back root.
struct Hostile {
  const char* what;
  const char* reason;  // the words of its one warning
  void (*make)(const std::string& path, const TempDir& dir);
};

const Hostile kHostile[] = {
    {"a FIFO", "not a regular file",
     [](const std::string& path, const TempDir&) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
    {"a folder", "not a regular file",
     [](const std::string& path, const TempDir&) { fs::create_directories(path); }},
    {"a link to a device", "a link leads out of its asset folder",
     [](const std::string& path, const TempDir&) { fs::create_symlink("/dev/zero", path); }},
    {"a link out of the folder", "a link leads out of its asset folder",
     [](const std::string& path, const TempDir& dir) {
       writeFile(dir / "outside.png", pngBytes(gradient(3, 3)));
       fs::create_symlink(dir / "outside.png", path);
     }},
    {"an 8 GB sparse file", "larger than the 64 MiB allowed for its kind",
     [](const std::string& path, const TempDir&) {
       writeFile(path, "\x89PNG");
       fs::resize_file(path, 8ull << 30);
     }},
};

TEST(AssetFiles, HostileEntriesAreRefusedOnceAndTheNextRootsCopyIsRead) {
  for (const Hostile& h : kHostile) {
    TempDir dir;
    const std::string name = "picture-" + dir.tag() + ".png";
    writeFile(dir / ("back/" + name), "the back root's copy");
    fs::create_directories(dir / "front");
    h.make(dir / ("front/" + name), dir);
    eng::AssetPack pack;
    pack.addRoot(dir / "front");
    pack.addRoot(dir / "back");
    WarningLog log;
    Watchdog watchdog;
    bool refused = false;
    EXPECT_EQ(pack.read(name, &refused), "the back root's copy") << h.what;
    EXPECT_TRUE(refused) << h.what;
    EXPECT_EQ(pack.resolve(name), dir / ("back/" + name)) << h.what;
    EXPECT_EQ(pack.candidates(name).size(), 1u) << h.what;
    ASSERT_EQ(log.count(), 1) << h.what;
    EXPECT_NE(log.messages[0].find(h.reason), std::string::npos)
        << h.what << ": " << log.messages[0];
    EXPECT_NE(log.messages[0].find(dir / ("front/" + name)), std::string::npos) << h.what;
  }
}

// What was resolved as a regular file and then swapped for something else is judged again from
// the file opened, on whichever thread reads it.
TEST(AssetFiles, AFileSwappedAfterItsLookupIsRefusedWithoutBlocking) {
  TempDir dir;
  const std::string name = "swapped-" + dir.tag() + ".png";
  writeFile(dir / ("front/" + name), "first");
  writeFile(dir / ("back/" + name), "the back root's copy");
  writeFile(dir / "grown.png", "");
  const std::string front = dir / ("front/" + name);
  eng::AssetPack pack;
  pack.addRoot(dir / "front");
  pack.addRoot(dir / "back");
  ASSERT_EQ(pack.resolve(name), front);
  fs::remove(front);
  ASSERT_EQ(mkfifo(front.c_str(), 0644), 0);
  WarningLog log;
  Watchdog watchdog;
  eng::AssetPack::ReadProblem problem{};
  EXPECT_FALSE(eng::AssetPack::readFile(front, 1 << 20, &problem));
  EXPECT_EQ(problem, eng::AssetPack::ReadProblem::NotAFile);
  EXPECT_EQ(log.count(), 0) << "readFile itself says nothing";
  EXPECT_EQ(pack.read(name), "the back root's copy");
  EXPECT_EQ(log.countMentioning("not a regular file"), 1);

  // The limit holds for the bytes read too, not only for the size the file had when opened.
  writeFile(dir / "grown.png", std::string(100, 'x'));
  EXPECT_EQ(eng::AssetPack::readFile(dir / "grown.png", 100), std::string(100, 'x'));
  EXPECT_FALSE(eng::AssetPack::readFile(dir / "grown.png", 99, &problem));
  EXPECT_EQ(problem, eng::AssetPack::ReadProblem::TooLarge);
  EXPECT_FALSE(eng::AssetPack::readFile(dir / "absent.png", 99, &problem));
  EXPECT_EQ(problem, eng::AssetPack::ReadProblem::Missing);
}

TEST(AssetFiles, SizeLimitsGoByKind) {
  struct Case {
    const char* name;
    std::size_t mib;
  };
  for (const Case& c : {Case{"a.png", 64}, Case{"b.PNG", 64}, Case{"c.mp3", 64}, Case{"d.ttf", 32},
                        Case{"e.plist", 16}, Case{"atlas.tsv", 16}, Case{"x", 16}})
    EXPECT_EQ(eng::AssetPack::sizeLimit(c.name), c.mib << 20) << c.name;
}

// Root reads any file whatever its mode, so the test sets that power aside for its own thread.
TEST(AssetFiles, AnUnreadableFileSaysSoAndTheNextRootsCopyIsRead) {
  TempDir dir;
  if (!WithoutReadOverride::works(dir / "probe"))
    GTEST_SKIP() << "this process cannot set aside its power to read unreadable files";
  const std::string name = "locked-" + dir.tag() + ".png";
  writeFile(dir / ("front/" + name), "locked");
  writeFile(dir / ("back/" + name), "the back root's copy");
  chmod((dir / ("front/" + name)).c_str(), 0);
  eng::AssetPack pack;
  pack.addRoot(dir / "front");
  pack.addRoot(dir / "back");
  WarningLog log;
  WithoutReadOverride lowered;
  EXPECT_EQ(pack.read(name), "the back root's copy");
  ASSERT_EQ(log.count(), 1);
  EXPECT_NE(log.messages[0].find("cannot read"), std::string::npos) << log.messages[0];
  EXPECT_EQ(log.countMentioning("missing"), 0);
}

class HostilePictureTest : public ::testing::Test {
 protected:
  void SetUp() override { cache.clear(); }
  void TearDown() override { cache.clear(); }
  TempDir dir;
  PackRoot root{dir.path()};
  eng::TextureCache& cache = eng::TextureCache::instance();
};

// A PNG of a few bytes whose header claims `side` x `side` pixels, its pixel data garbage.
std::string headerBomb(int side) {
  std::string png = pngBytes(gradient(1, 1));
  const std::size_t ihdr = png.find("IHDR") + 4;
  for (int i = 0; i < 2; ++i) {
    png[ihdr + i * 4 + 2] = static_cast<char>(side >> 8);
    png[ihdr + i * 4 + 3] = static_cast<char>(side & 0xff);
  }
  return png;
}

// The header's size is kept (layout and touches follow from it) but the placeholder's pixels
// stay few: a 4096 x 4096 claim does not cost 64 MiB.
TEST_F(HostilePictureTest, AHeaderBombIsAFewPixelsStretchedOverItsClaimedSize) {
  const std::string name = "bomb-" + dir.tag() + ".png";
  writeFile(dir / name, headerBomb(4096));
  ASSERT_LT(readFile(dir / name).size(), 100u);
  WarningLog log;
  auto t = cache.get(name);
  EXPECT_EQ(t->width(), 4096);
  EXPECT_EQ(t->height(), 4096);
  EXPECT_TRUE(t->isPlaceholder());
  EXPECT_EQ(t->image().width, 64);
  EXPECT_EQ(t->image().height, 64);
  EXPECT_EQ(t->bytes(), 64u * 64 * 4);
  EXPECT_EQ(cache.residentBytes(), 64u * 64 * 4);
  EXPECT_EQ(log.countMentioning(name), 1);
}

// Pictures past the scene's budget are placeholders of their own size, one warning each; the
// pictures within it are decoded as usual, and damaged pictures still being made do not take
// the room of good ones.
TEST_F(HostilePictureTest, PicturesPastTheScenesBudgetArePlaceholders) {
  eng::Image big;
  big.width = big.height = 2048;
  big.rgba.assign(std::size_t{2048} * 2048 * 4, 0);
  writeFile(dir / "big-0.png", pngBytes(big));
  big = {};
  for (int i = 1; i < 6; ++i)
    fs::create_hard_link(dir / "big-0.png", dir / ("big-" + std::to_string(i) + ".png"));
  for (int i = 0; i < 3; ++i)
    writeFile(dir / ("bomb-" + std::to_string(i) + ".png"), headerBomb(4096));
  WarningLog log;
  std::vector<std::shared_ptr<eng::Texture>> held;
  for (int i = 0; i < 3; ++i) held.push_back(cache.get("bomb-" + std::to_string(i) + ".png"));
  for (int i = 0; i < 6; ++i) held.push_back(cache.get("big-" + std::to_string(i) + ".png"));
  // 96 MiB: five of 16 MiB and the bombs' few pixels.
  for (int i = 3; i < 8; ++i) EXPECT_FALSE(held[i]->isPlaceholder()) << held[i]->name();
  EXPECT_TRUE(held[8]->isPlaceholder());
  EXPECT_EQ(held[8]->width(), 2048);
  EXPECT_EQ(cache.residentBytes(), 5u * 16 * 1024 * 1024 + 4u * 64 * 64 * 4);
  EXPECT_EQ(log.countMentioning("unreadable picture"), 3);
  ASSERT_EQ(log.countMentioning("96 MiB"), 1);
  EXPECT_EQ(log.countMentioning("big-5.png"), 1);
  cache.get("big-5.png");
  EXPECT_EQ(log.count(), 4);
}

}  // namespace
