#!/usr/bin/env bash
# The throw-away server of `pella_pg_start` as a user meets it after the machine has started:
# restarted (its own buffers empty), then every file of its cluster dropped from the system's
# cache. For `bench_stampe --freddo --riavvio "bench/server-freddo.sh DIR"`, DIR being the
# cluster's folder (PELLA_PG_DIR).
set -euo pipefail
cartella="${1:?cartella del server (PELLA_PG_DIR)}"
come=()
[ "$(id -u)" -ne 0 ] || come=(runuser -u postgres --)
"${come[@]}" /usr/lib/postgresql/15/bin/pg_ctl -D "$cartella/data" -l "$cartella/server.log" -m fast -w restart >/dev/null
python3 - "$cartella/data" <<'PY'
import os, sys
for radice, _, nomi in os.walk(sys.argv[1]):
    for nome in nomi:
        try:
            fd = os.open(os.path.join(radice, nome), os.O_RDONLY)
        except OSError:
            continue
        try:
            os.fsync(fd)
            os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        finally:
            os.close(fd)
PY
