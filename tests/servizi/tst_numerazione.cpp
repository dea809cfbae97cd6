/*
 * Checks how a new sales document gets its number and its transmission progressive: prossimoNumero
 * and prossimoProgressivo predict the two values, and nuovoDocumento must return and store exactly
 * those. Helpers seed existing fattura rows from short texts and map a flag to invoice or credit
 * note. The tests then cover the stored row's columns, a seizure marked as invoiced, refusals and
 * failing defaults that must leave nothing stored, and instalments written in the same step. Two
 * threads on separate connections also take numbers at once, and two workstations clean their
 * temporary rows. Each test builds its own CoreSeams and a TestDatabase with schema.
 */
#include "tst_numerazione.h"

#include "data/services/Postazione.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "documenti/services/Numerazione.h"
#include "sales/services/Preventivi.h"
#include "support/TestCore.h"

#include <QSet>
#include <QTest>
#include <atomic>
#include <thread>

using namespace testing_support;

namespace {

// Fixed "today" passed as .oggi to every nuovoDocumento here, so stored dates are predictable:
// rigaScritta expects 15/03/2026, and conScadenze counts 30 and 60 days from it.
const QDate kOggiNumerazione(2026, 3, 15);

// True gives NotaCreditoVendita and false gives FatturaVendita; the data rows and the
// two-workstation loop pass plain bools through it.
documenti::Documento genere(bool notaCredito)
{
    return notaCredito ? documenti::Documento::NotaCreditoVendita : documenti::Documento::FatturaVendita;
}

// Existing documents, one text each: "number series flags progressive", flags among N (credit
// note), S (in history), X (Non Numerare), C (purchase document), "-" for none.
void archivioNumerazione(db::Connection &c, const QStringList &righe)
{
    // Each text must have four space-separated parts, since p[3] is read unchecked. A "-" in the
    // series place stores null; in the flags place it matches none of N, S, X, C, so all four
    // booleans are false. For example "9 - X 3" stores Num 9, no series, NonNumerare true and
    // progressive 3.
    for (const QString &r : righe) {
        const QStringList p = r.split(' ');
        preparaDati(c, "insert into fattura (Num, SerieFatturazione, FattNota, Storico, NonNumerare, Carico, "
                  "DatiTrasmissione_NumeroInterno) values (:num, :serie, :nota, :storico, :non, :carico, :prog)",
                  {{":num", p[0].toLongLong()},
                   {":serie", p[1] == "-" ? QVariant() : QVariant(p[1])},
                   {":nota", p[2].contains('N')},
                   {":storico", p[2].contains('S')},
                   {":non", p[2].contains('X')},
                   {":carico", p[2].contains('C')},
                   {":prog", p[3].toLongLong()}});
    }
}

} // namespace

