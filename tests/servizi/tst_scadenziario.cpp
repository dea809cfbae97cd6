#include "tst_scadenziario.h"

#include "accounting/services/Scadenziario.h"
#include "common/Decimale.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/PianiIstruzioni.h"
#include "support/TestCore.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>

using namespace testing_support;
using scadenziario::Vista;

Q_DECLARE_METATYPE(scadenziario::Vista)

namespace {

// Customers 1 "Bar Roma" and 2 "D'Angelo"; suppliers 1 "Petroli Sud" and 2 "Ricambi"; an invoice
// (10), a credit note (11), a purchase invoice (12) and a supplier credit note (13). Instalments:
//  1 F  due 10/03/2026 open         customer 1, method "Bonifico"
//  2 F  due 20/03/2026 paid 12/03   customer 1
//  3 N  due 01/03/2026 open         customer 2, details "rimborso"
//  4 N  due 05/03/2026 paid 06/03   customer 2
//  5 C  due 31/03/2026 open         supplier 1, method "Contanti"
//  6 C  due 15/02/2026 paid 15/02   supplier 1
//  7 B  due 01/04/2026 open         supplier 2
//  8 B  due 02/03/2026 paid 03/03   supplier 2
void archivioScadenziario(TestDatabase &db)
{
    db::Connection &c = db.conn();
    preparaDati(c, "insert into Clienti (Id, NominativoVisualizzato) values (1, 'Bar Roma'), (2, 'D''Angelo')");
    preparaDati(c, "insert into Fornitor (Id, Fornitore) values (1, 'Petroli Sud'), (2, 'Ricambi')");
    preparaDati(c, "insert into ModPagamento (id, Descrizione) values (1, 'Bonifico'), (2, 'Contanti')");
    preparaDati(c, "insert into Bank (Id, Banca, Iban) values (1, 'Banca Uno', 'IT60X0542811101000000123456')");
    preparaDati(c, "insert into fattura (ID, Num, Data, SerieFatturazione, Carico, FattNota, Cliente_ID, Fornitore_ID) values "
              "(10, 7, #3/1/2026#, 'A', false, false, 1, 0), (11, 8, #3/2/2026#, '', false, true, 2, 0), "
              "(12, 30, #2/1/2026#, '', true, false, 0, 1), (13, 31, #2/2/2026#, '', true, true, 0, 2)");
    preparaDati(c, "insert into FatturaScadenze (Id, Numero, Tipo, Fattura_ID, Cliente_id, Fornitore_id, DataScadenza, DataPagamento, "
              "Pagato, Importo, Operazione, ModPagamento_Id, Banca_ID, Dettagli) values "
              "(1, 1, 'F', 10, 1, null, #3/10/2026#, null, false, 100, 'Rata fattura 7', 1, 1, null),"
              "(2, 2, 'F', 10, 1, null, #3/20/2026#, #3/12/2026#, true, 50, 'Rata fattura 7', 1, 1, 'bonifico ricevuto'),"
              "(3, 1, 'N', 11, 2, null, #3/1/2026#, null, false, 30, 'Nota 8', 2, null, 'rimborso'),"
              "(4, 2, 'N', 11, 2, null, #3/5/2026#, #3/6/2026#, true, 20, 'Nota 8', 2, null, null),"
              "(5, 1, 'C', 12, null, 1, #3/31/2026#, null, false, 400, 'Gasolio', 2, null, null),"
              "(6, 2, 'C', 12, null, 1, #2/15/2026#, #2/15/2026#, true, 200, 'Gasolio', 2, null, null),"
              "(7, 1, 'B', 13, null, 2, #4/1/2026#, null, false, 15, 'Reso', 1, null, null),"
              "(8, 2, 'B', 13, null, 2, #3/2/2026#, #3/3/2026#, true, 5, 'Reso', 1, null, null)");
}

// `quante` instalments more (keys from 100), a quarter of each kind, half of them paid: each
// window's list is longer than a page. Due dates and numbers repeat (the key breaks the ties) and a
// few instalments have no due date. Written a few hundred rows a statement.
// With `documenti`, each instalment belongs instead to one of 4,000 documents (1000-4999) of its
// kind, five each, numbered 1 to 333 three times over in each kind: a number's documents have
// open and paid instalments.
void archivioLungo(TestDatabase &db, int quante = 1000, bool documenti = false)
{
    db::Connection &c = db.conn();
    db::Transaction t(c);
    const char *tipi[] = {"F", "N", "C", "B"};
    const auto data = [](const QDate &d) { return QStringLiteral("#%1/%2/%3#").arg(d.month()).arg(d.day()).arg(d.year()); };
    QStringList righeScadenziario;
    for (int i = 0; i < quante; ++i) {
        const bool fornitore = i % 4 >= 2;
        const QString parte = QString::number(1 + i % 3 / 2);
        const QString scadenza = i % 97 == 0 ? QStringLiteral("null") : data(QDate(2025, 1, 1).addDays(i % 37));
        const bool pagata = (i / 4) % 2;
        righeScadenziario << QStringLiteral("(%1, %2, '%3', %4, %5, %6, %7, %8, %9, %10, 'Rata %11', %12, %13)")
                     .arg(100 + i)
                     .arg(i % 3)
                     .arg(QLatin1String(tipi[i % 4]))
                     .arg(documenti ? 1000 + i % 4 * 1000 + i / 4 % 1000 : 10 + i % 4)
                     .arg(fornitore ? QStringLiteral("null") : parte, fornitore ? parte : QStringLiteral("null"), scadenza,
                          pagata ? data(QDate(2025, 3, 1).addDays(i % 11)) : QStringLiteral("null"),
                          pagata ? QStringLiteral("true") : QStringLiteral("false"))
                     .arg(1 + (i * 7919) % 1000 / 100.0)
                     .arg(i)
                     .arg(1 + i % 2)
                     .arg(i % 5 ? QStringLiteral("1") : QStringLiteral("null"));
        if (righeScadenziario.size() == 250 || i + 1 == quante) {
            preparaDati(c, "insert into FatturaScadenze (Id, Numero, Tipo, Fattura_ID, Cliente_id, Fornitore_id, DataScadenza, "
                           "DataPagamento, Pagato, Importo, Operazione, ModPagamento_Id, Banca_ID) values "
                               + righeScadenziario.join(u','));
            righeScadenziario.clear();
        }
    }
    for (int d = 0; documenti && d < 4000; ++d) {
        righeScadenziario << QStringLiteral("(%1, %2, %3, false, false)").arg(1000 + d).arg(d % 1000 % 333 + 1).arg(QLatin1String(d >= 2000 ? "true" : "false"));
        if (righeScadenziario.size() == 500) {
            preparaDati(c, "insert into fattura (ID, Num, Carico, FattNota, Storico) values " + righeScadenziario.join(u','));
            righeScadenziario.clear();
        }
    }
    t.commit();
}

// The rows of a window as shown, those tied on due date and number put by key (the engine gives
// them in any order), and the total of their amounts.
std::pair<QStringList, QString> mostrate(db::Query &q)
{
    QList<std::pair<QString, qint64>> righeScadenziario;
    common::Decimale totale;
    for (q.first(); !q.eof(); q.next()) {
        righeScadenziario << std::pair(q.fieldByName("DataScadenza").asString() + u'|' + q.fieldByName("Numero").asString(),
                           q.fieldByName("Id").asLargeInt());
        totale = totale + common::Decimale::daVariant(q.fieldByName("Importo").value());
    }
    for (qsizetype a = 0; a < righeScadenziario.size();) {
        qsizetype b = a + 1;
        while (b < righeScadenziario.size() && righeScadenziario[b].first == righeScadenziario[a].first) ++b;
        std::sort(righeScadenziario.begin() + a, righeScadenziario.begin() + b, [](const auto &x, const auto &y) { return x.second < y.second; });
        a = b;
    }
    QStringList testo;
    for (const auto &r : righeScadenziario) testo << r.first + u' ' + QString::number(r.second);
    return std::pair(testo, totale.testo());
}

void opzioneScadenziario(TestDatabase &db, bool duplica)
{
    preparaDati(db.conn(), "update opzioni set DuplicaFatturazioneInPrimaNota = :d", {{":d", duplica}});
}

QList<int> idsScadenziario(TestDatabase &db, const QString &sql, const QString &filtro = QString())
{
    db::Query q(&db.conn());
    q.setSql(sql);
    q.open();
    if (!filtro.isEmpty()) q.setFilter(filtro);
    QList<int> l;
    for (q.first(); !q.eof(); q.next()) l << q.fieldByName("Id").asInteger();
    return l;
}

// An instalment as "paid|payment date|Finanzia_id|amount" and its cash-book rows as
// "ID:Tipo:Data:Entrata:Uscita:Cliente:Fornitore:Mod:Banca:Fattura" ("-" for null).
QString valoreScadenziario(const db::Field &f)
{
    if (f.isNull()) return QStringLiteral("-");
    return f.asString();
}

QString scadenza(TestDatabase &db, qint64 id)
{
    db::Query q(&db.conn());
    q.setSql("select * from FatturaScadenze where Id = :id");
    q.bind(":id", id);
    q.open();
    return QStringList{valoreScadenziario(q.fieldByName("Pagato")), valoreScadenziario(q.fieldByName("DataPagamento")), valoreScadenziario(q.fieldByName("Finanzia_id")),
                       valoreScadenziario(q.fieldByName("Importo"))}
        .join(u'|');
}

QStringList righeScadenziario(TestDatabase &db, qint64 id)
{
    db::Query q(&db.conn());
    q.setSql("select * from finanzia where FatturaScadenze_Id = :id order by ID");
    q.bind(":id", id);
    q.open();
    QStringList l;
    for (q.first(); !q.eof(); q.next()) {
        QStringList c;
        for (const char *campo : {"ID", "Tipo", "Data", "Entrata", "Uscita", "Cliente_id", "Fornitore_id", "ModPagamento_Id",
                                  "Banca_ID", "Fattura_ID", "Storico", "Corrispettivi"})
            c << valoreScadenziario(q.fieldByName(campo));
        l << c.join(u':');
    }
    return l;
}

// What the editor's post does: the row as the user left it.
std::function<bool()> posta(TestDatabase &db, qint64 id, const QVariant &pagamento, double importo)
{
    return [&db, id, pagamento, importo] {
        preparaDati(db.conn(), "update FatturaScadenze set DataPagamento = :d, Importo = :i where Id = :id",
                          {{":d", pagamento}, {":i", importo}, {":id", id}});
        return true;
    };
}

} // namespace

