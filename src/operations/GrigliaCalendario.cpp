/*
 * The calendar list is a ListForm on TableCalendario with its own search group: four text boxes,
 * two date boxes and a month calendar, whose values become the dataset's filter. "cerca" passes
 * every box and the selected day to calendario::filtroRicerca and sets the filter only when the
 * result is valid. A day click turns FiltroGiornoAttivo on before searching, and only the reset
 * turns it off. "Aggiungi" appends a row on the selected day with fixed and custom defaults and
 * hands it to the editor unstored. "Avanti" shows the editor, then re-reads the list on the
 * current Id, and the export writes the listed rows as iCalendar text.
 */
#include "GrigliaCalendario.h"
#include "Calendario.h"

#include "common/RecordHelpers.h"
#include "common/TextUtils.h"
#include "core/Clock.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/CaselleRicerca.h"
#include "forms/DetailForm.h"
#include "forms/Family.h"
#include "forms/Registro.h"
#include "operations/services/Calendario.h"
#include "widgets/DBGrid.h"
#include "widgets/FieldLink.h"
#include "widgets/MaskedDateEdit.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {


// Today as core::Clock gives it; both the first display and the reset put the month calendar on
// this day.
QDate oggi() { return core::Clock::instance().today(); }

} // namespace

TfrmGrigliaCalendario::TfrmGrigliaCalendario(QWidget *parent)
    : forms::ListForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmGrigliaCalendario");
              c.titolo = QStringLiteral("Calendario");
              c.helpContext = 8300;
              c.dataset = form_DB->TableCalendario;
              c.source = form_DB->SourceCalendario;
              c.colonne = {{QStringLiteral("Data"), QStringLiteral("Data"), 110},
                           {QStringLiteral("TipologiaCalendario"), QStringLiteral("Tipologia"), 180},
                           {QStringLiteral("Personale"), QStringLiteral("Personale"), 180},
                           {QStringLiteral("Cliente"), QStringLiteral("Cliente"), 240},
                           {QStringLiteral("Note"), QStringLiteral("Note"), 320}};
              // No search boxes come from the config: the group built below lays its own boxes,
              // and BitBtn2Click reads them.
              c.ricerca = {};
              c.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare la data del Calendario ??");
              c.nomeGriglia = QStringLiteral("frmGrigliaCalendario");
              c.menuGrigliaCompleto = true;
              c.ordinabile = true;
              c.pulsanteRicarica = true;
              return c;
          }(),
          parent)
{
    resize(1000, 640);
    spdEsportaCalendario = ui::toolButton(this, QStringLiteral("spdEsportaCalendario"), QStringLiteral("Esporta calendario"),
                                          QStringLiteral("Esporta i dati in formato ICal"), "x-office-calendar",
                                          QStyle::SP_DialogSaveButton);
    // The export button goes just before spdAggiorna; if that button is not on ToolBar2, the
    // export button is not placed on the toolbar.
    for (QAction *a : ToolBar2->actions())
        if (ToolBar2->widgetForAction(a) == spdAggiorna) ToolBar2->insertWidget(a, spdEsportaCalendario);

    GroupBox1 = new QGroupBox(QStringLiteral("Ricerca per"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // The boxes with their labels above them, the two buttons, the month calendar at the right.
    auto *riga = new QHBoxLayout(GroupBox1);
    auto *g = new QGridLayout;
    // Every box sits on row 0 in a column of its own (0 to 5) and is added to m_caselle, which
    // eventFilter hands to forms::tastoRicerca.
    const forms::PannelloRicerca pannello(GroupBox1, g, this, m_caselle);
    Edit1 = pannello.casella("Edit1", "Personale", 0, 0);
    Edit2 = pannello.casella("Edit2", "Cliente", 0, 1);
    Edit3 = pannello.casella("Edit3", "Tipologia", 0, 2);
    Edit4 = pannello.casella("Edit4", "Note", 0, 3);
    maskDaData = pannello.data("maskDaData", "Dalla Data", 0, 4);
    maskAData = pannello.data("maskAData", "alla Data", 0, 5);
    // Row 2 takes the spare height, so the labelled boxes stay at the top of the group.
    g->setRowStretch(2, 1);
    riga->addLayout(g, 1);
    auto *pulsanti = new QVBoxLayout;
    BitBtn2 = ui::toolButton(GroupBox1, QStringLiteral("BitBtn2"), QStringLiteral("cerca"), QString(), "edit-find",
                             QStyle::SP_FileDialogContentsView);
    BitBtn3 = ui::toolButton(GroupBox1, QStringLiteral("BitBtn3"), QStringLiteral("reset"), QString(), "edit-clear",
                             QStyle::SP_DialogResetButton);
    pulsanti->addWidget(BitBtn2);
    pulsanti->addWidget(BitBtn3);
    pulsanti->addStretch(1);
    riga->addLayout(pulsanti);
    auto *giorno = new QVBoxLayout;
    giorno->addWidget(new QLabel(QStringLiteral("Giorno"), GroupBox1));
    MonthCalendar1 = new QCalendarWidget(GroupBox1);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setMinimumDate(QDate(2011, 7, 1));
    MonthCalendar1->setGridVisible(true);
    MonthCalendar1->setSelectedDate(oggi());
    giorno->addWidget(MonthCalendar1);
    riga->addLayout(giorno);
    layoutPrincipale()->addWidget(GroupBox1);

    connect(spdEsportaCalendario, &QToolButton::clicked, this, &TfrmGrigliaCalendario::spdEsportaCalendarioClick);
    connect(BitBtn2, &QToolButton::clicked, this, &TfrmGrigliaCalendario::BitBtn2Click);
    connect(BitBtn3, &QToolButton::clicked, this, &TfrmGrigliaCalendario::BitBtn3Click);
    // The clicked day is selected before the search runs, because BitBtn2Click reads the day from
    // selectedDate().
    connect(MonthCalendar1, &QCalendarWidget::clicked, this, [this](const QDate &giorno) {
        MonthCalendar1->setSelectedDate(giorno);
        MonthCalendar1Click();
    });
}

bool TfrmGrigliaCalendario::eventFilter(QObject *watched, QEvent *e)
{
    // Enter searches, Up goes back, Escape empties a date box and goes to the first box.
    if (forms::tastoRicerca(m_caselle, watched, e,
                            {.invioCerca = true, .escapeCerca = false, .giuAvanza = false, .biancoSenzaFuoco = true}, Edit1,
                            [this] { BitBtn2Click(); }))
        return true;
    // Events that the search keys leave alone get the list form's usual handling.
    return forms::ListForm::eventFilter(watched, e);
}

// Collects the six boxes, the day flag and the selected day into one criteria set; filtroRicerca
// decides which of them count.
void TfrmGrigliaCalendario::BitBtn2Click()
{
    calendario::CriteriCalendario k;
    k.personale = Edit1->text();
    k.cliente = Edit2->text();
    k.tipologia = Edit3->text();
    k.note = Edit4->text();
    k.daData = maskDaData->text();
    k.aData = maskAData->text();
    k.giornoAttivo = FiltroGiornoAttivo;
    k.giorno = MonthCalendar1->selectedDate();
    const calendario::FiltroCalendario f = calendario::filtroRicerca(k);
    if (!f.valido()) {
        // The filter in force stays: nothing is filtered by a text that is not a date.
        forms::avvisa(this, f.errore, forms::kAvviso);
        // Focus moves to the box named by the filter's error, when a widget of that name exists,
        // so the bad text can be corrected at once.
        if (auto *w = findChild<QWidget *>(f.casella)) w->setFocus();
        return;
    }
    // The new filter replaces the one in force; nothing else about the dataset changes.
    dataset()->setFilter(f.filtro);
}

void TfrmGrigliaCalendario::BitBtn3Click()
{
    // The date edits are cast to QLineEdit so that one loop can clear all six boxes.
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, static_cast<QLineEdit *>(maskDaData), static_cast<QLineEdit *>(maskAData)})
        e->clear();
    MonthCalendar1->setSelectedDate(oggi());
    // The day flag is off before the base reset runs, so the next "cerca" uses the two date boxes
    // again.
    FiltroGiornoAttivo = false;
    forms::ListForm::BitBtn3Click();
}

