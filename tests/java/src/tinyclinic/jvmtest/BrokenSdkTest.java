package tinyclinic.jvmtest;

import com.sdk.velmora.VelmoraLumex;
import java.util.ArrayList;
import java.util.List;
import tinyclinic.host.HeadlessGame;

/**
 * The shell against a faulty VelmoraLumex (tests/java/broken on the class path first): a method
 * that throws, one with another signature and a missing one each fail their calls with one
 * warning, and the game goes on as it does without ads.
 */
public final class BrokenSdkTest {
  public static void main(String[] args) {
    VelmoraLumex.reset();
    String log = HeadlessGame.play(ShellTest.SHELL, ShellTest.W, ShellTest.H, false);

    Check.equal(List.of("QuillopLoadingScreen", "MainScreen", "LevelScreen", "ArmDoctorLevelPlay",
                    "LevelScreen"),
        Check.scenes(log), "the game goes on through the shell");
    List<String> warnings = Check.warnings(log);
    Check.equal(3, warnings.size(), "three warnings: " + warnings);
    for (String method : List.of("isIconLoaded()Ljava/lang/String;", "bannerHeight()Ljava/lang/String;",
             "showIconAd(IIII)V")) {
      long n = warnings.stream().filter(w -> w.contains("VelmoraLumex." + method)).count();
      Check.equal(1L, n, "one warning for " + method);
    }
    Check.truth(warnings.stream().anyMatch(w -> w.contains("no icon ad today")),
        "the warning tells the exception");

    // The failed calls are those of the three faulty methods, each made many times.
    List<String> failed = Check.adCalls(log, false);
    List<String> faultyNames = new ArrayList<>();
    for (String c : failed) faultyNames.add(c.replaceAll("\\(.*", ""));
    Check.equal(List.of("bannerHeight", "isIconLoaded", "showIconAd"),
        faultyNames.stream().distinct().sorted().toList(), "the failed calls");
    Check.truth(faultyNames.stream().filter("bannerHeight"::equals).count() > 5,
        "bannerHeight is asked every second");
    // A throwing method was reached; the others were not.
    List<String> calls = VelmoraLumex.calls();
    List<String> reached = new ArrayList<>(Check.adCalls(log, true));
    for (String c : failed) if (c.equals("isIconLoaded")) reached.add("isIconLoaded");
    Check.equal(reached.stream().sorted().toList(), calls.stream().sorted().toList(),
        "every call of a method that exists arrived in Java");
    Check.inOrder(List.of("bannerAdTop", "ShowAlertAD", "interstitialAd", "moreApps", "hideBanner",
                      "showRectangleBanner(1)", "bannerAdTop", "rectangleBannerHide"),
        calls, "the other calls");
    // No icon ad without an answer: the level shows no icon-ad frame.
    Check.truth(Check.dumps(log).size() == 1 && !Check.dumps(log).get(0).contains("\"name\":\"iconAd\""),
        "no icon-ad frame");
    System.exit(Check.done("BrokenSdkTest"));
  }

  private BrokenSdkTest() {}
}
