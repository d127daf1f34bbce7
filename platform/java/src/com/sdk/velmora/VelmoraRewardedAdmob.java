package com.sdk.velmora;

/**
 * The SDK's rewarded-ad class: tells the native game what became of a rewarded video. The game
 * library holds the three native methods.
 */
public final class VelmoraRewardedAdmob {
  /** A rewarded video is ready to show. */
  public native void VelmoraOnRewardADLoaded();

  /** No rewarded video could be loaded. */
  public native void VelmoraOnRewardAdFailedToLoad();

  /** The player watched the rewarded video to the end. */
  public native void VelmoraOnUserEarnedReward();
}