void TestServiziScadenziario::viste_data()
{
    QTest::addColumn<Vista>("vista");
    QTest::addColumn<QList<int>>("attese"); // in due-date order
    QTest::addColumn<QString>("titolo");
    QTest::newRow("open, customers: invoices and credit notes") << Vista::ScadenzeClienti << QList<int>{3, 1} << "Scadenziario Clienti";
    QTest::newRow("paid, customers") << Vista::PagamentiClienti << QList<int>{4, 2} << "Pagamenti Clienti";
    QTest::newRow("open, suppliers") << Vista::ScadenzeFornitori << QList<int>{5, 7} << "Scadenziario Fornitori";
    QTest::newRow("paid, suppliers: the credit note only here") << Vista::PagamentiFornitori << QList<int>{6, 8}
                                                                << "Pagamenti Fornitori";
}

void TestServiziScadenziario::viste()
{
    QFETCH(Vista, vista);
    QFETCH(QList<int>, attese);
    QFETCH(QString, titolo);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    QCOMPARE(idsScadenziario(db, scadenziario::sqlVista(vista)), QList<int>{});
    archivioScadenziario(db);
    QCOMPARE(idsScadenziario(db, scadenziario::sqlVista(vista)), attese);
    QCOMPARE(scadenziario::titoloVista(vista), titolo);
    QCOMPARE(scadenziario::vistaFornitori(vista), vista == Vista::ScadenzeFornitori || vista == Vista::PagamentiFornitori);
}

