// The JNI backend in a real JVM: texts and int arguments across, failures as failed calls with
// one warning each, threads attached and detached, no JNI misuse for -Xcheck:jni to report.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/bridge/backend.h"
#include "engine/bridge/jni_backend.h"
#include "engine/core/log.h"
#include "tests/java/jni/jvm.h"

namespace {

// Runs the static-method facility and the native-method guard against a real JVM and judges them
// by return value and log. A fixture collects the engine's warnings, so a failed call shows both
// as an empty optional and as text. Calls go to a Java probe class that remembers its last
// arguments, which lets one call check what another sent. The last test goes the other way: C++
// bodies run under the guard, and the Java exception each leaves pending is read and cleared
// before the next.
constexpr const char* kProbe = "tinyclinic/jvmtest/Probe";
constexpr const char* kText = "()Ljava/lang/String;";

class JniBackendTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test calls into a JVM that did not
  // start.
  void SetUp() override {
    ASSERT_NE(jvmtest::vm(), nullptr) << "the JVM did not start";
    // The sink captures this fixture, so TearDown has to replace it; a line logged later would
    // otherwise be written into a destroyed vector.
    eng::setLogSink([this](eng::LogLevel level, const std::string&, const std::string& message) {
      if (level == eng::LogLevel::Warning) warnings.push_back(message);
    });
  }
  void TearDown() override {
    eng::setLogSink({});
    // printed() holds everything since the JVM started, so a warning caused by one test also fails
    // the tests that run after it.
    EXPECT_EQ(jvmtest::printed().find("WARNING"), std::string::npos) << jvmtest::printed();
  }
  // An empty optional means the call failed; a void method that ran gives the empty text instead.
  std::optional<std::string> call(const char* name, const char* signature,
                                  const std::vector<int>& args = {}) {
    return eng::bridge::callStatic(kProbe, name, signature, args);
  }
  std::vector<std::string> warnings;
};

TEST_F(JniBackendTest, TextsComeBackAsUtf8AndIntsGoAcross) {
  // The literal is split after \x9f because a hex escape swallows every hex digit that follows,
  // and the "e" would become part of it. The balloon is one four-byte sequence, not two encoded
  // surrogates.
  EXPECT_EQ(call("greeting", kText),
            "Gr\xc3\xbc\xc3\x9f"
            "e \xf0\x9f\x8e\x88 \xef\xbf\xbd!");
  EXPECT_EQ(call("nothing", kText), "");  // a null String is the empty text
  EXPECT_EQ(call("keep", "(III)V", {1, -2, 2147483647}), "");
  EXPECT_EQ(call("kept", kText), "1,-2,2147483647");
  EXPECT_TRUE(warnings.empty());
}

TEST_F(JniBackendTest, EachKindOfFailureFailsTheCallWithOneWarning) {
  struct Case {
    const char* classPath;
    const char* name;
    const char* signature;
    std::vector<int> args;
    const char* warning;
  };
  const Case cases[] = {
      {kProbe, "fail", "()V", {}, "threw java.lang.IllegalStateException: probe failure"},
      {kProbe, "missing", "()V", {}, "no static method"},
      {kProbe, "greeting", "()V", {}, "no static method"},  // another signature
      {kProbe, "answer", "()I", {}, "only int arguments and a void or String result"},
      {kProbe, "keep", "(III)V", {1, 2}, "called with 2 arguments"},
      {"tinyclinic/jvmtest/Missing", "greeting", kText, {}, "no such class"},
  };
  for (const Case& c : cases) {
    warnings.clear();
    // Three identical failures must leave a single warning, so the facility has to remember what
    // it has already reported.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(eng::bridge::callStatic(c.classPath, c.name, c.signature, c.args), std::nullopt)
          << c.name << c.signature;
    // Fatal, because warnings[0] is read next.
    ASSERT_EQ(warnings.size(), 1u) << c.name << c.signature;
    EXPECT_NE(warnings[0].find(std::string(c.classPath) + "." + c.name + c.signature),
              std::string::npos)
        << warnings[0];
    EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
  }
  EXPECT_EQ(call("kept", kText).has_value(), true);  // the JVM is fine afterwards
}

TEST_F(JniBackendTest, ANativeThreadIsAttachedForItsCallsAndDetachedWhenItEnds) {
  std::string before = *call("threads", kText);
  std::optional<std::string> during, text;
  std::thread([&] {
    text = call("greeting", kText);
    // Counted inside the thread while it is still attached; the results are checked only after
    // join, so nothing is read while it is being written.
    during = call("threads", kText);
  }).join();
  EXPECT_TRUE(text.has_value());
  ASSERT_TRUE(during.has_value());
  EXPECT_EQ(std::stoi(*during), std::stoi(before) + 1);
  EXPECT_EQ(*call("threads", kText), before);
}

TEST_F(JniBackendTest, ManyCallsKeepNoLocalReferences) {
  // This thread never returns to a Java caller, which would free its local references, so each
  // call has to release its own.
  for (int i = 0; i < 200; ++i) {
    call("greeting", kText);
    call("keep", "(III)V", {i, i, i});
  }
  EXPECT_EQ(call("kept", kText), "199,199,199");
  // TearDown: -Xcheck:jni reports a frame holding more local references than it asked for.
}

// The pending Java exception, cleared, as "class: message".
std::string takePending(JNIEnv* env) {
  jthrowable thrown = env->ExceptionOccurred();
  if (!thrown) return "nothing thrown";
  // JNI allows very few calls while an exception is pending, so it is cleared before the class and
  // its toString are looked up.
  env->ExceptionClear();
  jclass type = env->GetObjectClass(thrown);
  jmethodID toString = env->GetMethodID(type, "toString", "()Ljava/lang/String;");
  auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
  std::string out = env->ExceptionCheck() ? "toString threw" : eng::bridge::utf8(env, text);
  env->ExceptionClear();
  env->DeleteLocalRef(text);
  env->DeleteLocalRef(type);
  env->DeleteLocalRef(thrown);
  return out;
}

TEST_F(JniBackendTest, CppExceptionsOfANativeMethodAreThrownInJava) {
  JNIEnv* env = jvmtest::env();
  struct Case {
    std::function<jint()> body;
    const char* thrown;
  };
  const Case cases[] = {
      {[]() -> jint { throw std::bad_alloc(); },
       "java.lang.OutOfMemoryError: the game ran out of memory"},
      // Text beyond the basic plane arrives whole: a surrogate pair, not modified UTF-8 mojibake.
      {[]() -> jint { throw std::runtime_error("no \xf0\x9f\x8e\x88 for \xc3\xbc"); },
       "java.lang.IllegalStateException: the game failed: no \xf0\x9f\x8e\x88 for \xc3\xbc"},
      {[]() -> jint { throw 42; }, "java.lang.IllegalStateException: the game failed"},
  };
  for (const Case& c : cases) {
    // A body that throws yields 0, and its Java exception stays pending until takePending clears
    // it for the next row.
    EXPECT_EQ(eng::bridge::guardedCall(env, c.body), 0);
    EXPECT_EQ(takePending(env), c.thrown);
  }
  EXPECT_EQ(eng::bridge::guardedCall(env, [] { return jint{7}; }), 7);
  EXPECT_FALSE(env->ExceptionCheck());
}

}  // namespace
