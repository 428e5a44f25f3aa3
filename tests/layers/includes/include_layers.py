#!/usr/bin/env python3
"""Checks that every project include goes down the layers.

Each source folder is one unit (engine/<layer>, render, platform, platform/<kind>,
game/<folder>, app); a unit may include itself and the units its rule names, nothing
else. Only project includes count: `#include "<top>/..."` with <top> one of the
folders below. Run with the source root (default: this checkout); exits 1 and names
every file, line and include that breaks a rule.
"""
import pathlib
import re
import sys

ENGINE_LAYERS = ["core", "assets", "tween", "physics", "anim", "input", "ui", "camera",
                 "fx", "audio", "services"]
ENGINE = {f"engine/{layer}" for layer in ENGINE_LAYERS}

# The engine layers: each only the ones below it that it links (engine/<layer>/CMakeLists.txt).
RULES = {f"engine/{layer}": {"engine/core"} for layer in ENGINE_LAYERS}
RULES["engine/core"] = set()
RULES["engine/ui"] = {"engine/core", "engine/input"}
RULES["engine"] = ENGINE  # EngineSetup composes every layer

RULES["render"] = ENGINE
RULES["render/tools"] = ENGINE | {"render"}  # build-time tools (the font atlas's baker)
RULES["platform"] = ENGINE | {"render"}
for kind in ["headless", "desktop", "web"]:
    RULES[f"platform/{kind}"] = ENGINE | {"render", "platform"}

# The game's folders, lowest first; each may include the folders before it.
GAME_ORDER = ["core", "player", "track", "boss", "lobby", "level"]
for i, folder in enumerate(GAME_ORDER):
    RULES[f"game/{folder}"] = ENGINE | {f"game/{below}" for below in GAME_ORDER[:i]}
RULES["game"] = ENGINE | {f"game/{folder}" for folder in GAME_ORDER}  # GameTypes

RULES["app"] = None  # the app may include anything

TOPS = ("engine", "render", "platform", "game", "app")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def unit_of(path):
    """The unit a root-relative path ("game/track/Gate.h") belongs to, or None."""
    parts = path.split("/")
    if parts[0] not in TOPS:
        return None
    if parts[0] == "app" or len(parts) == 2:
        return parts[0]
    return f"{parts[0]}/{parts[1]}"


def check(root):
    """Every broken rule under root, as "file:line: unit includes "x" (a unit)"."""
    root = pathlib.Path(root)
    faults = []
    for top in TOPS:
        for source in sorted((root / top).rglob("*")):
            if source.suffix not in (".h", ".cpp") or not source.is_file():
                continue
            name = source.relative_to(root).as_posix()
            unit = unit_of(name)
            if unit not in RULES:
                faults.append(f"{name}: folder {unit} has no include rule")
                continue
            allowed = RULES[unit]
            text = source.read_text(encoding="utf-8")
            for number, line in enumerate(text.splitlines(), 1):
                match = INCLUDE.match(line)
                target = unit_of(match.group(1)) if match else None
                if target is None or target == unit or allowed is None:
                    continue
                if target in allowed:
                    continue
                faults.append(f'{name}:{number}: {unit} may not include "{match.group(1)}" '
                              f"({target})")
    return faults


def main(argv):
    root = argv[1] if len(argv) > 1 else pathlib.Path(__file__).resolve().parents[3]
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) break the layers (docs/architecture.md, \"Include rules\")")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
