#include "tst_indici.h"

#include "accounting/services/RicercaPrimaNota.h"
#include "accounting/services/Scadenziario.h"
#include "data/services/Storico.h"
#include "data/SharedQueries.h"

#include "db/Query.h"
#include "db/Schema.h"
#include "db/Transaction.h"
#include "purchases/services/Fatture.h"
#include "purchases/services/Numerazione.h"
#include "sales/services/Fatture.h"
#include "PrimaPaginaAcquisti.h"
#include "support/PianiIstruzioni.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <QTest>

using namespace testing_support;

namespace {

// The engine's plan of an Access statement, one line per step.
QStringList plan(db::Connection &c, const QString &accessSql, const db::Params &params = {})
{
    db::Query q(&c);
    q.setSql("EXPLAIN QUERY PLAN " + accessSql);
    for (const db::Param &p : params) q.bind(p.name, p.value);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) out << q.fieldByName("detail").asString();
    return out;
}

QStringList indexes(db::Connection &c)
{
    db::Query q(&c);
    q.setSql("select name & ': ' & sql as ix from sqlite_master where type = 'index' and sql is not null order by name");
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) out << q.fieldByName("ix").asString();
    return out;
}

// The customers' list as its window opens it: read by pages.
void apriElencoClienti(db::Query &q)
{
    q.setLetturaAPagine(true);
    for (const data::SharedQueryDef &def : data::sharedQueryDefs())
        if (QString(def.name) == "Table7") q.setSql(QString::fromUtf8(def.sql));
    q.open();
}

} // namespace

void TestIndici::rollOverSearchesByIndex_data()
{
    // The statements of the yearly roll-over (the service the start-up runs), for 2026, and the
    // search each must make.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("search");
    const QStringList sql = storico::istruzioni(QDate(2026, 3, 15));
    QCOMPARE(sql.size(), 13);
    QTest::newRow("finanzia to history") << sql[0]
        << "SEARCH finanzia USING INDEX ix_finanzia_Storico_Data (Storico=? AND Data<?)";
    QTest::newRow("finanzia back from history") << sql[1]
        << "SEARCH finanzia USING INDEX ix_finanzia_Storico_Data (Storico=? AND Data>? AND Data<?)";
    QTest::newRow("calendar to history") << sql[2]
        << "SEARCH Calendario USING INDEX ix_Calendario_Storico_Conclusa_Data (Storico=? AND Conclusa=? AND Data<?)";
    QTest::newRow("calendar back from history") << sql[3]
        << "SEARCH Calendario USING INDEX ix_Calendario_Storico_Conclusa_Data (Storico=? AND Conclusa=? AND Data>? AND Data<?)";
    QTest::newRow("invoices back from history") << sql[4]
        << "SEARCH Fattura USING INDEX ix_fattura_Storico_Data (Storico=? AND Data>? AND Data<?)";
    QTest::newRow("purchases back from history") << sql[5]
        << "SEARCH Fattura USING INDEX ix_fattura_Storico_DataRegistrazione (Storico=? AND DataRegistrazione>? AND "
           "DataRegistrazione<?)";
    QTest::newRow("quotes back from history") << sql[6]
        << "SEARCH PreventiTestata USING INDEX ix_PreventiTestata_Storico_Data (Storico=? AND Data>? AND Data<?)";
    QTest::newRow("invoices to history") << sql[7]
        << "SEARCH Fattura USING INDEX ix_fattura_Storico_Data (Storico=? AND Data<?)";
    QTest::newRow("purchases to history") << sql[8]
        << "SEARCH Fattura USING INDEX ix_fattura_Storico_DataRegistrazione (Storico=? AND DataRegistrazione<?)";
    QTest::newRow("quotes to history") << sql[9]
        << "SEARCH PreventiTestata USING INDEX ix_PreventiTestata_Storico_Data (Storico=? AND Data<?)";
    QTest::newRow("seizures to history") << sql[10]
        << "SEARCH Sequestri USING INDEX ix_Sequestri_Storico_Data (Storico=? AND Data<?)";
    QTest::newRow("instalments paid") << sql[11]
        << "SEARCH FatturaScadenze USING INDEX ix_FatturaScadenze_Pagato_DataPagamento (Pagato=? AND DataPagamento>?)";
    QTest::newRow("instalments not paid") << sql[12]
        << "SEARCH FatturaScadenze USING INDEX ix_FatturaScadenze_Pagato_DataPagamento (Pagato=? AND DataPagamento=?)";
}

