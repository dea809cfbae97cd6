#include "tst_chiusuraiva.h"

#include "accounting/services/Bilancio.h"
#include "accounting/services/ChiusuraIva.h"
#include "accounting/services/PianoDeiConti.h"
#include "data/services/CodiciInUso.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "purchases/services/Fatture.h"
#include "purchases/services/NoteCredito.h"
#include "documenti/services/Totali.h"
#include "support/PianiIstruzioni.h"
#include "support/TestCore.h"

#include <QTest>

using namespace testing_support;
using contabilita::Periodicita;

namespace {

// A year of a small company. VAT codes: 1 22%, 2 10%, 3 exempt N4 (0%), 4 N2.2, 5 N2.1.
// Sales: F1 15/1 (1000 at 22%, 2 × 50 less 10% at 10%); F2 28/2 18:30 (333.33 and a discount
// line of -33.33 at 22%); F3 31/3 23:00 (200 exempt, 150 N2.2); F4 1/4 (500 at 22%); F5 10/2
// split payment (left out); in August F7 (three lines of 0.10 at 22%) and F8-F10 (0.03 at 22%
// each), whose VAT is what each invoice shows: 0.07 and 0.01 each. Sales credit notes: N1 10/3 (100 at 22%), N2 15/6 (40 at 10%).
// Purchases by registration date: A1 dated 28/3 registered 2/4 (400 at 22%); A2 20/1 (250 at
// 22%, 80 at 10%, and a row taken back, Scarico, of 999); A3 5/2 (60 N2.1); A4 10/7 (1000 at
// 22%). Supplier credit notes: C1 15/2 (50 at 22%), C2 5/5 (30 at 10%). Cash receipts: 31/1
// 122.00 at 22%, 20/5 an outgoing 11.00 at 10%, 1/2 50.00 without a VAT code (matches none).
void anno(TestDatabase &db)
{
    db.exec("DELETE FROM Iva;"
            "INSERT INTO Iva (ID, Descrizione, Iva, Pa_Natura_Codice) VALUES (1, 'IVA 22%', 22, NULL), (2, 'IVA 10%', 10, ''),"
            " (3, 'Esente art.10', 0, 'N4'), (4, 'Fuori campo', 0, 'N2.2'), (5, 'Non soggetta art.7', 0, 'N2.1');"
            "INSERT INTO fattura (ID, Num, Data, DataRegistrazione, Carico, FattNota, ScissionePagamenti, NumeroCarico, ProgressivoCarico,"
            " SerieFatturazione) VALUES"
            " (1, 1, '2025-01-15 00:00:00', NULL, 0, 0, 0, NULL, 0, 'A'), (2, 2, '2025-02-28 18:30:00', NULL, 0, 0, 0, NULL, 0, 'A'),"
            " (3, 3, '2025-03-31 23:00:00', NULL, 0, 0, 0, NULL, 0, 'A'), (4, 4, '2025-04-01 00:00:00', NULL, 0, 0, 0, NULL, 0, 'A'),"
            " (5, 5, '2025-02-10 00:00:00', NULL, 0, 0, 1, NULL, 0, 'A'), (7, 7, '2025-08-01 00:00:00', NULL, 0, 0, 0, NULL, 0, 'A'),"
            " (8, 8, '2025-08-02 00:00:00', NULL, 0, 0, 0, NULL, 0, 'A'), (9, 9, '2025-08-02 00:00:00', NULL, 0, 0, 0, NULL, 0, 'A'),"
            " (10, 10, '2025-08-02 00:00:00', NULL, 0, 0, 0, NULL, 0, 'A'),"
            " (11, 1, '2025-03-10 00:00:00', NULL, 0, 1, 0, NULL, 0, 'NC'), (12, 2, '2025-06-15 00:00:00', NULL, 0, 1, 0, NULL, 0, 'NC'),"
            " (21, 0, '2025-03-28 00:00:00', '2025-04-02 00:00:00', 1, 0, 0, 'F-77', 3, NULL),"
            " (22, 0, '2025-01-18 00:00:00', '2025-01-20 00:00:00', 1, 0, 0, 'F-12', 1, NULL),"
            " (23, 0, '2025-02-05 00:00:00', '2025-02-05 00:00:00', 1, 0, 0, 'F-30', 2, NULL),"
            " (24, 0, '2025-07-10 00:00:00', '2025-07-10 00:00:00', 1, 0, 0, 'F-90', 4, NULL),"
            " (31, 0, '2025-02-14 00:00:00', '2025-02-15 00:00:00', 1, 1, 0, 'NC-5', 1, NULL),"
            " (32, 0, '2025-05-05 00:00:00', '2025-05-05 00:00:00', 1, 1, 0, 'NC-6', 2, NULL);"
            "INSERT INTO fattdett (NumFatt, Descrizione, Um, ValoreUnitario, Sconto, AliquotaIva, Iva_ID, ContabilitaConti_ID) VALUES"
            " (1, 'Recupero', 1, 1000, 0, 22, 1, 101), (1, 'Custodia', 2, 50, 10, 10, 2, 102),"
            " (2, 'Traino', 1, 333.33, 0, 22, 1, 101), (2, 'Sconto', 1, -33.33, 0, 22, 1, 101),"
            " (3, 'Esente', 1, 200, 0, 0, 3, 101), (3, 'Fuori campo', 1, 150, 0, 0, 4, 101),"
            " (4, 'Recupero', 1, 500, 0, 22, 1, 101), (5, 'Ente pubblico', 1, 1000, 0, 22, 1, 101),"
            " (7, 'Minuteria', 1, 0.1, 0, 22, 1, NULL), (7, 'Minuteria', 1, 0.1, 0, 22, 1, NULL), (7, 'Minuteria', 1, 0.1, 0, 22, 1, NULL),"
            " (8, 'Fascetta', 1, 0.03, 0, 22, 1, NULL), (9, 'Fascetta', 1, 0.03, 0, 22, 1, NULL), (10, 'Fascetta', 1, 0.03, 0, 22, 1, NULL);"
            "INSERT INTO NotaCreditoRighe (NotaCredito_ID, Descrizione, Um, ValoreUnitario, Sconto, AliquotaIva, Iva_Id, ContabilitaConti_ID)"
            " VALUES (11, 'Storno', 1, 100, 0, 22, 1, 101), (12, 'Storno custodia', 1, 40, 0, 10, 2, 102);"
            "INSERT INTO Movimenti (Fattura_ID, Descrizione, TotaleImponibile, AliquotaIva, Iva_ID, Scarico, ContabilitaConti_ID) VALUES"
            " (21, 'Gasolio', 400, 22, 1, 0, 201), (22, 'Ricambi', 250, 22, 1, 0, 201), (22, 'Manutenzione', 80, 10, 2, 0, 202),"
            " (22, 'Reso', 999, 22, 1, 1, 201), (23, 'Pedaggi esteri', 60, 0, 5, 0, 202), (24, 'Carro attrezzi', 1000, 22, 1, 0, 201);"
            "INSERT INTO NotaCreditoCaricoRighe (NotaCredito_ID, Descrizione, TotaleImponibile, AliquotaIva, Iva_ID, ContabilitaConti_ID)"
            " VALUES (31, 'Abbuono ricambi', 50, 22, 1, 201), (32, 'Abbuono manutenzione', 30, 10, 2, 202);"
            "INSERT INTO finanzia (Data, Operazione, Entrata, Uscita, AliquotaIva, Iva_id, Corrispettivi, ContabilitaConti_ID) VALUES"
            " ('2025-01-31 12:00:00', 'Incasso banco', 122, 0, 22, 1, 1, 0), ('2025-05-20 00:00:00', 'Reso banco', 0, 11, 10, 2, 1, 0),"
            " ('2025-02-01 00:00:00', 'Senza aliquota', 50, 0, 22, NULL, 1, 0)");
}

struct Riga {
    qint64 iva;
    bool carico;
    bool corrispettivi;
    double imponibile;
    double imposta;
    bool operator==(const Riga &) const = default;
};
using Righe = QList<Riga>;

// A settlement row as a failed comparison shows it: its code, side and figures to the cent.
char *toString(const Riga &r)
{
    return qstrdup(QStringLiteral("{IVA %1%2%3: imponibile %4, imposta %5}")
                       .arg(r.iva)
                       .arg(r.carico ? QStringLiteral(", acquisti") : QString(), r.corrispettivi ? QStringLiteral(", corrispettivi") : QString())
                       .arg(r.imponibile, 0, 'f', 2)
                       .arg(r.imposta, 0, 'f', 2)
                       .toUtf8()
                       .constData());
}

Righe righe(TestDatabase &db, const QString &tabella, const QString &legame, qint64 id)
{
    db::Query q(&db.conn());
    q.setSql(QStringLiteral("select Iva_ID, Carico, Corrispettivi, TotaleImponibile, TotaleIva from %1 where %2 = %3 order by Carico desc, "
                            "Corrispettivi, Iva_ID")
                 .arg(tabella, legame)
                 .arg(id));
    q.open();
    Righe r;
    for (q.first(); !q.eof(); q.next())
        r << Riga{q.fieldByName("Iva_ID").asLargeInt(), q.fieldByName("Carico").asBoolean(), q.fieldByName("Corrispettivi").asBoolean(),
                  q.fieldByName("TotaleImponibile").asFloat(), q.fieldByName("TotaleIva").asFloat()};
    return r;
}

// The header's figures: carried credit, purchases, sales, receipts (net, VAT), debit, credit,
// non-subject purchases, sales and receipts.
QList<double> testata(TestDatabase &db, Periodicita p, qint64 id)
{
    const contabilita::TabelleChiusura &t = contabilita::tabelle(p);
    db::Query q(&db.conn());
    q.setSql(QStringLiteral("select * from %1 where Id = %2").arg(t.testata).arg(id));
    q.open();
    QList<double> v{q.fieldByName(t.credito).asFloat()};
    for (const char *c : {"AcquistiImponibile", "AcquistiImposta", "VenditaImponibile", "VenditaImposta", "CorrispettiviImponibile",
                          "CorrispettiviImposta", "TotaleIvaDebito", "TotaleIvaCredito", "AcquistiImponibileNonSoggetta",
                          "VenditaImponibileNonSoggetta", "CorrispettiviImponibileNonSoggetta"})
        v << q.fieldByName(QString::fromLatin1(c)).asFloat();
    return v;
}

qint64 calcola(TestDatabase &db, Periodicita p, int anno, int numero)
{
    const contabilita::TabelleChiusura &t = contabilita::tabelle(p);
    preparaDati(db.conn(), QStringLiteral("insert into %1 (Anno, %2) values (%3, %4)").arg(t.testata, t.periodo).arg(anno).arg(numero));
    const qint64 id = db.scalar(QStringLiteral("select max(Id) from %1").arg(t.testata)).toLongLong();
    const contabilita::EsitoCalcolo e = contabilita::calcolaChiusura(db.conn(), p, id, anno, numero).esito;
    if (e != contabilita::EsitoCalcolo::Fatto) qWarning("settlement not computed");
    return id;
}

} // namespace

