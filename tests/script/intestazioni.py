#!/usr/bin/env python3
"""Every header of the program compiles on its own: a unit made of the header alone, checked with
-fsyntax-only and the flags its own target compiles with (the build's compile_commands.json), the
precompiled header left out. The unity build and the precompiled headers hide a header that uses a
name without including what declares it; this finds it.

A header is checked again only when it or a file it includes changed since it last passed (the
dependencies the compiler wrote then), so a test run after a small change checks a few headers.

The standard headers that every Qt header brings (through qglobal.h) are parsed once per set of
flags, into a precompiled header each unit starts from: a third of each unit's time on a fresh
build. A header that includes a Qt header sees them all anyway, so this hides nothing there; only a
header including no Qt header could lean on one of them unseen.

Usage: intestazioni.py <source folder> <build folder> [jobs]
"""
import json
import os
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

sorgenti = os.path.realpath(sys.argv[1])
build = os.path.realpath(sys.argv[2])
# Half the processors this run may use (a run pinned to two of eight has two, not eight).
lavori = int(sys.argv[3]) if len(sys.argv) > 3 else max(1, min(4, len(os.sched_getaffinity(0)) // 2))
archivio = os.path.join(build, "intestazioni")
os.makedirs(archivio, exist_ok=True)


def opzioni(comando):
    """The compiler and the flags of a compile command, without its unit, output, dependency
    files and precompiled header."""
    parti = shlex.split(comando)
    compilatore = parti[0]
    tenute = []
    salta = False
    for i, p in enumerate(parti[1:], 1):
        if salta:
            salta = False
            continue
        if p in ("-o", "-MF", "-MT", "-MQ", "-include", "-c") or (p == "-x"):
            salta = p != "-c"
            continue
        if p in ("-MD", "-MMD", "-fpch-preprocess", "-Winvalid-pch") or p.endswith((".cpp", ".cxx", ".cc")):
            continue
        tenute.append(p)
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


def precompilato(compilatore, flag):
    """The precompiled standard headers for these flags (made once, kept in the build folder), or
    None when the compiler cannot make it: the units are then checked without it."""
    import hashlib
    chiave = hashlib.sha1(" ".join([compilatore] + flag).encode()).hexdigest()[:16]
    cartella = os.path.join(archivio, "std-" + chiave)
    testata = os.path.join(cartella, "standard.hpp")
    if os.path.exists(testata + ".gch"):
        return testata
    os.makedirs(cartella, exist_ok=True)
    provvisorio = os.path.join(cartella, "standard.hpp.gch.%d" % os.getpid())
    with open(testata, "w") as f:
        f.write("".join("#include <%s>\n" % h for h in STANDARD_DI_QT))
    esito = subprocess.run([compilatore] + flag + ["-x", "c++-header", testata, "-o", provvisorio], capture_output=True)
    if esito.returncode != 0:
        return None
    os.replace(provvisorio, testata + ".gch")
    return testata


def comando_per(intestazione):
    cartella = os.path.dirname(intestazione)
    while cartella.startswith(sorgenti):
        if cartella in per_cartella:
            return per_cartella[cartella]
        cartella = os.path.dirname(cartella)
    return None


intestazioni = []
for radice in ("src", "tools"):
    for cartella, _, file in os.walk(os.path.join(sorgenti, radice)):
        intestazioni += [os.path.join(cartella, n) for n in file if n.endswith(".h")]
intestazioni.sort()


def controlla(intestazione):
    comando = comando_per(intestazione)
    if comando is None:
        return intestazione, "nessun obiettivo della compilazione per questa cartella"
    compilatore, flag = opzioni(comando)
    nome = os.path.relpath(intestazione, sorgenti).replace("/", "_")
    dipendenze = os.path.join(archivio, nome + ".d")
    firma = os.path.join(archivio, nome + ".flag")
    testo_flag = " ".join([compilatore] + flag)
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
    testata = precompilati.get(testo_flag)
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


with ThreadPoolExecutor(max_workers=lavori) as pool:
    insiemi = {}
    for i in intestazioni:
        comando = comando_per(i)
        if comando is not None:
            compilatore, flag = opzioni(comando)
            insiemi[" ".join([compilatore] + flag)] = (compilatore, flag)
    chiavi = list(insiemi)
    precompilati = dict(zip(chiavi, pool.map(lambda k: precompilato(*insiemi[k]), chiavi)))
    esiti = list(pool.map(controlla, intestazioni))
falliti = [(i, e) for i, e in esiti if e]
for i, e in falliti:
    print("FAIL: %s\n%s\n" % (os.path.relpath(i, sorgenti), e))
print("%d intestazioni, %d non compilano da sole" % (len(intestazioni), len(falliti)))
sys.exit(1 if falliti else 0)
