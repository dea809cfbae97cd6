/*
 * Exports each cash-book print to a PDF and reads it back as text. init builds a fresh
 * PrintFixture, adds three cash-book rows across February and March 2026 and one supplier invoice,
 * copies the PrimaNota templates beside the report program, runs that program in-process and turns
 * on export to prima_nota.pdf in the fixture's folder. ogniCodice presses the button of one print
 * code, fills the month or situation form where the code has one, then checks the recorded code
 * and the texts the PDF must and must not hold. saldoInizialeCalcolato checks the opening balance
 * the month forms compute, and campiMancanti checks that a missing field warns and prints nothing.
 */
#include "tst_stampeprimanota.h"
#include "PrintFixture.h"

#include "support/ProgrammaDiStampa.h"
#include "accounting/StampePrimaNota.h"
#include "app/Frm1.h"
#include "data/DB.h"
#include "widgets/MaskedDateEdit.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QToolButton>

namespace {

// Selects the entry whose item data, not its shown text, equals the key; if there is none the test
// fails with the key as its message and the selection is left as it was.
void scegli(QComboBox *c, const QVariant &chiave)
{
    const int i = c->findData(chiave);
    QVERIFY2(i >= 0, qPrintable(chiave.toString()));
    c->setCurrentIndex(i);
}

} // namespace

void TestStampePrimaNota::init()
{
    f = std::make_unique<PrintFixture>();
    // Rows of February and March 2026; the options' opening balance is 250,50.
    f->exec("insert into finanzia (Data, Operazione, Entrata, Uscita, Banca_ID, Cliente_id, Fornitore_id, Tipologia_ID) values "
            "(#2/20/2026#, 'Acconto febbraio', 100, 0, 1, 1, 0, 2),"
            "(#3/2/2026#, 'Incasso fattura uno', 321.45, 0, 1, 1, 0, 2),"
            "(#3/10/2026 18:00:00#, 'Pagamento ricambi', 0, 54.3, 0, 0, 1, 1)");
    f->exec("insert into fattura (ID, Num, Data, DataRegistrazione, Fornitore_ID, Carico) values (13, 7, #3/9/2026#, #3/10/2026#, 1, true)");
    // The report program reads its templates beside itself.
    QVERIFY(testing_support::copiaModelli(f->cartella(), {"PrimaNota*.rpt"}));
    // With the in-process launcher and EsportaStampa set, every print lands in
    // FileEsportazioneStampa, which ogniCodice reads back and campiMancanti expects never to
    // appear.
    testing_support::stampaInProcesso(f->seams.launcher);
    EsportaStampa = true;
    FileEsportazioneStampa = f->cartella() + "/prima_nota.pdf";
}

void TestStampePrimaNota::cleanup()
{
    // Checked before the fixture is reset, while its dialog seam and its report still exist.
    QVERIFY2(f->seams.dialogs.clean(), qPrintable(f->seams.dialogs.report()));
    f.reset();
}

void TestStampePrimaNota::ogniCodice_data()
{
    QTest::addColumn<int>("codice");
    QTest::addColumn<QStringList>("presenti");
    QTest::addColumn<QStringList>("assenti");
    const QStringList tutte = {"Acconto febbraio", "Incasso fattura uno", "Pagamento ricambi"};
    QTest::newRow("9 whole book") << 9 << tutte << QStringList{};
    // Grouped by customer or supplier: the rows of one.
    QTest::newRow("10 by customer") << 10 << QStringList{"Rossi Srl", "Acconto febbraio", "Incasso fattura uno"} << QStringList{};
    QTest::newRow("11 by supplier") << 11 << QStringList{"Ricambi Srl", "Pagamento ricambi"} << QStringList{};
    // The month print opens on March's balance: the options' 250,50 plus February's 100 gives
    // 350,50, expected in the text as 350,5.
    QTest::newRow("27 March") << 27 << QStringList{"Incasso fattura uno", "Pagamento ricambi", "350,5"}
                              << QStringList{"Acconto febbraio"};
    // Bank 1 only: the supplier payment has Banca_ID 0 and is left out, and 100, February's bank-1
    // row, is the opening balance, as the bank form starts from no options balance.
    QTest::newRow("24 March, bank") << 24 << QStringList{"Incasso fattura uno", "100"}
                                    << QStringList{"Acconto febbraio", "Pagamento ricambi"};
    QTest::newRow("7 customer situation") << 7 << QStringList{"Rossi Srl", "Incasso fattura uno"} << QStringList{"Bianchi Spa"};
    QTest::newRow("17 supplier situation") << 17 << QStringList{"Ricambi Srl", "Pagamento ricambi"}
                                           << QStringList{"Incasso fattura uno"};
}

