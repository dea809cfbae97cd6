/*
 * Drives the fuel, tank and refuelling-point forms through Qt Test with simulated clicks and
 * keystrokes, then checks both the widgets and the rows read back from the database. Each test
 * opens a fresh g_banco over the named forms and seed rows through avvia, and queues the message
 * boxes it expects, in order, through dialoghi(). conModale runs its first function, which opens a
 * modal form, and hands that form to its second function, which works inside it and closes it.
 * Nesting conModale calls follows forms opened from other forms. cleanup requires the dialog
 * record to be clean before the bench is dropped.
 */
#include "tst_carburanti.h"

#include "Ambiente.h"
#include "Banco.h"
#include "data/DB.h"
#include "db/Query.h"
#include "operations/Carburanti.h"
#include "operations/Cisterne.h"
#include "operations/Rifornimenti.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

using ambiente::conModale;

namespace {

// Confirmation shown when the editor of a just-inserted record is given up; answering Yes removes
// the row that the insertion had already stored.
const QString kAnnullare = QStringLiteral("Sei sicuro di voler annullare l'inserimento ?");

// Opens a fresh bench over the four grid forms, seeded with fuel 1 and tank 7 that uses it; the
// rows in `prima` run after the seed, so they may name those ids or add fuel 2.
void avvia(const QStringList &prima = {})
{
    g_banco = std::make_unique<banco::Banco>(
        QStringList{"frmGrigliaCarburanti", "frmGrigliaCisterne", "frmGrigliaRifornimenti", "frmGrigliaComuni"},
        QStringList{"insert into Carburanti (ID, Descrizione, Prezzo) values (1, 'Gasolio', 1.65)",
                    "insert into Cisterne (ID, Descrizione, Litri, Carburante_ID) values (7, 'Officina', 100, 1)"}
            + prima);
}

// Replaces a field's content as a user would: focus, select everything when it is a QLineEdit,
// press Delete, then type, so the typed text does not mix with what was shown; other widgets get
// only the Delete key.
void scriviCarburanti(QWidget *e, const QString &testo)
{
    e->setFocus();
    if (auto *l = qobject_cast<QLineEdit *>(e)) l->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, testo);
}

} // namespace

void TestCarburanti::init() {}

void TestCarburanti::cleanup()
{
    // Only a test that built a bench is checked; the report goes into the failure text, and the
    // bench is then dropped so the next test starts from avvia.
    if (g_banco) QVERIFY2(dialoghi().clean(), qPrintable(dialoghi().report()));
    g_banco.reset();
}

void TestCarburanti::nuovoDallaCisterna()
{
    avvia();
    // Queued before the tank editor opens, because the second fuel's Annulla further down is the
    // only point in this test that asks it.
    dialoghi().expectMessage(kAnnullare, QMessageBox::Yes);
    // Opens the seeded tank 7 from its grid; the handler below works inside its modal editor and
    // leaves it with Indietro.
    conModale([] { frmGrigliaCisterne->spdAvantiClick(); },
              [](QWidget *) {
                  // "+" beside the fuel: stored at once with price 0, then named.
                  conModale([] { frmCisterneDettaglio->SpeedButton2->click(); },
                            [](QWidget *w) {
                                QCOMPARE(w, frmCarburantiDettaglio);
                                QVERIFY(frmCarburantiDettaglio->spdAnnulla->isVisible());
                                // Two rows: the seeded fuel plus the one the "+" stored before any
                                // name was typed.
                                QCOMPARE(valore("select count(*) from Carburanti").toInt(), 2);
                                QCOMPARE(valore("select Prezzo from Carburanti where ID <> 1").toDouble(), 0.0);
                                scriviCarburanti(frmCarburantiDettaglio->DBEdit2, "Metano");
                                // Indietro saves the typed name into that new row.
                                frmCarburantiDettaglio->spdIndietro->click();
                            });
                  // The tank's fuel lookup already lists the new fuel while the tank editor is
                  // still open.
                  QVERIFY(frmCisterneDettaglio->DBLookupComboBox1->findText("Metano") >= 0);
                  // "Annulla" of another takes it away again.
                  conModale([] { frmCisterneDettaglio->SpeedButton2->click(); },
                            [](QWidget *) { frmCarburantiDettaglio->spdAnnulla->click(); });
                  // Still two: the second new fuel was removed again, so only the named one
                  // remains beside the seed.
                  QCOMPARE(valore("select count(*) from Carburanti").toInt(), 2);
                  QVERIFY(!frmCarburantiDettaglio->spdAnnulla->isVisible());
                  // The open button shows the tank's fuel.
                  conModale([] { frmCisterneDettaglio->SpeedButton1->click(); },
                            [](QWidget *w) {
                                QCOMPARE(w, frmCarburantiDettaglio);
                                // Tank 7 was seeded with fuel 1, so the fuel editor opens on that
                                // record.
                                QCOMPARE(frmCarburantiDettaglio->DBEdit2->text(), QString("Gasolio"));
                                frmCarburantiDettaglio->spdIndietro->click();
                            });
                  frmCisterneDettaglio->spdIndietro->click();
              });
    // Saving the tank keeps the fuel that was named inside it.
    QCOMPARE(valore("select Descrizione from Carburanti where ID <> 1").toString(), QString("Metano"));
}

