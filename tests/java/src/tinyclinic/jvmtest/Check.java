package tinyclinic.jvmtest;

import java.util.ArrayList;
import java.util.List;
import java.util.Objects;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/** Checks that count their failures, and the parts of a game log the JVM tests read. */
final class Check {
  private static int failures;

  private Check() {}

  static void equal(Object want, Object got, String what) {
    if (Objects.equals(want, got)) return;
    failures++;
    System.out.println("FAILED: " + what + "\n  want: " + want + "\n  got:  " + got);
  }

  static void truth(boolean ok, String what) {
    if (ok) return;
    failures++;
    System.out.println("FAILED: " + what);
  }

  /** `want` appears in `got` in this order, other items between. */
  static void inOrder(List<String> want, List<String> got, String what) {
    int i = 0;
    for (String g : got) if (i < want.size() && g.equals(want.get(i))) i++;
    if (i == want.size()) return;
    failures++;
    System.out.println("FAILED: " + what + ": missing " + want.get(i) + " in order in\n  " + got);
  }

  /** Prints the result; the exit code for main. */
  static int done(String name) {
    System.out.println(name + ": " + (failures == 0 ? "passed" : failures + " checks failed"));
    return failures == 0 ? 0 : 1;
  }

  private static final Pattern AD =
      Pattern.compile("\"type\":\"ad\",\"method\":\"(\\w+)\",\"args\":\\[([-\\d,]*)\\],\"found\":(true|false)");
  private static final Pattern SCENE = Pattern.compile("\"type\":\"scene\",\"name\":\"(\\w+)\"");
  private static final Pattern WARNING = Pattern.compile("\"type\":\"warning\",\"message\":\"(.*)\"}");

  private static final Pattern LINE =
      Pattern.compile("\\{\"t\":-?\\d+(\\.\\d+)?(e[-+]\\d+)?,\"type\":\"\\w+\"[,}].*");

  /** Every line of the log starts with its time as a JSON number (a point, never a comma). */
  static void timesAreJsonNumbers(String log, String what) {
    for (String line : log.split("\n")) {
      if (LINE.matcher(line).matches()) continue;
      failures++;
      System.out.println("FAILED: " + what + ": " + line);
      return;
    }
  }

  /** The log's ad calls that `found` says, written like VelmoraLumex.calls(). */
  static List<String> adCalls(String log, boolean found) {
    List<String> out = new ArrayList<>();
    Matcher m = AD.matcher(log);
    while (m.find()) {
      if (Boolean.parseBoolean(m.group(3)) != found) continue;
      out.add(m.group(2).isEmpty() ? m.group(1) : m.group(1) + "(" + m.group(2) + ")");
    }
    return out;
  }

  static List<String> scenes(String log) {
    return all(SCENE, log);
  }

  static List<String> warnings(String log) {
    return all(WARNING, log);
  }

  /** The log's dump lines. */
  static List<String> dumps(String log) {
    List<String> out = new ArrayList<>();
    for (String line : log.split("\n")) if (line.contains("\"type\":\"dump\"")) out.add(line);
    return out;
  }

  private static List<String> all(Pattern p, String log) {
    List<String> out = new ArrayList<>();
    Matcher m = p.matcher(log);
    while (m.find()) out.add(m.group(1));
    return out;
  }

  /**
   * The icon-ad rectangle the game must pass for a box of 100 x 100 design points centred at
   * (x, y) on a screen of w x h pixels: left, top, width, height, truncated.
   */
  static String iconAd(double x, double y, int w, int h) {
    double sx = w / 768.0, sy = h / 1024.0;
    int left = (int) (w / 2.0 + (x - 50 - 384) * sx);
    int top = (int) (h / 2.0 - (y + 50 - 512) * sy);
    return "showIconAd(" + left + "," + top + "," + (int) (100 * sx) + "," + (int) (100 * sy) + ")";
  }
}
