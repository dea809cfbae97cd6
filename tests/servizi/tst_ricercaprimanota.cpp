/*
 * Checks the cash-book search and list services against a schema database. The tests turn search
 * criteria into a filter, build the list SQL for all rows, one year or a range of days, and check
 * the totals shown for a list read page by page. They also cover the list's order when read in
 * pages and the joins on primary keys. The delete and save rules for rows tied to an invoice
 * document are tested last. Two fixtures are used: `popolaRicerca` writes seven rows with fixed
 * ids for exact filter results, and `popolaPagine` writes 640 generated rows so paged reading
 * really splits the list.
 */
#include "tst_ricercaprimanota.h"

#include "accounting/services/RicercaPrimaNota.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Query.h"
#include "support/TestCore.h"

#include <QRegularExpression>
#include <QTest>
#include <algorithm>

using namespace testing_support;

namespace {

// Rows of the fixture: id, day and time, description, note, income and outgoing in cents
// (-1: empty), customer, supplier, payment method, bank, kind of book, history flag.
struct RigaRicerca {
    int id;
    const char *data;
    const char *operazione;
    const char *note;
    qint64 entrata, uscita;
    int cliente, fornitore, pagamento, banca, tipologia;
    bool storico;
};

// Rows 1 and 2 sit on the first and last second of January, and row 6 on the last second of March,
// for the day-boundary filters. Row 5 starts in lower case for the case-insensitive prefix test.
// Row 7 is from 2025 and in history. -1 marks an empty amount.
const RigaRicerca kRighe[] = {
    {1, "2026-01-01 00:00:00", "Incasso bar", "contanti", 1011, -1, 1, 0, 1, 0, 1, false},
    {2, "2026-01-31 23:59:59", "Incasso d'Angelo", "bonifico", 250005, 0, 2, 0, 2, 1, 2, false},
    {3, "2026-02-01 00:00:00", "Pagamento gasolio", "", -1, 4599, 0, 1, 1, 0, 1, false},
    {4, "2026-02-15 10:30:00", "Pagamento affitto", "d'accordo", 0, 80000, 0, 2, 2, 2, 2, false},
    {5, "2026-03-01 08:00:00", "incasso officina", "", 333, 0, 1, 0, 0, 0, 3, false},
    {6, "2026-03-31 23:59:59", "Giroconto", "fuori", 100, 100, 0, 0, 0, 2, 3, false},
    {7, "2025-12-31 12:00:00", "Incasso vecchio", "", 777, 0, 1, 0, 1, 1, 1, true},
};

// -1 becomes the SQL literal null; any other count becomes a fixed two-decimal literal, e.g.
// 250005 to "2500.05".
QString importoRicerca(qint64 c) { return c < 0 ? QStringLiteral("null") : QString::number(double(c) / 100.0, 'f', 2); }

// Ids, amounts and foreign keys are spliced as text. The date, texts and history flag are bound,
// so apostrophes in operations and notes reach the database unescaped.
void popolaRicerca(TestDatabase &db)
{
    db::Connection &c = db.conn();
    preparaDati(c, QStringLiteral("insert into Clienti (Id, NominativoVisualizzato) values (1, 'Bar Roma'), (2, 'D''Angelo Mario')"));
    preparaDati(c, QStringLiteral("insert into Fornitor (Id, Fornitore) values (1, 'Petroli Sud'), (2, 'Immobiliare Po')"));
    preparaDati(c, QStringLiteral("insert into ModPagamento (id, Descrizione) values (101, 'Contanti'), (102, 'Bonifico')"));
    preparaDati(c, QStringLiteral("insert into Bank (Id, Banca, Iban) values (1, 'Banca Uno', 'IT01'), (2, 'Banca Due', 'IT02')"));
    for (const RigaRicerca &r : kRighe)
        preparaDati(c, QStringLiteral("insert into finanzia (ID, Data, Operazione, Note, Entrata, Uscita, Cliente_id, Fornitore_id, "
                                 "ModPagamento_Id, Banca_ID, Tipologia_ID, Storico) values (%1, :data, :op, :note, %2, %3, %4, %5, "
                                 "%6, %7, %8, :storico)")
                      .arg(r.id)
                      .arg(importoRicerca(r.entrata), importoRicerca(r.uscita))
                      .arg(r.cliente)
                      .arg(r.fornitore)
                      .arg(r.pagamento ? r.pagamento + 100 : 0)
                      .arg(r.banca)
                      .arg(r.tipologia),
                  {{QStringLiteral(":data"), QDateTime::fromString(QString::fromLatin1(r.data), QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                   {QStringLiteral(":op"), QString::fromUtf8(r.operazione)},
                   {QStringLiteral(":note"), QString::fromUtf8(r.note)},
                   {QStringLiteral(":storico"), r.storico}});
}

// Several pages of the cash book: rows of this year (ties on the day and on the operation; of a
// customer, of none, of one since deleted; empty amounts), rows of this year already in history,
// of last year and of next year. With `frazione` one row of this year holds half a cent.
void popolaPagine(TestDatabase &db, bool frazione)
{
    db::Connection &c = db.conn();
    preparaDati(c, QStringLiteral("insert into Clienti (Id, NominativoVisualizzato) values (1, 'Bar Roma'), (2, 'D''Angelo Mario')"));
    QStringList righe;
    // Worked rules: year 2025 when `i % 10 == 7`, 2027 when `i % 31 == 5`, otherwise 2026. History
    // for `i % 13 == 4` and for odd rows of 2025. Income is null every eleventh row, else e.g. i =
    // 3 gives "111.03". Outgoing is set every fourth row, e.g. i = 4 gives "52.28".
    for (int i = 0; i < 640; ++i) {
        const int anno = i % 10 == 7 ? 2025 : i % 31 == 5 ? 2027 : 2026;
        const bool storico = i % 13 == 4 || (anno == 2025 && i % 2 == 1);
        // With `frazione`, row 100 holds 0.005. That row is of 2026 and not in history (100 % 10,
        // % 31 and % 13 miss every rule), so it lands in the year's list.
        const QString entrata = frazione && i == 100 ? QStringLiteral("0.005")
                                : i % 11 == 0        ? QStringLiteral("null")
                                                     : QStringLiteral("%1.%2").arg(i * 37 % 1000).arg(i % 100, 2, 10, QLatin1Char('0'));
        const QString uscita = i % 4 == 0 ? QStringLiteral("%1.%2").arg(i * 13 % 500).arg(i * 7 % 100, 2, 10, QLatin1Char('0'))
                                          : QStringLiteral("0");
        // Customer 0 means none, and 999 has no `Clienti` row, standing for a deleted customer.
        // Otherwise every ninth row goes to customer 2 and the rest to customer 1.
        const int cliente = i % 4 == 3 ? 0 : i % 4 == 2 ? 999 : i % 9 == 0 ? 2 : 1;
        // The first two date fields take only 1..2 and 1..3, and the hour is 10 on every fifth
        // row, else 0. The operation takes only three texts from `i / 7 % 3`, so many rows tie on
        // both date and operation.
        righe << QStringLiteral("(#%1/%2/%3 %4:00:00#, 'Operazione %5', %6, %7, %8, %9)")
                     .arg(i % 2 + 1)
                     .arg(i % 3 + 1)
                     .arg(anno)
                     .arg(i % 5 == 0 ? 10 : 0)
                     .arg(i / 7 % 3)
                     .arg(entrata, uscita)
                     .arg(cliente)
                     .arg(storico ? QStringLiteral("True") : QStringLiteral("False"));
    }
    // One insert carries all 640 tuples. No ID is given, so keys come from the table.
    preparaDati(c, QStringLiteral("insert into finanzia (Data, Operazione, Entrata, Uscita, Cliente_id, Storico) values ") + righe.join(u','));
}

// The ids are sorted, so comparisons ignore the order the SQL returns.
QList<int> idsRicerca(db::Query &q)
{
    QList<int> l;
    const int col = q.fieldIndex(QStringLiteral("ID"));
    for (int r = 0; r < q.recordCount(); ++r) l << q.valueAt(r, col).toInt();
    std::sort(l.begin(), l.end());
    return l;
}

} // namespace

// Each row starts from default criteria, which filter nothing, and sets only the boxes under test.
// Worked cases: "from 01/02/2026" keeps row 3 at 00:00:00, and "to 31/01/2026" keeps row 2 at
// 23:59:59. Masks holding only blanks and slashes count as no date. The operation, note, customer,
// supplier and method boxes match a case-insensitive prefix. "*" matches every row.
void TestServiziRicercaPrimaNota::filtri_data()
{
    QTest::addColumn<primanota::CriteriRicerca>("criteri");
    QTest::addColumn<QList<int>>("attesi");
    auto c = [] { return primanota::CriteriRicerca{}; };
    const QList<int> tutte = {1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("nothing") << c() << tutte;
    QTest::newRow("empty masks") << [&] { auto x = c(); x.daData = "  /  /    "; x.aData = "//"; return x; }() << tutte;
    QTest::newRow("from, first second of the day") << [&] { auto x = c(); x.daData = "01/02/2026"; return x; }() << QList<int>{3, 4, 5, 6};
    QTest::newRow("to, last second of the day") << [&] { auto x = c(); x.aData = "31/01/2026"; return x; }() << QList<int>{1, 2, 7};
    QTest::newRow("to, whole end day with time") << [&] { auto x = c(); x.aData = "31/03/2026"; return x; }() << tutte;
    QTest::newRow("one day") << [&] { auto x = c(); x.daData = "15/02/2026"; x.aData = "15/02/2026"; return x; }() << QList<int>{4};
    QTest::newRow("blanks around a date") << [&] { auto x = c(); x.daData = " 01/03/2026 "; return x; }() << QList<int>{5, 6};
    QTest::newRow("Cassa") << [&] { auto x = c(); x.tipologia = 1; return x; }() << QList<int>{1, 3, 7};
    QTest::newRow("Banca") << [&] { auto x = c(); x.tipologia = 2; return x; }() << QList<int>{2, 4};
    QTest::newRow("Fuori Cassa") << [&] { auto x = c(); x.tipologia = 3; return x; }() << QList<int>{5, 6};
    QTest::newRow("operation prefix, any case") << [&] { auto x = c(); x.operazione = "incasso"; return x; }() << QList<int>{1, 2, 5, 7};
    QTest::newRow("operation star") << [&] { auto x = c(); x.operazione = "*"; return x; }() << tutte;
    QTest::newRow("operation prefix only, not inside") << [&] { auto x = c(); x.operazione = "bar"; return x; }() << QList<int>{};
    QTest::newRow("apostrophe in operation") << [&] { auto x = c(); x.operazione = "Incasso d'A"; return x; }() << QList<int>{2};
    QTest::newRow("apostrophe in note") << [&] { auto x = c(); x.note = "d'acc"; return x; }() << QList<int>{4};
    QTest::newRow("customer with apostrophe") << [&] { auto x = c(); x.cliente = "D'Angelo"; return x; }() << QList<int>{2};
    QTest::newRow("customer") << [&] { auto x = c(); x.cliente = "Bar"; return x; }() << QList<int>{1, 5, 7};
    QTest::newRow("supplier") << [&] { auto x = c(); x.fornitore = "Imm"; return x; }() << QList<int>{4};
    QTest::newRow("payment method") << [&] { auto x = c(); x.modPagamento = "Bon"; return x; }() << QList<int>{2, 4};
    QTest::newRow("bank") << [&] { auto x = c(); x.banca = 2; return x; }() << QList<int>{4, 6};
    // Only row 2 meets all boxes. Its note "bonifico" starts with "bon", its customer with "D'",
    // its method is 102 Bonifico, and its bank is 1.
    QTest::newRow("every box") << [&] {
        auto x = c();
        x.daData = "01/01/2026";
        x.aData = "31/01/2026";
        x.tipologia = 2;
        x.operazione = "Inc";
        x.note = "bon";
        x.cliente = "D'";
        x.modPagamento = "Bonifico";
        x.banca = 1;
        return x;
    }() << QList<int>{2};
}

// The filter is applied to an already open unfiltered list, the way a grid narrows what it shows.
// Both ids and totals are compared for the same filtered query.
void TestServiziRicercaPrimaNota::filtri()
{
    QFETCH(primanota::CriteriRicerca, criteri);
    QFETCH(QList<int>, attesi);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    popolaRicerca(db);
    db::Query q(&db.conn());
    q.setSql(primanota::sqlElenco());
    q.open();
    const primanota::FiltroRicerca f = primanota::filtroRicerca(criteri);
    QVERIFY2(f.valido(), qPrintable(f.errore));
    q.setFilter(f.filtro);
    QCOMPARE(idsRicerca(q), attesi);
    // The totals are those of the rows shown, summed in whole cents; empty amounts count 0.
    qint64 e = 0, u = 0;
    for (const RigaRicerca &r : kRighe)
        if (attesi.contains(r.id)) {
            // The -1 marker for an empty amount is clamped to 0, matching the rule that empty
            // amounts count as nothing.
            e += std::max<qint64>(r.entrata, 0);
            u += std::max<qint64>(r.uscita, 0);
        }
    const primanota::Totali t = primanota::totaliElenco(q);
    // Exact double equality: totals must be whole-cent sums divided by 100.
    QVERIFY(t.entrate == double(e) / 100.0);
    QVERIFY(t.uscite == double(u) / 100.0);
    QVERIFY(t.saldo == double(e - u) / 100.0);
}

// The message quotes the typed text with trailing blanks removed, e.g. "12/05/    " becomes
// "12/05/". Dates are read day first, so "12/31/2026" is refused.
void TestServiziRicercaPrimaNota::dataNonValida_data()
{
    QTest::addColumn<QString>("da");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("messaggio");
    QTest::newRow("day 31 of February") << "31/02/2026" << "" << "Attenzione data non valida: 31/02/2026";
    QTest::newRow("month 13") << "" << "01/13/2026" << "Attenzione data non valida: 01/13/2026";
    QTest::newRow("half typed") << "12/05/    " << "" << "Attenzione data non valida: 12/05/";
    QTest::newRow("month first") << "" << "12/31/2026" << "Attenzione data non valida: 12/31/2026";
}

void TestServiziRicercaPrimaNota::dataNonValida()
{
    QFETCH(QString, da);
    QFETCH(QString, a);
    QFETCH(QString, messaggio);
    primanota::CriteriRicerca c;
    c.daData = da;
    c.aData = a;
    // A valid operation box is set too, so the failure is due to the date alone. No filter is
    // returned with an error.
    c.operazione = "Inc";
    const primanota::FiltroRicerca f = primanota::filtroRicerca(c);
    QVERIFY(!f.valido());
    QCOMPARE(f.errore, messaggio);
    QVERIFY(f.filtro.isEmpty());
}

// The year's list leaves out row 7, of 2025 and in history, and its first record is row 6, the
// latest of 2026. An impossible date in a range throws `std::invalid_argument` instead of
// returning an error.
void TestServiziRicercaPrimaNota::elencoAnnoEPeriodo()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    popolaRicerca(db);
    db::Query q(&db.conn());
    q.setSql(primanota::sqlElencoAnno(2026));
    q.open();
    QCOMPARE(idsRicerca(q), QList<int>({1, 2, 3, 4, 5, 6}));
    QCOMPARE(q.fieldByName("ID").asInteger(), 6); // newest first
    q.close();
    // A range takes its rows whatever their history flag, the end day whole.
    q.setSql(primanota::sqlElencoPeriodo("31/12/2025", "31/01/2026"));
    q.open();
    QCOMPARE(idsRicerca(q), QList<int>({1, 2, 7}));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, primanota::sqlElencoPeriodo("31/02/2025", "31/01/2026"));
}

// `frazione` adds the half-cent row. `senzaGiunte` tells whether the one aggregate statement
// issued must be free of any join. That holds for lists over the cash book alone, but not for the
// customer-name filter, which needs the joined table.
void TestServiziRicercaPrimaNota::totaliDellArchivio_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("frazione");    // a row of half a cent: the totals come from the rows
    QTest::addColumn<bool>("senzaGiunte"); // summed over the cash book's table alone
    const QString ordine = QStringLiteral(" order by finanzia.Data desc, finanzia.Operazione");
    QTest::newRow("the year") << primanota::sqlElencoAnno(2026) << false << true;
    QTest::newRow("a range of days") << primanota::sqlElencoPeriodo("01/02/2025", "31/01/2026") << false << true;
    QTest::newRow("every row") << primanota::sqlElenco() + ordine << false << true;
    QTest::newRow("a customer's name: through the joins")
        << primanota::sqlElenco() + " where Clienti.NominativoVisualizzato = 'Bar Roma'" + ordine << false << false;
    QTest::newRow("the year, half a cent") << primanota::sqlElencoAnno(2026) << true << true;
}

