package com.sdk.velmora;

import java.util.ArrayList;
import java.util.List;
import tinyclinic.host.HeadlessGame;

/**
 * An SDK bridge class for the JVM tests whose bannerHeight plays a game itself, as an SDK
 * calling back into its host might; what each such call did is kept. It has no other method.
 */
public final class VelmoraLumex {
  private static final List<String> nested = new ArrayList<>();

  private VelmoraLumex() {}

  public static synchronized void reset() {
    nested.clear();
  }

  /** What the calls from inside the game gave: "returned", or the exception's class and text. */
  public static synchronized List<String> nested() {
    return new ArrayList<>(nested);
  }

  public static synchronized String bannerHeight() {
    try {
      HeadlessGame.play("wait 0.1\n", 768, 1024, false);
      nested.add("returned");
    } catch (RuntimeException e) {
      nested.add(e.getClass().getSimpleName() + ": " + e.getMessage());
    }
    return "0";
  }
}
