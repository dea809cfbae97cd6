#include "tst_avvio.h"

#include "data/services/Postazione.h"
#include "data/services/Storico.h"
#include "db/Connection.h"
#include "db/Engine.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "db/ViaggiServer.h"
#include "masterdata/services/Propagazioni.h"
#include "support/PianiIstruzioni.h"
#include "support/TestCore.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <functional>
#include <optional>

using namespace testing_support;

namespace {
const QDate kOggi(2026, 3, 15);
}

void TestServiziAvvio::rollOverStatement_data()
{
    // One row per statement of the roll-over (today is 15/03/2026), and the rows each must leave.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("check");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("statement"); // the one statement that changes the row, 0 for none
    QTest::newRow("1 cash book of last year into history")
        << "insert into finanzia (Operazione, Data, Storico) values ('x', #12/31/2025 18.30.00#, false)"
        << "select Storico from finanzia" << 1 << 1;
    QTest::newRow("2 cash book of this year out of history")
        << "insert into finanzia (Operazione, Data, Storico) values ('x', #1/2/2026#, true)" << "select Storico from finanzia" << 0 << 2;
    QTest::newRow("1-2 cash book of next year untouched")
        << "insert into finanzia (Operazione, Data, Storico) values ('x', #1/5/2027#, true)" << "select Storico from finanzia" << 1 << 0;
    QTest::newRow("3 concluded appointment of last year into history")
        << "insert into Calendario (Data, Conclusa, Storico) values (#6/1/2025#, true, false)" << "select Storico from Calendario"
        << 1 << 3;
    QTest::newRow("3 open appointment of last year stays out")
        << "insert into Calendario (Data, Conclusa, Storico) values (#6/1/2025#, false, false)" << "select Storico from Calendario"
        << 0 << 0;
    QTest::newRow("4 open appointment of this year out of history")
        << "insert into Calendario (Data, Conclusa, Storico) values (#2/1/2026#, false, true)" << "select Storico from Calendario"
        << 0 << 4;
    QTest::newRow("4 concluded appointment of this year stays in")
        << "insert into Calendario (Data, Conclusa, Storico) values (#2/1/2026#, true, true)" << "select Storico from Calendario"
        << 1 << 0;
    QTest::newRow("5 sales invoice of this year out of history")
        << "insert into fattura (Num, Carico, Data, Storico) values (1, false, #1/1/2026#, true)" << "select Storico from fattura"
        << 0 << 5;
    QTest::newRow("6 purchase registered this year out of history")
        << "insert into fattura (Num, Carico, Data, DataRegistrazione, Storico) values (1, true, #12/20/2025#, #1/10/2026#, true)"
        << "select Storico from fattura" << 0 << 6;
    QTest::newRow("7 quote of this year out of history")
        << "insert into PreventiTestata (Numero, Data, Storico) values (1, #3/1/2026#, true)"
        << "select Storico from PreventiTestata" << 0 << 7;
    QTest::newRow("8 sales invoice of last year into history")
        << "insert into fattura (Num, Carico, Data, Storico) values (1, false, #12/31/2025 23.59.59#, false)"
        << "select Storico from fattura" << 1 << 8;
    QTest::newRow("9 purchase registered last year into history")
        << "insert into fattura (Num, Carico, Data, DataRegistrazione, Storico) values (1, true, #1/5/2026#, #12/30/2025#, false)"
        << "select Storico from fattura" << 1 << 9;
    QTest::newRow("9 purchase dated last year registered this year stays out")
        << "insert into fattura (Num, Carico, Data, DataRegistrazione, Storico) values (1, true, #12/20/2025#, #1/10/2026#, false)"
        << "select Storico from fattura" << 0 << 0;
    QTest::newRow("10 quote of last year into history")
        << "insert into PreventiTestata (Numero, Data, Storico) values (1, #12/31/2025#, false)"
        << "select Storico from PreventiTestata" << 1 << 10;
    QTest::newRow("7-10 quote of next year untouched")
        << "insert into PreventiTestata (Numero, Data, Storico) values (1, #2/1/2027#, true)"
        << "select Storico from PreventiTestata" << 1 << 0;
    QTest::newRow("11 seizure of last year into history")
        << "insert into Sequestri (Data, Storico) values (#11/1/2025#, false)" << "select Storico from Sequestri" << 1 << 11;
    QTest::newRow("11 seizure of this year in history stays there")
        << "insert into Sequestri (Data, Storico) values (#2/1/2026#, true)" << "select Storico from Sequestri" << 1 << 0;
    QTest::newRow("12 instalment with payment date paid")
        << "insert into FatturaScadenze (DataPagamento, Pagato) values (#1/10/2026#, false)"
        << "select Pagato from FatturaScadenze" << 1 << 12;
    QTest::newRow("13 instalment without payment date unpaid")
        << "insert into FatturaScadenze (DataPagamento, Pagato) values (null, true)" << "select Pagato from FatturaScadenze" << 0 << 13;
}

