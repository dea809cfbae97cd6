/*
 * Tests the services behind the fattura table, which holds four kinds of document: deleting a
 * document together with everything linked to it, and saving a header together with the instalment
 * schedule its payment method gives. Each test builds a database of its own from the schema
 * through TestDatabase while CoreSeams is alive. It seeds rows with preparaDati and calls a
 * service either inside db::inTransaction or through scadenze::salvaTestata. It then counts rows
 * to show what went and what stayed. The data functions run every case once per kind, with the
 * Carico and FattNota flags that mark that kind in fattura.
 */
#include "tst_documenti.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "documenti/services/Documenti.h"
#include "documenti/services/Scadenze.h"
#include "support/TestCore.h"

#include <QTest>

// Registers documenti::Documento as a metatype so it can be the type of a QTest::addColumn column
// and be read back with QFETCH.
Q_DECLARE_METATYPE(documenti::Documento)

using namespace testing_support;

namespace {

// Runs a query that yields one value and reads it as an int; the tests use it both for count(*)
// and for single columns such as Banca_ID.
int contaDocumenti(db::Connection &c, const QString &sql) { return c.scalar(sql).toInt(); }

// The four kinds kept in fattura, by their flags.
struct Genere {
    // Label of the kind, used to build the generated row names.
    const char *nome;
    // The kind handed to the services under test.
    documenti::Documento genere;
    // Values written to fattura's Carico and FattNota columns: the purchase kinds have carico set
    // and the credit notes have fattNota set.
    bool carico, fattNota;
};
// The data functions loop over this table, so every looped test gets one set of rows per entry.
const Genere kGeneri[] = {{"sales invoice", documenti::Documento::FatturaVendita, false, false},
                          {"sales credit note", documenti::Documento::NotaCreditoVendita, false, true},
                          {"purchase invoice", documenti::Documento::FatturaAcquisto, true, false},
                          {"supplier credit note", documenti::Documento::NotaCreditoAcquisto, true, true}};

// Document 30 of the kind, dated 1 March 2026, total 300, paid in two instalments (method 1), its
// schedule built.
void documentoConRate(db::Connection &c, documenti::Documento genere, bool carico, bool fattNota)
{
    // Method 1 makes two instalments, at 30 and 60 days. Method 2 makes three, and
    // pagamentoConScadenzePagate switches to it, which is why that test expects 3 rebuilt rows.
    preparaDati(c, "insert into ModPagamento (Id, Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza, GG3Scadenza) values "
              "(1, 'Due rate', 2, 30, 60, 0), (2, 'Tre rate', 3, 30, 60, 90)");
    // The flags are spelled into the SQL as true or false, so one insert serves every kind. The
    // #m/d/yyyy# literals are dates, here 1 March 2026.
    preparaDati(c, QStringLiteral("insert into fattura (ID, Num, Data, DataRegistrazione, Carico, FattNota, ModPagamento_Id, TotFattura, "
                             "TotImponibile) values (30, 1, #3/1/2026#, #3/1/2026#, %1, %2, 1, 300, 300)")
                  .arg(carico ? "true" : "false", fattNota ? "true" : "false"));
    // Builds document 30's schedule from method 1, so every caller starts with 2 instalment rows.
    // If it fails, QVERIFY records the failure and returns from this helper only.
    QVERIFY(scadenze::generaScadenze(c, 30, genere, false).eseguito);
}

} // namespace

// Each row names the kind's own rows table and the column that links a row to its document. Only
// the sales invoice has rows in OrdiniClienti and FatturaPreventiviRighe that are deleted, which
// is why it alone expects 2.
void TestServiziDocumenti::eliminaDocumento_data()
{
    QTest::addColumn<documenti::Documento>("genere");
    QTest::addColumn<bool>("carico");
    QTest::addColumn<bool>("fattNota");
    QTest::addColumn<QString>("tabellaRighe");
    QTest::addColumn<QString>("legame");
    QTest::addColumn<int>("dipendenti"); // rows of OrdiniClienti and FatturaPreventiviRighe that go
    using documenti::Documento;
    QTest::newRow("sales invoice") << Documento::FatturaVendita << false << false << "fattdett" << "NumFatt" << 2;
    QTest::newRow("sales credit note") << Documento::NotaCreditoVendita << false << true << "NotaCreditoRighe" << "NotaCredito_ID" << 0;
    QTest::newRow("purchase invoice") << Documento::FatturaAcquisto << true << false << "Movimenti" << "Fattura_ID" << 0;
    QTest::newRow("supplier credit note") << Documento::NotaCreditoAcquisto << true << true << "NotaCreditoCaricoRighe"
                                          << "NotaCredito_ID" << 0;
}

