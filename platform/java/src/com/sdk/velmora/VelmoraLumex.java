package com.sdk.velmora;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * The ad SDK's bridge class that the native game calls: the demo SDK. It draws nothing; it keeps
 * what a real SDK would show (top or bottom banner, rectangle banner, icon ad, a full-screen page)
 * and records every call, like the native demo SDK of the desktop and browser builds.
 */
public final class VelmoraLumex {
  /** Where the banner is. */
  public enum Banner { HIDDEN, TOP, BOTTOM }

  /** Banner height over screen height (0.08: 153 px on a 1920 px screen). */
  public static final float BANNER_SHARE = 0.08f;

  private static final List<String> calls = new ArrayList<>();
  private static boolean loaded;
  private static int screenHeight;
  private static Banner banner = Banner.HIDDEN;
  private static boolean rectangle;
  private static int rectanglePosition = 1;
  private static int[] icon = {0, 0, 0, 0};
  private static String page = "";

  private VelmoraLumex() {}

  /** The ads have loaded for a screen {@code screenHeightPx} high (e.g. 1920): YES answers. */
  public static synchronized void load(int screenHeightPx) {
    loaded = true;
    screenHeight = screenHeightPx;
  }

  /** Back to the state at start: nothing loaded, shown or recorded. */
  public static synchronized void reset() {
    calls.clear();
    loaded = false;
    screenHeight = 0;
    banner = Banner.HIDDEN;
    rectangle = false;
    rectanglePosition = 1;
    icon = new int[] {0, 0, 0, 0};
    page = "";
  }

  /** Every call so far, in order: the method name, with its arguments, e.g. "showRectangleBanner(1)". */
  public static synchronized List<String> calls() {
    return new ArrayList<>(calls);
  }

  public static synchronized Banner banner() {
    return banner;
  }

  public static synchronized boolean rectangleShown() {
    return rectangle;
  }

  /** The icon ad in screen pixels: left, top, width, height; width 0 when hidden. */
  public static synchronized int[] iconAd() {
    return icon.clone();
  }

  /** The full-screen page showing ("" for none), e.g. "Demo interstitial". */
  public static synchronized String page() {
    return page;
  }

  /** The player closed the full-screen page. */
  public static synchronized void closePage() {
    page = "";
  }

  // The bridge: names and signatures as the native side looks them up.

  public static synchronized String isIconLoaded() {
    record("isIconLoaded");
    return loaded ? "YES" : "NO";
  }

  public static synchronized String isAlertLoaded() {
    record("isAlertLoaded");
    return loaded ? "YES" : "NO";
  }

  public static synchronized String bannerHeight() {
    record("bannerHeight");
    return Integer.toString(loaded ? (int) (screenHeight * BANNER_SHARE) : 0);
  }

  public static synchronized void ShowAlertAD() {
    record("ShowAlertAD");
    open("Demo overlay ad");
  }

  public static synchronized void interstitialAd() {
    record("interstitialAd");
    open("Demo interstitial");
  }

  public static synchronized void RewardVideoAD() {
    record("RewardVideoAD");
    open("Demo rewarded video");
  }

  public static synchronized void moreApps() {
    record("moreApps");
    if (page.isEmpty()) page = "Grown-ups only";  // the parental gate before the list
  }

  public static synchronized void bannerAdTop() {
    record("bannerAdTop");
    banner = Banner.TOP;
  }

  public static synchronized void bannerAdBottom() {
    record("bannerAdBottom");
    banner = Banner.BOTTOM;
  }

  public static synchronized void hideBanner() {
    record("hideBanner");
    banner = Banner.HIDDEN;
  }

  public static synchronized void showRectangleBanner(int position) {
    record("showRectangleBanner", position);
    rectangle = true;
    rectanglePosition = position;
  }

  public static synchronized void rectangleBannerHide() {
    record("rectangleBannerHide");
    rectangle = false;
  }

  /** Moves the icon ad to a rectangle in screen pixels (origin top left); a 0 x 0 box hides it. */
  public static synchronized void showIconAd(int left, int top, int width, int height) {
    record("showIconAd", left, top, width, height);
    icon = new int[] {left, top, width, height};
  }

  private static void open(String title) {
    if (loaded && page.isEmpty()) page = title;
  }

  private static void record(String name, int... args) {
    if (args.length == 0) {
      calls.add(name);
    } else {
      calls.add(name + Arrays.toString(args).replace('[', '(').replace(']', ')').replace(" ", ""));
    }
  }
}
