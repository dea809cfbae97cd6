/*
 * Exercises the purchase-invoice services: progressive numbering, duplicate checks, row amounts
 * and their inverse, preset rows, the row, header and instalment saves with their rollback,
 * totals, schedule, cash-book postings, payment and delete. Every test that touches the database
 * builds a CoreSeams and a fresh TestDatabase with schema, seeds it through preparaDati or the
 * local helpers, calls the service, and then reads the tables back with plain SQL, so most checks
 * are on stored values. The save functions take a callback that performs the edit; tests make that
 * callback fail, or make the database refuse a write, to show that nothing of the action stays.
 * The two-workstation tests either open a second connection on the same file or let
 * suDuePostazioni run the same work on two connections.
 */
#include "tst_acquisti.h"

#include "accounting/services/Scadenziario.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "purchases/services/Fatture.h"
#include "purchases/services/NoteCredito.h"
#include "purchases/services/Numerazione.h"
#include "purchases/services/Righe.h"
#include "documenti/services/PagamentoScadenze.h"
#include "documenti/services/Scadenze.h"
#include "support/DuePostazioni.h"
#include "support/TestCore.h"

#include <QSet>
#include <QTest>

using namespace testing_support;

namespace {

// The fixed day passed as .oggi. Some checks expect it even where no .oggi reaches the code under
// test: a row of an invoice created on 1 February but left without a date, and the invoice's
// cash-book row.
const QDate kOggiAcquisti(2026, 3, 15);

// Runs the statement and returns the connection's last insert id, so it is meant for inserts into
// tables with a generated id, such as a new Iva, ModPagamento or fattura row.
qint64 inserisciAcquisti(db::Connection &c, const QString &sql, const db::Params &p = {})
{
    preparaDati(c, sql, p);
    return c.lastInsertId();
}

// Binds :id only when the text holds that name, so one helper serves both plain counts and counts
// for a single document. The id defaults to 0 and is ignored otherwise.
int contaAcquisti(db::Connection &c, const QString &sql, qint64 id = 0)
{
    return c.scalar(sql, sql.contains(":id") ? db::Params{{":id", id}} : db::Params{}).toInt();
}

// Existing documents, one text each: "progressive flags registration-year", flags among N
// (supplier credit note), S (in history), V (a sales document), "-" for none; year "-" for none.
void archivioAcquisti(db::Connection &c, const QStringList &righe)
{
    // Each text must have three space-separated parts, or p[2] is out of range. Carico is true
    // unless the flags hold V. The registration date is 30 June of the year, or null for "-".
    // Example: "40 NS 2025" stores progressive 40, a credit note, in history, registered on
    // 30/06/2025.
    for (const QString &r : righe) {
        const QStringList p = r.split(' ');
        preparaDati(c, "insert into fattura (ProgressivoCarico, Carico, FattNota, Storico, DataRegistrazione) "
                  "values (:prog, :carico, :nota, :storico, :reg)",
                  {{":prog", p[0].toLongLong()},
                   {":carico", !p[1].contains('V')},
                   {":nota", p[1].contains('N')},
                   {":storico", p[1].contains('S')},
                   {":reg", p[2] == "-" ? QVariant() : QVariant(QDate(p[2].toInt(), 6, 30))}});
    }
}

// A payment method of `rate` instalments, 30 days apart.
qint64 metodoAcquisti(db::Connection &c, int rate)
{
    // GG1 to GG3 are always 30, 60 and 90 days whatever the count. With 2 instalments the last one
    // falls at +60; with 0 instalments (the contanti of modalitaTolta) the invoice ends up paid at
    // issue.
    return inserisciAcquisti(c, "insert into ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza, GG3Scadenza) "
                        "values (:d, :n, 30, 60, 90)",
                     {{":d", QString("%1 rate").arg(rate)}, {":n", rate}});
}

// Braced in field order: quantity, unit price, four percent discounts, the Iva row's id and its
// rate. Example: {2, 50, 10, 5, 0, 0, iva22, 22} is 2 at 50, less 10% and then 5%.
struct RigaAcquisti {
    double quantita, prezzo, s1, s2, s3, s4;
    qint64 iva;
    double aliquota;
};

// A row written as the row editor saves it: a new row, the values typed, its amounts.
qint64 scriviRiga(db::Connection &c, qint64 fattura, const RigaAcquisti &r, qint64 conto, qint64 vettura)
{
    // Stays 0 unless the save runs the callback. It is returned even when the save is refused,
    // with only a warning printed.
    qint64 id = 0;
    const documenti::EsitoRighe e = acquisti::salvaRighe(c, fattura, [&] {
        // Created inside the save, as the row editor does, so the new row and its typed values
        // belong to one save.
        id = acquisti::nuovaRiga(c, fattura, acquisti::TipoRiga::Articolo);
        preparaDati(c, "update Movimenti set Um = :q, ValoreUnitario = :p, Sconto = :s1, Sconto2 = :s2, Sconto3 = :s3, Sconto4 = :s4, "
                  "Iva_ID = :iva, AliquotaIva = :a, ContabilitaConti_ID = :conto, Vettura_ID = :vettura where ID = :id",
                  {{":q", r.quantita}, {":p", r.prezzo}, {":s1", r.s1}, {":s2", r.s2}, {":s3", r.s3}, {":s4", r.s4},
                   {":iva", r.iva}, {":a", r.aliquota}, {":conto", conto}, {":vettura", vettura}, {":id", id}});
        // The callback's result is the recalculation's. A row this refuses, such as one without a
        // quantity, makes the whole save refused (see rigaSenzaQuantita).
        return acquisti::aggiornaImportiRiga(c, id);
    });
    if (!e.salvato) qWarning("row not saved");
    return id;
}

// Every value comes back as a double, so ids are compared as double(...) and integers as 4.0 and
// the like.
double valoreAcquisti(db::Connection &c, const QString &sql, qint64 id) { return c.scalar(sql, {{":id", id}}).toDouble(); }

// Reads only the date part of the first column of the first row; an empty result gives a null
// QDate.
QDate dataDi(db::Connection &c, const QString &sql, qint64 id)
{
    db::Query q(&c);
    q.setSql(sql);
    q.bind(":id", id);
    q.open();
    return q.eof() ? QDate() : q.field(0).asDateTime().date();
}

} // namespace

// Each text of esistenti is a document as archivioAcquisti reads it. The columns fattura and nota
// are the next progressives expected on 15/03/2026.
void TestServiziAcquisti::progressivo_data()
{
    QTest::addColumn<QStringList>("esistenti");
    QTest::addColumn<bool>("numerazioneUnica"); // opzioni.NumerazioneUnicaNoteCredito
    QTest::addColumn<qint64>("fattura");        // next progressive of a purchase invoice
    QTest::addColumn<qint64>("nota");           // next progressive of a supplier credit note
    QTest::newRow("empty archive") << QStringList() << false << 1ll << 1ll;
    // Invoices take the highest invoice progressive plus one, 5 -> 6. With no credit note, the
    // note starts at 1.
    QTest::newRow("after the highest") << QStringList{"5 - 2026", "3 - 2026"} << false << 6ll << 1ll;
    // With separate numbering, invoices go 5 -> 6 and notes go 7 -> 8.
    QTest::newRow("joint off: each kind its own") << QStringList{"7 N 2026", "5 - 2026"} << false << 6ll << 8ll;
    // Joint numbering takes the highest of both kinds, 7, so both next progressives are 8.
    QTest::newRow("joint on: credit note 7, invoices 5") << QStringList{"7 N 2026", "5 - 2026"} << true << 8ll << 8ll;
    QTest::newRow("joint on: invoice highest") << QStringList{"2 N 2026", "9 - 2026"} << true << 10ll << 10ll;
    // Only the 2026 row counts, 2 -> 3, for both kinds under joint numbering.
    QTest::newRow("history never counts") << QStringList{"40 S 2025", "40 NS 2025", "2 - 2026"} << true << 3ll << 3ll;
    // Only 2025 rows in history: both kinds start again at 1.
    QTest::newRow("new year after the roll-over") << QStringList{"40 S 2025", "12 NS 2025"} << false << 1ll << 1ll;
    // Rows of 2025 not moved to history still do not count in 2026, so both start at 1.
    QTest::newRow("new year before the roll-over") << QStringList{"40 - 2025", "3 N 2025"} << true << 1ll << 1ll;
    // A registration dated 2027 counts, 3 -> 4, while the 2025 row with 40 does not.
    QTest::newRow("next year's registrations count") << QStringList{"40 - 2025", "3 - 2027"} << false << 4ll << 1ll;
    // V rows are stored with Carico false and never count, so the result is 4 -> 5 although 90 is
    // higher.
    QTest::newRow("sales documents ignored") << QStringList{"90 V 2026", "4 - 2026"} << false << 5ll << 1ll;
    // A row with no registration date still counts: 4 -> 5.
    QTest::newRow("no registration date counts") << QStringList{"4 - -"} << false << 5ll << 1ll;
}

