/*
 * Builds the quote editor: a sales editor on the quote header (Table16) with its rows (Table11), a
 * "Testata" page and a "Righe" page. The header page holds the number, date, customer, billing and
 * tariff types, a vehicle plate with entry and exit dates, a day count, staff and totals; the
 * required checks run in the order date, number, customer, and the dates must also be valid. The
 * rows come from tariffs or a free row, built from the header as it stands, and their changes
 * store the totals alone. Moving to "Righe" only warns and hides the rows group; nothing is saved
 * there. Deleting goes through the quote list when it exists.
 */
#include "EditorPreventivo.h"

#include "common/RecordHelpers.h"
#include "data/DB.h"
#include "db/DateTimeText.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "forms/ListForm.h"
#include "forms/Impaginazione.h"
#include "forms/Registro.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/EditingHelper.h"
#include "widgets/ToolButton.h"
#include "forms/PagineDocumento.h"
#include "forms/SalvataggioRighe.h"
#include "sales/services/Preventivi.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <tuple>
#include <functional>

namespace {

using forms::creata;
using forms::rigaAccanto;

// Caption of the warning shown when the rows page is reached too early.
const QString kAvvisoRighe = QStringLiteral("Messaggio di Avviso!!");

// The quote as the editor holds it now (a customer just chosen may not be stored yet).
vendite::TestataPreventivo testataCorrente(db::Query *testata, qint64 id)
{
    vendite::TestataPreventivo t;
    t.id = id;
    // Read from the editing buffer, so a customer picked but not yet posted is already seen here.
    t.cliente = testata->fieldByName(QStringLiteral("Cliente_ID")).asLargeInt();
    const db::Field data = testata->fieldByName(QStringLiteral("Data"));
    // A null date leaves the header's date unset instead of passing a null value on.
    if (!data.isNull()) t.data = data.value();
    return t;
}

forms::EditorDocumento::Tipo tipoPreventivo()
{
    // Each column entry is field, caption and width in that order; the rows grid is bound to
    // Table11 through Source11.
    forms::EditorDocumento::Tipo t = forms::EditorDocumento::tipoDocumento(
        documenti::Documento::Preventivo, QStringLiteral("frmPreventivi"), QStringLiteral("Preventivi"), 4700, form_DB->Table16,
        form_DB->Source16, {QStringLiteral("DBGrid1"), form_DB->Table11, form_DB->Source11, {},
         {{QStringLiteral("Um"), QStringLiteral("Quantità"), 60},
          {QStringLiteral("Codice"), QStringLiteral("Codice"), 100},
          {QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 414},
          {QStringLiteral("ValoreUnitario"), QStringLiteral("Val. Unitario"), 82},
          {QStringLiteral("Sconto"), QStringLiteral("Sconto"), 51},
          {QStringLiteral("ValoreTotale"), QStringLiteral("Prezzo Finale"), 86},
          {QStringLiteral("NumeroRiga"), QStringLiteral("N° Riga"), 81}}});
    t.dettaglio.captionSalva = QStringLiteral("salva");
    // "Annulla" in the row editor goes back through the list.
    t.dettaglio.annulla = forms::DetailForm::Annulla::TramiteLista;
    // A quote has no instalments: its rows' changes store the totals alone.
    t.salvaRighe = [](qint64 id, const std::function<bool()> &scrivi) {
        // The rows' writer runs inside the service's save for this quote id; its outcome is turned
        // into the editor's result.
        return forms::esitoEditore(documenti::salvaRighe(form_DB->Connessione, documenti::Documento::Preventivo, id, scrivi));
    };
    forms::EditorDocumento::PaginaRighe &p = t.paginaRighe;
    p.gruppo = QStringLiteral("GroupBox1");
    // The buttons appear in this order; their object names, including "Eimina", are the ones other
    // code looks up.
    p.pulsanti = {forms::pulsanteElimina(QStringLiteral("Eimina")),
                  forms::pulsanteAggiungi(QStringLiteral("SpeedButton4"), QStringLiteral("Supplementi"), "list-add",
                                          QStyle::SP_FileDialogNewFolder),
                  forms::pulsanteAggiungi(QStringLiteral("spdInserisciDett"), QStringLiteral("Tariffa"), "document-new",
                                          QStyle::SP_FileIcon),
                  forms::pulsanteArticoloNonArchivio(),
                  forms::pulsanteModifica(QStringLiteral("Avanti"), "go-next", QStyle::SP_ArrowForward)};
    p.suggerimentoGriglia = QStringLiteral("Puoi modificare i dati anche dalla griglia o cliccando il Pulsante Destro del Mouse");
    // Key under which the grid's column layout is kept.
    p.chiaveLayout = QStringLiteral("frmPreventivi_Griglia");
    p.descrizioneBreve = true;
    // Form name of the row editor; showEvent disables the buttons that open it while it does not
    // exist.
    p.editorRiga = QStringLiteral("frmModificaPreventiviRighe");
    p.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare la riga?");
    return t;
}

QToolButton *piccolo(QWidget *parent, const QString &nome, const QString &suggerimento, const char *icona,
                     QStyle::StandardPixmap riserva)
{
    // Icon-only button: the name is the theme icon, the standard pixmap its fallback, and the
    // suggestion its tooltip.
    QToolButton *b = ui::toolButton(parent, nome, QString(), suggerimento, icona, riserva);
    forms::piccolo(b);
    return b;
}

// Whole-number boxes (number, days) take no sign; amounts may be negative.
void casellaNumerica(QLineEdit *e, bool decimali) { forms::soloNumeri(e, decimali, decimali); }

} // namespace

