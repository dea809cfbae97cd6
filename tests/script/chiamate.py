#!/usr/bin/env python3
"""Nothing of the program's own runs inside an action's wait on the archive: the wait's loop keeps
the windows painting, and a call the program queued before it would run there, in the middle of
the action (a list giving back its rows, a grid's message inside the transaction). Timers are held
by the wait itself; a queued call cannot be (once Qt's loop delivers it, it can be neither kept
nor copied), so the program queues its calls with `ui::dopoLAttesa`, which runs them after the
wait. This lists every call the program queues another way: a queued connection or invokeMethod,
a connection type written as a number or kept in a variable, a timer of no time (QTimer::singleShot
of zero is a queued call), an event posted by hand.

A timer's delay passes only when it is a positive constant this script can work out: numbers,
std::chrono durations and their literals, constants the sources define (constexpr, const, #define,
enumerators), + - * /, casts, std::max/std::min. Anything else (a variable, a call, a sum that may
be zero) is named: whatever its spelling, zero would be a queued call.

Usage: chiamate.py <sources folder>
"""
import math
import os
import re
import sys

# The one place that queues for the others.
PERMESSI = {os.path.join("src", "widgets", "AttesaVisibile.cpp")}

TESTO_O_COMMENTO = re.compile(r'''R"(?P<d>[^(]*)\(.*?\)(?P=d)"|"(?:\\.|[^"\\])*"|'(?:\\.|[^'\\])*'|//[^\n]*|/\*.*?\*/''', re.S)
ACCODATE = [
    (re.compile(r"\b(?:Blocking)?QueuedConnection\b"), "una chiamata accodata (QueuedConnection)"),
    # Qt::ConnectionType(2), static_cast<Qt::ConnectionType>(n), a variable of that type: any of
    # them may be a queued connection that no name says.
    (re.compile(r"\bConnectionType\b|\bdecltype\s*\(\s*(?:Qt\s*::\s*)?\w*Connection\s*\)"),
     "un tipo di connessione scritto per numero o tenuto in una variabile (può essere una chiamata accodata)"),
    (re.compile(r"\bpostEvent\s*\("), "un evento accodato a mano"),
]
TIMER = re.compile(r"\bsingleShot\s*\(")
ZERO = "un timer di durata zero (una chiamata accodata)"
INCERTO = "un timer di durata che il controllo non sa dire positiva (zero sarebbe una chiamata accodata): scriverla costante"

# Milliseconds in one of each std::chrono unit and literal suffix.
UNITA = {"nanoseconds": 1e-6, "microseconds": 1e-3, "milliseconds": 1, "seconds": 1000, "minutes": 60000, "hours": 3600000}
SUFFISSI = {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1000, "min": 60000, "h": 3600000}
# Names that convert a value to a number (a functional cast): the value they are given.
TIPI = {"int", "long", "short", "unsigned", "signed", "qint64", "qint32", "quint64", "quint32", "int64_t", "int32_t",
        "uint64_t", "uint32_t", "size_t", "qsizetype", "double", "float", "qreal", "auto"}
IGNOTO = (-math.inf, math.inf)


def senza_testi(testo):
    """The source with its comments and texts blanked, its lines where they were."""
    return TESTO_O_COMMENTO.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), testo)


# ------------------------------------------------------------------ constants the sources define

DEFINIZIONE = re.compile(r"\b(?:constexpr|const)\b[^;=(){}]*?\b([A-Za-z_]\w*)\s*(?:=\s*([^;{}]+?)|\{([^;{}]*)\})\s*[;,]")
MACRO = re.compile(r"^[ \t]*#[ \t]*define[ \t]+([A-Za-z_]\w*)[ \t]+([^\n]+)$", re.M)
ENUM = re.compile(r"\benum\b(?:\s+class|\s+struct)?(?:\s+\w+)?(?:\s*:\s*[\w:\s]+?)?\s*\{([^{}]*)\}")


