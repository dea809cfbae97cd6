/*
 * Tests the sales credit-note services against a scratch database built with its schema. Each test
 * opens its own TestDatabase under CoreSeams, seeds rows with preparaDati, calls one service and
 * reads the tables back through SQL. The services covered are the search filter built from the
 * search boxes, the number of a new credit note, the check for an earlier document dated later,
 * deletion with everything that depends on the note, rows from tariffs and special rows, copying
 * the referenced invoice's rows, and choosing the reference. archivioNote builds the shared
 * archive that the row and reference tests start from.
 */
#include "tst_notecredito.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "documenti/services/Riferimento.h"
#include "sales/services/NoteCredito.h"
#include "documenti/services/Numerazione.h"
#include "sales/services/RigheFattura.h"
#include "documenti/services/Totali.h"
#include "support/TestCore.h"

#include <QTest>

// Registers the criteria struct with Qt's meta-type system so that filtro_data can use it as a
// QTest column and filtro can read it back with QFETCH.
Q_DECLARE_METATYPE(vendite::CriteriNoteCredito)

using namespace testing_support;

namespace {

// Returns the first column of the first row as an int. The tests use it both for count(*) queries
// and for reading a single integer column such as NCFattIDRif.
int contaNoteCredito(db::Connection &c, const QString &sql) { return c.scalar(sql).toInt(); }

// Invoice 10 of customer 1 (number 7, series "B", 05/02/2026) with six rows of every kind, and
// credit note 20 of the same customer that refers to it, with a payment method of one
// instalment and one row typed by hand. The options name the credit notes' three accounts.
void archivioNote(db::Connection &c)
{
    // Accounts 51, 52 and 53 are the ones the tests expect on general, transport and collection
    // rows of a credit note. With IncrementaNumeroRigaArticoli on, new rows are expected to be
    // numbered after the existing hand-typed row 1.
    preparaDati(c, "update opzioni set conto_ID_Predefinito_su_NoteCreditoVendita_Generale = 51, "
              "conto_ID_Predefinito_su_NoteCreditoVendita_SpeseTrasporto = 52, "
              "conto_ID_Predefinito_su_NoteCreditoVendita_SpeseIncasso = 53, IncrementaNumeroRigaArticoli = true");
    // Payment method 5 has one instalment at 30 days, so importaRighe expects exactly one
    // instalment of type 'N' carrying the whole total.
    preparaDati(c, "insert into ModPagamento (id, Descrizione, NumeroScadenze, GG1Scadenza) values (5, 'Rimessa 30', 1, 30)");
    preparaDati(c, "insert into Clienti (Id, Cognome) values (1, 'Rossi')");
    // The date literals are month/day/year, so #2/5/2026# is 5 February. Invoice 11 (number 8,
    // 06/02/2026) is the second invoice that importaRipetuta and riferimentoAFattura switch the
    // reference to.
    preparaDati(c, "insert into fattura (ID, Num, Data, SerieFatturazione, Cliente_ID, FattNota, Carico) "
              "values (10, 7, #2/5/2026#, 'B', 1, false, false), (11, 8, #2/6/2026#, 'B', 1, false, false)");
    // The rows cover types N, D, C, d, s and T. After the copy, D and C come back as N on account
    // 51, 'd' keeps its lower case, 's' takes account 53 and 'T' takes account 52. Row 1 fills
    // every optional column, so importaRighe can check which columns are copied (Reparto is not).
    preparaDati(c, "insert into fattdett (NumFatt, NumeroRiga, TipoRiga, Um, ValoreUnitario, Sconto, AliquotaIva, Iva_ID, "
              "TotaleImponibile, ValoreTotale, Descrizione, Codice, Targa1, Reparto, Note, ContabilitaConti_ID, RIFDDT, DDT_ID) values "
              "(10, 1, 'N', 2, 100, 10, 22, 1, 180, 219.6, 'Traino', 'TR', 'AB123CD', 'Officina', 'nota fattura', 9, 'DDT1', 4), "
              "(10, 2, 'D', 1, 33.33, 0, 22, 1, 33.33, 40.66, 'Deposito', null, null, null, null, 9, null, 0), "
              "(10, 3, 'C', -1, 10, 0, 22, 1, -10, -12.2, 'Storno', null, null, null, null, 9, null, 0), "
              "(10, 4, 'd', 1, 1, 0, 10, 2, 1, 1.1, 'Minuscola', null, null, null, null, 9, null, 0), "
              "(10, 5, 's', 1, 4.1, 0, 22, 1, 4.1, 5, 'Spese di Incasso', null, null, null, null, 9, null, 0), "
              "(10, 6, 'T', 1, 20.49, 0, 22, 1, 20.49, 25, 'Spese di Trasporto', null, null, null, null, 9, null, 0), "
              "(11, 1, 'N', 1, 50, 0, 22, 1, 50, 61, 'Altra', null, null, null, null, 9, null, 0)");
    // The credit note refers to invoice 10 by id, number, series and date. riferimentoAFattura
    // checks that these four stay unchanged when a reference is refused.
    preparaDati(c, "insert into fattura (ID, Num, Data, Cliente_ID, FattNota, Carico, ModPagamento_Id, NCFattIDRif, NCFattNumRif, "
              "NCFatSerieRif, NCFattDataRif) values (20, 1, #3/1/2026#, 1, true, false, 5, 10, 7, 'B', #2/5/2026#)");
    // The hand-typed row of 5 at 22% has no Iva_ID, yet it still adds 1.1 of VAT to the totals.
    // Worked example: importaFatturaSenzaRighe expects 5 + 1.1 = 6.1.
    preparaDati(c, "insert into NotaCreditoRighe (NotaCredito_ID, NumeroRiga, TipoRiga, Um, ValoreUnitario, Sconto, AliquotaIva, "
              "Descrizione) values (20, 1, 'A', 1, 5, 0, 22, 'A mano')");
}

} // namespace

