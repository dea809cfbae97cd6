/*
 * Tests the cash book's history search on the start form. Each test starts the environment and
 * seeds five rows, 1 to 5, in `finanzia`, spanning 2024 to 2026, with entries of 1, 2, 4, 8 and
 * 16. Because each entry is a distinct power of two, a total names exactly which rows were
 * counted. The history search fills the browser's shared list query `TableCercaPrimaNota`, and the
 * test checks that the search puts that query back when it ends.
 */
#include "tst_cassastorico.h"
#include "tst_cassa.h"

#include "Ambiente.h"
#include "accounting/CassaPrimaNota.h"
#include "app/Frm1.h"
#include "data/DB.h"
#include "db/Query.h"
#include "widgets/MaskedDateEdit.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

void TestCassaStorico::init()
{
    ambiente::avvia();
    // The tests' clock is 15 March 2026; the start-up has already rolled the history.
    ambiente::esegui("insert into finanzia (ID, Data, Operazione, Entrata, Storico) values "
                     "(1, #1/1/2025#, 'Inizio 2025', 1, true), (2, #12/31/2025 23:59:59#, 'Fine 2025', 2, true),"
                     "(3, #1/1/2026#, 'Inizio 2026', 4, false), (4, #3/14/2026 9:00:00#, 'Marzo 2026', 8, false),"
                     "(5, #12/31/2024#, 'Fine 2024', 16, true)");
}

// Closes the environment that `init` started, so each test begins from a fresh database.
void TestCassaStorico::cleanup() { ambiente::chiudi(); }

// The current cash book hides the rows with `Storico` true. Only rows 3 and 4 show, and the
// entries total 4 + 8 = 12, shown as "12,00".
void TestCassaStorico::primaNotaDellAnno()
{
    Form1->btnAttivitaPrimaNotaClick();
    QVERIFY(Form5->isVisible());
    QCOMPARE(idMostrati(), QList<int>({3, 4}));
    // The list is sorted newest first, so the current record is row 4 (14 March) even though
    // `idMostrati` reports ascending ids.
    QCOMPARE(form_DB->TableCercaPrimaNota->fieldByName("ID").asInteger(), 4); // newest first
    QCOMPARE(Form5->lblEntrate->text(), QString("12,00"));
    Form5->spdIndietro->click();
}

// Each row gives the two typed dates. A non-empty message is the warning expected instead of the
// browser, and then the id list stays empty.
void TestCassaStorico::storico_data()
{
    QTest::addColumn<QString>("da");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("messaggio"); // empty: the browser opens
    QTest::addColumn<QList<int>>("attesi");
    // Row 2 is stamped 23:59:59 on 31 December, so it shows only if the end date covers the whole
    // day. Row 5, on 31/12/2024, falls outside the range.
    QTest::newRow("a past year, the end day whole") << "01/01/2025" << "31/12/2025" << "" << QList<int>{1, 2};
    // Typed dates in the current year show the non-history rows 3 and 4, not rows flagged
    // `Storico`.
    QTest::newRow("this year's range shows current rows") << "01/01/2026" << "31/12/2026" << "" << QList<int>{3, 4};
    QTest::newRow("no start") << "" << "31/12/2025" << "Attenzione E' necessario definire la data di inizio..." << QList<int>{};
    QTest::newRow("no end") << "01/01/2025" << "" << "Attenzione E' necessario definire la data di fine..." << QList<int>{};
    QTest::newRow("two years") << "01/12/2024" << "31/01/2025"
                               << "Attenzione E' necessario che la data di inizio e la data di fine abbiano lo stesso anno..."
                               << QList<int>{};
    // 31 February passes the input mask but is not a real date, and the warning repeats both typed
    // texts.
    QTest::newRow("not a date") << "31/02/2025" << "31/12/2025" << "Attenzione data non valida: 31/02/2025 - 31/12/2025"
                                << QList<int>{};
}

void TestCassaStorico::storico()
{
    QFETCH(QString, da);
    QFETCH(QString, a);
    QFETCH(QString, messaggio);
    QFETCH(QList<int>, attesi);
    // Saves the list's query before the search so that each branch can check that the search
    // restores it.
    const QString prima = form_DB->TableCercaPrimaNota->sql();
    Form1->maskDa->setText(da);
    Form1->maskA->setText(a);
    // On a warning, `BitBtn1Click` returns without opening the browser or touching the list's
    // query.
    if (!messaggio.isEmpty()) {
        ambiente::dialoghi().expectMessage(messaggio);
        Form1->BitBtn1Click();
        QVERIFY(!Form5->isVisible());
        QCOMPARE(form_DB->TableCercaPrimaNota->sql(), prima);
        return;
    }
    QList<int> visti;
    // The browser opens modally, so the ids are read inside the callback while it is showing, and
    // `spdIndietro` closes it to let the click return.
    ambiente::conModale([] { Form1->BitBtn1Click(); },
                        [&](QWidget *w) {
                            QCOMPARE(w, Form5);
                            visti = idMostrati();
                            Form5->spdIndietro->click();
                        });
    QCOMPARE(visti, attesi);
    // The list's query is the one it had before.
    QCOMPARE(form_DB->TableCercaPrimaNota->sql(), prima);
}

#include "moc_tst_cassastorico.cpp"