// The two progressive queries add no fattura row. Afterwards nuovaFattura takes the invoice value,
// stores it in ProgressivoCarico and adds exactly one row.
void TestServiziAcquisti::progressivo()
{
    QFETCH(QStringList, esistenti);
    QFETCH(bool, numerazioneUnica);
    QFETCH(qint64, fattura);
    QFETCH(qint64, nota);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    archivioAcquisti(d.conn(), esistenti);
    preparaDati(d.conn(), "update opzioni set NumerazioneUnicaNoteCredito = :v", {{":v", numerazioneUnica}});
    QCOMPARE(acquisti::prossimoProgressivo(d.conn(), documenti::Documento::FatturaAcquisto, kOggiAcquisti), fattura);
    QCOMPARE(acquisti::prossimoProgressivo(d.conn(), documenti::Documento::NotaCreditoAcquisto, kOggiAcquisti), nota);
    const acquisti::FatturaCreata f = acquisti::nuovaFattura(d.conn(), {.oggi = kOggiAcquisti});
    QCOMPARE(f.progressivo, fattura);
    QCOMPARE(valoreAcquisti(d.conn(), "select ProgressivoCarico from fattura where ID = :id", f.id), double(fattura));
    QCOMPARE(contaAcquisti(d.conn(), "select count(*) from fattura"), int(esistenti.size()) + 1);
}

// Carico_ModPagamento_Id 6 and Bank_ID 4 reach the new purchase invoice, while ModPagamento_Id 9
// is left aside. Num and ProgressivoCarico both start at 1 in an empty archive, and both dates
// take .oggi.
void TestServiziAcquisti::nuovaFatturaScritta()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    preparaDati(c, "update opzioni set Carico_ModPagamento_Id = 6, ModPagamento_Id = 9, Bank_ID = 4");
    const acquisti::FatturaCreata f = acquisti::nuovaFattura(c, {.oggi = kOggiAcquisti});
    db::Query q(&c);
    q.setSql("select * from fattura where ID = :id");
    q.bind(":id", f.id);
    q.open();
    QCOMPARE(q.fieldByName("Num").asInteger(), 1);
    QCOMPARE(q.fieldByName("ProgressivoCarico").asInteger(), 1);
    QVERIFY(q.fieldByName("Carico").asBoolean());
    QVERIFY(!q.fieldByName("FattNota").asBoolean());
    QVERIFY(!q.fieldByName("Storico").asBoolean());
    QCOMPARE(q.fieldByName("Data").asDateTime().date(), kOggiAcquisti);
    QCOMPARE(q.fieldByName("DataRegistrazione").asDateTime().date(), kOggiAcquisti);
    QCOMPARE(q.fieldByName("ModPagamento_Id").asInteger(), 6);
    QCOMPARE(q.fieldByName("Banca_ID").asInteger(), 4);
    // The saved default values come last and win; a refused post stores nothing.
    const auto g = acquisti::nuovaFattura(c, {.oggi = kOggiAcquisti, .valoriPredefiniti = [](db::Query &n) {
                                                  // Set by the callback after the defaults, so 8
                                                  // replaces the Bank_ID value 4.
                                                  n.fieldByName("Banca_ID").setValue(8);
                                              }});
    // The second invoice of the archive, so progressive 2.
    QCOMPARE(g.progressivo, 2);
    QCOMPARE(valoreAcquisti(c, "select Banca_ID from fattura where ID = :id", g.id), 8.0);
    // The callback sets ID to 0 and writes a field that does not exist. nuovaFattura must throw
    // DbError and, as the count below shows, leave no row.
    QVERIFY_THROWS_EXCEPTION(db::DbError, acquisti::nuovaFattura(c, {.oggi = kOggiAcquisti, .valoriPredefiniti = [](db::Query &n) {
                                                                     n.fieldByName("ID").setValue(0);
                                                                     n.fieldByName("NonEsiste").setValue(1);
                                                                 }}));
    QCOMPARE(contaAcquisti(c, "select count(*) from fattura"), 2);
}

void TestServiziAcquisti::nuovaFatturaConScadenze()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    const qint64 m = metodoAcquisti(c, 2);
    // The two-instalment method (30 and 60 days) becomes the purchase default. With
    // DuplicaFatturazioneInPrimaNota on, the invoice is expected to get its own cash-book row with
    // Tipo '3'.
    preparaDati(c, "update opzioni set Carico_ModPagamento_Id = :m, DuplicaFatturazioneInPrimaNota = true", {{":m", m}});
    // The list's "Aggiungi": the invoice and its schedule together.
    const acquisti::FatturaCreata f = acquisti::nuovaFattura(c, {.oggi = kOggiAcquisti, .conScadenze = true});
    QCOMPARE(contaAcquisti(c, "select count(*) from FatturaScadenze where Fattura_ID = :id and Tipo = 'C'", f.id), 2);
    // The last instalment falls on 15/03/2026 + 60 days = 14/05/2026.
    QCOMPARE(dataDi(c, "select max(DataScadenza) from FatturaScadenze where Fattura_ID = :id", f.id), kOggiAcquisti.addDays(60));
    QCOMPARE(contaAcquisti(c, "select count(*) from finanzia where Fattura_ID = :id and Tipo = '3'", f.id), 1);
    // A cash book that refuses the posting leaves no invoice behind.
    rifiutaScrittura(c, "finanzia", "INSERT");
    // Every insert into finanzia now fails, so the second invoice's posting throws.
    QVERIFY_THROWS_EXCEPTION(db::DbError, acquisti::nuovaFattura(c, {.oggi = kOggiAcquisti, .conScadenze = true}));
    // One invoice and its two instalments remain: the second invoice and its schedule were undone
    // together with the failed posting.
    QCOMPARE(contaAcquisti(c, "select count(*) from fattura"), 1);
    QCOMPARE(contaAcquisti(c, "select count(*) from FatturaScadenze"), 2);
}

