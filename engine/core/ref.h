// Reference counting with an automatic-release pool: factories hand new objects to the pool,
// a parent that adds a child retains it, and the pool drops its hold at the end of each frame.
#pragma once

#include <cstddef>

namespace eng {

class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

  void retain() { ++refs_; }
  /// Deletes the object when the count reaches zero.
  void release();
  /// Hands one reference to the pool; returns this.
  Ref* autorelease();
  int referenceCount() const { return refs_; }

 protected:
  Ref() = default;
  virtual ~Ref() = default;

 private:
  int refs_ = 1;
};

/// Releases everything handed to the pool since the last drain (the frame loop calls this).
void drainAutoreleasePool();
/// Objects waiting in the pool.
std::size_t autoreleasePoolSize();

/// Hands a new object to the pool and returns it: the usual `create()` body is
/// `return autoreleased(new T());`.
template <class T>
T* autoreleased(T* t) {
  t->autorelease();
  return t;
}

}  // namespace eng
