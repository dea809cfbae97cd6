/*
 * Builds the company's bank-account list and detail forms from `Config` values and registers both
 * at start-up. Both forms work on `Table5`/`Source5`, so the row current in the list is the row
 * the detail edits. The list adds three columns, three search boxes and a new row's `Cap` and
 * `Annullato`. The detail lays out its edits, requires the name and the IBAN, ties the town lookup
 * to `Cap` and `Provincia`, and swallows the space key in the IBAN edit.
 */
#include "Banche.h"
#include "forms/Registro.h"

#include "data/DB.h"
#include "forms/Family.h"
#include "db/Query.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/EditingHelper.h"

#include <QKeyEvent>
#include <QLineEdit>

// The `Config` is built by a lambda called on the spot, so it is complete before the `ListForm`
// base is constructed from it.
TfrmGrigliaBanche::TfrmGrigliaBanche(QWidget *parent)
    : forms::ListForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmGrigliaBanche");
              c.titolo = QStringLiteral("Banche");
              c.helpContext = 3200;
              c.dataset = form_DB->Table5;
              c.source = form_DB->Source5;
              // Each column is field, header and width; 250 + 180 + 250 = 680 pixels, which fits
              // inside the 760-wide window set in the body.
              c.colonne = {{QStringLiteral("Banca"), QStringLiteral("Banca"), 250},
                           {QStringLiteral("Comune"), QStringLiteral("Comune"), 180},
                           {QStringLiteral("Iban"), QStringLiteral("Iban"), 250}};
              // The conditions follow Banca, Iban, Comune, whatever the boxes' order on screen.
              c.ricerca = {{QStringLiteral("Edit2"), QStringLiteral("Banca"), QStringLiteral("Banca"), 0},
                           {QStringLiteral("Edit4"), QStringLiteral("Comune"), QStringLiteral("Comune"), 2},
                           {QStringLiteral("Edit3"), QStringLiteral("Iban"), QStringLiteral("Iban"), 1}};
              c.titoloRicerca = QStringLiteral("Cerca Per");
              c.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare la Banca?");
              c.descrizioneSpazio = false;
              // The key "Bank" is the one under which this list's default values are kept.
              c.chiavePredefiniti = QStringLiteral("Bank");
              c.nomeGriglia = QStringLiteral("frmGrigliaBanche_Griglia");
              c.menuGrigliaCompleto = true;
              c.pulsanteRicarica = true;
              return c;
          }(),
          parent)
{
    // With `CustomizeWindowHint` only the hints listed are shown, so the window gets a title bar
    // but no minimise, maximise or close buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(760, 480); // the three columns whole
}

// A new account is added to the whole list: the search boxes are emptied first.
void TfrmGrigliaBanche::primaDiAggiungere() { BitBtn3Click(); }

// Runs on a new row before the user types: `Cap` starts as the five-digit "00000" and the account
// starts not cancelled.
void TfrmGrigliaBanche::impostaNuovo()
{
    dataset()->fieldByName(QStringLiteral("Cap")).setAsString(QStringLiteral("00000"));
    dataset()->fieldByName(QStringLiteral("Annullato")).setAsBoolean(false);
}

