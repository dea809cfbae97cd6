/*
 * Tests the links that open one editor from inside another. The seizure editor's buttons open the
 * invoice finder, to link a sales invoice or a quote. The "open" and "+" buttons next to the staff
 * lookups open the staff editor from the invoice editor and from the calendar entry editor. Each
 * form is opened and worked through conModale, which runs a trigger and then a callback on the
 * modal form that appears; a form opened from another nests one callback in the next. Each result
 * is checked on the open tables and, after saving, with SQL on the stored rows.
 */
#include "tst_collegamenti.h"

#include "Ambiente.h"
#include "Banco.h"
#include "data/DB.h"
#include "db/Query.h"
#include "operations/Calendario.h"
#include "operations/GrigliaCalendario.h"
#include "operations/GrigliaPersonale.h"
#include "operations/GrigliaSequestri.h"
#include "operations/PersonaleDettaglio.h"
#include "operations/Sequestri_Dettaglio.h"
#include "sales/EditorFattura.h"
#include "sales/GrigliaFatture.h"
#include "sales/TrovaFattura.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBText.h"
#include "widgets/MaskedDateEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using ambiente::conModale;

namespace {

// Seizure 10 (AB123CD) linked to nothing; sales invoices 90 (3, 2024), 95 (5/B, 2026) and 96
// (6/B, carrier Verdi Mario), a credit note and a purchase the finder never offers; quotes 91 and
// 92; staff members 50 "Verdi Mario" (one deadline) and 51 "Neri Luca" (two).
const QStringList kFixtureCollegamenti = {
    "insert into Clienti (Id, NominativoVisualizzato, NominativoDocumenti) values (1, 'Rossi Srl', 'Rossi Srl')",
    "insert into Sequestri (Id, Numero, Data, Proprietario, AutoTarga, Fatturato, Fattura_Id, Preventivo_Id) values "
    "(10, 7, #3/12/2024#, 'O''Brien', 'AB123CD', false, 0, 0)",
    "insert into fattura (ID, Num, SerieFatturazione, Data, Cliente_ID, Cliente, Targa, Personale_ID, FattNota, Carico) values "
    "(90, 3, null, #4/1/2024#, 1, 'Rossi Srl', 'AB123CD', 0, false, false), "
    "(95, 5, 'B', #3/1/2026#, 1, 'Rossi Srl', null, 0, false, false), "
    "(96, 6, 'B', #3/2/2026#, 1, 'Rossi Srl', null, 50, false, false), "
    "(97, 1, null, #3/3/2026#, 1, 'Rossi Srl', null, 0, true, false), "
    "(98, 2, null, #3/4/2026#, 1, 'Rossi Srl', null, 0, false, true)",
    "insert into PreventiTestata (ID, Numero, Data, Targa1, Cliente, Cliente_ID) values "
    "(91, 4, #1/10/2026#, 'AB123CD', 'Rossi Srl', 1), (92, 6, #2/10/2026#, 'XY555KK', 'Rossi Srl', 1)",
    "insert into Personale (Id, Personale, Annullato) values (50, 'Verdi Mario', false), (51, 'Neri Luca', false)",
    "insert into PersonaleScadenze (Personale_ID, Descrizione, DataScadenza, DataAvviso) values "
    "(50, 'Patente', #6/30/2026#, #6/1/2026#), (51, 'Visita', #5/30/2026#, #5/1/2026#), (51, 'Corso', #7/30/2026#, #7/1/2026#)",
};

// Clears the box with real keystrokes (focus, select all, Delete) before typing, so the widget
// sees a user's edits rather than a setText. An empty `testo` leaves the box cleared.
void scriviCollegamenti(QLineEdit *e, const QString &testo)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    if (!testo.isEmpty()) QTest::keyClicks(e, testo);
}

// The seizure editor on seizure 10 as its list opens it; `azione` runs in it, then "Indietro"
// saves it.
void nelSequestro(const std::function<void(TfrmSequestri_Dettaglio *)> &azione)
{
    // BitBtn3Click runs on the list first, and the table cursor is then placed on seizure 10,
    // because "Avanti" opens the editor on the current row.
    TfrmGrigliaSequestri *l = frmGrigliaSequestri;
    l->BitBtn3Click();
    QVERIFY(form_DB->TableSequestri->locate("Id", 10));
    bool chiuso = false;
    // The first lambda opens the editor; the second runs while it is modal and must close it, or
    // the modal loop would not return.
    conModale([l] { l->spdAvanti->click(); },
              [&](QWidget *w) {
                  QCOMPARE(w, static_cast<QWidget *>(frmSequestri_Dettaglio));
                  // Unchecked so the finder's lists are not narrowed by the seizure's plate: the
                  // lists expected later include invoices with no plate and a quote with another
                  // plate.
                  frmSequestri_Dettaglio->chkFiltroTarga->setChecked(false);
                  azione(frmSequestri_Dettaglio);
                  frmSequestri_Dettaglio->spdIndietroClick();
                  chiuso = !frmSequestri_Dettaglio->isVisible();
                  // If the save refused to close, DatiModificati is dropped and "Indietro" pressed
                  // again, so the modal loop still ends and the failure is reported by the
                  // QVERIFY2 below, not by a hang.
                  if (!chiuso) {
                      frmSequestri_Dettaglio->DatiModificati = false;
                      frmSequestri_Dettaglio->spdIndietroClick();
                  }
              });
    QVERIFY2(chiuso, "l'editor del sequestro non si è chiuso con Indietro");
}

