/*
 * Drives the staff and the vehicle editors through the same two scenarios, once per owner, using
 * the shared two-row data table. Each run opens the owner's list, finds its fixture row and opens
 * the detail editor with "Avanti". It then shows the deadlines or costs page and opens the row
 * editor with a toolbar button. Whatever was stored is counted by the owner's key column. Titolare
 * holds the form names, widget names, page indexes and tables that differ between the two owners,
 * so one test body serves both. Each test gets a fresh bench from init, and cleanup requires the
 * dialog recorder to be clean before the bench is dropped.
 */
#include "tst_titolari.h"

#include "Banco.h"
#include "data/DB.h"
#include "db/Query.h"
#include "forms/DetailForm.h"
#include "forms/ListForm.h"
#include "forms/Registro.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "support/CompilaModuli.h"

#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace prova;

namespace {

// Employee 7 and vehicle 10, each complete, and two cost types of each.
const QStringList kFixtureTitolari = {
    "insert into Personale (Id, Codice, Personale, IdPaese, Annullato) values (7, 'A7', 'Rossi Mario', 'IT', false)",
    "insert into Carburanti (ID, Descrizione, Prezzo) values (1, 'Gasolio', 1.5)",
    "insert into Vetture (ID, Targa, DataImmatricolazione, Cilindrata, Carburante_id, TassaCircolazioneAnnua, Assicurazione) "
    "values (10, 'AB123CD', #5/10/2019#, 2800, 1, 300, 1200)",
    "insert into TipologiaCostiPersonale (Id, Descrizione) values (1, 'Formazione'), (2, 'Vestiario')",
    "insert into TipologiaCostiVetture (Id, Descrizione) values (1, 'Formazione'), (2, 'Vestiario')",
};

// One owner as the tests reach it: its list and editor, the editors of its rows, the pages of
// its deadlines and costs, the tables and the column naming it.
struct Titolare {
    // Object names of the forms, as passed to forms::creata and matched by conModali against the
    // window that comes up.
    const char *lista;
    const char *editore;
    qint64 id;
    // Column tying a deadline or cost row to its owner; righeDel filters on it together with id.
    const char *chiave;
    const char *editoreScadenza;
    // Tab index in the owner's editor; the deadlines and costs pages sit at different indexes in
    // the two editors.
    int paginaScadenze;
    const char *tabellaScadenze;
    const char *editoreCosto;
    // Object name of the cost type combo in the cost editor, which differs between the staff and
    // the vehicle forms.
    const char *tipoCosto;
    int paginaCosti;
    const char *tabellaCosti;
};

// Only the exact name "personale" selects the staff owner; any other string, a misspelt one
// included, gives the vehicle.
const Titolare &titolare(const QString &nome)
{
    // Function-local statics, so the returned reference stays valid after the call and both
    // records are built once.
    static const Titolare personale{"frmGrigliaPersonale", "frmPersonaleDettaglio", 7, "Personale_ID", "frmPersonaleScadenze", 3,
                                    "PersonaleScadenze", "frmPersonaleCosti", "DBLookupComboBox1", 4, "PersonaleCosti"};
    static const Titolare vettura{"frmVetture", "frmVettureDettaglio", 10, "Vettura_ID", "frmVettureScadenze", 1,
                                  "VettureScadenze", "frmVettureCosti", "DBLookupComboBox2", 3, "VettureCosti"};
    return nome == QLatin1String("personale") ? personale : vettura;
}

template <class T>
T *figlio(const char *form, const char *nome)
{
    // Null when the form is not created or no child of type T carries that object name, so callers
    // dereferencing the result assume both exist.
    QWidget *f = forms::creata(form);
    return f ? f->findChild<T *>(QString::fromLatin1(nome)) : nullptr;
}

QToolButton *pulsante(const char *form, const char *nome) { return figlio<QToolButton>(form, nome); }

// The owner's editor opened from its list on its row, its page `pagina` shown, `azione` run
// in it, then "Indietro".
void nelTitolare(const Titolare &t, int pagina, const std::function<void(forms::DetailForm *)> &azione)
{
    // The list is reached by its form name, so nothing here knows whether it is the staff or the
    // vehicle list.
    auto *lista = qobject_cast<forms::ListForm *>(forms::creata(t.lista));
    QVERIFY(lista);
    // Re-read before locating, so the cursor can land on rows written since the list was first
    // read.
    lista->dataset()->requery();
    QVERIFY(lista->dataset()->locate(QStringLiteral("Id"), t.id));
    // Called by name through the meta-object system, running the list's own requery handler on the
    // located row.
    QMetaObject::invokeMethod(lista, "btnRequeryClick");
    // "Avanti" opens the owner's editor modally; the Azione keyed by the editor's name shows the
    // page, runs the action and ends with "Indietro", all while that window is up.
    conModali([lista] { lista->spdAvanti->click(); },
              {Azione{QString::fromLatin1(t.editore), [&](QWidget *w) {
                          auto *d = qobject_cast<forms::DetailForm *>(w);
                          d->PageControl1->setCurrentIndex(pagina);
                          azione(d);
                          d->spdIndietro->click();
                      }}});
}

// The rows of `tabella` the owner has that meet `condizioni`.
int righeDel(const Titolare &t, const char *tabella, const QString &condizioni)
{
    // With the vehicle and "VettureCosti" this builds "select count(*) from VettureCosti where
    // Vettura_ID = 10 and " followed by the raw condition, so condizioni must be a complete SQL
    // condition.
    return g_banco->valore(QStringLiteral("select count(*) from %1 where %2 = %3 and ")
                               .arg(QLatin1String(tabella), QLatin1String(t.chiave))
                               .arg(t.id)
                           + condizioni)
        .toInt();
}

// Gives every data-driven test the same two rows; their names are the strings titolare() maps.
void tabellaTitolari()
{
    QTest::addColumn<QString>("titolare");
    QTest::newRow("personale") << QStringLiteral("personale");
    QTest::newRow("vettura") << QStringLiteral("vettura");
}

} // namespace

