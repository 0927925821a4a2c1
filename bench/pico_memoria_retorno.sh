#!/usr/bin/env bash
# Peak resident memory of the return posting at two sizes a factor of ten
# apart, each size in a process of its own under GNU time -v (the posting
# alone is run, once): prints both peaks and their difference per benchmark.
#   bench/pico_memoria_retorno.sh [build folder] [small size] [large size]
# Without sizes: 100,000 and 1,000,000 lines; Sicredi, whose our-numbers
# give at most 800,000 lines a number each, 80,000 and 800,000.
set -euo pipefail
BUILD=${1:-build}
for b in bench_retorno_sicredi bench_retorno_nordeste; do
  if [ "$b" = bench_retorno_sicredi ]; then PEQUENO=${2:-80000}; GRANDE=${3:-800000}
  else PEQUENO=${2:-100000}; GRANDE=${3:-1000000}; fi
  picos=()
  for n in "$PEQUENO" "$GRANDE"; do
    saida=$(/usr/bin/time -v "$BUILD/bin/$b" --linhas="$n" --benchmark_filter=BM_LerEPostar \
      --benchmark_repetitions=1 2>&1 >/dev/null)
    pico=$(sed -n 's/^\s*Maximum resident set size (kbytes): //p' <<<"$saida")
    [ -n "$pico" ] || { echo "$b --linhas=$n failed:" >&2; echo "$saida" >&2; exit 1; }
    picos+=("$pico")
  done
  echo "$b: peak RSS $PEQUENO lines ${picos[0]} KiB, $GRANDE lines ${picos[1]} KiB," \
    "difference $(( (picos[1] - picos[0]) / 1024 )) MiB"
done
