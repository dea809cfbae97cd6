#!/usr/bin/env bash
# The several-workstation stress on a throw-away PostgreSQL server, removed however it ends.
# Usage: bench/postazioni.sh [--postazioni N] [--secondi S] [--pausa MIN-MAX] [--scala X] [--tieni]
# (with PELLA_PG already set, that server is used instead). Exit code 1 when an invariant broke.
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"
if [ -z "${PELLA_PG:-}" ]; then
  trap pella_pg_stop EXIT
  pella_pg_start
fi
"$PELLA_BUILD/bin/bench_postazioni" "$@"
