#!/usr/bin/env bash
# Peak resident memory of the RPS lot runs and of their floor at two sizes a
# factor of ten apart, each size and side in a process of its own under GNU
# time -v (one repetition): prints both peaks, their difference and the
# difference per invoice, for the run and for the floor. The run's peak is the
# one its program prints, taken before the harness reads the lot file it
# keeps as the floor's bytes; the floor's, the one its program prints for its
# first repetition, which runs the lot once for its bytes before (the
# process's peak otherwise).
#   bench/pico_memoria_rps.sh [build folder] [benchmark ...]
# Without benchmarks: the SP0529 lot at 2,000 and 20,000 invoices and the
# Ginfes lot at 1,000 and 10,000.
set -euo pipefail
BUILD=${1:-build}
shift || true
BENCHES=("$@")
[ ${#BENCHES[@]} -gt 0 ] || BENCHES=(bench_gerar_rps_sp0529 bench_gerar_rps_ginfes)
tamanhos() {
  case "$1" in
    bench_gerar_rps_sp0529) echo "2000 20000" ;;
    bench_gerar_rps_ginfes) echo "1000 10000" ;;
    bench_gerar_rps_pe0132) echo "200 2000" ;;
    bench_gerar_rps_memory) echo "50 500" ;;
    *) echo "100 1000" ;;
  esac
}
for b in "${BENCHES[@]}"; do
  read -r PEQUENO GRANDE <<<"$(tamanhos "$b")"
  for lado in BM_Gerar BM_ConsultasEArquivo; do
    picos=()
    for n in "$PEQUENO" "$GRANDE"; do
      saida=$(TARVO_BENCH_TAMANHOS="$n" /usr/bin/time -v "$BUILD/bin/$b" --benchmark_filter="$lado" \
        --benchmark_repetitions=1 --benchmark_min_time=0 2>&1)
      # The run's own peak, before the harness read its lot file (the
      # floor's bytes, held from then on), when the program prints it.
      if [ "$lado" = BM_Gerar ]; then
        pico=$(sed -n 's/^.*peak RSS of the first lot run, before the harness read a lot file: \([0-9]*\) KiB$/\1/p' <<<"$saida")
      else
        # The floor runs the lot once for its bytes first: its own peak.
        pico=$(sed -n "s/^.*peak RSS of the floor's first repetition: \([0-9]*\) KiB$/\1/p" <<<"$saida")
      fi
      [ -n "$pico" ] || pico=$(sed -n 's/^\s*Maximum resident set size (kbytes): //p' <<<"$saida")
      [ -n "$pico" ] || { echo "$b $lado at $n failed:" >&2; echo "$saida" >&2; exit 1; }
      picos+=("$pico")
    done
    dif=$(( picos[1] - picos[0] ))
    echo "$b $lado: peak RSS $PEQUENO invoices ${picos[0]} KiB, $GRANDE invoices ${picos[1]} KiB," \
      "difference $(( dif / 1024 )) MiB, $(awk -v d="$dif" -v a="$PEQUENO" -v b="$GRANDE" \
      'BEGIN { printf "%.1f", d / (b - a) }') KiB an invoice"
  done
done