void TfrmGrigliaCalendario::MonthCalendar1Click()
{
    // The flag stays on after this search, so a later "cerca" also filters by the selected day
    // until the reset.
    FiltroGiornoAttivo = true;
    BitBtn2Click();
}

void TfrmGrigliaCalendario::spdInserisciClick()
{
    forms::DetailForm *editor = dettaglio();
    // Without a registered editor nothing is appended.
    if (!editor) return;
    db::Query *q = dataset();
    // A pending edit is cancelled so that the append starts from browsing.
    if (q->isEditing()) q->cancel();
    // The Id of the current row, or 0 when the list is empty; 0 also means no row is restored
    // later.
    const qint64 prima = q->isEmpty() ? 0 : q->fieldByName(QStringLiteral("Id")).asLargeInt();
    // The search boxes keep their text; the new entry must be seen while it is edited. An
    // unfiltered list keeps its row, which an abandoned entry gives back.
    if (!q->filter().isEmpty()) q->setFilter(QString());
    // The count before the append tells afterwards whether the new row stayed: 5 rows become 6,
    // and a count back at 5 means it was dropped.
    const int righe = q->recordCount();
    q->append();
    try {
        q->fieldByName(QStringLiteral("Data")).setValue(MonthCalendar1->selectedDate());
        q->fieldByName(QStringLiteral("Storico")).setAsBoolean(ModalitaStorico);
        q->fieldByName(QStringLiteral("Conclusa")).setAsBoolean(false);
        // Custom defaults of "Calendario" are applied last, after the day, Storico and Conclusa.
        common::ImpostaValoriPredefiniti(QStringLiteral("Calendario"), *q, *form_DB->TablePersonalizzazioni);
    } catch (const db::DbError &e) {
        // The append is cancelled so that no half-filled row remains in the list.
        q->cancel();
        ui::reportDbError(e, this);
        return;
    } catch (const std::exception &e) {
        // A default value of the calendar that does not convert.
        q->cancel();
        forms::avvisa(this, QString::fromUtf8(e.what()), forms::kErrore);
        return;
    }
    // Stored by the editor's first save, or dropped by its "Annulla".
    editor->DatiModificati = true;
    editor->mostra(true);
    // An entry abandoned gives the list back the row it stood on.
    if (q->recordCount() == righe && prima > 0 && !q->locate(QStringLiteral("Id"), prima)) q->first();
}

