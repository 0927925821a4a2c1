#!/usr/bin/env bash
# Remakes the databases of an office filled by an earlier version of the
# program (tests/lotes/versao_anterior/): checks that version out in a
# scratch folder (a detached worktree, never committed), builds its batch
# table's test program with preencher_versao_anterior.cpp beside the rows,
# runs it on a new SQLite file and on a new database of a private
# PostgreSQL server, and writes what it left:
#   anterior.sqlite.sql       the SQLite database (sqlite3 .dump)
#   anterior.pg.sql           the PostgreSQL database (pg_dump, plain, inserts)
#   anterior.db.trava-<key>   the run lock files the runs left beside the file
#   retornos/                 the bank return files the office read
#
#   tools/versao-anterior/gerar.sh [commit]     (default: the version before
#                                                the registrations' digit rules)
# TARVO_JOBS (default 3) compile jobs; TARVO_PG_PORT the server's first port;
# TARVO_ANTERIOR_RASCUNHO the scratch folder (removed at the end).
set -euo pipefail
RAIZ=$(cd "$(dirname "$0")/../.." && pwd)
COMMIT=$(git -C "$RAIZ" rev-parse --verify "${1:-333e0fd4}^{commit}")
DESTINO=${DESTINO:-$RAIZ/tests/lotes/versao_anterior}
# One folder per commit, so that a second run finds its compilations in the
# compiler cache.
RASCUNHO=${TARVO_ANTERIOR_RASCUNHO:-/tmp/tarvo-anterior-${COMMIT:0:12}}
ARVORE=$RASCUNHO/arvore
PGBIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
PGDATA=$RASCUNHO/pg
RUNAS=()
if [ "$(id -u)" -eq 0 ]; then RUNAS=(runuser -u postgres -- env -C /); fi

limpar() {
  if [ -f "$PGDATA/postmaster.pid" ]; then
    "${RUNAS[@]}" "$PGBIN/pg_ctl" -D "$PGDATA" -m immediate stop >/dev/null 2>&1 || true
  fi
  git -C "$RAIZ" worktree remove --force "$ARVORE" >/dev/null 2>&1 || true
  rm -rf "$RASCUNHO"
}
trap limpar EXIT
limpar
mkdir -p "$RASCUNHO"

echo "== $COMMIT em $ARVORE"
git -C "$RAIZ" worktree add --detach "$ARVORE" "$COMMIT" >/dev/null
cp "$RAIZ/tools/versao-anterior/preencher_versao_anterior.cpp" "$ARVORE/tests/lotes/"

echo "== compilação (lotes_tests)"
(
  cd "$ARVORE"
  export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/tarvo-ccache}
  export CCACHE_BASEDIR=$ARVORE
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros}
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build -j "${TARVO_JOBS:-3}" --target lotes_tests
)
PROGRAMA=$(find "$ARVORE/build" -type f -name lotes_tests -perm -u+x | head -n 1)
[ -n "$PROGRAMA" ] || { echo "lotes_tests não compilado" >&2; exit 1; }
unset QT_QPA_PLATFORM TARVO_TEST_DATABASE TARVO_TEST_DATABASE_PREFIX
preencher() {
  TARVO_ANTERIOR_URL=$1 TARVO_ANTERIOR_RETORNOS=$2 "$PROGRAMA" --gtest_filter='PreencherVersaoAnterior.*' --gtest_brief=0
}

echo "== SQLite"
mkdir -p "$RASCUNHO/sqlite" "$DESTINO"
rm -rf "$DESTINO"/anterior.sqlite.sql "$DESTINO"/anterior.db.trava-* "$DESTINO"/retornos
preencher "sqlite:$RASCUNHO/sqlite/anterior.db" "$DESTINO/retornos"
sqlite3 "$RASCUNHO/sqlite/anterior.db" .dump >"$DESTINO/anterior.sqlite.sql"
for f in "$RASCUNHO/sqlite"/anterior.db.trava-*; do
  [ -e "$f" ] && cp "$f" "$DESTINO/"
done

echo "== PostgreSQL"
mkdir -p "$PGDATA"
[ ${#RUNAS[@]} -eq 0 ] || { chown postgres "$PGDATA"; chmod 755 "$RASCUNHO"; }
"${RUNAS[@]}" "$PGBIN/initdb" -D "$PGDATA" -U postgres -A trust >/dev/null
PGPORT=${TARVO_PG_PORT:-56134}
while (echo >/dev/tcp/127.0.0.1/$PGPORT) 2>/dev/null; do PGPORT=$((PGPORT + 1)); done
"${RUNAS[@]}" "$PGBIN/pg_ctl" -D "$PGDATA" -w -l "$PGDATA/server.log" \
  -o "-p $PGPORT -k $PGDATA -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null
"${RUNAS[@]}" "$PGBIN/createdb" -h 127.0.0.1 -p "$PGPORT" -U postgres tarvo_anterior
preencher "postgresql://postgres@127.0.0.1:$PGPORT/tarvo_anterior" "$RASCUNHO/retornos-pg"
# The same files on both engines.
diff -r "$DESTINO/retornos" "$RASCUNHO/retornos-pg"
"$PGBIN/pg_dump" -h 127.0.0.1 -p "$PGPORT" -U postgres --no-owner --no-privileges --no-comments --column-inserts \
  tarvo_anterior >"$DESTINO/anterior.pg.sql"

echo "$COMMIT" >"$DESTINO/versao.txt"
ls -l "$DESTINO"