// Each row gives what exists and which options are set, then the number and progressive the next
// document must get. The number counts only rows of the same kind and series that are neither S, X
// nor C, while the progressive is one past the highest of every row. In "history ignored" the
// number is 2+1=3, yet the progressive is 41+1=42. In "purchase documents ignored" the 50 leaves
// the number at 3, but its 60 still raises the progressive to 61.
void TestServiziNumerazione::numeroEProgressivo_data()
{
    QTest::addColumn<QStringList>("esistenti");
    QTest::addColumn<bool>("numerazioneUnica"); // opzioni.NumerazioneUnicaNoteCredito
    QTest::addColumn<bool>("piuSerie");         // ditta.FatturazioneMultipla
    QTest::addColumn<bool>("notaCredito");
    QTest::addColumn<QString>("serie");
    QTest::addColumn<qint64>("numero");
    QTest::addColumn<qint64>("progressivo");
    const QStringList none;
    QTest::newRow("empty table") << none << false << false << false << "" << 1ll << 1ll;
    // Numbers 1, 3, 2 and progressives 1, 2, 3: the next is one past the highest, not past the
    // last inserted, so 4 and 4.
    QTest::newRow("after the highest") << QStringList{"1 - - 1", "3 - - 2", "2 - - 3"} << false << false << false << ""
                                       << 4ll << 4ll;
    QTest::newRow("history ignored, progressive of every row")
        << QStringList{"40 - S 40", "2 - - 41"} << false << false << false << "" << 3ll << 42ll;
    // Only a historical row: the number restarts at 1 while the progressive goes on from 40 to 41.
    QTest::newRow("first of the year") << QStringList{"40 - S 40"} << false << false << false << "" << 1ll << 41ll;
    QTest::newRow("Non Numerare on the highest")
        << QStringList{"1 - - 1", "2 - - 2", "9 - X 3"} << false << false << false << "" << 3ll << 4ll;
    QTest::newRow("purchase documents ignored")
        << QStringList{"50 - C 60", "2 - - 5"} << false << false << false << "" << 3ll << 61ll;
    // With joint numbering off, invoices and credit notes count apart: the invoice follows 3 to
    // get 4, the credit note follows 7 to get 8, and both get progressive 3.
    QTest::newRow("joint off: invoice ignores credit notes")
        << QStringList{"7 - N 1", "3 - - 2"} << false << false << false << "" << 4ll << 3ll;
    QTest::newRow("joint off: credit notes among themselves")
        << QStringList{"7 - N 1", "3 - - 2"} << false << false << true << "" << 8ll << 3ll;
    QTest::newRow("joint off: first credit note") << QStringList{"3 - - 2"} << false << false << true << "" << 1ll << 3ll;
    // With joint numbering on, both kinds share one count, so either kind follows the 7 and gets
    // 8.
    QTest::newRow("joint on: invoice after a credit note")
        << QStringList{"7 - N 1", "3 - - 2"} << true << false << false << "" << 8ll << 3ll;
    QTest::newRow("joint on: credit note after an invoice")
        << QStringList{"7 - - 1", "3 - N 2"} << true << false << true << "" << 8ll << 3ll;
    // Series count only when the company has several: B follows its own 2 to get 3, and a new
    // series C starts at 1. "a" and "A" are the same series, so 5 gives 6. With one series the
    // given B is ignored, so 5 gives 6.
    QTest::newRow("series: within its own") << QStringList{"5 A - 1", "2 B - 2"} << false << true << false << "B"
                                            << 3ll << 3ll;
    QTest::newRow("series: first of a new one") << QStringList{"5 A - 1", "2 B - 2"} << false << true << false << "C"
                                                << 1ll << 3ll;
    QTest::newRow("series: case ignored") << QStringList{"5 a - 1"} << false << true << false << "A" << 6ll << 2ll;
    QTest::newRow("series given, company with one series")
        << QStringList{"5 A - 1", "2 B - 2"} << false << false << false << "B" << 6ll << 3ll;
    // Joint numbering inside series A: the invoice 5 and the credit note 6 count together, the B
    // credit note 9 is outside the series, so the next is 7.
    QTest::newRow("series: credit notes of the series, joint on")
        << QStringList{"5 A - 1", "6 A N 2", "9 B N 3"} << true << true << true << "A" << 7ll << 4ll;
}

void TestServiziNumerazione::numeroEProgressivo()
{
    QFETCH(QStringList, esistenti);
    QFETCH(bool, numerazioneUnica);
    QFETCH(bool, piuSerie);
    QFETCH(bool, notaCredito);
    QFETCH(QString, serie);
    QFETCH(qint64, numero);
    QFETCH(qint64, progressivo);
    // Prediction and creation run on the same data. The predicted pair must equal what
    // nuovoDocumento returns and what it writes to Num, NumeroInterno and ProgressivoInvio.
    // Exactly one row must be added.
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    archivioNumerazione(d.conn(), esistenti);
    // Options are set after seeding and before asking, since both the prediction and the creation
    // read them.
    preparaDati(d.conn(), "update opzioni set NumerazioneUnicaNoteCredito = :v", {{":v", numerazioneUnica}});
    preparaDati(d.conn(), "update ditta set FatturazioneMultipla = :v", {{":v", piuSerie}});
    QCOMPARE(documenti::prossimoNumero(d.conn(), genere(notaCredito), serie), numero);
    QCOMPARE(documenti::prossimoProgressivo(d.conn()), progressivo);
    const documenti::DocumentoCreato n = documenti::nuovoDocumento(d.conn(), {.documento = genere(notaCredito), .serie = serie, .oggi = kOggiNumerazione});
    QCOMPARE(n.numero, numero);
    QCOMPARE(n.progressivo, progressivo);
    const db::Params id = {{":id", n.id}};
    QCOMPARE(d.conn().scalar("select Num from fattura where ID = :id", id).toLongLong(), numero);
    QCOMPARE(d.conn().scalar("select DatiTrasmissione_NumeroInterno from fattura where ID = :id", id).toLongLong(), progressivo);
    QCOMPARE(d.conn().scalar("select DatiTrasmissione_ProgressivoInvio from fattura where ID = :id", id).toLongLong(), progressivo);
    // A new document is of the current year, whatever period a list shows.
    QCOMPARE(d.conn().scalar("select Storico from fattura where ID = :id", id).toInt(), 0);
    QCOMPARE(d.conn().scalar("select count(*) from fattura").toInt(), int(esistenti.size()) + 1);
}