def definizioni(codici):
    """Every constant the sources define, by its bare name: the expressions it is given."""
    nomi = {}
    for codice in codici:
        for m in DEFINIZIONE.finditer(codice):
            nomi.setdefault(m.group(1), []).append(m.group(2) if m.group(2) is not None else m.group(3))
        for m in MACRO.finditer(codice):
            nomi.setdefault(m.group(1), []).append(m.group(2))
        for m in ENUM.finditer(codice):
            prossimo = "0"
            for voce in m.group(1).split(","):
                voce = voce.strip()
                if not voce:
                    continue
                nome, _, valore = voce.partition("=")
                nome = nome.strip()
                if not re.fullmatch(r"[A-Za-z_]\w*", nome):
                    break
                valore = valore.strip() or prossimo
                nomi.setdefault(nome, []).append(valore)
                prossimo = f"({valore}) + 1"
    return nomi


# ------------------------------------------------------------------ a delay's value, as an interval

SIMBOLO = re.compile(r"\s*(?:(?P<num>(?:0[xX][0-9a-fA-F']+|\d[\d']*(?:\.\d*)?|\.\d+)(?:[eE][+-]?\d+)?)(?P<suf>[A-Za-z_]\w*)?"
                     r"|(?P<nome>(?:::)?[A-Za-z_]\w*(?:\s*::\s*[A-Za-z_]\w*)*)|(?P<p>[-+*/%(){}<>,]))")


def simboli(testo):
    out, i = [], 0
    while i < len(testo):
        if testo[i:].strip() == "":
            break
        m = SIMBOLO.match(testo, i)
        if not m:
            return None
        if m.group("num") is not None:
            out.append(("num", m.group("num").replace("'", ""), m.group("suf") or ""))
        elif m.group("nome") is not None:
            out.append(("nome", re.sub(r"\s+", "", m.group("nome")).lstrip(":")))
        else:
            out.append(("p", m.group("p")))
        i = m.end()
    return out


class Valutatore:
    """The value of a delay's text in milliseconds, as the smallest and largest it may be."""

    def __init__(self, nomi):
        self.nomi = nomi
        self.in_corso = set()

    def valore(self, testo):
        s = simboli(testo)
        if not s:
            return IGNOTO
        self.s, self.i = s, 0
        try:
            v = self.somma()
        except (IndexError, ValueError, ZeroDivisionError, OverflowError):
            return IGNOTO
        return v if self.i == len(self.s) else IGNOTO

    def vede(self, *p):
        return self.i < len(self.s) and self.s[self.i][0] == "p" and self.s[self.i][1] in p

    def prende(self, p):
        if not self.vede(p):
            raise ValueError(p)
        self.i += 1

    def somma(self):
        a = self.prodotto()
        while self.vede("+", "-"):
            segno = self.s[self.i][1]
            self.i += 1
            b = self.prodotto()
            a = (a[0] + b[0], a[1] + b[1]) if segno == "+" else (a[0] - b[1], a[1] - b[0])
        return a

    def prodotto(self):
        a = self.unario()
        while self.vede("*", "/", "%"):
            op = self.s[self.i][1]
            self.i += 1
            b = self.unario()
            if op == "*":
                angoli = [x * y for x in a for y in b]
                a = IGNOTO if any(math.isnan(x) for x in angoli) else (min(angoli), max(angoli))
            elif a[0] == a[1] and b[0] == b[1] and not math.isinf(a[0]) and b[0] != 0:
                # As C++ divides: whole numbers toward zero.
                if float(a[0]).is_integer() and float(b[0]).is_integer():
                    q = int(a[0] / b[0]) if op == "/" else int(math.fmod(a[0], b[0]))
                else:
                    q = a[0] / b[0] if op == "/" else math.fmod(a[0], b[0])
                a = (q, q)
            else:
                a = IGNOTO
        return a

    def unario(self):
        if self.vede("-"):
            self.i += 1
            v = self.unario()
            return (-v[1], -v[0])
        if self.vede("+"):
            self.i += 1
        return self.primario()

    def argomenti(self, chiusa):
        valori = []
        if self.vede(chiusa):
            self.i += 1
            return valori
        while True:
            valori.append(self.somma())
            if self.vede(","):
                self.i += 1
                continue
            self.prende(chiusa)
            return valori

    def primario(self):
        t = self.s[self.i]
        self.i += 1
        if t[0] == "num":
            testo, suffisso = t[1], t[2].lower()
            n = float(int(testo, 16)) if testo.lower().startswith("0x") else float(testo)
            if suffisso in SUFFISSI:
                n *= SUFFISSI[suffisso]
            elif suffisso.strip("ulf") != "":
                raise ValueError(suffisso)
            return (n, n)
        if t[0] == "p":
            if t[1] == "(":
                v = self.somma()
                self.prende(")")
                return v
            raise ValueError(t[1])
        nome = t[1]
        ultimo = nome.split("::")[-1]
        # static_cast<T>(x) and the like: the value of x.
        if ultimo in ("static_cast", "int_cast", "qRound", "duration_cast") and self.vede("<"):
            while not self.vede(">"):
                self.i += 1
            self.i += 1
            ultimo = "int"
        if self.vede("(", "{"):
            chiusa = ")" if self.vede("(") else "}"
            self.i += 1
            if ultimo == "zero" and chiusa == ")":
                self.argomenti(chiusa)
                return (0.0, 0.0)
            args = self.argomenti(chiusa)
            if ultimo in UNITA or ultimo in TIPI or ultimo in ("duration", "milliseconds_t"):
                if not args:
                    return (0.0, 0.0)  # a duration or a number made empty: zero
                if len(args) != 1:
                    return IGNOTO
                f = UNITA.get(ultimo, 1)
                return (args[0][0] * f, args[0][1] * f)
            if ultimo in ("max", "qMax") and len(args) == 2:
                return (max(args[0][0], args[1][0]), max(args[0][1], args[1][1]))
            if ultimo in ("min", "qMin") and len(args) == 2:
                return (min(args[0][0], args[1][0]), min(args[0][1], args[1][1]))
            if ultimo == "clamp" and len(args) == 3:
                return (max(args[1][0], min(args[0][0], args[2][0])), min(args[2][1], max(args[0][1], args[1][1])))
            return IGNOTO  # a call: any value
        # A constant the sources define, by its bare name (each definition it has).
        if ultimo in self.in_corso or ultimo not in self.nomi:
            return IGNOTO
        self.in_corso.add(ultimo)
        try:
            valori = [self.valore_annidato(e) for e in self.nomi[ultimo]]
        finally:
            self.in_corso.discard(ultimo)
        return (min(v[0] for v in valori), max(v[1] for v in valori))

    def valore_annidato(self, testo):
        stato = (self.s, self.i)
        try:
            return self.valore(testo)
        finally:
            self.s, self.i = stato


