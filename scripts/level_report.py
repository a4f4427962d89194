#!/usr/bin/env python3
# Writes the level report: docs/levels.md (a table) and docs/levels.png (the hazards along each
# level's track), per level its length, its hazards by kind, the first hazard, the tutorial step,
# the bot's time and where the wrong bot loses.
#
# Where the hazards are comes from the layouts of scripts/make_levels.py (a unit test keeps the
# committed level files equal to them). The times and the losses come from the real game: the
# headless executable plays every level with the bot (--autoplay) and with the wrong bot
# (--autoplay=wrong), and the wrong bot's loss is placed by the runner's final position, which a
# recorded run prints. Build first (cmake --preset release && cmake --build build/release).
#
#   scripts/level_report.py [--canopy EXECUTABLE] [--out DIR]
#
# The PNG is written by this script alone (zlib and a small bitmap font), so nothing beyond python3
# is needed. Exit status 1 when the game could not be run or a bot did not win or lose as it should
# (the report is still written, saying so).
import argparse, os, re, struct, subprocess, sys, tempfile, zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..'))
sys.path.insert(0, HERE)
import make_levels  # noqa: E402

KIND_NAMES = {'gap': 'gap', 'fans': 'upward fans', 'against': 'fans against', 'rain': 'rain'}
ATTEMPT = re.compile(r'^level (\d+): (won|lost) in ([0-9.]+) s of game time, (\d+) frames$')
FINAL = re.compile(r'^final position (\S+) (\S+) (\S+)$')


# --- the game -------------------------------------------------------------------------------------

def run_game(canopy, args, data_dir):
    run = subprocess.run([canopy, '--headless', *args, '--data-dir', data_dir], capture_output=True, text=True,
                         cwd=ROOT, timeout=900)
    attempts, final = [], None
    for line in run.stdout.splitlines():
        if m := ATTEMPT.match(line):
            attempts.append({'level': int(m[1]), 'won': m[2] == 'won', 'seconds': float(m[3]), 'frames': int(m[4])})
        elif m := FINAL.match(line):
            final = tuple(float.fromhex(v) for v in m.groups())
    if run.returncode != 0:
        raise SystemExit(f'{canopy} {" ".join(args)} exited with status {run.returncode}:\n{run.stderr[-2000:]}')
    return attempts, final


def start_at(data_dir, level):
    os.makedirs(data_dir, exist_ok=True)
    with open(os.path.join(data_dir, 'Save.save'), 'w') as f:
        f.write(f'{{"realLevelIndex":{level - 1}}}')


def play(canopy, levels):
    # The bot plays all the levels in one run, from a new game; the wrong bot plays each level from a
    # save that starts there, recorded so that the run ends by printing where the runner was.
    with tempfile.TemporaryDirectory(prefix='level_report_') as tmp:
        right, _ = run_game(canopy, ['--autoplay', '--levels', str(len(levels))], os.path.join(tmp, 'right'))
        wrong = {}
        for n in levels:
            data = os.path.join(tmp, f'wrong{n}')
            start_at(data, n)
            attempts, final = run_game(canopy, ['--autoplay=wrong', '--record', os.path.join(tmp, f'wrong{n}.rec')],
                                       data)
            wrong[n] = (attempts[0] if attempts else None, final)
    return {a['level']: a for a in right}, wrong


def loss_place(hazards, final):
    # The wrong bot holds the umbrella closed over gaps and fans, and drops: the hazard it fell in
    # is the last gap or fan pit that begins before where the runner ended up (it drifts on while
    # it falls, and lies there until the fail screen).
    if final is None:
        return None
    z = final[2]
    drops = [h for h in hazards if h[0] in ('gap', 'fans') and h[1] <= z]
    return drops[-1] if drops else None


# --- the table ------------------------------------------------------------------------------------

def fmt_m(v):
    return f'{v:g}'


