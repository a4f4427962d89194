#!/usr/bin/env python3
# The generated content files are what their script writes, byte for byte: the script runs into a
# temporary folder and every file it owns is compared with the committed one. A file edited by hand
# in the JSON, or a layout changed in the script without running it, fails here with the names of
# the files that differ; so does a script that writes a file this table does not give it. A PNG
# is compared by its header and pixels rather than its bytes: another zlib may pack the same
# pixels differently.
#
#   generated_content_test.py SOURCE_DIR SCRIPT     (SCRIPT: one of OWNED's names)
import filecmp, os, struct, subprocess, sys, tempfile, zlib

# What each script owns under content/: whole folders, and single files.
OWNED = {
    'make_levels.py': {'folders': ['level_templates', os.path.join('data', 'level_data')],
                       'files': [os.path.join('data', 'level_sequence.json')]},
    'make_main_scene.py': {'folders': [], 'files': [os.path.join('scenes', 'main.json')]},
    'make_sounds.py': {'folders': ['sounds'], 'files': []},
    'make_hand.py': {'folders': [], 'files': [os.path.join('ui', 'hand.png')]},
}

def png_pixels(path):
    """The header and the inflated image data of a PNG, or None when it is not one."""
    with open(path, 'rb') as f:
        data = f.read()
    if not data.startswith(b'\x89PNG\r\n\x1a\n'):
        return None
    at, header, image = 8, b'', b''
    while at + 8 <= len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b'IHDR':
            header = body
        elif kind == b'IDAT':
            image += body
        at += 12 + length
    try:
        return header, zlib.decompress(image)
    except zlib.error:
        return None

def same(a, b):
    if a.endswith('.png'):
        pixels = png_pixels(a)
        return pixels is not None and pixels == png_pixels(b)
    return filecmp.cmp(a, b, shallow=False)

def files_under(content, folder):
    path = os.path.join(content, folder)
    names = []
    for top, _, files in os.walk(path):
        names += [os.path.relpath(os.path.join(top, n), content) for n in files]
    return sorted(names)

def owned(content, rules):
    names = []
    for folder in rules['folders']:
        names += files_under(content, folder)
    names += [f for f in rules['files'] if os.path.exists(os.path.join(content, f))]
    return names

def main(argv):
    if len(argv) != 3 or argv[2] not in OWNED:
        raise SystemExit(f'usage: {argv[0]} SOURCE_DIR {{{",".join(OWNED)}}}')
    source, script = argv[1], argv[2]
    rules = OWNED[script]
    committed = os.path.join(source, 'content')
    with tempfile.TemporaryDirectory(prefix='generated_content_') as out:
        run = subprocess.run([sys.executable, os.path.join(source, 'scripts', script), out],
                             capture_output=True, text=True)
        if run.returncode != 0:
            print(f'scripts/{script} failed (exit status {run.returncode}):\n{run.stdout}{run.stderr}')
            return 1
        everything = files_under(out, '.')
        written = owned(out, rules)
        stray = [n for n in everything if n not in written]
        kept = owned(committed, rules)
        differ = [n for n in written if n in kept and not same(os.path.join(out, n), os.path.join(committed, n))]
        missing = [n for n in written if n not in kept]
        extra = [n for n in kept if n not in written]
    problems = [(f'differ from what scripts/{script} writes', differ),
                (f'are written by scripts/{script} but not committed', missing),
                (f'are committed but scripts/{script} does not write them', extra),
                (f'are written by scripts/{script} outside what this test gives it', stray)]
    failed = False
    for what, names in problems:
        if names:
            failed = True
            print(f'These content files {what}:')
            for n in names:
                print(f'  content/{n}')
    if failed:
        print(f'Change scripts/{script} and run it again; do not edit what it writes by hand.')
        return 1
    print(f'{len(written)} content files are what scripts/{script} writes')
    return 0

if __name__ == '__main__':
    sys.exit(main(sys.argv))
