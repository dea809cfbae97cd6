#!/usr/bin/env python3
"""Nothing of the program's own runs inside an action's wait on the archive: the wait's loop keeps
the windows painting, and a call the program queued before it would run there, in the middle of
the action (a list giving back its rows, a grid's message inside the transaction). Timers are held
by the wait itself; a queued call cannot be (once Qt's loop delivers it, it can be neither kept
nor copied), so the program queues its calls with `ui::dopoLAttesa`, which runs them after the
wait. This lists every call the program queues another way: a queued connection or invokeMethod,
a timer of no time (QTimer::singleShot(0) is a queued call), an event posted by hand.

Usage: chiamate.py <sources folder>
"""
import os
import re
import sys

# The one place that queues for the others.
PERMESSI = {os.path.join("src", "widgets", "AttesaVisibile.cpp")}

TESTO_O_COMMENTO = re.compile(r'''R"(?P<d>[^(]*)\(.*?\)(?P=d)"|"(?:\\.|[^"\\])*"|'(?:\\.|[^'\\])*'|//[^\n]*|/\*.*?\*/''', re.S)
ACCODATE = [
    (re.compile(r"\bQt::(?:Blocking)?QueuedConnection\b"), "una chiamata accodata (Qt::QueuedConnection)"),
    (re.compile(r"\bsingleShot\s*\(\s*(?:0|(?:std::chrono::)?\w+\s*[({]\s*0\s*[)}]|0ms)\s*,"), "un timer di durata zero (una chiamata accodata)"),
    (re.compile(r"\bpostEvent\s*\("), "un evento accodato a mano"),
]


def senza_testi(testo):
    """The source with its comments and texts blanked, its lines where they were."""
    return TESTO_O_COMMENTO.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), testo)


def main():
    radice = sys.argv[1]
    trovate = []
    for cartella, _, files in os.walk(os.path.join(radice, "src")):
        for nome in sorted(files):
            if not nome.endswith((".cpp", ".h")):
                continue
            percorso = os.path.join(cartella, nome)
            relativo = os.path.relpath(percorso, radice)
            if relativo in PERMESSI:
                continue
            with open(percorso, encoding="utf-8") as f:
                codice = senza_testi(f.read())
            for espressione, cosa in ACCODATE:
                for m in espressione.finditer(codice):
                    riga = codice.count("\n", 0, m.start()) + 1
                    trovate.append(f"{relativo}:{riga}: {cosa}: correrebbe dentro l'attesa di un'azione; usare ui::dopoLAttesa")
    for t in sorted(trovate):
        print(t)
    if trovate:
        print(f"{len(trovate)} chiamate accodate fuori da ui::dopoLAttesa")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