void TestServiziAcquisti::duplicati()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    // All documents share the date 1/3/2026. They differ in number, supplier, kind, history flag
    // and registration date, so each count below isolates one condition.
    const QDate data(2026, 3, 1);
    // Inserts a purchase document (Carico true) and returns its id. fornitore is a supplier id and
    // reg is the registration date.
    const auto documento = [&](const QString &numero, qint64 fornitore, bool nota, bool storico, qint64 prog, const QDate &reg) {
        return inserisciAcquisti(c, "insert into fattura (Carico, FattNota, Storico, NumeroCarico, Data, Fornitore_ID, ProgressivoCarico, "
                            "DataRegistrazione) values (true, :nota, :storico, :numero, :data, :fornitore, :prog, :reg)",
                         {{":nota", nota}, {":storico", storico}, {":numero", numero}, {":data", data},
                          {":fornitore", fornitore}, {":prog", prog}, {":reg", reg}});
    };
    const qint64 a = documento("12/A", 3, false, false, 5, QDate(2026, 3, 2));
    documento("D'1", 4, true, false, 6, QDate(2026, 12, 31));
    // Gives the credit note's registration a time of day on the last day of 2026, to check that
    // the year test below still places it in 2026.
    preparaDati(c, "update fattura set DataRegistrazione = :r where NumeroCarico = 'D''1'", {{":r", QDateTime(QDate(2026, 12, 31), QTime(15, 0))}});
    documento("12/A", 3, false, true, 5, QDate(2025, 4, 1));
    // A sales invoice with the same number never counts.
    inserisciAcquisti(c, "insert into fattura (Carico, NumeroCarico, Data, Fornitore_ID) values (false, '12/A', :d, 3)", {{":d", data}});

    using namespace acquisti;
    // Same supplier, number and date: the other purchase invoices (the one of 2025 too).
    QCOMPARE(stessoNumeroDelFornitore(c, 0, "12/A", data, 3), 2);
    // Excluding document a itself leaves the history copy. The lower-case 12/a still matches, so
    // the number comparison ignores case.
    QCOMPARE(stessoNumeroDelFornitore(c, a, "12/a", data, 3), 1);
    QCOMPARE(stessoNumeroDelFornitore(c, 0, "12/A", data, 4), 0);
    // A date one day later finds nothing: the supplier's date must match exactly.
    QCOMPARE(stessoNumeroDelFornitore(c, 0, "12/A", data.addDays(1), 3), 0);
    QCOMPARE(stessoNumeroDelFornitore(c, 0, "D'1", data, 4), 0); // a credit note is not an invoice
    // An empty number is never a duplicate.
    QCOMPARE(stessoNumeroDelFornitore(c, 0, "", data, 3), 0);
    // Progressive of the registration year, both kinds, history included.
    QCOMPARE(stessoProgressivo(c, 0, 5, QDate(2026, 7, 1)), 1);
    // Passing a as the document being edited leaves no other 5 in 2026.
    QCOMPARE(stessoProgressivo(c, a, 5, QDate(2026, 7, 1)), 0);
    // In 2025 the history copy counts, so history rows are included here.
    QCOMPARE(stessoProgressivo(c, 0, 5, QDate(2025, 1, 1)), 1);
    QCOMPARE(stessoProgressivo(c, 0, 6, QDate(2026, 1, 1)), 1); // the credit note of 31/12 at 15:00
    // The note registered in 2026 is not in the 2027 count.
    QCOMPARE(stessoProgressivo(c, 0, 6, QDate(2027, 1, 1)), 0);
    QCOMPARE(stessoProgressivo(c, 0, 7, QDate(2026, 1, 1)), 0);
    // Number and date of any purchase document of any supplier.
    QCOMPARE(stessoNumeroEData(c, 0, "D'1", data), 1);
    // Supplier and kind do not matter here, but the sales invoice is still left out: a and the
    // history copy make 2.
    QCOMPARE(stessoNumeroEData(c, 0, "12/A", data), 2);
    // The quote and the rest of the text are compared as part of the number, so nothing matches.
    QCOMPARE(stessoNumeroEData(c, 0, "12/A' or 1=1 --", data), 0);
    // A null date never matches.
    QCOMPARE(stessoNumeroEData(c, 0, "12/A", QDate()), 0);

    // The warnings' titles and texts are compared word for word, including the counts spliced into
    // them.
    QCOMPARE(avvisoNumeroDelFornitore("12/A", 2).testo, QString("Attenzione la fattura 12/A è già presente in altri 2 Record."));
    QCOMPARE(avvisoNumeroDelFornitore("12/A", 2).titolo,
             QString("Attenzione si è caricato una fattura fornitore già presente in archivio"));
    QCOMPARE(avvisoProgressivo(5, 1).testo, QString("Attenzione il Numero Progressivo (Numero:5) è già presente in altri 1 Record."));
    QCOMPARE(avvisoNumeroEData("D'1", 1).testo,
             QString("Attenzione la data ed il Numero di Fattura:D'1 è già presente in altri 1 Record."));
    QCOMPARE(avvisoNumeroEData("D'1", 1).titolo, QString("Attenzione si è inserito un numero progressivo già presente in archivio"));
}

// Expected amounts follow net = quantity × price × (1 − d/100) for each discount, and total = net
// × (1 + rate/100) to the cent, half away from zero. Example: 2 × 50 = 100, less 10% is 90, less
// 5% is 85.50, plus 22% is 104.31.
void TestServiziAcquisti::importiRiga_data()
{
    QTest::addColumn<double>("quantita");
    QTest::addColumn<double>("prezzo");
    QTest::addColumn<QList<double>>("sconti");
    QTest::addColumn<double>("aliquota");
    QTest::addColumn<double>("imponibile");
    QTest::addColumn<double>("totale");
    QTest::newRow("two discounts") << 2.0 << 50.0 << QList<double>{10, 5, 0, 0} << 22.0 << 85.5 << 104.31;
    // 100 × 0.9^4 = 65.61, and × 1.22 = 80.0442 -> 80.04.
    QTest::newRow("four discounts") << 1.0 << 100.0 << QList<double>{10, 10, 10, 10} << 22.0 << 65.61 << 80.04;
    // 3 × 0.3333 = 0.9999 is kept as the net. Only the total is rounded: 1.219878 -> 1.22.
    QTest::newRow("net not rounded") << 3.0 << 0.3333 << QList<double>{0, 0, 0, 0} << 22.0 << 0.9999 << 1.22;
    QTest::newRow("rate with decimals") << 1.0 << 100.0 << QList<double>{0, 0, 0, 0} << 5.5 << 100.0 << 105.5;
    // 0.05 × 1.1 = 0.055, exactly half a cent, goes up to 0.06.
    QTest::newRow("half cent away from zero") << 1.0 << 0.05 << QList<double>{0, 0, 0, 0} << 10.0 << 0.05 << 0.06;
    // −10.05 × 1.22 = −12.261 -> −12.26, so rounding keeps the sign.
    QTest::newRow("negative row") << -1.0 << 10.05 << QList<double>{0, 0, 0, 0} << 22.0 << -10.05 << -12.26;
    QTest::newRow("discount 100") << 1.0 << 100.0 << QList<double>{100, 0, 0, 0} << 22.0 << 0.0 << 0.0;
    // Past 100%, a discount would make the net negative (20 × 0.9 × −0.5 = −9); the expected net
    // is 0 instead.
    QTest::newRow("discount above 100") << 2.0 << 10.0 << QList<double>{10, 150, 0, 0} << 22.0 << 0.0 << 0.0;
    // The −5% is not applied, so the net stays 10 rather than 10.50.
    QTest::newRow("negative discount ignored") << 1.0 << 10.0 << QList<double>{-5, 0, 0, 0} << 0.0 << 10.0 << 10.0;
    QTest::newRow("no quantity") << 0.0 << 10.0 << QList<double>{0, 0, 0, 0} << 22.0 << 0.0 << 0.0;
}

// Pure calculation with no database. QCOMPARE on doubles uses Qt's fuzzy comparison, so the
// table's decimals need not match bit for bit.
void TestServiziAcquisti::importiRiga()
{
    QFETCH(double, quantita);
    QFETCH(double, prezzo);
    QFETCH(QList<double>, sconti);
    QFETCH(double, aliquota);
    QFETCH(double, imponibile);
    QFETCH(double, totale);
    const acquisti::ImportiRiga i =
        acquisti::importiRiga({quantita, prezzo, {sconti[0], sconti[1], sconti[2], sconti[3]}, aliquota});
    QCOMPARE(i.imponibile, imponibile);
    QCOMPARE(i.totale, totale);
}

// The inverse of importiRiga: price = total / (1 + rate/100), with each discount taken back in
// turn, then divided by quantity, to four decimals. Example: 104.31 / 1.22 = 85.50, / 0.95 = 90, /
// 0.9 = 100, / 2 = 50.
void TestServiziAcquisti::prezzoDaTotale_data()
{
    QTest::addColumn<double>("quantita");
    QTest::addColumn<double>("totale");
    QTest::addColumn<QList<double>>("sconti");
    QTest::addColumn<double>("aliquota");
    QTest::addColumn<double>("prezzo");
    // 100 / 1.22 = 81.967213..., rounded to 81.9672.
    QTest::newRow("one unit at 22") << 1.0 << 100.0 << QList<double>{0, 0, 0, 0} << 22.0 << 81.9672;
    QTest::newRow("rate with decimals") << 1.0 << 105.5 << QList<double>{0, 0, 0, 0} << 5.5 << 100.0;
    QTest::newRow("discounts taken back") << 2.0 << 104.31 << QList<double>{10, 5, 0, 0} << 22.0 << 50.0;
    // A discount of 100% leaves a factor of 0 to divide by, and 120% a negative one; no quantity
    // is a zero divisor too. Each of these cases expects price 0.
    QTest::newRow("discount 100") << 1.0 << 100.0 << QList<double>{0, 0, 100, 0} << 22.0 << 0.0;
    QTest::newRow("discount above 100") << 1.0 << 100.0 << QList<double>{0, 0, 0, 120} << 22.0 << 0.0;
    QTest::newRow("no quantity") << 0.0 << 100.0 << QList<double>{0, 0, 0, 0} << 22.0 << 0.0;
}