// Each row gives the criteria, the filter text expected and the name of the box the error points
// at. An empty error column means the criteria are valid.
void TestServiziNoteCredito::filtro_data()
{
    QTest::addColumn<vendite::CriteriNoteCredito>("criteri");
    QTest::addColumn<QString>("atteso");
    QTest::addColumn<QString>("errore");
    using K = vendite::CriteriNoteCredito;
    QTest::newRow("nothing") << K{} << "" << "";
    QTest::newRow("stars") << K{.numero = "*", .serie = "*"} << "" << "";
    QTest::newRow("number is exact") << K{.numero = " 12"} << "Num = 12" << "";
    // The upper date becomes "strictly before the following day": 28/02 turns into Data <
    // #01/03/2026#. A document timed during the last day therefore still matches, which
    // filtroApplicato checks with an 18:30 timestamp.
    QTest::newRow("every box, in order")
        << K{.numero = "3", .daData = "01/02/2026", .aData = "28/02/2026", .cliente = 4, .serie = "A"}
        << "Num = 3 and Data >= #01/02/2026# and Data < #01/03/2026# and Cliente_ID = 4 and SerieFatturazione = 'A'" << "";
    // The apostrophe is doubled inside the SQL literal, so a series cannot end the quoted string.
    QTest::newRow("series with an apostrophe") << K{.serie = "D'A"} << "SerieFatturazione = 'D''A'" << "";
    // 31 February is refused rather than rolled over into March, and no filter text is produced.
    QTest::newRow("no such day") << K{.daData = "31/02/2026"} << "" << "maskDaData";
    // A number that is not purely numeric is refused whole, so no text typed in the box reaches
    // the filter.
    QTest::newRow("SQL in the number") << K{.numero = "1 or 1=1"} << "" << "Edit2";
}

// Three checks per row: the filter text, the box named by the error, and valido() being true
// exactly when no box is named.
void TestServiziNoteCredito::filtro()
{
    QFETCH(vendite::CriteriNoteCredito, criteri);
    QFETCH(QString, atteso);
    QFETCH(QString, errore);
    const documenti::FiltroDocumenti f = vendite::filtroNoteCredito(criteri);
    QCOMPARE(f.filtro, atteso);
    QCOMPARE(f.casella, errore);
    QCOMPARE(f.valido(), errore.isEmpty());
}