void TestIndici::rollOverSearchesByIndex()
{
    QFETCH(QString, sql);
    QFETCH(QString, search);
    Seams seams;
    TestDatabase d(TestDatabase::WithSchema);
    QCOMPARE(plan(d.conn(), sql), QStringList{search});
    // The same with the dates bound as values.
    QString bound = sql;
    bound.replace("#01/01/2026#", ":inizio").replace("#01/01/2027#", ":fine");
    db::Params params;
    if (bound.contains(":inizio")) params.append({":inizio", QDate(2026, 1, 1)});
    if (bound.contains(":fine")) params.append({":fine", QDate(2027, 1, 1)});
    QCOMPARE(plan(d.conn(), bound, params), QStringList{search});
}

void TestIndici::documentReadsByIndex_data()
{
    // Actions whose reads run inside a transaction (a document's delete, a purchase's numbering),
    // and a search each must make: on the server a read of the whole table, or of a year of it,
    // collides with every document another workstation saves. The plans are the engine's for the
    // statements the services ran.
    QTest::addColumn<int>("azione");
    QTest::addColumn<QString>("search");
    QTest::newRow("credit notes naming an invoice") << 0 << "SEARCH fattura USING INDEX ix_fattura_NCFattIDRif (NCFattIDRif=?)";
    QTest::newRow("next purchase progressive")
        << 1 << "SEARCH fattura USING INDEX ix_fattura_ProgressivoCarico (Storico=? AND Carico=? AND ProgressivoCarico>?)";
}

void TestIndici::documentReadsByIndex()
{
    QFETCH(int, azione);
    QFETCH(QString, search);
    Seams seams;
    TestDatabase d(TestDatabase::WithSchema);
    auto &c = d.conn();
    preparaDati(c, "insert into fattura (ID, Num, Data, FattNota) values (7, 1, '2026-03-15 00:00:00', 0)");
    preparaDati(c, "insert into fattura (ID, Num, Data, FattNota, NCFattIDRif) values (8, 1, '2026-03-16 00:00:00', 1, 7)");
    IstruzioniOsservate osservate;
    if (azione == 0) {
        QVERIFY(!vendite::eliminaFattura(c, 7).eliminata); // named by the credit note
    } else {
        acquisti::NuovaFattura n;
        n.oggi = QDate(2026, 3, 17);
        QVERIFY(acquisti::nuovaFattura(c, n).id > 0);
    }
    osservate.ferma();
    const QStringList passi = osservate.piani(c);
    QVERIFY2(passi.contains(search), qPrintable(passi.join(" | ")));
    const QStringList intere = osservate.lettureIntere(c, tabelleCheCrescono());
    QVERIFY2(intere.isEmpty(), qPrintable(intere.join(u'\n')));
}

void TestIndici::upgradedDatabaseHasTheNewIndexes()
{
    Seams seams;
    TestDatabase nuovo(TestDatabase::WithSchema);
    // A database as version 2 left it: single-column indexes, none on the columns searched together.
    TestDatabase vecchio(TestDatabase::WithSchema);
    vecchio.exec("DROP INDEX ix_finanzia_Storico_Data; CREATE INDEX ix_finanzia_Storico ON finanzia (Storico);"
                 "DROP INDEX ix_fattura_Storico_Data; DROP INDEX ix_fattura_Storico_DataRegistrazione;"
                 "CREATE INDEX ix_fattura_Storico ON fattura (Storico);"
                 "DROP INDEX ix_fattdett_Storico_NumeroRiga; DROP INDEX ix_fattdett_NumFatt;"
                 "CREATE INDEX ix_fattdett_Storico ON fattdett (Storico);"
                 "DROP INDEX ix_PreventiTestata_Storico_Data; CREATE INDEX ix_PreventiTestata_Storico ON PreventiTestata (Storico);"
                 "DROP INDEX ix_Sequestri_Storico_Data; CREATE INDEX ix_Sequestri_Storico ON Sequestri (Storico);"
                 "DROP INDEX ix_Calendario_Storico_Conclusa_Data; CREATE INDEX ix_Calendario_Storico ON Calendario (Storico);"
                 "DROP INDEX ix_FatturaScadenze_Pagato_DataPagamento;"
                 "DROP INDEX ix_fattura_NCFattIDRif; DROP INDEX ix_fattura_ProgressivoCarico;");
    vecchio.comeVersione(2);
    vecchio.exec("insert into finanzia (Data, Storico) values ('2020-05-01 00:00:00', 1)");
    db::schema::ensureCurrent(vecchio.conn());
    QCOMPARE(db::schema::version(vecchio.conn()), db::schema::currentVersion());
    QCOMPARE(indexes(vecchio.conn()), indexes(nuovo.conn()));
    QCOMPARE(vecchio.scalar("select count(*) from finanzia where Storico = true").toInt(), 1);
    QCOMPARE(plan(vecchio.conn(), "select * from fattdett where Storico = false and NumeroRiga = 3"),
             QStringList{"SEARCH fattdett USING INDEX ix_fattdett_Storico_NumeroRiga (Storico=? AND NumeroRiga=?)"});
    QCOMPARE(plan(vecchio.conn(), "select * from fattdett where NumFatt = 7"),
             QStringList{"SEARCH fattdett USING INDEX ix_fattdett_NumFatt (NumFatt=?)"});
}