void TestServiziChiusuraIva::periodi_data()
{
    QTest::addColumn<bool>("mensile");
    QTest::addColumn<int>("anno");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QDate>("inizio");
    QTest::addColumn<QDate>("fine");
    QTest::addColumn<QList<int>>("precedente");
    QTest::newRow("first quarter") << false << 2025 << 1 << QDate(2025, 1, 1) << QDate(2025, 3, 31) << QList<int>{2024, 4};
    QTest::newRow("second quarter") << false << 2025 << 2 << QDate(2025, 4, 1) << QDate(2025, 6, 30) << QList<int>{2025, 1};
    QTest::newRow("fourth quarter") << false << 2025 << 4 << QDate(2025, 10, 1) << QDate(2025, 12, 31) << QList<int>{2025, 3};
    QTest::newRow("january") << true << 2025 << 1 << QDate(2025, 1, 1) << QDate(2025, 1, 31) << QList<int>{2024, 12};
    QTest::newRow("leap february") << true << 2024 << 2 << QDate(2024, 2, 1) << QDate(2024, 2, 29) << QList<int>{2024, 1};
    QTest::newRow("february") << true << 2025 << 2 << QDate(2025, 2, 1) << QDate(2025, 2, 28) << QList<int>{2025, 1};
    QTest::newRow("april") << true << 2025 << 4 << QDate(2025, 4, 1) << QDate(2025, 4, 30) << QList<int>{2025, 3};
}

void TestServiziChiusuraIva::periodi()
{
    QFETCH(bool, mensile);
    QFETCH(int, anno);
    QFETCH(int, numero);
    QFETCH(QDate, inizio);
    QFETCH(QDate, fine);
    QFETCH(QList<int>, precedente);
    const Periodicita p = mensile ? Periodicita::Mensile : Periodicita::Trimestrale;
    const auto per = contabilita::periodo(p, anno, numero);
    QVERIFY(per);
    QCOMPARE(per->inizio, inizio);
    QCOMPARE(per->fine, fine);
    const auto [a, n] = contabilita::periodoPrecedente(p, anno, numero);
    QCOMPARE((QList<int>{a, n}), precedente);
}

// The year settled by quarter, against figures worked by hand. The discount line of F2 lowers
// the VAT of its rate as it does on the invoice (300.00 at 22% is 66.00).
void TestServiziChiusuraIva::annoTrimestrale()
{
    TestDatabase db(TestDatabase::WithSchema);
    anno(db);
    const QString r = QStringLiteral("ContabilitaChiusuraIvaTrimestreRighe"), ns = QStringLiteral("ContabilitaChiusuraIvaTrimestreRigheNonSoggetta"),
                  l = QStringLiteral("ContabilitaChiusuraIvaTrimestre_ID");
    const Periodicita T = Periodicita::Trimestrale;
    const qint64 q1 = calcola(db, T, 2025, 1);
    QCOMPARE(righe(db, r, l, q1), (Righe{{1, true, false, 200, 44}, {2, true, false, 80, 8}, {1, false, false, 1200, 264},
                                         {2, false, false, 90, 9}, {3, false, false, 200, 0}, {1, false, true, 100, 22}}));
    QCOMPARE(righe(db, ns, l, q1), (Righe{{5, true, false, 60, 0}, {4, false, false, 150, 0}}));
    QCOMPARE(testata(db, T, q1), (QList<double>{0, 280, 52, 1490, 273, 100, 22, 295, 52, 60, 150, 0}));
    QCOMPARE(db.scalar(QStringLiteral("select IvaDescrizione from %1 where %2 = %3 and Iva_ID = 3").arg(r, l).arg(q1)).toString(),
             QStringLiteral("Esente art.10"));

    // Q2: a credit note at a rate without invoices gives negative rows; an outgoing receipt too.
    const qint64 q2 = calcola(db, T, 2025, 2);
    QCOMPARE(righe(db, r, l, q2), (Righe{{1, true, false, 400, 88}, {2, true, false, -30, -3}, {1, false, false, 500, 110},
                                         {2, false, false, -40, -4}, {2, false, true, -10, -1}}));
    QCOMPARE(righe(db, ns, l, q2), Righe{});
    QCOMPARE(testata(db, T, q2), (QList<double>{0, 370, 85, 460, 106, -10, -1, 105, 85, 0, 0, 0}));

    // Q3 ends in credit, carried into Q4, which has no documents. Its sales VAT is the sum of
    // the invoices' own: 0.07 + 3 × 0.01 (not 0.39 at 22% = 0.09, nor 0.02 per line).
    const qint64 q3 = calcola(db, T, 2025, 3);
    QCOMPARE(testata(db, T, q3), (QList<double>{0, 1000, 220, 0.39, 0.10, 0, 0, 0.10, 220, 0, 0, 0}));
    const qint64 q4 = calcola(db, T, 2025, 4);
    QCOMPARE(righe(db, r, l, q4), Righe{});
    QCOMPARE(testata(db, T, q4), (QList<double>{219.9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Computing again replaces the rows, not adds to them.
    QCOMPARE(contabilita::calcolaChiusura(db.conn(), T, q1, 2025, 1).esito, contabilita::EsitoCalcolo::Fatto);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from %1 where %2 = %3").arg(r, l).arg(q1)).toInt(), 6);
}

void TestServiziChiusuraIva::annoMensile()
{
    TestDatabase db(TestDatabase::WithSchema);
    anno(db);
    const QString r = QStringLiteral("ContabilitaChiusuraIvaMensileRighe"), l = QStringLiteral("ContabilitaChiusuraIvaMensile_ID");
    const Periodicita M = Periodicita::Mensile;
    const qint64 gen = calcola(db, M, 2025, 1);
    QCOMPARE(righe(db, r, l, gen), (Righe{{1, true, false, 250, 55}, {2, true, false, 80, 8}, {1, false, false, 1000, 220},
                                          {2, false, false, 90, 9}, {1, false, true, 100, 22}}));
    QCOMPARE(testata(db, M, gen), (QList<double>{0, 330, 63, 1090, 229, 100, 22, 251, 63, 0, 0, 0}));
    QCOMPARE(db.scalar(QStringLiteral("select DescrizioneMese from ContabilitaChiusuraIvaMensile where Id = %1").arg(gen)).toString(),
             db.scalar("select Mese from Mesi where numero = 1").toString());
    // February: the supplier credit note of a rate without purchases gives a negative purchase row.
    const qint64 feb = calcola(db, M, 2025, 2);
    QCOMPARE(righe(db, r, l, feb), (Righe{{1, true, false, -50, -11}, {1, false, false, 300, 66}}));
    QCOMPARE(testata(db, M, feb), (QList<double>{0, -50, -11, 300, 66, 0, 0, 66, -11, 60, 0, 0}));
    // March: the invoice of the last day at 23:00 is inside.
    const qint64 mar = calcola(db, M, 2025, 3);
    QCOMPARE(righe(db, r, l, mar), (Righe{{1, false, false, -100, -22}, {3, false, false, 200, 0}}));
    QCOMPARE(testata(db, M, mar), (QList<double>{0, 0, 0, 100, -22, 0, 0, -22, 0, 0, 150, 0}));
    // April: A1, dated in March, is registered in April.
    const qint64 apr = calcola(db, M, 2025, 4);
    QCOMPARE(testata(db, M, apr), (QList<double>{22, 400, 88, 500, 110, 0, 0, 110, 88, 0, 0, 0}));
}

// Months and quarters read the documents by the same rule: the three months add up to their quarter.
void TestServiziChiusuraIva::mesiSommanoIlTrimestre()
{
    TestDatabase db(TestDatabase::WithSchema);
    anno(db);
    for (int q = 1; q <= 4; ++q) {
        const QList<double> trimestre = testata(db, Periodicita::Trimestrale, calcola(db, Periodicita::Trimestrale, 2025, q));
        QList<double> mesi(12, 0.0);
        for (int m = 3 * q - 2; m <= 3 * q; ++m) {
            const QList<double> v = testata(db, Periodicita::Mensile, calcola(db, Periodicita::Mensile, 2025, m));
            for (int i = 1; i < v.size(); ++i) mesi[i] = qRound64((mesi[i] + v[i]) * 100) / 100.0;
        }
        QCOMPARE(trimestre.mid(1), mesi.mid(1));
    }
}

void TestServiziChiusuraIva::febbraioBisestile()
{
    TestDatabase db(TestDatabase::WithSchema);
    db.exec("DELETE FROM Iva; INSERT INTO Iva (ID, Descrizione, Iva) VALUES (1, 'IVA 22%', 22);"
            "INSERT INTO fattura (ID, Data, Carico, FattNota) VALUES (1, '2024-02-29 17:00:00', 0, 0), (2, '2024-03-01 00:00:00', 0, 0);"
            "INSERT INTO fattdett (NumFatt, Um, ValoreUnitario, AliquotaIva, Iva_ID) VALUES (1, 1, 10, 22, 1), (2, 1, 20, 22, 1)");
    const qint64 id = calcola(db, Periodicita::Mensile, 2024, 2);
    QCOMPARE(testata(db, Periodicita::Mensile, id).mid(3, 2), (QList<double>{10, 2.2}));
}

void TestServiziChiusuraIva::annoOPeriodoNonValidi()
{
    TestDatabase db(TestDatabase::WithSchema);
    anno(db);
    preparaDati(db.conn(), "insert into ContabilitaChiusuraIvaTrimestre (Anno, Trimestre, VenditaImposta) values (2025, 1, 7)");
    const qint64 id = db.scalar("select max(Id) from ContabilitaChiusuraIvaTrimestre").toLongLong();
    using E = contabilita::EsitoCalcolo;
    QCOMPARE(contabilita::calcolaChiusura(db.conn(), Periodicita::Trimestrale, id, 202, 1).esito, E::AnnoNonValido);
    QCOMPARE(contabilita::calcolaChiusura(db.conn(), Periodicita::Trimestrale, id, 20251, 1).esito, E::AnnoNonValido);
    QCOMPARE(contabilita::calcolaChiusura(db.conn(), Periodicita::Trimestrale, id, 2025, 5).esito, E::PeriodoNonValido);
    QCOMPARE(contabilita::calcolaChiusura(db.conn(), Periodicita::Mensile, id, 2025, 13).esito, E::PeriodoNonValido);
    QCOMPARE(contabilita::calcolaChiusura(db.conn(), Periodicita::Trimestrale, id + 1, 2025, 1).esito, E::NonTrovata);
    QCOMPARE(db.scalar("select VenditaImposta from ContabilitaChiusuraIvaTrimestre").toDouble(), 7.0);
    QCOMPARE(db.scalar("select count(*) from ContabilitaChiusuraIvaTrimestre").toInt(), 1);
}

// A rebuild that fails part-way (here the month names cannot be read, after the rows are
// rewritten) leaves the settlement computed before, rows and totals.
void TestServiziChiusuraIva::ricalcoloFallitoLasciaIlPrecedente()
{
    TestDatabase db(TestDatabase::WithSchema);
    anno(db);
    const qint64 id = calcola(db, Periodicita::Mensile, 2025, 1);
    const QString r = QStringLiteral("ContabilitaChiusuraIvaMensileRighe"), l = QStringLiteral("ContabilitaChiusuraIvaMensile_ID");
    const Righe prima = righe(db, r, l, id);
    const QList<double> totali = testata(db, Periodicita::Mensile, id);
    db.exec("ALTER TABLE Mesi RENAME TO MesiAltrove");
    db.conn().clearMetadataCache();
    QVERIFY_THROWS_EXCEPTION(db::DbError, contabilita::calcolaChiusura(db.conn(), Periodicita::Mensile, id, 2025, 2));
    QCOMPARE(righe(db, r, l, id), prima);
    QCOMPARE(testata(db, Periodicita::Mensile, id), totali);
    QCOMPARE(db.scalar("select Mese from ContabilitaChiusuraIvaMensile").toInt(), 1);
}

void TestServiziChiusuraIva::nuovoPeriodo_data()
{
    QTest::addColumn<bool>("mensile");
    QTest::addColumn<QString>("ultimo"); // "anno,periodo,credito,debito", empty for none
    QTest::addColumn<QList<double>>("atteso"); // anno, periodo, carried credit
    QTest::newRow("none: period 1 of this year") << false << QString() << QList<double>{2026, 1, 0};
    QTest::newRow("after Q4 2024 in credit") << false << "2024,4,500,200" << QList<double>{2025, 1, 300};
    QTest::newRow("after Q2 in debit") << false << "2024,2,200,500" << QList<double>{2024, 3, 0};
    QTest::newRow("after December") << true << "2024,12,0,0" << QList<double>{2025, 1, 0};
    QTest::newRow("after March in credit") << true << "2025,3,80.1,-5" << QList<double>{2025, 4, 80.1};
}

void TestServiziChiusuraIva::nuovoPeriodo()
{
    QFETCH(bool, mensile);
    QFETCH(QString, ultimo);
    QFETCH(QList<double>, atteso);
    TestDatabase db(TestDatabase::WithSchema);
    const Periodicita p = mensile ? Periodicita::Mensile : Periodicita::Trimestrale;
    const contabilita::TabelleChiusura &t = contabilita::tabelle(p);
    if (!ultimo.isEmpty()) {
        const QStringList v = ultimo.split(',');
        // An earlier row with a greater id comes first by period, so the order is by period.
        preparaDati(db.conn(), QStringLiteral("insert into %1 (Anno, %2, TotaleIvaCredito, TotaleIvaDebito, %3) values (%4, %5, %6, %7, 999)")
                              .arg(t.testata, t.periodo, t.credito, v[0], v[1], v[2], v[3]));
        preparaDati(db.conn(), QStringLiteral("insert into %1 (Anno, %2, TotaleIvaCredito) values (2001, 1, 1000)").arg(t.testata, t.periodo));
    }
    const qint64 id = contabilita::nuovoPeriodo(db.conn(), p, 2026);
    QCOMPARE(id, db.scalar(QStringLiteral("select max(Id) from %1").arg(t.testata)).toLongLong());
    db::Query q(&db.conn());
    q.setSql(QStringLiteral("select * from %1 where Id = %2").arg(t.testata).arg(id));
    q.open();
    QCOMPARE((QList<double>{q.fieldByName("Anno").asFloat(), q.fieldByName(t.periodo).asFloat(), q.fieldByName(t.credito).asFloat()}), atteso);
}

// The default values fill the new period over what was computed, in its one transaction; a
// default that fails adds nothing.
void TestServiziChiusuraIva::nuovoPeriodoValoriPredefiniti()
{
    TestDatabase db(TestDatabase::WithSchema);
    const qint64 id = contabilita::nuovoPeriodo(db.conn(), Periodicita::Mensile, 2026, [](db::Query &nuovo) {
        nuovo.fieldByName("CreditoResiduoMesePassato").setAsFloat(12.5);
        nuovo.fieldByName("DescrizioneMese").setAsString("da scegliere");
    });
    db::Query q(&db.conn());
    q.setSql(QStringLiteral("select * from ContabilitaChiusuraIvaMensile where Id = %1").arg(id));
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.fieldByName("Anno").asInteger(), 2026);
    QCOMPARE(q.fieldByName("Mese").asInteger(), 1);
    QCOMPARE(q.fieldByName("CreditoResiduoMesePassato").asFloat(), 12.5);
    QCOMPARE(q.fieldByName("DescrizioneMese").asString(), QString("da scegliere"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, contabilita::nuovoPeriodo(db.conn(), Periodicita::Trimestrale, 2026, [](db::Query &nuovo) {
                                 nuovo.fieldByName("TotaleIvaDebito").setAsFloat(1);
                                 throw std::invalid_argument("valore non valido");
                             }));
    QCOMPARE(db.scalar("select count(*) from ContabilitaChiusuraIvaTrimestre").toInt(), 0);
}

void TestServiziChiusuraIva::eliminaConLeRighe()
{
    TestDatabase db(TestDatabase::WithSchema);
    anno(db);
    const qint64 q1 = calcola(db, Periodicita::Trimestrale, 2025, 1);
    const qint64 q2 = calcola(db, Periodicita::Trimestrale, 2025, 2);
    contabilita::eliminaChiusura(db.conn(), Periodicita::Trimestrale, q1);
    QCOMPARE(db.scalar("select count(*) from ContabilitaChiusuraIvaTrimestre").toInt(), 1);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from ContabilitaChiusuraIvaTrimestreRighe where ContabilitaChiusuraIvaTrimestre_ID = %1")
                           .arg(q1))
                 .toInt(),
             0);
    QCOMPARE(db.scalar("select count(*) from ContabilitaChiusuraIvaTrimestreRigheNonSoggetta").toInt(), 0);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from ContabilitaChiusuraIvaTrimestreRighe where ContabilitaChiusuraIvaTrimestre_ID = %1")
                           .arg(q2))
                 .toInt(),
             5);
}