TfrmPreventivi::TfrmPreventivi(QWidget *parent) : vendite::EditorVendita(tipoPreventivo(), parent)
{
    // Option key the sales rows read when choosing tariffs for a customer.
    righeVendita.opzioneCliente = QStringLiteral("Inserimento_articoli_FiltraPreventivi_per_cliente");
    // The rows take the customer and date the header holds now (a customer just chosen may not
    // be stored yet).
    righeVendita.daTariffe = [this](qint64 id, const QList<qint64> &tariffe) {
        return vendite::righeDaTariffePreventivo(form_DB->Connessione, testataCorrente(dataset(), id), tariffe);
    };
    righeVendita.speciale = [this](qint64 id, vendite::RigaSpeciale) {
        // The special kind is ignored: every special row of a quote is the same free row built
        // from the current header.
        return vendite::rigaLiberaPreventivo(form_DB->Connessione, testataCorrente(dataset(), id));
    };
    creaBarra();
    creaTestata();
    // The rows tab is added second, so it is page index 1, which PageControl1Change relies on.
    aggiungiPagina(QStringLiteral("TabSheet2"), QStringLiteral("   Righe   "));
    creaPaginaRighe();
    // Completion and the editing exceptions come after every widget exists, since they act on the
    // built controls.
    completa();
    eccezioniEditing();
    // Every change of page, the rows page's own checks (the header is not saved by it).
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfrmPreventivi::PageControl1Change);
    setMinimumSize(900, 600);
    resize(1073, 686);
}

void TfrmPreventivi::creaBarra()
{
    spdSalva->setToolTip(QStringLiteral("Sava le modifiche effettuate"));
    SpeedButton3 = ui::toolButton(this, QStringLiteral("SpeedButton3"), QStringLiteral("Stampa"),
                                  QStringLiteral("Visualizza l'anteprima di Stampa del Documento"), "document-print",
                                  QStyle::SP_FileIcon);
    // The print button joins the family's tool bar after its own buttons.
    aggiungiInBarra({SpeedButton3});
    connect(SpeedButton3, &QToolButton::clicked, this, &TfrmPreventivi::SpeedButton3Click);
}