// Applies the built filters to a live query over fattura, so the text is proven against the
// database and not only compared as a string.
void TestServiziNoteCredito::filtroApplicato()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    // Note 1 has series A'B (apostrophe doubled in the literal), note 2 has a time on the last day
    // of the range, and note 3 has number 120, which "12" must not match.
    preparaDati(d.conn(), "insert into fattura (ID, Num, Data, SerieFatturazione, FattNota) values "
                     "(1, 1, #2/1/2026#, 'A''B', true), (2, 12, '2026-02-28 18:30:00', 'A', true), (3, 120, #3/1/2026#, 'A', true)");
    db::Query q(&d.conn());
    q.setSql("select * from fattura order by Num");
    q.open();
    // Each call replaces the query's filter and walks it from first to eof, collecting IDs in Num
    // order.
    const auto righe = [&](const vendite::CriteriNoteCredito &k) {
        q.setFilter(vendite::filtroNoteCredito(k).filtro);
        QStringList ids;
        for (q.first(); !q.eof(); q.next()) ids << q.fieldByName("ID").asString();
        return ids;
    };
    QCOMPARE(righe({.numero = "12"}), QStringList({"2"}));
    QCOMPARE(righe({.daData = "01/02/2026", .aData = "28/02/2026"}), QStringList({"1", "2"}));
    // The lower-case series finds A'B, so the comparison the database makes here ignores case.
    QCOMPARE(righe({.serie = "a'b"}), QStringList({"1"}));
    QCOMPARE(righe({}), QStringList({"1", "2", "3"}));
}

// Each row gives the joint-numbering flag, the multiple-series flag, the requested series and the
// number expected on the new credit note.
void TestServiziNoteCredito::numerazione_data()
{
    QTest::addColumn<bool>("unica");
    QTest::addColumn<bool>("multipla");
    QTest::addColumn<QString>("serie");
    QTest::addColumn<qint64>("numero");
    // Invoices up to 9 (series A up to 9, series B 4), credit notes up to 2 (series B).
    QTest::newRow("separate numbering: among the credit notes") << false << false << "" << qint64(3);
    // Joint numbering counts invoices too: the highest is invoice 9, so the new one is 10.
    QTest::newRow("joint numbering: after the invoices") << true << false << "" << qint64(10);
    // Joint numbering within series B: the highest is invoice 4, so the new one is 5.
    QTest::newRow("joint, in series B") << true << true << "B" << qint64(5);
    // Separate numbering in series A: no credit note exists there yet, so numbering starts at 1.
    QTest::newRow("separate, in series A: the first") << false << true << "A" << qint64(1);
}

void TestServiziNoteCredito::numerazione()
{
    QFETCH(bool, unica);
    QFETCH(bool, multipla);
    QFETCH(QString, serie);
    QFETCH(qint64, numero);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    // Bank 3 and payment method 5 in the options are expected to be copied onto the new credit
    // note.
    preparaDati(c, QStringLiteral("update opzioni set NumerazioneUnicaNoteCredito = %1, Bank_ID = 3, ModPagamento_Id = 5").arg(unica ? 1 : 0));
    preparaDati(c, QStringLiteral("update ditta set FatturazioneMultipla = %1").arg(multipla ? 1 : 0));
    // The internal numbers run from 30 to 33, so the transmission progressive is 34 in every row,
    // whatever the numbering rule.
    preparaDati(c, "insert into fattura (Num, FattNota, SerieFatturazione, DatiTrasmissione_NumeroInterno) values "
              "(9, false, 'A', 30), (4, false, 'B', 31), (2, true, 'B', 32), (1, true, 'B', 33)");
    const documenti::DocumentoCreato n =
        documenti::nuovoDocumento(c, {.documento = documenti::Documento::NotaCreditoVendita, .serie = serie, .oggi = QDate(2026, 3, 1)});
    // The check that follows confirms the stored row agrees with the returned number, and that it
    // has the credit-note flags and the default currency EUR.
    QCOMPARE(n.numero, numero);
    QCOMPARE(n.progressivo, qint64(34));
    db::Query q(&c);
    q.setSql(QStringLiteral("select * from fattura where ID = %1").arg(n.id));
    q.open();
    QCOMPARE(q.fieldByName("Num").asLargeInt(), numero);
    QVERIFY(q.fieldByName("FattNota").asBoolean());
    QVERIFY(!q.fieldByName("Carico").asBoolean());
    QVERIFY(!q.fieldByName("Storico").asBoolean());
    QVERIFY(!q.fieldByName("EsportatoXml").asBoolean());
    QCOMPARE(q.fieldByName("DatiGenerali_Divisa").asString(), QString("EUR"));
    QCOMPARE(q.fieldByName("Banca_ID").asLargeInt(), qint64(3));
    QCOMPARE(q.fieldByName("ModPagamento_Id").asLargeInt(), qint64(5));
    QCOMPARE(q.fieldByName("DatiTrasmissione_ProgressivoInvio").asLargeInt(), qint64(34));
}