void TestServiziAvvio::rollOverStatement()
{
    QFETCH(QString, setup);
    QFETCH(QString, check);
    QFETCH(int, expected);
    QFETCH(int, statement);
    TestDatabase d(TestDatabase::WithSchema);
    preparaDati(d.conn(), setup);
    const QList<int> changed = storico::aggiorna(d.conn(), kOggi);
    QCOMPARE(d.scalar(check).toInt(), expected);
    QList<int> only(13, 0);
    if (statement > 0) only[statement - 1] = 1;
    QCOMPARE(changed, only);
}

void TestServiziAvvio::rollOverTextsAndSecondRun()
{
    // The statements as written for the year: month first, 1 January of this year and the next.
    const QStringList s = storico::istruzioni(kOggi);
    QCOMPARE(s.size(), 13);
    QCOMPARE(s[0], QString("UPDATE finanzia SET Storico = true where Storico = false and Data < #01/01/2026#"));
    QCOMPARE(s[3], QString("UPDATE Calendario SET Storico = false where Conclusa=false and Storico = true and "
                           "Data >= #01/01/2026# and Data <#01/01/2027#"));
    QCOMPARE(s[8], QString("UPDATE Fattura SET Storico = true WHERE Storico = false and Carico = true and "
                           "DataRegistrazione < #01/01/2026#"));
    QCOMPARE(s[12], QString("UPDATE FatturaScadenze SET Pagato = false where Pagato = true and DataPagamento Is Null"));
    // Run again, it changes nothing.
    TestDatabase d(TestDatabase::WithSchema);
    preparaDati(d.conn(), "insert into finanzia (Operazione, Data, Storico) values ('a', #12/31/2025#, false), ('b', #1/2/2026#, true)");
    preparaDati(d.conn(), "insert into FatturaScadenze (DataPagamento, Pagato) values (#1/10/2026#, false)");
    QCOMPARE(storico::aggiorna(d.conn(), kOggi), QList<int>({1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
    QCOMPARE(storico::aggiorna(d.conn(), kOggi), QList<int>(13, 0));
}

// The roll-over asks once what is due and runs only that: a start where nothing is due sends one
// statement (on the server one round trip) however many rows are in history, and the first start
// of a year the statements of what moves.
void TestServiziAvvio::rollOverSendsWhatIsDue()
{
    // The statements of the roll-over are counted: it runs once.
    const PrimiTentativiAnnullati unaVolta(false);
    TestDatabase d(TestDatabase::WithSchema);
    auto &c = d.conn();
    const auto conta = [&](const QList<int> &attese) {
        int istruzioni = 0;
        const auto prima = db::osservaIstruzioni([&](const QString &, const QVariantList &) { ++istruzioni; });
        const qint64 viaggi = db::viaggiAlServer();
        const QList<int> cambiate = storico::aggiorna(c, kOggi);
        db::osservaIstruzioni(prima);
        [&] { QCOMPARE(cambiate, attese); }();
        return std::pair{istruzioni, db::viaggiAlServer() - viaggi};
    };
    const auto righe = [&](int quante) {
        QStringList valori;
        for (int i = 0; i < quante; ++i) valori << QStringLiteral("('x', #12/%1/2025#, true), ('y', #2/%1/2026#, false)").arg(i % 28 + 1);
        preparaDati(c, "insert into finanzia (Operazione, Data, Storico) values " + valori.join(u','));
    };
    righe(5);
    const auto nullaPoche = conta(QList<int>(13, 0));
    QCOMPARE(nullaPoche.first, 1);
    QCOMPARE(nullaPoche.second, suServer() ? 1 : 0);
    righe(500);
    QCOMPARE(conta(QList<int>(13, 0)), nullaPoche);
    // Last year's row still out of history, and an instalment paid without its flag.
    preparaDati(c, "insert into finanzia (Operazione, Data, Storico) values ('z', #12/31/2025#, false)");
    preparaDati(c, "insert into FatturaScadenze (DataPagamento, Pagato) values (#1/10/2026#, false)");
    QList<int> attese(13, 0);
    attese[0] = attese[11] = 1;
    const auto dovute = conta(attese);
    // The read and two updates; on the server the longer bound set and put back, and the
    // transaction's BEGIN and COMMIT.
    QCOMPARE(dovute.first, suServer() ? 5 : 3);
    QCOMPARE(dovute.second, suServer() ? 7 : 0);
    QCOMPARE(conta(QList<int>(13, 0)), nullaPoche);
}

void TestServiziAvvio::workstationRowsAndQueries()
{
    TestDatabase d(TestDatabase::WithSchema);
    const QString mia = "PC dell'ufficio";
    for (const char *t : {"TempBilancio", "TempStampa", "TempAvvisi", "TempAvvisiClienti", "TempoEtichette"})
        preparaDati(d.conn(), QString("insert into %1 (NomeComputer) values ('PC dell''ufficio'), ('ALTRA')").arg(t));
    postazione::cancellaTemporanei(d.conn(), mia);
    for (const char *t : {"TempBilancio", "TempStampa", "TempAvvisi", "TempAvvisiClienti"})
        QCOMPARE(d.scalar(QString("select min(NomeComputer) & '/' & count(*) from %1").arg(t)).toString(), QString("ALTRA/1"));
    // Label rows are emptied through their query, not here.
    QCOMPARE(d.scalar("select count(*) from TempoEtichette").toInt(), 2);

    const auto queries = postazione::sqlPerPostazione(mia);
    QStringList names;
    for (const auto &[name, sql] : queries) {
        names << name;
        db::Query q(&d.conn());
        q.setSql(sql);
        q.open(); // every text is valid SQL, the apostrophe of the name included
        if (name == "TableTempEtichette") QCOMPARE(q.recordCount(), 1);
        if (name == "TableTempStampa") QCOMPARE(q.recordCount(), 0);
    }
    QCOMPARE(names, QStringList({"TableTempEtichette", "TableTempBilancio", "TableTempScadenzeCumulative", "TableGriglie",
                                 "TableTempStampa", "TableTempAvvisiClienti", "TableTempAvvisi"}));
    QCOMPARE(queries[4].second, QString("select * from TempStampa where NomeComputer ='PC dell''ufficio'"));
}

void TestServiziAvvio::namesPropagated()
{
    TestDatabase d(TestDatabase::WithSchema);
    preparaDati(d.conn(), "insert into Veicoli (Id, Descrizione) values (1, 'Carro attrezzi'), (2, 'Furgone')");
    preparaDati(d.conn(), "insert into Vetture (Targa, Veicolo_ID, VeicoloDesc) values ('AA111AA', 1, 'vecchio'), "
                     "('BB222BB', 1, null), ('CC333CC', 2, 'Furgone')");
    QCOMPARE(anagrafiche::propagaTipoVeicolo(d.conn(), 1), 2);
    QStringList descrizioni;
    db::Query vetture(&d.conn());
    vetture.setSql("select VeicoloDesc from Vetture order by Targa");
    for (vetture.open(); !vetture.eof(); vetture.next()) descrizioni << vetture.fieldByName("VeicoloDesc").asString();
    QCOMPARE(descrizioni, QStringList({"Carro attrezzi", "Carro attrezzi", "Furgone"}));

    preparaDati(d.conn(), "insert into EntiSequestratori (Id, Descrizione) values (7, 'Polizia Locale di Forlì')");
    preparaDati(d.conn(), "insert into Sequestri (EnteSequestratore_Id, EnteSequestratore, Data, Storico) values "
                     "(7, 'Vigili', #3/1/2019#, true), (7, 'Vigili', #3/1/2026#, false), (8, 'Altro', #3/1/2026#, false)");
    QCOMPARE(anagrafiche::propagaEnteSequestratore(d.conn(), 7), 2); // every year, history included
    QCOMPARE(d.scalar("select count(*) from Sequestri where EnteSequestratore = 'Polizia Locale di Forlì'").toInt(), 2);
    QCOMPARE(d.scalar("select EnteSequestratore from Sequestri where EnteSequestratore_Id = 8").toString(), QString("Altro"));
}

void TestServiziAvvio::nameSavedWithItsCopies_data()
{
    QTest::addColumn<bool>("ente");     // a seizing authority, else a vehicle type
    QTest::addColumn<bool>("rifiutata"); // the copies' update refused by the archive
    QTest::newRow("vehicle type: both stored") << false << false;
    QTest::newRow("vehicle type: a vehicle's copy refused, the name kept") << false << true;
    QTest::newRow("authority: both stored") << true << false;
    QTest::newRow("authority: a seizure's copy refused, the name kept") << true << true;
}

void TestServiziAvvio::nameSavedWithItsCopies()
{
    QFETCH(bool, ente);
    QFETCH(bool, rifiutata);
    CoreSeams seams;
    TestDatabase d(TestDatabase::WithSchema);
    db::Connection &c = d.conn();
    preparaDati(c, "insert into Veicoli (Id, Descrizione) values (3, 'Carro attrezzi')");
    preparaDati(c, "insert into Vetture (Targa, Veicolo_ID, VeicoloDesc) values ('AB123CD', 3, 'Carro attrezzi')");
    preparaDati(c, "insert into EntiSequestratori (Id, Descrizione) values (4, 'Polizia')");
    preparaDati(c, "insert into Sequestri (Numero, Data, EnteSequestratore_Id, EnteSequestratore) values (1, #3/1/2026#, 4, 'Polizia')");
    const QString tabella = ente ? "EntiSequestratori" : "Veicoli";
    const QString copia = ente ? "select EnteSequestratore from Sequestri" : "select VeicoloDesc from Vetture";
    const QString prima = ente ? "Polizia" : "Carro attrezzi";
    if (rifiutata) rifiutaScrittura(c, ente ? "Sequestri" : "Vetture", "update", "copia rifiutata");
    // The detail's row, its name changed, posted by the service as the form posts it.
    db::Query q(&c);
    q.setSql("select * from " + tabella);
    q.open();
    q.edit();
    q.fieldByName("Descrizione").setAsString("Nuovo nome");
    const anagrafiche::Posta posta = [&]() -> std::optional<qint64> {
        if (!q.post()) return std::nullopt;
        return q.fieldByName("Id").asLargeInt();
    };
    std::optional<db::DbError> errore;
    try {
        QVERIFY(ente ? anagrafiche::salvaEnteSequestratore(c, posta) : anagrafiche::salvaTipoVeicolo(c, posta, true));
    } catch (const db::DbError &e) {
        errore = e;
    }
    QCOMPARE(bool(errore), rifiutata);
    const QString atteso = rifiutata ? prima : QString("Nuovo nome");
    QCOMPARE(d.scalar("select Descrizione from " + tabella).toString(), atteso);
    QCOMPARE(d.scalar(copia).toString(), atteso);
    // Refused, the form keeps what was typed, to be saved again.
    if (rifiutata) {
        QVERIFY(q.isEditing());
        QCOMPARE(q.fieldByName("Descrizione").asString(), QString("Nuovo nome"));
    }
}

// On an archive of eleven years, with the engine's statistics, each statement of the roll-over is
// served by an index of its flag and date together (or of the date of the rows of one flag), on
// either engine: with the date's own index the server walks every year of history to find that
// nothing is due.
void TestServiziAvvio::rollOverPlansByFlagAndDate()
{
    TestDatabase d(TestDatabase::WithSchema);
    auto &c = d.conn();
    // One document a day for eleven years (sales and purchases alternating), and as many cash-book
    // rows, quotes, seizures, paid instalments and calendar entries; the years before this one in
    // history.
    const auto riempi = [&](const QString &inizio, const std::function<QString(int, const QString &, bool)> &riga) {
        QStringList righe;
        for (int i = 0; i < 4000; ++i) {
            const QDate giorno = QDate(2016, 1, 1).addDays(i);
            if (giorno > kOggi) break;
            righe << riga(i, giorno.toString(Qt::ISODate) + QStringLiteral(" 00:00:00"), giorno.year() < kOggi.year());
        }
        preparaDati(c, inizio + righe.join(u','));
    };
    const auto si = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    riempi("insert into fattura (Num, Carico, Data, DataRegistrazione, Storico) values ", [&](int i, const QString &g, bool st) {
        return QStringLiteral("(%1, %2, '%3', '%3', %4)").arg(i).arg(si(i % 2 == 1), g, si(st));
    });
    riempi("insert into finanzia (Operazione, Data, Storico) values ",
           [&](int, const QString &g, bool st) { return QStringLiteral("('x', '%1', %2)").arg(g, si(st)); });
    riempi("insert into PreventiTestata (Numero, Data, Storico) values ",
           [&](int i, const QString &g, bool st) { return QStringLiteral("(%1, '%2', %3)").arg(i).arg(g, si(st)); });
    riempi("insert into Sequestri (Data, Storico) values ", [&](int, const QString &g, bool st) { return QStringLiteral("('%1', %2)").arg(g, si(st)); });
    riempi("insert into FatturaScadenze (DataScadenza, DataPagamento, Pagato) values ",
           [&](int, const QString &g, bool) { return QStringLiteral("('%1', '%1', true)").arg(g); });
    riempi("insert into Calendario (Data, Conclusa, Storico) values ",
           [&](int, const QString &g, bool st) { return QStringLiteral("('%1', %2, %3)").arg(g, si(st), si(st)); });
    // The server's statistics, and its pages marked as its upkeep leaves them, so that whether it
    // runs before the plans are asked does not change them.
    if (suServer()) d.exec(QStringLiteral("VACUUM ANALYZE"));
    // Nothing is due: the roll-over is its one read, which reads no table whole.
    IstruzioniOsservate osservate;
    QCOMPARE(storico::aggiorna(c, kOggi), QList<int>(13, 0));
    osservate.ferma();
    QCOMPARE(osservate.istruzioni(), QStringList{storico::domanda(c, storico::istruzioni(kOggi, c.engine().pairRanges()))});
    // The statements the roll-over runs when due, as the engine runs them.
    QStringList s;
    for (const QString &i : storico::istruzioni(kOggi, c.engine().pairRanges())) s << c.translate(i);
    // On the server the moves into history and the purchases' way back are asked plainly, and an
    // equality on the flag with a range of the date is one descent in the index of both as in the
    // partial indexes of the flag's rows (by the date, or by the date with the year's amounts): the
    // planner takes any, by what the engine's upkeep last recorded of the table (an index read
    // alone once the table's pages are marked all visible).
    // Any other index of the statement's table fails it. SQLite serves the same plain conditions
    // by the indexes of the flag and the date.
    const QList<QStringList> indici = suServer()
        ? QList<QStringList>{{"ix_finanzia_dastoricizzare", "ix_finanzia_importianno", "ix_finanzia_storico_data"},
                             {"ix_finanzia_storico_data"},
                             {"ix_calendario_storico_conclusa_data"},
                             {"ix_calendario_storico_conclusa_data"},
                             {"ix_fattura_storico_data"},
                             {"ix_fattura_acquististorici", "ix_fattura_storico_dataregistrazione"},
                             {"ix_preventitestata_storico_data"},
                             {"ix_fattura_venditedastoricizzare_server", "ix_fattura_storico_data"},
                             {"ix_fattura_acquistidastoricizzare_server", "ix_fattura_storico_dataregistrazione"},
                             {"ix_preventitestata_storico_data"},
                             {"ix_sequestri_storico_data"}}
        : QList<QStringList>{{"ix_finanzia_storico_data"},
                             {"ix_finanzia_storico_data"},
                             {"ix_calendario_storico_conclusa_data"},
                             {"ix_calendario_storico_conclusa_data"},
                             {"ix_fattura_storico_data"},
                             {"ix_fattura_storico_dataregistrazione"},
                             {"ix_preventitestata_storico_data"},
                             {"ix_fattura_storico_data"},
                             {"ix_fattura_storico_dataregistrazione"},
                             {"ix_preventitestata_storico_data"},
                             {"ix_sequestri_storico_data"}};
    static const QRegularExpression parola(QStringLiteral("[^a-z_]"));
    const auto piano = [&](const QString &sql) {
        const auto st = c.engine().prepare((suServer() ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + sql);
        QStringList righe;
        while (st->step()) righe << st->value(suServer() ? 0 : 3).toString();
        return righe;
    };
    db::Transaction t(c);
    for (int i = 0; i < indici.size(); ++i) {
        const QStringList righe = piano(s[i]);
        const QStringList parole = righe.join(u'\n').toLower().split(parola);
        const bool servita = std::any_of(indici[i].cbegin(), indici[i].cend(), [&](const QString &x) { return parole.contains(x); });
        QVERIFY2(servita, qPrintable(s[i] + QStringLiteral("\n") + righe.join(u'\n')));
    }
    // The read that asks whether anything is due reads no table whole either, and reads each
    // statement's rows by that statement's own index: each statement takes one use of an index it
    // accepts, those that accept only one first.
    const QStringList righe = piano(osservate.istruzioni().constFirst());
    static const QRegularExpression intera(QStringLiteral("Seq Scan|^SCAN (?!CONSTANT ROW)"));
    for (const QString &riga : righe) QVERIFY2(!intera.match(riga).hasMatch(), qPrintable(riga));
    QStringList usi = righe.join(u'\n').toLower().split(parola);
    QList<QStringList> perScelte = indici;
    std::stable_sort(perScelte.begin(), perScelte.end(), [](const QStringList &a, const QStringList &b) { return a.size() < b.size(); });
    for (const QStringList &scelte : std::as_const(perScelte)) {
        const auto uso = std::find_if(usi.begin(), usi.end(), [&](const QString &x) { return scelte.contains(x); });
        QVERIFY2(uso != usi.end(), qPrintable(scelte.join(u'|') + QStringLiteral(":\n") + righe.join(u'\n')));
        usi.erase(uso);
    }
    t.rollback();
}

// Ten years of documents of every kind and their instalments, the past ones in history, on a day
// late in the year: the read of what is due finds each part's rows through an index of the rows it
// asks for, not by walking this year's documents through an index of the flag, nor the open
// instalments for one marked paid (at every start of every workstation). The plans are the
// engine's own for data of that shape: with a thousand rows they are not those of a million.
void TestServiziAvvio::rollOverAskOnTenYearsByItsIndexes()
{
    TestDatabase d(TestDatabase::WithSchema);
    auto &c = d.conn();
    const QDate oggi(2026, 12, 15);
    const int giorni = int(QDate(2016, 1, 1).daysTo(oggi)) + 1;
    // A document a day in turn of each kind: sales invoices, credit notes, purchases.
    const QString giorno = suServer() ? QStringLiteral("to_char(date '2016-01-01' + (i % %1), 'YYYY-MM-DD') || ' 00:00:00'")
                                      : QStringLiteral("date('2016-01-01', '+' || (i % %1) || ' days') || ' 00:00:00'");
    const QString data = giorno.arg(giorni);
    const QString anno = suServer() ? QStringLiteral("(date '2016-01-01' + (i % %1) < date '2026-01-01')").arg(giorni)
                                    : QStringLiteral("(date('2016-01-01', '+' || (i % %1) || ' days') < '2026-01-01')").arg(giorni);
    d.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 120000) "
                          "INSERT INTO fattura (Num, Carico, FattNota, Data, DataRegistrazione, Storico) "
                          "SELECT i, CASE WHEN i % 4 = 0 THEN 1 ELSE 0 END, CASE WHEN i % 10 = 1 THEN 1 ELSE 0 END, %1, "
                          "CASE WHEN i % 4 = 0 THEN %1 ELSE NULL END, CASE WHEN %2 THEN 1 ELSE 0 END FROM n")
               .arg(data, anno));
    // An instalment for every other document, paid on its day but the last ones (no date).
    d.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
                          "INSERT INTO FatturaScadenze (DataScadenza, DataPagamento, Pagato) "
                          "SELECT %1, CASE WHEN i <= 57000 THEN %1 ELSE NULL END, CASE WHEN i <= 57000 THEN 1 ELSE 0 END FROM n")
               .arg(data));
    if (suServer()) d.exec(QStringLiteral("VACUUM ANALYZE fattura, fatturascadenze"));
    // Each statement's part of the read, planned alone as it is inside it: the index that holds the
    // rows it asks for, and no other index of the documents (one that leads with the flag or the
    // kind walks this year's documents).
    const QStringList istruzioni = storico::istruzioni(oggi, c.engine().pairRanges());
    QCOMPARE(istruzioni.size(), 13);
    const QList<std::pair<int, QString>> attesi = suServer()
        ? QList<std::pair<int, QString>>{{4, "ix_fattura_storico_data"},
                                         {5, "ix_fattura_acquististorici"},
                                         {7, "ix_fattura_venditedastoricizzare_server"},
                                         {8, "ix_fattura_acquistidastoricizzare_server"},
                                         {11, "ix_fatturascadenze_pagato_datapagamento"},
                                         {12, "ix_fatturascadenze_pagatesenzadata_server"}}
        : QList<std::pair<int, QString>>{{4, "ix_fattura_storico_data"},
                                         {5, "ix_fattura_storico_dataregistrazione"},
                                         {7, "ix_fattura_storico_data"},
                                         {8, "ix_fattura_storico_dataregistrazione"},
                                         {11, "ix_fatturascadenze_pagato_datapagamento"},
                                         {12, "ix_fatturascadenze_pagato_datapagamento"}};
    static const QRegularExpression indice(QStringLiteral("\\b(ix\\w*)"), QRegularExpression::CaseInsensitiveOption);
    for (const auto &[i, atteso] : attesi) {
        const auto st = c.engine().prepare((suServer() ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN "))
                                           + storico::domanda(c, {istruzioni[i]}));
        QStringList righe;
        while (st->step()) righe << st->value(suServer() ? 0 : 3).toString();
        QSet<QString> usati;
        for (const QString &riga : std::as_const(righe))
            for (auto m = indice.globalMatch(riga); m.hasNext();) usati.insert(m.next().captured(1).toLower());
        QVERIFY2(usati == QSet<QString>{atteso},
                 qPrintable(QStringLiteral("%1: not by %2 alone\n%3").arg(istruzioni[i], atteso, righe.join(u'\n'))));
    }
    QCOMPARE(storico::aggiorna(c, oggi), QList<int>(13, 0));
}

