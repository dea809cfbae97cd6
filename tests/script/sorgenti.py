#!/usr/bin/env python3
"""Every source file (.cpp) of the program, its tools, tests and benchmarks compiles on its own, as a
build without unity batches or precompiled headers compiles it. In a unity batch a source sees what
the sources before it included, and on a precompiled header the Qt and standard headers it lists:
a source using a class it never includes builds there and nowhere else.

Compiling every source alone again is most of a build's processor time. So each source is first
read, not compiled: the types it uses that a header defines (a Qt class, in the header Qt names
after it; a class, struct, enum or alias of ours, in our headers; a name of the standard library,
from a short table) are compared with the headers it reaches through its own includes, followed
the way the compiler finds them (conditions not weighed: a header behind an #if counts as
reached; a class named only as a qualifier, QDate::currentDate(), counts as used; a source's own
constants and enumerators are not taken for a header's types). A class a header of ours only
declares (class QPlainTextEdit;) counts as used where the source reaches its members through a name
that header declares with it (frm->RichEdit1->toPlainText()): a bare name the source or its own
header declares otherwise is its own (a local, a member of its class). The reading is in
lettura.py, which the header check shares. A source using a type none of whose
headers it reaches is compiled alone (-fsyntax-only, its own target's flags from
compile_commands.json, no precompiled header): a failure is told with the compiler's words. A
source that passed so once is not compiled again until it or a file it includes changes (the
dependencies the compiler wrote then). The reading sees types, and of the standard library the
names of its table (types, and functions and namespaces such as std::this_thread, std::sqrt,
std::memcpy): a source calling one whose header only a source before it in its batch includes is
found. It does not see our own or Qt's free functions, variables and macros (a call of a function
of ours whose header the source does not include, builds in its batch only): --tutti compiles every
source alone and finds those too. The compiler never reports a fault that is not there.

Usage: sorgenti.py <source folder> <build folder> [--parte K/N] [--tutti]
  --parte K/N  every N-th source from the K-th, so that CTest spreads the parts over its slots
  --tutti      compiles every source alone, read or not (what the reading is measured against)
"""
import json
import os
import re
import shlex
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
from comandi import opzioni
from lettura import cartelle_di, mancanti, prepara

argomenti = sys.argv[1:]
parte, parti = 0, 1
if "--parte" in argomenti:
    i = argomenti.index("--parte")
    parte, parti = (int(x) for x in argomenti[i + 1].split("/"))
    del argomenti[i:i + 2]
tutti = "--tutti" in argomenti
if tutti:
    argomenti.remove("--tutti")
sorgenti = os.path.realpath(argomenti[0])
build = os.path.realpath(argomenti[1])
archivio = os.path.join(build, "sorgenti")
os.makedirs(archivio, exist_ok=True)


# Each source and the command that compiles it: its own entry, or its unity batch's (the batch
# names its sources, one #include each).
INCLUSIONE_BATCH = re.compile(r'^#include "([^"]+)"', re.M)
comandi = {}
with open(os.path.join(build, "compile_commands.json")) as f:
    for v in json.load(f):
        parti_comando = v["arguments"] if "arguments" in v else shlex.split(v["command"])
        file = os.path.realpath(os.path.join(v["directory"], v["file"]))
        if "/Unity/unity_" in file and os.path.exists(file):
            with open(file) as u:
                for s in INCLUSIONE_BATCH.findall(u.read()):
                    comandi.setdefault(os.path.realpath(s), (v["directory"], parti_comando))
        elif file.startswith(sorgenti + os.sep) and file.endswith(".cpp"):
            comandi.setdefault(file, (v["directory"], parti_comando))
# Sources of the tree only (not the build's own, moc's), read from every folder that holds them.
tutte = sorted(s for s in comandi if not s.startswith(build + os.sep))
mie = tutte[parte::parti]

prepara(sorgenti)


def compila(sorgente):
    """The compiler's words when `sorgente` does not compile alone, else None (the dependencies
    it read kept, so it is not read again until one of them changes)."""
    cartella, parti_comando = comandi[sorgente]
    compilatore, flag = opzioni(parti_comando)
    nome = os.path.relpath(sorgente, sorgenti).replace("/", "_")
    dipendenze = os.path.join(archivio, nome + ".d")
    firma = os.path.join(archivio, nome + ".flag")
    esito = subprocess.run([compilatore] + flag + ["-fsyntax-only", "-MD", "-MF", dipendenze, "-MT", "x", sorgente],
                           cwd=cartella, capture_output=True, text=True)
    errori = (esito.stdout + esito.stderr).strip()
    if esito.returncode != 0 or errori:
        for p in (dipendenze, firma):
            if os.path.exists(p):
                os.remove(p)
        return errori or "non compila (codice %d)" % esito.returncode
    with open(firma, "w") as f:
        f.write(" ".join([compilatore] + flag))
    return None


def gia_passato(sorgente):
    """Compiled alone before with the same flags, and nothing it read changed since."""
    _, parti_comando = comandi[sorgente]
    compilatore, flag = opzioni(parti_comando)
    nome = os.path.relpath(sorgente, sorgenti).replace("/", "_")
    dipendenze = os.path.join(archivio, nome + ".d")
    firma = os.path.join(archivio, nome + ".flag")
    if not (os.path.exists(dipendenze) and os.path.exists(firma)):
        return False
    with open(firma) as f:
        if f.read() != " ".join([compilatore] + flag):
            return False
    quando = os.path.getmtime(dipendenze)
    with open(dipendenze) as f:
        letti_d = f.read().replace("\\\n", " ").split(":", 1)[-1].split()
    return bool(letti_d) and all(os.path.exists(p) and os.path.getmtime(p) <= quando for p in letti_d)


falliti = []
compilati = 0
for s in mie:
    if gia_passato(s):
        continue
    _, parti_comando = comandi[s]
    assenti = mancanti(s, cartelle_di(opzioni(parti_comando)[1]))
    if not assenti and not tutti:
        continue
    compilati += 1
    errori = compila(s)
    if errori:
        falliti.append((s, assenti, errori))
for s, assenti, errori in falliti:
    print("FAIL: %s (usa %s)\n%s\n" % (os.path.relpath(s, sorgenti), ", ".join(assenti) or "-", errori))
print("%d sorgenti, %d compilati da soli, %d non compilano da soli" % (len(mie), compilati, len(falliti)))
sys.exit(1 if falliti else 0)