// An invoice in series B and a credit note without series, with the company on several series.
// Both start at number 1 while the progressive runs on across both, 1 then 2. Bank and payment
// method come from the option row (4 and 9), the currency is EUR, and every flag is false except
// FattNota on the note.
void TestServiziNumerazione::rigaScritta()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    preparaDati(d.conn(), "update opzioni set Bank_ID = 4, ModPagamento_Id = 9");
    preparaDati(d.conn(), "update ditta set FatturazioneMultipla = true");
    const auto f = documenti::nuovoDocumento(d.conn(), {.serie = "B", .oggi = kOggiNumerazione});
    const auto n = documenti::nuovoDocumento(d.conn(), {.documento = documenti::Documento::NotaCreditoVendita, .oggi = kOggiNumerazione});
    // The credit note's row after the invoice's (its key from a sequence on the server, which a
    // rolled-back attempt spends: not always the next); their numbers, below, are the next ones.
    QVERIFY2(n.id > f.id, qPrintable(QStringLiteral("%1 %2").arg(f.id).arg(n.id)));
    db::Query q(&d.conn());
    q.setSql("select * from fattura order by ID");
    q.open();
    const QStringList colonne = {"Num", "SerieFatturazione", "FattNota", "Carico", "NonNumerare", "EsportatoXml", "Storico",
                                 "Data", "DatiTrasmissione_NumeroInterno", "DatiTrasmissione_ProgressivoInvio",
                                 "DatiGenerali_Divisa", "Banca_ID", "ModPagamento_Id"};
    QStringList righe;
    // The expected texts show booleans as True/False and the date as dd/MM/yyyy; the raw scalar at
    // the end shows the same date stored at midnight.
    for (q.first(); !q.eof(); q.next()) {
        QStringList valori;
        for (const QString &c : colonne) valori << q.fieldByName(c).asString();
        righe << valori.join('|');
    }
    QCOMPARE(righe, QStringList({"1|B|False|False|False|False|False|15/03/2026|1|1|EUR|4|9",
                                 "1||True|False|False|False|False|15/03/2026|2|2|EUR|4|9"}));
    QCOMPARE(d.conn().scalar("select Data from fattura where ID = :id", {{":id", f.id}}).toString(),
             QString("2026-03-15 00:00:00"));
}

// Creating an invoice from seizure 12 copies into it the plate, the entry date with its time and
// the release date, and links Sequestro_ID. It also marks seizure 12 as invoiced with the new
// invoice's id; seizure 13 stays unmarked.
void TestServiziNumerazione::sequestroFatturato()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    // #2/1/2026 10.30.00# is read back below as 1 February 2026 10:30, and #3/10/2026# as 10
    // March, so these literals are month first.
    preparaDati(d.conn(), "insert into Sequestri (Id, AutoTarga, Data, DataDissequestro) values "
                     "(12, 'AB123CD', #2/1/2026 10.30.00#, #3/10/2026#), (13, 'ZZ999ZZ', #2/2/2026#, null)");
    const auto f = documenti::nuovoDocumento(d.conn(), {.oggi = kOggiNumerazione, .sequestro = 12});
    const db::Params id = {{":id", f.id}};
    auto campo = [&](const char *col) { return d.conn().scalar(QString("select %1 from fattura where ID = :id").arg(col), id); };
    QCOMPARE(campo("Targa").toString(), QString("AB123CD"));
    QCOMPARE(campo("DataIngressoVeicolo").toString(), QString("2026-02-01 10:30:00"));
    QCOMPARE(campo("DataUscitaVeicolo").toString(), QString("2026-03-10 00:00:00"));
    QCOMPARE(campo("Sequestro_ID").toLongLong(), qint64(12));
    QCOMPARE(d.conn().scalar("select Fatturato from Sequestri where Id = 12").toInt(), 1);
    QCOMPARE(d.conn().scalar("select Fattura_Id from Sequestri where Id = 12").toLongLong(), f.id);
    QCOMPARE(d.conn().scalar("select Fatturato from Sequestri where Id = 13").toInt(), 0);
    // A seizure that no longer exists stores nothing.
    QVERIFY_THROWS_EXCEPTION(db::DbError, documenti::nuovoDocumento(d.conn(), {.oggi = kOggiNumerazione, .sequestro = 99}));
    // The failed attempt with seizure 99 added no row; the count stays at the first invoice's 1.
    QCOMPARE(d.conn().scalar("select count(*) from fattura").toInt(), 1);
}

