/*
 * Tests the sales-invoice services against a fresh database with the schema for each case. Covered
 * are the search filter built from the boxes of the search criteria, its refusal naming the first
 * wrong box, and that filter applied to an invoices' query. Also covered are the search for a
 * lower-numbered invoice dated after the typed date, and the deletion of an invoice with every row
 * that hangs on it, undone as a whole when a statement fails. Each test seeds rows with
 * preparaDati, calls one service and compares its result or the tables afterwards.
 */
#include "tst_fatture.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "sales/services/Fatture.h"
#include "support/TestCore.h"

#include <QTest>

// Registers the criteria struct with Qt's metatype system so QTest::addColumn and QFETCH can carry
// it in data rows.
Q_DECLARE_METATYPE(vendite::CriteriFatture)

using namespace testing_support;

namespace {

// Orders of three invoices: 4 and 9 have one matching "ORD-1", 9 a second one.
void ordini(db::Connection &c)
{
    // The matching rows are ORD-12 of 4, and XORD-1 and ord-19 of 9, so the match ignores case and
    // need not start at the text's beginning; ALTRO of 5 matches only itself.
    preparaDati(c, "insert into OrdiniClienti (Fattura_ID, Numero) values (4, 'ORD-12'), (9, 'XORD-1'), (9, 'ord-19'), (5, 'ALTRO')");
}

// Walks from the first row each time, so after a new filter is set the list holds only the rows
// that filter lets through.
QStringList ids(db::Query &q)
{
    QStringList r;
    for (q.first(); !q.eof(); q.next()) r << q.fieldByName("ID").asString();
    return r;
}

} // namespace

void TestServiziFatture::filtro_data()
{
    QTest::addColumn<vendite::CriteriFatture>("criteri");
    QTest::addColumn<QString>("atteso");
    using K = vendite::CriteriFatture;
    // Empty criteria give an empty filter, which shows every invoice.
    QTest::newRow("nothing") << K{} << "";
    // Input-mask placeholders (blanks and underscores) and a lone "*" count as an untouched box,
    // not as a value.
    QTest::newRow("empty masks and stars") << K{.daData = "  /  /    ", .aData = "__/__/____", .daNumero = "*", .serie = "*"} << "";
    // The end day is made exclusive on the next day: 28/02/2026 becomes Data < #01/03/2026#, so an
    // invoice timed late on the 28th is still inside; outer blanks are trimmed.
    QTest::newRow("dates: the end day whole")
        << K{.daData = "01/02/2026", .aData = " 28/02/2026 "} << "Data >= #01/02/2026# and Data < #01/03/2026#";
    QTest::newRow("numbers")
        << K{.daNumero = "10", .aNumero = " 20"} << "Num >= 10 and Num <= 20";
    // The plate is a prefix match through like with a trailing '*'; a typed apostrophe is doubled
    // so it stays inside the literal.
    QTest::newRow("plate prefix, apostrophe doubled") << K{.targa = "AB'1"} << "Targa like 'AB''1*'";
    QTest::newRow("series exact, apostrophe doubled") << K{.serie = "A'B"} << "SerieFatturazione = 'A''B'";
    QTest::newRow("keys") << K{.cliente = 3, .banca = 4, .modPagamento = 5} << "Cliente_ID = 3 and Banca_ID = 4 and ModPagamento_Id = 5";
    // The order box becomes an OR of the IDs of invoices with a matching order; invoice 9 has two
    // matching orders yet appears once.
    QTest::newRow("order matching several, with from number")
        << K{.daNumero = "10", .ordine = "ord-1"} << "Num >= 10 and (ID = 4 or ID = 9)";
    // When no order matches, "Id=0" replaces every condition built before it (here the date and
    // the from number), and the conditions after it are joined as usual.
    QTest::newRow("order matching none: nothing shown, later conditions joined")
        << K{.daData = "01/02/2026", .daNumero = "10", .aNumero = "20", .ordine = "zzz", .cliente = 2}
        << "Id=0 and Num <= 20 and Cliente_ID = 2";
    QTest::newRow("order with an apostrophe matches nothing") << K{.ordine = "O'R"} << "Id=0";
    // Fixes the order in which conditions are appended: dates, from number, plate, order, to
    // number, customer, series, bank, payment.
    QTest::newRow("every box, in the order of the conditions")
        << K{.daData = "01/01/2026", .aData = "31/12/2026", .daNumero = "1", .aNumero = "9", .serie = "B", .targa = "XY",
             .ordine = "ALTRO", .cliente = 1, .banca = 2, .modPagamento = 3}
        << "Data >= #01/01/2026# and Data < #01/01/2027# and Num >= 1 and Targa like 'XY*' and (ID = 5) and Num <= 9 and "
           "Cliente_ID = 1 and SerieFatturazione = 'B' and Banca_ID = 2 and ModPagamento_Id = 3";
}

