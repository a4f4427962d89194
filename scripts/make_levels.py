#!/usr/bin/env python3
# Writes the level content from the layouts below: content/level_templates/level_NN.json (the track with its
# tiles and rails, gaps over lose volumes, obstacle zones, collectables, tutorial steps and the
# finish line), content/data/level_data/level_NN.json (the level data assets) and
# content/data/level_sequence.json. The layouts here are the one source of those files: the
# committed files are exactly what this writes (a unit test runs it and compares), so change a level
# here and run it again, never by hand in the JSON.
#
#   scripts/make_levels.py [CONTENT_DIR]    (default: the repository's content/)
import json, os, sys

# Segment kinds: ('run', L), ('gap', L, drop), ('fans', L, rise), ('against', L), ('rain', L),
# ('gems', n) (collectables along the next stretch), ('ftue', text, anim) (a tutorial step for the
# next hazard: the builder places it FTUE_LEAD metres before that hazard, see place_ftue).
#
# The curve a new player meets (distances are from the runner's start):
# - Lengths rise from 150 m to 308 m, by 12 to 17 m a level. 308 m, not the 400 the design note
#   allows: the bot's time is about length / 6 m/s plus 4 to 6 s (the start, the slower rain, the 3 s
#   before the win screen), so 400 m would be some 72 s, past the 60 s a level should take; 308 m
#   is about 57 s.
# - Each kind of hazard opens the level that brings it in, alone, with a long run after it before
#   anything else: gaps in 1, fans against in 2, rain in 3, upward fans in 4. Levels 1 to 3 teach it
#   with a tutorial step.
# - The openings go round the four kinds (gap 1, 5, 9; against 2, 6, 10; rain 3, 8, 12; upward fans
#   4, 7, 11), each at a distance of its own, nearer the start as the levels go on.
# - The wrong bot loses at the first gap or upward fans (it is only knocked down by rain and fans
#   against), so where that first drop is varies as well: between 15 and 71 m, over gaps and fans.
# - The run between hazards shortens: 30 m and more in level 1, 14 to 28 m in 2 to 4, 12 to 22 m in
#   5 to 7, then 10, 9, 8, 8 and 7 m. Level 6 brings the long glide over collectables, 7 two lifts
#   in a row, the second higher. (The half-open lift under a roof of fans against is not built: the
#   bots only open or close.)
LEVELS = {
 1: [('ftue', 'Swipe up to open your umbrella', 'SwipeUp'), ('run', 44), ('gap', 5, 1.5), ('run', 33), ('gap', 5, 1.5),
     ('run', 30), ('gap', 6, 1.5), ('run', 32)],
 2: [('ftue', 'Swipe down to close it in the wind', 'SwipeDown'), ('run', 41), ('against', 12), ('run', 23), ('gap', 5, 1.5),
     ('run', 25), ('against', 12), ('run', 18), ('gap', 6, 1.5), ('run', 28)],
 3: [('ftue', 'Swipe up: keep it open in the rain', 'SwipeUp'), ('run', 43), ('rain', 14), ('run', 16), ('gap', 5, 1.5),
     ('run', 20), ('against', 12), ('run', 18), ('gap', 6, 1.5), ('run', 16), ('rain', 12), ('run', 24)],
 # Level 4 is the first with every kind of zone, the one the sound test plays: its first fans and
 # rain begin where their loops stand out over the music within 30 ms (a metre or two either way
 # and the music's phase there takes a loop's onset to 45 ms, or past the 50 the test allows).
 4: [('run', 35), ('fans', 10, 2), ('run', 25), ('gap', 6, 1.5), ('run', 22), ('rain', 14), ('run', 16), ('against', 12),
     ('run', 18), ('gap', 5, 1.5), ('run', 14), ('rain', 10), ('run', 14)],
 5: [('run', 29), ('gap', 5, 1.5), ('run', 12), ('rain', 14), ('run', 12), ('against', 12), ('run', 22), ('fans', 10, 2),
     ('run', 16), ('gap', 6, 1.5), ('run', 12), ('against', 12), ('run', 12), ('rain', 14), ('run', 12), ('gap', 5, 1.5),
     ('run', 13)],
 6: [('run', 35), ('against', 12), ('run', 18), ('gems', 4), ('gap', 12, 4), ('run', 20), ('rain', 14), ('run', 14),
     ('gap', 6, 1.5), ('run', 14), ('fans', 10, 2), ('run', 14), ('against', 12), ('run', 14), ('gems', 3),
     ('gap', 10, 3.5), ('run', 28)],
 7: [('run', 25), ('fans', 10, 2), ('run', 16), ('gems', 2), ('fans', 12, 2.5), ('run', 14), ('against', 14), ('run', 12),
     ('gap', 6, 1.5), ('run', 12), ('rain', 12), ('run', 12), ('fans', 10, 2), ('run', 12), ('gap', 6, 1.5), ('run', 12),
     ('against', 12), ('run', 12), ('gems', 3), ('gap', 10, 3.5), ('run', 30)],
 8: [('run', 23), ('rain', 12), ('run', 10), ('gems', 2), ('fans', 10, 2), ('run', 10), ('against', 12), ('run', 10),
     ('gap', 6, 1.5), ('run', 10), ('rain', 12), ('run', 10), ('gems', 3), ('gap', 11, 4), ('run', 10), ('against', 10),
     ('run', 10), ('gap', 5, 1.5), ('run', 10), ('gems', 2), ('fans', 12, 2.5), ('run', 10), ('rain', 12), ('run', 10),
     ('gap', 6, 1.5), ('run', 10), ('against', 10), ('run', 12)],
 9: [('run', 21), ('gap', 6, 1.5), ('run', 9), ('against', 12), ('run', 9), ('rain', 14), ('run', 9), ('gems', 2),
     ('fans', 10, 2), ('run', 9), ('against', 12), ('run', 9), ('gems', 3), ('gap', 10, 3.5), ('run', 9), ('rain', 12),
     ('run', 9), ('gap', 6, 1.5), ('run', 9), ('against', 12), ('run', 9), ('gems', 2), ('fans', 12, 2.5), ('run', 9),
     ('rain', 12), ('run', 9), ('gems', 3), ('gap', 11, 4), ('run', 9), ('against', 10), ('run', 8)],
 10: [('run', 24), ('against', 12), ('run', 14), ('gap', 6, 1.5), ('run', 8), ('rain', 12), ('run', 8), ('gems', 2),
      ('fans', 10, 2), ('run', 8), ('against', 10), ('run', 8), ('gems', 3), ('gap', 11, 4), ('run', 8), ('rain', 14),
      ('run', 8), ('against', 12), ('run', 8), ('gap', 6, 1.5), ('run', 8), ('gems', 2), ('fans', 12, 2.5), ('run', 8),
      ('rain', 12), ('run', 8), ('gap', 6, 1.5), ('run', 8), ('against', 12), ('run', 8), ('gems', 3), ('gap', 10, 3.5),
      ('run', 9)],
 11: [('run', 20), ('fans', 10, 2), ('run', 8), ('against', 12), ('run', 8), ('gap', 6, 1.5), ('run', 8), ('rain', 14),
      ('run', 8), ('gems', 3), ('gap', 11, 4), ('run', 8), ('against', 12), ('run', 8), ('gems', 2), ('fans', 12, 2.5),
      ('run', 8), ('rain', 12), ('run', 8), ('gap', 6, 1.5), ('run', 8), ('against', 10), ('run', 8), ('gems', 2),
      ('fans', 10, 2), ('run', 8), ('rain', 14), ('run', 8), ('gems', 3), ('gap', 10, 3.5), ('run', 8), ('against', 12),
      ('run', 8), ('gap', 6, 1.5), ('run', 12)],
 12: [('run', 19), ('rain', 14), ('run', 7), ('against', 12), ('run', 7), ('gems', 2), ('fans', 10, 2), ('run', 7),
      ('gap', 6, 1.5), ('run', 7), ('rain', 12), ('run', 7), ('gems', 3), ('gap', 11, 4), ('run', 7), ('against', 14),
      ('run', 7), ('gems', 2), ('fans', 12, 2.5), ('run', 7), ('gap', 6, 1.5), ('run', 7), ('rain', 14), ('run', 7),
      ('against', 12), ('run', 7), ('gems', 3), ('gap', 10, 3.5), ('run', 7), ('gems', 2), ('fans', 10, 2), ('run', 7),
      ('against', 10), ('run', 7), ('rain', 12), ('run', 7), ('gap', 6, 1.5), ('run', 18)],
}