void TestServiziDocumenti::eliminaDocumento()
{
    QFETCH(documenti::Documento, genere);
    QFETCH(bool, carico);
    QFETCH(bool, fattNota);
    QFETCH(QString, tabellaRighe);
    QFETCH(QString, legame);
    QFETCH(int, dipendenti);
    // The seams stay active for the whole test, and the database is built with the schema afresh
    // for each data row.
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    // Document 30 goes; document 31 of the same kind stays with all that is its own.
    preparaDati(c, QStringLiteral("insert into fattura (ID, Num, Carico, FattNota) values (30, 1, %1, %2), (31, 2, %1, %2)")
                  .arg(carico ? "true" : "false", fattNota ? "true" : "false"));
    // Two rows belong to document 30 and one to 31, so e.righe must be 2 and 31's single row must
    // survive.
    preparaDati(c, QStringLiteral("insert into %1 (%2, NumeroRiga) values (30, 1), (30, 2), (31, 1)").arg(tabellaRighe, legame));
    // Instalments 100 and 101 belong to document 30 and 110 belongs to 31, so 2 are deleted and 1
    // remains.
    preparaDati(c, "insert into FatturaScadenze (Id, Fattura_ID, Numero) values (100, 30, 1), (101, 30, 2), (110, 31, 1)");
    // The payment of an instalment goes even when it does not name the document.
    preparaDati(c, "insert into finanzia (Fattura_ID, FatturaScadenze_Id) values (30, 0), (30, 100), (0, 101), (31, 110), (0, 0)");
    // One attachment per document: 30's is deleted and 31's remains.
    preparaDati(c, "insert into Fattura_Allegati (Fattura_Id, NomeAttachment) values (30, 'a.pdf'), (31, 'b.pdf')");
    preparaDati(c, "insert into OrdiniClienti (Fattura_ID) values (30), (31)");
    preparaDati(c, "insert into FatturaPreventiviRighe (Fattura_ID) values (30), (31)");

    // The deletion runs inside db::inTransaction, which hands back the lambda's result. The row
    // counts below are read after the transaction has ended.
    const documenti::EsitoEliminazioneDocumento e = db::inTransaction(
        c, [&] { return documenti::eliminaDocumento(c, documenti::tipoDocumento(genere), 30); });
    QVERIFY(e.eliminata);
    QCOMPARE(e.righe, 2);
    QCOMPARE(e.scadenze, 2);
    // Three finanzia rows are deleted: (30, 0) names the document, (30, 100) names both the
    // document and an instalment, and (0, 101) names only an instalment of 30. The rows (31, 110)
    // and (0, 0) stay, which gives the 2 counted below.
    QCOMPARE(e.primaNota, 3);
    QCOMPARE(e.allegati, 1);
    int dipendentiEliminati = 0;
    // e.dipendenti holds one count per dependant table. Only their sum is compared, so the order
    // of those counts does not matter.
    for (int n : e.dipendenti) dipendentiEliminati += n;
    QCOMPARE(dipendentiEliminati, dipendenti);

    // Of the two documents, only 31 is left in fattura.
    QCOMPARE(contaDocumenti(c, "select count(*) from fattura"), 1);
    QCOMPARE(contaDocumenti(c, QStringLiteral("select count(*) from %1 where %2 = 30").arg(tabellaRighe, legame)), 0);
    QCOMPARE(contaDocumenti(c, QStringLiteral("select count(*) from %1 where %2 = 31").arg(tabellaRighe, legame)), 1);
    QCOMPARE(contaDocumenti(c, "select count(*) from FatturaScadenze"), 1);
    QCOMPARE(contaDocumenti(c, "select count(*) from finanzia"), 2);
    QCOMPARE(contaDocumenti(c, "select count(*) from Fattura_Allegati"), 1);
    // Each of the two dependant tables started with one row for each document, 4 in all. The sales
    // invoice loses both of 30's rows and the other kinds lose none, so 4 - dipendenti rows
    // remain.
    QCOMPARE(contaDocumenti(c, "select count(*) from OrdiniClienti") + contaDocumenti(c, "select count(*) from FatturaPreventiviRighe"), 4 - dipendenti);
}