void TestTitolari::init()
{
    // A new bench per test row, with the six forms and the fixture, so rows saved by one run never
    // reach the next.
    g_banco = std::make_unique<banco::Banco>(QStringList{"frmGrigliaPersonale", "frmPersonaleScadenze", "frmPersonaleCosti", "frmVetture",
                                                         "frmVettureScadenze", "frmVettureCosti"},
                                             kFixtureTitolari);
}

void TestTitolari::cleanup()
{
    // Unmatched expected messages or unexpected ones fail the test, with the recorder's report as
    // the reason.
    QVERIFY2(dialoghi().clean(), qPrintable(dialoghi().report()));
    g_banco.reset();
}

void TestTitolari::scadenza_data() { tabellaTitolari(); }

void TestTitolari::scadenza()
{
    QFETCH(QString, titolare);
    const Titolare &t = ::titolare(titolare);
    nelTitolare(t, t.paginaScadenze, [&t](forms::DetailForm *) {
        // "spdInserisciDett" on the owner's editor starts a new deadline and opens its editor.
        conModali([&t] { pulsante(t.editore, "spdInserisciDett")->click(); },
                  {Azione{QString::fromLatin1(t.editoreScadenza), [&t](QWidget *w) {
                              auto *e = qobject_cast<forms::DetailForm *>(w);
                              // Fields are found by object name in the deadline editor, which has
                              // the same layout for both owners.
                              auto campo = [&t](const char *nome) { return figlio<ui::DBEdit>(t.editoreScadenza, nome); };
                              // Due and noticed today; the three checks in their order.
                              QCOMPARE(campo("DBEdit2")->text(), QString("15/03/2026"));
                              QCOMPARE(campo("DBEdit3")->text(), QString("15/03/2026"));
                              // Expectations are queued before the click, because the save raises
                              // its message during the click.
                              dialoghi().expectMessage("Attenzione manca la Descrizione");
                              e->spdIndietro->click();
                              // With the description typed, both dates are cleared so that the
                              // notice date is the next check to fail.
                              scrivi(campo("DBEdit1"), "Revisione");
                              scrivi(campo("DBEdit3"), "");
                              scrivi(campo("DBEdit2"), "");
                              dialoghi().expectMessage("Attenzione manca la Data di avviso della scadenza");
                              e->spdIndietro->click();
                              // DBEdit3 holds the notice date: once it is filled, the save
                              // complains about the due date in DBEdit2 instead.
                              scrivi(campo("DBEdit3"), "01/04/2026");
                              dialoghi().expectMessage("Attenzione manca la data di Scadenza");
                              e->spdIndietro->click();
                              // A refused save leaves the deadline editor open for the next try.
                              QVERIFY(e->isVisible());
                              scrivi(campo("DBEdit2"), "30/04/2026");
                              // All three fields are filled now, so this save goes through and
                              // closes the editor.
                              e->spdIndietro->click();
                          }}});
    });
    // Typed as day/month, the dates are compared here as #month/day# literals: 01/04/2026 becomes
    // #4/1/2026#. A new deadline is expected to be stored unvalidated.
    QCOMPARE(righeDel(t, t.tabellaScadenze,
                      "Descrizione = 'Revisione' and DataAvviso = #4/1/2026# and DataScadenza = #4/30/2026# and Validato = false"),
             1);
}

