#include "platform/ads/demo_ad_sdk.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/font.h"
#include "engine/assets/texture.h"
#include "engine/bridge/registry.h"

namespace plat {

namespace {

constexpr const char* kClass = "com/sdk/velmora/VelmoraLumex";
constexpr const char* kVoid = "()V";
constexpr const char* kString = "()Ljava/lang/String;";
constexpr const char* kFont = "arial.ttf";
constexpr double kLoadSeconds = 1.0;
constexpr float kBannerShare = 0.08f;  // banner height over screen height

// Names on the demo more-games list; none of them is a real product.
constexpr const char* kMadeUpGames[] = {"Bibble Bakery", "Moonbeam Garden", "Pebble Parade",
                                        "Snorkel Sam"};

constexpr const char* kNumberWords[] = {"zero", "one", "two",   "three", "four",
                                        "five", "six", "seven", "eight", "nine"};
constexpr int kGateDigits = 4;  // one guess in 6561

/// The gate's generator: its own (the game's random sequence stays untouched), started from the
/// system's entropy so that no two runs ask the same.
std::mt19937 gateGenerator() {
  std::random_device entropy;
  std::seed_seq seed{entropy(), entropy(), entropy(), entropy()};
  return std::mt19937(seed);
}

struct Rgba {
  std::uint8_t r, g, b, a = 255;
};

}  // namespace

struct DemoAdSdk::State {
  eng::Size device{768, 1024};  // the screen at launch: banner heights are in its pixels
  eng::Size screen{768, 1024};  // the view now
  double elapsed = 0;
  bool loaded = false;
  enum class Banner { Hidden, Top, Bottom } banner = Banner::Hidden;
  bool rectangle = false;
  int rectanglePosition = 1;
  eng::Rect icon;    // view pixels, origin top left; empty: hidden
  eng::Size iconOn;  // the view it was placed on
  Page page = Page::None;
  std::string pageTitle;
  std::set<int> taken;  // fingers whose touch began on a page
  GateQuestion gate;
  std::mt19937 gateRandom = gateGenerator();
  double gateShutUntil = 0;  // game time (elapsed) before which the gate does not open
  DemoTexts texts;

