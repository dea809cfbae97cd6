/*
 * Tests paying a customer's instalments through the selection form and the payment-details form it
 * opens. prepara loads a party's open instalments into the open grid. SpeedButton2 and
 * SpeedButton3 move the current row into and out of the chosen grid, SpeedButton5 and SpeedButton4
 * move every row, and SpeedButton1 opens the details form. The details form's SpeedButton1 asks
 * for confirmation, marks the chosen instalments paid and writes one finanzia row for each. The
 * three labels show the total, the amount in payment and the amount still to pay, with a decimal
 * comma and a dot between thousands.
 */
#include "tst_pagafatture.h"

#include "Ambiente.h"
#include "Banco.h"
#include "core/Clock.h"
#include "data/DB.h"
#include "db/Query.h"
#include "accounting/PagaFatture.h"
#include "widgets/DBGrid.h"
#include "widgets/MaskedDateEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using ambiente::conModale;
using pagamenti::Parte;

namespace {

// Reads a count or id as a 64-bit integer.
qint64 valoreIntero(const QString &sql) { return valore(sql).toLongLong(); }

// Shared by the tests that queue these messages and those that check the success text is absent.
const QString kSuccesso = QStringLiteral("pagamenti registrati con successo!");
const QString kDomanda = QStringLiteral("Sei sicuro di voler pagare le scadenze ?");

// In order: total of the open instalments, total in payment, total still to pay.
QStringList etichette()
{
    return {frmPagaFatture->lblTotaleFatture->text(), frmPagaFatture->lblTotaleInPagamento->text(),
            frmPagaFatture->lblTotaleDaPagare->text()};
}

// Both counts come from the tables behind the open and chosen grids.
int righeAperte() { return form_DB->TableScadenzeCumulative->recordCount(); }
int righeScelte() { return form_DB->TableTempScadenzeCumulative->recordCount(); }

// Puts the open grid on the instalment of that amount.
void suImporto(double importo)
{
    // Within each test the amounts in the open grid differ, so an amount picks one instalment. A
    // failing QVERIFY here returns from this helper only, but the failure is still recorded.
    QVERIFY(form_DB->TableScadenzeCumulative->locate("Importo", importo));
}

// Selects by visible text; a missing entry fails with that text as the message.
void scegliPagamento(QComboBox *box, const QString &testo)
{
    const int i = box->findText(testo);
    QVERIFY2(i >= 0, qPrintable(testo));
    box->setCurrentIndex(i);
}

// The payment form filled as the user does, without showing it.
void compila(const QString &data, const QString &dettagli)
{
    auto *f = frmPagaFattureModPagamento;
    f->riempiListe();
    f->maskData->setFocus();
    f->maskData->selectAll();
    QTest::keyClick(f->maskData, Qt::Key_Delete);
    if (!data.isEmpty()) QTest::keyClicks(f->maskData, data);
    f->Edit1->setText(dettagli);
}

// Counts every instalment in the archive marked paid.
qint64 pagate() { return valoreIntero("select count(*) from FatturaScadenze where Pagato <> 0"); }

} // namespace

