/*
 * The register of vehicle seizures as a list form over TableSequestri, with its own search panel
 * in place of configured search boxes. The constructor builds that panel, and the panel collects
 * its boxes in m_ricerca, which the key filter and the reset then walk. BitBtn2Click gathers every
 * box and the radio choice into a sequestri::Ricerca and asks sequestri::filtroRegistro for a
 * filter; the dataset's filter changes only when that filter is valid. Inserting clears the filter
 * and stores a numbered row before the editor opens. Deleting goes through sequestri::elimina,
 * then re-reads both the list and the invoice table Table3.
 */
#include "GrigliaSequestri.h"

#include "common/RecordHelpers.h"
#include "core/Clock.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/CaselleRicerca.h"
#include "forms/DetailForm.h"
#include "forms/Family.h"
#include "forms/Registro.h"
#include "operations/services/Sequestri.h"
#include "widgets/DBGrid.h"
#include "widgets/MaskedDateEdit.h"
#include "widgets/ToolButton.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {


} // namespace

TfrmGrigliaSequestri::TfrmGrigliaSequestri(QWidget *parent)
    : forms::ListForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmGrigliaSequestri");
              c.titolo = QStringLiteral("Sequestri");
              c.helpContext = 8500;
              c.dataset = form_DB->TableSequestri;
              c.source = form_DB->SourceSequestri;
              // Each triple is a field name, the column caption and the width, in grid order.
              c.colonne = {{QStringLiteral("Data"), QStringLiteral("Data"), 60},
                           {QStringLiteral("Numero"), QStringLiteral("Numero"), 52},
                           {QStringLiteral("NumeroLettera"), QStringLiteral("Lettera"), 59},
                           {QStringLiteral("EnteSequestratore"), QStringLiteral("Ente Sequ."), 155},
                           {QStringLiteral("TipoSequestro"), QStringLiteral("Tipo Sequ."), 85},
                           {QStringLiteral("Proprietario"), QStringLiteral("Proprietario"), 186},
                           {QStringLiteral("AutoTarga"), QStringLiteral("Targa"), 125},
                           {QStringLiteral("AutoModello"), QStringLiteral("Modello Veicolo"), 112},
                           {QStringLiteral("DataDissequestro"), QStringLiteral("Data Dissequ."), 94}};
              // No configured search boxes; searching goes only through the panel built in the
              // constructor and BitBtn2Click.
              c.ricerca = {};
              c.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare il Sequestro?");
              c.descrizioneSpazio = false;
              c.chiavePredefiniti = QStringLiteral("Sequestri");
              c.nomeGriglia = QStringLiteral("frmGrigliaSequestri");
              c.menuGrigliaCompleto = true;
              c.ordinabile = true;
              c.massimizzata = true;
              c.eliminaSenzaConferma = true;
              return c;
          }(),
          parent)
{
    resize(1000, 600);
    // The grid asks for each row's background by row index, so the colour follows the dataset's
    // values at paint time rather than being stored.
    DBGrid1->setRowColorCallback([this](int riga) { return coloreRiga(riga); });

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *g = new QGridLayout(GroupBox1);
    // Left to right, two rows of label and box.
    const forms::PannelloRicerca pannello(GroupBox1, g, this, m_ricerca);
    // The last two arguments are panel row and column. Number and date ranges fill row 0 beside
    // plate and model, and entity, kind, notes, owner and serial fill row 1.
    txtDaNumero = pannello.casella("txtDaNumero", "Numero", 0, 0);
    txtANumero = pannello.casella("txtANumero", "al Numero", 0, 1);
    maskDaData = pannello.data("maskDaData", "Dalla Data", 0, 2);
    maskAData = pannello.data("maskAData", "alla Data", 0, 3);
    Edit2 = pannello.casella("Edit2", "Targa", 0, 4);
    Edit3 = pannello.casella("Edit3", "Modello Veic.", 0, 5);
    txtEnte = pannello.casella("txtEnte", "Ente Sequestr.", 1, 0);
    Edit4 = pannello.casella("Edit4", "Tipo Sequestro", 1, 1);
    Edit5 = pannello.casella("Edit5", "Note", 1, 2);
    Edit1 = pannello.casella("Edit1", "Proprietario", 1, 3);
    Edit6 = pannello.casella("Edit6", "Matricola", 1, 4);

    auto *dissequestrati = new QGroupBox(QStringLiteral("Dissequestrati"), GroupBox1);
    dissequestrati->setObjectName(QStringLiteral("GroupBox2"));
    auto *h = new QHBoxLayout(dissequestrati);
    RadioButton1 = new QRadioButton(QStringLiteral("Si"), dissequestrati);
    RadioButton2 = new QRadioButton(QStringLiteral("No"), dissequestrati);
    RadioButton3 = new QRadioButton(QStringLiteral("Tutti"), dissequestrati);
    // The group makes the three choices exclusive. Every click, including one on the choice
    // already checked, runs a new search at once.
    auto *gruppo = new QButtonGroup(this);
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3}) {
        r->setObjectName(r == RadioButton1 ? QStringLiteral("RadioButton1")
                                           : r == RadioButton2 ? QStringLiteral("RadioButton2") : QStringLiteral("RadioButton3"));
        gruppo->addButton(r);
        h->addWidget(r);
        connect(r, &QRadioButton::clicked, this, &TfrmGrigliaSequestri::BitBtn2Click);
    }
    // "Tutti" is the starting state, so until another radio is clicked the search does not narrow
    // by release of the seizure.
    RadioButton3->setChecked(true);
    // The radio box spans two grid rows in column 5, beside the buttons placed in column 6.
    g->addWidget(dissequestrati, 2, 5, 2, 1);

    BitBtn3 = ui::toolButton(GroupBox1, QStringLiteral("BitBtn3"), QStringLiteral("reset"), QString(), "edit-clear",
                             QStyle::SP_DialogResetButton);
    BitBtn2 = ui::toolButton(GroupBox1, QStringLiteral("BitBtn2"), QStringLiteral("cerca"), QString(), "edit-find",
                             QStyle::SP_FileDialogContentsView);
    g->addWidget(BitBtn3, 1, 6);
    g->addWidget(BitBtn2, 3, 6);
    // The empty stretching column 7 keeps the panel packed to the left when the form widens.
    g->setColumnStretch(7, 1);
    layoutPrincipale()->addWidget(GroupBox1);

    connect(BitBtn3, &QToolButton::clicked, this, &TfrmGrigliaSequestri::BitBtn3Click);
    connect(BitBtn2, &QToolButton::clicked, this, &TfrmGrigliaSequestri::BitBtn2Click);
}