// Both rows expect 4: the later-dated document found before number 5 is numbered 4 in either case,
// and only its kind changes.
void TestServiziNoteCredito::dataPrecedente_data()
{
    QTest::addColumn<bool>("unica");
    QTest::addColumn<QVariant>("atteso");
    // Credit note 4 dated 20/03; invoice 4 dated 25/03; the credit note being typed is 5 of 10/03.
    QTest::newRow("separate: the credit note before") << false << QVariant(qint64(4));
    QTest::newRow("joint: the invoice counts too") << true << QVariant(qint64(4));
}

// precedenteConDataSuccessiva looks for a document numbered before 5 but dated after 10/03 and
// returns its number. The first call sees only an invoice, so it finds one only with the joint
// numbering.
void TestServiziNoteCredito::dataPrecedente()
{
    QFETCH(bool, unica);
    QFETCH(QVariant, atteso);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    preparaDati(c, QStringLiteral("update opzioni set NumerazioneUnicaNoteCredito = %1").arg(unica ? 1 : 0));
    const auto nota = documenti::Documento::NotaCreditoVendita;
    // Only an invoice: it counts only with the joint numbering.
    preparaDati(c, "insert into fattura (Num, Data, FattNota) values (4, #3/25/2026#, false)");
    const std::optional<qint64> soloFattura = vendite::precedenteConDataSuccessiva(c, 5, QDate(2026, 3, 10), QString(), nota);
    QCOMPARE(soloFattura.has_value(), unica);
    // The invoice is removed so that the second call can only find credit note 4 of 20/03, which
    // counts under both rules.
    preparaDati(c, "delete from fattura");
    preparaDati(c, "insert into fattura (Num, Data, FattNota) values (4, #3/20/2026#, true)");
    const std::optional<qint64> p = vendite::precedenteConDataSuccessiva(c, 5, QDate(2026, 3, 10), QString(), nota);
    QVERIFY(p.has_value());
    QCOMPARE(QVariant(*p), atteso);
    // The invoice editor's check never sees credit notes while the numbering is separate.
    QCOMPARE(vendite::precedenteConDataSuccessiva(c, 5, QDate(2026, 3, 10), QString()).has_value(), unica);
}