// The ids the finder lists, in its order.
QList<qint64> offerti()
{
    // Walks the finder's table by row index, so the list follows the table's current sort and
    // filter.
    db::Query *t = form_DB->TableTrovaFattura;
    QList<qint64> ids;
    for (int r = 0; r < t->recordCount(); ++r) ids << t->valueAt(r, t->fieldIndex("ID")).toLongLong();
    return ids;
}

// The finder left by an earlier search as its user left it: boxes filled, a filter in force.
void ricercaPrecedente()
{
    // Leaves stale state for the seizure's buttons to clear: a query over all of fattura,
    // including the credit note and the purchase, sorted on Targa, with a number range and series
    // filter that match no row.
    TfrmTrovaFattura *f = frmTrovaFattura;
    db::Query *t = form_DB->TableTrovaFattura;
    t->close();
    t->setSql("SELECT ID, Data, Num as Numero, SerieFatturazione as Serie, Cliente, Cliente_ID, Targa FROM fattura");
    t->open();
    // Sorted by a column the seizure's queries lack.
    f->DBGrid1TitleClick("Targa");
    f->txtDaNumero->setText("99");
    f->txtANumero->setText("99");
    f->txtSerie->setText("Z");
    f->FiltraClick();
    QCOMPARE(t->recordCount(), 0);
}

// Checked after each closing of the finder: no filter left, the number and series boxes empty, and
// the series box and label shown again even after the quote search hid them.
void finderAzzerato()
{
    TfrmTrovaFattura *f = frmTrovaFattura;
    QVERIFY(form_DB->TableTrovaFattura->filter().isEmpty());
    for (QLineEdit *e : {f->txtDaNumero, f->txtANumero, f->txtSerie}) QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    QVERIFY(f->txtSerie->isVisibleTo(f));
    QVERIFY(f->lblSerie->isVisibleTo(f));
}

} // namespace

void TestCollegamenti::init()
{
    // The bench is built on these forms and the fixture; the QVERIFYs after it check that the
    // detail forms the tests reach through buttons also exist.
    g_banco = std::make_unique<banco::Banco>(QStringList{"frmGrigliaSequestri", "frmTrovaFattura", "frmGrigliaFatture", "Form7",
                                                         "frmGrigliaPersonale", "frmGrigliaCalendario"},
                                             kFixtureCollegamenti);
    QVERIFY(frmSequestri_Dettaglio);
    QVERIFY(frmTrovaFattura);
    QVERIFY(frmPersonaleDettaglio);
    QVERIFY(frmCalendario);
}

void TestCollegamenti::cleanup()
{
    // Captured before the reset and checked after it, so a failing QVERIFY2, which returns at
    // once, still lets the bench be torn down.
    const bool pulito = dialoghi().clean();
    const QString resoconto = dialoghi().report();
    g_banco.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
}