def primo_argomento(codice, inizio):
    """The text of the call's first argument, from `inizio` (just past its parenthesis)."""
    livello = 0
    for j in range(inizio, len(codice)):
        c = codice[j]
        if c in "([{":
            livello += 1
        elif c in ")]}":
            if livello == 0:
                return codice[inizio:j]
            livello -= 1
        elif c == "," and livello == 0:
            return codice[inizio:j]
    return codice[inizio:]


def main():
    radice = sys.argv[1]
    sorgenti = []
    for cartella, _, files in os.walk(os.path.join(radice, "src")):
        for nome in sorted(files):
            if not nome.endswith((".cpp", ".h")):
                continue
            percorso = os.path.join(cartella, nome)
            with open(percorso, encoding="utf-8") as f:
                sorgenti.append((os.path.relpath(percorso, radice), senza_testi(f.read())))
    valutatore = Valutatore(definizioni(codice for _, codice in sorgenti))
    trovate = []
    for relativo, codice in sorgenti:
        if relativo in PERMESSI:
            continue

        def trovata(posizione, cosa):
            riga = codice.count("\n", 0, posizione) + 1
            trovate.append((relativo, riga, f"{relativo}:{riga}: {cosa}: correrebbe dentro l'attesa di un'azione; usare ui::dopoLAttesa"))

        for espressione, cosa in ACCODATE:
            for m in espressione.finditer(codice):
                trovata(m.start(), cosa)
        for m in TIMER.finditer(codice):
            minimo, massimo = valutatore.valore(primo_argomento(codice, m.end()))
            # Qt takes whole milliseconds: less than one is none.
            if massimo < 1:
                trovata(m.start(), ZERO)
            elif minimo < 1:
                trovata(m.start(), INCERTO)
    for _, _, t in sorted(trovate):
        print(t)
    if trovate:
        print(f"{len(trovate)} chiamate accodate fuori da ui::dopoLAttesa")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