void TestServiziScadenziario::vistePerIndice_data()
{
    QTest::addColumn<Vista>("vista");
    QTest::addColumn<QString>("indice");
    QTest::newRow("open, customers") << Vista::ScadenzeClienti << "ix_FatturaScadenze_Aperte";
    QTest::newRow("open, suppliers") << Vista::ScadenzeFornitori
                                     << (suServer() ? "ix_fatturascadenze_scadenzefornitori_server" : "ix_FatturaScadenze_Aperte");
    QTest::newRow("paid, customers") << Vista::PagamentiClienti << "ix_FatturaScadenze_Pagate";
    QTest::newRow("paid, suppliers") << Vista::PagamentiFornitori
                                     << (suServer() ? "ix_fatturascadenze_pagamentifornitori_server" : "ix_FatturaScadenze_Pagate");
}

// The open instalments are a few of all those ever made, the paid ones most of them: each window
// reads its first page in its order through the index of its instalments, as the engine plans the
// statement the window runs, not every instalment sorted.
void TestServiziScadenziario::vistePerIndice()
{
    QFETCH(Vista, vista);
    QFETCH(QString, indice);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    archivioScadenziario(db);
    // Enough instalments that the server, knowing them, reads a page by the index rather than
    // sorting them all.
    archivioLungo(db, 20000);
    if (suServer()) preparaDati(db.conn(), "analyze FatturaScadenze");
    IstruzioniOsservate osservate;
    db::Query q(&db.conn());
    q.setLetturaAPagine(true);
    q.setSql(scadenziario::sqlVista(vista));
    q.open();
    QVERIFY(!q.isEmpty());
    QVERIFY(!q.righeComplete());
    osservate.ferma();
    const QStringList piani = osservate.piani(db.conn());
    QVERIFY2(piani.join(u'\n').contains(indice, Qt::CaseInsensitive), qPrintable(piani.join(QStringLiteral(" | "))));
}

void TestServiziScadenziario::fornitoriSuDieciAnni_data()
{
    QTest::addColumn<Vista>("vista");
    QTest::addColumn<QString>("indice");
    QTest::newRow("open") << Vista::ScadenzeFornitori << "ix_fatturascadenze_scadenzefornitori_server";
    QTest::newRow("paid") << Vista::PagamentiFornitori << "ix_fatturascadenze_pagamentifornitori_server";
}

