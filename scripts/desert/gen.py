"""Makes the Desert's data: its pictures, templates, animations and sounds (assets/*/Desert/) and
its scene (assets/scenes/Desert.json, built on the Jungle's rig: camera, panels, HUD, clean-up
volumes). Run it after changing the Jungle's scene or anything here:

    python3 scripts/desert/gen.py

It writes every Desert folder afresh; the output is the same on every run."""
import sys, os, shutil
sys.path.insert(0, os.path.dirname(__file__))
import art_enemies, art_props, art_bg, things, pieces, scene, sounds

def main(with_boss=False):
    base = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
    for kind in ("templates", "pictures", "animations", "sounds"):
        shutil.rmtree(os.path.join(base, kind, "Desert"), ignore_errors=True)
    art_enemies.make(); art_props.make(); art_bg.make()
    import art_boss; art_boss.make()
    things.make()
    if with_boss:
        import boss; boss.make()
    made = pieces.make()
    leadups, arena = pieces.boss_pieces(with_boss)
    scene.backgrounds()
    sounds.effects(); sounds.music()
    F = "Desert/"
    sub = [
        {"name": "Dunes", "component": {"type": "MinMaxThread", "startingprefab": made["DunesStart"], "endingprefab": made["DunesEnd"],
            "middleprefabs": [made[k] for k in ("DuneFlat", "DuneRoll", "DuneGap", "Quicksand", "DuneCrates", "DuneCrest")], "min": 2, "max": 5}},
        {"name": "Canyon", "component": {"type": "RandomMinThread",
            "prefabs": [made[k] for k in ("CanyonFloor", "CanyonLedges", "CanyonArch", "CanyonGap", "CanyonSteps", "CanyonBoulder", "CanyonGate")], "min": 3}},
        {"name": "Refinery", "component": {"type": "MinMaxThread", "startingprefab": made["RefineryStart"], "endingprefab": made["RefineryEnd"],
            "middleprefabs": [made[k] for k in ("PipeRun", "PumpjackYard", "BarrelRoll", "Catwalk", "CrateYard", "TankFarm")], "min": 1, "max": 4}},
        {"name": "Scrapyard", "component": {"type": "RandomMinThread",
            "prefabs": [made[k] for k in ("ScrapFlat", "ScrapHeap", "ScrapMagnet", "ScrapGap", "ScrapExit")], "min": 2}},
        {"name": "Temple", "component": {"type": "MinMaxThread", "startingprefab": made["TempleStart"], "endingprefab": made["TempleEnd"],
            "middleprefabs": [made[k] for k in ("TempleColonnade", "TempleTiles", "TempleSpikes", "TempleIdol")], "min": 1, "max": 3}},
    ]
    scene.scene(sub, leadups, arena, sounds.music_states(), ["Forklift", "Bulldozer", "Antlion", "Flamethrower", "Drone"], 850)

if __name__ == "__main__":
    main("--noboss" not in sys.argv)
