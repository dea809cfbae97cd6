#!/usr/bin/env python3
"""Every header of the program compiles on its own: a unit made of the header alone, checked with
-fsyntax-only and the flags its own target compiles with (the build's compile_commands.json), the
precompiled header left out. The unity build and the precompiled headers hide a header that uses a
name without including what declares it; this finds it.

A header is checked again only when it or a file it includes changed since it last passed (the
dependencies the compiler wrote then), so a test run after a small change checks a few headers.

The standard headers that every Qt header brings (through qglobal.h) are parsed once, into a
precompiled header a unit starts from when the header includes a Qt header (itself or through the
program's headers it includes, outside any #if): it sees them all anyway, so this hides nothing. A
header that includes no Qt header starts from nothing, so it cannot lean on one of them unseen. A
header that reads one of a few heavy Qt headers (<QDialog>, <QWidget>, <QObject>, <QVariant>,
<QString>) outside any #if, through its own includes, the program's or Qt's (<QComboBox> reads
<QWidget>), starts from a precompiled header holding the standard ones and the heaviest of those:
it reads that header anyway, and every header it includes is checked alone too, so a missing
include is still found in the header that lacks it. A precompiled header is made once for
the flags that decide whether it may be used (not the folders searched), not once per target.

The run checks its headers in parts (--parte K/N: every N-th header from the K-th), each part one
compiler at a time, so that CTest spreads them over the processors as it spreads the other tests,
without waiting for several free at once. The parts make the precompiled headers they need once
between them: a part makes one no other part is making, and waits for one being made only when
none is left to make.

The check runs on clang where it is installed (the project installs it): the same headers, the
same standard library and Qt, the same flags but gcc's own warning switches, at two thirds of
gcc's processor and a third of its system time (gcc maps and copies all of a 100 MB precompiled
header for every unit; clang reads of it what the unit uses). PELLA_INTESTAZIONI_GCC=1 checks with the build's compiler.

The headers of every folder are checked: src/ and tools/ compiled each; those of tests/ and bench/
(test classes' slots, fixtures) first read as sorgenti.py reads the sources (lettura.py) and
compiled only where the reading doubts them, each with the flags of its own source or of the first
that includes it (a header of tests/support may read a test folder's header, as its programs do).

Usage: intestazioni.py <source folder> <build folder> [jobs] [--parte K/N]
"""
import fcntl
import functools
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

sys.dont_write_bytecode = True  # nothing written into the source tree
from comandi import opzioni as opzioni_comando
import lettura

# The folders whose headers are checked: every one of the tree. Those of the tests and benchmarks
# are compiled alone only when the reading doubts them (lettura.py, as sorgenti.py does the
# sources): most declare a test class's slots, and those it doubts cost some 5 s of processor each.
RADICI = ("src", "tools", "tests", "bench")
LETTE = ("tests", "bench")

argomenti = sys.argv[1:]
parte, parti = 0, 1
if "--parte" in argomenti:
    i = argomenti.index("--parte")
    parte, parti = (int(x) for x in argomenti[i + 1].split("/"))
    del argomenti[i:i + 2]
