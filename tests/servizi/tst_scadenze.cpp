/*
 * Checks how the scadenze services build, update, refuse and remove a document's instalments
 * (FatturaScadenze) and their cash-book rows (finanzia), for all four sales and purchase kinds.
 * Helpers insert a payment method and a document header by SQL. They read instalments and
 * cash-book rows back into plain structs, with amounts in integer cents and dates as dd/MM/yyyy
 * text, and they can record a payment on an instalment. A typical test sets the options, inserts a
 * method and a header, calls generaScadenze (false for a rebuild, true for an update), and
 * compares what was stored. Each test uses its own database and the tests' clock.
 */
#include "tst_scadenze.h"

#include "common/Decimale.h"
#include "db/Query.h"
#include "documenti/services/Scadenze.h"
#include "support/TestCore.h"

#include <QTest>
#include <algorithm>
#include <cmath>

using namespace testing_support;
using documenti::Documento;

namespace {

// This is the default document date; every expected text and due date in this file counts from it
// unless a data row sets another.
const QDate Data15Gennaio(2024, 1, 15);

// A payment method: n instalments, the day counts (30, 60, 90 ... unless given) and the flags.
qint64 metodo(TestDatabase &db, int n, const QList<int> &giorni = {}, bool fineMese = false, bool annoCommerciale = false,
              bool daFineMeseInizio = false)
{
    QString colonne = QStringLiteral("Descrizione, NumeroScadenze, FatturaFineMese, AnnoCommerciale, CalcolaScadenzeFineMeseInizio");
    QString valori = QStringLiteral(":d, :n, :fm, :ac, :ini");
    db::Params p{{":d", QStringLiteral("Metodo %1").arg(n)}, {":n", n}, {":fm", fineMese}, {":ac", annoCommerciale}, {":ini", daFineMeseInizio}};
    // All twelve day columns are always filled: the given days first, then 30 × position. For
    // example, {10, 20, 30} stores 10, 20, 30, 120, 150, and so on.
    for (int i = 1; i <= 12; ++i) {
        colonne += QStringLiteral(", GG%1Scadenza").arg(i);
        valori += QStringLiteral(", :g%1").arg(i);
        p.append({QStringLiteral(":g%1").arg(i), giorni.value(i - 1, 30 * i)});
    }
    preparaDati(db.conn(), QStringLiteral("insert into ModPagamento (%1) values (%2)").arg(colonne, valori), p);
    // Returns the new method's id, which a Doc keeps in metodo.
    return db.conn().lastInsertId();
}

// A document header as the editors store it. Purchase documents carry the supplier's number
// and are created with Num 1, which their texts never show.
struct Doc {
    Documento genere = Documento::FatturaVendita;
    QVariant num = 12;
    QVariant serie = QStringLiteral("A");
    QVariant numeroCarico = QStringLiteral("FT/77");
    QVariant data = Data15Gennaio;
    QVariant dataRegistrazione = QDate(2024, 1, 20);
    // The party id goes to Cliente_ID for sales and to Fornitore_ID for purchases; the other
    // column is written as 0.
    qint64 parte = 7;
    qint64 metodo = 0;
    qint64 banca = 3;
    double totFattura = 100;
    // With the default figures, the computed VAT is 100 - 81.97 = 18.03.
    double totImponibile = 81.97;
    QVariant totImposta{}; // invalid: the total less the net; null: empty
    bool scissione = false;
    double ivaScissione = 0; // the VAT of a supplier's split-payment blocks
};

// The purchase kinds: these store a supplier, a registration date and the supplier's number.
bool acquisto(Documento g) { return g == Documento::FatturaAcquisto || g == Documento::NotaCreditoAcquisto; }

qint64 documento(TestDatabase &db, const Doc &d)
{
    const bool carico = acquisto(d.genere);
    const bool nota = d.genere == Documento::NotaCreditoVendita || d.genere == Documento::NotaCreditoAcquisto;
    // Carico marks a purchase and FattNota a credit note; these two flags tell the four kinds
    // apart. The VAT is computed in Decimale rather than in double, so that 100 - 81.97 is exactly
    // 18.03.
    preparaDati(db.conn(), QStringLiteral("insert into fattura (Carico, FattNota, Num, SerieFatturazione, NumeroCarico, Data, "
                                     "DataRegistrazione, Cliente_ID, Fornitore_ID, ModPagamento_Id, Banca_ID, TotFattura, "
                                     "TotImponibile, TotImposta, ScissionePagamenti, IvaScissione) values (:carico, :nota, :num, :serie, "
                                     ":numcarico, :data, :datareg, :cliente, :fornitore, :metodo, :banca, :tot, :imp, :iva, :sciss, :ivas)"),
                      {{":carico", carico},
                       {":nota", nota},
                       {":num", carico ? QVariant(1) : d.num},
                       {":serie", d.serie},
                       {":numcarico", carico ? d.numeroCarico : QVariant()},
                       {":data", d.data},
                       {":datareg", carico ? d.dataRegistrazione : QVariant()},
                       {":cliente", carico ? 0 : d.parte},
                       {":fornitore", carico ? d.parte : 0},
                       {":metodo", d.metodo},
                       {":banca", d.banca},
                       {":tot", d.totFattura},
                       {":imp", d.totImponibile},
                       // The VAT the totals store beside them: the total less the net (no withholding here).
                       {":iva", d.totImposta.isValid()
                                    ? d.totImposta
                                    : QVariant((common::Decimale::daDouble(d.totFattura) - common::Decimale::daDouble(d.totImponibile)).toDouble())},
                       {":sciss", d.scissione},
                       {":ivas", d.ivaScissione}});
    // Returns the header's ID for the services under test.
    return db.conn().lastInsertId();
}

void opzioniScadenze(TestDatabase &db, bool duplica, bool semplificata = false)
{
    // DuplicaFatturazioneInPrimaNota turns the cash-book mirror on, and
    // PrimaNotaDescrizioneSemplificata gives every instalment of a document the same text. Several
    // tests change these between service calls, and the later calls follow the new values.
    preparaDati(db.conn(), QStringLiteral("update opzioni set DuplicaFatturazioneInPrimaNota = :d, PrimaNotaDescrizioneSemplificata = :s"),
                      {{":d", duplica}, {":s", semplificata}});
}

// A null date gives an empty string, which the tests expect for unpaid instalments and undated
// rows.
QString giorno(const db::Field &f) { return f.isNull() ? QString() : f.asDateTime().date().toString("dd/MM/yyyy"); }
// Amounts are compared in cents: 33.33 becomes 3333, and llround rounds negatives the same way
// (-33.34 becomes -3334), so no doubles are compared for equality.
qint64 cent(const db::Field &f) { return std::llround(f.asFloat() * 100); }

// An instalment as stored.
struct RataScadenze {
    qint64 id, numero, fattura, cliente, fornitore, banca, modpag, finanzia, importo;
    QString scadenza, operazione, tipo, pagamento;
    bool pagato;
};

QList<RataScadenze> rate(TestDatabase &db, qint64 doc)
{
    db::Query q(&db.conn());
    // Ordering by Numero and then Id keeps the order fixed even when numbers were changed by hand
    // or repeat.
    q.setSql("select * from FatturaScadenze where Fattura_ID = :id order by Numero, Id");
    q.bind(":id", doc);
    q.open();
    QList<RataScadenze> r;
    // The values follow the struct's member order: the nine integers, then the four texts, then
    // Pagato.
    for (q.first(); !q.eof(); q.next())
        r.append({q.fieldByName("Id").asLargeInt(), q.fieldByName("Numero").asLargeInt(), q.fieldByName("Fattura_ID").asLargeInt(),
                  q.fieldByName("Cliente_id").asLargeInt(), q.fieldByName("Fornitore_id").asLargeInt(),
                  q.fieldByName("Banca_ID").asLargeInt(), q.fieldByName("ModPagamento_Id").asLargeInt(),
                  q.fieldByName("Finanzia_id").asLargeInt(), cent(q.fieldByName("Importo")), giorno(q.fieldByName("DataScadenza")),
                  q.fieldByName("Operazione").asString(), q.fieldByName("Tipo").asString(), giorno(q.fieldByName("DataPagamento")),
                  q.fieldByName("Pagato").asBoolean()});
    return r;
}

// A cash-book row as stored.
struct RigaScadenze {
    qint64 id, entrata, uscita, cliente, fornitore, modpag, banca, fattura, scadenza;
    QString tipo, data, operazione;
    bool storico, corrispettivi;
};

QList<RigaScadenze> righePrimaNota(TestDatabase &db, const QString &dove = "1 = 1")
{
    db::Query q(&db.conn());
    // The condition is spliced in as SQL, and the default 1 = 1 selects every row. Ordering by ID
    // gives creation order, so a document's own row comes before its payment row.
    q.setSql("select * from finanzia where " + dove + " order by ID");
    q.open();
    QList<RigaScadenze> r;
    for (q.first(); !q.eof(); q.next())
        r.append({q.fieldByName("ID").asLargeInt(), cent(q.fieldByName("Entrata")), cent(q.fieldByName("Uscita")),
                  q.fieldByName("Cliente_id").asLargeInt(), q.fieldByName("Fornitore_id").asLargeInt(),
                  q.fieldByName("ModPagamento_Id").asLargeInt(), q.fieldByName("Banca_ID").asLargeInt(),
                  q.fieldByName("Fattura_ID").asLargeInt(), q.fieldByName("FatturaScadenze_Id").asLargeInt(),
                  q.fieldByName("Tipo").asString(), giorno(q.fieldByName("Data")), q.fieldByName("Operazione").asString(),
                  q.fieldByName("Storico").asBoolean(), q.fieldByName("Corrispettivi").asBoolean()});
    return r;
}

qint64 finanziaDelDocumento(TestDatabase &db, qint64 doc)
{
    // A null Finanzia_id reads as 0, which the tests take to mean no link.
    return db.conn().scalar("select Finanzia_id from fattura where ID = :id", {{":id", doc}}).toLongLong();
}

QStringList operazioni(const QList<RataScadenze> &r)
{
    QStringList t;
    for (const RataScadenze &x : r) t << x.operazione;
    return t;
}

QList<qint64> importi(const QList<RataScadenze> &r)
{
    QList<qint64> t;
    for (const RataScadenze &x : r) t << x.importo;
    return t;
}

QList<qint64> idsScadenze(const QList<RataScadenze> &r)
{
    QList<qint64> t;
    for (const RataScadenze &x : r) t << x.id;
    return t;
}

// An instalment paid as the payment of instalments records it, with its cash-book row.
void paga(TestDatabase &db, const RataScadenze &r, const QDate &data)
{
    // The cash-book row is written first so that its id can be stored in the instalment. The
    // amount is converted back from cents and always goes into Entrata, whatever the kind.
    preparaDati(db.conn(), "insert into finanzia (Data, Operazione, Entrata, Tipo, Fattura_ID, FatturaScadenze_Id) "
                      "values (:d, :o, :e, 'F', :f, :s)",
                      {{":d", data}, {":o", r.operazione}, {":e", r.importo / 100.0}, {":f", r.fattura}, {":s", r.id}});
    // lastInsertId is read while the parameters are built, right after the insert above, so it is
    // that row's id.
    preparaDati(db.conn(), "update FatturaScadenze set Pagato = 1, DataPagamento = :d, Finanzia_id = :r where Id = :id",
                      {{":d", data}, {":r", db.conn().lastInsertId()}, {":id", r.id}});
}

// The texts each kind writes for a document numbered 12 (sales, series A) or "FT/77"
// (purchases), dated 15/01/2024; %1 is the instalment number.
struct TestiGenere {
    int genere;
    // tipo is the Tipo letter each kind writes on its instalments and on the payment row of an
    // instalment paid at issue. In rata, %1 takes the instalment number; senzaRate is the text of
    // the single instalment of a method without instalments. The double spaces are part of the
    // expected text.
    QString nome, tipo, rata, senzaRate;
};

const QList<TestiGenere> &generi()
{
    static const QList<TestiGenere> g{
        {int(Documento::FatturaVendita), "fattura vendita", "F", "%1° Rata fattura  numero 12 A  Data: 15/01/2024 ",
         "Fattura  numero 12 A  Data: 15/01/2024 "},
        {int(Documento::NotaCreditoVendita), "nota credito vendita", "N", "%1° Rata Nota di credito  N° 12 A  Data: 15/01/2024 ",
         "Nota di credito  N° 12 A  Data: 15/01/2024 "},
        {int(Documento::FatturaAcquisto), "fattura acquisto", "C", "%1° Rata fattura di acquisto N° FT/77  Data: 15/01/2024 ",
         "Pagamento effettuato Fattura di acquisto N° FT/77  Data: 15/01/2024 "},
        {int(Documento::NotaCreditoAcquisto), "nota credito fornitore", "B",
         "%1° Rata Nota di credito Fornitore  N° FT/77  Data: 15/01/2024 ",
         "Nota di credito da Fornitore  N° FT/77  Data: 15/01/2024 "},
    };
    return g;
}

} // namespace