void TestServiziAcquisti::prezzoDaTotale()
{
    QFETCH(double, quantita);
    QFETCH(double, totale);
    QFETCH(QList<double>, sconti);
    QFETCH(double, aliquota);
    QFETCH(double, prezzo);
    // The price in the struct is 0 because it is the unknown the call derives from totale.
    QCOMPARE(acquisti::prezzoDaTotale({quantita, 0, {sconti[0], sconti[1], sconti[2], sconti[3]}, aliquota}, totale), prezzo);
}

// costo is the VAT-included amount the options hold for that kind. The row stores price = costo /
// 1.22 to four decimals and keeps costo as its total; for example 10.00 / 1.22 = 8.19672... ->
// 8.1967. The free row ignores costo and starts at price 1 and total 1.22. conto is the default
// account of the kind.
void TestServiziAcquisti::nuoveRighe_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<double>("costo"); // the options' VAT-included cost of the kind
    QTest::addColumn<QString>("descrizione");
    QTest::addColumn<QString>("codice");
    QTest::addColumn<double>("prezzo");
    QTest::addColumn<double>("totale");
    QTest::addColumn<qint64>("conto");
    QTest::newRow("transport 12.20") << int(acquisti::TipoRiga::SpeseTrasporto) << 12.20 << "Spese di Trasporto" << "spsTrasp"
                                     << 10.0 << 12.20 << 31ll;
    QTest::newRow("transport 10.00") << int(acquisti::TipoRiga::SpeseTrasporto) << 10.0 << "Spese di Trasporto" << "spsTrasp"
                                     << 8.1967 << 10.0 << 31ll;
    QTest::newRow("transport 0") << int(acquisti::TipoRiga::SpeseTrasporto) << 0.0 << "Spese di Trasporto" << "spsTrasp" << 0.0
                                 << 0.0 << 31ll;
    QTest::newRow("collection") << int(acquisti::TipoRiga::SpeseIncasso) << 2.44 << "Spese di Incasso" << "spsIncasso" << 2.0
                                << 2.44 << 32ll;
    QTest::newRow("free row") << int(acquisti::TipoRiga::Articolo) << 99.0 << "Descrizione Articolo" << "Codice Art" << 1.0 << 1.22
                              << 30ll;
}

void TestServiziAcquisti::nuoveRighe()
{
    QFETCH(int, tipo);
    QFETCH(double, costo);
    QFETCH(QString, descrizione);
    QFETCH(QString, codice);
    QFETCH(double, prezzo);
    QFETCH(double, totale);
    QFETCH(qint64, conto);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    // Both cost options get the same value, so one table column serves both kinds. The three
    // default accounts are distinct, so the row shows which one it took.
    preparaDati(c, "update opzioni set AliquotaIva = 22, Iva_ID = 5, Spese_di_Trasporto = :c, Spese_di_Incasso = :c, "
              "conto_ID_Predefinito_su_FattureAcquisto_Generale = 30, conto_ID_Predefinito_su_FattureAcquisto_SpeseTrasporto = 31, "
              "conto_ID_Predefinito_su_FattureAcquisto_SpeseIncasso = 32",
              {{":c", costo}});
    const qint64 f = acquisti::nuovaFattura(c, {.oggi = QDate(2026, 2, 1)}).id;
    const qint64 id = acquisti::nuovaRiga(c, f, acquisti::TipoRiga(tipo));
    db::Query q(&c);
    q.setSql("select * from Movimenti where ID = :id");
    q.bind(":id", id);
    q.open();
    QCOMPARE(q.fieldByName("Fattura_ID").asLargeInt(), f);
    QCOMPARE(q.fieldByName("Descrizione").asString(), descrizione);
    QCOMPARE(q.fieldByName("Codice").asString(), codice);
    // A new row has quantity 1, the price in both ValoreUnitario and TotaleImponibile, NumeroRiga
    // 1 and the invoice's date of 1/2/2026.
    QCOMPARE(q.fieldByName("Um").asFloat(), 1.0);
    QCOMPARE(q.fieldByName("ValoreUnitario").asFloat(), prezzo);
    QCOMPARE(q.fieldByName("TotaleImponibile").asFloat(), prezzo);
    QCOMPARE(q.fieldByName("PrezzoCompleto").asFloat(), totale);
    QCOMPARE(q.fieldByName("Sconto").asFloat(), 0.0);
    QCOMPARE(q.fieldByName("AliquotaIva").asFloat(), 22.0);
    QCOMPARE(q.fieldByName("Iva_ID").asLargeInt(), 5);
    QCOMPARE(q.fieldByName("ContabilitaConti_ID").asLargeInt(), conto);
    QCOMPARE(q.fieldByName("NumeroRiga").asInteger(), 1);
    QCOMPARE(q.fieldByName("Data").asDateTime().date(), QDate(2026, 2, 1));
    QVERIFY(!q.fieldByName("Scarico").asBoolean());
    QVERIFY(!q.fieldByName("Storico").asBoolean());
}

// The preset rows of both purchase documents at rates and costs whose binary doubles are not
// the decimals typed: every amount stored is the exact decimal one, rounded half away from zero.
void TestServiziAcquisti::righePredefiniteAlCentesimo_data()
{
    QTest::addColumn<bool>("nota");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<double>("aliquota");
    QTest::addColumn<double>("costo");
    QTest::addColumn<double>("prezzo");
    QTest::addColumn<double>("totale");
    // 1 at 5.5% is 1.055: to the cent 1.06, where the double 1.055 (1.05499...) would give 1.05.
    QTest::newRow("invoice free row 5.5%") << false << int(acquisti::TipoRiga::Articolo) << 5.5 << 0.0 << 1.0 << 1.06;
    // 1 × 1.045 = 1.045, rounded half away from zero to 1.05.
    QTest::newRow("invoice free row 4.5%") << false << int(acquisti::TipoRiga::Articolo) << 4.5 << 0.0 << 1.0 << 1.05;
    // 10.05 / 1.055 = 9.52606...; 0.29 / 1.1 = 0.263636... to 4 decimals.
    QTest::newRow("invoice transport 10.05 at 5.5%") << false << int(acquisti::TipoRiga::SpeseTrasporto) << 5.5 << 10.05 << 9.5261
                                                     << 10.05;
    QTest::newRow("invoice collection 0.29 at 10%") << false << int(acquisti::TipoRiga::SpeseIncasso) << 10.0 << 0.29 << 0.2636
                                                    << 0.29;
    // The credit note's free row keeps its total at the price, 1.00, where the invoice's row has
    // 1.06.
    QTest::newRow("note free row 5.5%") << true << int(acquisti::TipoRiga::Articolo) << 5.5 << 0.0 << 1.0 << 1.0;
    QTest::newRow("note transport 10.05 at 5.5%") << true << int(acquisti::TipoRiga::SpeseTrasporto) << 5.5 << 10.05 << 9.5261 << 10.05;
    QTest::newRow("note collection 0.29 at 10%") << true << int(acquisti::TipoRiga::SpeseIncasso) << 10.0 << 0.29 << 0.2636 << 0.29;
}

void TestServiziAcquisti::righePredefiniteAlCentesimo()
{
    QFETCH(bool, nota);
    QFETCH(int, tipo);
    QFETCH(double, aliquota);
    QFETCH(double, costo);
    QFETCH(double, prezzo);
    QFETCH(double, totale);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    preparaDati(c, "update opzioni set AliquotaIva = :a, Spese_di_Trasporto = :c, Spese_di_Incasso = :c", {{":a", aliquota}, {":c", costo}});
    db::Query q(&c);
    if (nota) {
        const qint64 n = acquisti::nuovaNotaCredito(c, {.oggi = QDate(2026, 2, 1)}).id;
        // r is indexed by the int value of TipoRiga, so the lookup needs Articolo, SpeseTrasporto
        // and SpeseIncasso to be 0, 1 and 2 in that order.
        const acquisti::RigaNotaCredito r[] = {acquisti::RigaNotaCredito::Articolo, acquisti::RigaNotaCredito::SpeseTrasporto,
                                               acquisti::RigaNotaCredito::SpeseIncasso};
        // ValoreTotale is aliased to Totale, so both branches are read by the same three names.
        q.setSql("select ValoreUnitario, TotaleImponibile, ValoreTotale as Totale from NotaCreditoCaricoRighe where IDX = :id");
        q.bind(":id", acquisti::nuovaRigaNotaCredito(c, n, r[tipo]));
    } else {
        const qint64 f = acquisti::nuovaFattura(c, {.oggi = QDate(2026, 2, 1)}).id;
        q.setSql("select ValoreUnitario, TotaleImponibile, PrezzoCompleto as Totale from Movimenti where ID = :id");
        q.bind(":id", acquisti::nuovaRiga(c, f, acquisti::TipoRiga(tipo)));
    }
    q.open();
    QVERIFY(!q.eof());
    QCOMPARE(q.fieldByName("ValoreUnitario").asFloat(), prezzo);
    QCOMPARE(q.fieldByName("TotaleImponibile").asFloat(), prezzo);
    QCOMPARE(q.fieldByName("Totale").asFloat(), totale);
}

