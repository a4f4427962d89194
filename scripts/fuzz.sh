#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang, AddressSanitizer + UndefinedBehaviorSanitizer) and
# runs each for SECONDS (default 60), at most four at a time. Any crash, leak, timeout or
# out-of-memory fails the run (exit 1); the input that caused it stays in build/fuzz/findings/<target>/
# and the command that replays it is printed. Inputs that found new paths accumulate in
# build/fuzz/corpus/<target>/ between runs; the seeds in fuzz/corpus/<target>/ are never changed.
set -euo pipefail
# One block, read whole before it runs: a run lasts minutes, and bash would otherwise read an edited
# file from the middle.
{
cd "$(dirname "$0")/.."

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "usage: scripts/fuzz.sh [SECONDS]   (seconds per target, default 60)" >&2
  exit 2
fi
max_parallel=4  # other builds share the machine

scripts/setup.sh
# The fuzz build's own needs: clang, its runtime (libFuzzer, sanitizers) and the symbolizer.
fuzz_packages=(clang libclang-rt-dev llvm)
missing=()
for p in "${fuzz_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

out=build/fuzz
mkdir -p "$out/logs"
targets=()
for source in fuzz/*_fuzzer.cpp; do
  name=$(basename "$source" _fuzzer.cpp)
  targets+=("$name")
done

run_target() {
  local name=$1
  local work="$out/corpus/$name" findings="$out/findings/$name"
  mkdir -p "$work" "$findings"
  # 16 KiB inputs reach past the content loaders' nesting limits (1024 JSON levels, 256 object
  # levels), so the refusals are exercised too; larger inputs mostly slow the search down.
  local args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384
              -print_final_stats=1 -artifact_prefix="$findings/")
  # A target's own dictionary, else its family's (content_scene -> content.dict).
  local dict
  for dict in "fuzz/dict/$name.dict" "fuzz/dict/${name%%_*}.dict"; do
    if [ -f "$dict" ]; then
      args+=(-dict="$dict")
      break
    fi
  done
  local status=0
  "$out/fuzz/fuzz_$name" "${args[@]}" "$work" "fuzz/corpus/$name" >"$out/logs/$name.log" 2>&1 || status=$?
  echo "$status" >"$out/logs/$name.status"
}

trap 'kill $(jobs -p) 2>/dev/null || true' INT TERM
echo "fuzzing ${#targets[@]} targets for ${seconds} s each, ${max_parallel} at a time"
for name in "${targets[@]}"; do
  rm -f "$out/logs/$name.status"
  while [ "$(jobs -rp | wc -l)" -ge "$max_parallel" ]; do
    wait -n || true
  done
  run_target "$name" &
done
wait

failed=()
for name in "${targets[@]}"; do
  [ "$(cat "$out/logs/$name.status" 2>/dev/null || echo missing)" = 0 ] || failed+=("$name")
done

total=0
printf '%-20s %12s %10s  %s\n' target executions exec/s result
for name in "${targets[@]}"; do
  log="$out/logs/$name.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  result=ok
  [[ " ${failed[*]} " == *" $name "* ]] && result=FAILED
  printf '%-20s %12s %10s  %s\n' "$name" "${runs:-?}" "${rate:-?}" "$result"
  total=$((total + ${runs:-0}))
done
echo "total executions: $total"

if [ ${#failed[@]} -gt 0 ]; then
  for name in "${failed[@]}"; do
    echo
    echo "== fuzz_$name failed; log: $out/logs/$name.log"
    grep -E '^==[0-9]+==|^SUMMARY|==fuzz==|Test unit written|ERROR: libFuzzer' "$out/logs/$name.log" | head -20 || true
    for input in "$out/findings/$name"/*; do
      [ -e "$input" ] && echo "replay: $out/fuzz/fuzz_$name $input"
    done
  done
  exit 1
fi
exit 0
}