namespace {

// Two years of two codes sharing rate and nature: 1 "Iva 22%" and 6 "Iva 22% carburanti" (22%,
// no nature), 2 "Iva 10%" unused. Purchases registered 10/11/2025 (128.99 fuel at 6, 200.00 at
// 1) and 05/12/2025 (167.50 fuel at 6); a sale 20/11/2025 (100.00 at 1). In 2026 the sale 15/01
// has 1000.00 at 1, a row of 200.00 with no code and one of 50.00 at code 99, deleted long ago.
void dueAnni(TestDatabase &db)
{
    db.exec("DELETE FROM Iva;"
            "INSERT INTO Iva (ID, Descrizione, Iva, Pa_Natura_Codice) VALUES (1, 'Iva 22%', 22, NULL), (6, 'Iva 22% carburanti', 22, NULL),"
            " (2, 'Iva 10%', 10, NULL);"
            "INSERT INTO fattura (ID, Num, Data, DataRegistrazione, Carico, FattNota, ScissionePagamenti, NumeroCarico, SerieFatturazione) VALUES"
            " (1, 0, '2025-11-08 00:00:00', '2025-11-10 00:00:00', 1, 0, 0, 'C-101', NULL),"
            " (2, 0, '2025-12-01 00:00:00', '2025-12-05 00:00:00', 1, 0, 0, 'C-140', NULL),"
            " (3, 1, '2025-11-20 00:00:00', NULL, 0, 0, 0, NULL, 'A'), (4, 2, '2026-01-15 00:00:00', NULL, 0, 0, 0, NULL, 'A');"
            "INSERT INTO Movimenti (Fattura_ID, Descrizione, TotaleImponibile, AliquotaIva, Iva_ID, Scarico) VALUES"
            " (1, 'Gasolio', 128.99, 22, 6, 0), (1, 'Ricambi', 200, 22, 1, 0), (2, 'Gasolio', 167.5, 22, 6, 0);"
            "INSERT INTO fattdett (NumFatt, Descrizione, Um, ValoreUnitario, Sconto, AliquotaIva, Iva_ID) VALUES"
            " (3, 'Traino', 1, 100, 0, 22, 1), (4, 'Recupero', 1, 1000, 0, 22, 1), (4, 'Senza codice', 1, 200, 0, 22, NULL),"
            " (4, 'Codice eliminato', 1, 50, 0, 22, 99)");
}

} // namespace

// Each case computes its periods in order; the last one is checked: its rows by code, its
// carried credit and the documents whose rows have no code.
void TestServiziChiusuraIva::dueAnniPerCodice_data()
{
    QTest::addColumn<bool>("mensile");
    QTest::addColumn<QList<int>>("periodi"); // year, period, year, period ...
    QTest::addColumn<Righe>("attese");
    QTest::addColumn<double>("riportato");
    QTest::addColumn<QStringList>("senzaCodice");
    const Righe novembre{{1, true, false, 200, 44}, {6, true, false, 128.99, 28.38}, {1, false, false, 100, 22}};
    const Righe gennaio{{1, false, false, 1000, 220}};
    const QStringList fattura2{QStringLiteral("Fattura n. 2/A del 15/01/2026")};
    QTest::newRow("november: the fuel code keeps its rows") << true << QList<int>{2025, 11} << novembre << 0.0 << QStringList{};
    QTest::newRow("december carries november's credit")
        << true << QList<int>{2025, 11, 2025, 12} << Righe{{6, true, false, 167.5, 36.85}} << 50.38 << QStringList{};
    QTest::newRow("january carries december's credit")
        << true << QList<int>{2025, 11, 2025, 12, 2026, 1} << gennaio << 87.23 << fattura2;
    QTest::newRow("fourth quarter: each document's VAT per code")
        << false << QList<int>{2025, 4} << Righe{{1, true, false, 200, 44}, {6, true, false, 296.49, 65.23}, {1, false, false, 100, 22}}
        << 0.0 << QStringList{};
    QTest::newRow("first quarter carries the year's credit") << false << QList<int>{2025, 4, 2026, 1} << gennaio << 87.23 << fattura2;
}