QColor TfrmGrigliaSequestri::coloreRiga(int riga) const
{
    db::Query *q = dataset();
    const int fatturato = q->fieldIndex(QStringLiteral("Fatturato"));
    const int preventivo = q->fieldIndex(QStringLiteral("Preventivo_Id"));
    // Invoiced wins over quoted: Fatturato 1 with Preventivo_Id 7 is aqua, Fatturato 0 with
    // Preventivo_Id 7 is magenta, and Preventivo_Id 0 is white. A column missing from the query
    // has index -1 and is skipped.
    if (fatturato >= 0 && q->valueAt(riga, fatturato).toLongLong() != 0) return QColor(0, 255, 255);
    if (preventivo >= 0 && q->valueAt(riga, preventivo).toLongLong() > 0) return QColor(255, 0, 255);
    return QColor(Qt::white);
}

bool TfrmGrigliaSequestri::eventFilter(QObject *watched, QEvent *e)
{
    // Enter searches, Up goes back, Escape empties a date box and goes to the owner.
    if (forms::tastoRicerca(m_ricerca, watched, e,
                            {.invioCerca = true, .escapeCerca = false, .evidenziaConPalette = true, .giuAvanza = false}, Edit1,
                            [this] { BitBtn2Click(); }))
        return true;
    return forms::ListForm::eventFilter(watched, e);
}

void TfrmGrigliaSequestri::BitBtn2Click()
{
    // Every criterion is read as typed, including the masked date boxes' text; turning them into a
    // condition is left to sequestri::filtroRegistro.
    sequestri::Ricerca r;
    r.daNumero = txtDaNumero->text();
    r.aNumero = txtANumero->text();
    r.daData = maskDaData->text();
    r.aData = maskAData->text();
    r.proprietario = Edit1->text();
    r.dissequestrati = RadioButton1->isChecked()   ? sequestri::Dissequestrati::Si
                       : RadioButton2->isChecked() ? sequestri::Dissequestrati::No
                                                   : sequestri::Dissequestrati::Tutti;
    r.targa = Edit2->text();
    r.modello = Edit3->text();
    r.tipo = Edit4->text();
    r.note = Edit5->text();
    r.matricola = Edit6->text();
    r.ente = txtEnte->text();
    // f.casella names the refused box by object name, which is why each box was given one, so
    // findChild can focus it.
    const sequestri::Filtro f = sequestri::filtroRegistro(r);
    if (!f.valido()) {
        // The filter in force stays: nothing is filtered by a text its box cannot take.
        forms::avvisa(this, f.errore, forms::kErrore);
        if (auto *w = findChild<QWidget *>(f.casella)) w->setFocus();
        return;
    }
    // The new filter replaces the previous one whole, so a box emptied since the last search stops
    // narrowing.
    dataset()->setFilter(f.filtro);
}