// Every kind with 0, 1, 2, 3 and 12 instalments of a total of 100.00 over a method of 30, 60,
// 90 ... days from 15/01/2024.
void TestServiziScadenze::ricostruzione_data()
{
    QTest::addColumn<int>("genere");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("n");
    QTest::addColumn<QStringList>("testi");
    QTest::addColumn<QList<qint64>>("importi");
    QTest::addColumn<QStringList>("scadenze");
    QTest::addColumn<bool>("pagate");
    struct Caso {
        int n;
        QList<qint64> importi;
        QStringList scadenze;
    };
    // n = 0 means a method without instalments: one instalment for the whole total, due on the
    // document date and paid at issue. Otherwise the total is split to the cent with the rest on
    // the last instalment: eleven instalments of 833 make 9163, so the last is 10000 - 9163 = 837.
    // The due dates fall 30, 60, 90 and so on days after the start.
    const QList<Caso> casi{
        {0, {10000}, {"15/01/2024"}},
        {1, {10000}, {"14/02/2024"}},
        {2, {5000, 5000}, {"14/02/2024", "15/03/2024"}},
        {3, {3333, 3333, 3334}, {"14/02/2024", "15/03/2024", "14/04/2024"}},
        {12,
         {833, 833, 833, 833, 833, 833, 833, 833, 833, 833, 833, 837},
         {"14/02/2024", "15/03/2024", "14/04/2024", "14/05/2024", "13/06/2024", "13/07/2024", "12/08/2024", "11/09/2024",
          "11/10/2024", "10/11/2024", "10/12/2024", "09/01/2025"}},
    };
    for (const TestiGenere &g : generi())
        for (const Caso &c : casi) {
            QStringList testi;
            // Without instalments the single row carries the kind's own text; otherwise each row
            // gets the numbered text.
            if (c.n == 0)
                testi << g.senzaRate;
            else
                for (int i = 1; i <= c.n; ++i) testi << g.rata.arg(i);
            // pagate is true only for n = 0, the only case here that is paid at issue.
            QTest::addRow("%s, %d rate", qPrintable(g.nome), c.n)
                << g.genere << g.tipo << c.n << testi << c.importi << c.scadenze << (c.n == 0);
        }
}

void TestServiziScadenze::ricostruzione()
{
    QFETCH(int, genere);
    QFETCH(QString, tipo);
    QFETCH(int, n);
    QFETCH(QStringList, testi);
    QFETCH(QList<qint64>, importi);
    QFETCH(QStringList, scadenze);
    QFETCH(bool, pagate);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    opzioniScadenze(db, false);
    Doc d;
    d.genere = Documento(genere);
    d.metodo = metodo(db, n);
    const qint64 doc = documento(db, d);
    // A second, identical document gets its schedule first, so that the count below can show that
    // rebuilding doc leaves the other document's rows in place.
    const qint64 altro = documento(db, d);
    scadenze::generaScadenze(db.conn(), altro, d.genere, false);

    // false asks for a rebuild from the method; the update path, with true, is exercised by the
    // later tests.
    const scadenze::Esito e = scadenze::generaScadenze(db.conn(), doc, d.genere, false);
    QVERIFY(e.eseguito);
    const QList<RataScadenze> r = rate(db, doc);
    QCOMPARE(r.size(), testi.size());
    // scadenzeInserite lists the new ids in schedule order.
    QCOMPARE(e.scadenzeInserite, idsScadenze(r));
    QCOMPARE(operazioni(r), testi);
    QCOMPARE(::importi(r), importi);
    for (int i = 0; i < r.size(); ++i) {
        QCOMPARE(r[i].numero, i + 1);
        QCOMPARE(r[i].scadenza, scadenze[i]);
        QCOMPARE(r[i].tipo, tipo);
        QCOMPARE(r[i].pagato, pagate);
        // An instalment paid at issue is paid on its own due date, which is the document date.
        QCOMPARE(r[i].pagamento, pagate ? scadenze[i] : QString());
        QCOMPARE(r[i].banca, 3);
        QCOMPARE(r[i].modpag, d.metodo);
        QCOMPARE(r[i].cliente, acquisto(d.genere) ? 0 : 7);
        QCOMPARE(r[i].fornitore, acquisto(d.genere) ? 7 : 0);
        // The option is off, so no instalment links to a cash-book row, not even a paid one.
        QCOMPARE(r[i].finanzia, 0);
    }
    QCOMPARE(db.scalar(QString("select count(*) from FatturaScadenze where Fattura_ID = %1").arg(altro)).toInt(), testi.size());
    QVERIFY(righePrimaNota(db).isEmpty()); // the option is off

    // Rebuilt again: the same schedule in new rows, nothing doubled.
    const scadenze::Esito di_nuovo = scadenze::generaScadenze(db.conn(), doc, d.genere, false);
    // A rebuild deletes every old row and inserts new ones; the higher ids below show the rows
    // were replaced rather than rewritten.
    QCOMPARE(di_nuovo.scadenzeEliminate, testi.size());
    const QList<RataScadenze> nuove = rate(db, doc);
    QCOMPARE(operazioni(nuove), testi);
    QVERIFY(nuove.first().id > r.last().id);
}