// Ten years of instalments on the server, a third of them of suppliers, paid but a few of each
// past year and most of this year's and the next's: each suppliers' window plans its first page
// through the index of its own instalments in its order, no other index of the instalments. The
// indexes of every open or paid instalment hold the customers' too; at this size the planner
// walked every instalment by its due date for the open ones instead.
void TestServiziScadenziario::fornitoriSuDieciAnni()
{
    QFETCH(Vista, vista);
    QFETCH(QString, indice);
    if (!suServer()) QSKIP("the server's own indexes: runs as TestServiziScadenziario.postgres");
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    // 200,000 instalments due a day apart in turn from 2017 to 2027, in the order they were made.
    const QString giorno = QStringLiteral("(date '2017-01-01' + i * 3700 / 200000)");
    const QString testo = QStringLiteral("to_char(%1, 'YYYY-MM-DD') || ' 00:00:00'").arg(giorno);
    db.exec(QStringLiteral("INSERT INTO fatturascadenze (numero, tipo, fattura_id, cliente_id, fornitore_id, datascadenza, datapagamento, importo) "
                           "SELECT 1, CASE WHEN i % 20 < 12 THEN 'F' WHEN i % 20 < 18 THEN 'C' WHEN i % 20 = 18 THEN 'B' ELSE 'N' END, 0, "
                           "0, 0, %2, CASE WHEN %1 < date '2026-01-01' AND i % 50 <> 7 THEN %2 "
                           "WHEN %1 >= date '2026-01-01' AND %1 < date '2026-12-15' AND i % 5 = 0 THEN %2 END, 1 "
                           "FROM generate_series(1, 200000) i")
                .arg(giorno, testo));
    db.exec(QStringLiteral("ANALYZE fatturascadenze"));
    IstruzioniOsservate osservate;
    db::Query q(&db.conn());
    q.setLetturaAPagine(true);
    q.setSql(scadenziario::sqlVista(vista));
    q.open();
    QVERIFY(!q.isEmpty());
    QVERIFY(!q.righeComplete());
    osservate.ferma();
    QCOMPARE(osservate.istruzioni().size(), 1);
    const auto st = db.conn().engine().prepare(QStringLiteral("EXPLAIN ") + db.conn().translate(osservate.istruzioni().first()));
    QStringList righe;
    while (st->step()) righe << st->value(0).toString();
    static const QRegularExpression indiceScadenze(QStringLiteral("\\b(ix\\w*fatturascadenze\\w*)"), QRegularExpression::CaseInsensitiveOption);
    QSet<QString> usati;
    for (const QString &riga : std::as_const(righe))
        for (auto m = indiceScadenze.globalMatch(riga); m.hasNext();) usati.insert(m.next().captured(1).toLower());
    QVERIFY2(usati == QSet<QString>{indice}, qPrintable(QStringLiteral("not by %1 alone\n%2").arg(indice, righe.join(u'\n'))));
}

void TestServiziScadenziario::periodoPerIndice_data() { vistePerIndice_data(); }

// A window searched by a few days of due dates reads them as a range of its index in its order:
// the engine starts at the first day and stops after the last, whatever the instalments around.
void TestServiziScadenziario::periodoPerIndice()
{
    QFETCH(Vista, vista);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    archivioScadenziario(db);
    archivioLungo(db, 20000);
    if (suServer()) preparaDati(db.conn(), "analyze FatturaScadenze");
    db::Query q(&db.conn());
    q.setLetturaAPagine(true);
    q.setSql(scadenziario::sqlVista(vista));
    q.open();
    scadenziario::CriteriRicerca c;
    c.daScadenza = "10/01/2025";
    c.aScadenza = "12/01/2025";
    IstruzioniOsservate osservate;
    q.setFilter(scadenziario::filtroRicerca(c).filtro);
    QVERIFY(!q.isEmpty());
    osservate.ferma();
    const QStringList piani = osservate.piani(db.conn());
    static const QRegularExpression intervallo(QStringLiteral("(Index Cond|USING (COVERING )?INDEX).*\\(+datascadenza(\\)::text)? ?>"),
                                               QRegularExpression::CaseInsensitiveOption);
    QVERIFY2(piani.join(u'\n').contains(intervallo), qPrintable(piani.join(QStringLiteral(" | "))));
}

void TestServiziScadenziario::vistaAPagine_data()
{
    QTest::addColumn<Vista>("vista");
    QTest::addColumn<QStringList>("caselle"); // as filtro_data
    const QString vuota = "  /  /    ";
    const QStringList nessuna{vuota, vuota, "", "", "", "", "", "", ""};
    QStringList cliente = nessuna, fornitore = nessuna, data = nessuna, iban = nessuna, periodo = nessuna, finoA = nessuna, numero = nessuna;
    cliente[2] = "D'Ang";
    fornitore[3] = "ric";
    data[0] = "10/01/2025";
    iban[6] = "it60";
    periodo[0] = "10/01/2025";
    periodo[1] = "20/01/2025";
    finoA[1] = "05/01/2025";
    numero[7] = "31";
    QStringList numeroFattura = nessuna, numeroNota = nessuna, numeroAcquisto = nessuna;
    numeroFattura[7] = "7";
    numeroNota[7] = "8";
    numeroAcquisto[7] = "30";
    QStringList periodoCliente = periodo;
    periodoCliente[2] = "bar";
    QTest::newRow("open, customers") << Vista::ScadenzeClienti << nessuna;
    QTest::newRow("paid, customers") << Vista::PagamentiClienti << nessuna;
    QTest::newRow("open, suppliers") << Vista::ScadenzeFornitori << nessuna;
    QTest::newRow("paid, suppliers") << Vista::PagamentiFornitori << nessuna;
    QTest::newRow("paid, customers, a customer searched") << Vista::PagamentiClienti << cliente;
    QTest::newRow("open, suppliers, a supplier searched") << Vista::ScadenzeFornitori << fornitore;
    QTest::newRow("paid, suppliers, from a due date") << Vista::PagamentiFornitori << data;
    QTest::newRow("open, customers, an iban searched") << Vista::ScadenzeClienti << iban;
    QTest::newRow("paid, customers, from a due date to another") << Vista::PagamentiClienti << periodo;
    QTest::newRow("open, suppliers, from a due date to another") << Vista::ScadenzeFornitori << periodo;
    QTest::newRow("open, customers, up to a due date") << Vista::ScadenzeClienti << finoA;
    QTest::newRow("paid, suppliers, an invoice's number") << Vista::PagamentiFornitori << numero;
    QTest::newRow("open, customers, an invoice's number") << Vista::ScadenzeClienti << numeroFattura;
    QTest::newRow("paid, customers, a credit note's number") << Vista::PagamentiClienti << numeroNota;
    QTest::newRow("open, suppliers, a purchase's number") << Vista::ScadenzeFornitori << numeroAcquisto;
    QTest::newRow("paid, customers, two due dates and a customer") << Vista::PagamentiClienti << periodoCliente;
}