void TestServiziAcquisti::numeroENumeroRiga()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    const qint64 f = acquisti::nuovaFattura(c, {.oggi = QDate(2026, 2, 1)}).id;
    // The invoice's date is cleared, so its rows have no invoice date to copy.
    preparaDati(c, "update fattura set Data = null where ID = :id", {{":id", f}});
    QList<qint64> righe;
    for (int i = 0; i < 4; ++i) righe << acquisti::nuovaRiga(c, f, acquisti::TipoRiga::Articolo);
    // Four rows of one invoice are numbered 1 to 4.
    QCOMPARE(valoreAcquisti(c, "select NumeroRiga from Movimenti where ID = :id", righe[3]), 4.0);
    // Without an invoice date the row is dated today.
    QCOMPARE(c.scalar("select Data from fattura where ID = :id", {{":id", f}}).isNull(), true);
    QCOMPARE(dataDi(c, "select Data from Movimenti where ID = :id", righe[0]), kOggiAcquisti);
    preparaDati(c, "delete from Movimenti where ID = :id", {{":id", righe[1]}});
    // After the second row is deleted, three remain. The new row is numbered 4, their count plus
    // one, so it shares 4 with the old fourth row.
    const qint64 nuova = acquisti::nuovaRiga(c, f, acquisti::TipoRiga::Articolo);
    QCOMPARE(valoreAcquisti(c, "select NumeroRiga from Movimenti where ID = :id", nuova), 4.0);
    // The rows are 1, 3, 4 and the new one: the others keep their numbers.
    QCOMPARE(valoreAcquisti(c, "select NumeroRiga from Movimenti where ID = :id", righe[2]), 3.0);
    // No row for an invoice that is not there.
    QVERIFY_THROWS_EXCEPTION(db::DbError, acquisti::nuovaRiga(c, f + 100, acquisti::TipoRiga::Articolo));
    // 4 made, 1 deleted and 1 added: the refused call for f + 100 added none.
    QCOMPARE(contaAcquisti(c, "select count(*) from Movimenti"), 4);
}

// The row editor's save refuses a row without a quantity: nothing of the action stays.
void TestServiziAcquisti::rigaSenzaQuantita()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    const qint64 f = acquisti::nuovaFattura(c, {.oggi = kOggiAcquisti}).id;
    // A new free row starts at quantity 1 and price 1, the values the refused save must leave
    // behind.
    const qint64 r = acquisti::nuovaRiga(c, f, acquisti::TipoRiga::Articolo);
    const documenti::EsitoRighe e = acquisti::salvaRighe(c, f, [&] {
        // Both the null quantity and the price 70 are written. aggiornaImportiRiga then refuses
        // the row, and the save undoes both.
        preparaDati(c, "update Movimenti set Um = null, ValoreUnitario = 70 where ID = :id", {{":id", r}});
        return acquisti::aggiornaImportiRiga(c, r);
    });
    QVERIFY(e.rifiutato);
    QVERIFY(!e.salvato);
    QCOMPARE(valoreAcquisti(c, "select Um from Movimenti where ID = :id", r), 1.0);
    QCOMPARE(valoreAcquisti(c, "select ValoreUnitario from Movimenti where ID = :id", r), 1.0);
    // A quantity of 0 is accepted.
    QVERIFY(acquisti::salvaRighe(c, f, [&] {
                // A quantity of 0 is stored, and its amounts are 0.
                preparaDati(c, "update Movimenti set Um = 0, ValoreUnitario = 70 where ID = :id", {{":id", r}});
                return acquisti::aggiornaImportiRiga(c, r);
            }).salvato);
    QCOMPARE(valoreAcquisti(c, "select PrezzoCompleto from Movimenti where ID = :id", r), 0.0);
    // An invoice deleted meanwhile gets no row.
    QVERIFY(acquisti::eliminaFattura(c, f).eliminata);
    const documenti::EsitoRighe mancante = acquisti::salvaRighe(c, f, [&] {
        // nuovaRiga here targets a deleted invoice. The save reports documentoMancante, and no row
        // survives whatever the callback did.
        acquisti::nuovaRiga(c, f, acquisti::TipoRiga::Articolo);
        return true;
    });
    QVERIFY(mancante.documentoMancante);
    QCOMPARE(contaAcquisti(c, "select count(*) from Movimenti"), 0);
}