void TestServiziChiusuraIva::dueAnniPerCodice()
{
    QFETCH(bool, mensile);
    QFETCH(QList<int>, periodi);
    QFETCH(Righe, attese);
    QFETCH(double, riportato);
    QFETCH(QStringList, senzaCodice);
    TestDatabase db(TestDatabase::WithSchema);
    dueAnni(db);
    const Periodicita p = mensile ? Periodicita::Mensile : Periodicita::Trimestrale;
    const contabilita::TabelleChiusura &t = contabilita::tabelle(p);
    qint64 id = 0;
    contabilita::Calcolo esito;
    for (int i = 0; i < periodi.size(); i += 2) {
        preparaDati(db.conn(), QStringLiteral("insert into %1 (Anno, %2) values (%3, %4)").arg(t.testata, t.periodo).arg(periodi[i]).arg(periodi[i + 1]));
        id = db.scalar(QStringLiteral("select max(Id) from %1").arg(t.testata)).toLongLong();
        esito = contabilita::calcolaChiusura(db.conn(), p, id, periodi[i], periodi[i + 1]);
        QCOMPARE(esito.esito, contabilita::EsitoCalcolo::Fatto);
    }
    QCOMPARE(righe(db, t.righe, t.legame, id), attese);
    QCOMPARE(testata(db, p, id).first(), riportato);
    QCOMPARE(esito.senzaCodice, senzaCodice);
    // Each row carries its own code's description, the fuel code's included.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from %1 r inner join Iva on r.Iva_ID = Iva.ID where r.%2 = %3 and "
                                      "r.IvaDescrizione = Iva.Descrizione")
                           .arg(t.righe, t.legame)
                           .arg(id))
                 .toInt(),
             attese.size());
}

// A document's rows are summed together, in exact decimals, whatever order they were written
// in: the third quarter of 2025 with code 1 at 22%, each case's documents dated in August.
void TestServiziChiusuraIva::sommeEsatte_data()
{
    QTest::addColumn<QString>("inserimenti"); // the rows, after the documents'
    QTest::addColumn<Righe>("attese");
    // 0.30 a document: 0.066 of VAT, 0.07 each; row by row it would be 0.02 a row.
    QTest::newRow("rows of two invoices written alternately")
        << "INSERT INTO fattdett (NumFatt, Descrizione, Um, ValoreUnitario, Sconto, AliquotaIva, Iva_ID) VALUES"
           " (1, 'Minuteria', 1, 0.1, 0, 22, 1), (2, 'Minuteria', 1, 0.1, 0, 22, 1), (1, 'Minuteria', 1, 0.1, 0, 22, 1),"
           " (2, 'Minuteria', 1, 0.1, 0, 22, 1), (1, 'Minuteria', 1, 0.1, 0, 22, 1), (2, 'Minuteria', 1, 0.1, 0, 22, 1)"
        << Righe{{1, false, false, 0.6, 0.14}};
    // 1.005 and 2.675 are just below their halves as doubles: summed in doubles the net would be
    // 1.00 + 2.67.
    QTest::newRow("sales nets of half a cent")
        << "INSERT INTO fattdett (NumFatt, Descrizione, Um, ValoreUnitario, Sconto, AliquotaIva, Iva_ID) VALUES"
           " (1, 'Fascette', 1, 1.005, 0, 22, 1), (2, 'Fascette', 1, 2.675, 0, 22, 1)"
        << Righe{{1, false, false, 3.69, 0.81}};
    QTest::newRow("purchase nets of half a cent")
        << "INSERT INTO Movimenti (Fattura_ID, Descrizione, TotaleImponibile, AliquotaIva, Iva_ID, Scarico) VALUES"
           " (3, 'Fascette', 1.005, 22, 1, 0), (4, 'Fascette', 2.675, 22, 1, 0)"
        << Righe{{1, true, false, 3.69, 0.81}};
}

void TestServiziChiusuraIva::sommeEsatte()
{
    QFETCH(QString, inserimenti);
    QFETCH(Righe, attese);
    TestDatabase db(TestDatabase::WithSchema);
    db.exec("DELETE FROM Iva;"
            "INSERT INTO Iva (ID, Descrizione, Iva, Pa_Natura_Codice) VALUES (1, 'Iva 22%', 22, NULL);"
            "INSERT INTO fattura (ID, Num, Data, DataRegistrazione, Carico, FattNota, ScissionePagamenti, NumeroCarico, SerieFatturazione) VALUES"
            " (1, 1, '2025-08-02 00:00:00', NULL, 0, 0, 0, NULL, 'A'), (2, 2, '2025-08-02 00:00:00', NULL, 0, 0, 0, NULL, 'A'),"
            " (3, 0, '2025-08-02 00:00:00', '2025-08-02 00:00:00', 1, 0, 0, 'C-1', NULL),"
            " (4, 0, '2025-08-02 00:00:00', '2025-08-02 00:00:00', 1, 0, 0, 'C-2', NULL);");
    db.exec(inserimenti);
    const qint64 id = calcola(db, Periodicita::Trimestrale, 2025, 3);
    const contabilita::TabelleChiusura &t = contabilita::tabelle(Periodicita::Trimestrale);
    QCOMPARE(righe(db, t.righe, t.legame, id), attese);
}

// Each row's amount counts with every decimal it has, whatever its form, in an invoice, a purchase
// and the cash receipts of August 2025 (code 1 at 22%): more decimals than any typed amount, whole
// numbers, discounts of 100 or more and below 0, null quantities (the row counts for nothing),
// prices and discounts, amounts beyond a billion, a supplier's declared VAT; a receipt without
// its VAT to 4 decimals (122.00 is 100.0000; 100.00 is 81.9672, its VAT 18.03; 0.01 paid out
// is -0.0082; 10.00 at 5.5% is 9.4787). The document's block and the receipts' sums are exact,
// then rounded to the cent, however large.
void TestServiziChiusuraIva::valoriDiOgniForma_data()
{
    QTest::addColumn<QStringList>("vendite");       // quantity, price and discount of each sales row
    QTest::addColumn<QStringList>("acquisti");      // the stored net and declared VAT of each purchase row
    QTest::addColumn<QStringList>("corrispettivi"); // income, expense and rate of each cash receipt
    QTest::addColumn<Righe>("attese");
    // 0.123456 + 21 + 100 at 22%: 26.64716032; 100.12345 + 50: 33.027159.
    QTest::newRow("more than four decimals, whole numbers")
        << QStringList{"1, 0.123456, 0", "2, 10.5, 0", "4, 25, 0"} << QStringList{"100.12345, 0", "50, 0"} << QStringList{}
        << Righe{{1, true, false, 150.12, 33.03}, {1, false, false, 121.12, 26.65}};
    // 1000 × 1.00004 is 1000.04 (at four decimals it would be 1000.00); VAT 220.0088.
    QTest::newRow("a fifth decimal that counts")
        << QStringList{"1000, 1.00004, 0"} << QStringList{} << QStringList{} << Righe{{1, false, false, 1000.04, 220.01}};
    // Amounts of four decimals whose sum passes 92,233.72: 100,000.01, VAT 22,000.0022;
    // 999,999,999.99, VAT 219,999,999.9978.
    QTest::newRow("sums beyond 92,233")
        << QStringList{"1, 60000, 0", "1, 40000.01, 0"} << QStringList{"500000000, 0", "499999999.99, 0"} << QStringList{}
        << Righe{{1, true, false, 999999999.99, 220000000}, {1, false, false, 100000.01, 22000}};
    // 0 + 0 + 13.5 + 20.
    QTest::newRow("discounts of 100 or more take all, one below 0 nothing")
        << QStringList{"3, 10, 100", "1, 5, 150", "2, 7.5, 10", "2, 10, -5"} << QStringList{} << QStringList{}
        << Righe{{1, false, false, 33.5, 7.37}};
    // 0 + 3.3333 + 0.2625, the row without a quantity left out.
    QTest::newRow("no quantity, price or discount")
        << QStringList{"null, 10, 0", "1, null, 0", "1, 3.3333, null", "3, 0.1, 12.5"} << QStringList{"null, null"} << QStringList{}
        << Righe{{1, true, false, 0, 0}, {1, false, false, 3.6, 0.79}};
    // 2,000,000,000.5001 at 22%: 440,000,000.110022; the VAT of 1,500,000,000.25 is
    // 330,000,000.055, half a cent away from zero.
    QTest::newRow("beyond a billion") << QStringList{"1, 2000000000.5, 0", "1, 0.0001, 0"} << QStringList{"1500000000.25, 0"}
                                      << QStringList{}
                                      << Righe{{1, true, false, 1500000000.25, 330000000.06}, {1, false, false, 2000000000.5, 440000000.11}};
    QTest::newRow("declared VAT beyond the rate")
        << QStringList{} << QStringList{"100, 0.01", "10.05, -0.004"} << QStringList{} << Righe{{1, true, false, 110.05, 24.22}};
    // 100 + 81.9672 - 0.0082 + 9.4787; 22 + 18.03 + 0 + 0.52.
    QTest::newRow("receipts without their VAT")
        << QStringList{} << QStringList{} << QStringList{"122, 0, 22", "100, 0, 22", "0, 0.01, 22", "10, 0, 5.5"}
        << Righe{{1, false, true, 191.44, 40.55}};
    // 0.43 less 22% is 0.3525 (0.352459...): two are 0.71, where nets of two or three decimals or
    // none rounded would give 0.70; VAT 0.08 each.
    QTest::newRow("receipts' nets to four decimals")
        << QStringList{} << QStringList{} << QStringList{"0.43, 0, 22", "0.43, 0, 22"} << Righe{{1, false, true, 0.71, 0.16}};
}

void TestServiziChiusuraIva::valoriDiOgniForma()
{
    QFETCH(QStringList, vendite);
    QFETCH(QStringList, acquisti);
    QFETCH(QStringList, corrispettivi);
    QFETCH(Righe, attese);
    TestDatabase db(TestDatabase::WithSchema);
    db.exec("DELETE FROM Iva;"
            "INSERT INTO Iva (ID, Descrizione, Iva, Pa_Natura_Codice) VALUES (1, 'Iva 22%', 22, NULL);"
            "INSERT INTO fattura (ID, Num, Data, DataRegistrazione, Carico, FattNota, ScissionePagamenti, NumeroCarico, SerieFatturazione) VALUES"
            " (1, 1, '2025-08-04 00:00:00', NULL, 0, 0, 0, NULL, 'A'), (2, 0, '2025-08-01 00:00:00', '2025-08-06 00:00:00', 1, 0, 0, 'C-1', NULL)");
    for (const QString &r : std::as_const(vendite))
        db.exec(QStringLiteral("INSERT INTO fattdett (NumFatt, Descrizione, Um, ValoreUnitario, Sconto, AliquotaIva, Iva_ID) "
                               "VALUES (1, 'Riga', %1, 22, 1)").arg(r));
    for (const QString &r : std::as_const(acquisti))
        db.exec(QStringLiteral("INSERT INTO Movimenti (Fattura_ID, Descrizione, TotaleImponibile, RettificaIva, AliquotaIva, Iva_ID, Scarico) "
                               "VALUES (2, 'Riga', %1, 22, 1, 0)").arg(r));
    for (const QString &r : std::as_const(corrispettivi))
        db.exec(QStringLiteral("INSERT INTO finanzia (Data, Operazione, Entrata, Uscita, AliquotaIva, Iva_id, Corrispettivi, ContabilitaConti_ID) "
                               "VALUES ('2025-08-10 00:00:00', 'Banco', %1, 1, 1, 0)").arg(r));
    const qint64 id = calcola(db, Periodicita::Trimestrale, 2025, 3);
    const contabilita::TabelleChiusura &t = contabilita::tabelle(Periodicita::Trimestrale);
    QCOMPARE(righe(db, t.righe, t.legame, id), attese);
}

