/*
 * Turns elapsed frame time into changes of a node. A plain interval action captures its starting
 * values in start(), and step() then converts the time run so far into a progress value for
 * update(). Instants and compositions override step() instead and hand back the seconds they did
 * not use, so a following action can begin within the same frame. Compositions adopt their
 * children, which lets a stop anywhere above be seen from below. start() must come before step(),
 * since it sets the target and clears the elapsed time.
 */
#include "engine/actions/action.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/node.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/sprite.h"

namespace eng {

// Clearing elapsed_ and done_ lets Repeat run the same object again. stopped_ is left as it is, so
// a stopped action stays stopped even after another start().
void Action::start(Node* target) {
  target_ = target;
  elapsed_ = 0;
  done_ = false;
}

// Walks up the parent links, because stop() sets the flag only on the action it is called on and
// not on its children.
bool Action::isStopped() const {
  for (const Action* a = this; a; a = a->parent_)
    if (a->stopped_) return true;
  return false;
}

// With a duration of 0.5 and 0.45 already elapsed, a dt of 0.1 applies progress 1 and returns
// about 0.05 for whatever follows. A zero duration finishes in its first step.
float Action::step(float dt) {
  elapsed_ += dt;
  // The last step lands exactly on the end value, whatever the float drift of the frames.
  bool last = elapsed_ >= duration_ - 1e-6f;
  float t = last || duration_ <= 0 ? 1.0f : std::min(1.0f, elapsed_ / duration_);
  update(t);
  if (last) {
    done_ = true;
    return std::max(0.0f, elapsed_ - duration_);
  }
  return 0;
}

namespace ease {

// Dips below zero before rising: backIn(0.5) is about -0.088, so an eased move first backs away
// from its goal.
float backIn(float t) {
  const float k = 1.70158f;
  return t * t * ((k + 1) * t - k);
}

// The mirror image, 1 - backIn(1 - t): it overshoots and settles back, with backOut(0.5) at about
// 1.088.
float backOut(float t) {
  const float k = 1.70158f;
  t -= 1;
  return t * t * ((k + 1) * t + k) + 1;
}

// Doubling t gives each half of the time its own curve, scaled to half the range; the larger k
// deepens the swing to make up for that.
float backInOut(float t) {
  const float k = 1.70158f * 1.525f;
  t *= 2;
  if (t < 1) return (t * t * ((k + 1) * t - k)) / 2;
  t -= 2;
  return (t * t * ((k + 1) * t + k)) / 2 + 1;
}

float elasticInOut(float t, float period) {
  // The sine formula does not land exactly on 0 and 1 at the ends, so these are returned directly.
  if (t == 0 || t == 1) return t;
  const float pi = static_cast<float>(std::numbers::pi);
  t *= 2;
  if (period == 0) period = 0.3f * 1.5f;
  // A quarter-period shift makes the two halves meet: at the midpoint the sine is -1 and the
  // second formula gives 0.5.
  float s = period / 4;
  t -= 1;
  if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * pi * 2 / period);
  return std::pow(2.0f, -10 * t) * std::sin((t - s) * pi * 2 / period) * 0.5f + 1;
}

}  // namespace ease

namespace {

// --- interval actions ---

class MoveTo : public Action {
 public:
  MoveTo(float d, Vec2 to, bool relative) : Action(d), to_(to), relative_(relative) {}
  void start(Node* t) override {
    Action::start(t);
    from_ = t->getPosition();
    // The distance is fixed at start(), so a relative move inside a repeat continues from wherever
    // the node is at each restart.
    delta_ = relative_ ? to_ : to_ - from_;
  }
  void update(float t) override { target_->setPosition(from_ + delta_ * t); }

 private:
  Vec2 to_, from_, delta_;
  bool relative_;
};

class ScaleTo : public Action {
 public:
  ScaleTo(float d, float sx, float sy) : Action(d), endX_(sx), endY_(sy) {}
  void start(Node* t) override {
    Action::start(t);
    startX_ = t->getScaleX();
    startY_ = t->getScaleY();
  }
  void update(float t) override {
    target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
  }