// A whole purchase invoice: header, rows with four discounts at two rates with an account and a
// vehicle, withholding tax, totals, schedule and its cash-book rows, one payment, a row deleted
// after the payment, and the delete with everything that depends on it.
void TestServiziAcquisti::fatturaIntera()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    // Bank_ID 2 is the bank every instalment below is expected to carry.
    preparaDati(c, "update opzioni set DuplicaFatturazioneInPrimaNota = true, PrimaNotaDescrizioneSemplificata = false, "
              "AliquotaIva = 22, Bank_ID = 2, Carico_ModPagamento_Id = 0");
    const qint64 iva22 = inserisciAcquisti(c, "insert into Iva (Descrizione, Iva) values ('Iva 22%', 22)");
    const qint64 iva10 = inserisciAcquisti(c, "insert into Iva (Descrizione, Iva) values ('Iva 10%', 10)");
    const qint64 tre = metodoAcquisti(c, 3);
    const qint64 fornitore =
        inserisciAcquisti(c, "insert into Fornitor (Fornitore, Pagamento_ID) values ('Ricambi D''Angelo', :m)", {{":m", tre}});
    const qint64 conto = inserisciAcquisti(c, "insert into ContabilitaConti (Descrizione, Conto) values ('Ricambi', 'Ricambi')");
    const qint64 vettura = inserisciAcquisti(c, "insert into Vetture (Targa) values ('AB123CD')");

    // Another supplier's invoice that nothing here may touch.
    const qint64 altra = acquisti::nuovaFattura(c, {.oggi = kOggiAcquisti}).id;
    // The other invoice gets the three-instalment method and a row of 30 at 22%. It therefore has
    // rows, instalments and a cash-book row for the checks at the end to find untouched.
    preparaDati(c, "update fattura set ModPagamento_Id = :m, NumeroCarico = 'X1', Fornitore_ID = 99 where ID = :id",
              {{":m", tre}, {":id", altra}});
    scriviRiga(c, altra, {1, 30, 0, 0, 0, 0, iva22, 22}, conto, 0);

    const acquisti::FatturaCreata nuova = acquisti::nuovaFattura(c, {.oggi = kOggiAcquisti});
    const qint64 f = nuova.id;
    // The other invoice took progressive 1.
    QCOMPARE(nuova.progressivo, 2);
    // The header as the editor posts it, then the schedule made again for the chosen supplier.
    QVERIFY(acquisti::salvaTestata(c, f, [&] {
                // Sets supplier, method, number, the supplier's date 10/03/2026 and 20 of
                // withholding. Returning true lets the save go on and remake the schedule.
                preparaDati(c, "update fattura set Fornitore_ID = :f, Fornitore = 'Ricambi D''Angelo', ModPagamento_Id = :m, "
                          "NumeroCarico = '123/A', Data = :data, RitenutaAcconto = 20 where ID = :id",
                          {{":f", fornitore}, {":m", tre}, {":data", QDate(2026, 3, 10)}, {":id", f}});
                return true;
            }, true).scadenze.eseguito);

    // Row nets: 2 × 50 × 0.9 × 0.95 = 85.50; 100 × 0.9^4 = 65.61; 4 × 12.5 × 0.8 = 40; 200 ×
    // 0.95^4 = 162.90125, kept unrounded.
    const QList<RigaAcquisti> righe = {{2, 50, 10, 5, 0, 0, iva22, 22},       // 85.50
                               {1, 100, 10, 10, 10, 10, iva22, 22},   // 65.61
                               {4, 12.5, 20, 0, 0, 0, iva10, 10},     // 40.00
                               {1, 200, 5, 5, 5, 5, iva10, 10}};      // 162.90125
    QList<qint64> id;
    for (const RigaAcquisti &r : righe) id << scriviRiga(c, f, r, conto, vettura);
    const double netti[] = {85.5, 65.61, 40, 162.90125};
    // Totals to the cent: 85.50 × 1.22 = 104.31; 65.61 × 1.22 = 80.0442 -> 80.04; 40 × 1.1 = 44;
    // 162.90125 × 1.1 = 179.191375 -> 179.19.
    const double finali[] = {104.31, 80.04, 44, 179.19};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(valoreAcquisti(c, "select TotaleImponibile from Movimenti where ID = :id", id[i]), netti[i]);
        QCOMPARE(valoreAcquisti(c, "select PrezzoCompleto from Movimenti where ID = :id", id[i]), finali[i]);
        QCOMPARE(valoreAcquisti(c, "select ContabilitaConti_ID from Movimenti where ID = :id", id[i]), double(conto));
        QCOMPARE(valoreAcquisti(c, "select Vettura_ID from Movimenti where ID = :id", id[i]), double(vettura));
        // Rows are numbered in the order they were saved.
        QCOMPARE(valoreAcquisti(c, "select NumeroRiga from Movimenti where ID = :id", id[i]), double(i + 1));
    }
    // 22%: net 151.11, VAT 33.2442 -> 33.24; 10%: net 202.90125 -> 202.90, VAT 20.290125 -> 20.29.
    const documenti::Totali t = acquisti::calcolaTotali(c, f);
    // One summary line per rate, with the 10% line first.
    QCOMPARE(t.riepilogo.size(), 2);
    QCOMPARE(t.riepilogo[0].aliquota, 10.0);
    QCOMPARE(t.riepilogo[0].imponibile, 202.90);
    QCOMPARE(t.riepilogo[0].imposta, 20.29);
    QCOMPARE(t.riepilogo[1].imponibile, 151.11);
    QCOMPARE(t.riepilogo[1].imposta, 33.24);
    // 354.01 = 151.11 + 202.90 (the 10% net rounded), and 53.53 = 33.24 + 20.29. The 20 withheld
    // is taken off the 407.54 as an amount.
    QCOMPARE(valoreAcquisti(c, "select TotImponibile from fattura where ID = :id", f), 354.01);
    QCOMPARE(valoreAcquisti(c, "select TotImposta from fattura where ID = :id", f), 53.53);
    QCOMPARE(valoreAcquisti(c, "select TotFattura from fattura where ID = :id", f), 387.54); // 407.54 less 20 withheld

    // Three instalments of 129.18 from the supplier's invoice date, and the invoice in the cash book.
    db::Query s(&c);
    s.setSql("select * from FatturaScadenze where Fattura_ID = :id order by Numero");
    s.bind(":id", f);
    s.open();
    QCOMPARE(s.recordCount(), 3);
    // Due dates count from the supplier's date of 10/03/2026: +30 is 9/4, +60 is 9/5, +90 is 8/6.
    // 387.54 / 3 = 129.18 exactly.
    const QDate scadenze[] = {QDate(2026, 4, 9), QDate(2026, 5, 9), QDate(2026, 6, 8)};
    QList<qint64> rate;
    for (int i = 0; !s.eof(); s.next(), ++i) {
        rate << s.fieldByName("Id").asLargeInt();
        QCOMPARE(s.fieldByName("Importo").asFloat(), 129.18);
        QCOMPARE(s.fieldByName("Tipo").asString(), QString("C"));
        QCOMPARE(s.fieldByName("Fornitore_id").asLargeInt(), fornitore);
        QCOMPARE(s.fieldByName("Banca_ID").asLargeInt(), 2);
        QCOMPARE(s.fieldByName("DataScadenza").asDateTime().date(), scadenze[i]);
        QVERIFY(!s.fieldByName("Pagato").asBoolean());
        // Compared character for character, double spaces and trailing space included.
        QCOMPARE(s.fieldByName("Operazione").asString(), QString("%1° Rata fattura di acquisto N° 123/A  Data: 10/03/2026 ").arg(i + 1));
    }
    QCOMPARE(contaAcquisti(c, "select count(*) from finanzia where Fattura_ID = :id", f), 1);
    db::Query p(&c);
    p.setSql("select * from finanzia where Fattura_ID = :id");
    p.bind(":id", f);
    p.open();
    QCOMPARE(p.fieldByName("Tipo").asString(), QString("3"));
    QCOMPARE(p.fieldByName("Entrata").asFloat(), 387.54);
    QCOMPARE(p.fieldByName("Data").asDateTime().date(), kOggiAcquisti); // the registration date
    QCOMPARE(p.fieldByName("Fornitore_ID").asLargeInt(), fornitore);
    QCOMPARE(p.fieldByName("Operazione").asString(), QString("fattura numero 123/A  Data: 10/03/2026 "));
    // The header points to its own cash-book row.
    QCOMPARE(valoreAcquisti(c, "select Finanzia_id from fattura where ID = :id", f), double(p.fieldByName("ID").asLargeInt()));

    // The supplier's detail pays the first instalment: its cash-book row goes out.
    pagamenti::preparaSelezione(c, "UFFICIO1", pagamenti::Parte::Fornitore, fornitore);
    // The selection for workstation UFFICIO1 takes the first instalment; the count returned is the
    // number of instalments added.
    QCOMPARE(pagamenti::aggiungi(c, "UFFICIO1", {rate[0]}), 1);
    const pagamenti::Esito pagato = pagamenti::paga(c, "UFFICIO1", {QDate(2026, 4, 9), 0, 0, QString()});
    QVERIFY(pagato.eseguito);
    QCOMPARE(pagato.righePrimaNota.size(), 1);
    // The payment goes out as Uscita with Tipo 'C', unlike the invoice's Entrata under Tipo '3'.
    QCOMPARE(valoreAcquisti(c, "select Uscita from finanzia where ID = :id", pagato.righePrimaNota[0]), 129.18);
    QCOMPARE(valoreAcquisti(c, "select Entrata from finanzia where ID = :id", pagato.righePrimaNota[0]), 0.0);
    QCOMPARE(c.scalar("select Tipo from finanzia where ID = :id", {{":id", pagato.righePrimaNota[0]}}).toString(), QString("C"));

    // A row deleted after the payment: the paid instalment stays as paid, the rest is shared.
    const documenti::EsitoRighe tolta = acquisti::salvaRighe(c, f, [&] {
        // The callback reports success only when exactly one row was deleted.
        return preparaDati(c, "delete from Movimenti where ID = :id", {{":id", id[1]}}) == 1;
    });
    QVERIFY(tolta.salvato);
    // 22%: 85.50 and 18.81; 10% as before: 288.40 + 39.10 - 20 = 307.50.
    QCOMPARE(valoreAcquisti(c, "select TotFattura from fattura where ID = :id", f), 307.50);
    QCOMPARE(valoreAcquisti(c, "select Importo from FatturaScadenze where Id = :id", rate[0]), 129.18);
    QVERIFY(c.scalar("select Pagato from FatturaScadenze where Id = :id", {{":id", rate[0]}}).toBool());
    QCOMPARE(dataDi(c, "select DataPagamento from FatturaScadenze where Id = :id", rate[0]), QDate(2026, 4, 9));
    // Left to share: 307.50 − 129.18 paid = 178.32, which is 89.16 for each of the two open
    // instalments.
    QCOMPARE(valoreAcquisti(c, "select Importo from FatturaScadenze where Id = :id", rate[1]), 89.16);
    QCOMPARE(valoreAcquisti(c, "select Importo from FatturaScadenze where Id = :id", rate[2]), 89.16);
    QCOMPARE(valoreAcquisti(c, "select Entrata from finanzia where Tipo = '3' and Fattura_ID = :id", f), 307.50);
    // The invoice's row, now at 307.50, and the payment row.
    QCOMPARE(contaAcquisti(c, "select count(*) from finanzia where Fattura_ID = :id", f), 2);

    // The delete takes the invoice's rows of every table, and nothing of the other invoice.
    const int altreRighe = contaAcquisti(c, "select count(*) from Movimenti where Fattura_ID = :id", altra);
    const int altreRate = contaAcquisti(c, "select count(*) from FatturaScadenze where Fattura_ID = :id", altra);
    const int altraPrimaNota = contaAcquisti(c, "select count(*) from finanzia where Fattura_ID = :id", altra);
    // The other invoice's counts are taken before the delete, to be compared after it.
    QVERIFY(altreRighe == 1 && altreRate == 3 && altraPrimaNota == 1);
    const acquisti::EsitoEliminazione e = acquisti::eliminaFattura(c, f);
    QVERIFY(e.eliminata);
    // What went: 2 cash-book rows (invoice and payment), 3 instalments, and the 3 rows left after
    // the earlier delete.
    QCOMPARE(e.primaNota, 2);
    QCOMPARE(e.scadenze, 3);
    QCOMPARE(e.righe, 3);
    QCOMPARE(contaAcquisti(c, "select count(*) from fattura where ID = :id", f), 0);
    QCOMPARE(contaAcquisti(c, "select count(*) from Movimenti where Fattura_ID = :id", f), 0);
    QCOMPARE(contaAcquisti(c, "select count(*) from FatturaScadenze where Fattura_ID = :id", f), 0);
    QCOMPARE(contaAcquisti(c, "select count(*) from finanzia where Fattura_ID = :id", f), 0);
    // The payment row is also checked through its instalment link.
    QCOMPARE(contaAcquisti(c, "select count(*) from finanzia where FatturaScadenze_Id = :id", rate[0]), 0);
    QCOMPARE(contaAcquisti(c, "select count(*) from Movimenti where Fattura_ID = :id", altra), altreRighe);
    QCOMPARE(contaAcquisti(c, "select count(*) from FatturaScadenze where Fattura_ID = :id", altra), altreRate);
    QCOMPARE(contaAcquisti(c, "select count(*) from finanzia where Fattura_ID = :id", altra), altraPrimaNota);
    // Only the other invoice remains.
    QCOMPARE(contaAcquisti(c, "select count(*) from fattura"), 1);
}