void TfrmGrigliaCalendario::spdAvantiClick()
{
    db::Query *q = dataset();
    // In choice mode, "Avanti" keeps the list form's meaning of picking the row.
    if (ModalitaScelta) {
        forms::ListForm::spdAvantiClick();
        return;
    }
    // An empty list or a missing editor does nothing.
    if (q->recordCount() < 1 || !dettaglio()) return;
    dettaglio()->mostra(false);
    // Whatever the editor left unposted is cancelled before the reload, so the re-read shows the
    // stored data.
    if (q->isEditing()) q->cancel();
    // The dataset is re-read and put back on the same Id.
    common::RicaricaDataset(*q, QStringLiteral("Id"));
}

void TfrmGrigliaCalendario::spdEsportaCalendarioClick()
{
    db::Query *q = dataset();
    // The text is built from the rows currently listed, as filtered and sorted, before the file is
    // chosen.
    const QString testo =
        calendario::testoICal(calendario::voci(*q), core::Clock::instance().today(), core::Clock::instance().now());
    if (!q->isEmpty()) q->last();
    QString file = ui::Dialogs::instance().saveFile(this, QStringLiteral("Esporta calendario"), QStringLiteral("Calendario.ics"),
                                                    QStringLiteral("Files Ical (*.ics)"));
    // A cancelled dialog writes nothing.
    if (file.isEmpty()) return;
    // Example: "agenda" becomes "agenda.ics", while "agenda.txt" keeps its own extension.
    if (common::EstensioneFile(file).isEmpty()) file += QStringLiteral(".ics");
    try {
        common::ScriviFileTesto(file, testo, false);
    } catch (const std::exception &e) {
        // A failed write is shown in a message; the error does not propagate past this handler.
        ui::showError(QStringLiteral("Attenzione il file del calendario non è stato scritto.\n") + QString::fromUtf8(e.what()),
                      forms::kErrore, this);
    }
}

namespace {
// Created once at start-up, in the program's order.
const bool frmGrigliaCalendarioRegistrato = forms::registra(frmGrigliaCalendario, "frmGrigliaCalendario",
                                        {.dettaglio = QStringLiteral("frmCalendario"),
                                         .griglie = {{QStringLiteral("frmGrigliaCalendario")}}})
                        && forms::registra(frmCalendario, "frmCalendario");
} // namespace

#include "moc_GrigliaCalendario.cpp"