namespace {

// Codes sharing one block: 1 "Iva 22%", 6 "Iva 22% carburanti" and 8 "Iva 22% pedaggi" (22%, no
// nature), 2 "Iva 10%". The documents of one kind each, dated and registered in August 2025:
// 1 a sales invoice, 2 a sales credit note, 3 a purchase invoice, 4 a supplier credit note.
void quattroDocumenti(TestDatabase &db)
{
    db.exec("DELETE FROM Iva;"
            "INSERT INTO Iva (ID, Descrizione, Iva, Pa_Natura_Codice) VALUES (1, 'Iva 22%', 22, NULL), (6, 'Iva 22% carburanti', 22, ''),"
            " (8, 'Iva 22% pedaggi', 22, ' '), (2, 'Iva 10%', 10, NULL);"
            "INSERT INTO fattura (ID, Num, Data, DataRegistrazione, Carico, FattNota, ScissionePagamenti, NumeroCarico, SerieFatturazione) VALUES"
            " (1, 1, '2025-08-04 00:00:00', NULL, 0, 0, 0, NULL, 'A'), (2, 1, '2025-08-05 00:00:00', NULL, 0, 1, 0, NULL, 'NC'),"
            " (3, 0, '2025-08-01 00:00:00', '2025-08-06 00:00:00', 1, 0, 0, 'C-1', NULL),"
            " (4, 0, '2025-08-02 00:00:00', '2025-08-07 00:00:00', 1, 1, 0, 'NC-1', NULL)");
}

// A document's rows: a VAT code and a net each.
using Nette = QList<QPair<qint64, double>>;

// The kind of a document of these fixtures: documents 1, 5, 9 ... are sales invoices, 2, 6 ...
// sales credit notes, 3, 7 ... purchase invoices, 4, 8 ... supplier credit notes.
int tipoDi(int documento) { return (documento - 1) % 4 + 1; }

// Rows of a document, each a VAT code and a net: quantity 1 at that price, stored as the purchase
// rows' net too.
void scriviRighe(TestDatabase &db, int documento, const Nette &righe)
{
    static const char *const tabelle[] = {"fattdett (NumFatt", "NotaCreditoRighe (NotaCredito_ID", "Movimenti (Fattura_ID",
                                          "NotaCreditoCaricoRighe (NotaCredito_ID"};
    for (const auto &[iva, netto] : righe)
        preparaDati(db.conn(), QStringLiteral("INSERT INTO %1, Descrizione, Um, ValoreUnitario, Sconto, TotaleImponibile, AliquotaIva, Iva_ID) "
                                         "VALUES (:doc, 'Riga', 1, :netto, 0, :netto, :aliquota, :iva)")
                              .arg(QLatin1String(tabelle[tipoDi(documento) - 1])),
                          {{QStringLiteral(":doc"), documento},
                           {QStringLiteral(":netto"), netto},
                           {QStringLiteral(":aliquota"), iva == 2 ? 10 : 22},
                           {QStringLiteral(":iva"), iva}});
}

// The document's totals as its own rule writes them into fattura: TotImponibile, TotImposta.
QList<common::Decimale> totaliDocumento(TestDatabase &db, int documento)
{
    switch (tipoDi(documento)) {
    case 1: documenti::aggiornaTotali(db.conn(), documenti::Documento::FatturaVendita, documento); break;
    case 2: documenti::aggiornaTotali(db.conn(), documenti::Documento::NotaCreditoVendita, documento); break;
    case 3: acquisti::aggiornaTotali(db.conn(), documento); break;
    default: acquisti::aggiornaTotaliNotaCredito(db.conn(), documento); break;
    }
    QList<common::Decimale> t;
    for (const char *c : {"TotImponibile", "TotImposta"})
        t << common::Decimale::daVariant(db.scalar(QStringLiteral("select %1 from fattura where ID = %2").arg(QLatin1String(c)).arg(documento)));
    return t;
}

} // namespace

// One document whose block of 22% holds rows of two or three codes: per code, each rounded on its
// own, the codes would add up to a cent more or less than the block the document charges. The
// block is split: each code its rounded share, the rest to the code with the largest net; the
// settlement's rows add up to the document's TotImponibile and TotImposta, with the sign of its
// side, and each code keeps its row.
void TestServiziChiusuraIva::bloccoDiPiuCodici_data()
{
    QTest::addColumn<int>("documento");
    QTest::addColumn<Nette>("nette");
    QTest::addColumn<Righe>("attese");
    // 10.25 and 20.25 at 22%: 2.255 and 4.455, 2.26 + 4.46 = 6.72 per code; the block, 30.50, 6.71.
    const Nette vat{{1, 10.25}, {6, 20.25}};
    QTest::newRow("invoice: the larger net gives back the cent")
        << 1 << vat << Righe{{1, false, false, 10.25, 2.26}, {6, false, false, 20.25, 4.45}};
    QTest::newRow("invoice: the larger net is the first code's")
        << 1 << Nette{{6, 10.25}, {1, 20.25}} << Righe{{1, false, false, 20.25, 4.45}, {6, false, false, 10.25, 2.26}};
    // Nets of half a cent: 10.005 and 20.005 are 10.01 and 20.01 each, 30.01 together.
    QTest::newRow("invoice: a taxable cent") << 1 << Nette{{1, 10.005}, {6, 20.005}}
                                             << Righe{{1, false, false, 10.01, 2.20}, {6, false, false, 20.00, 4.40}};
    QTest::newRow("invoice: equal nets, the lower code") << 1 << Nette{{6, 10.25}, {1, 10.25}}
                                                        << Righe{{1, false, false, 10.25, 2.25}, {6, false, false, 10.25, 2.26}};
    // Three codes, 2.26 + 2.26 + 4.46 = 8.98 against 40.75 at 22% = 8.97; the 10% block alone.
    QTest::newRow("invoice: three codes and another rate")
        << 1 << Nette{{1, 10.25}, {8, 10.25}, {2, 5.05}, {6, 20.25}}
        << Righe{{1, false, false, 10.25, 2.26}, {2, false, false, 5.05, 0.51}, {6, false, false, 20.25, 4.45}, {8, false, false, 10.25, 2.26}};
    QTest::newRow("credit note: the same on the other side")
        << 2 << vat << Righe{{1, false, false, -10.25, -2.26}, {6, false, false, -20.25, -4.45}};
    QTest::newRow("purchase invoice") << 3 << vat << Righe{{1, true, false, 10.25, 2.26}, {6, true, false, 20.25, 4.45}};
    QTest::newRow("supplier credit note") << 4 << vat << Righe{{1, true, false, -10.25, -2.26}, {6, true, false, -20.25, -4.45}};
}

void TestServiziChiusuraIva::bloccoDiPiuCodici()
{
    QFETCH(int, documento);
    QFETCH(Nette, nette);
    QFETCH(Righe, attese);
    TestDatabase db(TestDatabase::WithSchema);
    quattroDocumenti(db);
    scriviRighe(db, documento, nette);
    const QList<common::Decimale> documentoTotali = totaliDocumento(db, documento);
    const qint64 id = calcola(db, Periodicita::Trimestrale, 2025, 3);
    const contabilita::TabelleChiusura &t = contabilita::tabelle(Periodicita::Trimestrale);
    const Righe scritte = righe(db, t.righe, t.legame, id);
    QCOMPARE(scritte, attese);
    // The header: purchases (net, VAT) at 1-2, sales at 3-4; a credit note's side is negative.
    const QList<double> h = testata(db, Periodicita::Trimestrale, id);
    const int segno = documento % 2 == 0 ? -1 : 1;
    QCOMPARE(documento >= 3 ? h.mid(1, 2) : h.mid(3, 2),
             (QList<double>{(segno * documentoTotali[0]).toDouble(), (segno * documentoTotali[1]).toDouble()}));
}

// A period of documents of the two fuel and ordinary codes, each with a cent of difference between
// per-code and per-block rounding: the settlement's figures of each side equal the sum of the
// documents' own TotImponibile and TotImposta (credit notes subtracted), by quarter and by month.
void TestServiziChiusuraIva::periodoComeIDocumenti_data()
{
    QTest::addColumn<bool>("mensile");
    QTest::newRow("quarter") << false;
    QTest::newRow("month") << true;
}

void TestServiziChiusuraIva::periodoComeIDocumenti()
{
    QFETCH(bool, mensile);
    TestDatabase db(TestDatabase::WithSchema);
    quattroDocumenti(db);
    // Four more documents of each kind (ids 5 to 20), in August too.
    for (int k = 1; k <= 4; ++k)
        db.exec(QStringLiteral("INSERT INTO fattura (ID, Num, Data, DataRegistrazione, Carico, FattNota, ScissionePagamenti, NumeroCarico) "
                               "SELECT ID + %1, Num + %2, Data, DataRegistrazione, Carico, FattNota, 0, NumeroCarico FROM fattura WHERE ID <= 4")
                    .arg(4 * k)
                    .arg(k));
    // Each document: the two 22% codes with 10.25 × m and 20.25 + m cents, 3.15 × m at 10% and
    // 0.05 × m at the third 22% code; the sums of their own figures by side, [purchases, sales] × [net, VAT].
    common::Decimale somme[2][2];
    for (int d = 1; d <= 20; ++d) {
        const int m = 1 + d % 7;
        scriviRighe(db, d, {{1, 10.25 * m}, {6, (2025 + m) / 100.0}, {2, 315 * m / 100.0}, {8, 5 * m / 100.0}});
        const QList<common::Decimale> t = totaliDocumento(db, d);
        const int lato = tipoDi(d) >= 3 ? 0 : 1, segno = tipoDi(d) % 2 == 0 ? -1 : 1;
        somme[lato][0] += segno * t[0];
        somme[lato][1] += segno * t[1];
    }
    const Periodicita p = mensile ? Periodicita::Mensile : Periodicita::Trimestrale;
    const qint64 id = calcola(db, p, 2025, mensile ? 8 : 3);
    const QList<double> h = testata(db, p, id);
    QCOMPARE(h.mid(1, 4), (QList<double>{somme[0][0].toDouble(), somme[0][1].toDouble(), somme[1][0].toDouble(), somme[1][1].toDouble()}));
    QCOMPARE(h[7], somme[1][1].toDouble()); // debit: the sales VAT
    QCOMPARE(h[8], somme[0][1].toDouble()); // credit: the purchases' VAT
    // Every code keeps its own row on each side.
    const contabilita::TabelleChiusura &t = contabilita::tabelle(p);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from %1 where %2 = %3").arg(t.righe, t.legame).arg(id)).toInt(), 8);
}