// The delete acts on purchase invoices only: a sales invoice or a supplier credit note with the
// same id keeps everything.
void TestServiziAcquisti::eliminaSoloAcquisti()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    // A sales invoice (Carico false) and a supplier credit note (FattNota true). Each is given an
    // instalment, a cash-book row and a row below.
    const qint64 vendita = inserisciAcquisti(c, "insert into fattura (Carico, FattNota, Num) values (false, false, 1)");
    const qint64 nota = inserisciAcquisti(c, "insert into fattura (Carico, FattNota, NumeroCarico) values (true, true, 'N1')");
    for (qint64 id : {vendita, nota}) {
        preparaDati(c, "insert into FatturaScadenze (Fattura_ID, Importo) values (:id, 5)", {{":id", id}});
        preparaDati(c, "insert into finanzia (Fattura_ID, Entrata) values (:id, 5)", {{":id", id}});
        preparaDati(c, "insert into Movimenti (Fattura_ID, Um) values (:id, 1)", {{":id", id}});
        // The delete is refused for both: eliminata is false and no dependent row is counted.
        const acquisti::EsitoEliminazione e = acquisti::eliminaFattura(c, id);
        QVERIFY(!e.eliminata);
        QCOMPARE(e.primaNota + e.scadenze + e.righe, 0);
    }
    // Every table still holds the rows of both documents.
    QCOMPARE(contaAcquisti(c, "select count(*) from fattura"), 2);
    QCOMPARE(contaAcquisti(c, "select count(*) from FatturaScadenze"), 2);
    QCOMPARE(contaAcquisti(c, "select count(*) from finanzia"), 2);
    QCOMPARE(contaAcquisti(c, "select count(*) from Movimenti"), 2);
}

// Clearing the payment method of an invoice paid at issue removes its instalment and every
// cash-book row the schedule made, and the header's link to them; choosing a method makes them
// again; paid instalments are never discarded without leave, and then the header's change waits
// too.
void TestServiziAcquisti::modalitaTolta()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    preparaDati(c, "update opzioni set DuplicaFatturazioneInPrimaNota = true");
    // A method of 0 instalments, which ends up paid at issue, and one of 3 instalments.
    const qint64 contanti = metodoAcquisti(c, 0), tre = metodoAcquisti(c, 3);
    const qint64 f = acquisti::nuovaFattura(c, {.oggi = kOggiAcquisti}).id;
    // One row of 100 at 22%, so the invoice is worth 122.
    scriviRiga(c, f, {1, 100, 0, 0, 0, 0, 0, 22}, 0, 0);
    const auto metodoScelto = [&](const QVariant &m) {
        // f and m are copied into the callback while c is referenced. The callback reports success
        // only when one fattura row is updated.
        return [&c, m, f] {
            return preparaDati(c, "update fattura set ModPagamento_Id = :m, NumeroCarico = '7', Fornitore_ID = 3 where ID = :id",
                             {{":m", m}, {":id", f}}) == 1;
        };
    };
    // The fourth argument true is passed on every call here. The fifth, given only later, is the
    // leave to discard paid instalments.
    QVERIFY(acquisti::salvaTestata(c, f, metodoScelto(contanti), true).salvato);
    // Paid at issue: one instalment is already marked paid, and the cash book holds an outgoing
    // 122 and the invoice's incoming 122.
    QCOMPARE(contaAcquisti(c, "select count(*) from FatturaScadenze where Fattura_ID = :id and Pagato <> 0", f), 1);
    QCOMPARE(valoreAcquisti(c, "select Uscita from finanzia where Tipo = 'C' and Fattura_ID = :id", f), 122.0);
    QCOMPARE(valoreAcquisti(c, "select Entrata from finanzia where Tipo = '3' and Fattura_ID = :id", f), 122.0);
    QVERIFY(valoreAcquisti(c, "select Finanzia_id from fattura where ID = :id", f) > 0);

    // Clearing the method saves the header but makes no schedule; the instalments, the cash-book
    // rows and the header's link all go.
    const acquisti::EsitoTestata tolto = acquisti::salvaTestata(c, f, metodoScelto(QVariant()), true);
    QVERIFY(tolto.salvato);
    QVERIFY(!tolto.scadenze.eseguito);
    QCOMPARE(contaAcquisti(c, "select count(*) from FatturaScadenze where Fattura_ID = :id", f), 0);
    QCOMPARE(contaAcquisti(c, "select count(*) from finanzia where Fattura_ID = :id", f), 0);
    QCOMPARE(valoreAcquisti(c, "select Finanzia_id from fattura where ID = :id", f), 0.0);

    // Choosing 3 instalments makes them again and relinks the header to the new Tipo '3' row.
    QVERIFY(acquisti::salvaTestata(c, f, metodoScelto(tre), true).salvato);
    QCOMPARE(contaAcquisti(c, "select count(*) from FatturaScadenze where Fattura_ID = :id", f), 3);
    QCOMPARE(valoreAcquisti(c, "select Finanzia_id from fattura where ID = :id", f),
             valoreAcquisti(c, "select ID from finanzia where Tipo = '3' and Fattura_ID = :id", f));
    // The first instalment is marked paid by hand.
    preparaDati(c, "update FatturaScadenze set Pagato = true, DataPagamento = :p where Fattura_ID = :id and Numero = 1",
              {{":p", QDate(2026, 4, 1)}, {":id", f}});
    // Without leave, the paid instalment blocks the change: pagateConservate is set, nothing is
    // saved, and the method stays the 3-instalment one.
    const acquisti::EsitoTestata conservate = acquisti::salvaTestata(c, f, metodoScelto(QVariant()), true);
    QVERIFY(conservate.pagateConservate);
    QVERIFY(!conservate.salvato);
    QCOMPARE(valoreAcquisti(c, "select ModPagamento_Id from fattura where ID = :id", f), double(tre));
    QCOMPARE(contaAcquisti(c, "select count(*) from FatturaScadenze where Fattura_ID = :id", f), 3);
    // A refused post writes nothing either.
    QVERIFY(acquisti::salvaTestata(c, f, [] { return false; }, true, true).rifiutato);
    // Even with leave, a callback returning false is reported as rifiutato, and the three
    // instalments stay.
    QCOMPARE(contaAcquisti(c, "select count(*) from FatturaScadenze where Fattura_ID = :id", f), 3);
    // With leave the payments go with the method.
    QVERIFY(acquisti::salvaTestata(c, f, metodoScelto(QVariant()), true, true).salvato);
    // With leave and a successful post, the paid instalment and every cash-book row go.
    QCOMPARE(contaAcquisti(c, "select count(*) from FatturaScadenze where Fattura_ID = :id", f), 0);
    QCOMPARE(contaAcquisti(c, "select count(*) from finanzia where Fattura_ID = :id", f), 0);
}