// The totals of a list read in part are those of a whole read of its SQL, cent by cent: rows of
// other years and in history left out, rows of no customer or of one since deleted counted once.
void TestServiziRicercaPrimaNota::totaliDellArchivio()
{
    QFETCH(QString, sql);
    QFETCH(bool, frazione);
    QFETCH(bool, senzaGiunte);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    popolaPagine(db, frazione);
    db::Query tutte(&db.conn());
    tutte.setSql(sql);
    tutte.open();
    // Large enough that the paged open at 648 leaves rows unread, so the totals cannot come from
    // rows already loaded.
    QVERIFY(tutte.recordCount() > 200);
    primanota::Sommatore atteso;
    for (int r = 0; r < tutte.recordCount(); ++r)
        atteso.aggiungi(tutte.valueAt(r, tutte.fieldIndex("Entrata")), tutte.valueAt(r, tutte.fieldIndex("Uscita")));

    db::Query q(&db.conn());
    q.setLetturaAPagine(true);
    q.setSql(sql);
    q.open();
    QVERIFY(!q.righeComplete());
    const int corrente = q.fieldByName("ID").asInteger();
    // The archive's sum: the engine's aggregate of the amounts, over the table or the list's SQL.
    QStringList somme;
    const db::Engine &motore = db.conn().engine();
    // The observer keeps any statement that starts with the engine's cent-sum expression over
    // `Entrata` of either table name. The observer it replaces is returned and put back at 660, so
    // later statements are not collected.
    const auto prima = db::osservaIstruzioni([&](const QString &s, const QVariantList &) {
        for (const char *tabella : {"finanzia", "pella_somme"})
            if (s.startsWith("select " + motore.sommaCentesimi(tabella + QStringLiteral(".Entrata")))) somme << s;
    });
    // The read counter is global to all queries, so the difference around `totaliElenco` counts
    // only the rows it fetched.
    const quint64 righe = db::Query::righeLetteInTutto();
    const primanota::Totali t = primanota::totaliElenco(q);
    const quint64 lette = db::Query::righeLetteInTutto() - righe;
    db::osservaIstruzioni(prima);
    QCOMPARE(t.entrate, atteso.totali().entrate);
    QCOMPARE(t.uscite, atteso.totali().uscite);
    QCOMPARE(t.saldo, atteso.totali().saldo);
    QCOMPARE(q.fieldByName("ID").asInteger(), corrente);
    // Summed where the rows are, or (a fraction of a cent) from the rows themselves.
    QCOMPARE(somme.size(), 1);
    QCOMPARE(!somme.first().contains("join", Qt::CaseInsensitive), senzaGiunte);
    // With a half cent, the totals are taken from the rows themselves, so the query ends fully
    // read. Otherwise the engine's sum does the work.
    if (frazione) QVERIFY(q.righeComplete());
    else QCOMPARE(lette, quint64(1));
}