// Each window's list read by pages shows the rows of a whole read in the same order (ties on the
// due date and number put by key, no due date where the engine puts nulls) with the same total,
// searched or not; opened, it reads its first page, not every instalment of the window.
void TestServiziScadenziario::vistaAPagine()
{
    QFETCH(Vista, vista);
    QFETCH(QStringList, caselle);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    archivioScadenziario(db);
    archivioLungo(db);
    scadenziario::CriteriRicerca c{caselle[0], caselle[1], caselle[2], caselle[3], caselle[4],
                                   caselle[5], caselle[6], caselle[7], caselle[8]};
    const QString filtro = scadenziario::filtroRicerca(c).filtro;
    const auto elenco = [](db::Query &q) { return mostrate(q); };
    db::Query intera(&db.conn());
    intera.setSql(scadenziario::sqlVista(vista));
    intera.open();
    const int tutte = intera.recordCount();
    if (!filtro.isEmpty()) intera.setFilter(filtro);
    const auto attese = elenco(intera);
    QVERIFY(tutte > 250);
    QVERIFY(attese.first.size() > 1);

    db::Query q(&db.conn());
    q.setLetturaAPagine(true);
    q.setSql(scadenziario::sqlVista(vista));
    const quint64 prima = db::Query::righeLetteInTutto();
    q.open();
    const quint64 aperta = db::Query::righeLetteInTutto() - prima;
    QVERIFY2(aperta > 0 && aperta < quint64(tutte), qPrintable(QStringLiteral("%1 of %2").arg(aperta).arg(tutte)));
    QVERIFY(!q.righeComplete());
    const quint64 primaDellaRicerca = db::Query::righeLetteInTutto();
    if (!filtro.isEmpty()) q.setFilter(filtro);
    // A search in a name box (of a joined table, too), by due dates or by number reads only the
    // instalments it finds.
    if (!filtro.isEmpty()) {
        q.leggiTutte();
        QCOMPARE(db::Query::righeLetteInTutto() - primaDellaRicerca, quint64(attese.first.size()));
    }
    QCOMPARE(elenco(q), attese);
    QCOMPARE(q.recordCount(), intera.recordCount());
}

void TestServiziScadenziario::numeroPerIndice_data()
{
    QTest::addColumn<Vista>("vista");
    QTest::newRow("open, customers") << Vista::ScadenzeClienti;
    QTest::newRow("paid, customers") << Vista::PagamentiClienti;
    QTest::newRow("open, suppliers") << Vista::ScadenzeFornitori;
    QTest::newRow("paid, suppliers") << Vista::PagamentiFornitori;
}

// A window searched by its documents' number reads the instalments of the documents of that
// number, found by the number's index, not every instalment of the window joined to its document;
// it shows what a whole read filtered by the same box shows, in the same order. On the file a
// number's column may hold a text the box's number reads (a no-break space before it): shown too.
void TestServiziScadenziario::numeroPerIndice()
{
    QFETCH(Vista, vista);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    archivioScadenziario(db);
    archivioLungo(db, 20000, true);
    if (suServer()) {
        preparaDati(db.conn(), "analyze fattura");
        preparaDati(db.conn(), "analyze FatturaScadenze");
    } else {
        preparaDati(db.conn(), "update fattura set Num = :n where ID in (1006, 3339)", {{":n", QVariant(QString(QChar(0xA0)) + u'7')}});
    }
    scadenziario::CriteriRicerca c;
    c.numeroDocumento = "7";
    const QString filtro = scadenziario::filtroRicerca(c).filtro;
    db::Query intera(&db.conn());
    intera.setSql(scadenziario::sqlVista(vista));
    intera.open();
    intera.setFilter(filtro);
    const auto attese = mostrate(intera);
    QVERIFY(attese.first.size() > 1);

    db::Query q(&db.conn());
    q.setLetturaAPagine(true);
    q.setSql(scadenziario::sqlVista(vista));
    q.open();
    QVERIFY(!q.righeComplete());
    IstruzioniOsservate osservate;
    const quint64 prima = db::Query::righeLetteInTutto();
    q.setFilter(filtro);
    q.leggiTutte();
    osservate.ferma();
    QCOMPARE(db::Query::righeLetteInTutto() - prima, quint64(attese.first.size()));
    QCOMPARE(mostrate(q), attese);
    const QStringList piani = osservate.piani(db.conn());
    static const QRegularExpression indice(QStringLiteral("\\bix_fattura_num\\b"), QRegularExpression::CaseInsensitiveOption);
    QVERIFY2(piani.join(u'\n').contains(indice), qPrintable(piani.join(QStringLiteral(" | "))));
}

