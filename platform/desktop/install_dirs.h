// Where an installed program finds its data: the asset pack in the share folder beside the
// program's own (<prefix>/games/tinyclinic reads <prefix>/share/games/tinyclinic).
#pragma once

#include <string>

namespace plat {

/// The installed pack beside the running program, or "" when there is none (a program run
/// from its build tree, whose pack is the one built with it).
std::string installedPackDir();

}  // namespace plat