void TestServiziFatture::filtro()
{
    // Each row gets its own database seeded with the order rows, and a valid filter is expected;
    // the error text is shown if not.
    QFETCH(vendite::CriteriFatture, criteri);
    QFETCH(QString, atteso);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    ordini(d.conn());
    const documenti::FiltroDocumenti f = vendite::filtroRicerca(d.conn(), criteri);
    QVERIFY2(f.valido(), qPrintable(f.errore));
    QCOMPARE(f.filtro, atteso);
}

void TestServiziFatture::filtroRifiutato_data()
{
    QTest::addColumn<vendite::CriteriFatture>("criteri");
    QTest::addColumn<QString>("errore");
    QTest::addColumn<QString>("casella");
    using K = vendite::CriteriFatture;
    // The 31st of February is not a real day, so a well-formed mask is still refused; casella
    // names the box the caller should focus.
    QTest::newRow("no such day") << K{.daData = "31/02/2026"} << "Attenzione data non valida: 31/02/2026" << "maskDaData";
    QTest::newRow("half typed") << K{.aData = "12/0_/____"} << "Attenzione data non valida: 12/0_/____" << "maskAData";
    QTest::newRow("number with letters") << K{.daNumero = "1a"} << "Attenzione numero non valido: 1a" << "txtDaNumero";
    // Anything that is not a plain integer is refused, so the text never reaches the filter.
    QTest::newRow("SQL in the number") << K{.aNumero = "1 or 1=1"} << "Attenzione numero non valido: 1 or 1=1" << "txtANumero";
    // Dates are checked before numbers, so the bad end date is reported and the bad from number is
    // never looked at.
    QTest::newRow("first wrong box wins") << K{.aData = "99/99/9999", .daNumero = "x"} << "Attenzione data non valida: 99/99/9999"
                                          << "maskAData";
}

void TestServiziFatture::filtroRifiutato()
{
    QFETCH(vendite::CriteriFatture, criteri);
    QFETCH(QString, errore);
    QFETCH(QString, casella);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    const documenti::FiltroDocumenti f = vendite::filtroRicerca(d.conn(), criteri);
    QVERIFY(!f.valido());
    QCOMPARE(f.errore, errore);
    QCOMPARE(f.casella, casella);
    // A refused filter carries no text, so a caller cannot apply half of it.
    QVERIFY(f.filtro.isEmpty());
}

void TestServiziFatture::filtroApplicato()
{
    // The filter the boxes give is one the invoices' dataset reads as meant.
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    // Invoice 2 has a time on the last day of February, to show the exclusive next-day bound keeps
    // it; the # dates are month first.
    preparaDati(d.conn(), "insert into fattura (ID, Num, Data, Targa, SerieFatturazione) values "
                     "(1, 1, #2/1/2026#, 'AB''12', 'A'), (2, 2, '2026-02-28 18:30:00', 'AB''99', 'A'), "
                     "(3, 3, #3/1/2026#, 'AB''12', 'A'), (4, 4, #2/10/2026#, 'CD', 'B')");
    ordini(d.conn());
    db::Query q(&d.conn());
    q.setSql("select * from fattura order by Num");
    q.open();
    const auto applica = [&](const vendite::CriteriFatture &k) {
        const documenti::FiltroDocumenti f = vendite::filtroRicerca(d.conn(), k);
        q.setFilter(f.filtro);
        return ids(q);
    };
    // Invoices 1 (Feb 1), 2 (Feb 28, 18:30) and 4 (Feb 10) fall inside; 3, dated March 1, does
    // not.
    QCOMPARE(applica({.daData = "01/02/2026", .aData = "28/02/2026"}), QStringList({"1", "2", "4"}));
    // The lower-case prefix still finds AB'12 on 1 and 3, so the dataset's like ignores case;
    // AB'99 on 2 is left out.
    QCOMPARE(applica({.targa = "ab'1"}), QStringList({"1", "3"}));
    // From number 2 drops invoice 1, and series "a" matches A regardless of case, which drops
    // invoice 4 of series B.
    QCOMPARE(applica({.daNumero = "2", .serie = "a"}), QStringList({"2", "3"}));
    // Invoice 9 also matches, but this table has no invoice 9, so only 4 is listed.
    QCOMPARE(applica({.ordine = "ORD-1"}), QStringList({"4"}));
    // "Id=0" empties the list.
    QCOMPARE(applica({.ordine = "nessuno"}), QStringList());
}