// The paid customers' window searched by a customer and read to its last row: on the file each
// page after the first is planned as the first, from the customers found by their name and their
// instalments then sorted. Bound by the last row shown, SQLite walked the window's index of every
// paid instalment from there instead, testing each one's customer: 1.2 s for 2,000 rows at ten
// years. The rows are those of a whole read, in its order, on either engine.
void TestServiziScadenziario::clienteCercatoFinoInFondo()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    archivioScadenziario(db);
    archivioLungo(db, 20000);
    if (suServer()) preparaDati(db.conn(), "analyze FatturaScadenze");
    scadenziario::CriteriRicerca c;
    c.cliente = "bar";
    const QString filtro = scadenziario::filtroRicerca(c).filtro;
    db::Query intera(&db.conn());
    intera.setSql(scadenziario::sqlVista(Vista::PagamentiClienti));
    intera.open();
    intera.setFilter(filtro);
    const auto attese = mostrate(intera);
    QVERIFY(attese.first.size() > 1000);

    db::Query q(&db.conn());
    q.setLetturaAPagine(true);
    q.setSql(scadenziario::sqlVista(Vista::PagamentiClienti));
    q.open();
    IstruzioniOsservate osservate;
    q.setFilter(filtro);
    QVERIFY(!q.righeComplete());
    while (q.leggiAltreRighe()) {
    }
    osservate.ferma();
    QCOMPARE(mostrate(q), attese);
    QVERIFY2(osservate.istruzioni().size() > 2, qPrintable(osservate.istruzioni().join(QStringLiteral(" | "))));
    if (suServer()) return; // its planner weighs the two by what it knows of the rows
    const QStringList piani = osservate.piani(db.conn());
    QVERIFY2(piani.filter(QStringLiteral("ix_FatturaScadenze_Pagate")).isEmpty(), qPrintable(piani.join(QStringLiteral(" | "))));
    QVERIFY2(!piani.filter(QStringLiteral("USING COVERING INDEX ix_Clienti_Elenco")).isEmpty(), qPrintable(piani.join(QStringLiteral(" | "))));
}

void TestServiziScadenziario::filtro_data()
{
    QTest::addColumn<Vista>("vista");
    QTest::addColumn<QStringList>("caselle"); // da, a, cliente, fornitore, mod., dettagli, iban, numero, serie
    QTest::addColumn<QList<int>>("attese");
    QTest::addColumn<QString>("errore");
    const QString vuota = "  /  /    ";
    auto c = [&](std::initializer_list<QString> l) {
        QStringList s(l);
        while (s.size() < 9) s << QString();
        if (s[0].isEmpty()) s[0] = vuota;
        if (s[1].isEmpty()) s[1] = vuota;
        return s;
    };
    QTest::newRow("nothing") << Vista::ScadenzeClienti << c({}) << QList<int>{3, 1} << "";
    QTest::newRow("from a date on") << Vista::ScadenzeClienti << c({"05/03/2026"}) << QList<int>{1} << "";
    QTest::newRow("to a date, the day whole") << Vista::PagamentiClienti << c({"", "05/03/2026"}) << QList<int>{4} << "";
    QTest::newRow("both dates") << Vista::ScadenzeFornitori << c({"31/03/2026", "01/04/2026"}) << QList<int>{5, 7} << "";
    QTest::newRow("an impossible date") << Vista::ScadenzeClienti << c({"31/02/2026"}) << QList<int>{}
                                        << "Attenzione data non valida: 31/02/2026";
    QTest::newRow("a partial date") << Vista::ScadenzeClienti << c({"", "12/03/20  "}) << QList<int>{}
                                    << "Attenzione data non valida: 12/03/20";
    QTest::newRow("customer prefix, any case") << Vista::ScadenzeClienti << c({"", "", "bar"}) << QList<int>{1} << "";
    QTest::newRow("customer with an apostrophe") << Vista::ScadenzeClienti << c({"", "", "D'Ang"}) << QList<int>{3} << "";
    QTest::newRow("star alone adds nothing") << Vista::ScadenzeClienti << c({"", "", "*", "*"}) << QList<int>{3, 1} << "";
    QTest::newRow("supplier") << Vista::PagamentiFornitori << c({"", "", "", "Ric"}) << QList<int>{8} << "";
    QTest::newRow("payment method") << Vista::ScadenzeFornitori << c({"", "", "", "", "Cont"}) << QList<int>{5} << "";
    QTest::newRow("details") << Vista::ScadenzeClienti << c({"", "", "", "", "", "rimb"}) << QList<int>{3} << "";
    QTest::newRow("iban") << Vista::ScadenzeClienti << c({"", "", "", "", "", "", "IT60"}) << QList<int>{1} << "";
    QTest::newRow("document number") << Vista::ScadenzeClienti << c({"", "", "", "", "", "", "", "8"}) << QList<int>{3} << "";
    QTest::newRow("document number not a number") << Vista::ScadenzeClienti << c({"", "", "", "", "", "", "", "8 or 1=1"})
                                                  << QList<int>{} << "Attenzione numero non valido: 8 or 1=1";
    QTest::newRow("series, quote inside") << Vista::ScadenzeClienti << c({"", "", "", "", "", "", "", "", "A'"}) << QList<int>{}
                                          << "";
    QTest::newRow("series") << Vista::ScadenzeClienti << c({"", "", "", "", "", "", "", "", "a"}) << QList<int>{1} << "";
}