 private:
  float endX_, endY_, startX_ = 1, startY_ = 1;
};

class RotateTo : public Action {
 public:
  RotateTo(float d, float deg, bool relative) : Action(d), deg_(deg), relative_(relative) {}
  void start(Node* t) override {
    Action::start(t);
    from_ = t->getRotation();
    if (relative_) {
      delta_ = deg_;
    } else {
      // Brings the turn into -180..180. From 350 to 10 the difference is -340, which becomes 20,
      // so the node ends at 370, the same heading as 10.
      delta_ = std::fmod(deg_ - from_, 360.0f);
      if (delta_ > 180) delta_ -= 360;
      if (delta_ < -180) delta_ += 360;
    }
  }
  void update(float t) override { target_->setRotation(from_ + delta_ * t); }

 private:
  float deg_, from_ = 0, delta_ = 0;
  bool relative_;
};

class FadeTo : public Action {
 public:
  FadeTo(float d, int to) : Action(d), to_(to) {}
  void start(Node* t) override {
    Action::start(t);
    from_ = t->getOpacity();
  }
  void update(float t) override {
    target_->setOpacity(static_cast<int>(std::lround(from_ + (to_ - from_) * t)));
  }

 private:
  int to_, from_ = 255;
};

class JumpTo : public Action {
 public:
  JumpTo(float d, Vec2 to, float h, int jumps) : Action(d), to_(to), height_(h), jumps_(jumps) {}
  void start(Node* t) override {
    Action::start(t);
    from_ = t->getPosition();
  }
  // A straight line plus a parabola per hop, which peaks at height_ when frac is 0.5. With two
  // jumps, t = 0.25 is the top of the first. From t = 1 on the hop is dropped, also when an easing
  // curve overshoots.
  void update(float t) override {
    float frac = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    float y = height_ * 4 * frac * (1 - frac);
    Vec2 d = to_ - from_;
    target_->setPosition(from_ + d * t + Vec2{0, t >= 1 ? 0 : y});
  }

 private:
  Vec2 to_, from_;
  float height_;
  int jumps_;
};

class ProgressTo : public Action {
 public:
  ProgressTo(float d, float to) : Action(d), to_(to) {}
  void start(Node* t) override {
    Action::start(t);
    auto* p = dynamic_cast<ProgressTimer*>(t);
    from_ = p ? p->getPercentage() : 0;
  }
  void update(float t) override {
    // On a node that is not a ProgressTimer nothing changes, but the action still takes its full
    // time.
    if (auto* p = dynamic_cast<ProgressTimer*>(target_))
      p->setPercentage(from_ + (to_ - from_) * t);
  }

 private:
  float to_, from_ = 0;
};

class Animate : public Action {
 public:
  // The base class is initialized first, so frames.size() is read before the vector is moved into
  // frames_.
  Animate(std::vector<std::string> frames, float delay, int loops)
      : Action(delay * static_cast<float>(frames.size()) * static_cast<float>(std::max(loops, 1))),
        frames_(std::move(frames)),
        loops_(std::max(loops, 1)) {}
  void update(float t) override {
    auto* s = dynamic_cast<Sprite*>(target_);
    if (!s || frames_.empty()) return;
    std::size_t total = frames_.size() * static_cast<std::size_t>(loops_);
    // Three pictures looped twice make six slots: t = 0.5 gives slot 3, the first picture again.
    // At t = 1 the index would be 6, so it is capped at 5, the last picture.
    std::size_t i = std::min(total - 1, static_cast<std::size_t>(t * static_cast<float>(total)));
    s->setTexture(frames_[i % frames_.size()]);
  }

 private:
  std::vector<std::string> frames_;
  int loops_;
};

class Delay : public Action {
 public:
  explicit Delay(float d) : Action(d) {}
};

// --- instants ---

class Instant : public Action {
 public:
  explicit Instant(std::function<void(Node*)> fn) : Action(0), fn_(std::move(fn)) {}
  // Uses no time: the whole dt goes back to the caller, which is how several instants in a
  // sequence run in one step.
  float step(float dt) override {
    done_ = true;
    fn_(target_);
    return dt;
  }