// Invoice 50 of customer 7 has three instalments, 100 + 150 + 100.5 = 350.5. Each customer also
// has a credit note instalment of type 'N': customer 7 has note 51, and customer 9 has only note
// 52, so customer 9 has nothing to offer.
void TestPagaFatture::init()
{
    g_banco = std::make_unique<banco::Banco>(
        QStringList{"frmPagaFatture", "frmPagaFattureModPagamento"},
        QStringList{
            "update opzioni set DuplicaFatturazioneInPrimaNota = True",
            "insert into Bank (Id, Banca, Annullato) values (3, 'Banca del Borgo', False)",
            "insert into ModPagamento (Id, Descrizione, NumeroScadenze) values (2, 'Bonifico 30 60 90', 3)",
            "insert into fattura (ID, Carico, FattNota, Cliente_ID, Num, Data) values (50, False, False, 7, 12, #1/10/2026#)",
            "insert into fattura (ID, Carico, FattNota, Cliente_ID, Num, Data) values (51, False, True, 7, 1, #1/20/2026#)",
            "insert into fattura (ID, Carico, FattNota, Cliente_ID, Num, Data) values (52, False, True, 9, 2, #1/20/2026#)",
            "insert into FatturaScadenze (Id, Fattura_ID, Cliente_id, Tipo, Importo, DataScadenza, Operazione, Pagato) values "
            "(501, 50, 7, 'F', 100, #2/28/2026#, '1° Rata fattura 12', False)",
            "insert into FatturaScadenze (Id, Fattura_ID, Cliente_id, Tipo, Importo, DataScadenza, Operazione, Pagato) values "
            "(502, 50, 7, 'F', 150, #3/31/2026#, '2° Rata fattura 12', False)",
            "insert into FatturaScadenze (Id, Fattura_ID, Cliente_id, Tipo, Importo, DataScadenza, Operazione, Pagato) values "
            "(503, 50, 7, 'F', 100.5, #4/30/2026#, '3° Rata fattura 12', False)",
            "insert into FatturaScadenze (Id, Fattura_ID, Cliente_id, Tipo, Importo, DataScadenza, Operazione, Pagato) values "
            "(511, 51, 7, 'N', 40, #2/20/2026#, 'Nota di credito', False)",
            "insert into FatturaScadenze (Id, Fattura_ID, Cliente_id, Tipo, Importo, DataScadenza, Operazione, Pagato) values "
            "(521, 52, 9, 'N', 40, #2/20/2026#, 'Nota di credito', False)"});
}

void TestPagaFatture::cleanup()
{
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    g_banco.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
}

// Two of three instalments paid through both forms: the instalments and their cash-book rows.
void TestPagaFatture::pagaDueDiTre()
{
    QVERIFY(frmPagaFatture->prepara(Parte::Cliente, 7));
    QCOMPARE(righeAperte(), 3); // the credit note's instalment is not offered
    suImporto(150);
    frmPagaFatture->SpeedButton2->click();
    suImporto(100);
    Q_EMIT frmPagaFatture->DBGrid1->doubleClicked(); // the double click on the open grid
    QCOMPARE(righeAperte(), 1);
    QCOMPARE(righeScelte(), 2);
    // The instalments of 150 and 100 make 250 in payment, leaving 100.5 to pay.
    QCOMPARE(etichette(), (QStringList{"350,50", "250,00", "100,50"}));

    dialoghi().expectMessage(kDomanda, QMessageBox::Yes);
    dialoghi().expectMessage(kSuccesso);
    conModale([] { frmPagaFatture->SpeedButton1->click(); },
              [](QWidget *w) {
                  QCOMPARE(w, frmPagaFattureModPagamento);
                  // "Paga fatture" put today's date in the box.
                  QCOMPARE(frmPagaFattureModPagamento->maskData->date(), core::Clock::instance().today());
                  compila("05032026", "bonifico n. 12");
                  scegliPagamento(frmPagaFattureModPagamento->DBLookupComboBox2, "Banca del Borgo");
                  frmPagaFattureModPagamento->SpeedButton1->click();
                  QVERIFY(!w->isVisible());
              });

    db::Query q(&form_DB->Connessione);
    q.setSql("select * from FatturaScadenze where Fattura_ID = 50 order by Id");
    q.open();
    QCOMPARE(q.recordCount(), 3);
    for (q.first(); !q.eof(); q.next()) {
        // Only instalment 503 of 100.5 was left unchosen, so it stays unpaid, with no date and no
        // cash-book link.
        const bool pagata = q.fieldByName("Id").asLargeInt() != 503;
        QCOMPARE(q.fieldByName("Pagato").asBoolean(), pagata);
        QVERIFY(!q.fieldByName("TemporaneaSelezionata").asBoolean());
        if (!pagata) {
            QVERIFY(q.fieldByName("DataPagamento").isNull());
            QCOMPARE(q.fieldByName("Finanzia_id").asLargeInt(), 0);
            continue;
        }
        QCOMPARE(q.fieldByName("DataPagamento").asDateTime().date(), QDate(2026, 3, 5));
        QCOMPARE(q.fieldByName("Dettagli").asString(), QString("bonifico n. 12"));
        QCOMPARE(q.fieldByName("Banca_ID").asLargeInt(), 3);
        // Each paid instalment points to its finanzia row, which points back through
        // FatturaScadenze_Id and carries the amount as Entrata, the payment date and the bank.
        const qint64 riga = q.fieldByName("Finanzia_id").asLargeInt();
        const QString dove = QString(" from finanzia where ID = %1").arg(riga);
        QCOMPARE(valoreIntero("select FatturaScadenze_Id" + dove), q.fieldByName("Id").asLargeInt());
        QCOMPARE(valore("select Entrata" + dove).toDouble(), q.fieldByName("Importo").asFloat());
        QCOMPARE(valore("select Data" + dove).toDate(), QDate(2026, 3, 5));
        QCOMPARE(valoreIntero("select Banca_ID" + dove), 3);
    }
    // Exactly one cash-book row for each of the two paid instalments, and the temporary selection
    // table is emptied.
    QCOMPARE(valoreIntero("select count(*) from finanzia"), 2);
    QCOMPARE(valoreIntero("select count(*) from TempFatturaScadenzeCumulativo"), 0);
    // What is left: the third instalment, nothing in payment, the third still to be paid.
    QCOMPARE(righeAperte(), 1);
    QCOMPARE(righeScelte(), 0);
    QCOMPARE(etichette(), (QStringList{"100,50", "0,00", "100,50"}));
}

