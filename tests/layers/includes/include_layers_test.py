#!/usr/bin/env python3
"""The include checker on small folders it is given: what it lets through and what not."""
import pathlib
import tempfile
import unittest

import include_layers

# (file, the include it holds, whether the checker lets it through)
CASES = [
    ("engine/core/Clock.h", "game/core/GameClass.h", False),  # a game include in the engine
    ("engine/core/Clock.h", "engine/core/Time.h", True),
    ("engine/core/Clock.h", "engine/tween/Tween.h", False),  # core is the lowest layer
    ("engine/ui/Button.h", "engine/input/TouchService.h", True),
    ("engine/fx/Material.h", "engine/camera/CameraBrain.h", False),  # fx links only core
    ("engine/EngineSetup.cpp", "engine/audio/AudioMixer.h", True),
    ("render/Renderer.cpp", "engine/fx/Material.h", True),
    ("render/Renderer.cpp", "platform/FrameDriver.h", False),
    ("render/Renderer.cpp", "game/core/GameClass.h", False),
    ("platform/desktop/Window.cpp", "render/Renderer.h", True),
    ("platform/desktop/Window.cpp", "platform/web/WebPlatform.h", False),
    ("platform/FrameDriver.cpp", "app/Options.h", False),
    ("game/track/Gate.h", "game/player/IAction.h", True),
    ("game/player/Feet.cpp", "game/track/Gate.h", False),  # up the game's order
    ("game/core/GameClass.h", "game/lobby/Lobby.h", False),
    ("game/boss/Boss.cpp", "game/level/GameManager.h", False),  # the duel reaches LevelFlow
    ("game/lobby/ModifierButton.cpp", "game/level/GameManager.h", False),
    ("game/level/GameManager.cpp", "game/lobby/Lobby.h", True),
    ("game/GameTypes.cpp", "game/level/LevelTypes.h", True),
    ("app/Bootstrap.cpp", "platform/web/WebPlatform.h", True),
    ("game/track/Gate.h", "glm/glm.hpp", True),  # not a project include
]


class IncludeLayersTest(unittest.TestCase):
    def check_one(self, path, include):
        with tempfile.TemporaryDirectory() as root:
            source = pathlib.Path(root, path)
            source.parent.mkdir(parents=True)
            source.write_text(f'#pragma once\n#include "{include}"\n', encoding="utf-8")
            return include_layers.check(root)

    def test_cases(self):
        for path, include, allowed in CASES:
            with self.subTest(file=path, include=include):
                faults = self.check_one(path, include)
                if allowed:
                    self.assertEqual(faults, [])
                else:
                    self.assertEqual(len(faults), 1)
                    self.assertIn(f'{path}:2: ', faults[0])
                    self.assertIn(include, faults[0])

    def test_folder_without_rule_is_a_fault(self):
        faults = self.check_one("game/arena/Ring.h", "engine/core/Time.h")
        self.assertEqual(faults, ["game/arena/Ring.h: folder game/arena has no include rule"])

    def test_main_names_the_faults_and_fails(self):
        with tempfile.TemporaryDirectory() as root:
            source = pathlib.Path(root, "engine/core/Clock.h")
            source.parent.mkdir(parents=True)
            source.write_text('#include "game/core/GameClass.h"\n', encoding="utf-8")
            self.assertEqual(include_layers.main(["include_layers.py", root]), 1)
            source.write_text('#include "engine/core/Time.h"\n', encoding="utf-8")
            self.assertEqual(include_layers.main(["include_layers.py", root]), 0)


if __name__ == "__main__":
    unittest.main()
