/*
 * Data-driven Qt tests of the checks on a payment method's instalment days. `controllaScadenze`
 * takes a count and the day boxes and returns an outcome, the box to focus and a message.
 * `numeroScadenzeAmmesso` turns the count box's text into a count held between 0 and 12, and
 * `giorniAmmessi` caps the days at 360. Each `_data` slot fills a table that QTest runs its
 * matching slot over, once per row.
 */
#include "tst_scadenzepagamento.h"

#include "masterdata/services/ScadenzePagamento.h"

#include <QTest>

using anagrafiche::EsitoScadenze;

namespace {

// `kUnico` is expected when a single instalment lacks its days, `kUno` when any of several does.
const QString kUnico = QStringLiteral("Attenzione manca il numero dei Giorni di scadenza Pagamento");
const QString kUno = QStringLiteral("Attenzione manca un numero dei Giorni di scadenza Pagamento");

// Twelve day boxes all holding 30, then the given ones emptied (1 is the first box).
QStringList giorniSenza(std::initializer_list<int> vuote)
{
    QStringList g(12, QStringLiteral("30"));
    // Boxes are numbered from 1, so giorniSenza({2, 3, 12}) clears indices 1, 2 and 11.
    for (int i : vuote) g[i - 1].clear();
    return g;
}

} // namespace

void TestServiziScadenzePagamento::controllo_data()
{
    QTest::addColumn<int>("numero");
    QTest::addColumn<QStringList>("giorni");
    QTest::addColumn<int>("esito");
    QTest::addColumn<int>("casella");
    QTest::addColumn<QString>("messaggio");
    QTest::newRow("0 instalments, every box empty") << 0 << QStringList(12) << int(EsitoScadenze::Valide) << 0 << "";
    QTest::newRow("1 instalment, its box empty") << 1 << giorniSenza({1}) << int(EsitoScadenze::MancaGiornoUnico) << 1 << kUnico;
    QTest::newRow("1 instalment filled, the rest empty") << 1 << giorniSenza({2, 3, 12}) << int(EsitoScadenze::Valide) << 0 << "";
    // In every failing row with several instalments the expected box equals the count (here 3),
    // whichever box is actually empty.
    QTest::newRow("3 instalments, the 1st empty: focus on the 3rd") << 3 << giorniSenza({1}) << int(EsitoScadenze::MancaUnGiorno) << 3 << kUno;
    QTest::newRow("3 instalments, the 3rd empty") << 3 << giorniSenza({3}) << int(EsitoScadenze::MancaUnGiorno) << 3 << kUno;
    // Boxes past the count are not checked, so the empty 5th box is ignored with 2 instalments.
    QTest::newRow("2 instalments, the 5th empty") << 2 << giorniSenza({5}) << int(EsitoScadenze::Valide) << 0 << "";
    QTest::newRow("12 instalments, the 12th empty") << 12 << giorniSenza({12}) << int(EsitoScadenze::MancaUnGiorno) << 12 << kUno;
    QTest::newRow("12 instalments all filled") << 12 << giorniSenza({}) << int(EsitoScadenze::Valide) << 0 << "";
    QTest::newRow("a box of 0 is filled") << 2 << QStringList{"0", "0"} << int(EsitoScadenze::Valide) << 0 << "";
    // A list shorter than the count is treated as a missing day.
    QTest::newRow("fewer boxes than the count") << 4 << QStringList{"30", "60"} << int(EsitoScadenze::MancaUnGiorno) << 4 << kUno;
    QTest::newRow("negative count checks nothing") << -2 << QStringList(12) << int(EsitoScadenze::Valide) << 0 << "";
}

void TestServiziScadenzePagamento::controllo()
{
    QFETCH(int, numero);
    QFETCH(QStringList, giorni);
    QFETCH(int, esito);
    QFETCH(int, casella);
    QFETCH(QString, messaggio);
    const anagrafiche::ControlloScadenze r = anagrafiche::controllaScadenze(numero, giorni);
    // The outcome is compared as an int because the table column holds it as int.
    QCOMPARE(int(r.esito), esito);
    QCOMPARE(r.casella, casella);
    QCOMPARE(r.messaggio, messaggio);
}

void TestServiziScadenzePagamento::numeroAmmesso_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<int>("numero");
    QTest::newRow("empty is 0") << "" << 0;
    QTest::newRow("blanks are 0") << "  " << 0;
    QTest::newRow("3") << "3" << 3;
    QTest::newRow("12 stays") << "12" << 12;
    // Any count above 12, even one past the int range, becomes 12.
    QTest::newRow("13 is 12") << "13" << 12;
    QTest::newRow("15 is 12") << "15" << 12;
    QTest::newRow("huge is 12") << "99999999999" << 12;
    QTest::newRow("negative is 0") << "-3" << 0;
    QTest::newRow("no number is 0") << "tre" << 0;
}

void TestServiziScadenzePagamento::numeroAmmesso()
{
    QFETCH(QString, testo);
    QFETCH(int, numero);
    QCOMPARE(anagrafiche::numeroScadenzeAmmesso(testo), numero);
}

void TestServiziScadenzePagamento::giorniAmmessi()
{
    // Days above 360 are capped; 0 passes unchanged.
    QCOMPARE(anagrafiche::giorniAmmessi(400), 360);
    QCOMPARE(anagrafiche::giorniAmmessi(361), 360);
    QCOMPARE(anagrafiche::giorniAmmessi(360), 360);
    QCOMPARE(anagrafiche::giorniAmmessi(30), 30);
    QCOMPARE(anagrafiche::giorniAmmessi(0), 0);
}

#include "moc_tst_scadenzepagamento.cpp"
