/*
 * Fuel tanks and their loads. The tank list keeps TableCisterneCarico pointed at the current
 * tank's loads. The tank editor's second page edits those loads through frmModificaCisterneRighe.
 * The shared helpers in operazioni delete through a service callback, then re-read the list so it
 * stands on a neighbouring row; after a load moves the stock, the tank's row is refreshed. New
 * tanks and new loads are stored before their editors open. Deletions call the cisterne service by
 * ID instead of deleting the dataset's row.
 */
#include "Cisterne.h"
#include "ModificaCisterneRighe.h"
#include "forms/Registro.h"
#include "operations/services/Cisterne.h"

#include "common/GridLayouts.h"
#include "core/Clock.h"
#include "common/RecordHelpers.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/EditingHelper.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QDateTime>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace operazioni {

bool eliminaERileggi(QWidget *finestra, db::Query *q, const std::function<bool()> &elimina)
{
    // Taken before the delete, because after requery the deleted row's position is all that is
    // left to place the cursor by.
    const int indice = q->currentIndex();
    bool eliminato = false;
    try {
        eliminato = elimina();
    } catch (const db::DbError &e) {
        // Only db::DbError is caught and shown here; eliminato stays false, so the list is neither
        // cancelled nor re-read. Any other exception leaves this function.
        ui::showError(e.message(), QStringLiteral("Messaggio di errore"), finestra);
    }
    if (!eliminato) return false;
    // A pending edit is dropped before requery so that it is neither posted nor lost mid-read.
    if (q->isEditing()) q->cancel();
    q->requery();
    // As a delete of the list does: the row before the deleted one, the first after the first.
    if (!q->isEmpty()) q->setCurrentIndex(std::min(std::max(0, indice - 1), q->recordCount() - 1));
    return true;
}

void rileggiCisterna()
{
    db::Query *q = form_DB->TableCisterne;
    // An inactive or empty tank dataset has no current ID to reload by, so nothing is read.
    if (q->isActive() && !q->isEmpty()) common::RicaricaDataset(*q, QStringLiteral("ID"));
}

} // namespace operazioni

TfrmGrigliaCisterne::TfrmGrigliaCisterne(QWidget *parent)
    : forms::ListForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmGrigliaCisterne");
              c.titolo = QStringLiteral("Cisterne");
              c.helpContext = 7600;
              c.dataset = form_DB->TableCisterne;
              c.source = form_DB->SourceCisterne;
              c.colonne = {{QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 300},
                           {QStringLiteral("Litri"), QStringLiteral("Litri"), 120},
                           {QStringLiteral("Note"), QStringLiteral("Note"), 300}};
              c.ricerca = {{QStringLiteral("Edit1"), QStringLiteral("Descrizione"), QStringLiteral("Descrizione")}};
              c.titoloRicerca = QStringLiteral("Filtra per ");
              c.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare la cisterna?");
              c.descrizioneSpazio = false;
              c.chiavePredefiniti = QStringLiteral("Cisterne");
              c.nomeGriglia = QStringLiteral("frmGrigliaCisterne");
              c.ordinabile = true;
              c.massimizzata = true;
              // With this set, the list's delete skips its question; the editor's "Annulla" relies
              // on that to remove a tank stored by "Aggiungi".
              c.eliminaSenzaConferma = true;
              return c;
          }(),
          parent)
{
}

// Defaults applied after this, in spdInserisciClick, override the zero if they also name Litri.
void TfrmGrigliaCisterne::impostaNuovo() { dataset()->fieldByName(QStringLiteral("Litri")).setAsFloat(0); }

void TfrmGrigliaCisterne::btnRequeryClick()
{
    db::Query *carichi = form_DB->TableCisterneCarico;
    db::Query *q = dataset();
    // With no current tank the ID is 0, and the query then asks for the loads of tank 0.
    const qint64 id = q->isActive() && !q->isEmpty() ? q->fieldByName(QStringLiteral("ID")).asLargeInt() : 0;
    // The filter is cleared before reopening, so a filter left by an earlier use cannot hide the
    // new tank's loads.
    carichi->setFilter(QString());
    carichi->close();
    // The ID is a number from the row, concatenated into the SQL. The newest loads come first.
    carichi->setSql(QStringLiteral("select * from CisterneCarico where Cisterna_ID = ") + QString::number(id)
                    + QStringLiteral(" order by Data desc"));
    carichi->open();
}

void TfrmGrigliaCisterne::spdInserisciClick()
{
    db::Query *q = dataset();
    // BitBtn3Click runs before the append, so it acts on the list as it stood.
    BitBtn3Click();
    q->append();
    impostaNuovo();
    common::ImpostaValoriPredefiniti(config().chiavePredefiniti, *q, *form_DB->TablePersonalizzazioni);
    // Stored before the editor opens, so that its loads can name it.
    if (!common::SalvaNuovoRecord(*q, QStringLiteral("Id"))) {
        if (q->isEditing()) q->cancel();
        return;
    }
    // The editor is marked modified, so it treats the freshly stored tank as unsaved work. Its
    // "Annulla" can then go through the list's delete.
    frmCisterneDettaglio->DatiModificati = true;
    // The loads are re-pointed at the new tank, which has none yet; otherwise the second page
    // would still show the previous tank's loads.
    btnRequeryClick();
    frmCisterneDettaglio->mostra(true);
}