void TestCarburanti::prezzoConLaVirgola()
{
    avvia();
    // Fuel 1 is the only row, so Avanti opens its editor.
    conModale([] { frmGrigliaCarburanti->spdAvantiClick(); },
              [](QWidget *) {
                  scriviCarburanti(frmCarburantiDettaglio->DBEdit1, "1.45");
                  // The dot typed as the decimal separator is shown as the Italian comma, and 1.45
                  // replaces the seeded 1.65 once Indietro saves.
                  QCOMPARE(frmCarburantiDettaglio->DBEdit1->text(), QString("1,45"));
                  frmCarburantiDettaglio->spdIndietro->click();
              });
    QCOMPARE(valore("select Prezzo from Carburanti where ID = 1").toDouble(), 1.45);
}

void TestCarburanti::eliminaCarburante_data()
{
    QTest::addColumn<QString>("usatoDa");  // extra rows naming fuel 2
    QTest::addColumn<QString>("messaggio"); // the refusal, empty when the question is asked
    // Button that answers the question; 0 where a refusal is shown instead.
    QTest::addColumn<int>("risposta");
    // Whether fuel 2 is gone afterwards.
    QTest::addColumn<bool>("eliminato");
    QTest::newRow("unused, Yes") << "" << "" << int(QMessageBox::Yes) << true;
    QTest::newRow("unused, No") << "" << "" << int(QMessageBox::No) << false;
    // A tank naming fuel 2 blocks its deletion; the message counts the uses, here 1.
    QTest::newRow("a tank") << "insert into Cisterne (Descrizione, Carburante_ID) values ('Piazzale', 2)"
                            << "Attenzione il tipo di Carburante non può essere eliminato: è usato da 1 cisterna." << 0 << false;
    QTest::newRow("a vehicle") << "insert into Vetture (Targa, Carburante_id) values ('AB123CD', 2)"
                               << "Attenzione il tipo di Carburante non può essere eliminato: è usato da 1 vettura." << 0 << false;
}

void TestCarburanti::eliminaCarburante()
{
    QFETCH(QString, usatoDa);
    QFETCH(QString, messaggio);
    QFETCH(int, risposta);
    QFETCH(bool, eliminato);
    // Fuel 2 is the one each row tries to delete; fuel 1 stays because seed tank 7 uses it.
    QStringList prima = {"insert into Carburanti (ID, Descrizione, Prezzo) values (2, 'Benzina', 1.8)"};
    if (!usatoDa.isEmpty()) prima << usatoDa;
    avvia(prima);
    // Moves the grid's current row to fuel 2, which Elimina then acts on.
    QVERIFY(form_DB->TableCarburanti->locate("ID", 2));
    // A refusal is expected with no button; otherwise the question is answered with the row's
    // button.
    if (messaggio.isEmpty())
        dialoghi().expectMessage("Sei sicuro di voler eliminare il tipo di Carburante?", QMessageBox::StandardButton(risposta));
    else
        dialoghi().expectMessage(messaggio);
    frmGrigliaCarburanti->spdElimina->click();
    // Checked in the table, in the total and in the grid's dataset, which must drop the row too:
    // after a Yes 1 row remains, otherwise 2.
    QCOMPARE(valore("select count(*) from Carburanti where ID = 2").toInt(), eliminato ? 0 : 1);
    QCOMPARE(valore("select count(*) from Carburanti").toInt(), eliminato ? 1 : 2);
    QCOMPARE(form_DB->TableCarburanti->recordCount(), eliminato ? 1 : 2);
    // The full text of the first message is compared, not only what expectMessage was given.
    if (!messaggio.isEmpty()) QCOMPARE(dialoghi().messages().first().text, messaggio);
}