HAZARDS = ('gap', 'fans', 'against', 'rain')

# A tutorial step comes this far ahead of where the hazard it teaches begins (for a gap or the fans'
# pit, the near end of its lose volume): 5 s at the runner's 6 m/s, so that the hint is up for at
# least 4 s of (slowed) game time before the hazard, with room for the drag.
FTUE_LEAD = 30.0
FTUE_MIN_LEAD = 24.5     # 4 s at 6 m/s, and the half metre from touching the step to being inside it
RUNNER_START = 0.0
# A lose volume reaches this far before and after its gap or pit, so that a fall against the edge
# is caught too.
LOSE_MARGIN = 3.0

class Builder:
    def __init__(self):
        self.next_id = 100
        self.children = []
        self.z = -5.0
        self.h = 0.0
        self.platform_start = -5.0
        self.pending_gems = 0
        self.counts = {}
        self.pending_ftue = None
        self.hazard_end = RUNNER_START
        self.hazards = []  # (kind, start, end): where each hazard is, for the checks and the level report
        self.ftues = []    # (where the step is, where its hazard's danger begins, text)
        self.finish_z = None
    def nid(self):
        self.next_id += 1
        return self.next_id
    def name(self, base):
        self.counts[base] = self.counts.get(base, 0) + 1
        return f'{base}{self.counts[base]}'
    def box(self, name, z0, z1, top, thickness=1.0):
        oid = self.nid()
        self.children.append({'id': oid, 'name': self.name(name),
            'transform': {'localPosition': [0, round(top - thickness / 2, 3), round((z0 + z1) / 2, 3)]},
            'components': [{'id': self.nid(), 'type': 'BoxCollider', 'fields': {'size': [4, thickness, round(z1 - z0, 3)]}}]})
    def close_platform(self):
        if self.z > self.platform_start:
            self.box('Track', self.platform_start, self.z, self.h)
    def instance(self, path, name, pos, scale=None):
        o = {'template': {'path': path}, 'id': self.nid(), 'name': self.name(name),
             'transform': {'localPosition': [round(p, 3) for p in pos]}}
        if scale:
            o['transform']['localScale'] = scale
        self.children.append(o)
    def lose(self, z0, z1, y):
        length = z1 - z0 + 2 * LOSE_MARGIN
        self.instance('templates/lose_volume.json', 'LoseVolume', [0, y, (z0 + z1) / 2], [1, 1, round(length, 3)])
    def gems_along(self, z0, z1, ys):
        n = self.pending_gems
        self.pending_gems = 0
        for i in range(n):
            t = (i + 1) / (n + 1)
            self.instance('templates/collectable.json', 'Collectable', [0, ys(t), z0 + (z1 - z0) * t])
    def landing_gems(self):
        # A flight costs umbrella size; the landing pays some back.
        for dz in (4, 6):
            self.instance('templates/collectable.json', 'Collectable', [0, self.h + 0.9, self.z + dz])
    def place_ftue(self, level, kind):
        # Called as a hazard begins at self.z: the pending tutorial step goes FTUE_LEAD before the
        # hazard's first danger, but not inside the previous hazard (a hint never shows while another
        # demand is on) nor behind the runner's start.
        if self.pending_ftue is None:
            return
        text, anim = self.pending_ftue
        self.pending_ftue = None
        danger = self.z - LOSE_MARGIN if kind in ('gap', 'fans') else self.z
        z = max(danger - FTUE_LEAD, self.hazard_end, RUNNER_START + 4)
        if danger - z < FTUE_MIN_LEAD:
            raise SystemExit(f'level {level}: the tutorial "{text}" has only {danger - z:.1f} m before its hazard '
                             f'(at least {FTUE_MIN_LEAD} needed): lengthen the run before it')
        self.ftues.append((z, danger, text))
        oid = self.nid()
        self.children.append({'id': oid, 'name': self.name('Tutorial'),
            'transform': {'localPosition': [0, round(self.h + 2, 3), round(z, 3)]},
            'components': [
                {'id': self.nid(), 'type': 'BoxCollider', 'fields': {'size': [4, 4, 0.5]}},
                {'id': self.nid(), 'type': 'FtueTrigger', 'fields': {'layerMask': ['Character'],
                    'color': [0, 0.6, 1, 0.3], 'text': text, 'anim': anim}}]})
    def seg(self, s, level):
        kind = s[0]
        if kind in HAZARDS:
            self.place_ftue(level, kind)
            self.hazards.append((kind, self.z, self.z + s[1]))
        if kind == 'run':
            self.z += s[1]
        elif kind == 'gems':
            self.pending_gems = s[1]
        elif kind == 'ftue':
            self.pending_ftue = (s[1], s[2])
        elif kind == 'gap':
            L, drop = s[1], s[2]
            self.close_platform()
            z0 = self.z
            self.z += L
            h0 = self.h
            self.h -= drop
            self.lose(z0, self.z, self.h - 5)
            # Collectables on the glide line of an open umbrella (net 1.81 m/s^2 down at 6 m/s).
            self.gems_along(z0, self.z, lambda t: h0 + 0.9 - 0.5 * 1.81 * (t * L / 6) ** 2)
            self.platform_start = self.z
            self.hazard_end = self.z
            self.landing_gems()
        elif kind == 'fans':
            L, rise = s[1], s[2]
            self.close_platform()
            z0 = self.z
            fan_y = self.h - 3
            # The pit floor under the fans, with the lose volume where a closed umbrella sinks to.
            self.box('FanPit', z0, z0 + L, self.h - 8)
            self.lose(z0, z0 + L, fan_y)
            # The zone starts a metre past the edge: switched off gravity and the spring's pull towards the
            # fans must find the runner in the air, not pressed onto the edge.
            self.instance('templates/obstacles/flying_fans.json', 'UpwardFans', [0, fan_y, z0 + 1], [1, 1, round((L - 1) / 10, 3)])
            h0 = self.h
            self.gems_along(z0, z0 + L, lambda t: h0 + 4.0)
            self.z += L
            self.h += rise
            self.platform_start = self.z
            self.hazard_end = self.z
            self.landing_gems()
        elif kind in ('against', 'rain'):
            L = s[1]
            path = 'templates/obstacles/facing_fans.json' if kind == 'against' else 'templates/obstacles/clouds.json'
            self.instance(path, 'FansAgainst' if kind == 'against' else 'RainCloud', [0, self.h, self.z], [1, 1, round(L / 10, 3)])
            self.gems_along(self.z, self.z + L, lambda t: self.h + 0.9)
            self.z += L
            self.hazard_end = self.z
    def finish(self):
        self.finish_z = self.z
        self.instance('templates/end_line.json', 'EndLine', [0, self.h, self.z])
        self.z += 15
        self.close_platform()
        # One catch-all under the whole level, for anything that leaves the track sideways.
        self.instance('templates/lose_volume.json', 'LoseFloor', [0, -40, self.z / 2], [10, 1, round(self.z + 40, 3)])
        self.dress_track()
    def dress_track(self):
        # The look of every platform (track and fan pit): tiles of about TILE_LENGTH in two alternating
        # tones, and a rail along each side. Drawn by child objects of the collider's object; their ids
        # come after the level's own, from 1000 above them, so that a layout change moves no id of the
        # look before the one it touches.
        look_id = 1000 + self.next_id
        def look_nid():
            nonlocal look_id
            look_id += 1
            return look_id
        def piece(name, pos, size, color):
            filt, rend = look_nid(), look_nid()
            return {'id': look_nid(), 'name': name, 'transform': {'localPosition': pos},
                    'components': [{'id': filt, 'type': 'MeshFilter', 'fields': {'shape': 'Box', 'size': size}},
                                   {'id': rend, 'type': 'MeshRenderer', 'fields': {'color': color}}]}
        for o in self.children:
            if 'template' in o or not o['name'].startswith(('Track', 'FanPit')):
                continue
            width, thickness, length = o['components'][0]['fields']['size']
            n = max(2, round(length / TILE_LENGTH))
            tile = length / n
            kids = [piece(f'Tile {i}', [0, 0, -length / 2 + (i + 0.5) * tile], [width, thickness, tile],
                          TILE_TONES[i % 2]) for i in range(n)]
            kids += [piece('Rail', [x, RAIL_Y, 0], [RAIL_WIDTH, RAIL_HEIGHT, length], RAIL_COLOR)
                     for x in (-RAIL_X, RAIL_X)]
            o['children'] = kids