void TfrmPreventivi::creaTestata()
{
    QWidget *pagina = aggiungiPagina(QStringLiteral("TabSheet1"), QStringLiteral("   Testata   "));
    // Above the number, caption on the left.
    DBCheckBox1 = aggiungiCheck(QStringLiteral("DBCheckBox1"), QStringLiteral("Fatturato"), QStringLiteral("Fatturato"));
    // Right to left puts the caption before the box.
    DBCheckBox1->setLayoutDirection(Qt::RightToLeft);
    DBCheckBox1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    DBEdit2 = aggiungiEdit(QStringLiteral("DBEdit2"), QStringLiteral("N° Preventivo"), QStringLiteral("Numero"));
    DBEdit3 = aggiungiEdit(QStringLiteral("DBEdit3"), QStringLiteral("Data"), QStringLiteral("Data"));
    const Cliente cliente = aggiungiCliente(QStringLiteral("DBLookupComboBox2"), QStringLiteral("SpeedButton8"),
                                            QStringLiteral("Apri il cliente"), QStringLiteral("SpeedButton9"), QStringLiteral("SpeedButton7"));
    // The four customer widgets are taken from the helper's result in one assignment.
    std::tie(DBLookupComboBox2, SpeedButton8, SpeedButton9, SpeedButton7) = std::tuple(cliente.lookup, cliente.modifica, cliente.aggiungi, cliente.cerca);
    {
        // New, open, choose from the list: in that order beside the lookup.
        auto *h = qobject_cast<QHBoxLayout *>(cliente.lookup->parentWidget()->layout());
        h->removeWidget(SpeedButton9);
        // Index 1 puts the add button right after the lookup.
        h->insertWidget(1, SpeedButton9);
    }
    DBLookupComboBox8 = aggiungiLookup(QStringLiteral("DBLookupComboBox8"), QStringLiteral("Tipo Fatturazione"),
                                       QStringLiteral("TipoFatturazione_Id"), form_DB->SourceTipoFatturazione, QStringLiteral("Id"),
                                       QStringLiteral("Descrizione"));
    DBLookupComboBox3 = aggiungiLookup(QStringLiteral("DBLookupComboBox3"), QStringLiteral("Tariffa"), QStringLiteral("TipoTariffa_Id"),
                                       form_DB->SourceTipoTariffe, QStringLiteral("Id"), QStringLiteral("Descrizione"));
    // Rows added from here on (plate onward) form the right column when dueColonne splits the form
    // at this count; the six rows above stay on the left.
    const int primaDestra = qobject_cast<QFormLayout *>(pagina->layout())->rowCount();

    DBEdit7 = aggiungiEdit(QStringLiteral("DBEdit7"), QStringLiteral("Targa"), QStringLiteral("Targa1"));
    btnSequestri = piccolo(this, QStringLiteral("btnSequestri"), QStringLiteral("Prendi targa e date da un sequestro"),
                           "system-search", QStyle::SP_FileDialogContentsView);
    btnSequestri->setFocusPolicy(Qt::TabFocus);
    // The seizure button sits on the plate's row.
    rigaAccanto(pagina, DBEdit7)->addWidget(btnSequestri);
    DBEdit8 = aggiungiEdit(QStringLiteral("DBEdit8"), QStringLiteral("Data ingresso"), QStringLiteral("DataIngressoVeicolo"));
    DBEdit9 = aggiungiEdit(QStringLiteral("DBEdit9"), QStringLiteral("Data uscita"), QStringLiteral("DataUscitaVeicolo"));
    DBEdit10 = aggiungiEdit(QStringLiteral("DBEdit10"), QStringLiteral("GG"), QStringLiteral("Giorni"));
    Button1 = new QPushButton(QStringLiteral("Calcola"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Calcola never becomes the default button that Enter would press.
    Button1->setAutoDefault(false);
    rigaAccanto(pagina, DBEdit10)->addWidget(Button1);
    DBEdit11 = aggiungiEdit(QStringLiteral("DBEdit11"), QStringLiteral("Procedura Penale"), QStringLiteral("ProcPen"));
    DBEdit12 = aggiungiEdit(QStringLiteral("DBEdit12"), QStringLiteral("Gip"), QStringLiteral("Gip"));
    DBLookupComboBox1 = aggiungiLookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Personale"), QStringLiteral("Personale_ID"),
                                       form_DB->SourcePersonale, QStringLiteral("Id"), QStringLiteral("Personale"));
    SpeedButton5 = piccolo(this, QStringLiteral("SpeedButton5"), QStringLiteral("Aggiungi un dipendente"), "list-add",
                           QStyle::SP_FileDialogNewFolder);
    SpeedButton1 = piccolo(this, QStringLiteral("SpeedButton1"), QStringLiteral("Apri il dipendente"), "document-edit",
                           QStyle::SP_FileDialogDetailedView);
    {
        QHBoxLayout *h = rigaAccanto(pagina, DBLookupComboBox1);
        h->addWidget(SpeedButton5);
        h->addWidget(SpeedButton1);
    }
    DBEdit5 = aggiungiEdit(QStringLiteral("DBEdit5"), QStringLiteral("Totale Imponibile"), QStringLiteral("TotImponibile"));
    DBEdit4 = aggiungiEdit(QStringLiteral("DBEdit4"), QStringLiteral("Totale Imposta"), QStringLiteral("TotImposta"));
    DBEdit1 = aggiungiEdit(QStringLiteral("DBEdit1"), QStringLiteral("Totale Preventivo"), QStringLiteral("TotalePreventivo"));
    DBEdit6 = aggiungiEdit(QStringLiteral("DBEdit6"), QStringLiteral("Note"), QStringLiteral("Note"));
    forms::dueColonne(pagina, primaDestra);
    // After "Note": the seizure button, "Fatturato", "Calcola".
    setTabOrder(DBEdit6, btnSequestri);
    setTabOrder(btnSequestri, DBCheckBox1);
    setTabOrder(DBCheckBox1, Button1);

    // The customer buttons are flat 16-pixel icons.
    for (QToolButton *b : {SpeedButton7, SpeedButton8, SpeedButton9}) {
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setIconSize(QSize(16, 16));
        b->setAutoRaise(true);
    }
    // Number and days take whole numbers; the three totals take decimals.
    casellaNumerica(DBEdit2, false);
    casellaNumerica(DBEdit10, false);
    for (QLineEdit *e : {static_cast<QLineEdit *>(DBEdit5), static_cast<QLineEdit *>(DBEdit4), static_cast<QLineEdit *>(DBEdit1)})
        casellaNumerica(e, true);

    // Checked in this order when the quote is saved.
    richiesto(DBEdit3, QStringLiteral("Attenzione manca la data"));
    richiesto(DBEdit2, QStringLiteral("Attenzione manca il numero di preventivo"));
    richiesto(DBLookupComboBox2, QStringLiteral("Attenzione manca il cliente del preventivo"));

    // The customer pick runs the sales customer logic; the staff, billing and tariff lookups only
    // mark the quote modified, on a pick or a clear.
    connect(DBLookupComboBox2, &ui::DBLookupComboBox::picked, this, &TfrmPreventivi::DBLookupComboBox2Click);
    for (ui::DBLookupComboBox *l : {DBLookupComboBox1, DBLookupComboBox8, DBLookupComboBox3}) {
        connect(l, &ui::DBLookupComboBox::picked, this, [this] { DatiModificati = true; });
        connect(l, &ui::DBLookupComboBox::cleared, this, [this] { DatiModificati = true; });
    }
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmPreventivi::SpeedButton1Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TfrmPreventivi::SpeedButton5Click);
    connect(btnSequestri, &QToolButton::clicked, this, &TfrmPreventivi::btnSequestriClick);
    connect(Button1, &QPushButton::clicked, this, &TfrmPreventivi::Button1Click);
}