// Every row of the due-date table, with one instalment of the method's days.
void TestServiziScadenze::scadenze_data()
{
    QTest::addColumn<QDate>("inizio");
    QTest::addColumn<int>("giorni");
    QTest::addColumn<bool>("fineMese");
    QTest::addColumn<bool>("annoCommerciale");
    QTest::addColumn<bool>("daFineMeseInizio");
    QTest::addColumn<QString>("scadenza");
    const QDate s = Data15Gennaio;
    // 15 January plus 30 days is 14 February.
    QTest::newRow("30 days") << s << 30 << false << false << false << "14/02/2024";
    // daFineMeseInizio without fineMese changes nothing.
    QTest::newRow("30 days, from end of month alone does nothing") << s << 30 << false << false << true << "14/02/2024";
    // End of month moves that date to the last day of its month, the 29th in leap-year 2024.
    QTest::newRow("30 days, end of month") << s << 30 << true << false << false << "29/02/2024";
    // With both flags the start first moves to 31 January, and 30 days from there is 1 March.
    QTest::newRow("30 days, end of month first") << s << 30 << true << false << true << "01/03/2024";
    QTest::newRow("45 days, end of month first") << s << 45 << true << false << true << "16/03/2024";
    // 10 days from 31 January is 10 February.
    QTest::newRow("10 days, end of month first") << s << 10 << true << false << true << "10/02/2024";
    // The commercial year counts 30 days as one month, so one month from the 15th lands on the
    // 15th.
    QTest::newRow("30 days, commercial year") << s << 30 << false << true << false << "15/02/2024";
    QTest::newRow("45 days, commercial year") << s << 45 << false << true << false << "01/03/2024";
    // Here too, daFineMeseInizio without fineMese gives the same date as the commercial year
    // alone.
    QTest::newRow("45 days, commercial year, from end of month alone") << s << 45 << false << true << true << "01/03/2024";
    // The commercial 45 days reach 1 March; end of month then gives 31 March.
    QTest::newRow("45 days, commercial year, end of month") << s << 45 << true << true << false << "31/03/2024";
    QTest::newRow("45 days, all three") << s << 45 << true << true << true << "15/03/2024";
    // One commercial month from 31 January stops at February's last day.
    QTest::newRow("31 January, 30 days, commercial year") << QDate(2024, 1, 31) << 30 << false << true << false << "29/02/2024";
    // 0 days with end of month gives the last day of the document's own month.
    QTest::newRow("0 days, end of month") << s << 0 << true << false << false << "31/01/2024";
}

void TestServiziScadenze::scadenze()
{
    QFETCH(QDate, inizio);
    QFETCH(int, giorni);
    QFETCH(bool, fineMese);
    QFETCH(bool, annoCommerciale);
    QFETCH(bool, daFineMeseInizio);
    QFETCH(QString, scadenza);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    Doc d;
    d.data = inizio;
    d.metodo = metodo(db, 1, {giorni}, fineMese, annoCommerciale, daFineMeseInizio);
    const qint64 doc = documento(db, d);
    scadenze::generaScadenze(db.conn(), doc, d.genere, false);
    const QList<RataScadenze> r = rate(db, doc);
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0].scadenza, scadenza);
}

// The instalments add up to the total exactly: the rounding rest goes on the last one.
void TestServiziScadenze::importi_data()
{
    QTest::addColumn<double>("totale");
    QTest::addColumn<int>("n");
    QTest::addColumn<QList<qint64>>("importi");
    // Each instalment except the last is rounded half up, and the last takes what remains.
    QTest::newRow("100.00 in three") << 100.0 << 3 << QList<qint64>{3333, 3333, 3334};
    // The first is 0.005 rounded up to 0.01, leaving 0 for the last.
    QTest::newRow("0.01 in two") << 0.01 << 2 << QList<qint64>{1, 0};
    // 1.005 rounds to 1.01 for the first, and the last gets 2.01 - 1.01 = 1.00.
    QTest::newRow("2.01 in two, the half cent up") << 2.01 << 2 << QList<qint64>{101, 100};
    QTest::newRow("1.00 in three") << 1.0 << 3 << QList<qint64>{33, 33, 34};
    // 16.666... rounds to 16.67, and eleven of them make 183.37, so the last is 200 - 183.37 =
    // 16.63, lower than the others.
    QTest::newRow("200.00 in twelve, rounded up") << 200.0 << 12 << QList<qint64>{1667, 1667, 1667, 1667, 1667, 1667, 1667, 1667, 1667, 1667, 1667, 1663};
    // 0.07 / 12 rounds to 0 for the first eleven, so the whole 0.07 lands on the last instead of
    // leaving it negative.
    QTest::newRow("0.07 in twelve never leaves a negative last")
        << 0.07 << 12 << QList<qint64>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7};
    // Negative totals split like positive ones, again with the rest on the last.
    QTest::newRow("-100.00 in three") << -100.0 << 3 << QList<qint64>{-3333, -3333, -3334};
    QTest::newRow("10.00 in four") << 10.0 << 4 << QList<qint64>{250, 250, 250, 250};
    QTest::newRow("0 in two") << 0.0 << 2 << QList<qint64>{0, 0};
    // The total is first taken to the cent, 100.00, and only then halved.
    QTest::newRow("a total with a stray fraction is split to the cent") << 100.004 << 2 << QList<qint64>{5000, 5000};
}

// The mirror option is left as the schema has it; only the FatturaScadenze amounts are compared.
void TestServiziScadenze::importi()
{
    QFETCH(double, totale);
    QFETCH(int, n);
    QFETCH(QList<qint64>, importi);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    Doc d;
    d.metodo = metodo(db, n);
    d.totFattura = totale;
    const qint64 doc = documento(db, d);
    scadenze::generaScadenze(db.conn(), doc, d.genere, false);
    QCOMPARE(::importi(rate(db, doc)), importi);
}

// Under split payment the customer pays the VAT to the tax authority: a sale owes its net
// (TotImponibile) whatever its VAT and total hold. A purchase owes its total less the VAT of the
// supplier's split-payment blocks, which the document keeps (IvaScissione); the flag alone, which
// a typed purchase may carry, changes nothing.
void TestServiziScadenze::scissionePagamenti_data()
{
    QTest::addColumn<int>("genere");
    QTest::addColumn<bool>("scissione");
    QTest::addColumn<double>("ivaScissione");
    QTest::addColumn<qint64>("importo");
    QTest::addColumn<QString>("colonna");
    // The split sale owes its net of 81.97 (8197 cents) out of the default total of 100.
    QTest::newRow("sales invoice, split payment") << int(Documento::FatturaVendita) << true << 0.0 << qint64(8197) << "Uscita";
    QTest::newRow("sales invoice") << int(Documento::FatturaVendita) << false << 0.0 << qint64(10000) << "Uscita";
    QTest::newRow("sales credit note, split payment") << int(Documento::NotaCreditoVendita) << true << 0.0 << qint64(8197) << "Entrata";
    // The purchase owes 100 - 18.03 = 81.97, the same figure as the split sale, reached from the
    // total.
    QTest::newRow("purchase invoice, split VAT") << int(Documento::FatturaAcquisto) << true << 18.03 << qint64(8197) << "Entrata";
    // The purchase owes 100 - 10 = 90 even without the flag, because IvaScissione alone decides.
    QTest::newRow("purchase invoice, part of its VAT split") << int(Documento::FatturaAcquisto) << false << 10.0 << qint64(9000) << "Entrata";
    // The flag without any split VAT owes the full 100.
    QTest::newRow("purchase invoice, flag without split VAT") << int(Documento::FatturaAcquisto) << true << 0.0 << qint64(10000) << "Entrata";
    QTest::newRow("purchase invoice") << int(Documento::FatturaAcquisto) << false << 0.0 << qint64(10000) << "Entrata";
    // The last column is the side of the document's own cash-book row: Uscita for a sales invoice
    // and a supplier credit note, Entrata for the others.
    QTest::newRow("supplier credit note, split VAT") << int(Documento::NotaCreditoAcquisto) << true << 18.03 << qint64(8197) << "Uscita";
}