void TestServiziFatture::dataPrecedente_data()
{
    QTest::addColumn<QString>("dataNove"); // date of invoice 9, month first
    QTest::addColumn<bool>("piuSerie");
    QTest::addColumn<QString>("serie");
    QTest::addColumn<bool>("unica"); // NumerazioneUnicaNoteCredito
    QTest::addColumn<qint64>("numero"); // typed
    // Each row searches below the typed number for an invoice of the same year dated after 2
    // February 2026.
    QTest::addColumn<qint64>("atteso"); // 0 none
    QTest::newRow("9 later than the typed date") << "2/5/2026" << false << "" << false << 10ll << 9ll;
    // A date equal to the typed one is not later, so nothing is found.
    QTest::newRow("9 on the same day") << "2/2/2026" << false << "" << false << 10ll << 0ll;
    QTest::newRow("9 earlier") << "1/30/2026" << false << "" << false << 10ll << 0ll;
    QTest::newRow("9 of another year") << "2/5/2025" << false << "" << false << 10ll << 0ll;
    // With several series only invoices of the typed series are compared: 9 is of B and 7 of A is
    // dated 10 January, so nothing.
    QTest::newRow("series A: only A compared") << "2/5/2026" << true << "A" << false << 10ll << 0ll;
    QTest::newRow("series B: 9 is of B") << "2/5/2026" << true << "B" << false << 10ll << 9ll;
    // Typed number 9 excludes invoice 9 itself, so only lower numbers count; with joint numbering
    // the credit note 8 of 20 February is found.
    QTest::newRow("joint numbering: the credit note 8 counts") << "2/5/2026" << false << "" << true << 9ll << 8ll;
    // Without joint numbering the credit note is skipped and 7 is earlier, so nothing is found.
    QTest::newRow("joint numbering off: credit note 8 ignored") << "2/5/2026" << false << "" << false << 9ll << 0ll;
}

void TestServiziFatture::dataPrecedente()
{
    QFETCH(QString, dataNove);
    QFETCH(bool, piuSerie);
    QFETCH(QString, serie);
    QFETCH(bool, unica);
    QFETCH(qint64, numero);
    QFETCH(qint64, atteso);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    // FatturazioneMultipla decides whether the series takes part in the comparison.
    preparaDati(d.conn(), "update ditta set FatturazioneMultipla = :v", {{":v", piuSerie}});
    preparaDati(d.conn(), "update opzioni set NumerazioneUnicaNoteCredito = :v", {{":v", unica}});
    // Invoice 7 of series A dated 10 January is never later than 2 February; invoice 9 of B takes
    // the row's date.
    preparaDati(d.conn(), "insert into fattura (Num, Data, SerieFatturazione) values (7, #1/10/2026#, 'A'), (9, #" + dataNove + "#, 'B')");
    // A credit note numbered 8, dated later, and a purchase invoice never count unless joined.
    preparaDati(d.conn(), "insert into fattura (Num, Data, FattNota) values (8, #2/20/2026#, true)");
    preparaDati(d.conn(), "insert into fattura (Num, Data, Carico) values (9, #2/25/2026#, true)");
    // An empty optional means none was found and is read as 0, so no expected row uses 0 as a real
    // number.
    const std::optional<qint64> n = vendite::precedenteConDataSuccessiva(d.conn(), numero, QDate(2026, 2, 2), serie);
    QCOMPARE(n.value_or(0), atteso);
}