void TestServiziScadenziario::filtro()
{
    QFETCH(Vista, vista);
    QFETCH(QStringList, caselle);
    QFETCH(QList<int>, attese);
    QFETCH(QString, errore);
    scadenziario::CriteriRicerca c{caselle[0], caselle[1], caselle[2], caselle[3], caselle[4],
                                   caselle[5], caselle[6], caselle[7], caselle[8]};
    const scadenziario::FiltroRicerca f = scadenziario::filtroRicerca(c);
    QCOMPARE(f.errore, errore);
    if (!errore.isEmpty()) {
        QVERIFY(f.filtro.isEmpty());
        return;
    }
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    archivioScadenziario(db);
    db::Query q(&db.conn());
    q.setSql(scadenziario::sqlVista(vista));
    q.open();
    q.setFilter(f.filtro);
    QList<int> l;
    for (q.first(); !q.eof(); q.next()) l << q.fieldByName("Id").asInteger();
    QCOMPARE(l, attese);
}

void TestServiziScadenziario::scaduta_data()
{
    QTest::addColumn<bool>("pagato");
    QTest::addColumn<QDate>("scadenza");
    QTest::addColumn<bool>("attesa");
    const QDate oggi(2026, 3, 15);
    QTest::newRow("open, due yesterday") << false << oggi.addDays(-1) << true;
    QTest::newRow("open, due today") << false << oggi << false;
    QTest::newRow("open, due tomorrow") << false << oggi.addDays(1) << false;
    QTest::newRow("paid, due last year") << true << QDate(2025, 1, 1) << false;
    QTest::newRow("no due date") << false << QDate() << false;
}

void TestServiziScadenziario::scaduta()
{
    QFETCH(bool, pagato);
    QFETCH(QDate, scadenza);
    QFETCH(bool, attesa);
    QCOMPARE(scadenziario::scaduta(pagato, scadenza, QDate(2026, 3, 15)), attesa);
}

void TestServiziScadenziario::salva_data()
{
    QTest::addColumn<bool>("opzione");
    QTest::addColumn<int>("rata");
    QTest::addColumn<QDate>("pagamento");
    QTest::addColumn<double>("importo");
    QTest::addColumn<QString>("stato");
    QTest::addColumn<QStringList>("primaNota"); // ID replaced by "#"
    const QDate d(2026, 3, 14);
    const QString data = "14/03/2026";
    QTest::newRow("customer invoice paid: money in")
        << true << 1 << d << 100.0 << "True|" + data + "|#|100"
        << QStringList{"#:F:" + data + ":100:0:1:-:1:1:10:False:False"};
    QTest::newRow("purchase invoice paid: money out, no customer, no bank")
        << true << 5 << d << 400.0 << "True|" + data + "|#|400" << QStringList{"#:C:" + data + ":0:400:-:1:2:0:12:False:False"};
    QTest::newRow("customer credit note: money out")
        << true << 3 << d << 30.0 << "True|" + data + "|#|30" << QStringList{"#:N:" + data + ":0:30:2:-:2:0:11:False:False"};
    QTest::newRow("supplier credit note: money in")
        << true << 7 << d << 15.5 << "True|" + data + "|#|15,5" << QStringList{"#:B:" + data + ":15,5:0:-:2:1:0:13:False:False"};
    QTest::newRow("paid again with another amount: the same row rewritten")
        << true << 2 << QDate(2026, 3, 13) << 120.0 << "True|13/03/2026|#|120"
        << QStringList{"#:F:13/03/2026:120:0:1:-:1:1:10:False:False"};
    QTest::newRow("payment undone: its rows go") << true << 2 << QDate() << 50.0 << "False|-|-|50" << QStringList{};
    // Without the option a payment leaves Finanzia_id as it was (0 as a new row gets it).
    QTest::newRow("option off: only the paid mark") << false << 1 << d << 100.0 << "True|" + data + "|0|100" << QStringList{};
    QTest::newRow("option off, undone: the rows stay") << false << 2 << QDate() << 50.0 << "False|-|-|50"
                                                       << QStringList{"900:F:12/03/2026:50:0:1:0:1:1:10:False:False"};
}

