# Makes the Ocean's data: its pictures (assets/pictures/Ocean), templates and animations
# (assets/templates/Ocean, assets/animations/Ocean), sounds and music, the menu card and the
# scene assets/scenes/Ocean.json, which takes the Jungle's rig from assets/scenes/Jungle.json.
# Run from anywhere: python3 tools/ocean/make_ocean.py (it overwrites those files; the
# pictures' random details are seeded, so a run without changes leaves them as they are).
import sys, os
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmpl
ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
tmpl.ROOT = ROOT
import pics_actors, pics_bg, props_extra, pieces, actors, sounds, scene, boss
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