// One instalment of 100 out of 350.5 in and out of the selection.
void TestPagaFatture::totali()
{
    QVERIFY(frmPagaFatture->prepara(Parte::Cliente, 7));
    QCOMPARE(etichette(), (QStringList{"350,50", "0,00", "350,50"}));
    suImporto(100);
    frmPagaFatture->SpeedButton2->click();
    QCOMPARE(etichette(), (QStringList{"350,50", "100,00", "250,50"}));
    // Choosing sets TemporaneaSelezionata on the instalment in the archive, and removing clears
    // it.
    QVERIFY(valore("select TemporaneaSelezionata from FatturaScadenze where Id = 501").toBool());
    frmPagaFatture->SpeedButton3->click();
    QCOMPARE(etichette(), (QStringList{"350,50", "0,00", "350,50"}));
    QVERIFY(!valore("select TemporaneaSelezionata from FatturaScadenze where Id = 501").toBool());
    QCOMPARE(righeAperte(), 3);
    QCOMPARE(righeScelte(), 0);
    // Both buttons do nothing on an empty grid.
    frmPagaFatture->SpeedButton3->click();
    QCOMPARE(etichette(), (QStringList{"350,50", "0,00", "350,50"}));
}

// Amounts whose sum in binary doubles is a cent short (6.61 + 19.365 gives 25.97): the totals
// are added at their decimal value and rounded to the cent once.
void TestPagaFatture::totaliAlCentesimo()
{
    g_banco->esegui("update FatturaScadenze set Importo = 6.61 where Id = 501");
    g_banco->esegui("update FatturaScadenze set Importo = 19.365 where Id = 502");
    QVERIFY(frmPagaFatture->prepara(Parte::Cliente, 7));
    // 6.61 + 19.365 + 100.5 = 126.475, which shows as 126,48. The two chosen ones make 25.975,
    // which rounds to 25,98, leaving 100,50.
    QCOMPARE(etichette(), (QStringList{"126,48", "0,00", "126,48"}));
    suImporto(6.61);
    frmPagaFatture->SpeedButton2->click();
    suImporto(19.365);
    frmPagaFatture->SpeedButton2->click();
    QCOMPARE(etichette(), (QStringList{"126,48", "25,98", "100,50"}));
}

void TestPagaFatture::totaliComeImporti()
{
    g_banco->esegui("update FatturaScadenze set Importo = 21667.95 where Id = 502");
    QVERIFY(frmPagaFatture->prepara(Parte::Cliente, 7));
    QCOMPARE(etichette(), (QStringList{"21.868,45", "0,00", "21.868,45"}));
    suImporto(21667.95);
    frmPagaFatture->SpeedButton2->click();
    QCOMPARE(etichette(), (QStringList{"21.868,45", "21.667,95", "200,50"}));
}