// At every start the read of what is due is a few index pages; on ten years the server's planner,
// taking the rows of other years for this year's, started two parallel workers for its cash-book
// part, which cost more than the read. Asked with the planner's price of workers at nothing, the
// count of the same table is planned with workers, the read of what is due without any.
void TestServiziAvvio::rollOverAskStartsNoParallelWorkers()
{
    if (!suServer()) QSKIP("SQLite starts no workers: runs as TestServiziAvvio.postgres");
    TestDatabase d(TestDatabase::WithSchema);
    auto &c = d.conn();
    d.exec(QStringLiteral("INSERT INTO finanzia (Operazione, Data, Storico) "
                          "SELECT 'x', to_char(date '2016-01-01' + (i % 3650), 'YYYY-MM-DD') || ' 00:00:00', 1 "
                          "FROM generate_series(1, 20000) AS i"));
    d.exec(QStringLiteral("VACUUM ANALYZE finanzia"));
    const auto piano = [&](const QString &sql) {
        const auto st = c.engine().prepare(QStringLiteral("EXPLAIN ") + sql);
        QStringList righe;
        while (st->step()) righe << st->value(0).toString();
        return righe.join(u'\n');
    };
    db::Transaction t(c);
    c.engine().executeScript(QStringLiteral("SET LOCAL parallel_setup_cost = 0; SET LOCAL parallel_tuple_cost = 0; "
                                            "SET LOCAL min_parallel_table_scan_size = 0; SET LOCAL min_parallel_index_scan_size = 0; "
                                            "SET LOCAL max_parallel_workers_per_gather = 2"));
    const QString conta = piano(QStringLiteral("SELECT count(*) FROM finanzia"));
    QVERIFY2(conta.contains(QLatin1String("Gather")), qPrintable(QStringLiteral("the server plans no workers at all:\n") + conta));
    const QString domanda = piano(storico::domanda(c, storico::istruzioni(kOggi, c.engine().pairRanges())));
    QVERIFY2(!domanda.contains(QLatin1String("Gather")), qPrintable(domanda));
    t.rollback();
}