void TestIndici::cashBookMonthIsADateRange()
{
    Seams seams;
    TestDatabase d(TestDatabase::WithSchema);
    auto &c = d.conn();
    for (const char *data : {"2025-02-28 23:59:59", "2025-03-01 00:00:00", "2025-03-15 12:00:00", "2025-03-31 23:59:59",
                             "2025-04-01 00:00:00", "2024-03-15 00:00:00", "2026-03-01 00:00:00"})
        preparaDati(c, "insert into finanzia (Data, Operazione) values (:data, :op)", {{":data", data}, {":op", data}});
    preparaDati(c, "insert into finanzia (Operazione) values ('senza data')");
    const auto ids = [&](const QString &where) {
        db::Query q(&c);
        q.setSql("SELECT Finanzia.Operazione FROM finanzia where " + where + " ORDER BY finanzia.Data");
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next()) out << q.fieldByName("Operazione").asString();
        return out;
    };
    // As the cash-book reports write it; and the same test that stays a call of the functions.
    const QString mese = "Month(Finanzia.Data)=3 and Year(Finanzia.Data)= 2025";
    const QStringList expected{"2025-03-01 00:00:00", "2025-03-15 12:00:00", "2025-03-31 23:59:59"};
    QCOMPARE(ids(mese), expected);
    QCOMPARE(ids("Month(Finanzia.Data) + 0 = 3 and Year(Finanzia.Data) = 2025"), expected);
    QCOMPARE(ids("Month(Data)=12 and Year(Data)=2024"), QStringList());
    QCOMPARE(plan(c, "SELECT * FROM finanzia where " + mese + " ORDER BY finanzia.Tipologia_ID").first(),
             QString("SEARCH finanzia USING INDEX ix_finanzia_Data (Data>? AND Data<?)"));
}

// The purchases' list reads its pages through its own index, which holds this year's purchases
// alone: without statistics SQLite had preferred the index of every unarchived document, walking
// the sales (their registration date is null and sorts first) before the first purchase.
void TestIndici::purchasesListPagesByItsIndex()
{
    Seams seams;
    TestDatabase d(TestDatabase::WithSchema);
    auto &c = d.conn();
    for (int i = 1; i <= 3; ++i)
        preparaDati(c, "insert into fattura (ID, Num, Data, Storico, Carico, FattNota) values (:id, :id, '2026-03-15 00:00:00', 0, 0, 0)",
                    {{":id", i}});
    preparaDati(c, "insert into fattura (ID, Num, Data, DataRegistrazione, Storico, Carico, FattNota) values "
                   "(4, 1, '2026-03-15 00:00:00', '2026-03-16 00:00:00', 0, 1, 0)");
    qint64 primo = 0;
    const QStringList passi = primaPaginaAcquisti(c, &primo);
    QCOMPARE(primo, qint64(4));
    QVERIFY2(passi.filter("USING INDEX ix_fattura_ElencoAcquisti").size() == passi.size() && !passi.isEmpty(),
             qPrintable(passi.join(" | ")));
}
void TestIndici::customersSortedByIndex_data()
{
    // A title click on the customers' list reads the customers' keys in the list's order through
    // its index (the names with them: that walk alone for a sort by name) and with the sort's
    // values through the smallest walk that holds them (the sort column's own index, else the
    // table in the key's order), then its pages by key: never a sort of every customer by the
    // engine, in either direction, on a column an index serves or not, nor a look-up of each customer.
    QTest::addColumn<QString>("ordine");
    QTest::addColumn<QString>("valori"); // the walk that reads the sort's values, none past the list's
    QTest::newRow("city") << "Citta ASC" << "SCAN Clienti USING COVERING INDEX ix_Clienti_Citta";
    QTest::newRow("city, descending") << "Citta DESC" << "SCAN Clienti USING COVERING INDEX ix_Clienti_Citta";
    QTest::newRow("code") << "Codice ASC" << "SCAN Clienti USING COVERING INDEX ix_Clienti_Codice";
    QTest::newRow("province, descending") << "Provincia DESC" << "SCAN Clienti USING COVERING INDEX ix_Clienti_Provincia";
    QTest::newRow("name, descending") << "NominativoVisualizzato DESC" << QString();
    QTest::newRow("fax (no index)") << "Fax ASC" << "SCAN Clienti";
}