def table(rows):
    out = ['| level | length (m) | gaps | upward fans | fans against | rain | opens with | tutorial step '
           '| bot time (s) | wrong bot loses at | wrong bot time (s) |',
           '|---:|---:|---:|---:|---:|---:|---|---|---:|---|---:|']
    for r in rows:
        counts = [sum(1 for h in r['hazards'] if h[0] == k) for k in ('gap', 'fans', 'against', 'rain')]
        first = r['hazards'][0]
        tutorial = '; '.join(f'"{t}", {fmt_m(danger - z)} m ahead of its hazard' for z, danger, t in r['ftues']) or 'none'
        bot = r['bot']
        bot_time = (f'{bot["seconds"]:.2f}' + ('' if bot['won'] else ' (lost!)')) if bot else 'did not run'
        attempt, final = r['wrong']
        if attempt is None:
            lost_at, wrong_time = 'did not run', ''
        elif attempt['won']:
            lost_at, wrong_time = 'won!', f'{attempt["seconds"]:.2f}'
        else:
            place = r['lost_at']
            lost_at = (f'{KIND_NAMES[place[0]]} at {fmt_m(place[1])} m (came to rest at {final[2]:.1f} m)'
                       if place else f'came to rest at {final[2]:.1f} m')
            wrong_time = f'{attempt["seconds"]:.2f}'
        out.append(f'| {r["n"]} | {fmt_m(r["length"])} | ' + ' | '.join(str(c) for c in counts) +
                   f' | {KIND_NAMES[first[0]]} at {fmt_m(first[1])} m | {tutorial} | {bot_time} | {lost_at} | {wrong_time} |')
    return '\n'.join(out)


def markdown(rows):
    return f'''# The levels

What a player meets in the twelve levels, level by level. Written by `scripts/level_report.py`
from the layouts in `scripts/make_levels.py` and from runs of the real game: the bot
(`canopy --headless --autoplay`) and the wrong bot (`--autoplay=wrong`, which holds the umbrella
the wrong way everywhere). Run it again after changing a level.

![The hazards along each level, the bot's time and where the wrong bot loses](levels.png)

Distances are metres from the runner's start along the track; the bot's time is game time from the
start tap to the win screen (it includes the 3 s between the finish line and that screen). The wrong
bot is only knocked down by rain and fans against; it loses where it first drops, over a gap or
upward fans, and comes to rest a few metres on, below the track.

{table(rows)}

After level 12 play goes on from level {make_levels.RESET_INDEX + 1} and round again (`content/data/level_sequence.json`).
'''


# --- the picture ----------------------------------------------------------------------------------

FONT = {  # 5 x 7, one string of 7 rows per glyph
    'A': '.###.#...##...#######...##...##...#', 'B': '####.#...##...#####.#...##...#####.',
    'C': '.###.#...##....#....#....#...#.###.', 'D': '####.#...##...##...##...##...#####.',
    'E': '######....#....####.#....#....#####', 'F': '######....#....####.#....#....#....',
    'G': '.###.#...##....#.####...##...#.####', 'H': '#...##...##...#######...##...##...#',
    'I': '.###...#....#....#....#....#...###.', 'J': '..###...#....#....#....#.#..#..##..',
    'K': '#...##..#.#.#..##...#.#..#..#.#...#', 'L': '#....#....#....#....#....#....#####',
    'M': '#...###.###.#.##.#.##...##...##...#', 'N': '#...##...###..##.#.##..###...##...#',
    'O': '.###.#...##...##...##...##...#.###.', 'P': '####.#...##...#####.#....#....#....',
    'Q': '.###.#...##...##...##.#.##..#..##.#', 'R': '####.#...##...#####.#.#..#..#.#...#',
    'S': '.#####....#.....###.....#....#####.', 'T': '#####..#....#....#....#....#....#..',
    'U': '#...##...##...##...##...##...#.###.', 'V': '#...##...##...##...##...#.#.#...#..',
    'W': '#...##...##...##.#.##.#.##.#.#.#.#.', 'X': '#...##...#.#.#...#...#.#.#...##...#',
    'Y': '#...##...#.#.#...#....#....#....#..', 'Z': '#####....#...#...#...#...#....#####',
    '0': '.###.#...##..###.#.###..##...#.###.', '1': '..#...##....#....#....#....#...###.',
    '2': '.###.#...#....#...#...#...#...#####', '3': '#####...#...#.....#.....##...#.###.',
    '4': '...#...##..#.#.#..#.#####...#....#.', '5': '######....####.....#....##...#.###.',
    '6': '..##..#...#....####.#...##...#.###.', '7': '#####....#...#...#...#....#....#...',
    '8': '.###.#...##...#.###.#...##...#.###.', '9': '.###.#...##...#.####....#...#..##..',
    '.': '..........................##...##..', ',': '....................##....#...#....',
    ':': '......##...##........##...##.......', '-': '...............#####...............',
    '(': '...#...#...#....#....#.....#.....#.', ')': '.#.....#.....#....#....#...#...#...',
    "'": '..#....#...#.......................', '/': '.........#...#...#...#...#.........', ' ': '.' * 35,
}


