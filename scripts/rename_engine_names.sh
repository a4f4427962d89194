#!/usr/bin/env bash
# Renames engine properties to the engine's one casing rule (written at the top of
# platform/core/object.h): a property is named in lower camel case, `name()` beside `tag()`.
# Run it over a branch written against the older names before merging it:
#   scripts/rename_engine_names.sh              # every tracked .h and .cpp file of the tree
#   scripts/rename_engine_names.sh FILE...      # just these files
# It is idempotent: the new names never match an old one. Only calls and definitions with an empty
# argument list are renamed (`x.Name()`), so helpers that share a word but take arguments, such as
# a test probe's `Count("TriggerStay")` or a test's `Entries(dir)`, are left alone. The tool
# library's datastore elements keep their given `Name` property, so files under a `datastores`
# folder keep `Name()`.
set -euo pipefail
cd "$(dirname "$0")/.."

# old:new, one property each.
renames=(
    Name:name
    CreationIndex:creationIndex
    ContactCount:contactCount
    startupDone:isStartupDone
    Count:count
    Empty:empty
    Connected:connected
    Entries:entries
    History:history
    ActiveCount:activeCount
    LastQueued:lastQueued
    PendingFrames:pendingFrames
)

if [ "$#" -gt 0 ]; then
    files=("$@")
else
    mapfile -t files < <(git ls-files '*.h' '*.cpp')
fi

all=""
keepName=""
for pair in "${renames[@]}"; do
    old=${pair%%:*}
    new=${pair##*:}
    expr="s/\\b${old}()/${new}()/g;"
    all+="$expr"
    if [ "$old" != Name ]; then
        keepName+="$expr"
    fi
done

for f in "${files[@]}"; do
    [ -f "$f" ] || continue
    case "$f" in
        */datastores/*) sed -i -e "$keepName" "$f" ;;
        *) sed -i -e "$all" "$f" ;;
    esac
done
