#!/usr/bin/env python3
"""The test programs are compiled in unity batches: each batch is one unit, so a helper a test file
keeps to itself (in its anonymous namespace, or static) shares its scope with the other files of
the batch. Two such helpers named alike are a redefinition at best; with different parameters they
make one overload set, and a call in one file can silently take the other file's helper. Which
files share a batch changes whenever a file is added, so no name a file keeps to itself may be
declared by another file of its program.

Reads each program's files from the tests' CMakeLists.txt (pella_add_test, pella_add_service_test)
and lists every name declared at file scope (outside any named namespace, class or function) by two
or more of them. Names in a named namespace are that namespace's; a file taking them in at file
scope (`using namespace n;`, `using n::nome;`) brings them into the batch too, so such a name
clashes with another file's own helper of that name (the namespaces' names are read from the
tests' headers and sources). A macro knows no scope at all: one a file leaves defined reaches every
file after it in the batch, so it may share its name with nothing another file of its program
declares or defines (a second macro of that name, redefined or not, or a helper it would rewrite).
A macro the file undefines again before its end reaches no other file.

Usage: nomi.py <tests folder>
"""
import collections
import glob
import os
import re
import sys

PAROLA = re.compile(r'''R"(?P<d>[^(]*)\(.*?\)(?P=d)"|"(?:\\.|[^"\\])*"|'(?:\\.|[^'\\])*'|//[^\n]*|/\*.*?\*/'''
                    r'''|^[ \t]*#[^\n]*(?:\\\n[^\n]*)*|[A-Za-z_]\w*|->|::|\S''', re.S | re.M)
IDENTIFICATORE = re.compile(r"[A-Za-z_]\w*$")
RISERVATE = set("""const static inline constexpr struct class enum union using typedef template extern auto void int bool
double char unsigned long short operator return""".split())


def parole(testo):
    """The file's tokens, without comments, preprocessor lines and blanks (texts kept whole)."""
    for m in PAROLA.finditer(testo):
        t = m.group(0)
        if t.startswith(("//", "/*")) or t.lstrip().startswith("#"):
            continue
        yield t


def nome_dichiarato(frase):
    """The name a file-scope declaration or definition introduces, or None."""
    if frase and frase[0] == "template":
        profondita = 0
        for k, t in enumerate(frase):
            if t == "<":
                profondita += 1
            elif t == ">":
                profondita -= 1
                if profondita == 0:
                    frase = frase[k + 1:]
                    break
    if not frase or frase[:2] == ["using", "namespace"]:
        return None
    if frase[0] in ("struct", "class", "enum", "union"):
        resto = frase[2:] if len(frase) > 1 and frase[1] in ("class", "struct") else frase[1:]
        return resto[0] if resto and IDENTIFICATORE.match(resto[0]) else None
    if frase[0] == "using" and len(frase) > 2 and frase[2] == "=":
        return frase[1]
    for k, t in enumerate(frase):
        if t in ("(", "=", "[", "{") and k > 0:
            nome = frase[k - 1]
            # A member defined outside its class (Classe::nome) is the class's.
            if IDENTIFICATORE.match(nome) and nome not in RISERVATE and not (k >= 2 and frase[k - 2] == "::"):
                # QtTest's and Qt's macros (QTEST_MAIN, Q_DECLARE_METATYPE) declare nothing of the file's.
                return None if nome.isupper() or nome.startswith("Q_") else nome
            return None
    if len(frase) >= 2 and IDENTIFICATORE.match(frase[-1]) and frase[-1] not in RISERVATE and frase[-2] != "::":
        return frase[-1]
    return None


def dichiarazioni(percorso):
    """What a file declares: the names it keeps to itself (at file scope, or in its anonymous
    namespace), and those it takes from a namespace at file scope (`using namespace n;`,
    `using n::nome;`), each with the named namespace it comes from; and the names each named
    namespace of the file declares."""
    with open(percorso, encoding="utf-8", errors="replace") as f:
        t = list(parole(f.read()))
    propri = set()
    presi = set()  # (namespace, name), or (namespace, None) for every name of it
    dei_namespace = collections.defaultdict(set)
    scope = []  # ("anonimo", None), ("nominato", name) or ("blocco", None)
    frase = []
    i = 0
    while i < len(t):
        p = t[i]
        solo_namespace = all(s[0] != "blocco" for s in scope)
        libero = all(s[0] == "anonimo" for s in scope)
        if p == "namespace" and solo_namespace and not (frase and frase[-1] == "using"):
            j = i + 1
            while j < len(t) and t[j] not in ("{", ";", "="):
                j += 1
            if j < len(t) and t[j] == "{":
                scope.append(("anonimo", None) if j == i + 1 else ("nominato", "".join(t[i + 1:j])))
                i, frase = j + 1, []
                continue
        if p in ("{", ";") and solo_namespace:
            nominati = [s[1] for s in scope if s[0] == "nominato"]
            if libero and frase[:2] == ["using", "namespace"]:
                presi.add(("".join(frase[2:]).lstrip(":"), None))
            elif libero and frase[:1] == ["using"] and "::" in frase and "=" not in frase:
                k = len(frase) - 1 - frase[::-1].index("::")
                presi.add(("".join(frase[1:k]).lstrip(":"), frase[-1]))
            elif (n := nome_dichiarato(frase)):
                if libero:
                    propri.add(n)
                else:
                    dei_namespace["::".join(nominati)].add(n)
        if p == "{":
            scope.append(("blocco", None))
            frase = []
        elif p == "}":
            if scope:
                scope.pop()
            frase = []
        elif p == ";":
            frase = []
        elif solo_namespace:
            frase.append(p)
        i += 1
    return propri, presi, dei_namespace


