// Going to the background and back as the window and the page both report it: the game hears
// of each change once, however often the host repeats it, after the host's own step.
#pragma once

#include <functional>

namespace plat {

class Background {
 public:
  /// `first` runs on each change before the game hears of it (the page silences its sound).
  explicit Background(std::function<void(bool hidden)> first = {}) : first_(std::move(first)) {}
  /// The host hid (minimised, page hidden) or showed the game again; true when that changed
  /// anything. The running application enters the background or comes back to the foreground.
  bool set(bool hidden);
  bool hidden() const { return hidden_; }

 private:
  std::function<void(bool)> first_;
  bool hidden_ = false;
};

}  // namespace plat