void TestServiziScadenze::scissionePagamenti()
{
    QFETCH(int, genere);
    QFETCH(bool, scissione);
    QFETCH(double, ivaScissione);
    QFETCH(qint64, importo);
    QFETCH(QString, colonna);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    // The mirror is on, so the document's own row appears; with one instalment not paid at issue,
    // it is the only cash-book row.
    opzioniScadenze(db, true);
    Doc d;
    d.genere = Documento(genere);
    d.scissione = scissione;
    d.ivaScissione = ivaScissione;
    d.metodo = metodo(db, 1);
    const qint64 doc = documento(db, d);
    scadenze::generaScadenze(db.conn(), doc, d.genere, false);
    QCOMPARE(::importi(rate(db, doc)), QList<qint64>{importo});
    const QList<RigaScadenze> pn = righePrimaNota(db);
    QCOMPARE(pn.size(), 1);
    // The owed amount sits on the expected side, and the other side stays 0.
    QCOMPARE(colonna == "Entrata" ? pn[0].entrata : pn[0].uscita, importo);
    QCOMPARE(colonna == "Entrata" ? pn[0].uscita : pn[0].entrata, 0);
}

// A sales header under split payment owes its net as it stands, also when its figures do not
// add up (a total or a net typed by hand, which stays until the next recomputation) or its VAT
// is empty: in the instalments (two, sharing it) and in the document's cash-book row.
void TestServiziScadenze::scissioneVendite_data()
{
    QTest::addColumn<int>("genere");
    QTest::addColumn<double>("imponibile");
    QTest::addColumn<QVariant>("imposta");
    QTest::addColumn<double>("totale");
    QTest::addColumn<bool>("scissione");
    QTest::addColumn<QList<qint64>>("attese");
    QTest::addColumn<qint64>("rigaDocumento");
    struct Testata {
        const char *nome;
        double imponibile;
        QVariant imposta;
        double totale;
        bool scissione;
        QList<qint64> rate;
        qint64 documento;
    };
    // Each header gives the stored net, VAT and total. The instalments split the owed amount in
    // two with the rest on the last, and the document row carries the whole amount.
    const Testata testate[] = {
        {"figures that add up", 100, 22.0, 122, true, {5000, 5000}, 10000},
        {"a total typed", 100, 22.0, 130, true, {5000, 5000}, 10000},
        {"a net typed", 90, 22.0, 122, true, {4500, 4500}, 9000},
        {"an empty VAT", 100, QVariant(QMetaType::fromType<double>()), 122, true, {5000, 5000}, 10000},
        {"a net in odd cents", 100.01, 22.0, 122.01, true, {5001, 5000}, 10001},
        {"without split payment", 100, 22.0, 130, false, {6500, 6500}, 13000},
    };
    // Every header runs once for the sales invoice and once for the sales credit note.
    for (const Documento g : {Documento::FatturaVendita, Documento::NotaCreditoVendita})
        for (const Testata &t : testate)
            QTest::addRow("%s, %s", g == Documento::FatturaVendita ? "invoice" : "credit note", t.nome)
                << int(g) << t.imponibile << t.imposta << t.totale << t.scissione << t.rate << t.documento;
}

void TestServiziScadenze::scissioneVendite()
{
    QFETCH(int, genere);
    QFETCH(double, imponibile);
    QFETCH(QVariant, imposta);
    QFETCH(double, totale);
    QFETCH(bool, scissione);
    QFETCH(QList<qint64>, attese);
    QFETCH(qint64, rigaDocumento);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    opzioniScadenze(db, true);
    Doc d;
    d.genere = Documento(genere);
    d.totFattura = totale;
    d.totImponibile = imponibile;
    d.totImposta = imposta;
    d.scissione = scissione;
    d.metodo = metodo(db, 2);
    const qint64 doc = documento(db, d);
    // Confirms that the empty VAT really was stored as null before the schedule is built.
    if (imposta.isNull()) QVERIFY(db.conn().scalar("select TotImposta from fattura where ID = :id", {{":id", doc}}).isNull());
    scadenze::generaScadenze(db.conn(), doc, d.genere, false);
    QCOMPARE(::importi(rate(db, doc)), attese);
    const QList<RigaScadenze> pn = righePrimaNota(db);
    QCOMPARE(pn.size(), 1);
    // The document's own row: a sale on the side its kind declares.
    const bool fattura = d.genere == Documento::FatturaVendita;
    // The invoice's row is in Uscita and the credit note's in Entrata; the other side is 0.
    QCOMPARE(fattura ? pn[0].uscita : pn[0].entrata, rigaDocumento);
    QCOMPARE(fattura ? pn[0].entrata : pn[0].uscita, 0);
    // An update of the schedule keeps to the same amount.
    scadenze::generaScadenze(db.conn(), doc, d.genere, true);
    QCOMPARE(::importi(rate(db, doc)), attese);
}

// Texts with and without number, series and date; a document without a date starts its
// schedule today (15/03/2026 on the tests' clock) and mirrors without a date.
void TestServiziScadenze::testi_data()
{
    QTest::addColumn<int>("genere");
    QTest::addColumn<QVariant>("numero");
    QTest::addColumn<QVariant>("serie");
    QTest::addColumn<QVariant>("data");
    QTest::addColumn<QString>("rata");
    QTest::addColumn<QString>("riga");
    QTest::addColumn<QString>("scadenza");
    const QVariant nulla;
    const QVariant data = Data15Gennaio;
    const int fv = int(Documento::FatturaVendita), fa = int(Documento::FatturaAcquisto);
    QTest::newRow("invoice, all") << fv << QVariant(12) << QVariant("A") << data << "1° Rata fattura  numero 12 A  Data: 15/01/2024 "
                                  << "Emessa fattura numero 12 A  Data: 15/01/2024 " << "14/02/2024";
    // Without a number, both the word and the number drop out of the instalment text, but "numero"
    // stays in the document row's text.
    QTest::newRow("invoice, no number") << fv << nulla << QVariant("A") << data << "1° Rata fattura A  Data: 15/01/2024 "
                                        << "Emessa fattura numero A  Data: 15/01/2024 " << "14/02/2024";
    // An empty series drops out without leaving an extra space.
    QTest::newRow("invoice, empty series") << fv << QVariant(12) << QVariant("") << data
                                           << "1° Rata fattura  numero 12  Data: 15/01/2024 "
                                           << "Emessa fattura numero 12  Data: 15/01/2024 " << "14/02/2024";
    // Without a date, the Data part drops out of both texts, and the due date counts from the
    // clock's today.
    QTest::newRow("invoice, no date") << fv << QVariant(12) << QVariant("A") << nulla << "1° Rata fattura  numero 12 A "
                                      << "Emessa fattura numero 12 A " << "14/04/2026";
    QTest::newRow("invoice, nothing") << fv << nulla << nulla << nulla << "1° Rata fattura " << "Emessa fattura numero "
                                      << "14/04/2026";
    QTest::newRow("sales credit note") << int(Documento::NotaCreditoVendita) << QVariant(12) << QVariant("A") << data
                                       << "1° Rata Nota di credito  N° 12 A  Data: 15/01/2024 "
                                       << "Emessa Nota di credito numero 12 A  Data: 15/01/2024 " << "14/02/2024";
    // Purchases show their supplier number and ignore the series.
    QTest::newRow("purchase invoice, its series ignored")
        << fa << QVariant("FT/77") << QVariant("A") << data << "1° Rata fattura di acquisto N° FT/77  Data: 15/01/2024 "
        << "fattura numero FT/77  Data: 15/01/2024 " << "14/02/2024";
    // An empty supplier number drops N° from the instalment text and leaves a double space in the
    // row text.
    QTest::newRow("purchase invoice, no number") << fa << QVariant("") << nulla << data << "1° Rata fattura di acquisto Data: 15/01/2024 "
                                                 << "fattura numero  Data: 15/01/2024 " << "14/02/2024";
    QTest::newRow("supplier credit note") << int(Documento::NotaCreditoAcquisto) << QVariant("FT/77") << nulla << data
                                          << "1° Rata Nota di credito Fornitore  N° FT/77  Data: 15/01/2024 "
                                          << "Nota di credito numero FT/77  Data: 15/01/2024 " << "14/02/2024";
}

