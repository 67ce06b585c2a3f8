#!/usr/bin/env bash
# Start-up as whole processes: tarn --headless booting a copy of its build
# tree's sample drive to desktop.png (with the internet test's download, to a
# port where nothing listens, and without it: -DOS), and tarn --help alone.
# Wall time of each run, the median of RUNS; with several executables (an
# old build beside a new one) the runs take turns, so a busy machine slows
# them alike and the ratios stay meaningful.
#   bench/startup.sh [-n RUNS] TARN [TARN...]   (default: 10 runs, build-rel/frontends/tarn)
set -euo pipefail
runs=10
if [ "${1:-}" = "-n" ]; then
  runs=$2
  shift 2
fi
[ $# -gt 0 ] || set -- build-rel/frontends/tarn

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tarns=()
for tarn in "$@"; do
  tarn=$(realpath "$tarn")
  drive=$(dirname "$(dirname "$tarn")")/drive
  [ -d "$drive/system" ] || { echo "startup.sh: no sample drive beside $tarn" >&2; exit 2; }
  n=${#tarns[@]}
  cp -r "$drive" "$work/c$n"
  tarns+=("$tarn")
done

measures=("--headless" "--headless -- -DOS" "--help")
# Milliseconds one run of the executable with the measure's options takes.
run_ms() {
  local n=$1 options=$2 start end
  start=$(date +%s%N)
  # shellcheck disable=SC2086
  "${tarns[$n]}" --drive "$work/c$n" --shots "$work" --internet-host 127.0.0.1:9 $options >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

for m in "${!measures[@]}"; do
  for n in "${!tarns[@]}"; do : >"$work/times-$m-$n"; done
  for _ in $(seq "$runs"); do
    for n in "${!tarns[@]}"; do run_ms "$n" "${measures[$m]}" >>"$work/times-$m-$n"; done
  done
done

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m / 1000 }'; }
printf '%-24s' "median of $runs (ms)"
for n in "${!tarns[@]}"; do printf ' %12s' "tarn $((n + 1))"; done
[ ${#tarns[@]} -gt 1 ] && printf ' %16s' "last / first"
echo
for m in "${!measures[@]}"; do
  printf '%-24s' "tarn ${measures[$m]}"
  first=
  last=
  for n in "${!tarns[@]}"; do
    value=$(median "$work/times-$m-$n")
    printf ' %12s' "$value"
    [ -z "$first" ] && first=$value
    last=$value
  done
  [ ${#tarns[@]} -gt 1 ] && awk -v a="$last" -v b="$first" 'BEGIN { printf " %16.2f", a / b }'
  echo
done
for n in "${!tarns[@]}"; do echo "tarn $((n + 1)): ${tarns[$n]}"; done