// Read by pages to its end, the year's list holds its rows in its order: the day newest first,
// then the operation, then the key among rows of the same day and operation.
void TestServiziRicercaPrimaNota::elencoAPagineNelSuoOrdine()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    popolaPagine(db, false);
    db::Query righe(&db.conn());
    righe.setSql("select ID, Data, Operazione from finanzia where Storico = false and Data >= #01/01/2026#");
    righe.open();
    // This local type hides the fixture's `RigaRicerca` inside this function.
    struct RigaRicerca {
        QDateTime data;
        QString operazione;
        int id;
    };
    std::vector<RigaRicerca> attese;
    for (int r = 0; r < righe.recordCount(); ++r)
        attese.push_back({righe.valueAt(r, 1).toDateTime(), righe.valueAt(r, 2).toString(), righe.valueAt(r, 0).toInt()});
    std::sort(attese.begin(), attese.end(), [](const RigaRicerca &a, const RigaRicerca &b) {
        if (a.data != b.data) return a.data > b.data;
        if (a.operazione != b.operazione) return a.operazione < b.operazione;
        return a.id < b.id;
    });
    QList<int> ordine;
    for (const RigaRicerca &r : attese) ordine << r.id;

    db::Query q(&db.conn());
    q.setLetturaAPagine(true);
    q.setSql(primanota::sqlElencoAnno(2026));
    q.open();
    QVERIFY(!q.righeComplete());
    QList<int> lette;
    // Walking from `first` to `eof` makes the paged query fetch every page, so the final check
    // also proves reading completes.
    for (q.first(); !q.eof(); q.next()) lette << q.fieldByName("ID").asInteger();
    QVERIFY(q.righeComplete());
    QCOMPARE(lette, ordine);
}