void TestCarburanti::rifornimentiPerComune()
{
    // Four points: two in one town, one whose town merely begins with "Sant", and one elsewhere;
    // the apostrophe is doubled inside the SQL literal.
    avvia({"insert into Rifornimenti (Descrizione, Comune) values ('Officina Nord', 'Sant''Angelo Lodigiano'), "
           "('Distributore Sud', 'Sant''Angelo Lodigiano'), ('Officina Centro', 'Milano'), ('Deposito', 'Santa Cristina')"});
    db::Query *q = form_DB->TableRifornimenti;
    QLineEdit *rifornimento = frmGrigliaRifornimenti->casella("Edit1");
    QLineEdit *comune = frmGrigliaRifornimenti->casella("Edit2");
    // Edit2 filters on the town as a prefix match ending in '*', with the apostrophe doubled, so
    // 'Santa Cristina' is left out and 2 rows remain.
    QTest::keyClicks(comune, "Sant'Angelo");
    QCOMPARE(q->recordCount(), 2);
    QCOMPARE(q->filter(), QString("Comune like 'Sant''Angelo*'"));
    // Edit1 adds a description prefix; the two conditions are joined with "and", description
    // first.
    QTest::keyClicks(rifornimento, "Off");
    QCOMPARE(q->filter(), QString("Descrizione like 'Off*' and Comune like 'Sant''Angelo*'"));
    QCOMPARE(q->recordCount(), 1);
    QCOMPARE(q->fieldByName("Descrizione").asString(), QString("Officina Nord"));
    // "*" as the town matches every town while 'Off*' still holds, so both rows starting with
    // "Off" come back.
    comune->setText("*");
    QCOMPARE(q->recordCount(), 2);
}

void TestCarburanti::nuovoRifornimentoSenzaNome()
{
    avvia();
    // Expected in order: the missing-name refusal at Indietro, then the give-up question at
    // Annulla.
    dialoghi().expectMessage("Attenzione la denominazione del rifornimento");
    dialoghi().expectMessage(kAnnullare, QMessageBox::Yes);
    conModale([] { frmGrigliaRifornimenti->spdInserisciClick(); },
              [](QWidget *w) {
                  QCOMPARE(w, frmRifornimentiDettaglio);
                  // Insert stores the row at once, with Comune_ID 0 before any town is chosen.
                  QCOMPARE(valore("select count(*) from Rifornimenti").toInt(), 1);
                  QCOMPARE(valore("select Comune_ID from Rifornimenti").toInt(), 0);
                  frmRifornimentiDettaglio->spdIndietro->click();
                  // The refused save leaves the editor open.
                  QVERIFY(frmRifornimentiDettaglio->isVisible());
                  frmRifornimentiDettaglio->spdAnnulla->click();
              });
    // Annulla answered Yes removes the stored row.
    QCOMPARE(valore("select count(*) from Rifornimenti").toInt(), 0);
}

void TestCarburanti::comuneDelRifornimento()
{
    // Town 90001 to choose, and point 5 with Comune_ID 0, so it has no town yet.
    avvia({"insert into Comuni (ID, Comune, Provincia) values (90001, 'Borgo Di Prova', 'LO')",
           "insert into Rifornimenti (ID, Descrizione, Comune_ID) values (5, 'Deposito', 0)"});
    // Requeried so Table8 includes the seeded town before the lookup is searched.
    form_DB->Table8->requery();
    conModale([] { frmGrigliaRifornimenti->spdAvantiClick(); },
              [](QWidget *) {
                  ui::DBLookupComboBox *l = frmRifornimentiDettaglio->DBLookupComboBox1;
                  const int i = l->findText("Borgo Di Prova");
                  QVERIFY(i >= 0);
                  l->setCurrentIndex(i);
                  // setCurrentIndex does not emit activated, which Qt sends only for user choices,
                  // so the signal is raised by hand to run the form's handling of a pick.
                  Q_EMIT l->activated(i);
                  // The pick marks the record changed, so Indietro saves it.
                  QVERIFY(frmRifornimentiDettaglio->DatiModificati);
                  frmRifornimentiDettaglio->spdIndietro->click();
              });
    // Both the town name and its id are copied into the row.
    QCOMPARE(valore("select Comune from Rifornimenti").toString(), QString("Borgo Di Prova"));
    QCOMPARE(valore("select Comune_ID from Rifornimenti").toInt(), 90001);
    // The open button shows that town's editor.
    conModale([] { frmGrigliaRifornimenti->spdAvantiClick(); },
              [](QWidget *) {
                  conModale([] { frmRifornimentiDettaglio->SpeedButton1->click(); },
                            [](QWidget *w) {
                                // The town editor is identified by object name and closed by
                                // calling its slot by name through the meta-object system.
                                QCOMPARE(w->objectName(), QString("frmComuniDett"));
                                // Table8 is positioned on the point's town.
                                QCOMPARE(form_DB->Table8->fieldByName("ID").asInteger(), 90001);
                                QMetaObject::invokeMethod(w, "spdIndietroClick");
                            });
                  // Delete in the lookup empties the town and its id.
                  ui::DBLookupComboBox *l = frmRifornimentiDettaglio->DBLookupComboBox1;
                  l->setFocus();
                  // Delete in the lookup clears the choice.
                  QTest::keyClick(l, Qt::Key_Delete);
                  frmRifornimentiDettaglio->spdIndietro->click();
              });
    // Both are null after clearing, not an empty string or 0.
    QVERIFY(valore("select Comune from Rifornimenti").isNull());
    QVERIFY(valore("select Comune_ID from Rifornimenti").isNull());
}

#include "moc_tst_carburanti.cpp"