void TestIndici::customersSortedByIndex()
{
    QFETCH(QString, ordine);
    QFETCH(QString, valori);
    Seams seams;
    TestDatabase d(TestDatabase::WithSchema);
    auto &c = d.conn();
    {
        db::Transaction t(c);
        for (int i = 0; i < 260; ++i)
            preparaDati(c, "insert into Clienti (NominativoVisualizzato, Citta, Codice, Provincia, Fax) values (:n, :c, :k, :p, :f)",
                        {{":n", QStringLiteral("Cliente %1").arg(i)}, {":c", QStringLiteral("Città %1").arg(i % 37)},
                         {":k", QString::number(i * 7 % 260)}, {":p", i % 5 ? QVariant("FC") : QVariant()},
                         {":f", QString::number(i * 13 % 260)}});
        t.commit();
    }
    db::Query q(&c);
    apriElencoClienti(q);
    QVERIFY(!q.righeComplete());
    IstruzioniOsservate osservate;
    q.setSort(ordine);
    q.leggiAltreRighe();
    osservate.ferma();
    const QStringList passi = osservate.piani(c);
    // The keys: one walk of the list's index alone, one of the values' (never a look-up of each
    // row); the first page and the next: by the key.
    const QString elenco = QStringLiteral("SCAN Clienti USING COVERING INDEX ix_Clienti_Elenco");
    QVERIFY2(passi.filter("SCAN Clienti") == (valori.isEmpty() ? QStringList{elenco} : QStringList{elenco, valori}) && passi.first() == elenco,
             qPrintable(passi.join(" | ")));
    QVERIFY2(passi.filter("SEARCH Clienti USING INTEGER PRIMARY KEY (rowid=?)").size() == 2, qPrintable(passi.join(" | ")));
    QVERIFY2(passi.filter("TEMP B-TREE").isEmpty(), qPrintable(passi.join(" | ")));
}


void TestIndici::listsSortedFromTheIndexOfTheirOrder_data()
{
    // A title click on the cash book's list of the year or on the paid instalments reads the
    // list's keys in the list's order from the index of that order alone, then the sort's values
    // (a joined table's once, each row's joined key with its key) as the engine likes: nowhere a
    // sort of every row by the engine.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("indice");
    QTest::addColumn<QString>("ordine");
    const QString cassa = primanota::sqlElencoAnno(2026);
    QTest::newRow("cash book, a customer's name") << cassa << "ix_finanzia_Storico_Data" << "Cliente ASC";
    QTest::newRow("cash book, an amount") << cassa << "ix_finanzia_Storico_Data" << "Entrata DESC";
    const QString clienti = scadenziario::sqlVista(scadenziario::Vista::PagamentiClienti);
    QTest::newRow("customers' payments, a customer's name") << clienti << "ix_FatturaScadenze_Pagate" << "Cliente DESC";
    QTest::newRow("suppliers' payments, an amount")
        << scadenziario::sqlVista(scadenziario::Vista::PagamentiFornitori) << "ix_FatturaScadenze_Pagate" << "Importo ASC";
}

