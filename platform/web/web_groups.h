// Asset groups the page is still fetching (it streams one bundle per scene group): a scene change
// that needs one waits for it, and the page hears what a held change waits for so it can show it.
#pragma once

namespace plat {

/// Makes the scene manager ask this host which groups are in; before the game starts.
void installGroupCheck();
/// Tells the page (Module.onHold) when the groups a held scene change waits for change: an array
/// of group names, empty once nothing waits. Once a frame.
void reportHeldGroups();

}  // namespace plat
