# Shared by ./run and ./test: install what is missing, configure and build.
# Sourced, not executed.
set -euo pipefail

PELLA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PELLA_BUILD="${PELLA_BUILD:-$PELLA_ROOT/build}"

# Debian 12 packages the program, its tests and its benchmarks need.
PELLA_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-qpa-plugins qt6-translations-l10n libgl-dev
  libsqlite3-dev sqlite3 libbenchmark-dev valgrind postgresql libpq-dev
  xvfb xauth fonts-dejavu-core poppler-utils libxml2-utils adwaita-icon-theme
  python3 python3-vobject python3-icalendar nodejs
  libcurl4-openssl-dev python3-aiosmtpd openssl
  libsane-dev
  libxml2-dev xsltproc python3-a38 libssl-dev
  clang lld
)

# Installs the given packages, or the project's list, when any is missing. With the project's
# list it also makes sure of npm, which the exchange tests use to install their pinned vCard and
# iCalendar parsers (tests/common/checkers): Debian's nodejs comes without it, other builds of
# nodejs bring their own and conflict with Debian's npm.
pella_install_packages() {
  if [ $# -eq 0 ]; then
    pella_install_packages "${PELLA_PACKAGES[@]}"
    command -v npm >/dev/null || pella_install_packages npm
    return 0
  fi
  local wanted=("$@")
  local missing=()
  local p name status
  # One question to the package database for the whole list, not one process per package.
  local -A installed=()
  while IFS=$'\t' read -r name status; do
    [[ "$status" == *"install ok installed"* ]] && installed["$name"]=1
  done < <(dpkg-query -W -f='${Package}\t${Status}\n' "${wanted[@]}" 2>/dev/null || true)
  for p in "${wanted[@]}"; do
    [ -n "${installed[$p]:-}" ] || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installazione pacchetti mancanti: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# The company's archive is kept out of the build folder, which a clean rebuild removes: when no
# percorso.txt stands beside the program (it names the archive the program opens), one is
# written naming archivio.db in the user's data folder ($XDG_DATA_HOME/Pellavantoria, else
# ~/.local/share/Pellavantoria), which is created readable by the user only; the program makes the archive there at its
# first start. A percorso.txt already there (an archive elsewhere, a server chosen with "Lavora
# in Rete") is kept; one that names a file inside the build folder is kept too, with a warning.
pella_archivio_utente() {
  local percorso="$PELLA_BUILD/bin/percorso.txt"
  if [ -e "$percorso" ]; then
    # The address it names may hold the server's password: the file is its owner's alone.
    chmod go-rwx "$percorso" 2>/dev/null || true
    local archivio
    archivio="$(head -n 1 "$percorso")"
    case "$archivio" in
      "$PELLA_BUILD"/*)
        echo "Attenzione: l'archivio $archivio sta nella cartella build/, che una nuova compilazione da zero cancella:"
        echo "spostarlo nella cartella dei dati dell'utente come spiega il README (\"L'archivio\")." ;;
    esac
    return 0
  fi
  # An archive already beside the program without its percorso.txt is the one in use: the
  # program opens it and names it there itself.
  [ ! -s "$PELLA_BUILD/bin/archivio.db" ] || return 0
  local dati="${XDG_DATA_HOME:-}"
  # A relative XDG_DATA_HOME is not valid and is ignored, as every program does.
  case "$dati" in /*) ;; *) dati="$HOME/.local/share" ;; esac
  mkdir -p "$PELLA_BUILD/bin" "$dati"
  # The folder of the company's archive is its owner's alone.
  [ -d "$dati/Pellavantoria" ] || mkdir -m 700 "$dati/Pellavantoria"
  (umask 077 && printf '%s\n' "$dati/Pellavantoria/archivio.db" >"$percorso")
}

# The program refuses to start without a print destination: on a machine that has none, a
# PDF printer is set up (CUPS with cups-pdf; PDF files land in ~/PDF).
pella_printer() {
  pella_install_packages cups cups-client printer-driver-cups-pdf
  if [ -z "$(lpstat -e 2>/dev/null || true)" ]; then
    [ "$(id -u)" -eq 0 ] || { echo "Nessuna stampante: eseguire ./run come root per creare la stampante PDF"; return 0; }
    pgrep -x cupsd >/dev/null || /usr/sbin/cupsd
    for _ in 1 2 3 4 5; do lpstat -r >/dev/null 2>&1 && break; sleep 1; done
    lpadmin -p PDF -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null || true
  fi
}

# How many jobs build and test at once: every core unless PELLA_JOBS says fewer (several
# working copies building side by side on one machine).
PELLA_JOBS="${PELLA_JOBS:-$(nproc)}"

# The build ./run and ./test make: optimised without debug information, each library's units
# compiled in batches of 16 (a unity build: Qt's headers parsed once a batch, not once a unit) on
# precompiled Qt and standard headers. A cold build on two cores takes a fraction of what it did
# unit by unit with debug information (bench/README.md, "The build"). A tree configured earlier
# keeps its settings.
pella_build() {
  if [ ! -f "$PELLA_BUILD/build.ninja" ]; then
    # clang, linking with lld: the whole build in half gcc's processor (bench/README.md, "The build").
    cmake -S "$PELLA_ROOT" -B "$PELLA_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
      -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 -DPELLA_PCH=ON
  fi
  cmake --build "$PELLA_BUILD" --parallel "$PELLA_JOBS"
}

# A throw-away PostgreSQL cluster for the tests: its own folder, a free local port, its unix
# socket in that folder, no password (trust, reachable only through the socket). Sets PELLA_PG
# to the address the program's links use, as the office's role `pella_ufficio` (no administrator:
# the program refuses to work as one; it may create databases, which are then its own, and read
# every session's state, as the tests watch the other workstations' sessions), and
# PELLA_PG_AMMINISTRATORE to the cluster's administrator's; pella_pg_stop removes it. initdb
# refuses to run as root: as root the cluster belongs to the postgres user the Debian package
# creates.
pella_pg_start() {
  local bin=/usr/lib/postgresql/15/bin
  PELLA_PG_DIR="$(mktemp -d /tmp/pella-pg.XXXXXX)"
  local port
  port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
  local as=()
  local user
  user="$(id -un)"
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$PELLA_PG_DIR"
    as=(runuser -u postgres --)
    user=postgres
  fi
  "${as[@]}" "$bin/initdb" -D "$PELLA_PG_DIR/data" -U "$user" --auth=trust -E UTF8 --locale=C.UTF-8 >"$PELLA_PG_DIR/initdb.log" 2>&1 \
    || { cat "$PELLA_PG_DIR/initdb.log"; return 1; }
  "${as[@]}" "$bin/pg_ctl" -D "$PELLA_PG_DIR/data" -l "$PELLA_PG_DIR/server.log" -w \
    -o "-p $port -k $PELLA_PG_DIR -c listen_addresses='' -c fsync=off -c max_connections=200" start >/dev/null \
    || { cat "$PELLA_PG_DIR/server.log"; return 1; }
  "${as[@]}" "$bin/psql" -X -q -h "$PELLA_PG_DIR" -p "$port" -U "$user" -d postgres -v ON_ERROR_STOP=1 \
    -c "CREATE ROLE pella_ufficio LOGIN CREATEDB" -c "GRANT pg_read_all_stats TO pella_ufficio" \
    -c "ALTER DATABASE postgres OWNER TO pella_ufficio" >/dev/null || return 1
  export PELLA_PG_AMMINISTRATORE="host=$PELLA_PG_DIR port=$port user=$user dbname=postgres"
  export PELLA_PG="host=$PELLA_PG_DIR port=$port user=pella_ufficio dbname=postgres"
}

pella_pg_stop() {
  [ -n "${PELLA_PG_DIR:-}" ] || return 0
  local as=()
  [ "$(id -u)" -ne 0 ] || as=(runuser -u postgres --)
  "${as[@]}" /usr/lib/postgresql/15/bin/pg_ctl -D "$PELLA_PG_DIR/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$PELLA_PG_DIR"
  PELLA_PG_DIR=""
}