// Deleting credit note 20 must remove its rows, instalments, journal links and attachments, and
// report how many of each went. Credit note 21 has one of every kind and must keep them all.
void TestServiziNoteCredito::eliminaConTuttoCioCheNeDipende()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    // Credit note 20 with everything that hangs on it; credit note 21 with the same kinds stays.
    preparaDati(c, "insert into fattura (ID, Num, FattNota) values (20, 1, true), (21, 2, true)");
    preparaDati(c, "insert into NotaCreditoRighe (NotaCredito_ID, NumeroRiga) values (20, 1), (20, 2), (21, 1)");
    preparaDati(c, "insert into FatturaScadenze (Id, Fattura_ID, Numero, Tipo) values (100, 20, 1, 'N'), (101, 20, 2, 'N'), (110, 21, 1, 'N')");
    // The journal rows matched are those on note 20 or on its instalments 100 and 101: (20,0),
    // (20,100) and (0,101), which makes 3. The row (0,0) matches neither, so a zero id never links
    // a row.
    preparaDati(c, "insert into finanzia (Fattura_ID, FatturaScadenze_Id) values (20, 0), (20, 100), (0, 101), (21, 110), (0, 0)");
    preparaDati(c, "insert into Fattura_Allegati (Fattura_Id, NomeAttachment) values (20, 'a.pdf'), (21, 'b.pdf')");
    const vendite::EsitoEliminazioneNota e = vendite::eliminaNotaCredito(c, 20);
    QVERIFY(e.eliminata);
    QCOMPARE(e.primaNota, 3);
    QCOMPARE(e.scadenze, 2);
    QCOMPARE(e.righe, 2);
    QCOMPARE(e.allegati, 1);
    for (const char *sql : {"select count(*) from fattura where ID = 20", "select count(*) from NotaCreditoRighe where NotaCredito_ID = 20",
                            "select count(*) from FatturaScadenze where Fattura_ID = 20",
                            "select count(*) from finanzia where Fattura_ID = 20 or FatturaScadenze_Id in (100, 101)",
                            "select count(*) from Fattura_Allegati where Fattura_Id = 20"})
        QVERIFY2(contaNoteCredito(c, QString::fromLatin1(sql)) == 0, sql);
    for (const char *sql : {"select count(*) from fattura where ID = 21", "select count(*) from NotaCreditoRighe where NotaCredito_ID = 21",
                            "select count(*) from FatturaScadenze where Fattura_ID = 21",
                            "select count(*) from finanzia where Fattura_ID = 21",
                            "select count(*) from Fattura_Allegati where Fattura_Id = 21"})
        QVERIFY2(contaNoteCredito(c, QString::fromLatin1(sql)) == 1, sql);
    // The two rows left are credit note 21's (21,110) and the unlinked (0,0).
    QCOMPARE(contaNoteCredito(c, "select count(*) from finanzia"), 2);
}

void TestServiziNoteCredito::righeDaTariffeESpeciali()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    archivioNote(c);
    // Invoice accounts 41 and 42 are set next to the credit-note accounts, so the test can tell
    // which set each kind of document uses.
    preparaDati(c, "update opzioni set AliquotaIva = 22, Iva_Id = 1, Spese_di_Trasporto = 25, Spese_di_Incasso = 5, "
              "conto_ID_Predefinito_su_FattureVendita_Generale = 41, conto_ID_Predefinito_su_FattureVendita_SpeseTrasporto = 42");
    preparaDati(c, "update Clienti set Sconto = 5 where Id = 1");
    preparaDati(c, "insert into prezziar (Id, Codice, Descrizione, Prezzo, AliquotaIva, Iva_Id, Sconto, Reparto, Um_Id) "
              "values (70, 'T1', 'Traino', 100, 22, 1, 10, 'Officina', 3), (71, 'T2', 'Senza iva', 10, null, null, null, null, null)");
    // Tariff rows for a credit note go to NotaCreditoRighe; the check on fattdett below confirms
    // nothing lands in the invoice rows.
    const QList<qint64> righe = vendite::righeDaTariffe(c, documenti::Documento::NotaCreditoVendita, 20, {70, 71});
    QCOMPARE(righe.size(), 2);
    db::Query q(&c);
    q.setSql(QStringLiteral("select * from NotaCreditoRighe where Idx = %1").arg(righe[0]));
    q.open();
    QCOMPARE(q.fieldByName("NotaCredito_ID").asLargeInt(), qint64(20));
    QCOMPARE(q.fieldByName("ContabilitaConti_ID").asLargeInt(), qint64(51));
    // The customer's 5% replaces the tariff's 10%. Worked example: 100 × 0.95 = 95, and 95 × 1.22
    // = 115.9.
    QCOMPARE(q.fieldByName("Sconto").asFloat(), 5.0); // the customer's
    QCOMPARE(q.fieldByName("ValoreTotale").asFloat(), 115.9);
    // Row 2 comes after the hand-typed row 1.
    QCOMPARE(q.fieldByName("NumeroRiga").asInteger(), 2);
    QCOMPARE(q.fieldByName("TipoRiga").asString(), QString("N"));
    // The tariff's department and unit are not copied: Reparto stays null and Um_ID stays 0.
    QVERIFY(q.fieldByName("Reparto").isNull());
    QCOMPARE(q.fieldByName("Um_ID").asLargeInt(), qint64(0));
    // A tariff without a VAT row still gets its row number; its VAT row stays empty.
    QCOMPARE(c.scalar(QStringLiteral("select NumeroRiga from NotaCreditoRighe where Idx = %1").arg(righe[1])).toInt(), 3);
    QCOMPARE(c.scalar(QStringLiteral("select count(*) from NotaCreditoRighe where Idx = %1 and (Iva_Id is null or Iva_Id = 0)")
                          .arg(righe[1]))
                 .toInt(),
             1);
    QCOMPARE(contaNoteCredito(c, "select count(*) from fattdett where NumFatt = 20"), 0);

    // The transport row takes the option amount of 25 as its total and the credit notes' transport
    // account 52. It gets no period start date.
    const qint64 trasporto = vendite::rigaSpeciale(c, documenti::Documento::NotaCreditoVendita, 20, vendite::RigaSpeciale::SpeseTrasporto);
    q.close();
    q.setSql(QStringLiteral("select * from NotaCreditoRighe where Idx = %1").arg(trasporto));
    q.open();
    QCOMPARE(q.fieldByName("TipoRiga").asString(), QString("T"));
    QCOMPARE(q.fieldByName("ContabilitaConti_ID").asLargeInt(), qint64(52));
    QCOMPARE(q.fieldByName("ValoreTotale").asFloat(), 25.0);
    QVERIFY(q.fieldByName("DataInizioPeriodo").isNull());
    const qint64 incasso = vendite::rigaSpeciale(c, documenti::Documento::NotaCreditoVendita, 20, vendite::RigaSpeciale::SpeseIncasso);
    QCOMPARE(c.scalar(QStringLiteral("select ContabilitaConti_ID from NotaCreditoRighe where Idx = %1").arg(incasso)).toInt(), 53);
    // The invoice's rows keep the invoices' accounts.
    const qint64 fattura = vendite::rigaSpeciale(c, 10, vendite::RigaSpeciale::SpeseTrasporto);
    QCOMPARE(c.scalar(QStringLiteral("select ContabilitaConti_ID from fattdett where Idx = %1").arg(fattura)).toInt(), 42);
}

