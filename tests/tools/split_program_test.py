#!/usr/bin/env python3
"""Which functions split_program.py sends to the browser program's second part, on small call
graphs in binaryen's names: the named scene code and what only it reaches go; other functions
that an export, the table or a function that stays reaches stay, whatever their names."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "../../platform/web"))
import split_program  # noqa: E402


def second(calls, roots):
    return sorted(split_program.second_part(calls, roots))


class SecondPart(unittest.TestCase):
    def test_named_code_and_what_only_it_reaches(self):
        calls = {
            "main": {"QuillopLoadingScreen::createScene\\28\\29", "LegDoctorPlay::sceneGroups\\28\\29"},
            "QuillopLoadingScreen::createScene\\28\\29": {"eng::Sprite::create\\28\\29"},
            "eng::Sprite::create\\28\\29": set(),
            "LegDoctorPlay::createScene\\28\\29": {"LegDoctorPlay::openSkin\\28\\29", "eng::act::jumpTo\\28\\29"},
            "LegDoctorPlay::openSkin\\28\\29": {"eng::Sprite::create\\28\\29"},
            "LegDoctorPlay::sceneGroups\\28\\29": set(),
            "eng::act::jumpTo\\28\\29": set(),
        }
        self.assertEqual(second(calls, {"main", "LegDoctorPlay::createScene\\28\\29"}), [
            "LegDoctorPlay::createScene\\28\\29", "LegDoctorPlay::openSkin\\28\\29", "eng::act::jumpTo\\28\\29"])

    def test_table_entries_and_scene_groups_stay(self):
        # An engine function in the table (a vtable's) that only a level calls, and the groups
        # the launch asks a level for through a table of functions.
        calls = {
            "main": {"QuillopLoadingScreen::onEnter\\28\\29"},
            "QuillopLoadingScreen::onEnter\\28\\29": set(),
            "LegPalmDoctorPlay::tap\\28\\29": {"eng::Action::update\\28\\29"},
            "eng::Action::update\\28\\29": set(),
            "LegPalmDoctorPlay::sceneGroups\\28\\29": set(),
        }
        roots = {"main", "eng::Action::update\\28\\29", "LegPalmDoctorPlay::tap\\28\\29",
                 "LegPalmDoctorPlay::sceneGroups\\28\\29"}
        self.assertEqual(second(calls, roots), ["LegPalmDoctorPlay::tap\\28\\29"])

    def test_standard_library_names_of_a_level_stay_with_their_callers(self):
        alloc = ("std::__2::allocator<std::__2::__function::__func<LegDoctorPlay::openSkin\\28\\29::$_0>"
                 ">::allocate\\28unsigned\\20long\\29")
        calls = {"main": {alloc}, alloc: set()}
        self.assertEqual(second(calls, {"main"}), [])


if __name__ == "__main__":
    unittest.main()