// Every case runs for both an invoice and a quote. Seizure 99 does not exist, so the message names
// it. Seizure 12 exists, but the trigger set up in the test refuses its update with the expected
// text.
void TestServiziNumerazione::daSequestroRifiutato_data()
{
    QTest::addColumn<bool>("preventivo");
    QTest::addColumn<qint64>("sequestro");
    QTest::addColumn<QString>("messaggio");
    for (const bool preventivo : {false, true}) {
        const QString nome = preventivo ? QStringLiteral("quote") : QStringLiteral("invoice");
        QTest::newRow(qPrintable(nome + ", seizure gone")) << preventivo << qint64(99) << "Il sequestro 99 non esiste più.";
        QTest::newRow(qPrintable(nome + ", seizure's update refused")) << preventivo << qint64(12) << "sequestro rifiutato";
    }
}

// A new invoice or quote of a seizure deleted meanwhile, or whose seizure cannot be marked:
// nothing stored, the seizure as it was, the reason said.
void TestServiziNumerazione::daSequestroRifiutato()
{
    QFETCH(bool, preventivo);
    QFETCH(qint64, sequestro);
    QFETCH(QString, messaggio);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    preparaDati(c, "insert into Sequestri (Id, AutoTarga, Data, DataDissequestro) values (12, 'AB123CD', #2/1/2026#, #3/10/2026#)");
    // The refusal is installed after the seizure row is inserted, so only later updates of
    // Sequestri fail.
    rifiutaScrittura(c, "Sequestri", "update", "sequestro rifiutato");
    // Joins the three columns a creation would write into one text, so a single comparison shows
    // the seizure unchanged.
    const auto statoSequestro = [&c]() -> QString {
        return c.scalar("select Fatturato from Sequestri where Id = 12").toString() + u'|'
               + c.scalar("select Fattura_Id from Sequestri where Id = 12").toString() + u'|'
               + c.scalar("select Preventivo_Id from Sequestri where Id = 12").toString();
    };
    const QString prima = statoSequestro();
    QString detto;
    try {
        // Either path must throw DbError, and only its message is kept. The invoice path also asks
        // for instalments, so FatturaScadenze must stay empty too.
        if (preventivo) vendite::nuovoPreventivo(c, {.oggi = kOggiNumerazione, .sequestro = sequestro});
        else documenti::nuovoDocumento(c, {.oggi = kOggiNumerazione, .sequestro = sequestro, .conScadenze = true});
    } catch (const db::DbError &e) {
        detto = e.message();
    }
    // Matched with contains, so text around the expected words does not fail the check.
    QVERIFY2(detto.contains(messaggio), qPrintable(detto));
    QCOMPARE(c.scalar("select count(*) from fattura").toInt(), 0);
    QCOMPARE(c.scalar("select count(*) from FatturaScadenze").toInt(), 0);
    QCOMPARE(c.scalar("select count(*) from PreventiTestata").toInt(), 0);
    QCOMPARE(statoSequestro(), prima);
}

void TestServiziNumerazione::valoriPredefinitiEFallimento()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    // The caller's defaults are applied before the row is stored and may replace any value.
    const auto f = documenti::nuovoDocumento(d.conn(), {.oggi = kOggiNumerazione, .valoriPredefiniti = [](db::Query &q) {
                                                          q.fieldByName("Causale").setAsString("Soccorso stradale");
                                                          q.fieldByName("DatiGenerali_Divisa").setAsString("CHF");
                                                      }});
    QCOMPARE(d.conn().scalar("select Causale & '|' & DatiGenerali_Divisa from fattura where ID = :id", {{":id", f.id}}).toString(),
             QString("Soccorso stradale|CHF"));
    // A default that fails leaves nothing stored and the numbering free.
    QVERIFY_THROWS_EXCEPTION(db::DbError, documenti::nuovoDocumento(d.conn(), {.oggi = kOggiNumerazione, .valoriPredefiniti = [](db::Query &q) {
                                                                                 // A field name the row does not have makes the
                                                                                 // default throw, and that must abort the whole
                                                                                 // creation.
                                                                                 q.fieldByName("NonEsiste").setAsString("x");
                                                                             }}));
    QCOMPARE(d.conn().scalar("select count(*) from fattura").toInt(), 1);
    // After the failed attempt the next document gets 2, right after the one stored invoice.
    QCOMPARE(documenti::nuovoDocumento(d.conn(), {.oggi = kOggiNumerazione}).numero, qint64(2));
}

