#!/usr/bin/env bash
# Builds the fuzz targets with clang in their own build folder and runs each
# for a few seconds on its seed corpus. Usage: smoke.sh [build folder] [seconds]
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${1:-$source_dir/build-fuzz}"
seconds="${2:-5}"
targets=(gif bmp pcx ico qbp zrp_runs zrp_text palette command script)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if ! { CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
         -DRARIDO_FUZZ=ON -DRARIDO_TESTS=OFF -DRARIDO_BENCH=OFF &&
       cmake --build "$build_dir" -j"$(nproc)" --target "${targets[@]/%/_fuzzer}"; } >"$work/build.log" 2>&1; then
  tail -n 60 "$work/build.log"
  echo "building the fuzz targets failed" >&2
  exit 1
fi
for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
  echo "fuzzing $target for ${seconds}s"
  # New inputs go to the scratch folder; the committed corpus is only read.
  "$build_dir/fuzz/${target}_fuzzer" -max_total_time="$seconds" -print_final_stats=0 \
    -artifact_prefix="$work/$target-" "$work/$target" "$source_dir/fuzz/corpus/$target" 2>"$work/$target.log" || {
    tail -n 60 "$work/$target.log"
    echo "fuzz target $target failed" >&2
    exit 1
  }
done
echo "all fuzz targets ran without a finding"
