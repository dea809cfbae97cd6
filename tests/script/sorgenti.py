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
constants and enumerators are not taken for a header's types). A source using a type none of whose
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
import functools
import json
import os
import re
import shlex
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
from comandi import opzioni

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

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"]+)[>"]', re.M)
COMMENTI_E_TESTI = re.compile(r'''R"(?P<d>[^(]*)\(.*?\)(?P=d)"|"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*'|//[^\n]*|/\*.*?\*/''', re.S)
# A name, with what comes before it: "." or "->" (a member), or its qualifiers ("std::", "db::",
# "pagamenti::Parte::").
PAROLA = re.compile(r"(->|\.)?\s*((?:\b[A-Za-z_]\w*\s*::\s*)*)\b([A-Za-z_]\w*)\b")
# The constants a source declares (constexpr int Righe = 3000;) and the enumerators of an enum it
# declares: names of its own, not types of a header's.
COSTANTI = re.compile(r"\bconst(?:expr)?\s+[A-Za-z_][\w:]*\s+([A-Za-z_]\w*)\s*[={;]")
ENUMERATORI = re.compile(r"\benum(?:\s+class|\s+struct)?(?:\s+[A-Za-z_]\w*)?\s*(?::\s*[\w:\s]+?)?\{([^{}]*)\}")


def senza_commenti(testo):
    return COMMENTI_E_TESTI.sub(" ", testo)


def cartelle_di(flag):
    """The folders a unit searches for headers (its -I and -isystem flags)."""
    cartelle = []
    for i, p in enumerate(flag):
        for o in ("-I", "-isystem"):
            if p == o and i + 1 < len(flag):
                cartelle.append(flag[i + 1])
            elif p.startswith(o) and len(p) > len(o):
                cartelle.append(p[len(o):])
    return cartelle


letti = {}


def inclusi(percorso):
    if percorso not in letti:
        try:
            with open(percorso, errors="replace") as f:
                letti[percorso] = INCLUDE.findall(f.read())
        except OSError:
            letti[percorso] = []
    return letti[percorso]


trovati = {}
chiusure = {}


def trova(cartella, tipo, nome, cartelle):
    """Where the compiler finds an include: beside the including file (quoted), then in the
    folders searched; None for a header of no folder given (the standard library's)."""
    chiave = (cartella if tipo == '"' else None, nome, cartelle)
    if chiave not in trovati:
        basi = ([cartella] if tipo == '"' else []) + list(cartelle)
        p = next((os.path.join(b, nome) for b in basi if os.path.isfile(os.path.join(b, nome))), None)
        trovati[chiave] = os.path.realpath(p) if p else None
    return trovati[chiave]


def raggiunti(file, cartelle, in_corso=None):
    """The headers `file` reaches through its includes: the real paths of those found, and the
    names of those not found (the standard library's, which are not followed). Each header's reach
    is kept for the next file that includes it; in a cycle of includes a header's kept reach may
    lack its includer's, which only makes a source more often compiled."""
    cartelle = tuple(cartelle)
    chiave = (file, cartelle)
    if chiave in chiusure:
        return chiusure[chiave]
    in_corso = in_corso if in_corso is not None else set()
    in_corso.add(file)
    visti = {file}
    esterni = set()
    for tipo, nome in inclusi(file):
        trovato = trova(os.path.dirname(file), tipo, nome, cartelle)
        if trovato is None:
            esterni.add(nome)
        elif trovato in in_corso:
            visti.add(trovato)
        else:
            v, e = raggiunti(trovato, cartelle, in_corso)
            visti |= v
            esterni |= e
    in_corso.discard(file)
    chiusure[chiave] = (visti, esterni)
    return visti, esterni


# The standard library's names the program uses, and the header that declares each.
STANDARD = {
    "function": "functional", "bind_front": "functional", "sort": "algorithm", "stable_sort": "algorithm",
    "find_if": "algorithm", "any_of": "algorithm", "all_of": "algorithm", "none_of": "algorithm",
    "copy_if": "algorithm", "remove_if": "algorithm", "lower_bound": "algorithm", "upper_bound": "algorithm",
    "clamp": "algorithm", "count_if": "algorithm", "transform": "algorithm", "unique_ptr": "memory",
    "make_unique": "memory", "shared_ptr": "memory", "make_shared": "memory", "map": "map", "set": "set",
    "unordered_map": "unordered_map", "unordered_set": "unordered_set", "vector": "vector", "array": "array",
    "optional": "optional", "nullopt": "optional", "thread": "thread", "mutex": "mutex", "lock_guard": "mutex",
    "unique_lock": "mutex", "condition_variable": "condition_variable", "atomic": "atomic", "tie": "tuple",
    "tuple": "tuple", "accumulate": "numeric", "iota": "numeric", "deque": "deque", "chrono": "chrono",
    "back_inserter": "iterator", "numeric_limits": "limits", "variant": "variant", "string_view": "string_view",
    # Functions and namespaces as well: a source calling one whose header only a source before it
    # in its batch includes builds there and nowhere else (std::this_thread without <thread>).
    "this_thread": "thread", "jthread": "thread", "stop_token": "stop_token", "stop_source": "stop_token",
    "scoped_lock": "mutex", "call_once": "mutex", "once_flag": "mutex", "shared_mutex": "shared_mutex",
    "future": "future", "async": "future", "promise": "future", "filesystem": "filesystem",
    "min_element": "algorithm", "max_element": "algorithm", "minmax_element": "algorithm", "find": "algorithm",
    "reverse": "algorithm", "fill": "algorithm", "binary_search": "algorithm", "equal_range": "algorithm",
    "nth_element": "algorithm", "partial_sort": "algorithm", "rotate": "algorithm", "shuffle": "algorithm",
    "sqrt": "cmath", "pow": "cmath", "floor": "cmath", "ceil": "cmath", "round": "cmath", "llround": "cmath",
    "lround": "cmath", "fabs": "cmath", "isnan": "cmath", "isfinite": "cmath", "log10": "cmath", "fmod": "cmath",
    "memcpy": "cstring", "memset": "cstring", "memcmp": "cstring", "strlen": "cstring", "strcmp": "cstring",
    "strncmp": "cstring", "strerror": "cstring", "fprintf": "cstdio", "printf": "cstdio", "snprintf": "cstdio",
    "fflush": "cstdio", "fopen": "cstdio", "fclose": "cstdio", "fputs": "cstdio", "getenv": "cstdlib",
    "_Exit": "cstdlib", "exit": "cstdlib", "abort": "cstdlib", "quick_exit": "cstdlib", "strtol": "cstdlib",
    "regex": "regex", "regex_match": "regex", "regex_search": "regex", "stringstream": "sstream",
    "ostringstream": "sstream", "istringstream": "sstream", "runtime_error": "stdexcept",
    "logic_error": "stdexcept", "invalid_argument": "stdexcept", "out_of_range": "stdexcept",
    "list": "list", "queue": "queue", "priority_queue": "queue", "stack": "stack", "bitset": "bitset",
    "span": "span", "ref": "functional", "cref": "functional", "invoke": "functional", "hash": "functional",
    "setw": "iomanip", "setprecision": "iomanip", "cout": "iostream", "cerr": "iostream",
    "ifstream": "fstream", "ofstream": "fstream", "exchange": "utility", "as_const": "utility",
    "steady_clock": "chrono", "system_clock": "chrono", "gcd": "numeric", "midpoint": "numeric",
}

