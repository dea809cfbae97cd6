#!/usr/bin/env bash
# The several-workstation stress on a throw-away PostgreSQL server, removed however it ends.
# Usage: bench/postazioni.sh [--lento] [--postazioni N] [--secondi S] [--pausa MIN-MAX] [--scala X]
#        [--mix consueto|concentrato|veicoli|ciclo|pagamenti|acquisti] [--termina S] [--riavvia fast|immediate] [--tieni] [--diagnosi]
#        [--congela S [--processo]] [--trattieni S [--in-attesa K] [--riga-usata] [--lettore-lento]]
# (with PELLA_PG already set, that server is used instead, and it is never restarted).
# --lento (first): the server started here is made slow on purpose, every process of it pinned to
# one core (`taskset`; the backends it starts inherit it), beside the workstations on the others.
# Exit code 1 when an invariant broke.
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"
lento=0
if [ "${1:-}" = "--lento" ]; then
  lento=1
  shift
fi
if [ -z "${PELLA_PG:-}" ]; then
  trap pella_pg_stop EXIT
  pella_pg_start
  # The bench reads the server's log and restarts it through its folder.
  export PELLA_PG_DIR
  if [ "$lento" = 1 ]; then
    postmaster="$(head -1 "$PELLA_PG_DIR/data/postmaster.pid")"
    for p in "$postmaster" $(pgrep -P "$postmaster"); do taskset -a -p -c 0 "$p" >/dev/null; done
    echo "server lento: i suoi processi su un solo processore (0)"
  fi
fi
"${PELLA_BENCH_POSTAZIONI:-$PELLA_BUILD/bin/bench_postazioni}" "$@"