// The start's read of what the roll-over would move runs outside any transaction: the server
// compiles no statement of the program there either. Right after a copy its tables have no
// statistics, and at ten years the read's plan passed the compiler's threshold (a quarter of a
// second at every start); here the thresholds are brought down to nothing on the program's own
// session, so that any plan passes them: its plan shows no compiling.
void TestServiziAvvio::rollOverAskIsNotCompiled()
{
    if (!suServer()) QSKIP("SQLite compiles nothing: runs as TestServiziAvvio.postgres");
    TestDatabase d(TestDatabase::WithSchema);
    auto &c = d.conn();
    d.exec(QStringLiteral("INSERT INTO fattura (Num, Carico, Data, DataRegistrazione, Storico) "
                          "SELECT i, i % 2, to_char(date '2016-01-01' + (i % 3650), 'YYYY-MM-DD') || ' 00:00:00', "
                          "to_char(date '2016-01-01' + (i % 3650), 'YYYY-MM-DD') || ' 00:00:00', 1 FROM generate_series(1, 20000) AS i"));
    c.executeNative(QStringLiteral("SET jit_above_cost = 0; SET jit_inline_above_cost = 0; SET jit_optimize_above_cost = 0"));
    const auto st = c.engine().prepare(QStringLiteral("EXPLAIN ") + storico::domanda(c, storico::istruzioni(kOggi, c.engine().pairRanges())));
    QStringList piano;
    while (st->step()) piano << st->value(0).toString();
    QVERIFY2(!piano.isEmpty(), "no plan");
    QVERIFY2(!piano.join(u'\n').contains(QLatin1String("JIT")), qPrintable(piano.join(u'\n')));
}