  int bannerHeight() const { return static_cast<int>(device.height * kBannerShare); }
  /// The reported height on today's screen: the game squashes its layer by exactly this share.
  float bannerPixels() const {
    return device.height > 0 ? static_cast<float>(bannerHeight()) * screen.height / device.height
                             : 0;
  }
  float unit() const { return std::min(screen.width, screen.height); }
  eng::Rect closeRect() const {
    // 13 % of the short side: 50 px on a 390 px wide phone, above the 48 px a finger needs.
    float s = unit() * 0.13f, m = unit() * 0.03f;
    return {screen.width - s - m, m, s, s};
  }
  /// The gate's keypad: 1 to 9 in three rows below its question.
  eng::Rect keyRect(int digit) const {
    float side = unit() * 0.17f, gap = unit() * 0.04f;
    int i = digit - 1;
    float x = screen.width / 2 - side * 1.5f - gap + static_cast<float>(i % 3) * (side + gap);
    float y = screen.height * 0.5f + static_cast<float>(i / 3) * (side + gap);
    return {x, y, side, side};
  }
  /// A 300 x 250 shape as large as fits in 70 % of the width and half the height. Position 1
  /// centres it in the band from 5 % to 58 % of the height: the screens that show it keep their
  /// progress bar, texts and buttons in the lower 37 % (the layout stretches with the screen).
  eng::Rect rectangleRect() const {
    float w = std::min(screen.width * 0.7f, screen.height * 0.5f * 300 / 250), h = w * 250 / 300;
    float top = rectanglePosition == 0   ? bannerPixels()
                : rectanglePosition == 2 ? screen.height - h
                                         : screen.height * (0.05f + 0.58f) / 2 - h / 2;
    return {(screen.width - w) / 2, top, w, h};
  }
  void open(Page p, std::string title) {
    page = p;
    pageTitle = std::move(title);
    if (p == Page::Gate) askNewQuestion();
  }
  void askNewQuestion() {
    std::uniform_int_distribution<int> digit(1, 9);
    gate.digits.clear();
    gate.entered.clear();
    for (int i = 0; i < kGateDigits; ++i) gate.digits.push_back(digit(gateRandom));
  }
  /// A key of the gate: the last of the digits decides.
  void enter(int digit) {
    gate.entered.push_back(digit);
    if (gate.entered.size() < gate.digits.size()) return;
    if (gate.entered == gate.digits) {
      open(Page::MoreGames, "More games (demo)");
    } else {
      open(Page::None, "");
      gateShutUntil = elapsed + kGateShutSeconds;
    }
  }
};

DemoAdSdk::DemoAdSdk() : state_(std::make_shared<State>()) {}
DemoAdSdk::~DemoAdSdk() = default;

void DemoAdSdk::install(eng::Size screenPixels) {
  state_ = std::make_shared<State>();
  state_->device = state_->screen = screenPixels;
  auto& reg = eng::bridge::Registry::instance();
  // The methods hold the state weakly: once this SDK is gone they answer like an empty SDK.
  std::weak_ptr<State> weak = state_;
  auto add = [&reg, weak](const char* name, const char* signature,
                          std::function<std::string(State&, const std::vector<int>&)> fn) {
    reg.add(kClass, name, signature, [weak, fn](const std::vector<int>& args) {
      auto s = weak.lock();
      return s ? fn(*s, args) : std::string();
    });
  };
  auto yesWhenLoaded = [](State& s, const std::vector<int>&) {
    return std::string(s.loaded ? "YES" : "NO");
  };
  auto interstitial = [](const char* title) {
    return [title](State& s, const std::vector<int>&) {
      if (s.loaded && s.page == Page::None) s.open(Page::Interstitial, title);
      return std::string();
    };
  };
  add("isIconLoaded", kString, yesWhenLoaded);
  add("isAlertLoaded", kString, yesWhenLoaded);
  // In the pixels of the screen the game read at launch, like its Device_Resosultion_Height,
  // however the view has changed since.
  add("bannerHeight", kString, [](State& s, const std::vector<int>&) {
    return std::to_string(s.loaded ? s.bannerHeight() : 0);
  });
  add("ShowAlertAD", kVoid, interstitial("Demo overlay ad"));
  add("interstitialAd", kVoid, interstitial("Demo interstitial"));
  add("RewardVideoAD", kVoid, interstitial("Demo rewarded video"));
  add("moreApps", kVoid, [](State& s, const std::vector<int>&) {
    if (s.page == Page::None && s.elapsed >= s.gateShutUntil) s.open(Page::Gate, "Grown-ups only");
    return std::string();
  });
  add("bannerAdTop", kVoid, [](State& s, const std::vector<int>&) {
    s.banner = State::Banner::Top;
    return std::string();
  });
  add("bannerAdBottom", kVoid, [](State& s, const std::vector<int>&) {
    s.banner = State::Banner::Bottom;
    return std::string();
  });
  add("hideBanner", kVoid, [](State& s, const std::vector<int>&) {
    s.banner = State::Banner::Hidden;
    return std::string();
  });
  add("showRectangleBanner", "(I)V", [](State& s, const std::vector<int>& a) {
    s.rectangle = true;
    s.rectanglePosition = a.empty() ? 1 : a[0];
    return std::string();
  });
  add("rectangleBannerHide", kVoid, [](State& s, const std::vector<int>&) {
    s.rectangle = false;
    return std::string();
  });
  add("showIconAd", "(IIII)V", [](State& s, const std::vector<int>& a) {
    if (a.size() == 4) {
      s.icon = {static_cast<float>(a[0]), static_cast<float>(a[1]), static_cast<float>(a[2]),
                static_cast<float>(a[3])};
      s.iconOn = s.screen;
    }
    return std::string();
  });
}

void DemoAdSdk::setDeviceScreen(eng::Size px) {
  state_->device = state_->screen = px;
}

void DemoAdSdk::setScreen(eng::Size px) {
  state_->screen = px;
}

int DemoAdSdk::bannerHeight() const {
  return state_->loaded ? state_->bannerHeight() : 0;
}

void DemoAdSdk::update(double dt) {
  State& s = *state_;
  s.elapsed += dt;
  if (s.elapsed >= kLoadSeconds - 1e-9) s.loaded = true;
}

double DemoAdSdk::secondsUntilChange() const {
  const State& s = *state_;
  if (!s.loaded) return std::max(0.0, kLoadSeconds - s.elapsed);
  return std::numeric_limits<double>::infinity();
}

bool DemoAdSdk::handleTouch(eng::EventDispatcher::TouchPhase phase, int id, eng::Vec2 px) {
  using P = eng::EventDispatcher::TouchPhase;
  State& s = *state_;
  bool mine = s.taken.count(id) > 0;
  if (phase == P::Began) {
    if (s.page == Page::None) return false;
    s.taken.insert(id);
    if (s.closeRect().containsPoint(px)) {
      s.open(Page::None, "");
    } else if (s.page == Page::Gate) {
      for (int digit = 1; digit <= 9; ++digit)
        if (s.keyRect(digit).containsPoint(px)) {
          s.enter(digit);
          break;
        }
    }
    return true;
  }
  if (mine) {
    if (phase != P::Moved) s.taken.erase(id);
    return true;
  }
  // A finger the game already holds: its moves stop at the page, its end still reaches the game
  // so that no finger stays down for ever.
  return s.page != Page::None && phase == P::Moved;
}

bool DemoAdSdk::pageOpen() const {
  return state_->page != Page::None;
}
DemoAdSdk::Page DemoAdSdk::page() const {
  return state_->page;
}
bool DemoAdSdk::loaded() const {
  return state_->loaded;
}
const DemoAdSdk::GateQuestion& DemoAdSdk::gateQuestion() const {
  return state_->gate;
}
void DemoAdSdk::setGateSeed(std::uint32_t seed) {
  state_->gateRandom.seed(seed);
}
double DemoAdSdk::gateShutFor() const {
  return std::max(0.0, state_->gateShutUntil - state_->elapsed);
}
eng::Rect DemoAdSdk::keyButton(int digit) const {
  return state_->keyRect(digit);
}
eng::Rect DemoAdSdk::closeButton() const {
  return state_->closeRect();
}
eng::Rect DemoAdSdk::rectangleBanner() const {
  return state_->rectangle ? state_->rectangleRect() : eng::Rect{};
}

namespace {

// Draws into the overlay: rectangles given in screen pixels (origin top left) end up in the
// framebuffer's pixels (origin bottom left).
class Painter {
 public:
  Painter(eng::DrawList& list, eng::Size screen, eng::Size px, DemoTexts& texts)
      : list_(list), screen_(screen), texts_(texts) {
    sx_ = screen.width > 0 ? px.width / screen.width : 1;
    sy_ = screen.height > 0 ? px.height / screen.height : 1;
  }