class Canvas:
    def __init__(self, w, h, bg):
        self.w, self.h = w, h
        self.px = bytearray(bytes(bg) * (w * h))

    def rect(self, x0, y0, x1, y1, c):
        x0, x1 = max(0, int(round(x0))), min(self.w, int(round(x1)))
        y0, y1 = max(0, int(round(y0))), min(self.h, int(round(y1)))
        row = bytes(c) * max(0, x1 - x0)
        for y in range(y0, y1):
            i = (y * self.w + x0) * 3
            self.px[i:i + len(row)] = row

    def text(self, x, y, s, c, scale=2):
        # Upper case only; returns the width drawn.
        for k, ch in enumerate(s.upper()):
            glyph = FONT.get(ch, FONT[' '])
            for r in range(7):
                for col in range(5):
                    if glyph[r * 5 + col] == '#':
                        px = x + (k * 6 + col) * scale
                        self.rect(px, y + r * scale, px + scale, y + (r + 1) * scale, c)
        return len(s) * 6 * scale

    def cross(self, cx, cy, size, c, thick=2):
        for d in range(-size, size + 1):
            self.rect(cx + d - thick / 2, cy + d - thick / 2, cx + d + thick / 2, cy + d + thick / 2, c)
            self.rect(cx + d - thick / 2, cy - d - thick / 2, cx + d + thick / 2, cy - d + thick / 2, c)

    def png(self):
        raw = b''.join(b'\0' + bytes(self.px[y * self.w * 3:(y + 1) * self.w * 3]) for y in range(self.h))

        def chunk(kind, data):
            return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
        return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', self.w, self.h, 8, 2, 0, 0, 0)) +
                chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


COLORS = {  # as the game draws them: fans against red-orange, upward fans cyan, clouds grey-blue
    'gap': (60, 62, 74), 'fans': (40, 190, 215), 'against': (240, 100, 50), 'rain': (110, 130, 185),
}
INK, GRID, TRACK, LOSS, HINT = (30, 30, 40), (225, 225, 230), (200, 170, 120), (215, 20, 40), (40, 110, 230)


