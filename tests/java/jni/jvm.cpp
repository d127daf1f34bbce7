/*
 * Starts one JVM inside the test process and gives the tests small helpers for calling static Java
 * methods in it. vm() creates it on first use and connects it to the engine's bridge; env() and
 * both call helpers go through vm(), so no separate setup call is needed. What the JVM prints
 * arrives through a hook and collects under a mutex until printed() copies it out.
 */
#include "tests/java/jni/jvm.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "engine/bridge/jni_backend.h"

namespace jvmtest {

namespace {

std::mutex printedMutex;
std::string printedText;

// Text past 2047 characters is cut, though the return value still counts the full length. The lock
// is needed because JVM threads may print while a test reads.
jint JNICALL keepPrinted(FILE*, const char* format, va_list args) {
  char buf[2048];
  int n = std::vsnprintf(buf, sizeof buf, format, args);
  std::lock_guard<std::mutex> lock(printedMutex);
  printedText += buf;
  return n;
}

JNIEnv* mainEnv = nullptr;

JavaVM* create() {
  std::string classPath = std::string("-Djava.class.path=") + TC_JAVA_CLASS_PATH;
  JavaVMOption options[] = {
      {const_cast<char*>(classPath.c_str()), nullptr},
      {const_cast<char*>("-Xcheck:jni"), nullptr},
      {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&keepPrinted)},
  };
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = sizeof options / sizeof options[0];
  args.options = options;
  JavaVM* created = nullptr;
  void* e = nullptr;
  if (JNI_CreateJavaVM(&created, &e, &args) != JNI_OK) return nullptr;
  mainEnv = static_cast<JNIEnv*>(e);
  eng::bridge::useJni(created);
  return created;
}

}  // namespace

JavaVM* vm() {
  // The static runs create() once, even with several threads calling; a failed start is kept as
  // null and not tried again.
  static JavaVM* theVm = create();
  return theVm;
}

JNIEnv* env() {
  vm();
  return mainEnv;
}

std::string printed() {
  std::lock_guard<std::mutex> lock(printedMutex);
  return printedText;
}

void callVoid(const char* classPath, const char* name) {
  JNIEnv* e = env();
  jclass type = e->FindClass(classPath);
  ASSERT_NE(type, nullptr) << classPath;
  jmethodID id = e->GetStaticMethodID(type, name, "()V");
  ASSERT_NE(id, nullptr) << name;
  e->CallStaticVoidMethod(type, id);
  EXPECT_FALSE(e->ExceptionCheck());
  e->DeleteLocalRef(type);
}

std::string callText(const char* classPath, const char* name, const char* signature) {
  JNIEnv* e = env();
  jclass type = e->FindClass(classPath);
  jmethodID id = type ? e->GetStaticMethodID(type, name, signature) : nullptr;
  if (!id) {
    // A failed lookup leaves a Java exception pending, which must be cleared before further JNI
    // calls.
    e->ExceptionClear();
    ADD_FAILURE() << "no " << classPath << "." << name << signature;
    return {};
  }
  jobject result = e->CallStaticObjectMethod(type, id);
  if (e->ExceptionCheck() || !result) {
    e->ExceptionClear();
    ADD_FAILURE() << classPath << "." << name << " threw or gave null";
    e->DeleteLocalRef(type);
    return {};
  }
  jclass objectType = e->FindClass("java/lang/Object");
  // toString is looked up on Object so that a result of any class works, such as a List as well as
  // a String.
  jmethodID toString = e->GetMethodID(objectType, "toString", "()Ljava/lang/String;");
  auto text = static_cast<jstring>(e->CallObjectMethod(result, toString));
  EXPECT_FALSE(e->ExceptionCheck());
  std::string out = eng::bridge::utf8(e, text);
  e->DeleteLocalRef(text);
  e->DeleteLocalRef(objectType);
  e->DeleteLocalRef(result);
  e->DeleteLocalRef(type);
  return out;
}

}  // namespace jvmtest