TILE_LENGTH = 5
TILE_TONES = ([0.99, 0.83, 0.56, 1], [0.96, 0.7, 0.46, 1])  # warm sand, light and dark
RAIL_X, RAIL_Y, RAIL_WIDTH, RAIL_HEIGHT = 2.1, 0.15, 0.2, 1.3
RAIL_COLOR = [0.91, 0.55, 0.38, 1]

def build_level(n, segs):
    # The level's builder, with its children, hazards, tutorial steps and finish.
    b = Builder()
    b.instance('templates/character.json', 'Character', [0, 0.9, 0])
    for s in segs:
        b.seg(s, n)
    if b.pending_ftue is not None:
        raise SystemExit(f'level {n}: the tutorial "{b.pending_ftue[0]}" has no hazard after it')
    b.finish()
    return b

def level_json(n, b):
    return {'root': {'id': 1, 'name': f'Level{n:02d}', 'components': [{'id': 2, 'type': 'GamePrefabLevel'}],
                     'children': b.children}}

# A new kind of hazard is brought in alone: it opens its first level and nothing else comes within
# this many metres after it.
ALONE_RUN = 15.0

def check_curve(built):
    # Refuses layouts that break the curve's rules (see the notes above LEVELS).
    openings = {}
    seen = set()
    for n, b in built.items():
        kind, start, end = b.hazards[0]
        if (kind, start) in openings:
            raise SystemExit(f'levels {openings[(kind, start)]} and {n} both open with {kind} at {start:g} m')
        openings[(kind, start)] = n
        for i, (kind, start, end) in enumerate(b.hazards):
            if kind in seen:
                continue
            seen.add(kind)
            after = b.hazards[i + 1][1] if i + 1 < len(b.hazards) else b.finish_z
            if i != 0 or after - end < ALONE_RUN:
                raise SystemExit(f'level {n} brings in {kind} at {start:g} m: a new kind must open its level '
                                 f'with at least {ALONE_RUN:g} m before the next hazard')
        if not any(kind in ('gap', 'fans') for kind, _, _ in b.hazards):
            raise SystemExit(f'level {n} has no gap or upward fans: a wrong umbrella would not lose it')

