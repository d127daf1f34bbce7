/*
 * Calls static Java methods for the bridge and converts strings between Java's UTF-16 and UTF-8. A
 * call checks the signature first, then gets a JNIEnv for the thread, looks up the class and
 * method, and turns the outcome into a string or nothing. The set of methods already warned about
 * is shared between threads under a mutex.
 */
#include "engine/bridge/jni_backend.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/core/utf8.h"

namespace eng::bridge {

namespace {

enum class Result { Void, String };

// Counts the int parameters and reads the result type; nothing for other signatures.
std::optional<std::pair<std::size_t, Result>> parseSignature(const std::string& sig) {
  std::size_t close = sig.find(')');
  if (sig.empty() || sig[0] != '(' || close == std::string::npos) return std::nullopt;
  for (std::size_t i = 1; i < close; ++i)
    if (sig[i] != 'I') return std::nullopt;
  std::string result = sig.substr(close + 1);
  // In "(II)V" the closing bracket is at index 3, so there are 3 - 1 = 2 parameters; "()V" gives
  // 0.
  if (result == "V") return std::make_pair(close - 1, Result::Void);
  if (result == "Ljava/lang/String;") return std::make_pair(close - 1, Result::String);
  return std::nullopt;
}

// The pending exception, cleared, as its toString() text.
std::string takeException(JNIEnv* env) {
  jthrowable thrown = env->ExceptionOccurred();
  // Cleared before the lookups below, since JNI forbids most calls while an exception is pending;
  // `thrown` still refers to it.
  env->ExceptionClear();
  if (!thrown) return "an exception";
  std::string text = "an exception";
  jclass type = env->GetObjectClass(thrown);
  jmethodID toString = env->GetMethodID(type, "toString", "()Ljava/lang/String;");
  if (toString) {
    auto s = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
    if (!env->ExceptionCheck()) text = utf8(env, s);
    if (s) env->DeleteLocalRef(s);
  }
  // toString may itself have thrown; then the text stays "an exception" and the new exception is
  // dropped here.
  env->ExceptionClear();
  env->DeleteLocalRef(type);
  env->DeleteLocalRef(thrown);
  return text;
}

// Detaches a thread this backend attached when the thread ends.
struct Attachment {
  // Set only by env() after a successful attach, so a thread the JVM already knew is left
  // attached.
  JavaVM* vm = nullptr;
  ~Attachment() {
    if (vm) vm->DetachCurrentThread();
  }
};

}  // namespace

std::string utf8(JNIEnv* env, jstring text) {
  if (!text) return {};
  jsize n = env->GetStringLength(text);
  std::u16string units(static_cast<std::size_t>(n), u'\0');
  // Read as UTF-16 because GetStringUTFChars would give modified UTF-8, which encodes a character
  // above U+FFFF as two surrogates.
  env->GetStringRegion(text, 0, n, reinterpret_cast<jchar*>(units.data()));
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600; ++i skips the second half.
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    appendUtf8(out, c);
  }
  return out;
}

jstring javaString(JNIEnv* env, const std::string& text) {
  std::u16string units;
  units.reserve(text.size());
  for (char32_t c : decodeUtf8(text)) {
    if (c >= 0x10000) {
      // U+1F600 less 0x10000 is 0xF600: its top bits 0x3D give D83D, its low ten bits 0x200 give
      // DE00.
      units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(c);
    }
  }
  return env->NewString(reinterpret_cast<const jchar*>(units.data()),
                        static_cast<jsize>(units.size()));
}

void throwJava(JNIEnv* env, const char* type, const std::string& message) {
  if (env->ExceptionCheck()) return;
  // ThrowNew would take the text as modified UTF-8: made from UTF-16 it arrives unchanged.
  jclass cls = env->FindClass(type);
  if (!cls) return;  // FindClass's own exception is pending
  jmethodID init = env->GetMethodID(cls, "<init>", "(Ljava/lang/String;)V");
  jstring text = init ? javaString(env, message) : nullptr;
  if (text) {
    auto thrown = static_cast<jthrowable>(env->NewObject(cls, init, text));
    if (thrown) {
      env->Throw(thrown);
      env->DeleteLocalRef(thrown);
    }
    env->DeleteLocalRef(text);
  }
  env->DeleteLocalRef(cls);
}

JNIEnv* JniBackend::env() {
  void* found = nullptr;
  jint status = vm_->GetEnv(&found, JNI_VERSION_1_6);
  if (status == JNI_OK) return static_cast<JNIEnv*>(found);
  if (status != JNI_EDETACHED) return nullptr;
  JNIEnv* attached = nullptr;
#if defined(__ANDROID__)
  if (vm_->AttachCurrentThread(&attached, nullptr) != JNI_OK) return nullptr;
#else
  if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr) != JNI_OK)
    return nullptr;
#endif
  // Thread-local, so its destructor runs as this thread ends; until then GetEnv finds the thread
  // attached and this path is not taken again.
  thread_local Attachment attachment;
  attachment.vm = vm_;
  return attached;
}

void JniBackend::warnOnce(const std::string& method, const std::string& problem) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The lock covers only the set, so logging runs outside it; a second, different problem with
    // the same method is not logged.
    if (!warned_.insert(method).second) return;
  }
  logWarning("bridge: " + method + ": " + problem);
}

std::optional<std::string> JniBackend::invoke(const std::string& classPath, const std::string& name,
                                              const std::string& signature,
                                              const std::vector<int>& args) {
  const std::string method = classPath + "." + name + signature;
  auto shape = parseSignature(signature);
  if (!shape) {
    warnOnce(method, "only int arguments and a void or String result can be called");
    return std::nullopt;
  }
  // JNI reads one value for each parameter in the signature, so a shorter array would be read past
  // its end.
  if (shape->first != args.size()) {
    warnOnce(method, "called with " + std::to_string(args.size()) + " arguments");
    return std::nullopt;
  }
  JNIEnv* e = env();
  if (!e) {
    warnOnce(method, "this thread cannot be attached to the JVM");
    return std::nullopt;
  }
  jclass type = e->FindClass(classPath.c_str());
  if (!type) {
    takeException(e);
    warnOnce(method, "no such class");
    return std::nullopt;
  }
  jmethodID id = e->GetStaticMethodID(type, name.c_str(), signature.c_str());
  if (!id) {
    takeException(e);
    e->DeleteLocalRef(type);
    warnOnce(method, "no static method with this name and signature");
    return std::nullopt;
  }
  std::vector<jvalue> values(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) values[i].i = args[i];
  std::optional<std::string> result;
  if (shape->second == Result::Void) {
    e->CallStaticVoidMethodA(type, id, values.data());
    if (!e->ExceptionCheck()) result = std::string();
  } else {
    auto text = static_cast<jstring>(e->CallStaticObjectMethodA(type, id, values.data()));
    // A null String becomes "", the same result as an empty one; after an exception `result` stays
    // unset, which the check below relies on.
    if (!e->ExceptionCheck()) result = utf8(e, text);
    if (text) e->DeleteLocalRef(text);
  }
  if (!result) warnOnce(method, "threw " + takeException(e));
  e->DeleteLocalRef(type);
  return result;
}

void useJni(JavaVM* vm) {
  static std::unique_ptr<JniBackend> backend;
  // useBackend does not own the backend, so the static keeps it alive after this function returns.
  backend = std::make_unique<JniBackend>(vm);
  useBackend(backend.get());
}

}  // namespace eng::bridge