 private:
  std::function<void(Node*)> fn_;
};

// --- compositions ---

class Sequence : public Action {
 public:
  explicit Sequence(std::vector<ActionPtr> a) : Action(total(a)), actions_(std::move(a)) {
    // An action has a single parent link, so an instance placed in two compositions reports stops
    // only from the one that adopted it last.
    for (auto& x : actions_) adopt(x);
  }
  static float total(const std::vector<ActionPtr>& a) {
    float t = 0;
    for (auto& x : a) t += x->duration();
    return t;
  }
  void start(Node* t) override {
    Action::start(t);
    index_ = 0;
    if (!actions_.empty()) actions_[0]->start(t);
  }
  // Passes unused time along: with a 0.3 s move before a 0.5 s fade, a step of 0.4 finishes the
  // move and gives the fade about 0.1. Each child is started only when its turn comes, so it
  // captures the values the previous one left. An empty sequence is done at once and returns all
  // of dt.
  float step(float dt) override {
    Node* keep = target_;
    while (index_ < actions_.size()) {
      ActionPtr cur = actions_[index_];  // a callback may stop the whole sequence
      float left = cur->step(dt);
      if (isStopped()) return 0;  // a callback stopped us: nothing more runs
      if (!cur->isDone()) return 0;
      dt = left;
      ++index_;
      if (index_ < actions_.size()) actions_[index_]->start(keep);
    }
    done_ = true;
    return dt;
  }

 private:
  std::vector<ActionPtr> actions_;
  std::size_t index_ = 0;
};

class Spawn : public Action {
 public:
  explicit Spawn(std::vector<ActionPtr> a) : Action(longest(a)), actions_(std::move(a)) {
    for (auto& x : actions_) adopt(x);
  }
  static float longest(const std::vector<ActionPtr>& a) {
    float t = 0;
    for (auto& x : a) t = std::max(t, x->duration());
    return t;
  }
  void start(Node* t) override {
    Action::start(t);
    for (auto& a : actions_) a->start(t);
  }
  // Children that finished in earlier steps are skipped. The time left is the smallest remainder
  // among those finishing now: lengths of 0.2 and 0.4 with a dt of 0.5 leave 0.3 and 0.1, so about
  // 0.1 is returned.
  float step(float dt) override {
    float left = dt;
    bool all = true;
    for (auto& a : actions_) {
      if (a->isDone()) continue;
      float l = a->step(dt);
      if (isStopped()) return 0;
      if (a->isDone()) {
        left = std::min(left, l);
      } else {
        all = false;
      }
    }
    if (!all) return 0;
    done_ = true;
    return left;
  }

 private:
  std::vector<ActionPtr> actions_;
};

class Repeat : public Action {
 public:
  // An endless repeat reports a duration of 0, having no end to measure.
  Repeat(ActionPtr inner, int times)
      : Action(times < 0 ? 0 : inner->duration() * static_cast<float>(times)),
        inner_(std::move(inner)),
        times_(times) {
    adopt(inner_);
  }
  void start(Node* t) override {
    Action::start(t);
    count_ = 0;
    if (times_ != 0) inner_->start(t);
  }
  float step(float dt) override {
    if (times_ == 0) {
      done_ = true;
      return dt;
    }
    // A zero-length body runs once per frame, never in an endless loop.
    bool zero = inner_->duration() <= 0;
    // A long frame can cover several passes: with a 0.2 s body and a dt of 0.5, two passes
    // complete and the third receives about 0.1. The body is restarted before the checks on the
    // remaining time, so it is ready for the next step.
    while (true) {
      float left = inner_->step(dt);
      if (isStopped() || !inner_->isDone()) return 0;
      ++count_;
      if (times_ > 0 && count_ >= times_) {
        done_ = true;
        return left;
      }
      inner_->start(target_);
      if (zero) return 0;
      dt = left;
      if (dt <= 0) return 0;
    }
  }

