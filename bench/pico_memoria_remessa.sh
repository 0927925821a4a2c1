#!/usr/bin/env bash
# Peak resident memory of the BB 240 remittance at two sizes a factor of ten
# apart, each size in a process of its own under GNU time -v (the database
# made, both files written once and compared, then one timed run of the
# remittance): prints both peaks, their difference and the difference per
# title.
#   bench/pico_memoria_remessa.sh [build folder] [small size] [large size]
# Without sizes: 3,000 and 30,000 titles.
set -euo pipefail
BUILD=${1:-build}
PEQUENO=${2:-3000}
GRANDE=${3:-30000}
b=bench_remessa_bb240
picos=()
for n in "$PEQUENO" "$GRANDE"; do
  saida=$(/usr/bin/time -v "$BUILD/bin/$b" --titulos="$n" --benchmark_filter=BM_Remessa \
    --benchmark_repetitions=1 2>&1 >/dev/null)
  pico=$(sed -n 's/^\s*Maximum resident set size (kbytes): //p' <<<"$saida")
  [ -n "$pico" ] || { echo "$b --titulos=$n failed:" >&2; echo "$saida" >&2; exit 1; }
  picos+=("$pico")
done
echo "$b: peak RSS $PEQUENO titles ${picos[0]} KiB, $GRANDE titles ${picos[1]} KiB," \
  "difference $(( (picos[1] - picos[0]) / 1024 )) MiB," \
  "$(( (picos[1] - picos[0]) * 1024 / (GRANDE - PEQUENO) )) bytes a title"
