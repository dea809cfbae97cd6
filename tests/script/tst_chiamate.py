#!/usr/bin/env python3
"""script.chiamate on sources planted for it: every way a developer may queue a call outside
ui::dopoLAttesa is named at its line, and what queues nothing (a timer of a positive constant,
the words in a comment or a text, the one file allowed) is not.

Usage: tst_chiamate.py <source folder>
"""
import os
import subprocess
import sys
import tempfile

# (the form, the code that writes it, the words its line is named with): one a line.
NOMINATE = [
    ("QueuedConnection", "connect(a, &A::fatto, b, &B::vai, Qt::QueuedConnection);", "QueuedConnection"),
    ("BlockingQueuedConnection", "QMetaObject::invokeMethod(b, \"vai\", Qt::BlockingQueuedConnection);", "QueuedConnection"),
    ("QueuedConnection senza Qt::", "QMetaObject::invokeMethod(b, [] {}, QueuedConnection);", "QueuedConnection"),
    ("Qt::ConnectionType(2)", "connect(a, &A::fatto, b, &B::vai, Qt::ConnectionType(2));", "tipo di connessione"),
    ("static_cast<Qt::ConnectionType>", "connect(a, &A::fatto, b, &B::vai, static_cast<Qt::ConnectionType>(tipo));",
     "tipo di connessione"),
    ("Qt::ConnectionType{2}", "QMetaObject::invokeMethod(b, [] {}, Qt::ConnectionType{2});", "tipo di connessione"),
    ("una variabile Qt::ConnectionType", "const Qt::ConnectionType modo = scelto();", "tipo di connessione"),
    ("decltype(Qt::AutoConnection)(2)", "connect(a, &A::fatto, b, &B::vai, decltype(Qt::AutoConnection)(2));", "tipo di connessione"),
    ("postEvent", "QCoreApplication::postEvent(b, new QEvent(QEvent::User));", "evento accodato"),
    ("singleShot(0)", "QTimer::singleShot(0, b, [] {});", "durata zero"),
    ("singleShot(0ms)", "QTimer::singleShot(0ms, b, [] {});", "durata zero"),
    ("singleShot(milliseconds(0))", "QTimer::singleShot(std::chrono::milliseconds(0), b, [] {});", "durata zero"),
    ("singleShot(milliseconds{0})", "QTimer::singleShot(std::chrono::milliseconds{0}, b, [] {});", "durata zero"),
    ("singleShot(milliseconds{})", "QTimer::singleShot(std::chrono::milliseconds{}, b, [] {});", "durata zero"),
    ("singleShot(milliseconds::zero())", "QTimer::singleShot(std::chrono::milliseconds::zero(), b, [] {});", "durata zero"),
    ("singleShot(kSubito) con constexpr int kSubito = 0", "QTimer::singleShot(kSubito, b, [] {});", "durata zero"),
    ("singleShot(SUBITO) con #define SUBITO 0", "QTimer::singleShot(SUBITO, b, &B::vai);", "durata zero"),
    ("singleShot(Tempi::Adesso) di un enumeratore zero", "QTimer::singleShot(Tempi::Adesso, b, [] {});", "durata zero"),
    ("singleShot(kPausa - kPausa), uno zero calcolato", "QTimer::singleShot(kPausa - kPausa, b, [] {});", "durata zero"),
    ("singleShot(kPausa / 1000), uno zero calcolato", "QTimer::singleShot(kPausa / 1000, b, [] {});", "durata zero"),
    ("singleShot(kPausa * 0), uno zero calcolato", "QTimer::singleShot(kPausa * 0, b, [] {});", "durata zero"),
    ("singleShot(static_cast<int>(kNulla)) con constexpr auto kNulla = 0ms",
     "QTimer::singleShot(static_cast<int>(kNulla.count()), b, [] {});", "non sa dire positiva"),
    ("singleShot(ritardo) di una variabile", "QTimer::singleShot(ritardo, b, [] {});", "non sa dire positiva"),
    ("singleShot(calcola()) di una chiamata", "QTimer::singleShot(calcola(), b, [] {});", "non sa dire positiva"),
    ("singleShot(kPausa - n)", "QTimer::singleShot(kPausa - n, b, [] {});", "non sa dire positiva"),
]
# Queue nothing: not to be named.
PERMESSE = [
    "QTimer::singleShot(250, b, [] {});",
    "QTimer::singleShot(kPausa, b, [] {});",
    "QTimer::singleShot(2s, b, [] {});",
    "QTimer::singleShot(std::chrono::milliseconds(kPausa), b, [] {});",
    "QTimer::singleShot(std::chrono::seconds{1}, b, [] {});",
    "QTimer::singleShot(std::max(1, n), b, [] {});",
    "QTimer::singleShot(kPausa * 2 + 1, b, [] {});",
    "QTimer::singleShot(Tempi::Dopo, b, [] {});",
    "// singleShot(0, ...) e Qt::QueuedConnection in un commento",
    "const char *testo = \"QTimer::singleShot(0, this, f); Qt::QueuedConnection; postEvent(x)\";",
    "connect(a, &A::fatto, b, &B::vai, Qt::DirectConnection);",
    "timer.start(0); // un timer a zero è tenuto dall'attesa, non accodato",
]
DEFINIZIONI = """#pragma once
#include <chrono>
constexpr int kSubito = 0;
#define SUBITO 0
static constexpr int kPausa = 250;
constexpr auto kNulla = 0ms;
enum class Tempi { Adesso, Dopo = 100 };
"""