void TfrmGrigliaCisterne::spdAvantiClick()
{
    // In choice mode, or on an empty list, the base behaviour applies; only a real edit needs the
    // loads loaded first.
    if (ModalitaScelta || dataset()->recordCount() < 1) {
        forms::ListForm::spdAvantiClick();
        return;
    }
    btnRequeryClick();
    frmCisterneDettaglio->mostra(false);
}

void TfrmGrigliaCisterne::spdEliminaClick()
{
    db::Query *q = dataset();
    // When EliminaSenzaConferma is set, neither the count check nor the question runs. The isEmpty
    // test below still stops an empty list.
    if (!EliminaSenzaConferma) {
        if (q->recordCount() < 1) return;
        if (!forms::chiedi(this, config().domandaElimina)) return;
    }
    if (q->isEmpty()) return;
    const qint64 id = q->fieldByName(QStringLiteral("ID")).asLargeInt();
    // The delete counts as done only when the service reports at least one tank removed. A result
    // of 0 leaves the list unchanged.
    operazioni::eliminaERileggi(this, q, [id] { return cisterne::eliminaCisterna(form_DB->Connessione, id).cisterne > 0; });
    // This runs whether or not the delete happened, so the loads always follow the tank the list
    // now stands on.
    btnRequeryClick();
}

TfrmCisterneDettaglio::TfrmCisterneDettaglio(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmCisterneDettaglio");
              c.titolo = QStringLiteral("Cisterne");
              c.helpContext = 7500;
              c.dataset = form_DB->TableCisterne;
              c.source = form_DB->SourceCisterne;
              c.conAiuto = true;
              // "Annulla" goes through the list's delete (see EliminaSenzaConferma) instead of
              // only cancelling the row.
              c.annulla = Annulla::TramiteLista;
              // Switching pages saves a modified tank first, so the load buttons on "Righe" work
              // on a stored tank.
              c.salvaCambiandoPagina = true;
              return c;
          }(),
          parent)
{
    aggiungiPagina(QStringLiteral("TabSheet1"), QStringLiteral("   Testata   "));
    aggiungiDescrizione();
    DBEdit1 = aggiungiEdit(QStringLiteral("DBEdit1"), QStringLiteral("Litri"), QStringLiteral("Litri"));
    // The text is the message shown when Litri is missing at save time.
    richiesto(DBEdit1, QStringLiteral("Attenzione manca il numero dei litri"));
    const auto carburante = aggiungiLookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Carburante"),
                                           QStringLiteral("Carburante_ID"), form_DB->SourceCarburanti, QStringLiteral("ID"),
                                           QStringLiteral("Descrizione"),
                                           {QStringLiteral("frmGrigliaCarburanti"),
                                            {QStringLiteral("SpeedButton1"), QStringLiteral("Modifica il tipo di carburante")},
                                            {QStringLiteral("SpeedButton2"), QStringLiteral("Aggiungi un tipo di carburante")}});
    DBLookupComboBox1 = carburante.lookup;
    SpeedButton1 = carburante.modifica;
    SpeedButton2 = carburante.aggiungi;
    // A tank cannot be saved without a fuel type.
    richiesto(DBLookupComboBox1, QStringLiteral("Attenzione manca il tipo di carburante"));
    DBEdit3 = aggiungiEdit(QStringLiteral("DBEdit3"), QStringLiteral("Note"), QStringLiteral("Note"));

    QWidget *righe = aggiungiPagina(QStringLiteral("TabSheet2"), QStringLiteral("   Righe   "));
    auto *barra = new QToolBar(righe);
    barra->setObjectName(QStringLiteral("ToolBar1"));
    spdEliminaDett = ui::toolButton(righe, QStringLiteral("spdEliminaDett"), QStringLiteral("Elimina"),
                                    QStringLiteral("Elimina il carico"), "edit-delete", QStyle::SP_TrashIcon);
    spdInserisciDett = ui::toolButton(righe, QStringLiteral("spdInserisciDett"), QStringLiteral("Aggiungi"),
                                      QStringLiteral("Aggiunge un carico"), "list-add", QStyle::SP_FileDialogNewFolder);
    spdAvantiDett = ui::toolButton(righe, QStringLiteral("spdAvantiDett"), QStringLiteral("Modifica"),
                                   QStringLiteral("Modifica il carico"), "document-edit", QStyle::SP_FileDialogDetailedView);
    for (QToolButton *b : {spdEliminaDett, spdInserisciDett, spdAvantiDett}) barra->addWidget(b);
    aggiungiRiga(QString(), barra);
    DBGrid1 = new ui::DBGrid(righe);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(form_DB->SourceCisterneCarico);
    DBGrid1->addColumn(QStringLiteral("Data"), QStringLiteral("Data"), 100);
    DBGrid1->addColumn(QStringLiteral("Importo"), QStringLiteral("Importo"), 100);
    DBGrid1->addColumn(QStringLiteral("Litri"), QStringLiteral("Litri"), 100);
    DBGrid1->addColumn(QStringLiteral("FatturaDescrizione"), QStringLiteral("Fattura"), 300);
    DBGrid1->setMinimumHeight(240);
    auto *menu = new QMenu(this);
    // Saves the layout under "frmCisterneDettaglio_DBGrid1", the key registered below, so the grid
    // is restored from it at start-up.
    menu->addAction(QStringLiteral("Salva Griglia"), this, &TfrmCisterneDettaglio::SalvaGriglia1Click);
    DBGrid1->setPopupMenu(menu);
    aggiungiRiga(QString(), DBGrid1);

    connect(spdInserisciDett, &QToolButton::clicked, this, &TfrmCisterneDettaglio::spdInserisciDettClick);
    connect(spdAvantiDett, &QToolButton::clicked, this, &TfrmCisterneDettaglio::spdAvantiDettClick);
    connect(spdEliminaDett, &QToolButton::clicked, this, &TfrmCisterneDettaglio::spdEliminaDettClick);
    connect(DBGrid1, &ui::DBGrid::doubleClicked, this, &TfrmCisterneDettaglio::spdAvantiDettClick);
    connect(DBGrid1, &ui::DBGrid::titleClicked, this, &TfrmCisterneDettaglio::DBGrid1TitleClick);
    completa();
    m_editing->markAmountField(DBEdit1);
    resize(720, 480);
}