// The list's joins are each on the joined table's key: a cash-book row is one row of the list,
// whatever it points to, so its totals may be summed over the cash book's table alone.
void TestServiziRicercaPrimaNota::giunteSulleChiavi()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    const QString sql = primanota::sqlElenco();
    static const QRegularExpression giunta("LEFT JOIN (\\w+) ON finanzia\\.\\w+=(\\w+)\\.(\\w+)");
    int giunte = 0;
    for (auto it = giunta.globalMatch(sql); it.hasNext(); ++giunte) {
        const QRegularExpressionMatch m = it.next();
        QCOMPARE(m.captured(2), m.captured(1));
        QCOMPARE(db.conn().primaryKey(m.captured(1)).toLower(), m.captured(3).toLower());
    }
    QCOMPARE(giunte, 5);
    QCOMPARE(sql.count(QRegularExpression("\\bjoin\\b", QRegularExpression::CaseInsensitiveOption)), 5);
}

// A row counts as tied to a document only when mirroring is on and the document id is nonzero; 0
// and empty are not documents.
void TestServiziRicercaPrimaNota::legataADocumento_data()
{
    QTest::addColumn<bool>("opzione");
    QTest::addColumn<QVariant>("fattura");
    QTest::addColumn<bool>("legata");
    QTest::newRow("option on, document") << true << QVariant(12) << true;
    QTest::newRow("option off, document") << false << QVariant(12) << false;
    QTest::newRow("option on, zero") << true << QVariant(0) << false;
    QTest::newRow("option on, empty") << true << QVariant() << false;
}