void TfrmPreventivi::eccezioniEditing()
{
    // "Fatturato" changes its column without marking the quote modified.
    m_editing->notModifying(DBCheckBox1);
    // The three totals are handled as amount fields by the editing helper.
    for (QWidget *w : {DBEdit5, DBEdit4, DBEdit1}) m_editing->markAmountField(w);
    // The billing and tariff types keep the keys' own meaning (no Enter/Down/Up navigation):
    // they are painted and mark the quote modified here instead.
    senzaNavigazione({DBLookupComboBox8, DBLookupComboBox3}, false);
}

void TfrmPreventivi::showEvent(QShowEvent *e)
{
    // Buttons that reach forms not in this program yet stay off.
    for (QToolButton *b : {SpeedButton7, SpeedButton8, SpeedButton9}) b->setEnabled(creata("frmClienti"));
    SpeedButton5->setEnabled(creata("frmGrigliaPersonale"));
    SpeedButton1->setEnabled(creata("frmPersonaleDettaglio"));
    btnSequestri->setEnabled(creata("frmGrigliaSequestri"));
    // The buttons that open the row editor wait while it is not there.
    const bool editore = editorRiga() != nullptr;
    spdArticoloNonArchivio->setEnabled(editore);
    spdAvantiDett->setEnabled(editore);
    // The family's show handling runs after the buttons are set.
    vendite::EditorVendita::showEvent(e);
}

// The sales editors' handling of a chosen customer.
void TfrmPreventivi::DBLookupComboBox2Click() { clienteScelto(); }

// The customer lookup was cleared from the keyboard.
void TfrmPreventivi::DBLookupComboBox2KeyDown() { clienteSvuotato(); }

// The quote's customer text is the one its documents print, however the customer is chosen.
void TfrmPreventivi::SpeedButton7Click() { cercaCliente(DBLookupComboBox2); }