void TestServiziScadenze::testi()
{
    QFETCH(int, genere);
    QFETCH(QVariant, numero);
    QFETCH(QVariant, serie);
    QFETCH(QVariant, data);
    QFETCH(QString, rata);
    QFETCH(QString, riga);
    QFETCH(QString, scadenza);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    opzioniScadenze(db, true);
    Doc d;
    d.genere = Documento(genere);
    // The same value goes to num and to numeroCarico, and documento keeps the one the kind uses.
    d.num = numero;
    d.numeroCarico = numero;
    d.serie = serie;
    d.data = data;
    d.dataRegistrazione = data; // the cash book's date of a purchase
    d.metodo = metodo(db, 2);
    const qint64 doc = documento(db, d);
    scadenze::generaScadenze(db.conn(), doc, d.genere, false);
    const QList<RataScadenze> r = rate(db, doc);
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0].operazione, rata);
    QCOMPARE(r[0].scadenza, scadenza);
    const QList<RigaScadenze> pn = righePrimaNota(db);
    QCOMPARE(pn.size(), 1);
    QCOMPARE(pn[0].operazione, riga);
    // The cash-book date is the document's, or empty when the document has none.
    QCOMPARE(pn[0].data, data.isNull() ? QString() : "15/01/2024");
}

// A text longer than 199 characters keeps its first 198; one of exactly 199 stays whole. The
// instalment text is 46 characters and the document's 44 besides the series.
void TestServiziScadenze::taglioTesti_data()
{
    QTest::addColumn<int>("lunghezzaSerie");
    QTest::addColumn<int>("rata");
    QTest::addColumn<int>("riga");
    // A 153-character series gives an instalment text of 46 + 153 = 199, kept whole, and a row
    // text of 197.
    QTest::newRow("instalment 199, whole") << 153 << 199 << 197;
    // A 154-character series gives texts of 200 and 198: the instalment text is cut to 198, and
    // the row text of exactly 198 is kept.
    QTest::newRow("instalment 200, cut") << 154 << 198 << 198;
    // A 155-character series gives 201, cut to 198, and a row text of exactly 199, kept whole.
    QTest::newRow("document 199, whole") << 155 << 198 << 199;
    // A 204-character series gives 250 and 248, both cut to 198.
    QTest::newRow("250, cut") << 204 << 198 << 198;
}

void TestServiziScadenze::taglioTesti()
{
    QFETCH(int, lunghezzaSerie);
    QFETCH(int, rata);
    QFETCH(int, riga);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    opzioniScadenze(db, true);
    // The series is a run of s ending in Z, so a whole text and a cut one differ in content as
    // well as in length.
    const QString serie = QString(lunghezzaSerie - 1, u's') + u'Z';
    Doc d;
    d.serie = serie;
    d.metodo = metodo(db, 1);
    const qint64 doc = documento(db, d);
    scadenze::generaScadenze(db.conn(), doc, d.genere, false);
    const QString interaRata = "1° Rata fattura  numero 12 " + serie + "  Data: 15/01/2024 ";
    const QString interaRiga = "Emessa fattura numero 12 " + serie + "  Data: 15/01/2024 ";
    const QList<RataScadenze> r = rate(db, doc);
    QCOMPARE(r[0].operazione.size(), rata);
    QCOMPARE(r[0].operazione, interaRata.left(rata));
    const QList<RigaScadenze> pn = righePrimaNota(db);
    QCOMPARE(pn[0].operazione.size(), riga);
    QCOMPARE(pn[0].operazione, interaRiga.left(riga));
}

// With the simplified option every instalment of a document has the same text; a method
// without instalments keeps its own.
void TestServiziScadenze::descrizioneSemplificata_data()
{
    QTest::addColumn<int>("genere");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("testo");
    // Sales texts lose the instalment prefix and keep the document's number, series and date.
    QTest::newRow("sales invoice") << int(Documento::FatturaVendita) << 2 << "fattura  numero 12 A  Data: 15/01/2024 ";
    QTest::newRow("sales credit note") << int(Documento::NotaCreditoVendita) << 2 << "Nota di credito  N° 12 A  Data: 15/01/2024 ";
    // Purchase texts add the payment wording in front of the document text.
    QTest::newRow("purchase invoice") << int(Documento::FatturaAcquisto) << 2
                                      << "Pagamento effettuato fattura di acquisto N° FT/77  Data: 15/01/2024 ";
    QTest::newRow("supplier credit note") << int(Documento::NotaCreditoAcquisto) << 2
                                          << "Pagamento ricevuto Nota di credito da Fornitore  N° FT/77  Data: 15/01/2024 ";
    // Without instalments the kind's usual text stays, the same as senzaRate in generi().
    QTest::newRow("no instalments") << int(Documento::FatturaVendita) << 0 << "Fattura  numero 12 A  Data: 15/01/2024 ";
}

void TestServiziScadenze::descrizioneSemplificata()
{
    QFETCH(int, genere);
    QFETCH(int, n);
    QFETCH(QString, testo);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    opzioniScadenze(db, false, true);
    Doc d;
    d.genere = Documento(genere);
    d.metodo = metodo(db, n);
    const qint64 doc = documento(db, d);
    scadenze::generaScadenze(db.conn(), doc, d.genere, false);
    const QStringList t = operazioni(rate(db, doc));
    // There is one text per instalment; a method of 0 still yields one instalment.
    QCOMPARE(t, QStringList(qMax(n, 1), testo));
}

// The cash-book mirror of a method without instalments: the document's row and the payment
// row of its instalment, linked both ways, netting to zero; nothing with the option off.
void TestServiziScadenze::primaNota_data()
{
    QTest::addColumn<int>("genere");
    QTest::addColumn<bool>("opzione");
    QTest::addColumn<QString>("tipoDocumento");
    QTest::addColumn<bool>("documentoInUscita");
    QTest::addColumn<QString>("data");
    // Each kind runs once with the mirror on and once with it off.
    for (const bool on : {true, false}) {
        const char *o = on ? "on" : "off";
        // Each row gives the Tipo of the document row for that kind, whether that row sits in
        // Uscita, and its date: the registration date for purchases, the document date for sales.
        QTest::addRow("sales invoice, option %s", o) << int(Documento::FatturaVendita) << on << "1" << true << "15/01/2024";
        QTest::addRow("sales credit note, option %s", o) << int(Documento::NotaCreditoVendita) << on << "2" << false << "15/01/2024";
        QTest::addRow("purchase invoice, option %s", o) << int(Documento::FatturaAcquisto) << on << "3" << false << "20/01/2024";
        QTest::addRow("supplier credit note, option %s", o) << int(Documento::NotaCreditoAcquisto) << on << "4" << true << "20/01/2024";
    }
}