// Shares `Table5`/`Source5` with the list, so it always shows and edits the list's current row.
TAnaBanca::TAnaBanca(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("AnaBanca");
              c.titolo = QStringLiteral("Anagrafica Dati Bancari");
              c.helpContext = 1400;
              c.dataset = form_DB->Table5;
              c.source = form_DB->Source5;
              return c;
          }(),
          parent)
{
    // Rows appear in the order of these calls; each call gives the object name, the label and the
    // bound field.
    DBEdit1 = aggiungiEdit(QStringLiteral("DBEdit1"), QStringLiteral("Banca"), QStringLiteral("Banca"));
    DBEdit5 = aggiungiEdit(QStringLiteral("DBEdit5"), QStringLiteral("Indirizzo"), QStringLiteral("Via"));
    DBEdit6 = aggiungiEdit(QStringLiteral("DBEdit6"), QStringLiteral("Numero"), QStringLiteral("Numero"));
    // The town list comes from `Source8`, and both the key and the shown field are `Comune`, so
    // the bank row stores the town's name, not an id.
    DBLookupComboBox1 = aggiungiLookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Comune"), QStringLiteral("Comune"),
                                       form_DB->Source8, QStringLiteral("Comune"), QStringLiteral("Comune"));
    DBEdit7 = aggiungiEdit(QStringLiteral("DBEdit7"), QStringLiteral("Cap"), QStringLiteral("Cap"));
    DBEdit8 = aggiungiEdit(QStringLiteral("DBEdit8"), QStringLiteral("Provincia"), QStringLiteral("Provincia"));
    DBEdit9 = aggiungiEdit(QStringLiteral("DBEdit9"), QStringLiteral("Telefono"), QStringLiteral("Telefono"));
    DBEdit10 = aggiungiEdit(QStringLiteral("DBEdit10"), QStringLiteral("Fax"), QStringLiteral("Fax"));
    DBEdit11 = aggiungiEdit(QStringLiteral("DBEdit11"), QStringLiteral("Email"), QStringLiteral("Email"));
    DBEdit13 = aggiungiEdit(QStringLiteral("DBEdit13"), QStringLiteral("Codice Iban"), QStringLiteral("Iban"));
    DBEdit28 = aggiungiEdit(QStringLiteral("DBEdit28"), QStringLiteral("Saldo iniziale"), QStringLiteral("SaldoInizioAnno"));
    DBEdit2 = aggiungiEdit(QStringLiteral("DBEdit2"), QStringLiteral("Beneficiario"), QStringLiteral("Beneficiario"));
    // The message is the one shown when that field is empty at save.
    richiesto(DBEdit1, QStringLiteral("Attenzione manca la Descrizione della banca"));
    richiesto(DBEdit13, QStringLiteral("Attenzione manca il Codice Iban"));
    // A pick copies the town's postcode and province; a clear empties town, postcode and province
    // together.
    connect(DBLookupComboBox1, &ui::DBLookupComboBox::picked, this, &TAnaBanca::DBLookupComboBox1Click);
    connect(DBLookupComboBox1, &ui::DBLookupComboBox::cleared, this, &TAnaBanca::DBLookupComboBox1Cancella);
    completa();
    // `DBEdit28` holds `SaldoInizioAnno` and is handled as an amount by the editing behaviour.
    m_editing->markAmountField(DBEdit28);
    // Installed after the editing behaviour, so it sees a blank before the edit is marked modified.
    DBEdit13->installEventFilter(this);
}

// Returning true consumes the key press, so typing "IT60 X054" stores "IT60X054"; every other
// event goes on to the base filter.
bool TAnaBanca::eventFilter(QObject *watched, QEvent *e)
{
    // An IBAN typed in groups is stored without the blanks between them.
    if (watched == DBEdit13 && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Space)
        return true;
    return forms::DetailForm::eventFilter(watched, e);
}

// `Table8` is on the picked town, so its `Cap` and `Provincia` are copied into the bank row;
// `DatiModificati` makes leaving the form treat the row as changed.
void TAnaBanca::DBLookupComboBox1Click()
{
    forms::copiaDallaScelta(form_DB->Table8, dataset(),
                            {{QStringLiteral("Cap"), QStringLiteral("Cap")}, {QStringLiteral("Provincia"), QStringLiteral("Provincia")}});
    DatiModificati = true;
}

void TAnaBanca::DBLookupComboBox1Cancella()
{
    db::Query *q = dataset();
    // `edit()` is called only when the row is not already being edited, so a pending edit is not
    // restarted.
    if (!q->isEditing()) q->edit();
    for (const QString &campo : {QStringLiteral("Comune"), QStringLiteral("Cap"), QStringLiteral("Provincia")})
        q->fieldByName(campo).clear();
    DatiModificati = true;
}

namespace {
// Created once at start-up, in the program's order; the list's grid layout is restored then.
const bool frmGrigliaBancheRegistrato =
    forms::registra(frmGrigliaBanche, "frmGrigliaBanche",
                    {.dettaglio = QStringLiteral("AnaBanca"), .griglie = {{QStringLiteral("frmGrigliaBanche_Griglia")}}})
    && forms::registra(AnaBanca, "AnaBanca");
} // namespace

#include "moc_Banche.cpp"