// A code that rows name cannot be deleted, whoever deletes it; an unused one can.
void TestServiziChiusuraIva::codiciInUso_data()
{
    QTest::addColumn<QString>("tabella");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("usi"); // the message's list of uses, empty: deleted
    QTest::newRow("fuel code on purchase rows") << "Iva" << qint64(6) << "- righe di fatture di acquisto: 2";
    QTest::newRow("code on sales rows, a tariff and the cash book")
        << "Iva" << qint64(1) << "- righe di fatture di vendita: 2\n- righe di fatture di acquisto: 1\n- tariffe: 1\n- righe di prima nota: 1";
    QTest::newRow("unused code") << "Iva" << qint64(2) << "";
    QTest::newRow("payment method of a customer") << "ModPagamento" << qint64(7) << "- clienti: 1";
    QTest::newRow("account on a sales row") << "ContabilitaConti" << qint64(101) << "- righe di fatture di vendita: 1";
    QTest::newRow("grouping of a used account") << "ContabilitaRaggruppamenti" << qint64(10) << "- righe di fatture di vendita: 1";
    QTest::newRow("class of a used account") << "ContabilitaClassi" << qint64(1) << "- righe di fatture di vendita: 1";
    QTest::newRow("class of unused accounts") << "ContabilitaClassi" << qint64(2) << "";
}

void TestServiziChiusuraIva::codiciInUso()
{
    QFETCH(QString, tabella);
    QFETCH(qint64, id);
    QFETCH(QString, usi);
    TestDatabase db(TestDatabase::WithSchema);
    dueAnni(db);
    db.exec("UPDATE fattdett SET ContabilitaConti_ID = 101 WHERE NumFatt = 3;"
            "INSERT INTO prezziar (Descrizione, Iva_Id) VALUES ('Traino', 1);"
            "INSERT INTO finanzia (Data, Operazione, Entrata, Iva_id, Corrispettivi) VALUES ('2025-11-02 00:00:00', 'Incasso', 10, 1, 1);"
            "INSERT INTO ModPagamento (id, Descrizione) VALUES (7, 'Bonifico');"
            "INSERT INTO Clienti (Cognome, Pagamento_ID) VALUES ('Rossi', 7);"
            "INSERT INTO ContabilitaClassi (Id, Descrizione) VALUES (1, 'Ricavi'), (2, 'Costi');"
            "INSERT INTO ContabilitaRaggruppamenti (Id, Descrizione, Classe_ID) VALUES (10, 'Servizi', 1), (20, 'Acquisti', 2);"
            "INSERT INTO ContabilitaConti (ID, Descrizione, Raggruppamento_ID) VALUES (101, 'Soccorsi', 10), (201, 'Ricambi', 20)");
    const auto conta = [&] { return db.scalar(QStringLiteral("select count(*) from %1").arg(tabella)).toInt(); };
    const int prima = conta();
    codici::UsiCodice trovati;
    if (tabella.startsWith(QLatin1String("Contabilita"))) {
        trovati = contabilita::usiNelPiano(db.conn(), tabella, id);
        const contabilita::Eliminati e = tabella == QLatin1String("ContabilitaClassi") ? contabilita::eliminaClasse(db.conn(), id)
                                         : tabella == QLatin1String("ContabilitaRaggruppamenti") ? contabilita::eliminaRaggruppamento(db.conn(), id)
                                                                                                  : contabilita::eliminaConto(db.conn(), id);
        QCOMPARE(e.usi.size(), trovati.size());
    } else {
        trovati = codici::usiDelCodice(db.conn(), tabella, id);
        QCOMPARE(codici::eliminaCodice(db.conn(), tabella, id).size(), trovati.size());
    }
    const QString messaggio = codici::messaggioCodiceInUso(trovati);
    if (usi.isEmpty()) {
        QVERIFY(trovati.isEmpty());
        QCOMPARE(conta(), prima - 1);
    } else {
        QVERIFY2(messaggio.contains(u'\n' + usi + u'\n'), qPrintable(messaggio));
        QVERIFY(messaggio.contains(QStringLiteral("Sostituirlo dove è usato")));
        QCOMPARE(conta(), prima);
    }
}

namespace {

// The chart: class Ricavi (grouping Servizi: 101 Soccorsi, 102 Custodie), class Costi (grouping
// Acquisti: 201 Ricambi, 202 Manutenzioni), and 301 Cassa, the receipts account; cash-book rows
// of the year: an income of 500.50 on 101, an expense of 70.25 on 201, a row with both on 202,
// and one without an account.
void pianoChiusura(TestDatabase &db)
{
    db.exec("INSERT INTO ContabilitaClassi (Id, Descrizione) VALUES (1, 'Ricavi'), (2, 'Costi');"
            "INSERT INTO ContabilitaRaggruppamenti (Id, Descrizione, Classe_ID) VALUES (10, 'Servizi', 1), (20, 'Acquisti', 2), (30, 'Liquidità', 1);"
            "INSERT INTO ContabilitaConti (ID, Descrizione, Raggruppamento_ID) VALUES (101, 'Soccorsi', 10), (102, 'Custodie', 10),"
            " (201, 'Ricambi', 20), (202, 'Manutenzioni', 20), (301, 'Cassa', 30);"
            "UPDATE opzioni SET conto_ID_Predefinito_su_Corrispettivi = 301;"
            "INSERT INTO finanzia (Data, Operazione, Entrata, Uscita, Corrispettivi, ContabilitaConti_ID) VALUES"
            " ('2025-03-01 00:00:00', 'Incasso contanti', 500.5, 0, 0, 101), ('2025-12-31 23:59:59', 'Bollo', 0, 70.25, 0, 201),"
            " ('2025-06-01 00:00:00', 'Giroconto', 10, 4, 0, 202), ('2025-06-02 00:00:00', 'Senza conto', 99, 0, 0, NULL),"
            " ('2026-01-01 00:00:00', 'Anno dopo', 1000, 0, 0, 101)");
}

QMap<qint64, QList<double>> righeBilancio(TestDatabase &db, const QString &pc)
{
    db::Query q(&db.conn());
    q.setSql(QStringLiteral("select ContabilitaConti_ID, TotaleImponibile, DescrizioneData from TempBilancio where NomeComputer = '%1'").arg(pc));
    q.open();
    QMap<qint64, QList<double>> m;
    for (q.first(); !q.eof(); q.next()) {
        m[q.fieldByName("ContabilitaConti_ID").asLargeInt()] << q.fieldByName("TotaleImponibile").asFloat();
        if (q.fieldByName("DescrizioneData").asString() != QLatin1String("Dal 01/01/2025 al 31/12/2025") &&
            q.fieldByName("DescrizioneData").asString() != QLatin1String("Dal 01/01/2025 al 30/06/2025"))
            m[-1] << 1;
    }
    return m;
}

} // namespace

// The year's balance, by hand. 101: sales 1000 + 300 + 200 + 150 + 500 + 1000 (the split-payment
// invoice counts here) less the credit note 100, plus the income 500.50 = 3550.50. 102: 90 - 40
// = 50. 201: purchases -(400 + 250 + 1000) (the row taken back is left out) + 50 - 70.25 =
// -1670.25. 202: -(80 + 60) + 30 + 10 - 4 = -104. 301: receipts 100 - 10 + 50/1.22 (40.9836) =
// 130.98.
void TestServiziChiusuraIva::bilancio()
{
    TestDatabase db(TestDatabase::WithSchema);
    anno(db);
    pianoChiusura(db);
    // A cash receipt counts through the receipts only, never on an account of its own.
    db.exec("UPDATE finanzia SET ContabilitaConti_ID = 201 WHERE Operazione = 'Incasso banco'");
    const auto per = contabilita::periodoStampa(QStringLiteral("01/01/2025"), QStringLiteral("31/12/2025"));
    QVERIFY(per);
    QCOMPARE(contabilita::calcolaBilancio(db.conn(), QStringLiteral("PC1"), *per), 5);
    const QMap<qint64, QList<double>> atteso{{101, {3550.5}}, {102, {50}}, {201, {-1670.25}}, {202, {-104}}, {301, {130.98}}};
    QCOMPARE(righeBilancio(db, QStringLiteral("PC1")), atteso);

    // One day: 31 December up to 23:59:59.
    const auto giorno = contabilita::periodoStampa(QStringLiteral("31/12/2025"), QStringLiteral("31/12/2025"));
    QCOMPARE(contabilita::calcolaBilancio(db.conn(), QStringLiteral("PC1"), *giorno), 1);
    QCOMPARE(db.scalar("select TotaleImponibile from TempBilancio").toDouble(), -70.25);
    QVERIFY(!contabilita::periodoStampa(QStringLiteral("31/02/2025"), QStringLiteral("31/12/2025")));
    QVERIFY(!contabilita::periodoStampa(QStringLiteral("01/01/2025"), QStringLiteral("  /  /    ")));
}

// What the print splits on: costs (a negative net) marked Carico, each account's VAT from its
// document rows at their rates (101: 220 + 73.3326 - 7.3326 + 110 + 220 - 22 = 594.00; 102: 9 - 4;
// 201: -363 + 11; 202: -8 + 0 + 3), and the receipts row with its VAT (22 - 1 + 9.02 on 50/1.22).
void TestServiziChiusuraIva::bilancioCostiERicavi()
{
    TestDatabase db(TestDatabase::WithSchema);
    anno(db);
    pianoChiusura(db);
    const auto per = contabilita::periodoStampa(QStringLiteral("01/01/2025"), QStringLiteral("31/12/2025"));
    contabilita::calcolaBilancio(db.conn(), QStringLiteral("PC1"), *per);
    db::Query q(&db.conn());
    q.setSql("select ContabilitaConti_ID, TotaleImponibile, TotaleIva, Carico, Corrispettivi from TempBilancio order by ContabilitaConti_ID");
    q.open();
    QStringList righe;
    for (q.first(); !q.eof(); q.next())
        righe << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(q.fieldByName("ContabilitaConti_ID").asString(), QString::number(q.fieldByName("TotaleImponibile").asFloat(), 'f', 2),
                          QString::number(q.fieldByName("TotaleIva").asFloat(), 'f', 2),
                          q.fieldByName("Carico").asBoolean() ? QStringLiteral("costo") : QStringLiteral("ricavo"),
                          q.fieldByName("Corrispettivi").asBoolean() ? QStringLiteral("corrispettivi") : QStringLiteral("-"));
    QCOMPARE(righe, (QStringList{"101 3550.50 594.00 ricavo -", "102 50.00 5.00 ricavo -", "201 -1670.25 -352.00 costo -",
                                 "202 -104.00 -5.00 costo -", "301 130.98 30.02 ricavo corrispettivi"}));
}

