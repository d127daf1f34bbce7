// What a JVM loads with System.loadLibrary("tinyclinic"): the game with its ad bridge over JNI
// (JNI_OnLoad switches the static-method facility to the JVM), the SDK's rewarded-ad entry
// points (game/ads) and the natives of tinyclinic.host.HeadlessGame.
#include <jni.h>

#include <mutex>
#include <string>
#include <thread>

#include "engine/bridge/jni_backend.h"
#include "game/launch/launch.h"
#include "replay/game_target.h"
#include "replay/replay.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  eng::bridge::useJni(vm);
  return JNI_VERSION_1_6;
}

JNIEXPORT jstring JNICALL Java_tinyclinic_host_HeadlessGame_play(JNIEnv* env, jclass,
                                                                 jstring script, jint widthPx,
                                                                 jint heightPx,
                                                                 jboolean ownThread) {
  std::string text = eng::bridge::utf8(env, script);
  eng::Size screen{static_cast<float>(widthPx), static_cast<float>(heightPx)};
  replay::Result result;
  // The engine's singletons are the process's: one game at a time.
  static std::mutex oneGame;
  std::lock_guard<std::mutex> lock(oneGame);
  auto run = [&] {
    launch::setUpAssetRoots("");
    replay::GameTarget target(screen);
    result = replay::runHeadless(text, target, nullptr, screen);
  };
  if (ownThread) {
    std::thread(run).join();
  } else {
    run();
  }
  if (result.exitCode != 0) {
    jclass type = env->FindClass("java/lang/IllegalArgumentException");
    if (type) env->ThrowNew(type, result.error.c_str());
    return nullptr;
  }
  std::string log;
  for (const std::string& line : result.log) log += line + '\n';
  return eng::bridge::javaString(env, log);
}

}  // extern "C"
