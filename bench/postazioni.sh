#!/usr/bin/env bash
# The several-workstation stress on a throw-away PostgreSQL server, removed however it ends.
# Usage: bench/postazioni.sh [--postazioni N] [--secondi S] [--pausa MIN-MAX] [--scala X]
#        [--mix consueto|concentrato|veicoli|ciclo|pagamenti|acquisti] [--termina S] [--riavvia fast|immediate] [--tieni] [--diagnosi]
# (with PELLA_PG already set, that server is used instead, and it is never restarted).
# Exit code 1 when an invariant broke.
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"
if [ -z "${PELLA_PG:-}" ]; then
  trap pella_pg_stop EXIT
  pella_pg_start
  # The bench reads the server's log and restarts it through its folder.
  export PELLA_PG_DIR
fi
"$PELLA_BUILD/bin/bench_postazioni" "$@"
