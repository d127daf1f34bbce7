package tinyclinic.jvmtest;

/** Static methods the JNI backend's tests call: texts, int arguments, failures, threads. */
public final class Probe {
  private static String kept = "";

  private Probe() {}

  public static String greeting() {
    return "Gr\u00fc\u00dfe \ud83c\udf88 \ud800!"; // a supplementary character and a lone surrogate
  }

  public static String nothing() {
    return null;
  }

  public static synchronized void keep(int a, int b, int c) {
    kept = a + "," + b + "," + c;
  }

  public static synchronized String kept() {
    return kept;
  }

  public static void fail() {
    throw new IllegalStateException("probe failure");
  }

  public static int answer() {
    return 42;
  }

  /** The threads the JVM knows, as text. */
  public static String threads() {
    return Integer.toString(Thread.getAllStackTraces().size());
  }
}