// A large archive's past sales, in history: the read of what is due still reads no table whole.
// Asked as EXISTS, each part was planned for its first row: the server, expecting one soon among
// so many sales in history, walked the whole table to find that none is back in this year.
void TestServiziAvvio::rollOverAskIsPlannedForAllItsRows()
{
    TestDatabase d(TestDatabase::WithSchema);
    auto &c = d.conn();
    // Ten years of sales in history, a day each in turn, and this year's out of it.
    const QString giorno = suServer() ? QStringLiteral("to_char(date '2016-01-01' + (i % 3650), 'YYYY-MM-DD') || ' 00:00:00'")
                                      : QStringLiteral("date('2016-01-01', '+' || (i % 3650) || ' days') || ' 00:00:00'");
    d.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                          "INSERT INTO fattura (Num, Carico, Data, DataRegistrazione, Storico) "
                          "SELECT i, 0, %1, %1, 1 FROM n")
               .arg(giorno));
    d.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                          "INSERT INTO fattura (Num, Carico, Data, DataRegistrazione, Storico) "
                          "SELECT 100000 + i, 0, '2026-06-01 00:00:00', '2026-06-01 00:00:00', 0 FROM n"));
    if (suServer()) d.exec(QStringLiteral("ANALYZE"));
    const QString domanda = storico::domanda(c, storico::istruzioni(kOggi, c.engine().pairRanges()));
    const auto st = c.engine().prepare((suServer() ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + domanda);
    QStringList piano;
    while (st->step()) piano << st->value(suServer() ? 0 : 3).toString();
    static const QRegularExpression intera(QStringLiteral("Seq Scan on fattura\\b|^SCAN fattura\\b"), QRegularExpression::CaseInsensitiveOption);
    for (const QString &riga : piano) QVERIFY2(!intera.match(riga).hasMatch(), qPrintable(piano.join(u'\n')));
    QCOMPARE(storico::aggiorna(c, kOggi), QList<int>(13, 0));
}

#include "moc_tst_avvio.cpp"
