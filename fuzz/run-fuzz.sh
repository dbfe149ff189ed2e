#!/usr/bin/env bash
# Runs each fuzz target for SECONDS seconds, one after the other, starting
# from its committed seeds and the inputs that once found a fault.
#   fuzz/run-fuzz.sh BUILD_DIR SECONDS [TARGET...]
# New inputs go to BUILD_DIR/corpus/TARGET (kept between runs), a crashing
# input to BUILD_DIR/artifacts/, each run's output to BUILD_DIR/logs/.
# Exits non-zero as soon as a target fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
seconds=$2
shift 2
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(load_queries save_round_trip operations edit_invariant edit_rename)

mkdir -p "$build/artifacts" "$build/logs"
for target in "${targets[@]}"; do
  work="$build/corpus/$target"
  log="$build/logs/$target.log"
  mkdir -p "$work"
  corpora=("$work" "$here/corpus/$target")
  [[ -d "$here/corpus/regression/$target" ]] && corpora+=("$here/corpus/regression/$target")
  echo "fuzzing $target for ${seconds}s (log: $log)"
  if ! "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len=8192 -timeout=30 \
       -print_final_stats=1 -dict="$here/ini.dict" -artifact_prefix="$build/artifacts/$target-" "${corpora[@]}" >"$log" 2>&1; then
    tail -n 80 "$log"
    echo "fuzz target $target failed; the input is in $build/artifacts/" >&2
    exit 1
  fi
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|DONE' "$log" | sed "s/^/  /"
done