void TestPagaFatture::aggiungiTutteTogliTutte()
{
    QVERIFY(frmPagaFatture->prepara(Parte::Cliente, 7));
    frmPagaFatture->SpeedButton5->click();
    QCOMPARE(righeAperte(), 0);
    QCOMPARE(righeScelte(), 3);
    QCOMPARE(etichette(), (QStringList{"350,50", "350,50", "0,00"}));
    // With the open grid empty, adding the current row has no effect.
    frmPagaFatture->SpeedButton2->click(); // nothing left to add
    QCOMPARE(righeScelte(), 3);
    frmPagaFatture->SpeedButton4->click();
    QCOMPARE(righeAperte(), 3);
    QCOMPARE(righeScelte(), 0);
    QCOMPARE(etichette(), (QStringList{"350,50", "0,00", "350,50"}));
    // Removing all clears every selection flag, and nothing is paid.
    QCOMPARE(valoreIntero("select count(*) from FatturaScadenze where TemporaneaSelezionata <> 0"), 0);
    QCOMPARE(pagate(), 0);
}

void TestPagaFatture::aggiungiTutteSaltaLePagate()
{
    QVERIFY(frmPagaFatture->prepara(Parte::Cliente, 7));
    // Another workstation pays the instalment of 150 while the grid still shows it.
    g_banco->esegui("update FatturaScadenze set Pagato = True where Id = 502");
    // Adding all skips instalment 502, which is now paid: 100 + 100.5 = 200.5 in payment, and
    // 350.5 - 200.5 = 150 to pay.
    frmPagaFatture->SpeedButton5->click();
    QCOMPARE(righeScelte(), 2);
    QCOMPARE(etichette(), (QStringList{"350,50", "200,50", "150,00"}));
    frmPagaFatture->SpeedButton3->click();
    QCOMPARE(righeScelte(), 1);
    // Removing the current chosen row takes out the 100, leaving 100.5 in payment and 250 to pay.
    QCOMPARE(etichette(), (QStringList{"350,50", "100,50", "250,00"}));
}

void TestPagaFatture::senzaScadenzeAperte()
{
    dialoghi().expectMessage("Non sono presenti scadenze non pagate");
    // Customer 9 has only a credit note instalment, so prepara warns and returns false.
    QVERIFY(!frmPagaFatture->prepara(Parte::Cliente, 9));
    QCOMPARE(dialoghi().messages().last().caption, QString("Messaggio di avviso"));
}

void TestPagaFatture::selezioneVuota()
{
    QVERIFY(frmPagaFatture->prepara(Parte::Cliente, 7));
    // The warning comes from the selection form itself, so no modal is awaited.
    dialoghi().expectMessage("Attenzione è necessario scegliere una scadenza in pagamento prima di proseguire!");
    frmPagaFatture->SpeedButton1->click();
}

// An empty box, 31 February, and a date with only day and month.
void TestPagaFatture::dataRifiutata_data()
{
    QTest::addColumn<QString>("data");
    QTest::newRow("empty box") << QString();
    QTest::newRow("impossible date") << QString("31022026");
    QTest::newRow("incomplete date") << QString("0503");
}

void TestPagaFatture::dataRifiutata()
{
    QFETCH(QString, data);
    QVERIFY(frmPagaFatture->prepara(Parte::Cliente, 7));
    frmPagaFatture->SpeedButton5->click();
    compila(data, "x");
    dialoghi().expectMessage("Attenzione E' necessario definire la data pagamento...");
    frmPagaFattureModPagamento->SpeedButton1->click();
    QCOMPARE(dialoghi().messages().last().caption, QString("Messaggio di avviso!!"));
    QCOMPARE(pagate(), 0);
    QCOMPARE(valoreIntero("select count(*) from finanzia"), 0);
    // The rejected date pays nothing, writes no cash-book row and keeps all three chosen.
    QCOMPARE(righeScelte(), 3);
}