void TfrmCisterneDettaglio::spdInserisciDettClick()
{
    db::Query *tank = dataset();
    db::Query *q = form_DB->TableCisterneCarico;
    // A load needs a tank ID, so nothing is added while the tank dataset is empty.
    if (tank->isEmpty()) return;
    // The filter is cleared so that the appended load is not hidden by one left on the dataset.
    q->setFilter(QString());
    q->append();
    // Dated today at midnight, with no time of day.
    q->fieldByName(QStringLiteral("Data")).setValue(QDateTime(core::Clock::instance().today(), QTime(0, 0)));
    q->fieldByName(QStringLiteral("Importo")).setAsFloat(0);
    // Stored with no litres: its first save adds them all to the stock.
    q->fieldByName(QStringLiteral("Litri")).setAsFloat(0);
    // This ties the load to the tank's ID; the value is read with asLargeInt and written with
    // setAsInteger.
    q->fieldByName(QStringLiteral("Cisterna_ID")).setAsInteger(tank->fieldByName(QStringLiteral("ID")).asLargeInt());
    if (!common::SalvaNuovoRecord(*q, QStringLiteral("Id"))) {
        if (q->isEditing()) q->cancel();
        return;
    }
    // The load editor is marked modified, so its "Annulla" removes this stored zero-litre load
    // through eliminaCarico.
    frmModificaCisterneRighe->DatiModificati = true;
    frmModificaCisterneRighe->mostra(true);
}

void TfrmCisterneDettaglio::spdAvantiDettClick()
{
    // With no loads there is no current row to edit.
    if (form_DB->TableCisterneCarico->recordCount() < 1) return;
    frmModificaCisterneRighe->mostra(false);
}

void TfrmCisterneDettaglio::spdEliminaDettClick()
{
    db::Query *q = form_DB->TableCisterneCarico;
    if (q->recordCount() < 1) return;
    const qint64 id = q->fieldByName(QStringLiteral("ID")).asLargeInt();
    // The tank's row is re-read only when the service stored the deletion, because only then has
    // the stock changed.
    if (operazioni::eliminaERileggi(this, q, [id] { return cisterne::eliminaCarico(form_DB->Connessione, id).salvato; }))
        operazioni::rileggiCisterna();
}

void TfrmCisterneDettaglio::DBGrid1TitleClick(const QString &campo)
{
    db::Query *q = form_DB->TableCisterneCarico;
    // The direction toggles on the previous sort whatever its column. From "Data ASC", clicking
    // Litri gives "Litri DESC", and clicking Litri again gives "Litri ASC". An empty sort gives
    // ASC.
    q->setSort(campo + (q->sort().endsWith(QLatin1String("ASC")) ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
}

void TfrmCisterneDettaglio::SalvaGriglia1Click()
{
    common::SalvaGriglia(QStringLiteral("frmCisterneDettaglio_DBGrid1"), *DBGrid1, *form_DB->TableGriglie, false,
                         NomeComputerLocale);
}

namespace {
// Created once at start-up, in the program's order; the grid layouts are restored then.
const bool frmGrigliaCisterneRegistrato =
    forms::registra(frmGrigliaCisterne, "frmGrigliaCisterne",
                    {.dettaglio = QStringLiteral("frmCisterneDettaglio"), .griglie = {{QStringLiteral("frmGrigliaCisterne")}}})
    && forms::registra(frmCisterneDettaglio, "frmCisterneDettaglio",
                       {.griglie = {{QStringLiteral("frmCisterneDettaglio_DBGrid1")}}});
} // namespace

#include "moc_Cisterne.cpp"
