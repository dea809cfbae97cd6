/*
 * A list window over the instalment search query. The constructor configures the `ListForm`
 * (columns, grid key, sorting, maximised), hides the insert button, colours rows red through a
 * per-row callback and builds a filter group whose boxes feed `BitBtn2Click`. `preparaVista` swaps
 * the dataset's SQL for the chosen view, resets the filters, sets the caption, shows only the
 * counterpart column and tells the detail editor which lookup to show; `mostraVista` then runs the
 * window modally and clears the filter on return. "Avanti" first points `TableFatturaScadenze` at
 * the current row's Id through `btnRequeryClick` and only then opens the detail editor.
 */
#include "Scadenziario.h"

#include "ScadenziarioDettaglio.h"
#include "common/GridLayouts.h"
#include "core/Clock.h"
#include "data/DB.h"
#include "db/DateTimeText.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/CaselleRicerca.h"
#include "forms/Family.h"
#include "forms/Registro.h"
#include "documenti/services/Scadenze.h"
#include "widgets/DBGrid.h"
#include "widgets/MaskedDateEdit.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

// Key field used to read the current row's id and to find a row again after a requery.
const QString kIdScadenza = QStringLiteral("Id");
// Colour the row callback returns for overdue rows; every other row gets white.
const QColor kScaduta(255, 0, 0);

} // namespace

TfrmScadenziario::TfrmScadenziario(QWidget *parent)
    : forms::ListForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmScadenziario");
              c.titolo = QStringLiteral("Scadenziario Clienti");
              c.helpContext = 6900;
              c.dataset = form_DB->TableCercaFattureScadenze;
              c.source = form_DB->SourceCercaFatturaScadenze;
              c.colonne = {{QStringLiteral("DataScadenza"), QStringLiteral("DataScadenza"), 96},
                           {QStringLiteral("DataPagamento"), QStringLiteral("DataPagamento"), 107},
                           {QStringLiteral("Operazione"), QStringLiteral("Operazione"), 246},
                           {QStringLiteral("Importo"), QStringLiteral("Importo"), 90}, // a million-euro amount whole
                           {QStringLiteral("Fornitore"), QStringLiteral("Fornitore"), 74},
                           {QStringLiteral("Cliente"), QStringLiteral("Cliente"), 95},
                           {QStringLiteral("DataFattura"), QStringLiteral("Data Docum."), 90},
                           {QStringLiteral("NumeroFattura"), QStringLiteral("N° Docum."), 70},
                           {QStringLiteral("SerieFatturazione"), QStringLiteral("Serie"), 60},
                           {QStringLiteral("ModalitaPagamento"), QStringLiteral("Mod.Pagamento"), 91},
                           {QStringLiteral("Iban"), QStringLiteral("Iban"), 180},
                           {QStringLiteral("Dettagli"), QStringLiteral("Dettagli"), 150}};
              c.ricerca = {};
              c.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare il Record?");
              c.nomeGriglia = QStringLiteral("frmScadenziario_Griglia");
              c.menuGrigliaCompleto = true;
              c.ordinabile = true;
              c.massimizzata = true;
              return c;
          }(),
          parent)
{
    // Instalments come from their documents: the schedule adds none.
    for (QAction *a : ToolBar2->actions())
        if (ToolBar2->widgetForAction(a) == spdInserisci) a->setVisible(false);
    DBGrid1->setToolTip(QStringLiteral("Le righe rosse sono le operazioni già scadute!!!"));
    // Called with a row index, so it reads values by position in the dataset rather than from the
    // current record, and it works for rows the user has not selected.
    DBGrid1->setRowColorCallback([this](int riga) -> QColor {
        db::Query *q = dataset();
        const int pagato = q->fieldIndex(QStringLiteral("Pagato"));
        const int scadenza = q->fieldIndex(QStringLiteral("DataScadenza"));
        // When the current view's SQL lacks either column, every row is white instead of reading a
        // missing field.
        if (pagato < 0 || scadenza < 0) return QColor(Qt::white);
        const QVariant p = q->valueAt(riga, pagato);
        const QDate data = db::readCanonical(q->valueAt(riga, scadenza).toString()).date;
        // A null `Pagato` counts as unpaid, and so does 0; any other number, 1 or -1 alike, counts
        // as paid.
        const bool pagata = !p.isNull() && p.toLongLong() != 0;
        return scadenziario::scaduta(pagata, data, core::Clock::instance().today()) ? kScaduta : QColor(Qt::white);
    });

    auto *gruppo = new QGroupBox(QStringLiteral("Filtri"), this);
    gruppo->setObjectName(QStringLiteral("GroupBox1"));
    gruppo->setAutoFillBackground(true);
    QPalette verde = gruppo->palette();
    verde.setColor(QPalette::Window, QColor(128, 255, 128));
    gruppo->setPalette(verde);
    auto *g = new QGridLayout(gruppo);
    // The panel creates the labelled boxes in row 0 of the group's grid and is handed `m_caselle`,
    // the box list that `eventFilter` and `BitBtn3Click` walk.
    const forms::PannelloRicerca pannello(gruppo, g, this, m_caselle);
    maskDaScadenza = pannello.data("maskDaScadenza", "Dalla Scadenza", 0, 0);
    maskAScadenza = pannello.data("maskAScadenza", "alla Scadenza", 0, 1);
    txtCliente = pannello.casella("txtCliente", "Cliente", 0, 2);
    txtFornitore = pannello.casella("txtFornitore", "Fornitore", 0, 3);
    Edit1 = pannello.casella("Edit1", "Mod. Pagamento", 0, 4);
    Edit2 = pannello.casella("Edit2", "Dettagli", 0, 5);
    Edit3 = pannello.casella("Edit3", "Iban", 0, 6);
    Edit4 = pannello.casella("Edit4", "N° Docum.", 0, 7);
    Edit5 = pannello.casella("Edit5", "Serie Doc.", 0, 8);
    // The buttons go on row 1 from column 9, after the nine boxes that occupy columns 0 to 8 of
    // row 0.
    int colonna = 9;
    BitBtn2 = ui::toolButton(gruppo, QStringLiteral("BitBtn2"), QStringLiteral("cerca"), QString(), "edit-find",
                             QStyle::SP_FileDialogContentsView);
    BitBtn3 = ui::toolButton(gruppo, QStringLiteral("BitBtn3"), QStringLiteral("reset"), QString(), "edit-clear",
                             QStyle::SP_DialogResetButton);
    g->addWidget(BitBtn2, 1, colonna++);
    g->addWidget(BitBtn3, 1, colonna++);
    btnRequery = ui::toolButton(gruppo, QStringLiteral("btnRequery"), QStringLiteral("btnRequery"), QString(), "view-refresh",
                                QStyle::SP_BrowserReload);
    // Hidden, so `btnRequeryClick` runs only when code calls it, as `spdAvantiClick` does.
    btnRequery->setVisible(false);
    layoutPrincipale()->addWidget(gruppo);

    connect(BitBtn2, &QToolButton::clicked, this, &TfrmScadenziario::BitBtn2Click);
    connect(BitBtn3, &QToolButton::clicked, this, &TfrmScadenziario::BitBtn3Click);
    connect(btnRequery, &QToolButton::clicked, this, &TfrmScadenziario::btnRequeryClick);
}

