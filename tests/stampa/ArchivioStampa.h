#pragma once
// The archive the report program's tests print from: a test database, this test's workstation
// and a folder for what is written; a generated cash book and the print requests as the print
// dispatcher writes them.
#include "Program.h"
#include "Request.h"
#include "data/services/Stampe.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

struct ArchivioStampa {
    testing_support::Seams seams;
    testing_support::TestDatabase database{testing_support::TestDatabase::WithSchema};
    QTemporaryDir out;
    // The requests ask for the printer's dialog before printing (the option that prints on the
    // default printer off).
    bool dialogoStampante = false;
    // What the print forms of the codes that ask for them were given (a month, a bank ...).
    CriteriStampa criteri;

    ArchivioStampa() { seams.workstation.folder = database.folder(); }

    QString pdf() const { return out.filePath(QStringLiteral("stampa.pdf")); }

    // `rows` cash-book rows of March 2026: row i takes in i/100 and, when even, pays 1,11.
    void cashBook(int rows)
    {
        database.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                     "INSERT INTO finanzia (Data, Operazione, Entrata, Uscita, Tipologia_ID) "
                                     "SELECT '2026-03-01 00:00:00', 'Movimento ' || CAST(i AS TEXT), i * 0.01, "
                                     "CASE WHEN i % 2 = 0 THEN 1.11 ELSE 0 END, 1 FROM n")
                          .arg(rows));
    }

    // The request of print code `codice` as the print dispatcher writes it, for workstation
    // `postazione` (this test's own when empty).
    void request(int codice, bool exporting, double saldoIniziale = 0, const QString &file = QString(), QString postazione = QString())
    {
        if (postazione.isEmpty()) postazione = seams.workstation.name;
        stampe::Opzioni opzioni;
        opzioni.saldoInizialePrimaNota = saldoIniziale;
        const stampe::Esito e = stampe::prepara(codice, {}, criteri, opzioni, seams.workstation.name, QStringLiteral(REPORTS_DIR));
        QCOMPARE(e.tipo, stampe::Esito::Pronta);
        stampe::Scrittura w;
        w.esporta = exporting;
        w.setup = dialogoStampante;
        w.file = file.isEmpty() ? pdf() : file;
        w.tipoEsportazione = stampa::ExportPdf;
        stampe::scriviRichiesta(database.conn(), postazione, &e.richiesta, w);
    }

    // The name the program itself finds for this machine.
    QString realComputerName()
    {
        ui::Workstation::setInstance(nullptr);
        const QString name = stampa::workstationName();
        ui::Workstation::setInstance(&seams.workstation);
        return name;
    }

    int run(bool display) { return stampa::run({QStringLiteral("stampa"), database.path()}, display); }
};