void TestServiziNoteCredito::importaRighe()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    archivioNote(c);
    // There is no previous copy, so nothing is deleted and all six invoice rows are copied.
    const documenti::EsitoImportazione e = documenti::importaRigheRiferimento(c, 20);
    QVERIFY(!e.senzaRiferimento);
    QCOMPARE(e.eliminate, 0);
    QCOMPARE(e.copiate.size(), 6);
    db::Query q(&c);
    q.setSql("select * from NotaCreditoRighe where NotaCredito_ID = 20 and Fattura_ID = 10 order by NumeroRiga");
    q.open();
    QCOMPARE(q.recordCount(), 6);
    // The note cites the referenced invoice's number, series and date. It begins with a space.
    const QString nota = QStringLiteral(" Fattura numero: 7 Serie: B Data: 05/02/2026");
    // Type, account, quantity and gross of each copied row, in the invoice's order.
    const struct {
        const char *tipo;
        qint64 conto;
        double um;
        double totale;
    } attesi[] = {{"N", 51, 2, 219.6}, {"N", 51, 1, 40.66}, {"N", 51, -1, -12.2}, {"d", 51, 1, 1.1}, {"s", 53, 1, 5}, {"T", 52, 1, 25}};
    int numero = 2; // after the row typed by hand
    for (const auto &a : attesi) {
        QCOMPARE(q.fieldByName("TipoRiga").asString(), QString::fromLatin1(a.tipo));
        QCOMPARE(q.fieldByName("ContabilitaConti_ID").asLargeInt(), a.conto);
        QCOMPARE(q.fieldByName("Um").asFloat(), a.um);
        QCOMPARE(q.fieldByName("ValoreTotale").asFloat(), a.totale);
        QCOMPARE(q.fieldByName("Note").asString(), nota);
        QCOMPARE(q.fieldByName("NumeroRiga").asInteger(), numero++);
        // Each copied row takes the credit note's date (01/03/2026), not the invoice's.
        QCOMPARE(q.fieldByName("Data").asDateTime().date(), QDate(2026, 3, 1));
        q.next();
    }
    q.first();
    // The first row carries the invoice's values as they are; what is not copied stays empty.
    QCOMPARE(q.fieldByName("ValoreUnitario").asFloat(), 100.0);
    QCOMPARE(q.fieldByName("Sconto").asFloat(), 10.0);
    QCOMPARE(q.fieldByName("TotaleImponibile").asFloat(), 180.0);
    QCOMPARE(q.fieldByName("Codice").asString(), QString("TR"));
    QCOMPARE(q.fieldByName("Targa1").asString(), QString("AB123CD"));
    QCOMPARE(q.fieldByName("RIFDDT").asString(), QString("DDT1"));
    QCOMPARE(q.fieldByName("DDT_ID").asLargeInt(), qint64(4));
    QCOMPARE(q.fieldByName("Iva_Id").asLargeInt(), qint64(1));
    QVERIFY(q.fieldByName("Reparto").isNull());

    // The totals are those of the same rows typed by hand, and the instalment follows them.
    const documenti::Totali t = documenti::calcolaTotali(c, documenti::Documento::NotaCreditoVendita, 20);
    QCOMPARE(e.totali.totale, t.totale);
    QCOMPARE(c.scalar("select TotFattura from fattura where ID = 20").toDouble(), t.totale);
    QCOMPARE(c.scalar("select TotImponibile from fattura where ID = 20").toDouble(), t.imponibile);
    // 5 (typed, no VAT row), 180 + 33.33 - 10 + 4.1 + 20.49 at 22% (VAT row 1), and 1 at 10%.
    QCOMPARE(t.imponibile, 233.92);
    QCOMPARE(t.imposta, 51.34);
    QCOMPARE(t.totale, 285.26);
    // Payment method 5 has one instalment, so a single 'N' instalment holds the whole 285.26.
    QCOMPARE(contaNoteCredito(c, "select count(*) from FatturaScadenze where Fattura_ID = 20 and Tipo = 'N'"), 1);
    QCOMPARE(c.scalar("select Importo from FatturaScadenze where Fattura_ID = 20").toDouble(), 285.26);
}