void TestCollegamenti::fatturaDalTrova()
{
    ricercaPrecedente();
    nelSequestro([](TfrmSequestri_Dettaglio *d) {
        TfrmTrovaFattura *f = frmTrovaFattura;
        // "Indietro": nothing linked, nothing changed.
        conModale([d] { d->SpeedButton10->click(); },
                  [&](QWidget *w) {
                      QCOMPARE(w, static_cast<QWidget *>(f));
                      // The earlier search hides nothing: every sales invoice, by date, the boxes empty.
                      QCOMPARE(offerti(), QList<qint64>({90, 95, 96}));
                      QVERIFY(f->txtDaNumero->text().isEmpty());
                      QVERIFY(f->txtSerie->text().isEmpty());
                      QVERIFY(f->txtSerie->isVisible());
                      QVERIFY(f->lblSerie->isVisible());
                      // The cursor is put on 95 before "Indietro", so the checks below show that
                      // leaving does not link the current row.
                      QVERIFY(form_DB->TableTrovaFattura->locate("ID", 95));
                      f->spdIndietro->click();
                  });
        QCOMPARE(form_DB->TableSequestri->fieldByName("Fattura_Id").asInteger(), 0);
        QVERIFY(!form_DB->TableSequestri->fieldByName("Fatturato").asBoolean());
        QVERIFY(d->DBText2->text().isEmpty());
        QVERIFY(!d->DatiModificati);
        finderAzzerato();
        // A search by series, then "Avanti" on the invoice found.
        conModale([d] { d->SpeedButton10->click(); },
                  [&](QWidget *) {
                      QCOMPARE(offerti(), QList<qint64>({90, 95, 96}));
                      f->txtSerie->setText("B");
                      f->txtDaNumero->setText("5");
                      f->txtANumero->setText("5");
                      f->FiltraClick();
                      // Series "B" with number range 5 to 5 keeps 95 and drops 96, which is series
                      // B number 6.
                      QCOMPARE(offerti(), QList<qint64>({95}));
                      f->spdAvanti->click();
                  });
        // The link description is number, "/", series, then " - del " and the date as dd/MM/yyyy.
        QCOMPARE(d->DBText2->text(), "5/B - del 01/03/2026");
        QVERIFY(d->DatiModificati);
        finderAzzerato();
    });
    // After the save, the stored seizure row holds the invoice id and description and has
    // Fatturato set, while the quote link stays 0.
    QCOMPARE(valore("select Fattura_Id from Sequestri where Id = 10").toInt(), 95);
    QCOMPARE(valore("select Fattura_Descrizione from Sequestri where Id = 10").toString(), "5/B - del 01/03/2026");
    QVERIFY(valore("select Fatturato from Sequestri where Id = 10").toBool());
    QCOMPARE(valore("select Preventivo_Id from Sequestri where Id = 10").toInt(), 0);
}

void TestCollegamenti::preventivoDalTrova()
{
    ricercaPrecedente();
    nelSequestro([](TfrmSequestri_Dettaglio *d) {
        TfrmTrovaFattura *f = frmTrovaFattura;
        conModale([d] { d->SpeedButton9->click(); },
                  [&](QWidget *w) {
                      QCOMPARE(w, static_cast<QWidget *>(f));
                      // Quotes have no series: its box is not offered, and emptied.
                      QVERIFY(!f->txtSerie->isVisible());
                      QVERIFY(!f->lblSerie->isVisible());
                      QVERIFY(f->txtSerie->text().isEmpty());
                      // Both quotes are offered even though 92 has another plate, because the
                      // plate filter was unchecked on opening.
                      QCOMPARE(offerti(), QList<qint64>({91, 92}));
                      f->spdIndietro->click();
                  });
        QCOMPARE(form_DB->TableSequestri->fieldByName("Preventivo_Id").asInteger(), 0);
        QVERIFY(d->DBText1->text().isEmpty());
        QVERIFY(!d->DatiModificati);
        finderAzzerato();
        conModale([d] { d->SpeedButton9->click(); },
                  [&](QWidget *) {
                      QVERIFY(!f->txtSerie->isVisible());
                      QVERIFY(form_DB->TableTrovaFattura->locate("ID", 92));
                      f->spdAvanti->click();
                  });
        // Quotes have no series, so the description is just the number, " - del " and the date.
        QCOMPARE(d->DBText1->text(), "6 - del 10/02/2026");
        QVERIFY(d->DatiModificati);
        finderAzzerato();
    });
    QCOMPARE(valore("select Preventivo_Id from Sequestri where Id = 10").toInt(), 92);
    QCOMPARE(valore("select Preventivo_Descrizione from Sequestri where Id = 10").toString(), "6 - del 10/02/2026");
    QCOMPARE(valore("select Fattura_Id from Sequestri where Id = 10").toInt(), 0);
}

