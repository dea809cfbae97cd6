/*
 * A dialog that searches the public-administration register with eight boxes and copies the chosen
 * office into the customer row being edited. "cerca", or Enter in a box, closes the result query
 * `TablePA_fatturazioneElettronica`, builds its SQL from the boxes with `ricerca_pa::sql` and
 * reopens it; "reset" empties the boxes and closes it. "Avanti", or a double click, writes the
 * office's fields into `Table7`'s current row, saves it through `clienti::salva`, reloads the open
 * document datasets when some were reformatted, and accepts. The grid's layout is saved, reset and
 * restored under one key through `TableGriglie`.
 */
#include "TrovaPA.h"

#include "common/GridLayouts.h"
#include "common/RecordHelpers.h"
#include "data/DB.h"
#include "einvoice/services/RicercaPA.h"
#include "masterdata/services/Clienti.h"
#include "db/DbError.h"
#include "widgets/FieldLink.h"
#include "forms/Family.h"
#include "forms/Registro.h"
#include "widgets/DBGrid.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Both the dialog's `helpContext` property and `spdHelpClick` use this value.
const int kContestoGuida = 8900;
// The same string the registration gives as the grid key, so saving, resetting and restoring at
// start-up use one stored layout.
const QString kNomeGriglia = QStringLiteral("frmTrovaPA");

// What a name, an address of the customer can hold.
const int kLunghezzaNome = 80, kLunghezzaVia = 60;

// The query that the search rebuilds and that "Avanti" reads the office from.
db::Query *risultato() { return form_DB->TablePA_fatturazioneElettronica; }

} // namespace

TfrmTrovaPA::TfrmTrovaPA(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTrovaPA"));
    setWindowTitle(QStringLiteral("Trova Pubblica Amministrazione"));
    setProperty("helpContext", kContestoGuida);
    resize(1000, 600);
    auto *layout = new QVBoxLayout(this);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    spdHelp = ui::pulsanteAiuto(this);
    spdIndietro = ui::pulsanteIndietro(this);
    spdAvanti = ui::toolButton(this, QStringLiteral("spdAvanti"), QStringLiteral("Avanti"),
                               QStringLiteral("Copia i dati della P.A. scelta nel Cliente"), "go-next", QStyle::SP_ArrowForward);
    for (QToolButton *b : {spdHelp, spdIndietro, spdAvanti}) ToolBar1->addWidget(b);
    layout->addWidget(ToolBar1);

    auto *gruppo = new QGroupBox(QStringLiteral("Cerca"), this);
    auto *griglia = new QGridLayout(gruppo);
    // The label order is the criteria order: box `i` fills `criteri[i]`. The eight initializers
    // also make `NumeroCaselle` at least eight, so `m_caselle[7]` below exists.
    const char *etichette[ricerca_pa::NumeroCaselle] = {"Comune", "Desc. PA", "Cod. univoco", "Ufficio",
                                                        "Cod. fiscale", "Provincia", "Indirizzo", "Tipologia"};
    for (int i = 0; i < ricerca_pa::NumeroCaselle; ++i) {
        auto *box = new QLineEdit(gruppo);
        // The object names run from "Edit1" to "Edit8", one above the box's index.
        box->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        auto *etichetta = new QLabel(QString::fromUtf8(etichette[i]), gruppo);
        etichetta->setBuddy(box);
        griglia->addWidget(etichetta, 0, i);
        griglia->addWidget(box, 1, i);
        // The dialog's `eventFilter` colours the box's focus and handles Enter, Up and Down.
        box->installEventFilter(this);
        m_caselle << box;
    }
    Edit1 = m_caselle[0], Edit2 = m_caselle[1], Edit3 = m_caselle[2], Edit4 = m_caselle[3];
    Edit5 = m_caselle[4], Edit6 = m_caselle[5], Edit7 = m_caselle[6], Edit8 = m_caselle[7];
    Edit6->setMaximumWidth(60);
    BitBtn2 = new QPushButton(QStringLiteral("cerca"), gruppo);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("reset"), gruppo);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    // Neither button becomes the dialog's default, so Enter pressed outside the boxes presses
    // neither.
    for (QPushButton *b : {BitBtn2, BitBtn3}) b->setAutoDefault(false);
    // The two buttons sit on the boxes' row, to the right of the last box.
    griglia->addWidget(BitBtn2, 1, ricerca_pa::NumeroCaselle);
    griglia->addWidget(BitBtn3, 1, ricerca_pa::NumeroCaselle + 1);
    layout->addWidget(gruppo);

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(form_DB->SourcePA_fatturazioneElettronica);
    DBGrid1->addColumn(QStringLiteral("Comune"), QStringLiteral("Comune"), 140);
    DBGrid1->addColumn(QStringLiteral("DescrizionePA"), QStringLiteral("Descrizione P.A. "), 260);
    DBGrid1->addColumn(QStringLiteral("DescrizioneUfficio"), QStringLiteral("Ufficio"), 220);
    DBGrid1->addColumn(QStringLiteral("codice_univoco"), QStringLiteral("Cod.Univoco"), 90);
    DBGrid1->addColumn(QStringLiteral("tipologia_istat"), QStringLiteral("Tipologia"), 160);
    DBGrid1->addColumn(QStringLiteral("indirizzo"), QStringLiteral("Indirizzo"), 200);
    DBGrid1->addColumn(QStringLiteral("cf"), QStringLiteral("cod.fiscale"), 110);
    DBGrid1->addColumn(QStringLiteral("Provincia"), QStringLiteral("Prov."), 45);
    layout->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    // These are the grid's context-menu actions for its saved layout.
    SalvaGriglia1 = PopupMenu1->addAction(QStringLiteral("Salva Griglia"), this, &TfrmTrovaPA::SalvaGriglia1Click);
    EliminaColonna1 = PopupMenu1->addAction(QStringLiteral("Elimina Colonna"), this, &TfrmTrovaPA::EliminaColonna1Click);
    ResetGriglia1 = PopupMenu1->addAction(QStringLiteral("Reset Griglia"), this, &TfrmTrovaPA::ResetGriglia1Click);
    DBGrid1->setPopupMenu(PopupMenu1);

    connect(spdHelp, &QToolButton::clicked, this, &TfrmTrovaPA::spdHelpClick);
    connect(spdIndietro, &QToolButton::clicked, this, &TfrmTrovaPA::spdIndietroClick);
    connect(spdAvanti, &QToolButton::clicked, this, &TfrmTrovaPA::spdAvantiClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmTrovaPA::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmTrovaPA::BitBtn3Click);
    connect(DBGrid1, &ui::DBGrid::doubleClicked, this, &TfrmTrovaPA::DBGrid1DblClick);
    connect(DBGrid1, &ui::DBGrid::titleClicked, this, &TfrmTrovaPA::DBGrid1TitleClick);
}

