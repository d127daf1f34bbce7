// The JNI backend of the static-method facility: static methods of the JVM's classes, found by
// class path, name and signature with the calling thread's JNIEnv (the thread attached if need be).
#pragma once

#include <jni.h>

#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/bridge/backend.h"

namespace eng::bridge {

/// Supports int arguments and a void or java.lang.String result ("(II)V", "()Ljava/lang/String;").
/// A missing class or method, another signature or a Java exception fails the call (the
/// exception cleared) with one warning per method.
class JniBackend : public Backend {
 public:
  explicit JniBackend(JavaVM* vm) : vm_(vm) {}
  std::optional<std::string> invoke(const std::string& classPath, const std::string& name,
                                    const std::string& signature,
                                    const std::vector<int>& args) override;

 private:
  JNIEnv* env();
  void warnOnce(const std::string& method, const std::string& problem);
  JavaVM* vm_;
  std::mutex mutex_;
  std::set<std::string> warned_;
};

/// Makes a JNI backend on `vm` the one every call goes through (a library's JNI_OnLoad).
void useJni(JavaVM* vm);

/// A Java string as UTF-8 (surrogate pairs joined, lone surrogates as U+FFFD); "" for null.
std::string utf8(JNIEnv* env, jstring text);
/// A new Java string from UTF-8 (a byte that starts no valid sequence gives U+FFFD).
jstring javaString(JNIEnv* env, const std::string& text);

/// Throws a new Java exception of class `type` ("java/lang/IllegalArgumentException") with
/// `message` (UTF-8) as its text, unless one is pending already.
void throwJava(JNIEnv* env, const char* type, const std::string& message);

/// Runs a native method's body so that no C++ exception crosses into the JVM: one that escapes
/// is thrown in Java instead (std::bad_alloc as OutOfMemoryError, the rest as
/// IllegalStateException), and the method returns R{} (null, 0).
template <class Body>
auto guardedCall(JNIEnv* env, Body&& body) -> decltype(body()) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    throwJava(env, "java/lang/OutOfMemoryError", "the game ran out of memory");
  } catch (const std::exception& e) {
    throwJava(env, "java/lang/IllegalStateException", std::string("the game failed: ") + e.what());
  } catch (...) {
    throwJava(env, "java/lang/IllegalStateException", "the game failed");
  }
  if constexpr (!std::is_void_v<decltype(body())>) return decltype(body()){};
}

}  // namespace eng::bridge
