"""The verdict of a check run on files planted for it (tst_intestazioni.py, tst_sorgenti.py)."""
import sys


def verdetto(esito, falliti, attesi, colpa, quanti):
    """Ends the test: each planted file the check failed and should not have, or passed and should
    not have, named (`colpa` the fault it was planted with); else `quanti` printed."""
    uscita = esito.stdout + esito.stderr
    errori = ["%s: %s" % (nome, "passed, but " + colpa if nome in attesi - falliti else "failed, but includes what it uses")
              for nome in sorted(falliti ^ attesi)]
    if esito.returncode != (1 if attesi else 0) and not errori:
        errori.append("the check ended with code %d" % esito.returncode)
    for e in errori:
        print("FAIL: " + e)
    if errori:
        print(uscita)
        sys.exit(1)
    print(quanti)
