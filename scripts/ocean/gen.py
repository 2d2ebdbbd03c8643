"""Makes the Ocean's data: its pictures, templates, animations and sounds (assets/*/Ocean/), its
menu card (assets/pictures/MenuCardOcean.svg) and its scene (assets/scenes/Ocean.json, built on
the Jungle's rig: camera, panels, HUD, clean-up volumes). Run it after changing the Jungle's scene
or anything here:

    python3 scripts/ocean/gen.py

It writes every Ocean folder afresh; the output is the same on every run (the pictures' random
details are seeded)."""
import sys, os, shutil
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import tmpl
ROOT = os.path.abspath(os.path.join(HERE, '..', '..'))
tmpl.ROOT = ROOT
import pics_actors, pics_bg, props_extra, pieces, actors, sounds, scene, boss

for kind in ('templates', 'pictures', 'animations', 'sounds'):
    shutil.rmtree(os.path.join(ROOT, 'assets', kind, 'Ocean'), ignore_errors=True)
pics_actors.all_actors(ROOT)
pics_bg.all_bg(ROOT)
props_extra.all_props(ROOT)
pieces.all_pieces(ROOT)
boss.all_boss(ROOT)
pieces.boss_pieces(ROOT, boss.boss_child, boss.attack_trigger)
actors.all_actors()
actors.all_backgrounds()
sounds.all_sounds()
scene.build(ROOT, 850)
print('ok')
