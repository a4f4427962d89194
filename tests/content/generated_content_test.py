#!/usr/bin/env python3
# The generated content files are what their script writes, byte for byte: the script runs into a
# temporary folder and every file it owns is compared with the committed one. A file edited by hand
# in the JSON, or a layout changed in the script without running it, fails here with the names of
# the files that differ; so does a script that writes a file this table does not give it.
#
#   generated_content_test.py SOURCE_DIR SCRIPT     (SCRIPT: make_levels.py or make_main_scene.py)
import filecmp, os, subprocess, sys, tempfile

# What each script owns under content/: whole folders, and single files.
OWNED = {
    'make_levels.py': {'folders': ['level_templates', os.path.join('data', 'level_data')],
                       'files': [os.path.join('data', 'level_sequence.json')]},
    'make_main_scene.py': {'folders': [], 'files': [os.path.join('scenes', 'main.json')]},
}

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
        differ = [n for n in written if n in kept and not filecmp.cmp(os.path.join(out, n),
                                                                      os.path.join(committed, n), shallow=False)]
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
        print(f'Change scripts/{script} and run it again; do not edit its JSON by hand.')
        return 1
    print(f'{len(written)} content files are what scripts/{script} writes')
    return 0

if __name__ == '__main__':
    sys.exit(main(sys.argv))