def main():
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "chiamate.py")
    falliti = 0
    with tempfile.TemporaryDirectory() as radice:
        cartella = os.path.join(radice, "src", "forms")
        os.makedirs(cartella)
        os.makedirs(os.path.join(radice, "src", "widgets"))
        with open(os.path.join(cartella, "Tempi.h"), "w", encoding="utf-8") as f:
            f.write(DEFINIZIONI)
        righe = ["#include \"Tempi.h\"", "void prova() {"]
        riga_di = {}
        for nome, codice, _ in NOMINATE:
            righe.append("    " + codice)
            riga_di[nome] = len(righe)
        prima_permessa = len(righe) + 1
        righe += ["    " + c for c in PERMESSE]
        righe.append("}")
        with open(os.path.join(cartella, "Piantate.cpp"), "w", encoding="utf-8") as f:
            f.write("\n".join(righe) + "\n")
        # The one file that queues for the others.
        with open(os.path.join(radice, "src", "widgets", "AttesaVisibile.cpp"), "w", encoding="utf-8") as f:
            f.write("void dopo() { QMetaObject::invokeMethod(c, f, Qt::QueuedConnection); }\n")
        esito = subprocess.run([sys.executable, script, radice], capture_output=True, text=True)
        uscita = esito.stdout.splitlines()
        percorso = os.path.join("src", "forms", "Piantate.cpp")
        for nome, _, parole in NOMINATE:
            attese = [l for l in uscita if l.startswith(f"{percorso}:{riga_di[nome]}: ") and parole in l]
            if not attese:
                print(f"FAIL: non nominata: {nome} (riga {riga_di[nome]}, attese le parole \"{parole}\")")
                falliti += 1
        for l in uscita:
            if not l.startswith(percorso + ":"):
                if l.startswith("src" + os.sep):
                    print(f"FAIL: nominato un file che può accodare: {l}")
                    falliti += 1
                continue
            riga = int(l.split(":")[1])
            if riga >= prima_permessa:
                print(f"FAIL: nominata una riga che non accoda: {PERMESSE[riga - prima_permessa]} ({l})")
                falliti += 1
        if esito.returncode != 1:
            print(f"FAIL: il controllo esce con {esito.returncode}, non 1")
            falliti += 1
    if falliti:
        print("\n".join(["uscita del controllo:"] + uscita))
        return 1
    print(f"{len(NOMINATE)} modi di accodare nominati, {len(PERMESSE)} righe che non accodano lasciate")
    return 0


if __name__ == "__main__":
    sys.exit(main())