// An instalment stored without a due date is refused; nothing of its save stays.
void TestServiziAcquisti::scadenzaSenzaData()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    preparaDati(c, "update opzioni set DuplicaFatturazioneInPrimaNota = true");
    const qint64 f = acquisti::nuovaFattura(c, {.oggi = kOggiAcquisti}).id;
    // An instalment of 50 due on 1/4/2026, with no cash-book row yet.
    const qint64 r = inserisciAcquisti(c, "insert into FatturaScadenze (Fattura_ID, Tipo, Importo, DataScadenza) values (:f, 'C', 50, :d)",
                               {{":f", f}, {":d", QDate(2026, 4, 1)}});
    try {
        // The callback clears the due date and sets a payment date and 60. salvaScadenza must
        // throw with the message below instead of returning.
        scadenziario::salvaScadenza(c, r, [&] {
            preparaDati(c, "update FatturaScadenze set DataScadenza = null, DataPagamento = :p, Importo = 60 where Id = :id",
                      {{":p", QDate(2026, 4, 2)}, {":id", r}});
            return true;
        });
        QFAIL("an instalment without a due date was saved");
    } catch (const db::DbError &e) {
        QCOMPARE(e.message(), QString("Attenzione manca la data della scadenza !!"));
    }
    // The unchanged date and amount, and the absent cash-book row, show the save was undone whole.
    QCOMPARE(dataDi(c, "select DataScadenza from FatturaScadenze where Id = :id", r), QDate(2026, 4, 1));
    QCOMPARE(valoreAcquisti(c, "select Importo from FatturaScadenze where Id = :id", r), 50.0);
    QCOMPARE(contaAcquisti(c, "select count(*) from finanzia"), 0);
    // With its date the same save goes through, with the payment's cash-book row.
    const scadenziario::EsitoSalvataggio ok = scadenziario::salvaScadenza(c, r, [&] {
        // The same edit without clearing the date is saved, and the payment date produces an
        // outgoing 50 linked to the instalment.
        preparaDati(c, "update FatturaScadenze set DataPagamento = :p where Id = :id", {{":p", QDate(2026, 4, 2)}, {":id", r}});
        return true;
    });
    QVERIFY(ok.salvato);
    QCOMPARE(valoreAcquisti(c, "select Uscita from finanzia where FatturaScadenze_Id = :id", r), 50.0);
}

void TestDuePostazioniAcquisti::progressiviSimultanei()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    constexpr int kPerPostazione = 30;
    QList<acquisti::FatturaCreata> create[2];
    // Two connections each create 30 invoices at the same time; any error string returned fails
    // the test.
    const QStringList errori = suDuePostazioni(d, [&](int k, db::Connection &c) {
        for (int i = 0; i < kPerPostazione; ++i) create[k] << acquisti::nuovaFattura(c, {.oggi = kOggiAcquisti});
    });
    QVERIFY2(errori.isEmpty(), qPrintable(errori.join("\n")));
    QSet<qint64> progressivi;
    for (const auto &lista : create)
        for (const auto &f : lista) progressivi << f.progressivo;
    // There are 60 distinct progressives both in the returned results and in the table, with 60 as
    // the highest, so none repeats and none above 60 exists.
    QCOMPARE(progressivi.size(), 2 * kPerPostazione);
    QCOMPARE(d.conn().scalar("select count(distinct ProgressivoCarico) from fattura").toInt(), 2 * kPerPostazione);
    QCOMPARE(d.conn().scalar("select max(ProgressivoCarico) from fattura").toInt(), 2 * kPerPostazione);
}

// The same purchase instalment chosen on two workstations: the second payment is refused and
// writes nothing, so the cash book holds one payment.
void TestDuePostazioniAcquisti::pagamentoDoppio()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    preparaDati(c, "update opzioni set DuplicaFatturazioneInPrimaNota = true");
    const qint64 f = acquisti::nuovaFattura(c, {.oggi = kOggiAcquisti}).id;
    // An invoice with one instalment, for supplier 5.
    preparaDati(c, "update fattura set ModPagamento_Id = :m, NumeroCarico = 'A9', Fornitore_ID = 5 where ID = :id",
              {{":m", metodoAcquisti(c, 1)}, {":id", f}});
    scriviRiga(c, f, {3, 33.33, 0, 0, 0, 0, 0, 22}, 0, 0);
    const qint64 rata = c.scalar("select Id from FatturaScadenze where Fattura_ID = :id", {{":id", f}}).toLongLong();
    QCOMPARE(valoreAcquisti(c, "select Importo from FatturaScadenze where Id = :id", rata), 121.99); // 99.99 + 21.9978
    // A second connection on the same database file stands for the other workstation.
    db::Connection altra;
    QVERIFY(altra.open(d.path()));
    // Both workstations can select the instalment; the conflict shows only at payment.
    QCOMPARE(pagamenti::aggiungi(c, "UFFICIO1", {rata}), 1);
    QCOMPARE(pagamenti::aggiungi(altra, "MAGAZZINO", {rata}), 1);
    QVERIFY(pagamenti::paga(c, "UFFICIO1", {QDate(2026, 4, 15), 0, 0, QString()}).eseguito);
    // The second payment is refused and lists the instalment as already paid.
    const pagamenti::Esito seconda = pagamenti::paga(altra, "MAGAZZINO", {QDate(2026, 4, 20), 0, 0, QString()});
    QVERIFY(!seconda.eseguito);
    QCOMPARE(seconda.giaPagate, QList<qint64>{rata});
    QCOMPARE(contaAcquisti(c, "select count(*) from finanzia where FatturaScadenze_Id = :id", rata), 1);
    QCOMPARE(valoreAcquisti(c, "select Uscita from finanzia where FatturaScadenze_Id = :id", rata), 121.99);
    // The first payment's date stays.
    QCOMPARE(dataDi(c, "select DataPagamento from FatturaScadenze where Id = :id", rata), QDate(2026, 4, 15));

    // Both at the same moment, on another instalment: one pays, the other is told.
    const qint64 g = acquisti::nuovaFattura(c, {.oggi = kOggiAcquisti}).id;
    preparaDati(c, "update fattura set ModPagamento_Id = :m, Fornitore_ID = 5 where ID = :id", {{":m", metodoAcquisti(c, 1)}, {":id", g}});
    scriviRiga(c, g, {1, 10, 0, 0, 0, 0, 0, 22}, 0, 0);
    const qint64 altraRata = c.scalar("select Id from FatturaScadenze where Fattura_ID = :id", {{":id", g}}).toLongLong();
    const QString postazioni[] = {"UFFICIO1", "MAGAZZINO"};
    pagamenti::Esito esiti[2];
    // Run concurrently, each side paying on its own date, 1 or 2 May.
    const QStringList errori = suDuePostazioni(d, [&](int k, db::Connection &conn) {
        pagamenti::aggiungi(conn, postazioni[k], {altraRata});
        esiti[k] = pagamenti::paga(conn, postazioni[k], {QDate(2026, 5, 1 + k), 0, 0, QString()});
    });
    QVERIFY2(errori.isEmpty(), qPrintable(errori.join("\n")));
    // Exactly one of the two payments succeeds.
    QCOMPARE(int(esiti[0].eseguito) + int(esiti[1].eseguito), 1);
    QCOMPARE(contaAcquisti(c, "select count(*) from finanzia where FatturaScadenze_Id = :id", altraRata), 1);
    // 1 × 10 × 1.22 = 12.20, paid once only.
    QCOMPARE(valoreAcquisti(c, "select Uscita from finanzia where FatturaScadenze_Id = :id", altraRata), 12.2);
}

#include "moc_tst_acquisti.cpp"