DIRETTIVA = re.compile(r"^[ \t]*#[ \t]*(define|undef)[ \t]+([A-Za-z_]\w*)", re.M)


def macro(percorso):
    """The macros a file defines: those it leaves defined at its end, and those it undefines
    again."""
    with open(percorso, encoding="utf-8", errors="replace") as f:
        testo = f.read()
    lasciate, riprese = set(), set()
    for m in DIRETTIVA.finditer(testo):
        if m.group(1) == "define":
            lasciate.add(m.group(2))
            riprese.discard(m.group(2))
        elif m.group(2) in lasciate:
            lasciate.discard(m.group(2))
            riprese.add(m.group(2))
    return lasciate, riprese


def programmi(cartella):
    """Each test program's .cpp files, as its CMakeLists.txt lists them."""
    trovati = {}
    for cm in glob.glob(os.path.join(cartella, "**", "CMakeLists.txt"), recursive=True):
        with open(cm) as f:
            testo = f.read()
        for m in re.finditer(r"pella_add_(?:service_)?test\((\w+)(.*?)\)", testo, re.S):
            trovati.setdefault(m.group(1), []).extend(
                os.path.join(os.path.dirname(cm), s) for s in m.group(2).split() if s.endswith(".cpp"))
    return trovati


cartella = os.path.realpath(sys.argv[1])
tutti = programmi(cartella)
if not tutti:
    print("nessun programma di prova trovato in %s" % cartella)
    sys.exit(1)
# The names of each named namespace of the tests' headers and sources (prova, ambiente, ...).
del_namespace = collections.defaultdict(set)
letti = {}
for f in sorted(glob.glob(os.path.join(cartella, "**", "*.h"), recursive=True) + sorted({f for v in tutti.values() for f in v})):
    letti[f] = dichiarazioni(f)
    for n, nomi in letti[f][2].items():
        del_namespace[n] |= nomi
doppi = 0
for programma, file in sorted(tutti.items()):
    # Each name and where it comes from: a file of its own, or a namespace (the same for all its users).
    origini = collections.defaultdict(set)
    # A macro's: where it is left defined, and every file that defines it.
    macro_lasciate = collections.defaultdict(set)
    macro_definite = collections.defaultdict(set)
    for f in file:
        propri, presi, _ = letti[f]
        for n in propri:
            origini[n].add(os.path.relpath(f, cartella))
        for ns, n in presi:
            for nome in ([n] if n else del_namespace.get(ns, ())):
                origini[nome].add(ns + "::")
        lasciate, riprese = macro(f)
        for n in lasciate:
            macro_lasciate[n].add(os.path.relpath(f, cartella))
        for n in lasciate | riprese:
            macro_definite[n].add(os.path.relpath(f, cartella))
    for n, da in sorted(origini.items()):
        if len(da) > 1 and n != "main":
            doppi += 1
            print("FAIL: %s: \"%s\" dichiarato in %s" % (programma, n, ", ".join(sorted(da))))
    for n, lasciata in sorted(macro_lasciate.items()):
        # Every file or namespace the name also comes from; a clash of own names is told above.
        fonti = origini.get(n, set()) | macro_definite[n]
        if len(fonti) > 1 and len(origini.get(n, ())) <= 1:
            doppi += 1
            print("FAIL: %s: la macro \"%s\" resta definita dopo %s; il nome è dichiarato o definito in %s"
                  % (programma, n, ", ".join(sorted(lasciata)), ", ".join(sorted(fonti))))
print("%d programmi di prova, %d nomi dichiarati in più file dello stesso programma" % (len(tutti), doppi))
sys.exit(1 if doppi else 0)
