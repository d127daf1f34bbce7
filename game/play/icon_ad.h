// The icon ad a scene places when it is created: the native icon through the ad bridge, lowered
// with the banner squash, and the pulsing frame drawn around it; the point is kept for the popup.
#pragma once

#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

/// The icon ad of a scene at design point (X, Y), e.g. (85, 107): shows the native icon and a
/// pulsing "Ad_Icon.png" frame on `scene` (returned, named "iconAd"), or hides it (null).
/// Records (X, Y) in StoreiconadX / StoreiconadY either way.
eng::Sprite* placeIconAd(eng::Node* scene, float X, float Y);

/// Shows the native icon ad (100 x 100 points) for the ad point (X, Y) of a scene whose layer a
/// banner of `bannerHeight` pixels squashes: y drops by bannerHeight * Y over the device height
/// (not at all before launch has read the screen). `scaleX`, `scaleY`: the layout factors (1).
void showIconAdBelowBanner(float X, float Y, int bannerHeight, float scaleX, float scaleY);
