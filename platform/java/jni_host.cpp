// What a JVM loads with System.loadLibrary("tinyclinic"): the game with its ad bridge over JNI
// (JNI_OnLoad switches the static-method facility to the JVM), the SDK's rewarded-ad entry
// points (game/ads) and the natives of tinyclinic.host.HeadlessGame.
#include <jni.h>

#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "engine/bridge/jni_backend.h"
#include "platform/headless/headless_host.h"
#include "platform/program/headless_run.h"
#include "replay/program.h"

namespace {

// Set on the thread a game runs on: the ad SDK's methods are called there, and one of them
// calling play again would wait for itself.
thread_local bool playing = false;

struct Playing {
  Playing() { playing = true; }
  ~Playing() { playing = false; }
};

jstring play(JNIEnv* env, jstring script, jint widthPx, jint heightPx, bool ownThread) {
  using eng::bridge::throwJava;
  if (playing) {
    throwJava(env, "java/lang/IllegalStateException",
              "HeadlessGame.play was called while this thread plays a game (from an ad SDK "
              "method?): one game at a time");
    return nullptr;
  }
  if (widthPx < plat::kMinScreenSide || widthPx > plat::kMaxScreenSide ||
      heightPx < plat::kMinScreenSide || heightPx > plat::kMaxScreenSide) {
    throwJava(env, "java/lang/IllegalArgumentException",
              "the screen must be " + std::to_string(plat::kMinScreenSide) + " to " +
                  std::to_string(plat::kMaxScreenSide) + " pixels each way, not " +
                  std::to_string(widthPx) + " x " + std::to_string(heightPx));
    return nullptr;
  }
  replay::Program program;
  program.ads.reset();  // the script installs its own
  program.screen = {static_cast<float>(widthPx), static_cast<float>(heightPx)};
  replay::Result result;
  program.moves = replay::parseScript(eng::bridge::utf8(env, script), &result.error);
  // The engine's singletons are the process's: one game at a time.
  static std::mutex oneGame;
  std::lock_guard<std::mutex> lock(oneGame);
  auto run = [&] {
    Playing mark;
    result = plat::runHeadless(std::move(program));
  };
  if (!program.moves) {
    result.exitCode = 2;
  } else if (ownThread) {
    // What the game thread throws is thrown again here, where it becomes a Java exception.
    std::exception_ptr failed;
    std::thread([&] {
      try {
        run();
      } catch (...) {
        failed = std::current_exception();
      }
    }).join();
    if (failed) std::rethrow_exception(failed);
  } else {
    run();
  }
  if (result.exitCode != 0) {
    throwJava(env, "java/lang/IllegalArgumentException", result.error);
    return nullptr;
  }
  std::string log;
  for (const std::string& line : result.log) log += line + '\n';
  return eng::bridge::javaString(env, log);
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  try {
    eng::bridge::useJni(vm);
  } catch (...) {
    return JNI_ERR;
  }
  return JNI_VERSION_1_6;
}

JNIEXPORT jstring JNICALL Java_tinyclinic_host_HeadlessGame_play(JNIEnv* env, jclass,
                                                                 jstring script, jint widthPx,
                                                                 jint heightPx,
                                                                 jboolean ownThread) {
  return eng::bridge::guardedCall(
      env, [&] { return play(env, script, widthPx, heightPx, ownThread == JNI_TRUE); });
}

}  // extern "C"
