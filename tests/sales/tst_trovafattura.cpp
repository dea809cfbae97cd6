/*
 * Tests the invoice finder form, which filters and sorts TableTrovaFattura, a dataset each caller
 * opens with its own SQL before showing the form. init seeds customers, seven invoices and one
 * credit note, resets the form with BitBtn3Click and opens the query that carries Cliente_ID.
 * Tests type into the filter boxes as a user would, pressing Enter, and check the ids listed in
 * order, the filter text the form sets and any warning. Further tests cover reset, choosing a row,
 * ending the search with no rows, the proposed end-of-year date, keyboard handling and sorting by
 * a grid title.
 */
#include "tst_trovafattura.h"

#include "Ambiente.h"
#include "Banco.h"
#include "data/DB.h"
#include "db/Query.h"
#include "sales/TrovaFattura.h"
#include "widgets/DBGrid.h"
#include "widgets/MaskedDateEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using ambiente::conModale;

namespace {

// Customers whose displayed name differs from the name their documents carry; invoices of two
// years in two series (one with an apostrophe), a time of day on 28/02/2025, and a credit note
// the callers' query leaves out.
QStringList archivioTrova()
{
    // Dates are month-first literals, so #3/1/2025# is 1 March 2025; invoice 105 carries 10:30 to
    // test that a "to" date takes its whole day, and 108 is a credit note with FattNota true that
    // both caller queries exclude.
    return {
        "insert into Clienti (Id, NominativoVisualizzato, NominativoDocumenti) values "
        "(1, 'Rossi Mario', 'Rossi Mario Srl'), (2, 'L''Officina', 'L''Officina snc'), (3, 'Bianchi', 'Bianchi'), "
        "(4, 'D''Amico', 'D''Amico')",
        "insert into fattura (ID, Num, Data, Cliente_ID, Cliente, SerieFatturazione, TotFattura, Storico) values "
        "(101, 1, #1/15/2024#, 1, 'Rossi Mario Srl', 'A', 100, true), "
        "(102, 2, #3/15/2024#, 2, 'L''Officina snc', 'A', 200, true), "
        "(103, 1, #6/20/2024#, 3, 'Bianchi', 'B''X', 300, true), "
        "(104, 1, #1/10/2025#, 1, 'Rossi Mario Srl', 'A', 400, false), "
        "(105, 2, #2/28/2025 10.30.00#, 2, 'L''Officina snc', 'B''X', 500, false), "
        "(106, 3, #3/1/2025#, 3, 'Bianchi', 'A', 600, false), "
        "(107, 4, #3/2/2025#, 4, 'D''Amico', 'A', 700, false)",
        "insert into fattura (ID, Num, Data, Cliente_ID, Cliente, FattNota) values (108, 9, #3/3/2025#, 1, 'Rossi Mario Srl', true)",
    };
}

// Both queries list 101 to 107 in that order through "order by Data, Num"; kConId names the total
// TotaleFattura and includes Cliente_ID, while kSenzaId names it Totale and has no Cliente_ID.
const QString kConId = "SELECT ID, Data, Num as Numero, SerieFatturazione as Serie, TotFattura as TotaleFattura, Cliente, Cliente_ID "
                       "FROM fattura WHERE FattNota=False AND Carico=false order by Data, Num";
const QString kSenzaId = "SELECT ID, Data, Num as Numero, SerieFatturazione as Serie, TotFattura as Totale, Cliente "
                         "FROM fattura WHERE FattNota=False AND Carico=false order by Data, Num";

// What a caller does before showing the finder.
void apri(const QString &sql)
{
    // Closed, given the new SQL and reopened, as a caller does before showing the finder.
    db::Query *q = form_DB->TableTrovaFattura;
    q->close();
    q->setSql(sql);
    q->open();
}

// The ids the finder lists, in its order.
QList<int> ids()
{
    db::Query *q = form_DB->TableTrovaFattura;
    QList<int> r;
    // Reads by row index through valueAt, so the list follows the dataset's current filter and
    // sort.
    for (int i = 0; i < q->recordCount(); ++i) r << q->valueAt(i, q->fieldIndex("ID")).toInt();
    return r;
}

// Every invoice in Data, Num order, the listing with no filter in force.
const QList<int> kTutte = {101, 102, 103, 104, 105, 106, 107};

// Types `testo` into the box named `nome` (the customer box: picks that name) and presses Enter.
void cerca(const QString &nome, const QString &testo)
{
    TfrmTrovaFattura *f = frmTrovaFattura;
    // The customer box is a lookup, so its entry is picked by displayed text rather than typed,
    // then confirmed with Enter.
    if (nome == "DBLookupComboBox1") {
        const int i = f->DBLookupComboBox1->findText(testo);
        QVERIFY2(i >= 0, qPrintable(testo));
        f->DBLookupComboBox1->setCurrentIndex(i);
        QTest::keyClick(f->DBLookupComboBox1, Qt::Key_Return);
        return;
    }
    auto *box = f->findChild<QLineEdit *>(nome);
    // Fails with the box name when no line edit of that object name exists.
    QVERIFY2(box, qPrintable(nome));
    box->setFocus();
    // A date box may hold the end of the year proposed on leaving the start date.
    box->clear();
    // Typing starts at position 0 so a masked date box fills from its first digit.
    box->setCursorPosition(0);
    QTest::keyClicks(box, testo);
    QTest::keyClick(box, Qt::Key_Return);
}

void mostra()
{
    TfrmTrovaFattura *f = frmTrovaFattura;
    // Shown rather than exec'd so the test keeps running, and waited on until active so focus
    // checks hold.
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f, testing_support::limiteAttesa()));
}

} // namespace

