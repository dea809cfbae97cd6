/*
 * Tests the calendar service: the search filter built from the boxes and a clicked day, the check
 * between an entry's day and its notice, the iCalendar text, and deletion. Filters are checked by
 * applying them to a query over four fixed entries and comparing the ids left, ordered by date
 * then id. The whole case runs in the Europe/Rome zone, set before the first test and restored
 * after the last, because the iCalendar export converts local times to UTC.
 */
#include "tst_calendario.h"

#include "db/Query.h"
#include "operations/services/Calendario.h"
#include "support/TestCore.h"

#include <QRegularExpression>
#include <QTest>
#include <ctime>

using namespace testing_support;

namespace {

// Entries of March 2025 (one on the 31st with a time of day), one of April, names with an
// apostrophe and a lone prefix.
void archivioCalendario(TestDatabase &db)
{
    // Entry 3 falls at 18:00 on the last day of March, which checks that an end date covers its
    // whole day. Doubled apostrophes store D'Angelo and L'Officina.
    preparaDati(db.conn(), 
        "insert into Calendario (Id, Data, Personale, TipologiaCalendario, Cliente, Note) values "
        "(1, #3/1/2025#, 'Operatore A', 'Intervento', 'Rossi Srl', 'Traino'), "
        "(2, #3/15/2025 10.30.00#, 'D''Angelo', 'Intervento', 'L''Officina', 'Deposito'), "
        "(3, #3/31/2025 18.00.00#, 'Operatore B', 'Sopralluogo', 'Bianchi', null), "
        "(4, #4/1/2025#, 'Operatore A', 'Sopralluogo', null, 'Traino lungo')");
}

// The filter is applied to the opened dataset rather than to the SQL, and an empty filter leaves
// every row.
QList<int> filtrate(TestDatabase &db, const QString &filtro)
{
    db::Query q(&db.conn());
    q.setSql("select * from Calendario order by Data, Id");
    q.open();
    q.setFilter(filtro);
    QList<int> r;
    for (q.first(); !q.eof(); q.next()) r << q.fieldByName("Id").asInteger();
    return r;
}

} // namespace

void TestServiziCalendario::initTestCase()
{
    // The export writes UTC: its expectations are those of an Italian workstation.
    m_tz = qgetenv("TZ");
    qputenv("TZ", "Europe/Rome");
    // tzset makes the C library re-read TZ. Without it, local-time conversions would keep the
    // previous zone.
    tzset();
}

void TestServiziCalendario::cleanupTestCase()
{
    // If no TZ was set before, it is removed, so the process goes back to its own default zone.
    if (m_tz.isEmpty()) qunsetenv("TZ");
    else qputenv("TZ", m_tz);
    tzset();
}

void TestServiziCalendario::filtroRicerca_data()
{
    QTest::addColumn<QStringList>("caselle"); // personale, cliente, tipologia, note, da, a
    QTest::addColumn<QDate>("giorno");        // a day clicked on the month calendar, or none
    QTest::addColumn<QList<int>>("attese");
    QTest::addColumn<QString>("errore");
    // The blank date mask, which the filter treats as no date.
    const QString vuota = "  /  /    ";
    QTest::newRow("nothing") << QStringList{"", "", "", "", vuota, vuota} << QDate() << QList<int>{1, 2, 3, 4} << "";
    QTest::newRow("staff prefix, any case") << QStringList{"operatore a", "", "", "", vuota, vuota} << QDate() << QList<int>{1, 4}
                                            << "";
    // Both prefixes carry an apostrophe and select only entry 2.
    QTest::newRow("apostrophe") << QStringList{"D'A", "L'Off", "", "", vuota, vuota} << QDate() << QList<int>{2} << "";
    QTest::newRow("star adds nothing") << QStringList{"*", "*", "*", "*", vuota, vuota} << QDate() << QList<int>{1, 2, 3, 4} << "";
    // "Sopr" keeps entries 3 and 4, and "Traino" then drops 3. Entry 1 has that note but is an
    // Intervento.
    QTest::newRow("type and note") << QStringList{"", "", "Sopr", "Traino", vuota, vuota} << QDate() << QList<int>{4} << "";
    QTest::newRow("March with the 31st's evening") << QStringList{"", "", "", "", "01/03/2025", "31/03/2025"} << QDate()
                                                   << QList<int>{1, 2, 3} << "";
    // A date that is not yet complete is ignored rather than reported.
    QTest::newRow("incomplete date ignored") << QStringList{"", "", "", "", "01/04/2", vuota} << QDate() << QList<int>{1, 2, 3, 4}
                                             << "";
    // The error names the text as typed, and the filter is left empty.
    QTest::newRow("no such day") << QStringList{"", "", "", "", "31/02/2025", vuota} << QDate() << QList<int>{}
                                 << "Attenzione data non valida: 31/02/2025";
    // The clicked day wins over the boxes: the April range alone would give entry 4, yet only 15
    // Mar's entry 2 comes back.
    QTest::newRow("a day clicked, the dates aside") << QStringList{"", "", "", "", "01/04/2025", "30/04/2025"} << QDate(2025, 3, 15)
                                                    << QList<int>{2} << "";
    // "Operatore" matches entries 1, 3 and 4; the clicked day narrows them to 3.
    QTest::newRow("a day clicked and a staff member") << QStringList{"Operatore", "", "", "", vuota, vuota} << QDate(2025, 3, 31)
                                                      << QList<int>{3} << "";
}