bool TfrmScadenziario::eventFilter(QObject *watched, QEvent *e)
{
    // Enter searches, Up and Down walk (Down not from a date), Escape empties a date box and goes
    // to "Mod. Pagamento".
    if (forms::tastoRicerca(m_caselle, watched, e,
                            {.invioCerca = true, .escapeCerca = false, .evidenziaConPalette = true, .giuDalleDate = false},
                            Edit1, [this] { BitBtn2Click(); }))
        return true;
    // Any key or event the search helper does not consume goes to the list form's own handling.
    return forms::ListForm::eventFilter(watched, e);
}

void TfrmScadenziario::BitBtn2Click()
{
    scadenziario::CriteriRicerca c;
    c.daScadenza = maskDaScadenza->text();
    c.aScadenza = maskAScadenza->text();
    c.cliente = txtCliente->text();
    c.fornitore = txtFornitore->text();
    c.modPagamento = Edit1->text();
    c.dettagli = Edit2->text();
    c.iban = Edit3->text();
    c.numeroDocumento = Edit4->text();
    c.serie = Edit5->text();
    // The texts are turned into one filter string; when a date or number cannot be read,
    // `valido()` is false and `errore` holds the message.
    const scadenziario::FiltroRicerca f = scadenziario::filtroRicerca(c);
    if (!f.valido()) {
        // The filter in force stays; nothing is filtered by what is not a date or a number.
        forms::avvisa(this, f.errore, forms::kAvviso);
        return;
    }
    // The dataset is filtered only after validation has succeeded.
    dataset()->setFilter(f.filtro);
}