void TestTrovaFattura::init()
{
    g_banco = std::make_unique<banco::Banco>(QStringList{"frmTrovaFattura"}, archivioTrova());
    // Reset before opening clears any filter, sort and box left from a previous use of the same
    // form.
    frmTrovaFattura->BitBtn3Click();
    apri(kConId);
}

void TestTrovaFattura::cleanup()
{
    // Forms shown by mostra stay visible otherwise, so they are hidden before the bench is torn
    // down.
    if (frmTrovaFattura && frmTrovaFattura->isVisible()) frmTrovaFattura->hide();
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    g_banco.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
}

void TestTrovaFattura::ricerca_data()
{
    // Each row lists the boxes to fill, the ids expected afterwards and the warning, if any, that
    // a refused box raises.
    QTest::addColumn<QStringList>("caselle"); // "box=text", typed in this order, Enter after each
    QTest::addColumn<QList<int>>("attese");
    QTest::addColumn<QString>("messaggio"); // the refusal of a box that holds no date or number
    QTest::newRow("from date") << QStringList{"maskDaData=01012025"} << QList<int>{104, 105, 106, 107} << "";
    // Invoice 105 at 10:30 on 28/02/2025 is included, so the end date covers the whole day.
    QTest::newRow("to date: the end day whole") << QStringList{"maskAData=28022025"} << QList<int>{101, 102, 103, 104, 105} << "";
    QTest::newRow("range of dates") << QStringList{"maskDaData=15032024", "maskAData=10012025"} << QList<int>{102, 103, 104}
                                    << "";
    // Numbers 2 to 3 match 102 and 105 (Num 2) and 106 (Num 3) across both years.
    QTest::newRow("range of numbers over both years") << QStringList{"txtDaNumero=2", "txtANumero=3"}
                                                      << QList<int>{102, 105, 106} << "";
    QTest::newRow("star: no condition") << QStringList{"txtDaNumero=*", "txtSerie=*"} << kTutte << "";
    // A refused box leaves the listing whole and raises the warning quoting the text typed.
    QTest::newRow("bad number") << QStringList{"txtANumero=2x"} << kTutte << "Attenzione numero non valido: 2x";
    QTest::newRow("bad number with an apostrophe") << QStringList{"txtDaNumero=1'"} << kTutte
                                                   << "Attenzione numero non valido: 1'";
    QTest::newRow("bad date") << QStringList{"maskDaData=31022025"} << kTutte << "Attenzione data non valida: 31/02/2025";
    // Only "0103" was typed, so the warning quotes the mask as "01/03/".
    QTest::newRow("incomplete date") << QStringList{"maskAData=0103"} << kTutte << "Attenzione data non valida: 01/03/";
    QTest::newRow("series, any case") << QStringList{"txtSerie=a"} << QList<int>{101, 102, 104, 106, 107} << "";
    QTest::newRow("series with an apostrophe") << QStringList{"txtSerie=B'X"} << QList<int>{103, 105} << "";
    // Picking "Rossi Mario" matches by Cliente_ID, so 101 and 104 are found though they carry
    // "Rossi Mario Srl".
    QTest::newRow("customer by id: its documents carry another name")
        << QStringList{"DBLookupComboBox1=Rossi Mario"} << QList<int>{101, 104} << "";
    QTest::newRow("customer with an apostrophe") << QStringList{"DBLookupComboBox1=L'Officina"} << QList<int>{102, 105} << "";
    QTest::newRow("customer and series and year") << QStringList{"DBLookupComboBox1=Bianchi", "txtSerie=A", "maskDaData=01012025"}
                                                  << QList<int>{106} << "";
}

