package tinyclinic.jvmtest;

import com.sdk.velmora.VelmoraLumex;
import java.util.List;
import tinyclinic.host.HeadlessGame;

/**
 * HeadlessGame.play against calls meant to break it: screens too large to draw, bad scripts
 * whose messages hold any text, and an ad SDK (tests/java/reentrant, first on the class path)
 * that plays a game from inside one. Each fails at once with a Java exception; the library
 * plays on afterwards.
 */
public final class HostileCallsTest {
  public static void main(String[] args) throws Exception {
    screensBeyondTheCommandLinesCapsAreRefused();
    messagesArriveAsTheyWereWritten();
    aGameStartedFromInsideAGameFailsAtOnce(false);
    aGameStartedFromInsideAGameFailsAtOnce(true);
    System.exit(Check.done("HostileCallsTest"));
  }

  static String refusal(String script, int w, int h) {
    try {
      HeadlessGame.play(script, w, h, false);
      return "no exception";
    } catch (RuntimeException e) {
      return e.getClass().getSimpleName() + ": " + e.getMessage();
    }
  }

  static void screensBeyondTheCommandLinesCapsAreRefused() {
    int[][] sizes = {{100000, 100000}, {65536, 65536}, {8193, 1024}, {768, 8193}, {15, 1024},
        {768, -1}};
    for (int[] s : sizes) {
      Check.equal("IllegalArgumentException: the screen must be 16 to 8192 pixels each way, not "
              + s[0] + " x " + s[1],
          refusal("start title\nwait 0.1\nshot never.png\n", s[0], s[1]), "a " + s[0] + " x " + s[1] + " screen");
    }
  }

  static void messagesArriveAsTheyWereWritten() {
    String[][] cases = {
        // A character beyond the basic plane and one of two bytes, whole (no modified-UTF-8
        // mojibake); a NUL and a control character escaped.
        {"tap \uD83C\uDF88\u00FC 5\n", "line 1: '\uD83C\uDF88\u00FC' is not a number"},
        {"wait 1\ntap a\u0000b\u0007 5\n", "line 2: 'a\\x00b\\x07' is not a number"},
        // A word of 10 million digits is cut short in the message.
        {"tap " + "7".repeat(10_000_000) + " 5\n", "line 1: '" + "7".repeat(40) + "...' is out of range"},
    };
    for (String[] c : cases) {
      Check.equal("IllegalArgumentException: " + c[1], refusal(c[0], 768, 1024),
          "the message of " + (c[0].length() > 60 ? c[0].substring(0, 60) + "..." : c[0]));
    }
  }

  // The reentrant SDK's record (the demo SDK this compiles against has none).
  @SuppressWarnings("unchecked")
  static List<String> nestedCalls() throws Exception {
    return (List<String>) VelmoraLumex.class.getMethod("nested").invoke(null);
  }

  static void aGameStartedFromInsideAGameFailsAtOnce(boolean ownThread) throws Exception {
    VelmoraLumex.reset();
    String log = HeadlessGame.play("start title\nwait 1.2\n", 768, 1024, ownThread);
    String where = ownThread ? " (native thread)" : "";
    List<String> nested = nestedCalls();
    Check.truth(!nested.isEmpty(), "the SDK's bannerHeight was called" + where);
    for (String n : nested) {
      Check.truth(n.startsWith("IllegalStateException: HeadlessGame.play was called while this thread plays a game"),
          "the call from inside the game fails" + where + ": " + n);
    }
    Check.equal(List.of("MainScreen"), Check.scenes(log), "the outer game played on" + where);
  }

  private HostileCallsTest() {}
}