# The types of ours our headers define (classes, structs, enums, aliases; a declaration alone,
# "class X;", defines nothing), and those a source defines itself, at any depth.
DICHIARATI = re.compile(r"\b(?:(?:class|struct|enum(?:\s+class)?|union)\s+(?:[A-Za-z_]\w*\s*::\s*)*(?P<tipo>[A-Za-z_]\w*)\s*(?:final\s*)?(?=[:{])"
                        r"|using\s+(?P<alias>[A-Za-z_]\w*)\s*=)")
nostri = {}
for radice in ("src", "tools", "tests", "bench"):
    for cartella, _, file in os.walk(os.path.join(sorgenti, radice)):
        for n in file:
            if n.endswith(".h"):
                p = os.path.realpath(os.path.join(cartella, n))
                with open(p, errors="replace") as f:
                    for m in DICHIARATI.finditer(senza_commenti(f.read())):
                        nome = m.group("tipo") or m.group("alias")
                        if nome and not nome.isupper():
                            nostri.setdefault(nome, set()).add(p)


@functools.lru_cache(maxsize=None)
def intestazione_qt(qt, nome):
    """The header Qt (its headers in `qt`) declares class `nome` in (its forwarding header names
    it), or None."""
    for modulo in ("QtCore", "QtGui", "QtWidgets", "QtSql", "QtPrintSupport", "QtTest", "QtConcurrent", "QtNetwork"):
        p = os.path.join(qt, modulo, nome)
        if os.path.isfile(p):
            for _, h in inclusi(p):
                vero = os.path.realpath(os.path.join(qt, modulo, h))
                # A name the header only aliases (QVariantList) may come from elsewhere.
                with open(vero, errors="replace") as f:
                    definita = re.search(r"\b(class|struct)\s+(Q_\w+_EXPORT\s+)?%s\b[^;]*$" % nome, f.read(), re.M)
                return vero if definita else None
    return None


def mancanti(sorgente, cartelle):
    """The names `sorgente` uses none of whose headers it reaches, or an empty list."""
    with open(sorgente, errors="replace") as f:
        testo = senza_commenti(f.read())
    visti, esterni = raggiunti(sorgente, cartelle)
    # Qt's headers: the folder above its modules' (QtCore ...), which the flags name.
    qt = next((os.path.dirname(c.rstrip("/")) for c in cartelle if c.rstrip("/").endswith("/QtCore")), None)
    propri = {m.group("tipo") or m.group("alias") for m in DICHIARATI.finditer(testo)}
    propri |= set(COSTANTI.findall(testo))
    for corpo in ENUMERATORI.findall(testo):
        propri |= set(re.findall(r"(?:^|,)\s*([A-Za-z_]\w*)", corpo))
    assenti = set()

    def usato(qualifica, nome):
        if nome in propri:
            return
        if qualifica == "std":
            if nome in STANDARD and STANDARD[nome] not in esterni:
                assenti.add("std::" + nome)
        elif qt and re.match(r"Q[A-Z]\w+$", nome):
            h = intestazione_qt(qt, nome)
            if h and h not in visti:
                assenti.add(nome)
        elif nome in nostri and not nostri[nome] & visti:
            assenti.add(nome)

    for m in PAROLA.finditer(re.sub(r"^[ \t]*#[^\n]*", " ", testo, flags=re.M)):
        if m.group(1):
            continue  # a member
        catena = re.findall(r"[A-Za-z_]\w*", m.group(2)) + [m.group(3)]
        # The names are namespaces up to the first class or enum (a capital initial), whose header
        # must be reached; what follows it is its member. Of the standard library, the name after
        # std:: and the one after it (std::chrono::steady_clock, std::this_thread::sleep_for).
        if catena[0] == "std":
            for nome in catena[1:3]:
                usato("std", nome)
            continue
        for i, nome in enumerate(catena):
            if nome[0].isupper() or i == len(catena) - 1:
                usato(catena[i - 1] if i else None, nome)
                break
    return sorted(assenti)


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