void TestTrovaFattura::ricerca()
{
    QFETCH(QStringList, caselle);
    QFETCH(QList<int>, attese);
    QFETCH(QString, messaggio);
    mostra();
    QCOMPARE(ids(), kTutte);
    // Registered before typing, so the warning is answered by the recorder rather than blocking.
    if (!messaggio.isEmpty()) dialoghi().expectMessage(messaggio);
    // Box name before the first '=', text after it; no test text contains '='.
    for (const QString &c : caselle) cerca(c.section('=', 0, 0), c.section('=', 1));
    QCOMPARE(ids(), attese);
    if (!messaggio.isEmpty()) {
        // With no earlier search, a refusal leaves no filter at all.
        QCOMPARE(form_DB->TableTrovaFattura->filter(), QString());
        QCOMPARE(dialoghi().messages().last().caption, QString("Messaggio di avviso"));
    }
}

void TestTrovaFattura::erroreTieneIlFiltro()
{
    mostra();
    cerca("txtSerie", "A");
    // The filter set by the series search, compared again after the refused date.
    const QString filtro = form_DB->TableTrovaFattura->filter();
    QCOMPARE(ids(), QList<int>({101, 102, 104, 106, 107}));
    dialoghi().expectMessage("Attenzione data non valida: 30/02/2024");
    cerca("maskAData", "30022024");
    // The box that refused has the focus; the search in force stays.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(frmTrovaFattura->maskAData));
    QCOMPARE(form_DB->TableTrovaFattura->filter(), filtro);
    QCOMPARE(ids(), QList<int>({101, 102, 104, 106, 107}));
}

void TestTrovaFattura::clientePerNomeSenzaId()
{
    // A caller's query without Cliente_ID: the customer is the name the documents carry.
    apri(kSenzaId);
    mostra();
    cerca("DBLookupComboBox1", "D'Amico");
    QCOMPARE(ids(), QList<int>({107}));
    // Without Cliente_ID the filter compares the Cliente name, with the apostrophe doubled inside
    // the literal.
    QCOMPARE(form_DB->TableTrovaFattura->filter(), QString("Cliente = 'D''Amico'"));
}