void TestServiziScadenze::primaNota()
{
    QFETCH(int, genere);
    QFETCH(bool, opzione);
    QFETCH(QString, tipoDocumento);
    QFETCH(bool, documentoInUscita);
    QFETCH(QString, data);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    opzioniScadenze(db, opzione);
    // Fetches the kind's texts from generi(); every kind in the data rows is in that list, so the
    // dereference always has a match.
    const TestiGenere &g = *std::find_if(generi().begin(), generi().end(), [&](const TestiGenere &t) { return t.genere == genere; });
    Doc d;
    d.genere = Documento(genere);
    // A method without instalments gives one instalment paid at issue, which gets its own payment
    // row when the option is on.
    d.metodo = metodo(db, 0);
    const qint64 doc = documento(db, d);
    const scadenze::Esito e = scadenze::generaScadenze(db.conn(), doc, d.genere, false);
    const QList<RataScadenze> r = rate(db, doc);
    QCOMPARE(r.size(), 1);
    // With the option off there are no rows and no links, and rigaDocumento is 0 in the result.
    if (!opzione) {
        QVERIFY(righePrimaNota(db).isEmpty());
        QCOMPARE(finanziaDelDocumento(db, doc), 0);
        QCOMPARE(r[0].finanzia, 0);
        QCOMPARE(e.rigaDocumento, 0);
        return;
    }
    const QList<RigaScadenze> pn = righePrimaNota(db);
    QCOMPARE(pn.size(), 2);
    // Ordered by ID, the document row was written before the payment row.
    const RigaScadenze &documentale = pn[0], &pagamento = pn[1];
    QCOMPARE(e.rigaDocumento, documentale.id);
    QCOMPARE(e.righePagamento, QList<qint64>{pagamento.id});
    QCOMPARE(finanziaDelDocumento(db, doc), documentale.id);
    // The links run both ways: the header to its row, the instalment to its payment row, and the
    // payment row back to the instalment through scadenza.
    QCOMPARE(r[0].finanzia, pagamento.id);

    QCOMPARE(documentale.tipo, tipoDocumento);
    QCOMPARE(documentale.data, data);
    // The payment row takes the same amount on the opposite side, so the two rows net to zero.
    QCOMPARE(documentale.entrata, documentoInUscita ? 0 : 10000);
    QCOMPARE(documentale.uscita, documentoInUscita ? 10000 : 0);
    // The document row belongs to no instalment.
    QCOMPARE(documentale.scadenza, 0);
    QCOMPARE(pagamento.tipo, g.tipo);
    QCOMPARE(pagamento.data, data);
    QCOMPARE(pagamento.operazione, g.senzaRate);
    QCOMPARE(pagamento.entrata, documentoInUscita ? 10000 : 0);
    QCOMPARE(pagamento.uscita, documentoInUscita ? 0 : 10000);
    QCOMPARE(pagamento.scadenza, r[0].id);
    for (const RigaScadenze &x : pn) {
        QCOMPARE(x.fattura, doc);
        QCOMPARE(x.cliente, acquisto(d.genere) ? 0 : 7);
        QCOMPARE(x.fornitore, acquisto(d.genere) ? 7 : 0);
        QCOMPARE(x.modpag, d.metodo);
        QCOMPARE(x.banca, 3);
        QVERIFY(!x.storico);
        QVERIFY(!x.corrispettivi);
    }

    // An update rewrites both rows in place; the column the schedule does not own keeps what
    // was typed in it.
    preparaDati(db.conn(), "update fattura set TotFattura = 120 where ID = :id", {{":id", doc}});
    preparaDati(db.conn(), QString("update finanzia set %1 = 5 where ID = :id").arg(documentoInUscita ? "Entrata" : "Uscita"),
                      {{":id", documentale.id}});
    // An update, not a rebuild, so the ids must stay the same.
    scadenze::generaScadenze(db.conn(), doc, d.genere, true);
    const QList<RigaScadenze> dopo = righePrimaNota(db);
    QCOMPARE(dopo.size(), 2);
    QCOMPARE(dopo[0].id, documentale.id);
    QCOMPARE(dopo[1].id, pagamento.id);
    QCOMPARE(documentoInUscita ? dopo[0].uscita : dopo[0].entrata, 12000);
    // The typed 5 survives as 500 cents, because the schedule writes only its own side.
    QCOMPARE(documentoInUscita ? dopo[0].entrata : dopo[0].uscita, 500);
    QCOMPARE(documentoInUscita ? dopo[1].entrata : dopo[1].uscita, 12000);
    QCOMPARE(rate(db, doc)[0].importo, 12000);
}

// Instalments not paid at issue get no cash-book row; the document's row is written once.
void TestServiziScadenze::rateDelMetodoSenzaPrimaNota()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    opzioniScadenze(db, true);
    Doc d;
    d.metodo = metodo(db, 3);
    const qint64 doc = documento(db, d);
    scadenze::generaScadenze(db.conn(), doc, d.genere, false);
    // An update after the first build must not add a second document row.
    scadenze::generaScadenze(db.conn(), doc, d.genere, true);
    const QList<RigaScadenze> pn = righePrimaNota(db);
    QCOMPARE(pn.size(), 1);
    // Tipo 1 in Uscita is the sales invoice's document row, the same as in primaNota.
    QCOMPARE(pn[0].tipo, "1");
    QCOMPARE(pn[0].uscita, 10000);
    QCOMPARE(pn[0].operazione, "Emessa fattura numero 12 A  Data: 15/01/2024 ");
    for (const RataScadenze &r : rate(db, doc)) QCOMPARE(r.finanzia, 0);
}

// A rebuild never discards a payment unless the caller confirms it.
void TestServiziScadenze::ricostruzioneConPagate_data()
{
    QTest::addColumn<bool>("opzione");
    QTest::newRow("option on") << true;
    QTest::newRow("option off") << false;
}

void TestServiziScadenze::ricostruzioneConPagate()
{
    QFETCH(bool, opzione);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    // The mirror is on while the schedule is made, so the document row exists before the option is
    // set for the data row.
    opzioniScadenze(db, true);
    Doc d;
    d.metodo = metodo(db, 2);
    const qint64 doc = documento(db, d);
    scadenze::generaScadenze(db.conn(), doc, d.genere, false);
    // Before any payment nothing counts as paid: there are two instalments, and neither is paid at
    // issue.
    QVERIFY(!scadenze::haScadenzePagate(db.conn(), doc));
    const QList<RataScadenze> prima = rate(db, doc);
    paga(db, prima[0], QDate(2024, 2, 10));
    // The option changes only now, so the rebuilds below run with the data row's value.
    opzioniScadenze(db, opzione);
    const qint64 rigaDocumento = finanziaDelDocumento(db, doc);
    // A cash-book row that belongs to no document, which no rebuild may touch.
    preparaDati(db.conn(), "insert into finanzia (Operazione, Entrata) values ('altro', 1)");
    QVERIFY(scadenze::haScadenzePagate(db.conn(), doc));

    // Without the fifth argument the rebuild is refused, because one instalment is paid.
    const scadenze::Esito rifiutata = scadenze::generaScadenze(db.conn(), doc, d.genere, false);
    QVERIFY(rifiutata.pagateConservate);
    QVERIFY(!rifiutata.eseguito);
    const QList<RataScadenze> tenute = rate(db, doc);
    QCOMPARE(idsScadenze(tenute), idsScadenze(prima));
    QVERIFY(tenute[0].pagato);
    QCOMPARE(tenute[0].pagamento, "10/02/2024");
    // The document row, the payment row and the unrelated row all remain.
    QCOMPARE(righePrimaNota(db).size(), 3);
    QCOMPARE(righePrimaNota(db, QString("FatturaScadenze_Id = %1").arg(prima[0].id)).size(), 1);

    // The fifth argument, true, confirms that the payment may be discarded.
    const scadenze::Esito fatta = scadenze::generaScadenze(db.conn(), doc, d.genere, false, true);
    QVERIFY(fatta.eseguito);
    QCOMPARE(fatta.scadenzeEliminate, 2);
    const QList<RataScadenze> nuove = rate(db, doc);
    QCOMPARE(nuove.size(), 2);
    // Both new ids are above the old last one, so both old instalments were deleted.
    QVERIFY(nuove[0].id > prima[1].id);
    QVERIFY(!nuove[0].pagato);
    QCOMPARE(nuove[0].pagamento, QString());
    // The payment's row goes with its instalment; the document's row is made again with the
    // option, kept without it; other rows stay.
    QCOMPARE(righePrimaNota(db, QString("FatturaScadenze_Id = %1").arg(prima[0].id)).size(), 0);
    const QList<RigaScadenze> delDocumento = righePrimaNota(db, QString("Fattura_ID = %1").arg(doc));
    QCOMPARE(delDocumento.size(), 1);
    if (opzione)
        QVERIFY(delDocumento[0].id > rigaDocumento);
    else
        QCOMPARE(delDocumento[0].id, rigaDocumento);
    QCOMPARE(finanziaDelDocumento(db, doc), delDocumento[0].id);
    QCOMPARE(righePrimaNota(db, "Operazione = 'altro'").size(), 1);
}

// An update keeps rows, due dates, numbers, bank, method and payments; it rewrites amounts,
// texts and the party of the open instalments and leaves a paid one whole.
void TestServiziScadenze::aggiornamento()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    opzioniScadenze(db, false);
    Doc d;
    d.metodo = metodo(db, 3);
    const qint64 doc = documento(db, d);
    scadenze::generaScadenze(db.conn(), doc, d.genere, false);
    const QList<RataScadenze> prima = rate(db, doc);
    // The first instalment is paid.
    paga(db, prima[0], QDate(2024, 2, 14));
    // The second instalment's due date is moved by hand, and the update must keep it.
    preparaDati(db.conn(), "update FatturaScadenze set DataScadenza = :d where Id = :id", {{":d", QDate(2024, 3, 20)}, {":id", prima[1].id}});
    // A new method with different days; the update must not use it for due dates, and must keep
    // the old method id on the rows.
    const qint64 altroMetodo = metodo(db, 3, {10, 20, 30});
    // The customer, bank, method, number and total all change in the header.
    preparaDati(db.conn(), "update fattura set Cliente_ID = 8, Banca_ID = 4, ModPagamento_Id = :m, Num = 13, TotFattura = 90 where ID = :id",
                      {{":m", altroMetodo}, {":id", doc}});

    const scadenze::Esito e = scadenze::generaScadenze(db.conn(), doc, d.genere, true);
    QVERIFY(e.eseguito);
    // Only the two open instalments are rewritten and none is added. The 56.67 left after the paid
    // one halves to 28.335, giving 28.34 on the first and 28.33 on the last.
    QCOMPARE(e.scadenzeAggiornate, idsScadenze(prima).mid(1));
    QVERIFY(e.scadenzeInserite.isEmpty());
    const QList<RataScadenze> dopo = rate(db, doc);
    QCOMPARE(idsScadenze(dopo), idsScadenze(prima));
    // The paid 33.33 stays; 90 - 33.33 is shared over the two open instalments.
    QCOMPARE(::importi(dopo), (QList<qint64>{3333, 2834, 2833}));
    // The open instalments take the new number 13, while the paid one keeps its old text.
    QCOMPARE(operazioni(dopo), (QStringList{prima[0].operazione,
                                            "2° Rata fattura  numero 13 A  Data: 15/01/2024 ",
                                            "3° Rata fattura  numero 13 A  Data: 15/01/2024 "}));
    QCOMPARE(dopo[0].scadenza, "14/02/2024");
    QCOMPARE(dopo[1].scadenza, "20/03/2024");
    QCOMPARE(dopo[2].scadenza, "14/04/2024");
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(dopo[i].numero, i + 1);
        // Only the open instalments move to the new customer 8; bank and method stay as first
        // stored on all three.
        QCOMPARE(dopo[i].cliente, i == 0 ? 7 : 8);
        QCOMPARE(dopo[i].banca, 3);
        QCOMPARE(dopo[i].modpag, d.metodo);
        QCOMPARE(dopo[i].pagato, i == 0);
    }
    QCOMPARE(dopo[0].pagamento, "14/02/2024");
    QCOMPARE(dopo[1].pagamento, QString());
}

