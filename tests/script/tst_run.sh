#!/usr/bin/env bash
# ./run on a new user's machine, without building: where the archive goes. Stand-ins for the
# package tools, the printer check and cmake (whose "build" writes a program that prints the
# archive percorso.txt names beside it, as the program reads it) come first in PATH; the build
# folder is a folder of this test (PELLA_BUILD). Usage: tst_run.sh <source folder>
set -euo pipefail
sorgenti="$(cd "$1" && pwd)"
prova="$(mktemp -d)"
trap 'rm -rf "$prova"' EXIT
falliti=0
fallisce() { echo "FAIL: $*"; falliti=$((falliti + 1)); }

mkdir -p "$prova/strumenti"
cat >"$prova/strumenti/cmake" <<'SCRIPT'
#!/usr/bin/env bash
# The build: the program only, which opens the archive percorso.txt names (made when missing)
# and prints its path.
if [ "${1:-}" = "--build" ]; then
  mkdir -p "$2/bin"
  cat >"$2/bin/pellavantoria" <<'PROGRAMMA'
#!/usr/bin/env bash
archivio="$(head -n 1 "$(dirname "$0")/percorso.txt")"
case "$archivio" in /*) [ -e "$archivio" ] || echo "archivio nuovo" >"$archivio" ;; esac
echo "$archivio"
PROGRAMMA
  chmod +x "$2/bin/pellavantoria"
fi
SCRIPT
# Every package asked about is installed: one line each, as dpkg-query -W -f='${Package}\t${Status}\n' writes it.
cat >"$prova/strumenti/dpkg-query" <<'SCRIPT'
#!/usr/bin/env bash
for p in "$@"; do case "$p" in -*) ;; *) printf '%s\tinstall ok installed\n' "$p" ;; esac; done
SCRIPT
printf '#!/usr/bin/env bash\necho "PDF accepting requests"\n' >"$prova/strumenti/lpstat"
printf '#!/usr/bin/env bash\nexit 0\n' >"$prova/strumenti/npm"
chmod +x "$prova/strumenti/"*

# ./run as a user whose home is `casa`, with the given XDG_DATA_HOME (empty: not set).
avvia() {
  local casa="$1" dati="$2"
  local ambiente=(env -u XDG_DATA_HOME HOME="$casa" PATH="$prova/strumenti:$PATH" PELLA_BUILD="$prova/build")
  [ -z "$dati" ] || ambiente+=(XDG_DATA_HOME="$dati")
  "${ambiente[@]}" "$sorgenti/run" 2>&1
}

verifica() {
  local cosa="$1" atteso="$2" avuto="$3"
  if [ "$avuto" = "$atteso" ]; then echo "PASS: $cosa"; else fallisce "$cosa: expected '$atteso', got '$avuto'"; fi
}

# A new user: the archive in the user's data folder, which is made; outside the build folder.
casa="$prova/casa"
mkdir -p "$casa"
primo="$(avvia "$casa" "")"
verifica "first start: the archive in the user's data folder" "$casa/.local/share/Pellavantoria/archivio.db" "$primo"
[ -d "$casa/.local/share/Pellavantoria" ] || fallisce "the data folder was not made"
verifica "the data folder is its owner's alone" 700 "$(stat -c %a "$casa/.local/share/Pellavantoria")"
case "$primo" in "$prova/build"/*) fallisce "the archive is inside the build folder: $primo" ;; esac
verifica "percorso.txt is its owner's alone" 600 "$(stat -c %a "$prova/build/bin/percorso.txt")"

# The build folder removed and built again: the same archive, with what was written in it.
echo "cliente Rossi" >>"$primo"
rm -rf "$prova/build"
verifica "after the build folder was removed: the same archive" "$primo" "$(avvia "$casa" "")"
grep -q "cliente Rossi" "$primo" 2>/dev/null || fallisce "the archive lost what was written in it"

# With XDG_DATA_HOME set, the folder it names.
rm -rf "$prova/build"
verifica "XDG_DATA_HOME: the archive there" "$prova/dati/Pellavantoria/archivio.db" "$(avvia "$casa" "$prova/dati")"
[ -d "$prova/dati/Pellavantoria" ] || fallisce "the folder under XDG_DATA_HOME was not made"
verifica "the folder under XDG_DATA_HOME is its owner's alone" 700 "$(stat -c %a "$prova/dati/Pellavantoria")"

# What percorso.txt names already (a server chosen with "Lavora in Rete") is kept.
server="host='server-ufficio' port=5432 dbname='pellavantoria' user='ufficio' connect_timeout=10"
printf '%s\n' "$server" >"$prova/build/bin/percorso.txt"
chmod 644 "$prova/build/bin/percorso.txt"
verifica "a path already written is kept" "$server" "$(avvia "$casa" "")"
verifica "a percorso.txt readable by others is closed to them" 600 "$(stat -c %a "$prova/build/bin/percorso.txt")"

# An archive beside the program without its percorso.txt is the one in use: not replaced.
rm "$prova/build/bin/percorso.txt"
echo "SQLite format 3" >"$prova/build/bin/archivio.db"
avvia "$casa" "" >/dev/null || true
[ ! -e "$prova/build/bin/percorso.txt" ] || fallisce "percorso.txt written over an archive beside the program"

# One inside the build folder is kept, and the user is told.
printf '%s\n' "$prova/build/bin/archivio.db" >"$prova/build/bin/percorso.txt"
uscita="$(avvia "$casa" "")"
case "$uscita" in *"Attenzione: l'archivio $prova/build/bin/archivio.db sta nella cartella build/"*) echo "PASS: warned of an archive in build/" ;;
  *) fallisce "no warning of an archive in build/: $uscita" ;; esac

[ "$falliti" -eq 0 ] || { echo "$falliti checks failed"; exit 1; }
