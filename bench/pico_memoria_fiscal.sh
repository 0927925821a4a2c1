#!/usr/bin/env bash
# Peak resident memory of the fiscal export files, the fiscal integration and
# the duplicate integration at two sizes a factor of ten apart, each size and
# each side (the run, the floor) in a process of its own under GNU time -v,
# run once; prints both peaks and the growth per unit (an invoice, a
# receivable).
#   bench/pico_memoria_fiscal.sh [build folder] [small size] [large size]
# Without sizes: 2,000 and 20,000. The fiscal integration's program reads the
# rows its floor inserts only when the floor runs, so the run's peak is its own
# (the program prints it too, measured around the run's iterations); the
# duplicate integration's program reads the rows its floor writes (one run of
# the integration) before any benchmark, so both of its peaks hold them.
set -euo pipefail
BUILD=${1:-build}
PEQUENO=${2:-2000}
GRANDE=${3:-20000}
pico() { # benchmark filter size
  local saida pico
  saida=$(TARVO_BENCH_SEM_CONFERIR=1 TARVO_BENCH_TAMANHOS="$3" /usr/bin/time -v "$BUILD/bin/$1" \
    --benchmark_filter="$2" --benchmark_repetitions=1 2>&1 >/dev/null)
  pico=$(sed -n 's/^\s*Maximum resident set size (kbytes): //p' <<<"$saida")
  [ -n "$pico" ] || { echo "$1 $2 at $3 failed:" >&2; echo "$saida" >&2; exit 1; }
  echo "$pico"
}
for par in "bench_exportar_fiscal BM_ExportarArquivos invoice" "bench_exportar_fiscal BM_ConsultaEArquivos invoice" \
           "bench_integracao_fiscal BM_IntegracaoFiscal invoice" "bench_integracao_fiscal BM_InsertPreparado invoice" \
           "bench_integrar_duplicatas BM_IntegrarDuplicatas receivable" \
           "bench_integrar_duplicatas BM_UpsertPreparado receivable"; do
  set -- $par
  [ -x "$BUILD/bin/$1" ] || continue
  p=$(pico "$1" "$2" "$PEQUENO")
  g=$(pico "$1" "$2" "$GRANDE")
  echo "$1 $2: peak RSS $PEQUENO ${3}s $p KiB, $GRANDE ${3}s $g KiB," \
    "$(( (g - p) * 1024 / (GRANDE - PEQUENO) )) bytes more a $3"
done
