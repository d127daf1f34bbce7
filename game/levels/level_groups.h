// The asset groups (the pack's groups.tsv) the game's scenes draw on, for the scenes to name when
// they are opened; the one place the group names are spelled.
#pragma once

#include "engine/assets/scene_groups.h"

/// The groups the title, level selection, loading screen and popup draw on: the shared "shell".
eng::SceneGroups shellGroups();
/// The groups level N's scenes draw on: the shell's and their own "levelN"; `scene` names the
/// scene's own atlas pages in a level whose scenes have a page set each ("kneeview2").
eng::SceneGroups levelGroups(int level, const char* scene = nullptr);