void TestTrovaFattura::reset()
{
    mostra();
    TfrmTrovaFattura *f = frmTrovaFattura;
    cerca("txtDaNumero", "2");
    cerca("txtSerie", "A");
    cerca("maskDaData", "01012024");
    cerca("DBLookupComboBox1", "L'Officina");
    QCOMPARE(ids(), QList<int>({102}));
    // Reset clears the filter, every text box, both dates and the customer pick together.
    f->BitBtn3->click();
    QCOMPARE(form_DB->TableTrovaFattura->filter(), QString());
    QCOMPARE(ids(), kTutte);
    for (QLineEdit *e : {f->txtDaNumero, f->txtANumero, f->txtSerie}) QCOMPARE(e->text(), QString());
    QCOMPARE(f->maskDaData->date(), QDate());
    QCOMPARE(f->maskAData->date(), QDate());
    QCOMPARE(f->DBLookupComboBox1->currentIndex(), -1);
}

void TestTrovaFattura::scelta_data()
{
    QTest::addColumn<QString>("come");
    QTest::addColumn<int>("risultato");
    QTest::addColumn<bool>("annullata");
    QTest::newRow("Avanti") << "Avanti" << int(QDialog::Accepted) << false;
    QTest::newRow("double click") << "doppio clic" << int(QDialog::Accepted) << false;
    QTest::newRow("Indietro") << "Indietro" << int(QDialog::Rejected) << true;
    QTest::newRow("Escape") << "Esc" << int(QDialog::Rejected) << true;
}