// Joint numbering is on, so invoices and credit notes share one count; 2 × 40 documents of both
// kinds must end up numbered exactly 1 to 80.
void TestDuePostazioni::numeriSimultaneiDiversi()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    preparaDati(d.conn(), "update opzioni set NumerazioneUnicaNoteCredito = true");
    // Two workstations, each with its own connection in its own thread, adding documents as
    // fast as they can at the same moment.
    constexpr int kPerPostazione = 40;
    // Spin barrier: each thread counts itself ready and waits for the other, so both start
    // creating together. The catch also counts, so if one side cannot open its connection the
    // other does not wait forever.
    std::atomic<int> pronte{0};
    QStringList errori[2];
    // Each thread writes only its own slot of errori and creati, and both are read only after both
    // joins.
    QList<documenti::DocumentoCreato> creati[2];
    auto postazione = [&](int k) {
        try {
            db::Connection c;
            if (!c.open(d.path())) throw db::DbError(c.error());
            ++pronte;
            while (pronte < 2) std::this_thread::yield();
            // (i + k) % 3 == 0 makes about a third of each side's documents credit notes, at
            // different positions on the two sides, so the kinds interleave.
            for (int i = 0; i < kPerPostazione; ++i)
                creati[k] << documenti::nuovoDocumento(c, {.documento = genere((i + k) % 3 == 0), .oggi = kOggiNumerazione});
        } catch (const std::exception &e) {
            ++pronte;
            errori[k] << QString::fromUtf8(e.what());
        }
    };
    std::thread a(postazione, 0), b(postazione, 1);
    a.join();
    b.join();
    QVERIFY2(errori[0].isEmpty() && errori[1].isEmpty(), qPrintable((errori[0] + errori[1]).join("\n")));
    QSet<qint64> numeri, progressivi, id;
    for (const auto &lista : creati)
        for (const auto &c : lista) {
            numeri << c.numero;
            progressivi << c.progressivo;
            id << c.id;
        }
    // Sets drop duplicates, so 80 entries in each means no number, progressive or id was handed
    // out twice.
    QCOMPARE(numeri.size(), 2 * kPerPostazione);
    QCOMPARE(progressivi.size(), 2 * kPerPostazione);
    QCOMPARE(id.size(), 2 * kPerPostazione);
    // What is stored is what each was told, with no gap.
    QCOMPARE(d.conn().scalar("select count(*) from fattura").toInt(), 2 * kPerPostazione);
    QCOMPARE(d.conn().scalar("select count(distinct Num) from fattura").toInt(), 2 * kPerPostazione);
    // 80 distinct numbers whose highest is 80 can only be 1 to 80.
    QCOMPARE(d.conn().scalar("select max(Num) from fattura").toInt(), 2 * kPerPostazione);
    QCOMPARE(d.conn().scalar("select max(DatiTrasmissione_ProgressivoInvio) from fattura").toInt(), 2 * kPerPostazione);
}

