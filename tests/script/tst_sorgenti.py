#!/usr/bin/env python3
"""script.sorgenti on test sources planted for it, in one unity batch whose first source includes
<QPlainTextEdit>, so that the batch compiles whole: a source that uses the class without including
it fails the check, by its name, whether it names the class or reaches it through a member a header
of ours declares with it (frm->RichEdit1->toPlainText(), where the header says only
"class QPlainTextEdit;"); one that includes what it uses passes.

Usage: tst_sorgenti.py <source folder> <build folder>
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

FINESTRA = ("#pragma once\nclass QPlainTextEdit;\n"
            "struct Finestra {\n    QPlainTextEdit *RichEdit1 = nullptr;\n    QPlainTextEdit *casella() const;\n};\n")
# (source, text, whether it compiles alone), in the batch's order.
PIANTATI = [
    ("tst_incluso.cpp", '#include "Finestra.h"\n#include <QPlainTextEdit>\n'
                        "int incluso(Finestra *f) { return f->RichEdit1->toPlainText().size(); }\n", True),
    # The fault the check missed: a member of a class the header only declares.
    ("tst_membro.cpp", '#include "Finestra.h"\nint membro(Finestra *f) { return f->RichEdit1->toPlainText().size(); }\n', False),
    # The same through a function the header declares with the class.
    ("tst_funzione.cpp", '#include "Finestra.h"\nint funzione(const Finestra &f) { return f.casella()->blockCount(); }\n', False),
    # The class named, never included.
    ("tst_classe.cpp", "#include <QString>\nint classe(QPlainTextEdit *e) { return e->blockCount(); }\n", False),
    # The member only passed on as it is: the declaration is enough.
    ("tst_passato.cpp", '#include "Finestra.h"\nQPlainTextEdit *passato(Finestra *f) { return f->RichEdit1; }\n', True),
]

# The flags the tests' programs compile with, without their folders: Qt's are what the sources need.
compilatore, tenute = senza_cartelle(build, "/tests/mail/")

with tempfile.TemporaryDirectory() as radice:
    cartella = os.path.join(radice, "tests", "prova")
    os.makedirs(cartella)
    with open(os.path.join(cartella, "Finestra.h"), "w") as f:
        f.write(FINESTRA)
    for nome, testo, _ in PIANTATI:
        with open(os.path.join(cartella, nome), "w") as f:
            f.write(testo)
    cartella_build = os.path.join(radice, "build")
    batch = os.path.join(cartella_build, "tests", "prova", "CMakeFiles", "prova.dir", "Unity", "unity_0_cxx.cxx")
    os.makedirs(os.path.dirname(batch))
    with open(batch, "w") as f:
        f.write("".join('#include "%s"\n' % os.path.join(cartella, nome) for nome, _, _ in PIANTATI))
    comando = shlex.join([compilatore] + tenute + ["-o", "tests/prova/CMakeFiles/prova.dir/Unity/unity_0_cxx.cxx.o", "-c", batch])
    with open(os.path.join(cartella_build, "compile_commands.json"), "w") as f:
        json.dump([{"directory": cartella_build, "command": comando, "file": batch}], f)
    # The batch compiles whole, as in the build.
    intero = subprocess.run([compilatore] + tenute + ["-fsyntax-only", batch], capture_output=True, text=True)
    if intero.returncode != 0:
        print("FAIL: the planted batch does not compile whole\n" + intero.stdout + intero.stderr)
        sys.exit(1)
    esito = subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "sorgenti.py"),
                            radice, cartella_build], capture_output=True, text=True)
    uscita = esito.stdout + esito.stderr
    falliti = {riga[len("FAIL: tests/prova/"):].split(" ")[0] for riga in uscita.splitlines()
               if riga.startswith("FAIL: tests/prova/")}
    attesi = {nome for nome, _, passa in PIANTATI if not passa}
    verdetto(esito, falliti, attesi, "uses a class it does not include",
             "%d planted test sources, the %d that use what they do not include found" % (len(PIANTATI), len(attesi)))
