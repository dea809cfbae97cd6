"""The reading of sorgenti.py and intestazioni.py: which types a file of ours uses whose headers it
does not reach through its own includes (mancanti), as sorgenti.py's own description says. A file
the reading finds nothing missing in is not compiled alone by those checks; one it doubts is.

prepara(<source folder>) first: it reads the types our headers define."""
import collections
import functools
import os
import re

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
# The names of the classes a header of ours declares without defining them ("class QLineEdit;"),
# read in prepara(): a member of such a type is used through the header's name for it.
ANNUNCIATI = re.compile(r"\b(?:class|struct)\s+([A-Za-z_]\w*)\s*;")
annunciati = set()
radice_sorgenti = None


def prepara(sorgenti):
    """Reads the types our headers define and the classes they declare only, under `sorgenti`."""
    global radice_sorgenti
    radice_sorgenti = sorgenti
    for radice in ("src", "tools", "tests", "bench"):
        for cartella, _, file in os.walk(os.path.join(sorgenti, radice)):
            for n in file:
                if n.endswith(".h"):
                    p = os.path.realpath(os.path.join(cartella, n))
                    with open(p, errors="replace") as f:
                        testo = senza_commenti(f.read())
                    for m in DICHIARATI.finditer(testo):
                        nome = m.group("tipo") or m.group("alias")
                        if nome and not nome.isupper():
                            nostri.setdefault(nome, set()).add(p)
                    annunciati.update(ANNUNCIATI.findall(testo))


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


# A name with what comes before it (-> or ., a member) and whether something is reached through it
# (-> or . after it, after its call's parentheses for a function).
USO = re.compile(r"(->|\.(?<!\.\.))?\s*\b([A-Za-z_]\w*)\b(?!\s*::)(\s*(?:\((?:[^()]|\((?:[^()]|\([^()]*\))*\))*\)\s*)?(?:->|\.(?![.\d])))?")
# A declaration of a name: a type (or auto) before it, then what may follow a declared name.
DICHIARAZIONE = r"(?<![\w>.])(?!(?:return|delete|throw|case|goto|else|new)\b)[A-Za-z_][\w:]*(?:<[^;{}()]*>)?\s*[*&]*\s*\b%s\s*(?:=(?!=)|\{|;|:(?!:)|\[|,|\))"


@functools.lru_cache(maxsize=None)
def dichiarato_altrimenti(percorso, nome, tipo):
    """Whether file `percorso` declares `nome` on a line that does not name `tipo`."""
    try:
        with open(percorso, errors="replace") as f:
            testo = senza_commenti(f.read())
    except OSError:
        return False
    modello = re.compile(DICHIARAZIONE % re.escape(nome))
    return any(modello.search(riga) and not re.search(r"\b%s\b" % tipo, riga) for riga in testo.splitlines())


# Words before a parenthesis that name no declaration.
NON_NOMI = {"decltype", "sizeof", "alignof", "alignas", "noexcept", "static_assert", "Q_PROPERTY", "Q_ENUM",
            "Q_DECLARE_METATYPE", "Q_DISABLE_COPY", "Q_DISABLE_COPY_MOVE", "explicit", "operator"}
SPECIFICATORI = re.compile(r"\b(?:public|private|protected|signals|slots|Q_SIGNALS|Q_SLOTS)\b(?:\s+\w+)?\s*:(?!:)")


def dichiarati_in(frase):
    """The names a declaration declares: a function's (the first name before a parenthesis), else
    each variable's (the last name before its initializer)."""
    while True:
        senza = re.sub(r"<[^<>]*>", " ", frase)
        if senza == frase:
            break
        frase = senza
    frase = SPECIFICATORI.sub(" ", frase)
    for m in re.finditer(r"([A-Za-z_]\w*)\s*\(", frase):
        if m.group(1) not in NON_NOMI:
            return {m.group(1)}
    nomi = set()
    for parte in frase.split(","):
        parole = re.findall(r"[A-Za-z_]\w*", parte.split("=")[0].split("[")[0])
        if parole:
            nomi.add(parole[-1])
    return nomi


@functools.lru_cache(maxsize=None)
def con_annunciati(percorso):
    """The names a file of ours declares with a class some header of ours declares only
    (QPlainTextEdit *RichEdit1; QLineEdit *campo() const; QList<QLabel *> etichette), by class:
    reached through that name, the class's members need its definition, which a forward
    declaration does not give."""
    try:
        with open(percorso, errors="replace") as f:
            testo = senza_commenti(f.read())
    except OSError:
        return {}
    testo = re.sub(r"^[ \t]*#[^\n]*", " ", testo, flags=re.M)
    nomi = {}
    for frase in re.split(r"[;{}]", testo):
        tipi = set(re.findall(r"[A-Za-z_]\w*", frase)) & annunciati
        if not tipi or ANNUNCIATI.fullmatch(frase.strip() + ";"):
            continue
        for nome in dichiarati_in(frase) - tipi:
            for t in tipi:
                nomi.setdefault(t, set()).add(nome)
    return nomi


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
    # A member of a class our headers only declare, reached through a name declared with it
    # (frm->RichEdit1->toPlainText() where Email.h says "class QPlainTextEdit;"): the class's header
    # must be reached as well. A use counts when the name is a member (after -> or .) or when
    # something is reached through it (-> or . after it, a function's after its call); a bare name
    # the file or its own header declares with another type is that one (a local, its own member).
    codice = re.sub(r"^[ \t]*#[^\n]*", " ", testo, flags=re.M)
    usi = collections.defaultdict(set)
    for m in USO.finditer(codice):
        if m.group(1) == "." and re.match(r"\s*=(?!=)", codice[m.end(2):]):
            continue  # a designated initializer: {.dettaglio = {}}
        usi[m.group(2)].add("membro" if m.group(1) else "nudo" if m.group(3) else None)
    proprio = os.path.splitext(os.path.realpath(sorgente))[0] + ".h"
    for h in visti:
        if radice_sorgenti is None or not h.startswith(radice_sorgenti + os.sep):
            continue
        for tipo, nomi in con_annunciati(h).items():
            if tipo in propri:
                continue
            if qt and re.match(r"Q[A-Z]\w+$", tipo):
                definizione = intestazione_qt(qt, tipo)
                if definizione is None or definizione in visti:
                    continue
            elif tipo not in nostri or nostri[tipo] & visti:
                continue
            usati = sorted(n for n in nomi if "membro" in usi[n] or "nudo" in usi[n] and not (
                dichiarato_altrimenti(os.path.realpath(sorgente), n, tipo) or dichiarato_altrimenti(proprio, n, tipo)))
            if usati:
                assenti.add("%s (%s)" % (tipo, ", ".join(usati)))
    return sorted(assenti)