void TfrmTrovaPA::showEvent(QShowEvent *e)
{
    // The maximized state is set again at every show, so the dialog reopens maximized even after
    // the user restored its size.
    setWindowState(windowState() | Qt::WindowMaximized);
    QDialog::showEvent(e);
}

bool TfrmTrovaPA::eventFilter(QObject *watched, QEvent *e)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    // Only the eight search boxes are handled here; every other object goes to the base filter.
    if (!box || !m_caselle.contains(box)) return QDialog::eventFilter(watched, e);
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        QPalette p = box->palette();
        // The focused box turns cyan and goes back to white when it loses focus. The event is not
        // consumed, so the box still handles it.
        p.setColor(QPalette::Base, e->type() == QEvent::FocusIn ? QColor(0, 255, 255) : QColor(Qt::white));
        box->setPalette(p);
    } else if (e->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent *>(e)->key();
        // Enter starts the search and is consumed, so it goes no further.
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
            BitBtn2Click();
            return true;
        }
        // Down and Up move focus forward and back, as Tab and Shift+Tab do, and are consumed.
        if (tasto == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        if (tasto == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TfrmTrovaPA::BitBtn2Click()
{
    db::Query *q = risultato();
    // The result is closed before anything is checked, so both refusals below leave the grid
    // without the previous search's rows.
    q->close();
    ricerca_pa::Criteri criteri;
    for (int i = 0; i < ricerca_pa::NumeroCaselle; ++i) criteri[i] = m_caselle[i]->text();
    // There is no SQL when the boxes give no criteria.
    const std::optional<QString> sql = ricerca_pa::sql(criteri);
    if (!sql) {
        forms::avvisa(this, QStringLiteral("Attenzione ! E' necessario inserire i criteri di ricerca !"), forms::kAvviso);
        return;
    }
    // The register's rows are not shipped with a new archive: say so rather than find nothing.
    if (ricerca_pa::registroVuoto(form_DB->Connessione)) {
        forms::avvisa(this,
                      QStringLiteral("Attenzione ! L'archivio delle Pubbliche Amministrazioni è vuoto: "
                                     "non ci sono uffici in cui cercare."),
                      forms::kAvviso);
        return;
    }
    q->setSql(*sql);
    // `first()` makes the first office current, ready for "Avanti".
    q->open();
    q->first();
}

void TfrmTrovaPA::BitBtn3Click()
{
    for (QLineEdit *b : m_caselle) b->clear();
    risultato()->close();
    // The filter is cleared along with the boxes, so the next search starts without one.
    risultato()->setFilter(QString());
}

void TfrmTrovaPA::spdAvantiClick()
{
    db::Query *pa = risultato();
    // Without an open result with a row, there is no office to copy.
    if (!pa->isActive() || pa->isEmpty()) return;
    db::Query *cliente = form_DB->Table7;
    // Without an open customer row, there is nothing to copy into.
    if (!cliente->isActive() || cliente->isEmpty()) return;
    if (!forms::chiedi(this, QStringLiteral("Posso sovrascrivere i dati della PA scelta con quelli del Cliente ? Vuoi proseguire ?")))
        return;
    const auto valore = [pa](const char *colonna) { return pa->fieldByName(QLatin1String(colonna)).value(); };
    // A null value stays null; any other is cut to `lunghezza` characters, so a 95-character
    // `DescrizionePA` keeps its first 80.
    const auto tagliato = [pa](const char *colonna, int lunghezza) {
        const db::Field f = pa->fieldByName(QLatin1String(colonna));
        return f.isNull() ? QVariant() : QVariant(f.asString().left(lunghezza));
    };
    // A row already in edit is not put into edit again, so its pending changes are kept.
    if (!cliente->isEditing()) cliente->edit();
    const auto scrivi = [cliente](const char *colonna, const QVariant &v) { cliente->fieldByName(QLatin1String(colonna)).setValue(v); };
    scrivi("Cliente", tagliato("DescrizionePA", kLunghezzaNome));
    scrivi("NominativoDocumenti", tagliato("DescrizionePA", kLunghezzaNome));
    scrivi("NominativoVisualizzato", tagliato("DescrizionePA", kLunghezzaNome));
    scrivi("Comune_id", valore("Comune_id"));
    scrivi("Citta", valore("Comune"));
    scrivi("Cap", valore("cap"));
    scrivi("CodFiscale", valore("cf"));
    scrivi("CodiceUnivocoUfficio", valore("codice_univoco"));
    scrivi("PubblicaAmministrazione", true);
    scrivi("Via", tagliato("indirizzo", kLunghezzaVia));
    scrivi("DestinazioneMerce", valore("DescrizioneUfficio"));
    // Saved as the customer detail saves: its documents not yet exported take the public
    // administration's format in the same transaction.
    clienti::EsitoSalvataggio esito;
    // `clienti::salva` runs the lambda, which posts `Table7` by "Id". A `DbError` is shown and the
    // dialog stays open.
    try {
        esito = clienti::salva(form_DB->Connessione, cliente->fieldByName(QStringLiteral("Id")).asLargeInt(), true, false,
                               [cliente] { return common::SalvaRecord(*cliente, QStringLiteral("Id")); });
    } catch (const db::DbError &e) {
        ui::reportDbError(e, this);
        return;
    }
    // When the save was refused, the dialog stays open.
    if (!esito.salvato) return;
    // The open invoice and credit-note datasets are reloaded by "ID" so that they show the format
    // their documents were given.
    if (esito.documentiRiformattati > 0)
        for (db::Query *d : {form_DB->Table3, form_DB->TableNotaCredito})
            if (d->isActive()) common::RicaricaDataset(*d, QStringLiteral("ID"));
    accept();
}

void TfrmTrovaPA::DBGrid1DblClick() { spdAvantiClick(); }

// Rejecting closes the dialog without saving anything.
void TfrmTrovaPA::spdIndietroClick() { reject(); }

void TfrmTrovaPA::spdHelpClick() { ui::apriGuida(kContestoGuida); }

// Sorts the result by the clicked column.
void TfrmTrovaPA::DBGrid1TitleClick(const QString &campo)
{
    db::Query *q = risultato();
    if (!q->isActive()) return;
    // The direction follows the previous sort, whatever column it named.
    q->setSort(campo + (q->sort().endsWith(QLatin1String("ASC")) ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
}

void TfrmTrovaPA::SalvaGriglia1Click()
{
    // Stores the grid's current layout under `kNomeGriglia` for this computer in `TableGriglie`.
    common::SalvaGriglia(kNomeGriglia, *DBGrid1, *form_DB->TableGriglie, false, NomeComputerLocale);
}

void TfrmTrovaPA::EliminaColonna1Click()
{
    // A negative index means no column is selected, and then nothing is removed.
    const int col = DBGrid1->selectedColumn();
    if (col >= 0) DBGrid1->removeColumn(col);
}

void TfrmTrovaPA::ResetGriglia1Click()
{
    // Loads the layout stored under `kNomeGriglia`, then saves what was loaded back, so the reset
    // layout is the one kept.
    common::CaricaGriglia(kNomeGriglia, *DBGrid1, *form_DB->TableGriglie, true, false, NomeComputerLocale);
    SalvaGriglia1Click();
}

namespace {
// Created once at start-up, in the program's order; its grid's layout is restored then.
const bool frmTrovaPARegistrato = forms::registra(frmTrovaPA, "frmTrovaPA", {.griglie = {{QStringLiteral("frmTrovaPA")}}});
} // namespace

#include "moc_TrovaPA.cpp"