void TestServiziScadenziario::salva()
{
    QFETCH(bool, opzione);
    QFETCH(int, rata);
    QFETCH(QDate, pagamento);
    QFETCH(double, importo);
    QFETCH(QString, stato);
    QFETCH(QStringList, primaNota);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    archivioScadenziario(db);
    opzioneScadenziario(db, opzione);
    // Instalment 2 was paid with the option on: its row, linked both ways (and a stray second one).
    preparaDati(db.conn(), "insert into finanzia (ID, Tipo, Data, Entrata, Uscita, Cliente_id, ModPagamento_Id, Banca_ID, Fattura_ID, "
                      "FatturaScadenze_Id, Storico, Corrispettivi) values (900, 'F', #3/12/2026#, 50, 0, 1, 1, 1, 10, 2, false, false)");
    preparaDati(db.conn(), "update FatturaScadenze set Finanzia_id = 900 where Id = 2");
    const QStringList pagamentoDi2 = righeScadenziario(db, 2);
    const scadenziario::EsitoSalvataggio e =
        scadenziario::salvaScadenza(db.conn(), rata, posta(db, rata, pagamento.isValid() ? QVariant(pagamento) : QVariant(), importo));
    QVERIFY(e.salvato);
    QCOMPARE(e.pagata, pagamento.isValid());
    QStringList trovate = righeScadenziario(db, rata);
    QString s = scadenza(db, rata);
    if (opzione && pagamento.isValid()) {
        QCOMPARE(trovate.size(), 1);
        const QString id = trovate[0].section(u':', 0, 0);
        QCOMPARE(QString::number(e.rigaPrimaNota), id);
        if (rata == 2) QCOMPARE(id, QString("900")); // rewritten, never a second row
        QCOMPARE(s.section(u'|', 2, 2), id);
        s.replace("|" + id + "|", "|#|");
        trovate[0].replace(0, id.size(), "#");
    }
    QCOMPARE(s, stato);
    QCOMPARE(trovate, primaNota);
    // The other instalments and the cash book's other rows are untouched.
    QCOMPARE(scadenza(db, 4), QString("True|06/03/2026|0|20"));
    if (rata != 2) QCOMPARE(righeScadenziario(db, 2), pagamentoDi2);
    QCOMPARE(db.scalar("select count(*) from finanzia").toInt(), (rata != 2 ? 1 : 0) + trovate.size());
}

void TestServiziScadenziario::salvataggioRifiutato()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    archivioScadenziario(db);
    opzioneScadenziario(db, true);
    const scadenziario::EsitoSalvataggio e = scadenziario::salvaScadenza(db.conn(), 1, [&db] {
        preparaDati(db.conn(), "update FatturaScadenze set DataPagamento = #3/14/2026#, Importo = 1 where Id = 1");
        return false; // the post was refused
    });
    QVERIFY(!e.salvato);
    QCOMPARE(scadenza(db, 1), QString("False|-|0|100"));
    QCOMPARE(db.scalar("select count(*) from finanzia").toInt(), 0);
}

void TestServiziScadenziario::secondaScritturaFallita_data()
{
    QTest::addColumn<int>("rata");
    QTest::addColumn<QDate>("pagamento");
    QTest::newRow("paying: the cash-book row refused") << 1 << QDate(2026, 3, 14);
    QTest::newRow("re-paying: its rewrite refused") << 2 << QDate(2026, 3, 13);
    QTest::newRow("undoing: its delete refused") << 2 << QDate();
}

void TestServiziScadenziario::secondaScritturaFallita()
{
    QFETCH(int, rata);
    QFETCH(QDate, pagamento);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    archivioScadenziario(db);
    opzioneScadenziario(db, true);
    preparaDati(db.conn(), "insert into finanzia (ID, Tipo, Data, Entrata, Uscita, Cliente_id, ModPagamento_Id, Banca_ID, Fattura_ID, "
                      "FatturaScadenze_Id) values (900, 'F', #3/12/2026#, 50, 0, 1, 1, 1, 10, 2)");
    preparaDati(db.conn(), "update FatturaScadenze set Finanzia_id = 900 where Id = 2");
    // The cash book refuses every change, after the instalment has been written.
    if (suServer()) {
        db.exec("CREATE FUNCTION rifiuta_riga() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'prima nota bloccata'; END $$ "
                "LANGUAGE plpgsql");
        db.exec("CREATE TRIGGER rifiuta BEFORE INSERT OR UPDATE OR DELETE ON finanzia FOR EACH ROW EXECUTE FUNCTION rifiuta_riga()");
    } else {
        for (const char *evento : {"INSERT", "UPDATE", "DELETE"})
            db.exec(QStringLiteral("CREATE TRIGGER rifiuta_%1 BEFORE %1 ON finanzia BEGIN SELECT RAISE(ABORT, 'prima nota bloccata'); "
                                   "END")
                        .arg(QLatin1String(evento)));
    }
    const QString prima = scadenza(db, rata);
    const QStringList righePrima = righeScadenziario(db, 2);
    bool rifiutata = false;
    try {
        scadenziario::salvaScadenza(db.conn(), rata, posta(db, rata, pagamento.isValid() ? QVariant(pagamento) : QVariant(), 77));
    } catch (const db::DbError &e) {
        rifiutata = e.message().contains("prima nota bloccata");
    }
    QVERIFY(rifiutata);
    // Both tables as they were: the instalment's own post is rolled back too.
    QCOMPARE(scadenza(db, rata), prima);
    QCOMPARE(righeScadenziario(db, 2), righePrima);
    QCOMPARE(db.scalar("select count(*) from finanzia").toInt(), 1);
    // Nothing is left pending on the connection.
    QCOMPARE(preparaDati(db.conn(), "update FatturaScadenze set Note = 'ok' where Id = 1"), 1);
}

#include "moc_tst_scadenziario.cpp"