def picture(rows):
    longest = max(r['length'] for r in rows)
    axis = 50 * -(-longest // 50)
    left, right, top, row_h = 110, 250, 70, 46
    track_w = 1000
    w, h = left + track_w + right, top + row_h * len(rows) + 110
    c = Canvas(w, h, (250, 250, 247))
    sx = track_w / axis
    c.text(left, 16, 'HAZARDS ALONG EACH LEVEL, THE BOT\'S TIME, WHERE THE WRONG BOT LOSES (X)', INK)
    for m in range(0, int(axis) + 1, 50):
        x = left + m * sx
        c.rect(x, top - 8, x + 1, top + row_h * len(rows), GRID)
        label = f'{m}'
        c.text(x - len(label) * 6, top + row_h * len(rows) + 8, label, INK)
    c.text(left + track_w - 70, top + row_h * len(rows) + 30, 'METRES', INK)
    c.text(left + track_w + 20, top - 30, 'BOT TIME', INK)
    for i, r in enumerate(rows):
        y = top + i * row_h + row_h / 2
        c.text(10, y - 7, f'LEVEL {r["n"]}', INK)
        c.rect(left, y - 2, left + r['length'] * sx, y + 2, TRACK)
        for kind, z0, z1 in r['hazards']:
            c.rect(left + z0 * sx, y - 9, left + max(z1 * sx, z0 * sx + 2), y + 9, COLORS[kind])
        for z, _, _ in r['ftues']:
            c.rect(left + z * sx - 2, y - 16, left + z * sx + 2, y + 16, HINT)
        fx = left + r['length'] * sx
        c.rect(fx - 1, y - 16, fx + 2, y + 16, INK)
        if r['lost_at']:
            _, z0, z1 = r['lost_at']
            c.cross(left + (z0 + z1) / 2 * sx, y - 1, 8, LOSS, 3)
        bot = r['bot']
        c.text(left + track_w + 20, y - 7, f'{bot["seconds"]:.1f} S' if bot else '-', INK)
    # Legend.
    x, y = left, h - 44
    for kind in ('gap', 'fans', 'against', 'rain'):
        c.rect(x, y, x + 28, y + 16, COLORS[kind])
        x += 36 + c.text(x + 36, y + 1, KIND_NAMES[kind], INK) + 30
    c.rect(x, y - 4, x + 4, y + 20, HINT)
    x += 14 + c.text(x + 14, y + 1, 'TUTORIAL STEP', INK) + 30
    c.rect(x, y - 4, x + 3, y + 20, INK)
    x += 14 + c.text(x + 14, y + 1, 'FINISH', INK) + 30
    c.cross(x + 8, y + 8, 8, LOSS, 3)
    c.text(x + 26, y + 1, 'WRONG BOT LOSES', INK)
    return c.png()


# --- main -----------------------------------------------------------------------------------------

def main():
    parser = argparse.ArgumentParser(description='Writes the level report (Markdown table and PNG plot).')
    parser.add_argument('--canopy', default=os.path.join(ROOT, 'build', 'release', 'app', 'canopy'),
                        help='the game executable (default: build/release/app/canopy)')
    parser.add_argument('--out', default=os.path.join(ROOT, 'docs'), help='where levels.md and levels.png go (default: docs/)')
    args = parser.parse_args()
    if not os.access(args.canopy, os.X_OK):
        raise SystemExit(f'{args.canopy} is not an executable: build the game first, or name it with --canopy')

    built = {n: make_levels.build_level(n, segs) for n, segs in make_levels.LEVELS.items()}
    bots, wrongs = play(args.canopy, list(built))
    rows, faults = [], []
    for n, b in built.items():
        attempt, final = wrongs[n]
        row = {'n': n, 'length': b.finish_z, 'hazards': b.hazards, 'ftues': b.ftues, 'bot': bots.get(n),
               'wrong': (attempt, final), 'lost_at': loss_place(b.hazards, final) if attempt and not attempt['won'] else None}
        if not row['bot'] or not row['bot']['won']:
            faults.append(f'level {n}: the bot did not win')
        if not attempt or attempt['won']:
            faults.append(f'level {n}: the wrong bot did not lose')
        rows.append(row)
    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.out, 'levels.md'), 'w') as f:
        f.write(markdown(rows))
    with open(os.path.join(args.out, 'levels.png'), 'wb') as f:
        f.write(picture(rows))
    print(table(rows))
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
