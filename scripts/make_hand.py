#!/usr/bin/env python3
# Writes content/ui/hand.png: the tutorial's hand, seen from the back with the index finger out and
# the other fingers curled, in a sleeve cuff. Each part is a rounded shape given by its signed
# distance; parts are painted back to front with a dark outline, so curled fingers and the thumb
# read as separate against the palm and the hand stands out over sky and sand alike. The fingertip
# pad sits at (0.45, 0.93) of the picture, where the screen puts the picture's pivot.
# Standard library only. Run again after changing a shape; the PNG is committed.
# Usage: make_hand.py [CONTENT_DIR] (default: the repository's content/).
import math, os, struct, sys, zlib

OUT = os.path.join(sys.argv[1] if len(sys.argv) > 1 else
                   os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'content'), 'ui', 'hand.png')
SIZE = 256
OUTLINE = 0.018          # stroke width, in picture units
SKIN = (1.0, 0.85, 0.70)
SKIN_SHADE = (0.93, 0.74, 0.58)
INK = (0.22, 0.12, 0.08)
CUFF = (0.18, 0.42, 0.88)

def capsule(ax, ay, bx, by, r):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        h = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * h, py - vy * h) - r
    return d

def rounded_box(cx, cy, hx, hy, r):
    def d(x, y):
        qx, qy = abs(x - cx) - hx + r, abs(y - cy) - hy + r
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return d

# Back to front. y runs up.
PARTS = [
    (rounded_box(0.53, 0.34, 0.19, 0.17, 0.09), SKIN),          # palm
    (capsule(0.37, 0.33, 0.23, 0.50, 0.07), SKIN_SHADE),         # thumb
    (capsule(0.77, 0.45, 0.77, 0.37, 0.052), SKIN),              # little finger, curled
    (capsule(0.685, 0.50, 0.69, 0.41, 0.06), SKIN),              # ring finger, curled
    (capsule(0.585, 0.53, 0.595, 0.43, 0.065), SKIN),            # middle finger, curled
    (capsule(0.45, 0.50, 0.45, 0.855, 0.075), SKIN),             # index finger, pointing
    (rounded_box(0.535, 0.10, 0.17, 0.09, 0.03), CUFF),          # sleeve cuff
]

def coverage(d, px):
    return max(0.0, min(1.0, 0.5 - d / px))

def over(dst, rgb, a):
    r, g, b, da = dst
    oa = a + da * (1 - a)
    if oa <= 0:
        return (0.0, 0.0, 0.0, 0.0)
    mix = lambda s, t: (s * a + t * da * (1 - a)) / oa
    return (mix(rgb[0], r), mix(rgb[1], g), mix(rgb[2], b), oa)

def pixel(x, y, px):
    out = (0.0, 0.0, 0.0, 0.0)
    for d, fill in PARTS:
        dist = d(x, y)
        if dist > px:
            continue
        # The part's outline (a ring just inside its edge and out to it), then its fill inside that.
        out = over(out, INK, coverage(dist, px))
        out = over(out, fill, coverage(dist + OUTLINE, px))
    return out

def main():
    px = 1.0 / SIZE
    rows = []
    for j in range(SIZE):
        y = 1.0 - (j + 0.5) * px
        row = bytearray([0])
        for i in range(SIZE):
            r, g, b, a = pixel((i + 0.5) * px, y, px)
            row += bytes(int(round(max(0.0, min(1.0, c)) * 255)) for c in (r, g, b, a))
        rows.append(bytes(row))
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', SIZE, SIZE, 8, 6, 0, 0, 0)) +
           chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b''))
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, 'wb') as f:
        f.write(png)

main()
