#!/usr/bin/env python3
"""script.intestazioni on headers planted for it: a header that leans on a Qt class it reads through
no include of its own fails, whichever precompiled header the check starts it from; one that reads
its classes, itself or through Qt's and our own headers, passes.

The starting points are what could hide a fault: a header reading <QComboBox> starts from <QWidget>'s
(qcombobox.h includes qwidget.h), and must not start from <QDialog>'s, made here for the headers
that include it, nor from one named in an include under #if.

Usage: tst_intestazioni.py <source folder> <build folder>
"""
import json
import os
import shlex
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from comandi import senza_cartelle  # noqa: E402
from piantati import verdetto  # noqa: E402

sorgenti, build = (os.path.realpath(a) for a in sys.argv[1:3])

# (header, text, whether it compiles alone)
PIANTATE = [("Combo%d.h" % n, "#include <QComboBox>\ninline int combo%d(QComboBox *c) { return c->count(); }\n" % n, True)
            for n in range(1, 5)]
PIANTATE += [("Dialogo%d.h" % n, "#include <QDialog>\ninline int dialogo%d(QDialog *d) { return d->result(); }\n" % n, True)
             for n in range(1, 5)]
PIANTATE += [
    # Through our own header, then Qt's.
    ("Nostro.h", '#include "Combo1.h"\ninline int nostro(QComboBox *c) { return c->width(); }\n', True),
    # <QComboBox> reads <QWidget>, not <QDialog>.
    ("ComboDialogo.h", "#include <QComboBox>\ninline int comboDialogo(QDialog *d) { return d->result(); }\n", False),
    # <QDate> reads <QString>, not <QWidget>.
    ("DataFinestra.h", "#include <QDate>\ninline int dataFinestra(QWidget *w) { return w->width(); }\n", False),
    # An include under #if is not read.
    ("Condizionato.h", "#if 0\n#include <QDialog>\n#endif\n#include <QWidget>\n"
                       "inline int condizionato(QDialog *d) { return d->result(); }\n", False),
]

# A test folder's headers, checked as those of the program that includes them; one that reaches a
# class's members through a member the class is only declared for fails, one whose reading finds
# nothing missing passes uncompiled.
PIANTATE_TEST = [
    ("Sonda.h", "class QPlainTextEdit;\nstruct Sonda {\n    QPlainTextEdit *casella = nullptr;\n"
                "    int righe() const { return casella->blockCount(); }\n};\n", False),
    ("Pulita.h", "#include <QString>\ninline int pulita(const QString &s) { return int(s.size()); }\n", True),
]

# The flags the program's windows compile with, without its folders: Qt's are what the headers need.
compilatore, tenute = senza_cartelle(build, "/src/widgets/")

with tempfile.TemporaryDirectory() as radice:
    def pianta(cartella, piantate):
        os.makedirs(cartella)
        for nome, testo, _ in piantate:
            with open(os.path.join(cartella, nome), "w") as f:
                f.write("#pragma once\n" + testo)

    cartella = os.path.join(radice, "src", "prova")
    pianta(cartella, PIANTATE)
    unita = os.path.join(cartella, "prova.cpp")
    comando = shlex.join([compilatore] + tenute + ["-o", "src/prova/CMakeFiles/prova.dir/prova.cpp.o", "-c", unita])
    cartella_test = os.path.join(radice, "tests", "prova")
    pianta(cartella_test, PIANTATE_TEST)
    unita_test = os.path.join(cartella_test, "tst_prova.cpp")
    with open(unita_test, "w") as f:
        f.write("".join('#include "%s"\n' % nome for nome, _, _ in PIANTATE_TEST))
    comando_test = shlex.join([compilatore] + tenute + ["-o", "tests/prova/CMakeFiles/tst_prova.dir/tst_prova.cpp.o", "-c", unita_test])
    cartella_build = os.path.join(radice, "build")
    os.makedirs(cartella_build)
    with open(os.path.join(cartella_build, "compile_commands.json"), "w") as f:
        json.dump([{"directory": cartella_build, "command": comando, "file": unita},
                   {"directory": cartella_build, "command": comando_test, "file": unita_test}], f)
    esito = subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "intestazioni.py"),
                            radice, cartella_build], capture_output=True, text=True)
    uscita = esito.stdout + esito.stderr
    falliti = {riga[len("FAIL: "):] for riga in uscita.splitlines() if riga.startswith(("FAIL: src/prova/", "FAIL: tests/prova/"))}
    attesi = {"src/prova/" + nome for nome, _, passa in PIANTATE if not passa}
    attesi |= {"tests/prova/" + nome for nome, _, passa in PIANTATE_TEST if not passa}
    verdetto(esito, falliti, attesi, "leans on a class it does not include",
             "%d planted headers, the %d that lean on what they do not include found" % (len(PIANTATE) + len(PIANTATE_TEST), len(attesi)))