void TestServiziNoteCredito::importaRipetuta()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    archivioNote(c);
    documenti::importaRigheRiferimento(c, 20);
    // The second import deletes the six rows copied from invoice 10 and copies them again, so the
    // count stays at six and the hand-typed row is kept.
    const documenti::EsitoImportazione seconda = documenti::importaRigheRiferimento(c, 20);
    QCOMPARE(seconda.eliminate, 6);
    QCOMPARE(contaNoteCredito(c, "select count(*) from NotaCreditoRighe where NotaCredito_ID = 20 and Fattura_ID = 10"), 6);
    // Another invoice referenced: its rows are added, the first invoice's stay.
    preparaDati(c, "update fattura set NCFattIDRif = 11, NCFattNumRif = 8 where ID = 20");
    documenti::importaRigheRiferimento(c, 20);
    QCOMPARE(contaNoteCredito(c, "select count(*) from NotaCreditoRighe where NotaCredito_ID = 20 and Fattura_ID = 10"), 6);
    QCOMPARE(contaNoteCredito(c, "select count(*) from NotaCreditoRighe where NotaCredito_ID = 20 and Fattura_ID = 11"), 1);
    QCOMPARE(contaNoteCredito(c, "select count(*) from NotaCreditoRighe where NotaCredito_ID = 20"), 8);
    QCOMPARE(c.scalar("select TotFattura from fattura where ID = 20").toDouble(), 285.26 + 61);
}

void TestServiziNoteCredito::importaSenzaRiferimento()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    archivioNote(c);
    // Nothing, or the column's default 0, names no invoice.
    for (const char *vuoto : {"null", "0"}) {
        preparaDati(c, QStringLiteral("update fattura set NCFattIDRif = %1 where ID = 20").arg(QLatin1String(vuoto)));
        const documenti::EsitoImportazione e = documenti::importaRigheRiferimento(c, 20);
        QVERIFY(e.senzaRiferimento);
    }
    QCOMPARE(contaNoteCredito(c, "select count(*) from NotaCreditoRighe where NotaCredito_ID = 20"), 1);
    QCOMPARE(contaNoteCredito(c, "select count(*) from FatturaScadenze"), 0);
    // A credit note id that does not exist raises DbError instead of reporting a missing
    // reference.
    QVERIFY_THROWS_EXCEPTION(db::DbError, documenti::importaRigheRiferimento(c, 999));
}