void TestServiziCalendario::filtroRicerca()
{
    QFETCH(QStringList, caselle);
    QFETCH(QDate, giorno);
    QFETCH(QList<int>, attese);
    QFETCH(QString, errore);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    archivioCalendario(db);
    calendario::CriteriCalendario k;
    k.personale = caselle[0];
    k.cliente = caselle[1];
    k.tipologia = caselle[2];
    k.note = caselle[3];
    k.daData = caselle[4];
    k.aData = caselle[5];
    // A null QDate stands for no day clicked.
    k.giornoAttivo = giorno.isValid();
    k.giorno = giorno;
    const calendario::FiltroCalendario f = calendario::filtroRicerca(k);
    QCOMPARE(f.errore, errore);
    // On error the caller gets the box to focus (maskDaData) and no filter, so no query is run.
    if (!errore.isEmpty()) {
        QCOMPARE(f.filtro, QString());
        QCOMPARE(f.casella, QString("maskDaData"));
        return;
    }
    QCOMPARE(filtrate(db, f.filtro), attese);
}

void TestServiziCalendario::controllaDate_data()
{
    QTest::addColumn<QDateTime>("data");
    QTest::addColumn<QDateTime>("avviso");
    QTest::addColumn<int>("esito");
    const QDateTime giorno(QDate(2025, 3, 5), QTime(0, 0));
    QTest::newRow("no day") << QDateTime() << giorno << int(calendario::EsitoDate::MancaData);
    QTest::newRow("no notice") << giorno << QDateTime() << int(calendario::EsitoDate::Valide);
    QTest::newRow("notice the same day") << giorno << giorno << int(calendario::EsitoDate::Valide);
    QTest::newRow("notice later the same day") << giorno << giorno.addSecs(3600) << int(calendario::EsitoDate::Valide);
    // Days are compared, not times: a notice an hour later on the same day passes, while one a day
    // later is refused.
    QTest::newRow("notice days before") << giorno << giorno.addDays(-10) << int(calendario::EsitoDate::Valide);
    QTest::newRow("notice the day after") << giorno << giorno.addDays(1) << int(calendario::EsitoDate::AvvisoDopoData);
}

void TestServiziCalendario::controllaDate()
{
    QFETCH(QDateTime, data);
    QFETCH(QDateTime, avviso);
    QFETCH(int, esito);
    QCOMPARE(int(calendario::controllaDate(data, avviso)), esito);
}

void TestServiziCalendario::testoICal()
{
    // The semicolon in the customer name must come out escaped in the summary.
    calendario::Voce inverno{7, QDateTime(QDate(2025, 3, 5), QTime(10, 0)), "Operatore A", "Intervento", "Rossi; Figli", "Nota"};
    calendario::Voce estate{8, QDateTime(QDate(2025, 7, 15), QTime(0, 0)), "", "", "", ""};
    // The day 1 Mar becomes CREATED and the date-time becomes DTSTAMP. Midnight and noon of 1 Mar
    // in winter are 23:00Z on 28 Feb and 11:00Z.
    const QString t = calendario::testoICal({inverno, estate}, QDate(2025, 3, 1), QDateTime(QDate(2025, 3, 1), QTime(12, 0)));
    QVERIFY(t.startsWith("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:Calendario-Pellavantoria\r\nBEGIN:VEVENT\r\n"));
    QVERIFY(t.endsWith("END:VEVENT\r\nEND:VCALENDAR\r\n"));
    // Every line ends in CRLF: no line feed may appear without a carriage return before it.
    QVERIFY(!t.contains(QRegularExpression("[^\r]\n")));
    // Local Italian time written in UTC: one hour back in winter, two in summer.
    QVERIFY(t.contains("CREATED:20250228T230000Z\r\n"));
    QVERIFY(t.contains("DTSTART:20250305T090000Z\r\n"));
    QVERIFY(t.contains("DTEND:20250305T090000Z\r\n"));
    // DTSTART and DTEND carry the same instant.
    QCOMPARE(t.count("20250305T090000Z"), 2);
    // Midnight on 15 July in summer time is 22:00Z on the 14th, again in both DTSTART and DTEND.
    QCOMPARE(t.count("20250714T220000Z"), 2);
    QVERIFY(t.contains("DTSTAMP:20250301T110000Z\r\n"));
    QVERIFY(t.contains("SUMMARY;LANGUAGE=it-IT:Operatore A - Intervento / Rossi\\; Figli : Nota\r\n"));
    QVERIFY(t.contains("UID:Calendario-7@Pellavantoria\r\n"));
    // The entry without staff, type, customer and note has no summary.
    QCOMPARE(t.count("SUMMARY"), 1);
    QCOMPARE(t.count("BEGIN:VEVENT"), 2);
    // An empty customer still leaves the " / " separator, but an empty note adds no " : ".
    QCOMPARE(calendario::sommario({0, {}, "Operatore A", "Intervento", "", ""}), QString("Operatore A - Intervento / "));
    // An empty list: the calendar alone.
    QCOMPARE(calendario::testoICal({}, QDate(2025, 3, 1), QDateTime()),
             QString("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:Calendario-Pellavantoria\r\nEND:VCALENDAR\r\n"));
}

void TestServiziCalendario::elimina()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    archivioCalendario(db);
    // Returns true only when a row was deleted.
    QVERIFY(calendario::elimina(db.conn(), 2));
    QCOMPARE(filtrate(db, QString()), QList<int>({1, 3, 4}));
    // Gone already: nothing else is touched.
    QVERIFY(!calendario::elimina(db.conn(), 2));
    QCOMPARE(filtrate(db, QString()), QList<int>({1, 3, 4}));
}

#include "moc_tst_calendario.cpp"