// An update after the total changed never rewrites a paid instalment nor its cash-book row: the
// rest is shared over the open ones, and when nothing is left to share the schedule stays.
void TestServiziScadenze::aggiornamentoConPagate_data()
{
    QTest::addColumn<int>("numeroRate");
    QTest::addColumn<QList<int>>("pagate"); // instalment numbers paid
    QTest::addColumn<double>("totale");     // the new total
    QTest::addColumn<QList<qint64>>("importi");
    QTest::addColumn<QString>("avviso");    // a part of the message; empty: updated
    // The paid 50 stays, and the new 120 leaves 70 for the second instalment.
    QTest::newRow("100 in two, first paid, raised to 120") << 2 << QList<int>{1} << 120.0 << QList<qint64>{5000, 7000} << "";
    // The second is paid at 33.33, so 100.05 - 33.33 = 66.72 is shared as 33.36 on the first and
    // 33.36 on the third.
    QTest::newRow("100 in three, second paid, raised to 100.05")
        << 3 << QList<int>{2} << 100.05 << QList<qint64>{3336, 3333, 3336} << "";
    // The new total is exactly what is paid, so the open instalment drops to 0.
    QTest::newRow("lowered to what is paid") << 2 << QList<int>{1} << 50.0 << QList<qint64>{5000, 0} << "";
    // Below what is paid, nothing can be shared: the update is refused, and the message quotes
    // both amounts with a decimal comma.
    QTest::newRow("lowered below what is paid")
        << 2 << QList<int>{1} << 40.0 << QList<qint64>{5000, 5000} << "ammontano a 50,00 e il totale del documento è ora 40,00";
    QTest::newRow("all paid, total changed")
        << 2 << QList<int>{1, 2} << 120.0 << QList<qint64>{5000, 5000} << "ammontano a 100,00 e il totale del documento è ora 120,00";
    // All paid and the total unchanged: there is nothing to share and no message.
    QTest::newRow("all paid, same total") << 2 << QList<int>{1, 2} << 100.0 << QList<qint64>{5000, 5000} << "";
    // In the message, thousands take a dot and decimals a comma.
    QTest::newRow("all paid, raised past a thousand")
        << 2 << QList<int>{1, 2} << 2471.80 << QList<qint64>{5000, 5000} << "ammontano a 100,00 e il totale del documento è ora 2.471,80";
}

void TestServiziScadenze::avvisoImportoDovuto_data()
{
    // Each instalment is paid with a net of 70 and a total of 100. After the change, the split
    // sale owes its new net of 81.97, the purchase with 10 of split VAT owes 130 - 10 = 120, and
    // the others owe 130.
    QTest::addColumn<int>("genere");
    QTest::addColumn<bool>("scissione");
    QTest::addColumn<double>("ivaScissione");
    QTest::addColumn<QString>("avviso");
    QTest::newRow("sales invoice") << int(Documento::FatturaVendita) << false << 0.0 << "il totale del documento è ora 130,00";
    QTest::newRow("sales invoice, split payment") << int(Documento::FatturaVendita) << true << 0.0 << "l'importo dovuto è ora 81,97";
    QTest::newRow("purchase invoice, split VAT") << int(Documento::FatturaAcquisto) << false << 10.0 << "l'importo dovuto è ora 120,00";
    QTest::newRow("purchase invoice") << int(Documento::FatturaAcquisto) << false << 0.0 << "il totale del documento è ora 130,00";
}

// Every instalment paid and the document changed: the message names what is owed, which under
// split payment is not the document's total.
void TestServiziScadenze::avvisoImportoDovuto()
{
    QFETCH(int, genere);
    QFETCH(bool, scissione);
    QFETCH(double, ivaScissione);
    QFETCH(QString, avviso);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    opzioniScadenze(db, true);
    Doc d;
    d.genere = Documento(genere);
    d.scissione = scissione;
    d.ivaScissione = ivaScissione;
    d.totImponibile = 70;
    d.metodo = metodo(db, 2);
    const qint64 doc = documento(db, d);
    scadenze::generaScadenze(db.conn(), doc, d.genere, false);
    // Every instalment is paid, so any change in the owed amount cannot be shared out.
    for (const RataScadenze &r : rate(db, doc)) paga(db, r, QDate(2024, 2, 14));
    // A split sale owes its net, the others their total (less the split VAT): each changes.
    preparaDati(db.conn(), "update fattura set TotFattura = 130, TotImponibile = 81.97 where ID = :id", {{":id", doc}});
    const scadenze::Esito e = scadenze::generaScadenze(db.conn(), doc, d.genere, true);
    // pagateNonRipartibili flags the refused update, and avvisoScadenzeNonAggiornate turns the
    // result into the text checked below.
    QVERIFY(e.pagateNonRipartibili);
    const QString testo = scadenze::avvisoScadenzeNonAggiornate(e);
    QVERIFY2(testo.contains(avviso), qPrintable(testo));
}

void TestServiziScadenze::aggiornamentoConPagate()
{
    QFETCH(int, numeroRate);
    QFETCH(QList<int>, pagate);
    QFETCH(double, totale);
    QFETCH(QList<qint64>, importi);
    QFETCH(QString, avviso);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    opzioniScadenze(db, true);
    Doc d;
    d.metodo = metodo(db, numeroRate);
    const qint64 doc = documento(db, d);
    scadenze::generaScadenze(db.conn(), doc, d.genere, false);
    const QList<RataScadenze> prima = rate(db, doc);
    // Instalment numbers in the data are 1-based.
    for (int n : pagate) paga(db, prima[n - 1], QDate(2024, 2, 14));
    // The payment rows are kept from before the update, to compare their ids and amounts
    // afterwards.
    const QList<RigaScadenze> pagamenti = righePrimaNota(db, "FatturaScadenze_Id is not null");
    preparaDati(db.conn(), "update fattura set TotFattura = :t where ID = :id", {{":t", totale}, {":id", doc}});

    const scadenze::Esito e = scadenze::generaScadenze(db.conn(), doc, d.genere, true);
    // A message is expected exactly when the update is refused.
    QCOMPARE(e.pagateNonRipartibili, !avviso.isEmpty());
    QCOMPARE(e.eseguito, avviso.isEmpty());
    const QString testo = scadenze::avvisoScadenzeNonAggiornate(e);
    QVERIFY2(avviso.isEmpty() ? testo.isEmpty() : testo.contains(avviso), qPrintable(testo));
    const QList<RataScadenze> dopo = rate(db, doc);
    QCOMPARE(::importi(dopo), importi);
    for (int n : pagate) {
        QVERIFY(dopo[n - 1].pagato);
        QCOMPARE(dopo[n - 1].pagamento, "14/02/2024");
        QCOMPARE(dopo[n - 1].operazione, prima[n - 1].operazione);
    }
    // The payments in the cash book are as they were.
    const QList<RigaScadenze> pagamentiDopo = righePrimaNota(db, "FatturaScadenze_Id is not null");
    QCOMPARE(pagamentiDopo.size(), pagamenti.size());
    for (int i = 0; i < pagamenti.size(); ++i) {
        QCOMPARE(pagamentiDopo[i].id, pagamenti[i].id);
        QCOMPARE(pagamentiDopo[i].entrata, pagamenti[i].entrata);
    }
}