 private:
  ActionPtr inner_;
  int times_;  // -1: for ever
  int count_ = 0;
};

class Ease : public Action {
 public:
  Ease(ActionPtr inner, std::function<float(float)> curve)
      : Action(inner->duration()), inner_(std::move(inner)), curve_(std::move(curve)) {
    adopt(inner_);
  }
  void start(Node* t) override {
    Action::start(t);
    inner_->start(t);
  }
  // Only the inner action's update() is driven, with the curved progress, while timing stays with
  // this wrapper's own step(). The value may lie outside 0..1.
  void update(float t) override { inner_->update(curve_(t)); }

 private:
  ActionPtr inner_;
  std::function<float(float)> curve_;
};

}  // namespace

namespace act {

ActionPtr moveTo(float s, Vec2 to) {
  return std::make_shared<MoveTo>(s, to, false);
}
ActionPtr moveBy(float s, Vec2 by) {
  return std::make_shared<MoveTo>(s, by, true);
}
ActionPtr scaleTo(float s, float k) {
  return std::make_shared<ScaleTo>(s, k, k);
}
ActionPtr scaleTo(float s, float sx, float sy) {
  return std::make_shared<ScaleTo>(s, sx, sy);
}
ActionPtr rotateTo(float s, float d) {
  return std::make_shared<RotateTo>(s, d, false);
}
ActionPtr rotateBy(float s, float d) {
  return std::make_shared<RotateTo>(s, d, true);
}
// The clamp bounds the target opacity; the starting one is read from the node.
ActionPtr fadeTo(float s, int o) {
  return std::make_shared<FadeTo>(s, std::clamp(o, 0, 255));
}
ActionPtr jumpTo(float s, Vec2 to, float h, int j) {
  return std::make_shared<JumpTo>(s, to, h, j);
}
ActionPtr progressTo(float s, float p) {
  return std::make_shared<ProgressTo>(s, p);
}
ActionPtr place(Vec2 at) {
  return std::make_shared<Instant>([at](Node* n) { n->setPosition(at); });
}
ActionPtr show() {
  return std::make_shared<Instant>([](Node* n) { n->setVisible(true); });
}
ActionPtr hide() {
  return std::make_shared<Instant>([](Node* n) { n->setVisible(false); });
}
ActionPtr delay(float s) {
  return std::make_shared<Delay>(s);
}
// An empty function is accepted and does nothing, so callers need not test an optional callback.
ActionPtr call(std::function<void()> fn) {
  return std::make_shared<Instant>([fn = std::move(fn)](Node*) {
    if (fn) fn();
  });
}
ActionPtr sequence(std::initializer_list<ActionPtr> a) {
  return sequence(std::vector<ActionPtr>(a));
}
ActionPtr sequence(std::vector<ActionPtr> a) {
  return std::make_shared<Sequence>(std::move(a));
}
ActionPtr spawn(std::initializer_list<ActionPtr> a) {
  return std::make_shared<Spawn>(std::vector<ActionPtr>(a));
}
// Negative counts become 0, because Repeat takes a negative count as endless. A count of 0
// finishes without starting the body.
ActionPtr repeat(ActionPtr a, int times) {
  return std::make_shared<Repeat>(std::move(a), std::max(times, 0));
}
ActionPtr repeatForever(ActionPtr a) {
  return std::make_shared<Repeat>(std::move(a), -1);
}
ActionPtr animate(std::vector<std::string> pictures, float d, int loops) {
  return std::make_shared<Animate>(std::move(pictures), d, loops);
}
ActionPtr easeBackIn(ActionPtr a) {
  return std::make_shared<Ease>(std::move(a), ease::backIn);
}
ActionPtr easeBackOut(ActionPtr a) {
  return std::make_shared<Ease>(std::move(a), ease::backOut);
}
ActionPtr easeBackInOut(ActionPtr a) {
  return std::make_shared<Ease>(std::move(a), ease::backInOut);
}
ActionPtr easeElasticInOut(ActionPtr a, float period) {
  return std::make_shared<Ease>(std::move(a),
                                [period](float t) { return ease::elasticInOut(t, period); });
}

}  // namespace act

}  // namespace eng