void TestServiziChiusuraIva::bilancioValoriDiOgniForma_data()
{
    QTest::addColumn<QStringList>("vendite");  // quantity, price and discount of each sales row (account 101, 22%)
    QTest::addColumn<QStringList>("acquisti"); // the stored net of each purchase row (account 201, 22%)
    QTest::addColumn<QStringList>("atteso");   // each account's net and VAT
    // 0.123456 + 21 + 100; -(100.12345 + 50).
    QTest::newRow("more than four decimals, whole numbers")
        << QStringList{"1, 0.123456, 0", "2, 10.5, 0", "4, 25, 0"} << QStringList{"100.12345", "50"}
        << QStringList{"101 121.12 26.65", "201 -150.12 -33.03"};
    // 0 + 0 + 13.5 + 20.
    QTest::newRow("discounts of 100 or more take all, one below 0 nothing")
        << QStringList{"3, 10, 100", "1, 5, 150", "2, 7.5, 10", "2, 10, -5"} << QStringList{} << QStringList{"101 33.50 7.37"};
    // 0 + 0 + 3.3333 + 0.2625.
    QTest::newRow("no quantity or price, no discount")
        << QStringList{"null, 10, 0", "1, null, 0", "1, 3.3333, null", "3, 0.1, 12.5"} << QStringList{} << QStringList{"101 3.60 0.79"};
    // 2,000,000,000.5001; the VAT of -1,500,000,000.25 is -330,000,000.055, half a cent away from zero.
    QTest::newRow("beyond a billion") << QStringList{"1, 2000000000.5, 0", "1, 0.0001, 0"} << QStringList{"1500000000.25"}
                                      << QStringList{"101 2000000000.50 440000000.11", "201 -1500000000.25 -330000000.06"};
}

// Each row's amount counts with every decimal it has, whatever its form: more decimals than any
// typed amount, discounts of 100 or more and below 0, null quantities, prices and discounts,
// amounts beyond a billion; the sums of an account and rate are exact, then rounded to the cent.
void TestServiziChiusuraIva::bilancioValoriDiOgniForma()
{
    QFETCH(QStringList, vendite);
    QFETCH(QStringList, acquisti);
    QFETCH(QStringList, atteso);
    TestDatabase db(TestDatabase::WithSchema);
    db.exec("INSERT INTO ContabilitaClassi (Id, Descrizione) VALUES (1, 'Ricavi');"
            "INSERT INTO ContabilitaRaggruppamenti (Id, Descrizione, Classe_ID) VALUES (10, 'Servizi', 1);"
            "INSERT INTO ContabilitaConti (ID, Descrizione, Raggruppamento_ID) VALUES (101, 'Soccorsi', 10), (201, 'Ricambi', 10);"
            "INSERT INTO fattura (ID, Num, Data, DataRegistrazione, Carico, FattNota) VALUES "
            "(1, 1, '2025-05-10 00:00:00', NULL, 0, 0), (2, 2, '2025-05-09 00:00:00', '2025-05-10 00:00:00', 1, 0)");
    for (const QString &r : std::as_const(vendite))
        db.exec(QStringLiteral("INSERT INTO fattdett (NumFatt, Um, ValoreUnitario, Sconto, AliquotaIva, ContabilitaConti_ID) "
                               "VALUES (1, %1, 22, 101)").arg(r));
    for (const QString &r : std::as_const(acquisti))
        db.exec(QStringLiteral("INSERT INTO Movimenti (Fattura_ID, TotaleImponibile, AliquotaIva, ContabilitaConti_ID, Scarico) "
                               "VALUES (2, %1, 22, 201, 0)").arg(r));
    const auto per = contabilita::periodoStampa(QStringLiteral("01/01/2025"), QStringLiteral("31/12/2025"));
    QCOMPARE(contabilita::calcolaBilancio(db.conn(), QStringLiteral("PC1"), *per), int(atteso.size()));
    db::Query q(&db.conn());
    q.setSql("select ContabilitaConti_ID, TotaleImponibile, TotaleIva from TempBilancio order by ContabilitaConti_ID");
    q.open();
    QStringList righe;
    for (q.first(); !q.eof(); q.next())
        righe << QStringLiteral("%1 %2 %3").arg(q.fieldByName("ContabilitaConti_ID").asString(),
                                                QString::number(q.fieldByName("TotaleImponibile").asFloat(), 'f', 2),
                                                QString::number(q.fieldByName("TotaleIva").asFloat(), 'f', 2));
    QCOMPARE(righe, atteso);
}

void TestServiziChiusuraIva::bilancioDueVolteEPostazioni()
{
    TestDatabase db(TestDatabase::WithSchema);
    anno(db);
    pianoChiusura(db);
    preparaDati(db.conn(), "insert into TempBilancio (NomeComputer, ContabilitaConti_ID, TotaleImponibile) values ('PC2', 101, 1)");
    const auto per = contabilita::periodoStampa(QStringLiteral("01/01/2025"), QStringLiteral("30/06/2025"));
    contabilita::calcolaBilancio(db.conn(), QStringLiteral("PC1"), *per);
    const QMap<qint64, QList<double>> prima = righeBilancio(db, QStringLiteral("PC1"));
    contabilita::calcolaBilancio(db.conn(), QStringLiteral("PC1"), *per);
    QVERIFY(!prima.contains(-1)); // every row carries the period's label
    QCOMPARE(righeBilancio(db, QStringLiteral("PC1")), prima);
    QCOMPARE(db.scalar("select count(*) from TempBilancio where NomeComputer = 'PC2'").toInt(), 1);
}

// The statement of account 201: purchases by registration date, the supplier credit note, a cash
// receipt and the cash-book expense, each with its own amount; the row taken back is left out.
void TestServiziChiusuraIva::situazioneConto()
{
    TestDatabase db(TestDatabase::WithSchema);
    anno(db);
    pianoChiusura(db);
    db.exec(QStringLiteral("UPDATE NotaCreditoCaricoRighe SET Descrizione = '%1' WHERE NotaCredito_ID = 31").arg(QString(300, 'x')));
    // A cash receipt booked to the account is listed like any cash-book income.
    db.exec("UPDATE finanzia SET ContabilitaConti_ID = 201 WHERE Operazione = 'Incasso banco'");
    const auto per = contabilita::periodoStampa(QStringLiteral("01/01/2025"), QStringLiteral("31/12/2025"));
    QCOMPARE(contabilita::calcolaSituazioneConto(db.conn(), QStringLiteral("PC1"), 201, *per), 6);
    db::Query q(&db.conn());
    q.setSql("select * from TempContabilitaConto where NomeComputer = 'PC1' order by Id");
    q.open();
    QStringList righe;
    for (q.first(); !q.eof(); q.next())
        righe << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                     .arg(q.fieldByName("Tipologia").asString(), q.fieldByName("DescrizioneTipologia").asString(),
                          QString::number(q.fieldByName("TotaleImponibile").asFloat(), 'f', 2), q.fieldByName("NumeroDocumento").asString(),
                          q.fieldByName("ProgressivoCarico").asString(), QString::number(q.fieldByName("Descrizione").asString().size()),
                          q.fieldByName("DescrizioneData").asString());
    const QString l = QStringLiteral("Dal 01/01/2025 al 31/12/2025");
    QCOMPARE(righe, (QStringList{"3 Fatture di Acquisto 250.00 F-12 1 7 " + l, "3 Fatture di Acquisto 400.00 F-77 3 7 " + l,
                                 "3 Fatture di Acquisto 1000.00 F-90 4 14 " + l, "4 Note di Credito da Fornitore 50.00 NC-5 1 250 " + l,
                                 "5 Prima Nota in Dare 122.00   13 " + l, "6 Prima Nota in Avere 70.25   5 " + l}));
    // Sales rows carry the line's net and the invoice number; a second build replaces the first.
    QCOMPARE(contabilita::calcolaSituazioneConto(db.conn(), QStringLiteral("PC1"), 102, *per), 2);
    QCOMPARE(db.scalar("select TotaleImponibile from TempContabilitaConto where Tipologia = 1").toDouble(), 90.0);
    QCOMPARE(db.scalar("select NumeroDocumento from TempContabilitaConto where Tipologia = 1").toString(), QStringLiteral("1"));
    QCOMPARE(db.scalar("select SerieFatturazione from TempContabilitaConto where Tipologia = 2").toString(), QStringLiteral("NC"));
    QCOMPARE(db.scalar("select TotaleImponibile from TempContabilitaConto where Tipologia = 2").toDouble(), 40.0);
    // A cash-book row with both an income and an expense is listed twice.
    QCOMPARE(contabilita::calcolaSituazioneConto(db.conn(), QStringLiteral("PC1"), 202, *per), 5);
    QCOMPARE(db.scalar("select count(*) from TempContabilitaConto").toInt(), 5);
    QCOMPARE(db.scalar("select TotaleImponibile from TempContabilitaConto where Tipologia = 5").toDouble(), 10.0);
    QCOMPARE(db.scalar("select TotaleImponibile from TempContabilitaConto where Tipologia = 6").toDouble(), 4.0);
}