void TestServiziNoteCredito::importaFatturaSenzaRighe()
{
    // An invoice without rows: nothing copied, the totals recomputed from the rows already there.
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    archivioNote(c);
    preparaDati(c, "delete from fattdett where NumFatt = 10");
    const documenti::EsitoImportazione e = documenti::importaRigheRiferimento(c, 20);
    QVERIFY(e.copiate.isEmpty());
    QCOMPARE(c.scalar("select TotFattura from fattura where ID = 20").toDouble(), 6.1);
}

void TestServiziNoteCredito::riferimentoAFattura_data()
{
    QTest::addColumn<qint64>("fattura");
    QTest::addColumn<bool>("salvato");
    QTest::newRow("an invoice of the archive") << qint64(11) << true;
    QTest::newRow("an invoice deleted meanwhile") << qint64(12) << false;
    QTest::newRow("a credit note is no invoice") << qint64(20) << false;
}

// The callback stands in for saving the header the editor shows. Its change to Note must persist
// only when the reference is stored, and must roll back otherwise.
void TestServiziNoteCredito::riferimentoAFattura()
{
    QFETCH(qint64, fattura);
    QFETCH(bool, salvato);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    archivioNote(c);
    // The header the editor shows is stored in the same transaction, or not at all.
    const documenti::EsitoRiferimento e = documenti::scegliRiferimento(c, 20, fattura, [&] {
        preparaDati(c, "update fattura set Note = 'modificata' where ID = 20");
        return true;
    });
    QCOMPARE(e.salvato, salvato);
    // Gone, or of another kind: refused either way.
    QCOMPARE(e.documentoMancante || !e.errore.isEmpty(), !salvato);
    // When accepted, the reference takes invoice 11's id, number 8 and date 06/02/2026. When
    // refused, invoice 10's values stay.
    QCOMPARE(contaNoteCredito(c, "select NCFattIDRif from fattura where ID = 20"), salvato ? 11 : 10);
    QCOMPARE(contaNoteCredito(c, "select NCFattNumRif from fattura where ID = 20"), salvato ? 8 : 7);
    QCOMPARE(c.scalar("select NCFattDataRif from fattura where ID = 20").toDateTime().date(), salvato ? QDate(2026, 2, 6) : QDate(2026, 2, 5));
    QCOMPARE(c.scalar("select Note from fattura where ID = 20").toString(), salvato ? QStringLiteral("modificata") : QString());
    // A refused header writes nothing either.
    const documenti::EsitoRiferimento rifiutato = documenti::scegliRiferimento(c, 20, 10, [] { return false; });
    QVERIFY(rifiutato.testataRifiutata && !rifiutato.salvato);
    QCOMPARE(contaNoteCredito(c, "select NCFattIDRif from fattura where ID = 20"), salvato ? 11 : 10);
}

// The referenced invoice is deleted before the import, so the import has to report it as missing.
void TestServiziNoteCredito::importaDaFatturaSparita()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    archivioNote(c);
    preparaDati(c, "delete from fattdett where NumFatt = 10");
    preparaDati(c, "delete from fattura where ID = 10");
    // The credit note "non è cambiata": its header's post goes back with the rest.
    const documenti::EsitoImportazione e = documenti::importaRigheRiferimento(c, 20, [&] {
        preparaDati(c, "update fattura set Note = 'modificata' where ID = 20");
        return true;
    });
    QVERIFY(e.documentoMancante);
    QVERIFY(c.scalar("select Note from fattura where ID = 20").toString().isEmpty());
    QCOMPARE(contaNoteCredito(c, "select count(*) from NotaCreditoRighe where NotaCredito_ID = 20"), 1);
}

#include "moc_tst_notecredito.cpp"