sorgenti = os.path.realpath(argomenti[0])
build = os.path.realpath(argomenti[1])
# One compiler for a part; for the whole check, half the processors this run may use (a run pinned
# to two of eight has two, not eight).
lavori = int(argomenti[2]) if len(argomenti) > 2 else 1 if parti > 1 else max(1, min(4, len(os.sched_getaffinity(0)) // 2))
archivio = os.path.join(build, "intestazioni")
os.makedirs(archivio, exist_ok=True)


# clang where it is installed (see above).
CLANG = None if os.environ.get("PELLA_INTESTAZIONI_GCC") else shutil.which("clang++")
# gcc's own warning switches, which clang does not know (it would warn about them).
SOLO_GCC = {"-Wno-subobject-linkage"}


def suffisso(compilatore):
    """The precompiled header's file name ending the compiler looks for beside an -include."""
    return ".pch" if "clang" in os.path.basename(compilatore) else ".gch"


@functools.lru_cache(maxsize=None)
def opzioni(comando):
    """The compiler and the flags of a compile command (comandi.opzioni), clang in gcc's place."""
    compilatore, tenute = opzioni_comando(shlex.split(comando))
    if CLANG and "clang" not in os.path.basename(compilatore):
        return CLANG, [p for p in tenute if p not in SOLO_GCC]
    return compilatore, tenute


def cartella_obiettivo(voce):
    """The source folder of the target a compile command belongs to (where its CMakeLists.txt is)."""
    parti = shlex.split(voce["command"]) if "command" in voce else voce["arguments"]
    uscita = parti[parti.index("-o") + 1] if "-o" in parti else ""
    if "/CMakeFiles/" in uscita:
        return os.path.normpath(os.path.join(sorgenti, uscita.split("/CMakeFiles/")[0]))
    return os.path.dirname(os.path.realpath(voce["file"]))


with open(os.path.join(build, "compile_commands.json")) as f:
    voci = json.load(f)
per_cartella = {}
for v in voci:
    comando = v["command"] if "command" in v else shlex.join(v["arguments"])
    per_cartella.setdefault(cartella_obiettivo(v), comando)


# The standard headers qglobal.h includes (Qt 6.4, GCC 12), which every Qt header brings.
STANDARD_DI_QT = """atomic cctype cerrno climits clocale cmath compare concepts cstddef cstdint cstdio cstdlib
cwchar exception initializer_list iosfwd limits new numbers optional stdexcept string string_view
system_error tuple type_traits typeinfo utility variant version""".split()


# The Qt headers a unit may start from, heaviest first: each brings most of the next ones.
QT_PESANTI = ["QDialog", "QWidget", "QObject", "QVariant", "QString"]
# A precompiled Qt header is made only for as many units as repay its making (about three units'
# parse).
USI_MINIMI = 4


def chiave_flag(compilatore, flag):
    """What decides whether a precompiled header may be used: the compiler and its flags without
    the folders searched for headers (a standard or Qt header is the same file from every target)."""
    tenute = []
    salta = False
    for p in flag:
        if salta:
            salta = False
            continue
        if p in ("-I", "-isystem", "-iquote", "-idirafter"):
            salta = True
            continue
        if p.startswith(("-I", "-isystem", "-iquote", "-idirafter")):
            continue
        tenute.append(p)
    return " ".join([compilatore] + tenute)


def cartelle_di(flag):
    """The folders a unit searches for headers, in the compiler's order: its -I flags, then its
    -isystem ones (Qt's)."""
    cartelle = []
    for opzione in ("-I", "-isystem"):
        for i, p in enumerate(flag):
            if p == opzione and i + 1 < len(flag):
                cartelle.append(flag[i + 1])
            elif p.startswith(opzione) and len(p) > len(opzione):
                cartelle.append(p[len(opzione):])
    return cartelle


INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
CONDIZIONE = re.compile(r"^\s*#\s*(if|ifdef|ifndef)\b")
FINE_CONDIZIONE = re.compile(r"^\s*#\s*endif\b")
DIRETTIVA = re.compile(r"^\s*#\s*(\w+)\s*(\w*)")
@functools.lru_cache(maxsize=None)
def inclusi_senza_condizioni(percorso):
    """The includes of a file outside any #if: those always read when the file is. A guard around
    the whole file (#ifndef X, #define X first), as Qt's headers have, is no condition."""
    inclusi = []
    profondita = 0
    with open(percorso, errors="replace") as f:
        righe = f.readlines()
    direttive = [m.groups() for m in map(DIRETTIVA.match, righe) if m]
    guardia = len(direttive) > 1 and direttive[0][0] == "ifndef" and direttive[1] == ("define", direttive[0][1])
    for riga in righe:
        if guardia and CONDIZIONE.match(riga):
            guardia = False
        elif CONDIZIONE.match(riga):
            profondita += 1
        elif FINE_CONDIZIONE.match(riga):
            profondita = max(0, profondita - 1)
        elif profondita == 0:
            m = INCLUDE.match(riga)
            if m:
                inclusi.append((m.group(1), m.group(2)))
    return inclusi


@functools.lru_cache(maxsize=None)
def trova(nome, tipo, dove, cartelle):
    """Where the compiler finds an include: beside the including file (quoted), then in its folders."""
    basi = ([os.path.dirname(dove)] if tipo == '"' else []) + list(cartelle)
    return next((os.path.realpath(os.path.join(b, nome)) for b in basi if os.path.isfile(os.path.join(b, nome))), None)


@functools.lru_cache(maxsize=None)
def inclusi_trovati(percorso, cartelle):
    """The includes a file always reads: each with its name and where it is found (None outside the
    folders: the standard library's)."""
    return [(nome, trova(nome, tipo, percorso if tipo == '"' else "", cartelle)) for tipo, nome in inclusi_senza_condizioni(percorso)]


def qt_inclusi(intestazione, cartelle):
    """What a header always reads: the names of the Qt and standard headers it includes, itself or
    through the program's headers; and every file it reaches, the Qt headers' own includes followed
    too (those found in its folders; the standard library's are not)."""
    visti = set()
    esterni = set()
    da_leggere = [intestazione]
    while da_leggere:
        p = da_leggere.pop()
        if p in visti:
            continue
        visti.add(p)
        nostro = p.startswith(sorgenti + os.sep)
        for nome, trovato in inclusi_trovati(p, cartelle):
            if nostro and not (trovato and trovato.startswith(sorgenti + os.sep)):
                esterni.add(nome)
            if trovato:
                da_leggere.append(trovato)
    return esterni, visti


def pesanti_letti(raggiunti, cartelle):
    """The heavy Qt headers (QT_PESANTI, heaviest first) a header reads anyway: one of them reached
    through any chain of includes (qcombobox.h includes qwidget.h)."""
    return [q for q in QT_PESANTI if trova(q.lower() + ".h", "<", "", tuple(cartelle)) in raggiunti]


def di_qt(nome):
    """Whether an include names a Qt header (<QString>, <QtCore/QString>, <qglobal.h>)."""
    return re.match(r"(Qt\w*/)?Q[A-Za-z]|q\w+\.h$", nome) is not None


OCCUPATO = object()


def precompilato(compilatore, flag, qt=None, attendi=True):
    """The precompiled standard headers, then the Qt header `qt` if given, for these flags (made
    once, kept in the build folder), or None when the compiler cannot make it: the units are then
    checked without it. Without `attendi`, OCCUPATO when another part is making it."""
    import hashlib
    chiave = hashlib.sha1(chiave_flag(compilatore, flag).encode()).hexdigest()[:16]
    cartella = os.path.join(archivio, "std-" + chiave)
    testata = os.path.join(cartella, (qt or "standard") + ".hpp")
    pch = testata + suffisso(compilatore)
    if os.path.exists(pch):
        return testata
    os.makedirs(cartella, exist_ok=True)
    # One part makes it; the others make another meanwhile, or wait for it rather than make it
    # again beside it.
    with open(testata + ".lock", "w") as serratura:
        try:
            fcntl.flock(serratura, fcntl.LOCK_EX | (0 if attendi else fcntl.LOCK_NB))
        except BlockingIOError:
            return OCCUPATO
        if os.path.exists(pch):
            return testata
        provvisorio = pch + ".%d" % os.getpid()
        with open(testata, "w") as f:
            f.write("".join("#include <%s>\n" % h for h in STANDARD_DI_QT + ([qt] if qt else [])))
        # clang instantiates the standard and Qt headers' own pending templates once, here, not again
        # at the end of every unit that starts from them (two fifths of a unit's processor).
        istanze = ["-fpch-instantiate-templates"] if "clang" in os.path.basename(compilatore) else []
        esito = subprocess.run([compilatore] + flag + istanze + ["-x", "c++-header", testata, "-o", provvisorio], capture_output=True)
        if esito.returncode != 0:
            return None
        os.replace(provvisorio, pch)
    return testata


# The tests' and benchmarks' headers belong to the programs that include them, not to their folder's
# first target (tests/support holds a library without widgets beside one with them; a header there
# may read a test folder's, as the programs that include it can): each is checked with the flags of
# its own source (X.cpp for X.h), else of the first source that includes it.
INCLUSIONE_BATCH = re.compile(r'^#include "([^"]+)"', re.M)
comando_sorgente = {}
for v in voci:
    comando = v["command"] if "command" in v else shlex.join(v["arguments"])
    file = os.path.realpath(os.path.join(v["directory"], v["file"]))
    if "/Unity/unity_" in file and os.path.exists(file):
        with open(file) as u:
            for s in INCLUSIONE_BATCH.findall(u.read()):
                comando_sorgente.setdefault(os.path.realpath(s), comando)
    elif file.endswith(".cpp"):
        comando_sorgente.setdefault(file, comando)
comando_inclusa = {}
for s in sorted(comando_sorgente):
    if s.startswith(tuple(os.path.join(sorgenti, r) + os.sep for r in LETTE)):
        cartelle = tuple(lettura.cartelle_di(opzioni(comando_sorgente[s])[1]))
        for tipo, nome in lettura.inclusi(s):
            trovato = lettura.trova(os.path.dirname(s), tipo, nome, cartelle)
            if trovato:
                comando_inclusa.setdefault(trovato, comando_sorgente[s])


def comando_per(intestazione):
    if intestazione.startswith(tuple(os.path.join(sorgenti, r) + os.sep for r in LETTE)):
        vero = os.path.realpath(intestazione)
        proprio = comando_sorgente.get(os.path.splitext(vero)[0] + ".cpp")
        if proprio or vero in comando_inclusa:
            return proprio or comando_inclusa[vero]
    cartella = os.path.dirname(intestazione)
    while cartella.startswith(sorgenti):
        if cartella in per_cartella:
            return per_cartella[cartella]
        cartella = os.path.dirname(cartella)
    return None


intestazioni = []
for radice in RADICI:
    for cartella, _, file in os.walk(os.path.join(sorgenti, radice)):
        intestazioni += [os.path.join(cartella, n) for n in file if n.endswith(".h")]
intestazioni.sort()
lettura.prepara(sorgenti)


def provata_leggendo(intestazione):
    """A header of the tests or benchmarks the reading finds nothing missing in (lettura.mancanti,
    as sorgenti.py reads the sources): not compiled."""
    if not intestazione.startswith(tuple(os.path.join(sorgenti, r) + os.sep for r in LETTE)):
        return False
    comando = comando_per(intestazione)
    if comando is None:
        return False
    return not lettura.mancanti(os.path.realpath(intestazione), lettura.cartelle_di(opzioni(comando)[1]))


def controlla(intestazione):
    comando = comando_per(intestazione)
    if comando is None:
        return intestazione, "nessun obiettivo della compilazione per questa cartella"
    compilatore, flag = opzioni(comando)
    nome = os.path.relpath(intestazione, sorgenti).replace("/", "_")
    dipendenze = os.path.join(archivio, nome + ".d")
    firma = os.path.join(archivio, nome + ".flag")
    testata = None if intestazione in senza_qt else precompilati.get((chiave_flag(compilatore, flag), qt_di.get(intestazione)))
    # The flags and the starting point it passed with: a header that passed from the standard
    # headers is checked again when it is to start from nothing.
    testo_flag = " ".join([compilatore] + flag + ["-include", os.path.basename(testata) if testata else "-"])
    # Passed before with the same flags, and nothing it reads changed since.
    if os.path.exists(dipendenze) and os.path.exists(firma):
        with open(firma) as f:
            stessi = f.read() == testo_flag
        if stessi:
            quando = os.path.getmtime(dipendenze)
            with open(dipendenze) as f:
                letti = f.read().replace("\\\n", " ").split(":", 1)[-1].split()
            if letti and all(os.path.exists(p) and os.path.getmtime(p) <= quando for p in letti):
                return intestazione, None
    prima = ["-include", testata, "-Winvalid-pch"] if testata else []
    esito = subprocess.run([compilatore] + flag + prima + ["-fsyntax-only", "-MD", "-MF", dipendenze, "-MT", "x", "-x", "c++", "-"],
                           input='#include "%s"\n' % intestazione, capture_output=True, text=True)
    errori = (esito.stdout + esito.stderr).strip()
    if esito.returncode != 0 or errori:
        for p in (dipendenze, firma):
            if os.path.exists(p):
                os.remove(p)
        return intestazione, errori or "non compila (codice %d)" % esito.returncode
    with open(firma, "w") as f:
        f.write(testo_flag)
    return intestazione, None


# Each header's starting point: nothing when it includes no Qt header; else the heaviest Qt header
# it reads, where enough headers of the same flags share it; else the standard headers alone.
qt_di = {}
senza_qt = set()
with ThreadPoolExecutor(max_workers=lavori) as pool:
    insiemi = {}
    pesanti = {}
    # The tests' and benchmarks' headers, mostly read and not compiled, take no part in it: one the
    # reading doubts starts from the standard headers (below).
    lette_da = tuple(os.path.join(sorgenti, r) + os.sep for r in LETTE)
    for i in intestazioni:
        comando = comando_per(i)
        if comando is None or i.startswith(lette_da):
            continue
        compilatore, flag = opzioni(comando)
        chiave = chiave_flag(compilatore, flag)
        esterni, raggiunti = qt_inclusi(i, tuple(cartelle_di(flag)))
        if not any(di_qt(e) for e in esterni):
            senza_qt.add(i)
            continue
        insiemi.setdefault((chiave, None), (compilatore, flag, None))
        pesanti[i] = (chiave, compilatore, flag, pesanti_letti(raggiunti, cartelle_di(flag)))
    # The heaviest one each header reads, where enough headers of the same flags share it; else the
    # next one it reads, and so on.
    for qt in QT_PESANTI:
        gruppi = {}
        for i, (chiave, compilatore, flag, letti) in pesanti.items():
            if i not in qt_di and qt in letti:
                gruppi.setdefault(chiave, []).append(i)
        for chiave, gruppo in gruppi.items():
            if len(gruppo) >= USI_MINIMI:
                _, compilatore, flag, _ = pesanti[gruppo[0]]
                insiemi.setdefault((chiave, qt), (compilatore, flag, qt))
                qt_di.update((i, qt) for i in gruppo)
    # Which starting point each header has is decided over all the headers, the same in every part;
    # a part makes only those of its own headers.
    mie = [i for i in intestazioni[parte::parti] if not provata_leggendo(i)]
    lette = len(intestazioni[parte::parti]) - len(mie)
    for i in mie:
        comando = comando_per(i)
        if comando is not None and i.startswith(lette_da):
            compilatore, flag = opzioni(comando)
            if any(di_qt(e) for e in qt_inclusi(i, tuple(cartelle_di(flag)))[0]):
                insiemi.setdefault((chiave_flag(compilatore, flag), None), (compilatore, flag, None))
            else:
                senza_qt.add(i)
    servono = set()
    for i in mie:
        comando = comando_per(i)
        if comando is not None and i not in senza_qt:
            compilatore, flag = opzioni(comando)
            servono.add((chiave_flag(compilatore, flag), qt_di.get(i)))
    # Each part starts from a different one, so that parts started together make different ones;
    # a part checks the headers whose starting point is ready before it waits for another part's.
    chiavi = sorted((k for k in insiemi if k in servono), key=lambda k: (k[0], k[1] or ""))
    chiavi = chiavi[parte % len(chiavi):] + chiavi[:parte % len(chiavi)] if chiavi else []
    precompilati = {}

    def pronta(i):
        if i in senza_qt or comando_per(i) is None:
            return True
        compilatore, flag = opzioni(comando_per(i))
        return (chiave_flag(compilatore, flag), qt_di.get(i)) in precompilati

    esiti = []
    for attendi in (False, True):
        for k in chiavi:
            if k not in precompilati:
                fatto = precompilato(*insiemi[k], attendi=attendi)
                if fatto is not OCCUPATO:
                    precompilati[k] = fatto
        ora = [i for i in mie if pronta(i)]
        mie = [i for i in mie if not pronta(i)]
        esiti += list(pool.map(controlla, ora))
falliti = [(i, e) for i, e in esiti if e]
for i, e in falliti:
    print("FAIL: %s\n%s\n" % (os.path.relpath(i, sorgenti), e))
print("%d intestazioni, %d provate leggendole, %d non compilano da sole" % (len(esiti) + lette, lette, len(falliti)))
sys.exit(1 if falliti else 0)