// An update over stored rows that are not the method's count: numbers are paired with rows,
// what is missing is added, no row is written twice and none is left without a due date.
void TestServiziScadenze::aggiornamentoRigheDiverse_data()
{
    QTest::addColumn<QString>("modifica");
    QTest::addColumn<QList<qint64>>("numeri");
    QTest::addColumn<QStringList>("scadenze");
    QTest::addColumn<QList<qint64>>("importi");
    QTest::addColumn<int>("inserite");
    // The missing number 2 is inserted again, with its due date and amount.
    QTest::newRow("second of three deleted by hand")
        << "delete from FatturaScadenze where Numero = 2" << QList<qint64>{1, 2, 3}
        << QStringList{"14/02/2024", "15/03/2024", "14/04/2024"} << QList<qint64>{3333, 3333, 3334} << 1;
    QTest::newRow("all deleted") << "delete from FatturaScadenze" << QList<qint64>{1, 2, 3}
                                 << QStringList{"14/02/2024", "15/03/2024", "14/04/2024"} << QList<qint64>{3333, 3333, 3334} << 3;
    // A hand-added row number 4 of 7.00 is neither rewritten nor deleted; the method's three
    // instalments still share the whole 100 without it.
    QTest::newRow("one added by hand is left as typed")
        << "insert into FatturaScadenze (Fattura_ID, Numero, DataScadenza, Importo, Operazione, Tipo) "
           "values (:doc, 4, '2024-01-31 00:00:00', 7, 'a mano', 'F')"
        << QList<qint64>{1, 2, 3, 4} << QStringList{"14/02/2024", "15/03/2024", "14/04/2024", "31/01/2024"}
        << QList<qint64>{3333, 3333, 3334, 700} << 0;
    // A cleared due date is filled in again from the method.
    QTest::newRow("a due date cleared") << "update FatturaScadenze set DataScadenza = null where Numero = 2" << QList<qint64>{1, 2, 3}
                                        << QStringList{"14/02/2024", "15/03/2024", "14/04/2024"}
                                        << QList<qint64>{3333, 3333, 3334} << 0;
    // Numbers 1, 2 and 3 become 8, 7 and 6; the update pairs the rows with the method by due date
    // and renumbers them.
    QTest::newRow("numbers lost, paired by due date") << "update FatturaScadenze set Numero = 9 - Numero" << QList<qint64>{1, 2, 3}
                                                      << QStringList{"14/02/2024", "15/03/2024", "14/04/2024"}
                                                      << QList<qint64>{3333, 3333, 3334} << 0;
}

void TestServiziScadenze::aggiornamentoRigheDiverse()
{
    QFETCH(QString, modifica);
    QFETCH(QList<qint64>, numeri);
    QFETCH(QStringList, scadenze);
    QFETCH(QList<qint64>, importi);
    QFETCH(int, inserite);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    opzioniScadenze(db, false);
    Doc d;
    d.metodo = metodo(db, 3);
    const qint64 doc = documento(db, d);
    scadenze::generaScadenze(db.conn(), doc, d.genere, false);
    db::Params p;
    // :doc is bound only for the statement that uses it.
    if (modifica.contains(":doc")) p.append({":doc", doc});
    preparaDati(db.conn(), modifica, p);
    const scadenze::Esito e = scadenze::generaScadenze(db.conn(), doc, d.genere, true);
    QCOMPARE(e.scadenzeInserite.size(), inserite);
    // Each of the method's three numbers is either updated or inserted, never both.
    QCOMPARE(e.scadenzeAggiornate.size() + inserite, 3);
    const QList<RataScadenze> r = rate(db, doc);
    QList<qint64> n;
    QStringList s;
    // The comma operator appends to both lists in one statement.
    for (const RataScadenze &x : r) n << x.numero, s << x.scadenza;
    QCOMPARE(n, numeri);
    QCOMPARE(s, scadenze);
    QCOMPARE(::importi(r), importi);
    QStringList attesi{"1° Rata fattura  numero 12 A  Data: 15/01/2024 ", "2° Rata fattura  numero 12 A  Data: 15/01/2024 ",
                       "3° Rata fattura  numero 12 A  Data: 15/01/2024 "};
    // The hand-added row keeps its text and comes last in number order.
    if (r.size() == 4) attesi << "a mano";
    QCOMPARE(operazioni(r), attesi);
}

// Without a payment method, or with one that no longer exists, a rebuild leaves the document
// without instalments and without cash-book rows; another document is not touched.
void TestServiziScadenze::senzaMetodo_data()
{
    QTest::addColumn<QVariant>("metodo");
    // 0, null and an id of no existing method all count as having no method.
    QTest::newRow("method cleared") << QVariant(0);
    QTest::newRow("method empty") << QVariant();
    QTest::newRow("method deleted") << QVariant(999);
}

void TestServiziScadenze::senzaMetodo()
{
    QFETCH(QVariant, metodo);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    opzioniScadenze(db, true);
    Doc d;
    // Both documents start with a method without instalments: one instalment paid at issue and two
    // cash-book rows each, four rows in all.
    d.metodo = ::metodo(db, 0);
    const qint64 doc = documento(db, d);
    const qint64 altro = documento(db, d);
    scadenze::generaScadenze(db.conn(), doc, d.genere, false);
    scadenze::generaScadenze(db.conn(), altro, d.genere, false);
    QCOMPARE(righePrimaNota(db).size(), 4);
    QVERIFY(!scadenze::haScadenzePagate(db.conn(), doc)); // paid at issue is the schedule's own

    preparaDati(db.conn(), "update fattura set ModPagamento_Id = :m where ID = :id", {{":m", metodo}, {":id", doc}});
    const scadenze::Esito e = scadenze::generaScadenze(db.conn(), doc, d.genere, false);
    QVERIFY(!e.eseguito);
    // The rebuild reports that nothing was executed, yet it deletes this document's one instalment
    // and both of its rows.
    QCOMPARE(e.scadenzeEliminate, 1);
    QCOMPARE(e.primaNotaEliminate, 2);
    QVERIFY(rate(db, doc).isEmpty());
    QVERIFY(righePrimaNota(db, QString("Fattura_ID = %1").arg(doc)).isEmpty());
    QCOMPARE(rate(db, altro).size(), 1);
    QCOMPARE(righePrimaNota(db, QString("Fattura_ID = %1").arg(altro)).size(), 2);

    // No such document: nothing happens.
    const scadenze::Esito nessuno = scadenze::generaScadenze(db.conn(), 12345, d.genere, false);
    QVERIFY(!nessuno.eseguito);
    QCOMPARE(nessuno.scadenzeEliminate, 0);
    // Only the other document's two rows remain.
    QCOMPARE(righePrimaNota(db).size(), 2);
}

// Clearing the payment method takes the instalments with the rows of their payments, also
// with the option off, and only with leave when one is paid.
void TestServiziScadenze::eliminaScadenze()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    opzioniScadenze(db, true);
    Doc d;
    d.metodo = metodo(db, 2);
    const qint64 doc = documento(db, d);
    scadenze::generaScadenze(db.conn(), doc, d.genere, false);
    const qint64 rigaDocumento = finanziaDelDocumento(db, doc);
    const QList<RataScadenze> r = rate(db, doc);
    // The second instalment is paid, with its payment row; the document row exists from the build
    // made with the option on.
    paga(db, r[1], QDate(2024, 3, 1));
    // The option is turned off now, so the removal below runs with it off.
    opzioniScadenze(db, false);

    // Without leave, the paid instalment blocks the removal and every row stays.
    const scadenze::Esito rifiutata = scadenze::eliminaScadenze(db.conn(), doc);
    QVERIFY(rifiutata.pagateConservate);
    QCOMPARE(rate(db, doc).size(), 2);
    QCOMPARE(righePrimaNota(db).size(), 2);

    // With leave, both instalments and the payment row go, and the document row stays.
    const scadenze::Esito e = scadenze::eliminaScadenze(db.conn(), doc, true);
    QVERIFY(e.eseguito);
    QCOMPARE(e.scadenzeEliminate, 2);
    QCOMPARE(e.primaNotaEliminate, 1);
    QVERIFY(rate(db, doc).isEmpty());
    const QList<RigaScadenze> pn = righePrimaNota(db);
    QCOMPARE(pn.size(), 1);
    QCOMPARE(pn[0].id, rigaDocumento);

    // A document whose instalments are all unpaid needs no leave.
    const qint64 altro = documento(db, d);
    scadenze::generaScadenze(db.conn(), altro, d.genere, false);
    // No instalment of this document is paid, so no leave is needed.
    QVERIFY(scadenze::eliminaScadenze(db.conn(), altro).eseguito);
    QVERIFY(rate(db, altro).isEmpty());
}

#include "moc_tst_scadenze.cpp"