void TfrmGrigliaSequestri::BitBtn3Click()
{
    // The family's reset runs first, then the panel's boxes are cleared with their signals
    // blocked, so emptying them fires no change handlers one box at a time.
    forms::ListForm::BitBtn3Click();
    for (QWidget *w : m_ricerca) {
        auto *e = static_cast<QLineEdit *>(w);
        const QSignalBlocker quiet(e);
        e->clear();
    }
    // setChecked emits no clicked signal, so restoring "Tutti" does not trigger a search by
    // itself.
    RadioButton3->setChecked(true);
}

void TfrmGrigliaSequestri::spdAggiornaClick()
{
    // The seizing entities are re-read as well, so lookups on them see entities added elsewhere.
    common::RicaricaDataset(*form_DB->TableEntiSequestratori, QStringLiteral("Id"));
    db::Query *q = dataset();
    // An empty list is queried again from scratch; otherwise RicaricaDataset re-reads it keyed on
    // Id.
    if (q->isEmpty()) q->requery();
    else common::RicaricaDataset(*q, QStringLiteral("Id"));
}

void TfrmGrigliaSequestri::spdInserisciClick()
{
    db::Query *q = dataset();
    // The filter is dropped so the new row cannot be hidden by the current search.
    q->setFilter(QString());
    qint64 numero = 1;
    try {
        // Numbering failure stops before append, so no half-made row is left; the initial 1 is
        // never stored in that case.
        numero = sequestri::prossimoNumero(form_DB->Connessione);
    } catch (const db::DbError &e) {
        forms::avvisa(this, e.message(), forms::kErrore);
        return;
    }
    q->append();
    q->fieldByName(QStringLiteral("Numero")).setAsInteger(numero);
    // Today's date at midnight, so the stored value carries no time of day.
    q->fieldByName(QStringLiteral("Data")).setValue(QDateTime(core::Clock::instance().today(), QTime(0, 0)));
    q->fieldByName(QStringLiteral("Storico")).setAsBoolean(ModalitaStorico);
    // A default kept for the seizures replaces the values above.
    try {
        common::ImpostaValoriPredefiniti(QStringLiteral("Sequestri"), *q, *form_DB->TablePersonalizzazioni);
    } catch (const std::exception &e) {
        // A failed default cancels the appended row, so the list is left as it was.
        q->cancel();
        forms::avvisa(this, QString::fromUtf8(e.what()), forms::kErrore);
        return;
    }
    // Stored at once: its documents can be made before the editor's first save.
    if (!common::SalvaNuovoRecord(*q, QStringLiteral("Id"))) {
        // A failed save may leave the row still in edit; cancelling it keeps the dataset
        // browsable.
        if (q->isEditing()) q->cancel();
        return;
    }
    if (forms::DetailForm *d = dettaglio()) {
        // The editor opens in its new-record mode with the row marked changed, so leaving it is
        // treated as unsaved work.
        d->DatiModificati = true;
        d->mostra(true);
    }
}

void TfrmGrigliaSequestri::spdEliminaClick()
{
    db::Query *q = dataset();
    // With the flag off, an empty list returns silently and the question decides. With it on, no
    // question is asked and only the emptiness check below applies.
    if (!EliminaSenzaConferma) {
        if (q->recordCount() < 1) return;
        if (!forms::chiedi(this, config().domandaElimina)) return;
    }
    if (q->isEmpty()) return;
    // Pending edits are dropped before the row is deleted underneath them.
    if (q->isEditing()) q->cancel();
    // Id and position are taken before the requery, which loses both.
    const qint64 id = q->fieldByName(QStringLiteral("Id")).asLargeInt();
    const int posizione = q->currentIndex();
    try {
        sequestri::elimina(form_DB->Connessione, id);
    } catch (const db::DbError &e) {
        forms::avvisa(this, e.message(), forms::kErrore);
        return;
    }
    // The seizure before the deleted one becomes current (the next one after the first).
    q->requery();
    // With 10 rows left, deleting at position 4 lands on 3. Deleting at position 0 gives qBound(0,
    // -1, 9) = 0, the former second row.
    if (!q->isEmpty()) q->setCurrentIndex(qBound(0, posizione - 1, q->recordCount() - 1));
    // Invoice forms see the cleared references.
    db::Query *fatture = form_DB->Table3;
    // The invoices are re-read only when open and not being edited, so an invoice being typed
    // keeps its unsaved values.
    if (fatture->isActive() && !fatture->isEditing()) common::RicaricaDataset(*fatture, QStringLiteral("ID"));
}

namespace {
// Created once at start-up, in the program's order.
const bool frmGrigliaSequestriRegistrato = forms::registra(frmGrigliaSequestri, "frmGrigliaSequestri",
                                        {.dettaglio = QStringLiteral("frmSequestri_Dettaglio"),
                                         .griglie = {{QStringLiteral("frmGrigliaSequestri")}}});
} // namespace

#include "moc_GrigliaSequestri.cpp"