void TestServiziRicercaPrimaNota::legataADocumento()
{
    QFETCH(bool, opzione);
    QFETCH(QVariant, fattura);
    QFETCH(bool, legata);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    preparaDati(db.conn(), QStringLiteral("update opzioni set DuplicaFatturazioneInPrimaNota = :v"), {{QStringLiteral(":v"), opzione}});
    QCOMPARE(primanota::legataADocumento(db.conn(), fattura), legata);
}

// The delete checks in its own transaction what the list showed: the option and the row's
// document are read again, and a row gone meanwhile is no error.
void TestServiziRicercaPrimaNota::eliminaRiga_data()
{
    QTest::addColumn<bool>("opzione");
    QTest::addColumn<int>("fattura"); // the row's document, -1 for no row at all
    QTest::addColumn<int>("esito");
    using E = primanota::EsitoEliminazione;
    QTest::newRow("document row while mirroring") << true << 12 << int(E::LegataADocumento);
    QTest::newRow("document row without mirroring") << false << 12 << int(E::Eliminata);
    QTest::newRow("own row while mirroring") << true << 0 << int(E::Eliminata);
    QTest::newRow("row deleted meanwhile") << true << -1 << int(E::Mancante);
}

void TestServiziRicercaPrimaNota::eliminaRiga()
{
    QFETCH(bool, opzione);
    QFETCH(int, fattura);
    QFETCH(int, esito);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    popolaRicerca(db);
    db::Connection &c = db.conn();
    preparaDati(c, QStringLiteral("update opzioni set DuplicaFatturazioneInPrimaNota = :v"), {{QStringLiteral(":v"), opzione}});
    if (fattura < 0) preparaDati(c, QStringLiteral("delete from finanzia where ID = 1"));
    else preparaDati(c, QStringLiteral("update finanzia set Fattura_ID = :f where ID = 1"), {{QStringLiteral(":f"), fattura}});
    // The count must drop by one only when the result is `Eliminata`. Row 1 must remain exactly
    // when it existed and was not deleted.
    const qint64 prima = c.scalar(QStringLiteral("select count(*) from finanzia")).toLongLong();
    QCOMPARE(int(primanota::eliminaRiga(c, 1)), esito);
    const bool eliminata = esito == int(primanota::EsitoEliminazione::Eliminata);
    QCOMPARE(c.scalar(QStringLiteral("select count(*) from finanzia")).toLongLong(), prima - (eliminata ? 1 : 0));
    QCOMPARE(c.scalar(QStringLiteral("select count(*) from finanzia where ID = 1")).toInt(), fattura >= 0 && !eliminata ? 1 : 0);
}