void TestPagaFatture::rispostaNo()
{
    QVERIFY(frmPagaFatture->prepara(Parte::Cliente, 7));
    frmPagaFatture->SpeedButton2->click();
    compila("05032026", "x");
    dialoghi().expectMessage(kDomanda, QMessageBox::No);
    frmPagaFattureModPagamento->SpeedButton1->click();
    QCOMPARE(pagate(), 0);
    QCOMPARE(righeScelte(), 1);
    // No leaves the one chosen instalment of 100 in the selection, with the labels unchanged.
    QCOMPARE(etichette(), (QStringList{"350,50", "100,00", "250,50"}));
}

// The cash book cannot be written: no instalment is paid either, the selection stays.
void TestPagaFatture::pagamentoFallito()
{
    QVERIFY(frmPagaFatture->prepara(Parte::Cliente, 7));
    frmPagaFatture->SpeedButton5->click();
    // Removing the cash-book table makes its write fail after the confirmation.
    g_banco->esegui("drop table finanzia");
    compila("05032026", "x");
    dialoghi().expectMessage(kDomanda, QMessageBox::Yes);
    dialoghi().expectMessage(QString()); // the database's error
    frmPagaFattureModPagamento->SpeedButton1->click();
    QVERIFY(!dialoghi().messageTexts().contains(kSuccesso));
    QCOMPARE(pagate(), 0);
    // No instalment got a payment date, and all three stay in both the temporary table and the
    // chosen grid.
    QCOMPARE(valoreIntero("select count(*) from FatturaScadenze where DataPagamento is not null"), 0);
    QCOMPARE(valoreIntero("select count(*) from TempFatturaScadenzeCumulativo"), 3);
    QCOMPARE(righeScelte(), 3);
}

void TestPagaFatture::nienteDaPagare_data()
{
    QTest::addColumn<QString>("altrove"); // what the archive lost after the selection was shown
    QTest::newRow("the selection emptied") << "delete from TempFatturaScadenzeCumulativo";
    QTest::newRow("its instalments deleted with their invoice") << "delete from FatturaScadenze where Fattura_ID = 50";
}

// The archive changes after the three instalments were chosen, so by the time of the confirmation
// nothing is left to pay.
void TestPagaFatture::nienteDaPagare()
{
    QFETCH(QString, altrove);
    QVERIFY(frmPagaFatture->prepara(Parte::Cliente, 7));
    frmPagaFatture->SpeedButton5->click();
    QCOMPARE(righeScelte(), 3);
    g_banco->esegui(altrove);
    compila("05032026", "x");
    dialoghi().expectMessage(kDomanda, QMessageBox::Yes);
    dialoghi().expectMessage("Non c'è nessuna scadenza da pagare: nell'archivio le scadenze scelte da questa postazione non sono più "
                             "in pagamento. Nessun pagamento è stato registrato: aggiornare l'elenco e scegliere di nuovo le scadenze "
                             "da pagare.");
    frmPagaFattureModPagamento->SpeedButton1->click();
    QCOMPARE(dialoghi().messages().last().caption, QString("Messaggio di avviso"));
    QVERIFY(!dialoghi().messageTexts().contains(kSuccesso));
    QCOMPARE(pagate(), 0);
    QCOMPARE(valoreIntero("select count(*) from finanzia"), 0);
    // The selection form shows what the archive holds.
    QCOMPARE(righeScelte(), 0);
    QCOMPARE(etichette()[1], QString("0,00"));
}

// What the customer detail's button does: the form opens on the customer's open instalments.
void TestPagaFatture::apertaDalCliente()
{
    // apri shows the form modally on customer 7's three open instalments. For customer 9 it is
    // called without conModale, since only the warning is expected.
    conModale([] { frmPagaFatture->apri(false, 7); },
              [](QWidget *w) {
                  QCOMPARE(w, frmPagaFatture);
                  QCOMPARE(righeAperte(), 3);
                  frmPagaFatture->spdIndietro->click();
              });
    dialoghi().expectMessage("Non sono presenti scadenze non pagate");
    frmPagaFatture->apri(false, 9);
}

#include "moc_tst_pagafatture.cpp"