void TestServiziDocumenti::pagamentoConScadenzePagate_data()
{
    QTest::addColumn<documenti::Documento>("genere");
    QTest::addColumn<bool>("carico");
    QTest::addColumn<bool>("fattNota");
    QTest::addColumn<bool>("svuota");  // the method cleared (instalments deleted) instead of another chosen
    QTest::addColumn<bool>("scarta");  // leave to discard the payment
    // Each kind is crossed with clearing or changing the method and with keeping or discarding the
    // payment: four rows per kind, 16 in all.
    for (const Genere &t : kGeneri)
        for (bool svuota : {false, true})
            for (bool scarta : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                             .arg(QLatin1String(t.nome), svuota ? "method cleared" : "method changed",
                                                  scarta ? "payment discarded" : "payment kept")))
                    << t.genere << t.carico << t.fattNota << svuota << scarta;
}

void TestServiziDocumenti::pagamentoConScadenzePagate()
{
    QFETCH(documenti::Documento, genere);
    QFETCH(bool, carico);
    QFETCH(bool, fattNota);
    QFETCH(bool, svuota);
    QFETCH(bool, scarta);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    documentoConRate(c, genere, carico, fattNota);
    // The first instalment has been paid.
    preparaDati(c, "update FatturaScadenze set Pagato = true, DataPagamento = #3/20/2026# where Fattura_ID = 30 and Numero = 1");
    // Checks the starting state: with instalment 1 marked paid, salvaTestata is facing a schedule
    // that holds a payment.
    QVERIFY(scadenze::haScadenzePagate(c, 30));
    // A null QVariant binds SQL null, which clears the method; otherwise the header switches to
    // method 2 and its three instalments.
    const QVariant metodo = svuota ? QVariant() : QVariant(2);

    // The lambda writes the header and returns true to report that the write took place. The
    // Azione follows the case, and scarta decides whether losing the recorded payment is accepted.
    const scadenze::EsitoTestata e = scadenze::salvaTestata(
        c, genere, 30,
        [&] {
            preparaDati(c, "update fattura set ModPagamento_Id = :m, Note = 'scelto' where ID = 30", {{":m", metodo}});
            return true;
        },
        svuota ? scadenze::Azione::Elimina : scadenze::Azione::Ricostruisci, scarta);

    // When scarta is false, the save does not go through, so salvato is false and the paid
    // instalments are reported as kept.
    QCOMPARE(e.salvato, scarta);
    QCOMPARE(e.pagateConservate, !scarta);
    const int rate = c.scalar("select count(*) from FatturaScadenze where Fattura_ID = 30").toInt();
    const int pagate = c.scalar("select count(*) from FatturaScadenze where Fattura_ID = 30 and Pagato = true").toInt();
    if (!scarta) {
        // Nothing stored: the header keeps its method and the instalments their payment.
        QCOMPARE(c.scalar("select ModPagamento_Id from fattura where ID = 30").toInt(), 1);
        QVERIFY(c.scalar("select Note from fattura where ID = 30").isNull());
        QCOMPARE(rate, 2);
        QCOMPARE(pagate, 1);
    } else {
        // The header and the schedule its method gives, together.
        const QVariant scelto = c.scalar("select ModPagamento_Id from fattura where ID = 30");
        // A cleared method may be stored as null or as 0, so either value passes.
        if (svuota) QVERIFY(scelto.isNull() || scelto.toInt() == 0);
        else QCOMPARE(scelto.toInt(), 2);
        QCOMPARE(c.scalar("select Note from fattura where ID = 30").toString(), QStringLiteral("scelto"));
        // Method 2 rebuilds three instalments, none of them paid, while clearing the method leaves
        // no instalments at all.
        QCOMPARE(rate, svuota ? 0 : 3);
        QCOMPARE(pagate, 0);
    }
}