void TestTrovaFattura::scelta()
{
    QFETCH(QString, come);
    QFETCH(int, risultato);
    QFETCH(bool, annullata);
    TfrmTrovaFattura *f = frmTrovaFattura;
    // The flag starts opposite to what this showing must leave.
    f->RicercaAnnullata = !annullata;
    // Row 103 is current before showing, so "Avanti" and Escape keep it there.
    QVERIFY(form_DB->TableTrovaFattura->locate("ID", 103));
    int esito = -1;
    conModale([&] { esito = f->exec(); }, [&](QWidget *w) {
        QCOMPARE(w, static_cast<QWidget *>(f));
        if (come == "Avanti") {
            f->spdAvanti->click();
        } else if (come == "doppio clic") {
            // The row under the mouse is the choice: the third row, invoice 103.
            f->DBGrid1->setCurrentIndex(f->DBGrid1->model()->index(0, 0));
            const QRect r = f->DBGrid1->visualRect(f->DBGrid1->model()->index(2, 1));
            QTest::mouseDClick(f->DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
        } else if (come == "Indietro") {
            f->spdIndietro->click();
        } else {
            QTest::keyClick(f->DBGrid1, Qt::Key_Escape);
        }
    });
    QCOMPARE(esito, risultato);
    QCOMPARE(f->RicercaAnnullata, annullata);
    QCOMPARE(f->property("RicercaAnnullata").toBool(), annullata);
    // An accepted choice leaves the dataset on the chosen invoice.
    if (!annullata) QCOMPARE(form_DB->TableTrovaFattura->fieldByName("ID").asInteger(), 103);
}

void TestTrovaFattura::avantiSenzaRighe()
{
    TfrmTrovaFattura *f = frmTrovaFattura;
    // No invoice has a number of 50 or more, so filtering directly leaves the list empty.
    f->txtDaNumero->setText("50");
    f->FiltraClick();
    QCOMPARE(ids(), QList<int>());
    int esito = -1;
    conModale([&] { esito = f->exec(); }, [&](QWidget *) {
        // Nothing to choose: "Avanti" leaves the finder open.
        f->spdAvanti->click();
        QVERIFY(f->isVisible());
        f->spdIndietro->click();
    });
    // Closing with spdIndietro after the ignored "Avanti" rejects and sets the cancel flag.
    QCOMPARE(esito, int(QDialog::Rejected));
    QVERIFY(f->RicercaAnnullata);
}

void TestTrovaFattura::fineAnno_data()
{
    QTest::addColumn<QString>("dalla");
    QTest::addColumn<QString>("allaPrima");
    QTest::addColumn<QString>("allaDopo");
    // Leaving a complete start date proposes 31/12 of its year when the end is empty, keeps an end
    // already typed, and proposes nothing for an incomplete start.
    QTest::newRow("proposed") << "15032024" << "" << "31/12/2024";
    QTest::newRow("end date already typed") << "15032024" << "10102024" << "10/10/2024";
    QTest::newRow("incomplete start date") << "1503" << "" << "  /  /    ";
}

void TestTrovaFattura::fineAnno()
{
    QFETCH(QString, dalla);
    QFETCH(QString, allaPrima);
    QFETCH(QString, allaDopo);
    mostra();
    TfrmTrovaFattura *f = frmTrovaFattura;
    if (!allaPrima.isEmpty()) {
        f->maskAData->setFocus();
        QTest::keyClicks(f->maskAData, allaPrima);
    }
    f->maskDaData->setFocus();
    QTest::keyClicks(f->maskDaData, dalla);
    // Moving the focus away from the start date is what triggers the proposal.
    f->txtDaNumero->setFocus();
    QCOMPARE(f->maskAData->text(), allaDopo);
    // Nothing is searched by leaving the box.
    QCOMPARE(form_DB->TableTrovaFattura->filter(), QString());
    QCOMPARE(ids(), kTutte);
}

void TestTrovaFattura::tasti()
{
    mostra();
    TfrmTrovaFattura *f = frmTrovaFattura;
    // Aqua while a box has the focus, white again after.
    f->txtSerie->setFocus();
    QVERIFY(f->txtSerie->styleSheet().contains("aqua"));
    QTest::keyClick(f->txtSerie, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->maskDaData));
    QVERIFY(f->txtSerie->styleSheet().contains("white"));
    QTest::keyClick(f->maskDaData, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->txtSerie));
    // Escape in a date box empties it, goes to "Dal numero" and searches again.
    cerca("maskAData", "31122024");
    // An end date of 31/12/2024 keeps only the three 2024 invoices.
    QCOMPARE(ids(), QList<int>({101, 102, 103}));
    QTest::keyClick(f->maskAData, Qt::Key_Escape);
    QVERIFY(f->isVisible());
    QCOMPARE(f->maskAData->date(), QDate());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->txtDaNumero));
    QCOMPARE(ids(), kTutte);
    // Delete in the customer box empties it and searches again.
    cerca("DBLookupComboBox1", "Bianchi");
    QCOMPARE(ids(), QList<int>({103, 106}));
    f->DBLookupComboBox1->setFocus();
    QTest::keyClick(f->DBLookupComboBox1, Qt::Key_Delete);
    QCOMPARE(f->DBLookupComboBox1->currentIndex(), -1);
    QCOMPARE(ids(), kTutte);
}

void TestTrovaFattura::ordinamento()
{
    TfrmTrovaFattura *f = frmTrovaFattura;
    // The grid shows the caller's columns as they are.
    QCOMPARE(f->DBGrid1->model()->columnCount(), 7);
    // The first click sorts ascending; the second click reverses it, so totals from 700 down to
    // 100 list 107 to 101.
    f->DBGrid1TitleClick("TotaleFattura");
    QCOMPARE(form_DB->TableTrovaFattura->sort(), QString("TotaleFattura ASC"));
    f->DBGrid1TitleClick("TotaleFattura");
    QCOMPARE(ids(), QList<int>({107, 106, 105, 104, 103, 102, 101}));
    // The reset leaves no sort a next caller's query might lack.
    f->BitBtn3Click();
    QCOMPARE(form_DB->TableTrovaFattura->sort(), QString());
    // kSenzaId has no TotaleFattura column, and the list comes back in the query's own order, so
    // no earlier sort is applied.
    apri(kSenzaId);
    QCOMPARE(ids(), kTutte);
}

#include "moc_tst_trovafattura.cpp"