# After the twelfth level play loops back to the fifth: the tutorials are not replayed, the mix is.
RESET_INDEX = 4

def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        f.write(text)

def main(argv):
    if len(argv) > 2 or (len(argv) == 2 and argv[1].startswith('-')):
        raise SystemExit(f'usage: {argv[0]} [CONTENT_DIR]  (default: the repository\'s content/)')
    root = argv[1] if len(argv) == 2 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'content')
    built = {n: build_level(n, segs) for n, segs in LEVELS.items()}
    check_curve(built)
    for n, b in built.items():
        write(os.path.join(root, 'level_templates', f'level_{n:02d}.json'), json.dumps(level_json(n, b), indent=1) + '\n')
        write(os.path.join(root, 'data', 'level_data', f'level_{n:02d}.json'),
              json.dumps({'type': 'PrefabLevelData',
                          'fields': {'m_id': f'level_{n:02d}', 'm_levelRef': {'path': f'level_templates/level_{n:02d}.json'}}}) + '\n')
    sequence = {'type': 'LevelSequenceByLoop',
                'fields': {'m_levelsData': [{'path': f'data/level_data/level_{n:02d}.json'} for n in LEVELS],
                           'm_resetIndex': RESET_INDEX}}
    write(os.path.join(root, 'data', 'level_sequence.json'), json.dumps(sequence, indent=1) + '\n')

if __name__ == '__main__':
    main(sys.argv)
