package tinyclinic.host;

/**
 * The game running headless in this JVM: loads the game library ("tinyclinic" on the library
 * path) and plays the replay tool's scripts on its virtual clock of 1/60 s frames.
 */
public final class HeadlessGame {
  static {
    System.loadLibrary("tinyclinic");
  }

  private HeadlessGame() {}

  /**
   * Plays {@code script} on a screen of {@code widthPx} x {@code heightPx} pixels (e.g. 1080 x
   * 1920) and returns the JSON-lines log. The game runs on the calling thread, or with {@code
   * ownThread} on a native thread of the library's own; calls from several threads play one after
   * the other. A bad script, or a screen side outside 16 to 8192 pixels, throws
   * IllegalArgumentException; a call from inside a game (an ad SDK method the game called)
   * throws IllegalStateException at once, and a failure inside the library an
   * IllegalStateException or OutOfMemoryError: nothing of the library's own crosses into the JVM.
   */
  public static native String play(String script, int widthPx, int heightPx, boolean ownThread);
}