void TestIndici::listsSortedFromTheIndexOfTheirOrder()
{
    QFETCH(QString, sql);
    QFETCH(QString, indice);
    QFETCH(QString, ordine);
    Seams seams;
    TestDatabase d(TestDatabase::WithSchema);
    auto &c = d.conn();
    {
        db::Transaction t(c);
        QStringList clienti, cassa, rate;
        for (int i = 0; i < 600; ++i) {
            clienti << QStringLiteral("(%1, 'Cliente %2')").arg(i + 1).arg(i * 7 % 300);
            const QString giorno = QStringLiteral("#%1/%2/2026#").arg(1 + i % 12).arg(1 + i % 28);
            cassa << QStringLiteral("(%1, 'Op %2', %3, %4, false)").arg(giorno).arg(i % 13).arg(1 + i % 40).arg(i % 50);
            rate << QStringLiteral("(%1, %2, '%3', %4, %5, %6, %7, true, %8)")
                        .arg(100 + i)
                        .arg(i % 3)
                        .arg(QLatin1String(i % 2 ? "F" : "C"))
                        .arg(i % 2 ? QString::number(1 + i % 40) : QStringLiteral("null"))
                        .arg(i % 2 ? QStringLiteral("null") : QString::number(1 + i % 7))
                        .arg(giorno, giorno)
                        .arg(i % 17);
        }
        preparaDati(c, "insert into Clienti (Id, NominativoVisualizzato) values " + clienti.join(u','));
        preparaDati(c, "insert into finanzia (Data, Operazione, Cliente_id, Entrata, Storico) values " + cassa.join(u','));
        preparaDati(c, "insert into FatturaScadenze (Id, Numero, Tipo, Cliente_id, Fornitore_id, DataScadenza, DataPagamento, Pagato, Importo) values "
                           + rate.join(u','));
        t.commit();
    }
    db::Query q(&c);
    q.setLetturaAPagine(true);
    q.setSql(sql);
    q.open();
    QVERIFY(!q.righeComplete());
    IstruzioniOsservate osservate;
    q.setSort(ordine);
    osservate.ferma();
    const QStringList passi = osservate.piani(c);
    QVERIFY2(!passi.filter(QRegularExpression(QStringLiteral("USING (COVERING )?INDEX ") + indice)).isEmpty(), qPrintable(passi.join(" | ")));
    QVERIFY2(passi.filter("TEMP B-TREE").isEmpty(), qPrintable(passi.join(" | ")));
    // The next page is read by its keys alone, each row and its joined rows by key: never a walk
    // of the list's index (the year's rows, the paid instalments) for a page.
    IstruzioniOsservate pagina;
    QVERIFY(q.leggiAltreRighe());
    pagina.ferma();
    const QStringList suoi = pagina.piani(c);
    QVERIFY(!suoi.isEmpty());
    for (const QString &passo : suoi) {
        const bool perIndice = passo.contains(QRegularExpression(QStringLiteral("USING (COVERING )?INDEX ")));
        const bool scorre = passo.contains(QLatin1String("SCAN ")) && !passo.contains(QLatin1String("json_each"));
        QVERIFY2(!perIndice && !scorre, qPrintable(suoi.join(" | ")));
    }
}

// The customers' list searched by a name's beginning reads the name's index from that beginning on,
// and read from its end (Ctrl+End, then scrolled up) reads it backwards: never a walk of every name
// nor a sort of them.
void TestIndici::customersSearchedAndReadFromTheEndByIndex()
{
    Seams seams;
    TestDatabase d(TestDatabase::WithSchema);
    auto &c = d.conn();
    {
        db::Transaction t(c);
        for (int i = 0; i < 520; ++i)
            preparaDati(c, "insert into Clienti (NominativoVisualizzato) values (:n)", {{":n", QStringLiteral("Cliente %1").arg(i)}});
        t.commit();
    }
    db::Query q(&c);
    apriElencoClienti(q);
    QVERIFY(!q.righeComplete());
    IstruzioniOsservate osservate;
    q.leggiUltime();
    QVERIFY(q.restanoInCima());
    QVERIFY(q.leggiRighePrecedenti());
    q.setFilter("NominativoVisualizzato like 'cliente 3*'");
    QCOMPARE(q.recordCount(), 111);
    osservate.ferma();
    const QStringList passi = osservate.piani(c);
    QVERIFY2(passi.size() >= 3 && passi.filter("USING INDEX ix_Clienti_Elenco").size() == passi.size(), qPrintable(passi.join(" | ")));
    QVERIFY2(passi.filter("TEMP B-TREE").isEmpty(), qPrintable(passi.join(" | ")));
    QVERIFY2(passi.filter("NominativoVisualizzato>? AND NominativoVisualizzato<?").size() == 1, qPrintable(passi.join(" | ")));
}

#include "moc_tst_indici.cpp"