void TestCollegamenti::personaleDallaFattura()
{
    // Positioning Table3 on invoice 96 makes the list's spdAvantiClick open Form7 on it, the
    // invoice whose Personale_ID is 50.
    QVERIFY(form_DB->Table3->locate("ID", 96));
    conModale([] { frmGrigliaFatture->spdAvantiClick(); }, [&](QWidget *w) {
        QCOMPARE(w, static_cast<QWidget *>(Form7));
        QVERIFY(Form7->SpeedButton23->isEnabled());
        QVERIFY(Form7->SpeedButton24->isEnabled());
        QCOMPARE(Form7->DBLookupComboBox10->currentText(), "Verdi Mario");
        // "open": the staff editor on the invoice's carrier, its deadlines his own.
        conModale([] { Form7->SpeedButton24->click(); }, [](QWidget *p) {
            QCOMPARE(p, static_cast<QWidget *>(frmPersonaleDettaglio));
            QCOMPARE(frmPersonaleDettaglio->DBEdit4->text(), "Verdi Mario");
            // The staff editor's deadlines list is narrowed to the opened member: one row for 50,
            // against three in the table.
            QCOMPARE(form_DB->TablePersonaleScadenze->recordCount(), 1);
            QCOMPARE(form_DB->TablePersonaleScadenze->fieldByName("Descrizione").asString(), "Patente");
            frmPersonaleDettaglio->spdIndietro->click();
        });
        // "+": a new staff member the lookup then offers; the invoice keeps its carrier.
        conModale([] { Form7->SpeedButton23->click(); }, [](QWidget *p) {
            QCOMPARE(p, static_cast<QWidget *>(frmPersonaleDettaglio));
            QVERIFY(frmPersonaleDettaglio->DBEdit4->text().isEmpty());
            QCOMPARE(form_DB->TablePersonaleScadenze->recordCount(), 0);
            scriviCollegamenti(frmPersonaleDettaglio->DBEdit4, "Bianchi Nuovo");
            frmPersonaleDettaglio->spdIndietro->click();
        });
        // The new member is stored when its editor closes, and the lookup is reloaded so it can be
        // chosen at once.
        QCOMPARE(valore("select count(*) from Personale where Personale = 'Bianchi Nuovo'").toInt(), 1);
        QVERIFY(Form7->DBLookupComboBox10->findText("Bianchi Nuovo") >= 0);
        // The nested editor moved no cursor of the invoice: Table3 is still on 96 with carrier 50,
        // and the combo still shows that carrier.
        QCOMPARE(form_DB->Table3->fieldByName("ID").asInteger(), 96);
        QCOMPARE(form_DB->Table3->fieldByName("Personale_ID").asInteger(), 50);
        QCOMPARE(Form7->DBLookupComboBox10->currentText(), "Verdi Mario");
        Form7->spdIndietroClick();
        QVERIFY(!Form7->isVisible());
    });
    QCOMPARE(valore("select Personale_ID from fattura where ID = 96").toInt(), 50);
}

void TestCollegamenti::personaleDalCalendario()
{
    TfrmGrigliaCalendario *l = frmGrigliaCalendario;
    // BitBtn3Click runs on the calendar list before spdInserisciClick opens the entry editor on a
    // new entry.
    l->BitBtn3Click();
    conModale([l] { l->spdInserisciClick(); }, [&](QWidget *w) {
        QCOMPARE(w, static_cast<QWidget *>(frmCalendario));
        TfrmCalendario *c = frmCalendario;
        QVERIFY(c->SpeedButton3->isEnabled());
        QVERIFY(c->SpeedButton4->isEnabled());
        ui::DBLookupComboBox *personale = c->DBLookupComboBox2;
        const int i = personale->findText("Neri Luca");
        QVERIFY(i >= 0);
        personale->setCurrentIndex(i);
        // Emitted by hand because setCurrentIndex does not emit activated; the entry's staff
        // member is set through the signal a user's choice would send.
        Q_EMIT personale->activated(i);
        // "open": the staff editor on the entry's staff member, his two deadlines.
        conModale([c] { c->SpeedButton3->click(); }, [](QWidget *p) {
            QCOMPARE(p, static_cast<QWidget *>(frmPersonaleDettaglio));
            QCOMPARE(frmPersonaleDettaglio->DBEdit4->text(), "Neri Luca");
            // Neri Luca (51) has two deadlines in the fixture, which shows the list follows the
            // chosen member.
            QCOMPARE(form_DB->TablePersonaleScadenze->recordCount(), 2);
            frmPersonaleDettaglio->spdIndietro->click();
        });
        // "+": offered by the lookup afterwards, the entry's staff member unchanged.
        conModale([c] { c->SpeedButton4->click(); }, [](QWidget *p) {
            QCOMPARE(p, static_cast<QWidget *>(frmPersonaleDettaglio));
            scriviCollegamenti(frmPersonaleDettaglio->DBEdit4, "Gialli Nuovo");
            frmPersonaleDettaglio->spdIndietro->click();
        });
        QCOMPARE(valore("select count(*) from Personale where Personale = 'Gialli Nuovo'").toInt(), 1);
        QVERIFY(personale->findText("Gialli Nuovo") >= 0);
        // After the "+" editor closes, the entry still holds 51, and the stored row (checked
        // below) carries both the id and the name.
        QCOMPARE(form_DB->TableCalendario->fieldByName("Personale_Id").asInteger(), 51);
        QCOMPARE(personale->currentText(), "Neri Luca");
        c->spdIndietro->click();
    });
    QCOMPARE(valore("select count(*) from Calendario where Personale_Id = 51 and Personale = 'Neri Luca'").toInt(), 1);
}

#include "moc_tst_collegamenti.cpp"
