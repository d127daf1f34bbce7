package com.sdk.velmora;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * A faulty SDK bridge class for the JVM tests: isIconLoaded throws, bannerHeight answers an int
 * instead of a String, showIconAd is missing. The rest answers and records like the demo SDK.
 */
public final class VelmoraLumex {
  private static final List<String> calls = new ArrayList<>();

  private VelmoraLumex() {}

  public static synchronized void reset() {
    calls.clear();
  }

  public static synchronized List<String> calls() {
    return new ArrayList<>(calls);
  }

  public static synchronized String isIconLoaded() {
    record("isIconLoaded");
    throw new IllegalStateException("no icon ad today");
  }

  public static synchronized int bannerHeight() {
    record("bannerHeight");
    return 153;
  }

  public static synchronized String isAlertLoaded() {
    record("isAlertLoaded");
    return "YES";
  }

  public static synchronized void ShowAlertAD() {
    record("ShowAlertAD");
  }

  public static synchronized void interstitialAd() {
    record("interstitialAd");
  }

  public static synchronized void RewardVideoAD() {
    record("RewardVideoAD");
  }

  public static synchronized void moreApps() {
    record("moreApps");
  }

  public static synchronized void bannerAdTop() {
    record("bannerAdTop");
  }

  public static synchronized void bannerAdBottom() {
    record("bannerAdBottom");
  }

  public static synchronized void hideBanner() {
    record("hideBanner");
  }

  public static synchronized void showRectangleBanner(int position) {
    record("showRectangleBanner", position);
  }

  public static synchronized void rectangleBannerHide() {
    record("rectangleBannerHide");
  }

  private static void record(String name, int... args) {
    calls.add(args.length == 0 ? name
        : name + Arrays.toString(args).replace('[', '(').replace(']', ')').replace(" ", ""));
  }
}