void TestTitolari::costo_data() { tabellaTitolari(); }

void TestTitolari::costo()
{
    QFETCH(QString, titolare);
    const Titolare &t = ::titolare(titolare);
    nelTitolare(t, t.paginaCosti, [&t](forms::DetailForm *) {
        // "SpeedButton19" on the owner's editor opens a new cost in the cost editor.
        conModali([&t] { pulsante(t.editore, "SpeedButton19")->click(); },
                  {Azione{QString::fromLatin1(t.editoreCosto), [&t](QWidget *w) {
                              auto *e = qobject_cast<forms::DetailForm *>(w);
                              // The cost editor's own dataset, read to see what the widgets wrote
                              // into the record.
                              db::Query *q = e->dataset();
                              auto *tipo = figlio<ui::DBLookupComboBox>(t.editoreCosto, t.tipoCosto);
                              // "." typed in the amount is the decimal separator.
                              auto *importo = figlio<ui::DBEdit>(t.editoreCosto, "DBEdit2");
                              scrivi(importo, "12.5");
                              QCOMPARE(importo->text(), QString("12,5"));
                              scegli(tipo, "Formazione");
                              // Picking a type fills the stored name field TipologiaCosto along
                              // with the id.
                              QCOMPARE(q->fieldByName("TipologiaCosto").asString(), QString("Formazione"));
                              // The type emptied empties its name too, and is missed by the save.
                              tipo->setFocus();
                              QTest::keyClick(tipo, Qt::Key_Backspace);
                              QVERIFY(q->fieldByName("TipologiaCosto").isNull());
                              QVERIFY(q->fieldByName("TipologiaCosto_id").isNull());
                              dialoghi().expectMessage("Attenzione manca la Tipologia");
                              e->spdIndietro->click();
                              // The refused save keeps the editor shown, and the type can still be
                              // picked.
                              QVERIFY(e->isVisible());
                              scegli(tipo, "Vestiario");
                              e->spdIndietro->click();
                          }}});
    });
    // The amount is stored as the number 12.5 despite the comma shown, and "Vestiario" has id 2 in
    // the fixture.
    QCOMPARE(righeDel(t, t.tabellaCosti, "Importo = 12.5 and TipologiaCosto = 'Vestiario' and TipologiaCosto_id = 2"), 1);
}

#include "moc_tst_titolari.cpp"
