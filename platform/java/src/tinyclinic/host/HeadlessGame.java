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
   * the other. A bad script throws IllegalArgumentException.
   */
  public static native String play(String script, int widthPx, int heightPx, boolean ownThread);
}