  void box(const eng::Rect& r, Rgba c) {
    list_.addRect(nullptr, toPx(r), {0, 0, 1, 1}, eng::Affine::identity(), c.r, c.g, c.b, c.a);
  }
  void frame(const eng::Rect& r, float w, Rgba c) {
    box({r.minX(), r.minY(), r.size.width, w}, c);
    box({r.minX(), r.maxY() - w, r.size.width, w}, c);
    box({r.minX(), r.minY(), w, r.size.height}, c);
    box({r.maxX() - w, r.minY(), w, r.size.height}, c);
  }
  /// Text of `size` pixels centred on (cx, cy) (screen pixels, origin top left).
  void text(const std::string& t, float size, float cx, float cy, Rgba c) {
    auto tex = texture(t, size);
    if (!tex) return;
    float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
    list_.addRect(tex, toPx({cx - w / 2, cy - h / 2, w, h}), {0, 0, 1, 1}, eng::Affine::identity(),
                  c.r, c.g, c.b, c.a);
  }

 private:
  eng::Rect toPx(const eng::Rect& r) const {
    return {r.minX() * sx_, (screen_.height - r.maxY()) * sy_, r.size.width * sx_,
            r.size.height * sy_};
  }
  std::shared_ptr<eng::Texture> texture(const std::string& t, float size) {
    int pixels = std::max(8, static_cast<int>(std::lround(size)));
    std::string key = std::to_string(pixels) + ":" + t;
    auto found = texts_.find(key);
    if (found != texts_.end()) return found->second;
    std::shared_ptr<eng::Texture> tex;
    if (auto image = eng::renderText(kFont, t, static_cast<float>(pixels), 0, 0, 1, 0))
      tex = eng::TextureCache::fromImage("demo-ad:" + key, std::move(*image));
    texts_[key] = tex;
    return tex;
  }