namespace {

// Account 101 (chart of `piano`) with hundreds of movements of amounts a double does not hold:
// 600 sales rows of 3 × 0.10 (0.30 each), 7 credit-note rows of 0.70 less 10% (0.63), 251
// cash-book incomes of 0.10 and 3 expenses of 0.20, beside the income of 500.50 of `piano`.
void moltiMovimenti(TestDatabase &db)
{
    pianoChiusura(db);
    db::Transaction t(db.conn());
    auto &c = db.conn();
    for (int f = 0; f < 12; ++f)
        preparaDati(c, "insert into fattura (ID, Num, Data, Carico, FattNota, SerieFatturazione) values (:id, :n, :d, false, false, 'A')",
                  {{":id", 100 + f}, {":n", f + 1}, {":d", QDateTime(QDate(2025, f + 1, 10), QTime(0, 0))}});
    preparaDati(c, "insert into fattura (ID, Num, Data, Carico, FattNota, SerieFatturazione) values (200, 1, :d, false, true, 'NC')",
              {{":d", QDateTime(QDate(2025, 9, 1), QTime(0, 0))}});
    for (int i = 0; i < 600; ++i)
        preparaDati(c, "insert into fattdett (NumFatt, Descrizione, Um, ValoreUnitario, Sconto, AliquotaIva, Iva_ID, ContabilitaConti_ID) "
                  "values (:f, :d, 3, 0.1, 0, 22, 1, 101)",
                  {{":f", 100 + i % 12}, {":d", QStringLiteral("Riga %1").arg(i)}});
    for (int i = 0; i < 7; ++i)
        preparaDati(c, "insert into NotaCreditoRighe (NotaCredito_ID, Descrizione, Um, ValoreUnitario, Sconto, AliquotaIva, Iva_Id, "
                  "ContabilitaConti_ID) values (200, 'Storno', 1, 0.7, 10, 10, 2, 101)");
    for (int i = 0; i < 254; ++i)
        preparaDati(c, "insert into finanzia (Data, Operazione, Entrata, Uscita, Corrispettivi, ContabilitaConti_ID) values (:d, 'Movimento', "
                  ":e, :u, false, 101)",
                  {{":d", QDateTime(QDate(2025, 1, 1).addDays(i), QTime(9, 0))}, {":e", i < 251 ? 0.1 : 0.0}, {":u", i < 251 ? 0.0 : 0.2}});
    t.commit();
}

// This workstation's statement: per kind, its rows, their amounts in cents summed exactly and the
// distinct amounts; and whether the rows come kind after kind, each in date order.
struct Estratto {
    QMap<int, int> righe;
    QMap<int, qint64> centesimi;
    QMap<int, QList<double>> importi;
    bool inOrdine = true;
};

Estratto estratto(TestDatabase &db)
{
    db::Query q(&db.conn());
    q.setSql("select Tipologia, TotaleImponibile, DataDocumento from TempContabilitaConto where NomeComputer = 'PC1' order by Id");
    q.open();
    Estratto e;
    int tipo = 0;
    QDateTime data;
    for (q.first(); !q.eof(); q.next()) {
        const int t = q.fieldByName("Tipologia").asInteger();
        const double importo = q.fieldByName("TotaleImponibile").asFloat();
        const QDateTime d = q.fieldByName("DataDocumento").asDateTime();
        if (t != tipo) {
            e.inOrdine = e.inOrdine && !e.righe.contains(t);
            tipo = t;
        } else if (d.isValid() && data.isValid() && d < data) {
            e.inOrdine = false;
        }
        data = d;
        ++e.righe[t];
        e.centesimi[t] += qRound64(importo * 100);
        if (!e.importi[t].contains(importo)) e.importi[t] << importo;
    }
    return e;
}

} // namespace

// The statement of a busy account holds every movement once, kind after kind in date order, each
// with its own amount exact to the cent (0.30, not 3 × 0.10 in binary); the balance of the same
// account adds them exactly: 180.00 - 4.41 + 25.10 + 500.50 - 0.60 = 700.59.
void TestServiziChiusuraIva::situazioneContoEBilancioAlCentesimo()
{
    TestDatabase db(TestDatabase::WithSchema);
    moltiMovimenti(db);
    const auto per = contabilita::periodoStampa(QStringLiteral("01/01/2025"), QStringLiteral("31/12/2025"));
    QVERIFY(per);
    QCOMPARE(contabilita::calcolaSituazioneConto(db.conn(), QStringLiteral("PC1"), 101, *per), 600 + 7 + 252 + 3);
    const Estratto e = estratto(db);
    QCOMPARE(e.righe, (QMap<int, int>{{1, 600}, {2, 7}, {5, 252}, {6, 3}}));
    QCOMPARE(e.centesimi, (QMap<int, qint64>{{1, 18000}, {2, 441}, {5, 2510 + 50050}, {6, 60}}));
    QVERIFY(e.inOrdine);
    // Each amount as the exact figure gives it, not as binary arithmetic would drift.
    QCOMPARE(e.importi[1].size(), 1);
    QVERIFY(e.importi[1].first() == 0.3);
    QCOMPARE(e.importi[2].size(), 1);
    QVERIFY(e.importi[2].first() == 0.63);
    QCOMPARE(e.importi[6], QList<double>{0.2});
    QCOMPARE(db.scalar("select count(*) from TempContabilitaConto where DescrizioneData = 'Dal 01/01/2025 al 31/12/2025' and "
                       "ContabilitaConti_ID = 101").toInt(), 862);
    QCOMPARE(db.scalar("select count(distinct Descrizione) from TempContabilitaConto where Tipologia = 1").toInt(), 600);

    QCOMPARE(contabilita::calcolaBilancio(db.conn(), QStringLiteral("PC1"), *per), 3);
    QVERIFY(db.scalar("select TotaleImponibile from TempBilancio where ContabilitaConti_ID = 101").toDouble() == 700.59);
    QVERIFY(db.scalar("select TotaleImponibile from TempBilancio where ContabilitaConti_ID = 201").toDouble() == -70.25);
    QVERIFY(db.scalar("select TotaleImponibile from TempBilancio where ContabilitaConti_ID = 202").toDouble() == 6.0);
}

// A statement whose rows the database refuses leaves the previous one whole, and the caller gets
// the database's reason to show.
void TestServiziChiusuraIva::situazioneContoRifiutataLasciaLaPrecedente()
{
    TestDatabase db(TestDatabase::WithSchema);
    moltiMovimenti(db);
    const auto per = contabilita::periodoStampa(QStringLiteral("01/01/2025"), QStringLiteral("31/12/2025"));
    QCOMPARE(contabilita::calcolaSituazioneConto(db.conn(), QStringLiteral("PC1"), 201, *per), 1);
    const Estratto prima = estratto(db);
    rifiutaScrittura(db.conn(), QStringLiteral("TempContabilitaConto"), QStringLiteral("insert"));
    QString messaggio;
    try {
        contabilita::calcolaSituazioneConto(db.conn(), QStringLiteral("PC1"), 101, *per);
    } catch (const db::DbError &e) {
        messaggio = e.message();
    }
    QVERIFY2(messaggio.contains(QStringLiteral("scrittura rifiutata")), qPrintable(messaggio));
    const Estratto dopo = estratto(db);
    QCOMPARE(dopo.righe, prima.righe);
    QCOMPARE(dopo.centesimi, prima.centesimi);
    QCOMPARE(db.scalar("select count(*) from TempContabilitaConto").toInt(), 1);
}

// The statement of an account sends as many statements for one movement as for hundreds: on the
// server each is a round trip, and a busy account has tens of thousands of movements a year.
void TestServiziChiusuraIva::situazioneContoIstruzioniFisse()
{
    TestDatabase db(TestDatabase::WithSchema);
    moltiMovimenti(db);
    const auto per = contabilita::periodoStampa(QStringLiteral("01/01/2025"), QStringLiteral("31/12/2025"));
    const auto istruzioni = [&](qint64 conto, int righe) {
        int n = 0;
        const auto prima = db::osservaIstruzioni([&n](const QString &, const QVariantList &) { ++n; });
        const int scritte = contabilita::calcolaSituazioneConto(db.conn(), QStringLiteral("PC1"), conto, *per);
        db::osservaIstruzioni(prima);
        [&] { QCOMPARE(scritte, righe); }();
        return n;
    };
    const int una = istruzioni(201, 1);
    QVERIFY(una > 0);
    QCOMPARE(istruzioni(101, 862), una);
}

// The statement of an account of a few rows beside a busy one reads that account's rows by key:
// each source through its index of the account and the document (the document rows) or the date
// (the cash book), none of the tables that grow with the years whole. Planned by each engine as
// the statement runs.
void TestServiziChiusuraIva::situazioneContoLeggeSoloIlConto()
{
    TestDatabase db(TestDatabase::WithSchema);
    moltiMovimenti(db);
    auto &c = db.conn();
    preparaDati(c, "insert into fattura (ID, NumeroCarico, Data, DataRegistrazione, Carico, FattNota) values "
              "(300, 'A-1', #5/2/2025#, #5/3/2025#, true, false), (301, 'NC-1', #5/4/2025#, #5/5/2025#, true, true)");
    preparaDati(c, "insert into Movimenti (Fattura_ID, Descrizione, TotaleImponibile, AliquotaIva, Scarico, ContabilitaConti_ID) values "
              "(300, 'Olio', 40, 22, false, 102), (300, 'Filtro', 10, 22, false, 101)");
    preparaDati(c, "insert into NotaCreditoCaricoRighe (NotaCredito_ID, Descrizione, TotaleImponibile, AliquotaIva, ContabilitaConti_ID) "
              "values (301, 'Reso', 5, 22, 102)");
    preparaDati(c, "insert into fattdett (NumFatt, Descrizione, Um, ValoreUnitario, Sconto, AliquotaIva, ContabilitaConti_ID) values "
              "(103, 'Custodia', 2, 15, 0, 22, 102)");
    preparaDati(c, "insert into NotaCreditoRighe (NotaCredito_ID, Descrizione, Um, ValoreUnitario, Sconto, AliquotaIva, ContabilitaConti_ID) "
              "values (200, 'Storno custodia', 1, 15, 0, 22, 102)");
    preparaDati(c, "insert into finanzia (Data, Operazione, Entrata, Uscita, Corrispettivi, ContabilitaConti_ID) values "
              "(#7/1/2025#, 'Custodia pagata', 30, 0, false, 102), (#7/2/2025#, 'Custodia resa', 0, 15, false, 102)");
    const auto per = contabilita::periodoStampa(QStringLiteral("01/01/2025"), QStringLiteral("31/12/2025"));
    IstruzioniOsservate osservate;
    QCOMPARE(contabilita::calcolaSituazioneConto(c, QStringLiteral("PC1"), 102, *per), 6);
    osservate.ferma();
    const QStringList intere = osservate.lettureIntere(c, tabelleCheCrescono());
    QVERIFY2(intere.isEmpty(), qPrintable(intere.join(u'\n')));
    const QString piani = osservate.piani(c).join(u'\n');
    for (const char *indice : {"ix_fattdett_ContabilitaConti_ID_NumFatt", "ix_NotaCreditoRighe_ContabilitaConti_ID_NotaCredito_ID",
                               "ix_Movimenti_ContabilitaConti_ID_Fattura_ID", "ix_NotaCreditoCaricoRighe_ContabilitaConti_ID_NotaCredito_ID",
                               "ix_finanzia_ContabilitaConti_ID_Data"})
        QVERIFY2(piani.contains(QLatin1String(indice), Qt::CaseInsensitive), qPrintable(QLatin1String(indice) + u'\n' + piani));
}

#include "moc_tst_chiusuraiva.cpp"