void TestStampePrimaNota::ogniCodice()
{
    QFETCH(int, codice);
    QFETCH(QStringList, presenti);
    QFETCH(QStringList, assenti);
    switch (codice) {
    case 9: frmStampaPrimNota->SpeedButton1->click(); break;
    case 10: frmStampaPrimNota->SpeedButton2->click(); break;
    case 11: frmStampaPrimNota->SpeedButton3->click(); break;
    case 27:
    case 24: {
        // Codes 27 and 24 share the month form's type; DBLookupComboBox4 is picked only where the
        // form has it, hence the null check.
        StampaPrimaNotaMese *m = codice == 27 ? static_cast<StampaPrimaNotaMese *>(frmPrimaNotaStampaMese) : frmPrimaNotaStampaBanca;
        (codice == 27 ? frmStampaPrimNota->SpeedButton6 : frmStampaPrimNota->SpeedButton7)->click();
        QVERIFY(m->isVisible());
        // Before Calcola the form shows 2026 and a zero balance; month 3 is chosen by its item
        // data, Calcola fills the opening balance and SpeedButton6 prints.
        QCOMPARE(m->txtAnno->text(), QString("2026"));
        QCOMPARE(m->txtSaldoIniziale->text(), QString("0"));
        scegli(m->DBLookupComboBox2, 3);
        if (m->DBLookupComboBox4) scegli(m->DBLookupComboBox4, 1);
        m->Calcola->click();
        m->SpeedButton6->click();
        m->close();
        break;
    }
    case 7:
    case 17: {
        StampaSituazione *s = codice == 7 ? static_cast<StampaSituazione *>(frmStampaPrimaNotaSituazioneClienti)
                                          : frmStampaPrimaNotaSituazioneFornitori;
        (codice == 7 ? frmStampaPrimNota->SpeedButton4 : frmStampaPrimNota->SpeedButton5)->click();
        QVERIFY(s->isVisible());
        scegli(s->DBLookupComboBox2, 1);
        // The Pagamento ricambi row is timed 18:00 on 10 March, so only an end date covering that
        // whole day puts it in the supplier situation.
        s->maskA->setDate(QDate(2026, 3, 10)); // the whole end day
        s->SpeedButton4->click();
        s->close();
        break;
    }
    }
    // CodiceStampa holds the code of the print dispatched, so a button wired to the wrong print
    // fails here before the text checks.
    QCOMPARE(CodiceStampa, codice);
    const QString testo = testing_support::testoPdf(FileEsportazioneStampa);
    // A failing check prints the missing or unwanted text followed by the whole PDF text.
    for (const QString &t : presenti) QVERIFY2(testo.contains(t), qPrintable(t + "\n" + testo));
    for (const QString &t : assenti) QVERIFY2(!testo.contains(t), qPrintable(t + "\n" + testo));
}

void TestStampePrimaNota::saldoInizialeCalcolato_data()
{
    QTest::addColumn<bool>("banca");
    QTest::addColumn<int>("mese");
    QTest::addColumn<QString>("saldo"); // with the comma
    QTest::newRow("book, January: the options' balance") << false << 1 << "250,50";
    QTest::newRow("book, March") << false << 3 << "350,50";
    // April adds March's rows to 350,50: plus 321,45 and less 54,30 gives 617,65.
    QTest::newRow("book, April") << false << 4 << "617,65";
    QTest::newRow("bank without opening balance, March") << true << 3 << "100,00";
    // The bank balance ignores the supplier payment, on bank 0: 100 plus 321,45 gives 421,45.
    QTest::newRow("bank, April: its rows only") << true << 4 << "421,45";
}

void TestStampePrimaNota::saldoInizialeCalcolato()
{
    QFETCH(bool, banca);
    QFETCH(int, mese);
    QFETCH(QString, saldo);
    StampaPrimaNotaMese *m = banca ? static_cast<StampaPrimaNotaMese *>(frmPrimaNotaStampaBanca) : frmPrimaNotaStampaMese;
    (banca ? frmStampaPrimNota->SpeedButton7 : frmStampaPrimNota->SpeedButton6)->click();
    scegli(m->DBLookupComboBox2, mese);
    if (banca) scegli(m->DBLookupComboBox4, 1);
    m->Calcola->click();
    QCOMPARE(m->txtSaldoIniziale->text(), saldo);
    m->close();
}

void TestStampePrimaNota::campiMancanti_data()
{
    QTest::addColumn<bool>("banca");
    QTest::addColumn<QString>("vuoto"); // the field left empty
    QTest::addColumn<QString>("messaggio");
    QTest::newRow("month") << false << "mese" << "Attenzione E' necessario definire il mese...";
    QTest::newRow("year") << false << "anno" << "Attenzione E' necessario definire l'anno...";
    QTest::newRow("balance") << false << "saldo" << "Attenzione E' necessario definire il Saldo Iniziale...";
    QTest::newRow("bank") << true << "banca" << "Attenzione E' necessario definire la Banca...";
}

void TestStampePrimaNota::campiMancanti()
{
    QFETCH(bool, banca);
    QFETCH(QString, vuoto);
    QFETCH(QString, messaggio);
    StampaPrimaNotaMese *m = banca ? static_cast<StampaPrimaNotaMese *>(frmPrimaNotaStampaBanca) : frmPrimaNotaStampaMese;
    (banca ? frmStampaPrimNota->SpeedButton7 : frmStampaPrimNota->SpeedButton6)->click();
    // Every field but the one named is filled: month 3, bank 1, and the year and balance the form
    // opened with unless cleared below.
    if (vuoto != "mese") scegli(m->DBLookupComboBox2, 3);
    if (banca && vuoto != "banca") scegli(m->DBLookupComboBox4, 1);
    if (vuoto == "anno") m->txtAnno->clear();
    if (vuoto == "saldo") m->txtSaldoIniziale->clear();
    // Reset so that a zero after the click proves no print was dispatched.
    CodiceStampa = 0;
    // Queued before the click, as the warning is shown during it.
    f->seams.dialogs.expectMessage(messaggio);
    m->SpeedButton6->click();
    QCOMPARE(CodiceStampa, 0);
    QVERIFY(!QFile::exists(FileEsportazioneStampa));
    m->close();
}

#include "moc_tst_stampeprimanota.cpp"