  eng::DrawList& list_;
  eng::Size screen_;
  DemoTexts& texts_;
  float sx_ = 1, sy_ = 1;
};

constexpr Rgba kAdBadge{255, 196, 0};
constexpr Rgba kInk{30, 30, 40};
constexpr Rgba kWhite{255, 255, 255};

void adBadge(Painter& p, float x, float y, float size) {
  p.box({x, y, size * 1.6f, size}, kAdBadge);
  p.text("AD", size * 0.7f, x + size * 0.8f, y + size / 2, kInk);
}

void bannerBand(Painter& p, float width, float h, float top) {
  p.box({0, top, width, h}, {250, 240, 200});
  p.frame({0, top, width, h}, std::max(2.0f, h * 0.04f), kAdBadge);
  adBadge(p, h * 0.2f, top + h * 0.25f, h * 0.5f);
  p.text("Demo banner", h * 0.4f, width / 2, top + h / 2, kInk);
}

}  // namespace

void drawDemoBanner(eng::DrawList& list, eng::Size px, float height, DemoTexts& texts) {
  if (height <= 0) return;
  Painter p(list, px, px, texts);
  bannerBand(p, px.width, height, 0);
}

void DemoAdSdk::buildOverlay(eng::DrawList& list, eng::Size px) {
  State& s = *state_;
  Painter p(list, s.screen, px, s.texts);
  const float W = s.screen.width, H = s.screen.height, u = s.unit();

  if (s.loaded && s.banner != State::Banner::Hidden)
    bannerBand(p, W, s.bannerPixels(), s.banner == State::Banner::Top ? 0 : H - s.bannerPixels());
  if (s.loaded && s.icon.size.width > 0 && s.icon.size.height > 0) {
    // Placed on an earlier view: it keeps its place on the screen.
    const float ix = s.iconOn.width > 0 ? W / s.iconOn.width : 1;
    const float iy = s.iconOn.height > 0 ? H / s.iconOn.height : 1;
    const eng::Rect icon{s.icon.origin.x * ix, s.icon.origin.y * iy, s.icon.size.width * ix,
                         s.icon.size.height * iy};
    p.box(icon, {120, 200, 255});
    p.frame(icon, std::max(2.0f, icon.size.width * 0.05f), kAdBadge);
    p.text("AD", icon.size.height * 0.35f, icon.midX(), icon.midY(), kInk);
  }
  if (s.rectangle) {
    eng::Rect r = s.rectangleRect();
    p.box(r, {210, 235, 250});
    p.frame(r, std::max(2.0f, u * 0.006f), kAdBadge);
    adBadge(p, r.minX() + u * 0.02f, r.minY() + u * 0.02f, u * 0.05f);
    p.text("Demo rectangle banner", u * 0.045f, r.midX(), r.midY(), kInk);
  }
  if (s.page == Page::None) return;

  p.box({0, 0, W, H}, {40, 50, 80, 240});
  adBadge(p, u * 0.04f, u * 0.04f, u * 0.08f);
  p.text(s.pageTitle, u * 0.07f, W / 2, H * 0.25f, kWhite);
  if (s.page == Page::Interstitial) {
    eng::Rect card{W * 0.15f, H * 0.35f, W * 0.7f, H * 0.3f};
    p.box(card, {250, 240, 200});
    p.frame(card, u * 0.01f, kAdBadge);
    p.text("This is a demo ad", u * 0.05f, card.midX(), card.midY(), kInk);
    p.text("Tap X to close", u * 0.04f, W / 2, H * 0.75f, kWhite);
  } else if (s.page == Page::Gate) {
    // Written words only: a child who cannot read yet cannot tell which keys are asked for.
    p.text("This page is for grown-ups.", u * 0.045f, W / 2, H * 0.31f, kWhite);
    p.text("Tap the numbers in this order:", u * 0.05f, W / 2, H * 0.36f, kWhite);
    std::string words;
    for (int d : s.gate.digits) words += (words.empty() ? "" : ", ") + std::string(kNumberWords[d]);
    p.text(words, u * 0.06f, W / 2, H * 0.42f, kAdBadge);
    // One dot a digit, filled as the keys are tapped.
    for (std::size_t i = 0; i < s.gate.digits.size(); ++i) {
      const float d = u * 0.035f, n = static_cast<float>(s.gate.digits.size());
      const float x = W / 2 + (static_cast<float>(i) - (n - 1) / 2) * d * 2 - d / 2;
      p.box({x, H * 0.46f, d, d}, i < s.gate.entered.size() ? kAdBadge : Rgba{90, 100, 130});
    }
    for (int digit = 1; digit <= 9; ++digit) {
      eng::Rect b = s.keyRect(digit);
      p.box(b, {250, 240, 200});
      p.frame(b, u * 0.008f, kAdBadge);
      p.text(std::to_string(digit), u * 0.09f, b.midX(), b.midY(), kInk);
    }
  } else {
    float y = H * 0.36f;
    for (const char* name : kMadeUpGames) {
      eng::Rect row{W * 0.15f, y, W * 0.7f, u * 0.11f};
      p.box(row, {250, 240, 200});
      p.text(name, u * 0.05f, row.midX(), row.midY(), kInk);
      y += u * 0.14f;
    }
    p.text("Made-up games: nothing here opens", u * 0.035f, W / 2, y + u * 0.04f, kWhite);
  }
  eng::Rect c = s.closeRect();
  p.box(c, {220, 60, 60});
  p.frame(c, u * 0.006f, kWhite);
  p.text("X", c.size.height * 0.6f, c.midX(), c.midY(), kWhite);
}

void installLoadedAdStandIn(std::function<int()> bannerHeight,
                            std::function<void(bool)> bannerShown) {
  auto& reg = eng::bridge::Registry::instance();
  auto answer = [](std::string text) { return [text](const std::vector<int>&) { return text; }; };
  reg.add(kClass, "isIconLoaded", kString, answer("YES"));
  reg.add(kClass, "isAlertLoaded", kString, answer("YES"));
  reg.add(kClass, "bannerHeight", kString, [bannerHeight](const std::vector<int>&) {
    return std::to_string(bannerHeight ? bannerHeight() : 90);
  });
  for (const char* name :
       {"ShowAlertAD", "moreApps", "RewardVideoAD", "interstitialAd", "rectangleBannerHide"})
    reg.add(kClass, name, kVoid, answer(""));
  auto banner = [bannerShown](bool shown) {
    return [bannerShown, shown](const std::vector<int>&) {
      if (bannerShown) bannerShown(shown);
      return std::string();
    };
  };
  reg.add(kClass, "bannerAdTop", kVoid, banner(true));
  reg.add(kClass, "bannerAdBottom", kVoid, banner(false));  // not at the top
  reg.add(kClass, "hideBanner", kVoid, banner(false));
  reg.add(kClass, "showRectangleBanner", "(I)V", answer(""));
  reg.add(kClass, "showIconAd", "(IIII)V", answer(""));
}

}  // namespace plat
