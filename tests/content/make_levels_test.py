#!/usr/bin/env python3
# The level files in content/ are what scripts/make_levels.py writes, byte for byte: the script runs
# into a temporary folder and every file it owns is compared with the committed one. A level edited
# by hand in the JSON, or a layout changed in the script without running it, fails here with the
# names of the files that differ.
#
#   make_levels_test.py SOURCE_DIR
import filecmp, os, subprocess, sys, tempfile

def owned(content):
    # The files the script writes: every level, its data asset, and the sequence.
    names = []
    for folder in ('levels', os.path.join('data', 'levels')):
        path = os.path.join(content, folder)
        if os.path.isdir(path):
            names += [os.path.join(folder, n) for n in sorted(os.listdir(path)) if n.startswith('level_')]
    if os.path.exists(os.path.join(content, 'data', 'level_sequence.json')):
        names.append(os.path.join('data', 'level_sequence.json'))
    return names

def main(argv):
    if len(argv) != 2:
        raise SystemExit(f'usage: {argv[0]} SOURCE_DIR')
    source = argv[1]
    committed = os.path.join(source, 'content')
    with tempfile.TemporaryDirectory(prefix='make_levels_') as out:
        run = subprocess.run([sys.executable, os.path.join(source, 'scripts', 'make_levels.py'), out],
                             capture_output=True, text=True)
        if run.returncode != 0:
            print(f'scripts/make_levels.py failed (exit status {run.returncode}):\n{run.stdout}{run.stderr}')
            return 1
        written = owned(out)
        kept = owned(committed)
        differ = [n for n in written if n in kept and not filecmp.cmp(os.path.join(out, n),
                                                                      os.path.join(committed, n), shallow=False)]
        missing = [n for n in written if n not in kept]
        extra = [n for n in kept if n not in written]
    problems = [('differ from what scripts/make_levels.py writes', differ),
                ('are written by scripts/make_levels.py but not committed', missing),
                ('are committed but scripts/make_levels.py does not write them', extra)]
    failed = False
    for what, names in problems:
        if names:
            failed = True
            print(f'These content files {what}:')
            for n in names:
                print(f'  content/{n}')
    if failed:
        print('Change the layouts in scripts/make_levels.py and run it again; do not edit the level JSON by hand.')
        return 1
    print(f'{len(written)} level files are what scripts/make_levels.py writes')
    return 0

if __name__ == '__main__':
    sys.exit(main(sys.argv))