void TestServiziDocumenti::bancaConLaTestata_data()
{
    QTest::addColumn<documenti::Documento>("genere");
    QTest::addColumn<bool>("carico");
    QTest::addColumn<bool>("fattNota");
    QTest::addColumn<QVariant>("banca");  // the bank chosen (null: cleared)
    QTest::addColumn<bool>("rifiutata");  // the instalments' update refused
    // Three rows per kind: bank 5 chosen, the bank cleared, and bank 5 chosen while the
    // instalments' update is refused.
    for (const Genere &t : kGeneri) {
        QTest::newRow(qPrintable(QStringLiteral("%1, bank chosen").arg(QLatin1String(t.nome))))
            << t.genere << t.carico << t.fattNota << QVariant(5) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, bank cleared").arg(QLatin1String(t.nome))))
            << t.genere << t.carico << t.fattNota << QVariant() << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, instalments refused").arg(QLatin1String(t.nome))))
            << t.genere << t.carico << t.fattNota << QVariant(5) << true;
    }
}

void TestServiziDocumenti::bancaConLaTestata()
{
    QFETCH(documenti::Documento, genere);
    QFETCH(bool, carico);
    QFETCH(bool, fattNota);
    QFETCH(QVariant, banca);
    QFETCH(bool, rifiutata);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    documentoConRate(c, genere, carico, fattNota);
    // The header and both instalments start at bank 4, so any row still at 4 afterwards shows an
    // update that did not happen.
    preparaDati(c, "update fattura set Banca_ID = 4 where ID = 30");
    preparaDati(c, "update FatturaScadenze set Banca_ID = 4 where Fattura_ID = 30");
    // The header write binds the case's bank; a null QVariant writes SQL null.
    const auto scrivi = [&] {
        preparaDati(c, "update fattura set Banca_ID = :b, Note = 'scelta' where ID = 30", {{":b", banca}});
        return true;
    };
    if (rifiutata) {
        // After this, updates of FatturaScadenze fail. salvaTestata therefore throws db::DbError,
        // and the checks below show that the header write was undone as well.
        rifiutaScrittura(c, "FatturaScadenze", "update");
        QVERIFY_THROWS_EXCEPTION(db::DbError, scadenze::salvaTestata(c, genere, 30, scrivi, scadenze::Azione::Banca, false));
        // Header and instalments keep the bank they had.
        QCOMPARE(contaDocumenti(c, "select Banca_ID from fattura where ID = 30"), 4);
        QVERIFY(c.scalar("select Note from fattura where ID = 30").isNull());
        QCOMPARE(contaDocumenti(c, "select count(*) from FatturaScadenze where Fattura_ID = 30 and Banca_ID = 4"), 2);
        return;
    }
    const scadenze::EsitoTestata e = scadenze::salvaTestata(c, genere, 30, scrivi, scadenze::Azione::Banca, false);
    QVERIFY(e.salvato);
    QCOMPARE(c.scalar("select Note from fattura where ID = 30").toString(), QStringLiteral("scelta"));
    // Every instalment names the header's bank, 0 once it has none; none made or deleted.
    const int attesa = banca.isNull() ? 0 : banca.toInt();
    // There are still exactly 2 rows: the Banca action updates the existing instalments and
    // neither adds nor deletes any.
    QCOMPARE(contaDocumenti(c, "select count(*) from FatturaScadenze where Fattura_ID = 30"), 2);
    QCOMPARE(contaDocumenti(c, QStringLiteral("select count(*) from FatturaScadenze where Fattura_ID = 30 and Banca_ID = %1").arg(attesa)), 2);
}

#include "moc_tst_documenti.cpp"
