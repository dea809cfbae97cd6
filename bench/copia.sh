#!/usr/bin/env bash
# The copy to the server against psql's \copy of sqlite3's CSV of the same rows, on a throw-away
# PostgreSQL server (or PELLA_PG's). The generated archive of --scala (1 by default) is copied by
# pellavantoria-copia into a new database, timed whole (its ANALYZE included); then a second
# database made from the first as a template, every table emptied, is filled again by psql's
# \copy of each table's CSV written by sqlite3 beforehand, in one transaction, the indexes in place
# as the program's copy has them, then its ANALYZE timed apart. Both databases dropped.
# Usage: bench/copia.sh [--scala X]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
scala=1
tieni=""
while [ $# -ge 2 ]; do
  case "$1" in
    --scala) scala="$2" ;;
    --tieni) tieni="$2" ;;
    *) echo "uso: bench/copia.sh [--scala X] [--tieni NOME]" >&2; exit 2 ;;
  esac
  shift 2
done
proprio=""
if [ -z "${PELLA_PG:-}" ]; then
  trap pella_pg_stop EXIT
  pella_pg_start
  proprio=1
fi
archivio="$PELLA_BUILD/bench-data/scala-$scala.db"
[ -f "$archivio" ] || "$PELLA_BUILD/bin/bench_datagen" --scala "$scala" >/dev/null
a="pella_copia_$$"; b="pella_csv_$$"
csv="$(mktemp -d /tmp/pella-csv.XXXXXX)"
trap 'rm -rf "$csv"; psql "$PELLA_PG" -qc "DROP DATABASE IF EXISTS $a" -c "DROP DATABASE IF EXISTS $b" >/dev/null 2>&1 || true; [ -z "$proprio" ] || pella_pg_stop' EXIT
psql "$PELLA_PG" -qc "CREATE DATABASE $a"
inizio=$(date +%s.%N)
"$PELLA_BUILD/bin/pellavantoria-copia" "$archivio" "$PELLA_PG dbname=$a" | tail -1
fine=$(date +%s.%N)
printf 'pellavantoria-copia (ANALYZE compreso): %.1f s\n' "$(echo "$fine - $inizio" | bc)"

# The same rows as CSV, table by table, and the \copy script of one transaction.
psql "$PELLA_PG" -qc "CREATE DATABASE $b TEMPLATE $a"
if [ -n "$tieni" ]; then
  psql "$PELLA_PG" -qc "ALTER DATABASE $a RENAME TO $tieni"
  a="pella_tenuta_$$"
  echo "copia tenuta: $PELLA_PG dbname=$tieni"
fi
script="$csv/carica.sql"
echo "BEGIN;" >"$script"
for t in $(sqlite3 "$archivio" "select name from sqlite_master where type = 'table' and name not like 'sqlite_%'"); do
  sqlite3 -csv "$archivio" "select * from \"$t\"" >"$csv/$t.csv"
  l=$(echo "$t" | tr 'A-Z' 'a-z')
  echo "TRUNCATE \"$l\";" >>"$script"
  echo "\\copy \"$l\" from '$csv/$t.csv' csv" >>"$script"
done
echo "COMMIT;" >>"$script"
inizio=$(date +%s.%N)
psql "$PELLA_PG dbname=$b" -q -v ON_ERROR_STOP=1 -f "$script" >/dev/null
fine=$(date +%s.%N)
printf "psql \\\\copy del CSV di sqlite3 (una transazione): %.1f s\n" "$(echo "$fine - $inizio" | bc)"
inizio=$(date +%s.%N)
psql "$PELLA_PG dbname=$b" -qc "ANALYZE" >/dev/null
fine=$(date +%s.%N)
printf "ANALYZE dopo il \\\\copy: %.1f s\n" "$(echo "$fine - $inizio" | bc)"