// `rifiutaScrittura` makes deletes on the cash book fail. The call must throw a `db::DbError`
// whose message contains "rifiutata". The row must stay, and the transaction depth must be back to
// 0, so a failed delete leaves no transaction open.
void TestServiziRicercaPrimaNota::eliminaRigaRifiutata()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    popolaRicerca(db);
    db::Connection &c = db.conn();
    rifiutaScrittura(c, QStringLiteral("finanzia"), QStringLiteral("DELETE"));
    try {
        primanota::eliminaRiga(c, 1);
        QFAIL("a refused delete must be told");
    } catch (const db::DbError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("rifiutata")), qPrintable(e.message()));
    }
    QCOMPARE(c.scalar(QStringLiteral("select count(*) from finanzia where ID = 1")).toInt(), 1);
    QCOMPARE(c.transactionDepth(), 0);
}

// A document's row opened with its counterpart locked keeps the customer and supplier stored;
// the rest of it is saved, and an unlocked editor (the document's own button) may change them.
void TestServiziRicercaPrimaNota::controparteDiUnaRigaDiDocumento_data()
{
    QTest::addColumn<bool>("bloccata");
    QTest::addColumn<int>("fattura");
    QTest::addColumn<int>("cliente");
    QTest::addColumn<int>("fornitore");
    QTest::addColumn<int>("esito");
    QTest::addColumn<int>("clienteSalvato");
    using E = primanota::EsitoSalvataggio;
    QTest::newRow("locked, same counterpart") << true << 12 << 1 << 0 << int(E::Salvato) << 1;
    QTest::newRow("locked, another customer") << true << 12 << 2 << 0 << int(E::ControparteBloccata) << 1;
    QTest::newRow("locked, a supplier added") << true << 12 << 1 << 2 << int(E::ControparteBloccata) << 1;
    QTest::newRow("locked, customer removed") << true << 12 << 0 << 0 << int(E::ControparteBloccata) << 1;
    QTest::newRow("unlocked, another customer") << false << 12 << 2 << 0 << int(E::Salvato) << 2;
    QTest::newRow("locked, own row") << true << 0 << 2 << 0 << int(E::Salvato) << 2;
}