// Opens the customer shown in the lookup.
void TfrmPreventivi::SpeedButton8Click() { modificaDaLookup(DBLookupComboBox2); }

// Adds a customer through the lookup, which can then show it.
void TfrmPreventivi::SpeedButton9Click() { aggiungiDaLookup(DBLookupComboBox2); }

// The staff buttons are the sales editors' own.
void TfrmPreventivi::SpeedButton1Click() { SpeedButton24Click(); }

// Adds an employee, as the sales editors' staff button does.
void TfrmPreventivi::SpeedButton5Click() { SpeedButton23Click(); }

// Takes plate and dates from a seizure; the plate goes into the Targa1 column.
void TfrmPreventivi::btnSequestriClick() { daSequestro(QStringLiteral("Targa1")); }

void TfrmPreventivi::Button1Click()
{
    // A typed date that is no date is said, and nothing is computed from it.
    if (dataset()->isEmpty() || !dateValide()) return;
    calcolaGiorni();
}

// The quote date, entry date and exit date are checked, with the editor's error caption.
bool TfrmPreventivi::dateValide() { return DetailForm::dateValide({DBEdit3, DBEdit8, DBEdit9}, config().captionErrore); }

// On save, only the dates' validity is added to the required checks on date, number and customer.
bool TfrmPreventivi::controllaSalvataggio() { return dateValide(); }

void TfrmPreventivi::SpeedButton3Click()
{
    db::Query *q = dataset();
    // With no quote there is nothing to print.
    if (q->isEmpty()) return;
    // What is printed is what the quote shows; the checks run when the editor is left. A date
    // typed wrong is said first: the print would show the stored one.
    if (DatiModificati && !dateValide()) return;
    stampa(5);
}

bool TfrmPreventivi::eliminaInserimento()
{
    // The list deletes the quote with its rows and seizure links.
    if (auto *lista = qobject_cast<forms::ListForm *>(creata("frmGrigliaPreventivi"))) {
        // The flag is raised only around the list's delete and lowered right after, so it never
        // outlasts this deletion.
        EliminaSenzaConferma = true;
        lista->spdEliminaClick();
        EliminaSenzaConferma = false;
    } else {
        // Without the quote list (a program still being built) the stored header goes alone.
        common::EliminaRecord(*dataset(), QStringLiteral("ID"));
    }
    // The failure flag is cleared and the deletion reported done in both branches.
    SalvataggioFallito = false;
    return true;
}

void TfrmPreventivi::PageControl1Change()
{
    // Page 1 is the rows tab; its group is found by the name given in the page type.
    QWidget *righe = PageControl1->count() > 1 ? PageControl1->widget(1) : nullptr;
    QWidget *gruppo = righe ? righe->findChild<QWidget *>(QStringLiteral("GroupBox1")) : nullptr;
    // The group is shown first, so one hidden by an earlier warning comes back on any page change.
    if (gruppo) gruppo->setVisible(true);
    // The checks run only when "Righe" becomes current.
    if (PageControl1->currentIndex() != 1) return;
    db::Query *q = dataset();
    QString messaggio;
    // First failing check wins: no ID, then a customer id of zero or less, then an empty number
    // box; with an ID and Cliente_ID 0, only the customer message shows. The number is read from
    // the box, so one typed but not posted passes.
    if (q->isEmpty() || q->fieldByName(QStringLiteral("ID")).isNull())
        messaggio = QStringLiteral("Attenzione: Prima di inserire le righe è necessario salvare la Testata!!!");
    else if (q->fieldByName(QStringLiteral("Cliente_ID")).asFloat() <= 0)
        messaggio = QStringLiteral("Attenzione: Prima di inserire le righe è necessario salvare il Cliente!!!");
    else if (DBEdit2->text().isEmpty())
        messaggio = QStringLiteral("Attenzione: Prima di inserire le righe è necessario salvare il numero di Preventivo!!!");
    if (messaggio.isEmpty()) return;
    // Only the first failing message is shown; the header is not saved.
    forms::avvisa(this, messaggio, kAvvisoRighe);
    // The page shows nothing to work with.
    if (gruppo) gruppo->setVisible(false);
}

namespace {
// Created once at start-up, in the program's order.
const bool frmPreventiviRegistrato = forms::registra(frmPreventivi, "frmPreventivi");
} // namespace

#include "moc_EditorPreventivo.cpp"
