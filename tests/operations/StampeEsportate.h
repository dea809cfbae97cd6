#pragma once
// The operations' print tests: the report program runs in-process on the templates of the
// sources, each print exported to a PDF that is read back as text.
#include "PrintFixture.h"
#include "data/DB.h"
#include "support/ProgrammaDiStampa.h"

#include <QTest>

namespace prova {

using testing_support::testoPdf;

// The templates named by `modelli` copied beside the fixture's program, which the launcher runs
// in-process; every print is exported to `pdf` in the fixture's folder.
inline void esportaStampe(PrintFixture &f, const QString &modelli, const QString &pdf)
{
    QVERIFY(testing_support::copiaModelli(f.cartella(), {modelli}));
    testing_support::stampaInProcesso(f.seams.launcher);
    EsportaStampa = true;
    FileEsportazioneStampa = f.cartella() + "/" + pdf;
}

} // namespace prova