void TestServiziRicercaPrimaNota::controparteDiUnaRigaDiDocumento()
{
    QFETCH(bool, bloccata);
    QFETCH(int, fattura);
    QFETCH(int, cliente);
    QFETCH(int, fornitore);
    QFETCH(int, esito);
    QFETCH(int, clienteSalvato);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    popolaRicerca(db);
    db::Connection &c = db.conn();
    preparaDati(c, QStringLiteral("update opzioni set DuplicaFatturazioneInPrimaNota = :v"), {{QStringLiteral(":v"), true}});
    // `fattura` 0 makes row 1 an own row even with `Tipo` 'F', which is why the last case saves
    // while locked.
    preparaDati(c, QStringLiteral("update finanzia set Fattura_ID = :f, Tipo = 'F' where ID = 1"), {{QStringLiteral(":f"), fattura}});
    db::Query q(&c);
    q.setSql(QStringLiteral("select * from finanzia where ID = 1"));
    q.open();
    // The note and counterparts are changed only in the query's edit buffer. `salvaRiga` receives
    // the edited values and a callback that posts the buffer. When refused, the note stays
    // "contanti", so no part of the row is written.
    q.edit();
    q.fieldByName(QStringLiteral("Note")).setAsString(QStringLiteral("rivista"));
    // Customer 0 is set as null, but the supplier is set as the plain integer, 0 included.
    q.fieldByName(QStringLiteral("Cliente_id")).setValue(cliente ? QVariant(cliente) : QVariant());
    q.fieldByName(QStringLiteral("Fornitore_id")).setValue(fornitore);
    const primanota::EsitoSalvataggio e =
        primanota::salvaRiga(c, 1, bloccata, q.fieldByName(QStringLiteral("Cliente_id")).value(),
                             q.fieldByName(QStringLiteral("Fornitore_id")).value(), [&q] { return q.post(); });
    QCOMPARE(int(e), esito);
    const bool salvata = e == primanota::EsitoSalvataggio::Salvato;
    QCOMPARE(c.scalar(QStringLiteral("select Cliente_id from finanzia where ID = 1")).toInt(), clienteSalvato);
    QCOMPARE(c.scalar(QStringLiteral("select Note from finanzia where ID = 1")).toString(),
             salvata ? QStringLiteral("rivista") : QStringLiteral("contanti"));
}

#include "moc_tst_ricercaprimanota.cpp"