void TfrmScadenziario::BitBtn3Click()
{
    dataset()->setFilter(QString());
    // Relies on every collected box being a `QLineEdit`, the date boxes included.
    for (QWidget *w : m_caselle) static_cast<QLineEdit *>(w)->clear();
}

void TfrmScadenziario::btnRequeryClick()
{
    db::Query *q = dataset();
    // With an empty list nothing is loaded, and `TableFatturaScadenze` keeps whatever it held
    // before.
    if (q->isEmpty()) return;
    db::Query *s = form_DB->TableFatturaScadenze;
    // The filter is cleared before reopening so that an earlier filter cannot hide the single row.
    s->setFilter(QString());
    s->close();
    // The Id is formatted straight into the SQL as an integer: Id 42 gives "select * from
    // FatturaScadenze where ID = 42".
    s->setSql(QStringLiteral("select * from FatturaScadenze where ID = %1").arg(q->fieldByName(kIdScadenza).asLargeInt()));
    s->open();
}

void TfrmScadenziario::spdAvantiClick()
{
    // Nothing happens on an empty list or when the editor has not been created.
    if (dataset()->isEmpty() || !frmScadenziarioDettaglio) return;
    // The instalment must be loaded before the editor is shown, or the editor would display
    // whatever row was loaded last.
    btnRequeryClick();
    // The editor re-reads this list after a save and keeps its place on the instalment.
    frmScadenziarioDettaglio->mostra(false);
}

void TfrmScadenziario::spdEliminaClick()
{
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    if (!forms::chiedi(this, config().domandaElimina)) return;
    // The id is taken before deleting, while the current row is still the one being removed.
    const qint64 id = q->fieldByName(kIdScadenza).asLargeInt();
    // The list stays on the row above; after the first row, on the new first row.
    const int riga = q->currentIndex();
    // Deleting the row at index 2 remembers the id at index 1; deleting index 0 gives 0, which
    // later means "go to first".
    const qint64 dopo = riga > 0 ? q->valueAt(riga - 1, q->fieldIndex(kIdScadenza)).toLongLong() : 0;
    try {
        // On a `DbError` the message is shown and the list is neither requeried nor moved.
        scadenze::eliminaScadenza(form_DB->Connessione, id);
    } catch (const db::DbError &e) {
        ui::showError(e.message(), QStringLiteral("Messaggio di errore"), this);
        return;
    }
    q->requery();
    // A `dopo` of 0 or less is treated as "no row above", so this relies on ids being positive.
    if (dopo > 0) q->locate(kIdScadenza, dopo);
    else q->first();
}

void TfrmScadenziario::preparaVista(scadenziario::Vista vista)
{
    db::Query *q = dataset();
    // The query is closed before its SQL changes and reopened afterwards.
    q->close();
    q->setSql(scadenziario::sqlVista(vista));
    q->open();
    // Clears the filter and the boxes so that a filter from the previous view does not carry into
    // this one.
    BitBtn3Click();
    setWindowTitle(scadenziario::titoloVista(vista));
    const bool fornitori = scadenziario::vistaFornitori(vista);
    const QString mostrata = fornitori ? QStringLiteral("Fornitore") : QStringLiteral("Cliente");
    const QString nascosta = fornitori ? QStringLiteral("Cliente") : QStringLiteral("Fornitore");
    common::MostraColonna(mostrata, *DBGrid1);
    common::NascondiColonna(nascosta, *DBGrid1);
    // The editor gets the same customer or supplier choice, but only if it already exists.
    if (frmScadenziarioDettaglio) frmScadenziarioDettaglio->mostraParte(fornitori);
}

void TfrmScadenziario::mostraVista(scadenziario::Vista vista)
{
    preparaVista(vista);
    // `exec` blocks until the window closes; clearing the filter afterwards means the next view
    // starts unfiltered.
    exec();
    dataset()->setFilter(QString());
}

namespace {
// Created once at start-up, in the program's order.
const bool frmScadenziarioRegistrato =
    forms::registra(frmScadenziario, "frmScadenziario", {.griglie = {{QStringLiteral("frmScadenziario_Griglia")}}});
} // namespace

#include "moc_Scadenziario.cpp"