void TestDuePostazioni::puliziaDiUnaNonToccaLAltra()
{
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection altra;
    QVERIFY(altra.open(d.path()));
    const QStringList tabelle = {"TempBilancio", "TempStampa", "TempAvvisi", "TempAvvisiClienti", "TempoEtichette"};
    for (const QString &t : tabelle) {
        // Every table gets two UFFICIO rows through the main connection and one MAGAZZINO row
        // through a second connection to the same database.
        preparaDati(d.conn(), QString("insert into %1 (NomeComputer) values ('UFFICIO'), ('UFFICIO')").arg(t));
        preparaDati(altra, QString("insert into %1 (NomeComputer) values ('MAGAZZINO')").arg(t));
    }
    // The second workstation cleans up while the first holds its rows, then the first does.
    postazione::cancellaTemporanei(altra, "MAGAZZINO");
    // The first clean-up removed only MAGAZZINO's rows; UFFICIO still has its two in every table.
    for (const QString &t : tabelle)
        QCOMPARE(d.conn().scalar(QString("select count(*) from %1 where NomeComputer = 'UFFICIO'").arg(t)).toInt(), 2);
    postazione::cancellaTemporanei(d.conn(), "UFFICIO");
    // After both clean-ups the first four tables are empty; mid(0, 4) leaves out TempoEtichette.
    for (const QString &t : tabelle.mid(0, 4)) {
        QCOMPARE(altra.scalar(QString("select count(*) from %1").arg(t)).toInt(), 0);
    }
    // Label rows are emptied through their query at binding, never by the clean-up.
    QCOMPARE(altra.scalar("select count(*) from TempoEtichette").toInt(), 3);
    // Names differing only in case are the same workstation, as the database compares them.
    preparaDati(d.conn(), "insert into TempStampa (NomeComputer) values ('ufficio'), ('UFFICIO2')");
    postazione::cancellaTemporanei(altra, "UFFICIO");
    // TempStampa was empty before this insert. Cleaning "UFFICIO" removes "ufficio" but not
    // "UFFICIO2", so the single row left is UFFICIO2.
    QCOMPARE(d.conn().scalar("select NomeComputer from TempStampa").toString(), QString("UFFICIO2"));
}

void TestServiziNumerazione::conScadenze_data()
{
    QTest::addColumn<bool>("notaCredito");
    QTest::addColumn<bool>("rifiutata"); // the instalments' insert refused
    QTest::addColumn<QString>("tipo");   // the instalments' kind
    QTest::newRow("invoice") << false << false << "F";
    QTest::newRow("credit note") << true << false << "N";
    QTest::newRow("invoice, instalment refused") << false << true << "F";
    QTest::newRow("credit note, instalment refused") << true << true << "N";
}

void TestServiziNumerazione::conScadenze()
{
    QFETCH(bool, notaCredito);
    QFETCH(bool, rifiutata);
    QFETCH(QString, tipo);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    // Method 9 splits into two instalments at 30 and 60 days; setting it as the default in opzioni
    // is how the new document gets it.
    preparaDati(c, "insert into ModPagamento (Id, Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza) values (9, 'Due rate', 2, 30, 60)");
    preparaDati(c, "update opzioni set ModPagamento_Id = 9");
    if (rifiutata) {
        // With instalment inserts refused, the creation must throw and take the header with it, so
        // neither table has a row.
        rifiutaScrittura(c, "FatturaScadenze", "insert", "scadenza rifiutata");
        QVERIFY_THROWS_EXCEPTION(db::DbError, documenti::nuovoDocumento(c, {.documento = genere(notaCredito), .oggi = kOggiNumerazione, .conScadenze = true}));
        QCOMPARE(c.scalar("select count(*) from fattura").toInt(), 0);
        QCOMPARE(c.scalar("select count(*) from FatturaScadenze").toInt(), 0);
        // The number was not taken.
        QCOMPARE(documenti::prossimoNumero(c, genere(notaCredito), QString()), qint64(1));
        return;
    }
    const documenti::DocumentoCreato n = documenti::nuovoDocumento(c, {.documento = genere(notaCredito), .oggi = kOggiNumerazione, .conScadenze = true});
    const db::Params id = {{":id", n.id}};
    QCOMPARE(c.scalar("select ModPagamento_Id from fattura where ID = :id", id).toInt(), 9);
    // Both instalments are written and both carry the kind of their document.
    QCOMPARE(c.scalar("select count(*) from FatturaScadenze where Fattura_ID = :id", id).toInt(), 2);
    QCOMPARE(c.scalar("select count(*) from FatturaScadenze where Fattura_ID = :id and Tipo = '" + tipo + "'", id).toInt(), 2);
    // 30 and 60 days from 15 March.
    QCOMPARE(c.scalar("select min(DataScadenza) from FatturaScadenze where Fattura_ID = :id", id).toDateTime().date(), QDate(2026, 4, 14));
    QCOMPARE(c.scalar("select max(DataScadenza) from FatturaScadenze where Fattura_ID = :id", id).toDateTime().date(), QDate(2026, 5, 14));
}

#include "moc_tst_numerazione.cpp"
