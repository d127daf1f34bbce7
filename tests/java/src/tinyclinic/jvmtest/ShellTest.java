package tinyclinic.jvmtest;

import com.sdk.velmora.VelmoraLumex;
import com.sdk.velmora.VelmoraRewardedAdmob;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import tinyclinic.host.HeadlessGame;

/**
 * The game library in this JVM plays the shell on a 1080 x 1920 screen with the demo SDK of
 * com.sdk.velmora: every ad call of the game's log arrives in VelmoraLumex with its arguments.
 * Argument: the source folder (for the level walkthrough script).
 */
public final class ShellTest {
  static final int W = 1080, H = 1920;

  /** Splash, title, level selection, the arm doctor level, its exit popup twice, more games. */
  static final String SHELL = String.join("\n",
      "start splash",
      "wait 8.5",
      "tap 367 118", // splash: play
      "wait 1",
      "tap 168 354", // title: play
      "wait 1",
      "tap 390 475", // level selection: the arm doctor
      "wait 2",
      "dump",
      "tap 698 915", // the panel's more games
      "wait 1",
      "tap 60 915", // the panel's menu: the exit popup
      "wait 1",
      "tap 636 76", // no: the level goes on
      "wait 1",
      "tap 60 915",
      "wait 1",
      "tap 132 76", // yes: back to the level selection
      "wait 1.5",
      "");

  public static void main(String[] args) throws Exception {
    Class.forName("tinyclinic.host.HeadlessGame"); // loads the library
    Check.equal("showIconAd(46,350,140,187)", Check.iconAd(83, 787, W, H),
        "the expected icon rectangle of (83, 787)");
    entryPointsWithoutAListenerDoNothing();
    String first = shellCallsArriveInJava(false);
    String second = shellCallsArriveInJava(true);
    Check.equal(Check.adCalls(first, true), Check.adCalls(second, true),
        "the game on a native thread makes the same calls");
    levelAndLoadingScreenCallsArriveInJava(Path.of(args[0]));
    aBadScriptThrows();
    System.exit(Check.done("ShellTest"));
  }

  static void entryPointsWithoutAListenerDoNothing() {
    VelmoraLumex.reset();
    VelmoraRewardedAdmob rewarded = new VelmoraRewardedAdmob();
    rewarded.VelmoraOnRewardADLoaded();
    rewarded.VelmoraOnRewardAdFailedToLoad();
    rewarded.VelmoraOnUserEarnedReward();
    Check.equal(List.of(), VelmoraLumex.calls(), "the rewarded-ad entry points call nothing");
  }

  static String shellCallsArriveInJava(boolean ownThread) {
    VelmoraLumex.reset();
    VelmoraLumex.load(H);
    String log = HeadlessGame.play(SHELL, W, H, ownThread);
    String where = ownThread ? " (native thread)" : "";

    Check.equal(List.of("QuillopLoadingScreen", "MainScreen", "LevelScreen", "ArmDoctorLevelPlay",
                    "LevelScreen"),
        Check.scenes(log), "the scenes" + where);
    Check.equal(List.of(), Check.warnings(log), "no warnings" + where);
    Check.timesAreJsonNumbers(log, "the times" + where);
    Check.equal(List.of(), Check.adCalls(log, false), "no failed ad calls" + where);
    List<String> calls = VelmoraLumex.calls();
    Check.equal(Check.adCalls(log, true), calls, "every ad call arrived in Java, in order" + where);

    // The arm doctor's icon ad at (83, 787), lowered like the layer under the 153 px banner.
    int banner = (int) (H * VelmoraLumex.BANNER_SHARE);
    String armIcon = Check.iconAd(83, 787 - (float) (banner * 787) / H, W, H);
    String hidden = "showIconAd(0," + H + ",0,0)";
    Check.inOrder(List.of("bannerHeight", "bannerAdTop", // launch
                      "ShowAlertAD", // splash: play
                      "interstitialAd", "isIconLoaded", armIcon, // level selection: a level
                      "moreApps", // the panel's more button
                      hidden, "hideBanner", "showRectangleBanner(1)", // the popup opens
                      "bannerAdTop", "rectangleBannerHide", "isIconLoaded", armIcon, // no
                      hidden, "hideBanner", "showRectangleBanner(1)", // again
                      "bannerAdTop", "rectangleBannerHide", "isIconLoaded"), // yes
        calls, "the shell's ad calls" + where);
    Check.truth(Check.dumps(log).size() == 1 && Check.dumps(log).get(0).contains("\"name\":\"iconAd\""),
        "the level shows its icon-ad frame" + where);
    Check.equal(VelmoraLumex.Banner.TOP, VelmoraLumex.banner(), "the banner is back" + where);
    Check.truth(!VelmoraLumex.rectangleShown(), "the rectangle banner is gone" + where);
    return log;
  }

  static void levelAndLoadingScreenCallsArriveInJava(Path source) throws Exception {
    // The level's walkthrough, made without ads (no banner squash), then its next button.
    String script = Files.readString(source.resolve("tests/levels/arm_doctor_walkthrough.tcs"))
        + "\ntap 706 825\nwait 8\n";
    VelmoraLumex.reset();
    String log = HeadlessGame.play(script, W, H, false);
    Check.equal(List.of("ArmDoctorLevelPlay", "Loading_AD", "HandDoctorBackPlay"),
        Check.scenes(log), "the level, the loading screen, the next level");
    Check.equal(List.of(), Check.warnings(log), "no warnings in the level");
    List<String> calls = VelmoraLumex.calls();
    Check.equal(Check.adCalls(log, true), calls, "every ad call of the level arrived in Java");
    String hidden = "showIconAd(0," + H + ",0,0)";
    Check.inOrder(List.of("showRectangleBanner(1)", "hideBanner", "isIconLoaded", hidden,
                      "rectangleBannerHide", "bannerAdTop", "interstitialAd"),
        calls, "the loading screen's ad calls");
  }

  static void aBadScriptThrows() {
    try {
      HeadlessGame.play("wait 1\nhop 3 4\n", W, H, false);
      Check.truth(false, "a bad script throws");
    } catch (IllegalArgumentException e) {
      Check.truth(e.getMessage().startsWith("line 2:"), "the error names the line: " + e.getMessage());
    }
  }

  private ShellTest() {}
}