void TestServiziFatture::eliminaConTuttoCioCheNeDipende()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    // Invoice 10 with everything that hangs on it; invoice 11 with the same kinds of rows stays.
    preparaDati(c, "insert into fattura (ID, Num, Data) values (10, 1, #3/1/2026#), (11, 2, #3/2/2026#)");
    preparaDati(c, "insert into fattdett (NumFatt, NumeroRiga) values (10, 1), (10, 2), (11, 1)");
    preparaDati(c, "insert into FatturaScadenze (Id, Fattura_ID, Numero) values (100, 10, 1), (101, 10, 2), (110, 11, 1)");
    // The document's row, a payment naming the invoice, a payment naming only its instalment.
    preparaDati(c, "insert into finanzia (Fattura_ID, FatturaScadenze_Id) values (10, 0), (10, 100), (0, 101), (11, 110), (0, 0)");
    preparaDati(c, "insert into OrdiniClienti (Fattura_ID, Numero) values (10, 'O1'), (11, 'O2')");
    preparaDati(c, "insert into Fattura_Allegati (Fattura_Id, NomeAttachment) values (10, 'a.pdf'), (11, 'b.pdf')");
    // Quotes 20 and 21 are linked to invoice 10 and must be freed; 22 is linked to 11 and must
    // stay invoiced.
    preparaDati(c, "insert into PreventiTestata (ID, Numero, Fatturato) values (20, 1, true), (21, 2, true), (22, 3, true)");
    preparaDati(c, "insert into FatturaPreventiviRighe (Fattura_ID, Preventivo_Id) values (10, 20), (10, 21), (11, 22)");
    // Seizure 30 belongs to invoice 10 and 31 to invoice 11.
    preparaDati(c, "insert into Sequestri (Id, Numero, Fatturato, Fattura_Id) values (30, 1, true, 10), (31, 2, true, 11)");

    const vendite::EsitoEliminazione e = vendite::eliminaFattura(c, 10);
    QVERIFY(e.eliminata);
    // Quotes 20 and 21.
    QCOMPARE(e.preventiviLiberati, 2);
    QCOMPARE(e.sequestriLiberati, 1);
    // The three cash-book rows of invoice 10: its own, the payment naming it, and the one naming
    // only its instalment 100 or 101; the row (0, 0) names neither.
    QCOMPARE(e.primaNota, 3);
    QCOMPARE(e.scadenze, 2);
    QCOMPARE(e.righe, 2);
    QCOMPARE(e.ordini, 1);
    QCOMPARE(e.allegati, 1);
    // Two links to quotes, though the freed quotes themselves are counted separately above.
    QCOMPARE(e.collegamentiPreventivi, 2);
    // Nothing points at invoice 10 any more; invoice 11 keeps all its rows.
    for (const char *sql : {"select count(*) from fattura where ID = 10", "select count(*) from fattdett where NumFatt = 10",
                            "select count(*) from FatturaScadenze where Fattura_ID = 10",
                            "select count(*) from finanzia where Fattura_ID = 10 or FatturaScadenze_Id in (100, 101)",
                            "select count(*) from OrdiniClienti where Fattura_ID = 10",
                            "select count(*) from Fattura_Allegati where Fattura_Id = 10",
                            "select count(*) from FatturaPreventiviRighe where Fattura_ID = 10",
                            "select count(*) from Sequestri where Fattura_Id = 10 or Fatturato = false and Id = 31"})
        QVERIFY2(c.scalar(QString::fromLatin1(sql)).toInt() == 0, sql);
    // Seizure 30 is kept but no longer marked invoiced, and the first list above also shows it no
    // longer points at invoice 10.
    QCOMPARE(c.scalar("select Fatturato from Sequestri where Id = 30").toInt(), 0);
    // Only quote 22, the one of invoice 11, is still invoiced.
    QCOMPARE(c.scalar("select count(*) from PreventiTestata where Fatturato = true").toInt(), 1);
    QCOMPARE(c.scalar("select Fatturato from PreventiTestata where ID = 22").toInt(), 1);
    // Every kind of row of invoice 11 is still there, exactly once.
    for (const char *sql : {"select count(*) from fattura where ID = 11", "select count(*) from fattdett where NumFatt = 11",
                            "select count(*) from FatturaScadenze where Fattura_ID = 11",
                            "select count(*) from finanzia where Fattura_ID = 11",
                            "select count(*) from OrdiniClienti where Fattura_ID = 11",
                            "select count(*) from Fattura_Allegati where Fattura_Id = 11",
                            "select count(*) from FatturaPreventiviRighe where Fattura_ID = 11",
                            "select count(*) from Sequestri where Fattura_Id = 11 and Fatturato = true"})
        QVERIFY2(c.scalar(QString::fromLatin1(sql)).toInt() == 1, sql);
    // The unrelated cash-book row stays.
    QCOMPARE(c.scalar("select count(*) from finanzia").toInt(), 2);
}

void TestServiziFatture::eliminaFallitaNonCambiaNulla()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    preparaDati(c, "insert into fattura (ID, Num) values (10, 1)");
    preparaDati(c, "insert into fattdett (NumFatt, NumeroRiga) values (10, 1)");
    preparaDati(c, "insert into FatturaScadenze (Fattura_ID, Numero) values (10, 1)");
    // The last statement is refused: what ran before it is undone.
    rifiutaScrittura(c, "fattura", "DELETE");
    // The invoice row is deleted after its details and instalments, so the refused DELETE on
    // fattura fails after those have run and the DbError reaches the caller.
    QVERIFY_THROWS_EXCEPTION(db::DbError, vendite::eliminaFattura(c, 10));
    // Details, instalments and invoice are all back, so the deletion runs as one transaction
    // rolled back on failure.
    QCOMPARE(c.scalar("select count(*) from fattdett").toInt(), 1);
    QCOMPARE(c.scalar("select count(*) from FatturaScadenze").toInt(), 1);
    QCOMPARE(c.scalar("select count(*) from fattura").toInt(), 1);
}

#include "moc_tst_fatture.cpp"
