// One JVM in this process for the JNI tests: our SDK jar and the probe jar on its class path,
// -Xcheck:jni on, and everything it prints kept for the tests to read.
#pragma once

#include <jni.h>

#include <string>

namespace jvmtest {

/// The process's JVM, created on first use; the static-method facility calls through it.
JavaVM* vm();
/// The calling thread's JNIEnv (the test's main thread is attached).
JNIEnv* env();
/// What the JVM has printed so far (its -Xcheck:jni warnings among it).
std::string printed();
/// Calls a static void method without arguments on a class of the class path ("a/b/C").
void callVoid(const char* classPath, const char* name);
/// Calls a static no-argument method and returns its result's toString().
std::string callText(const char* classPath, const char* name, const char* signature);

}  // namespace jvmtest
