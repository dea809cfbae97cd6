/*
 * Edits one vehicle of the fleet as a titled detail form with a general page and four sub-pages:
 * deadlines, fuel cards, costs and refuellings. Each sub-page is a grid over its own table, with
 * delete, add, print and edit buttons wired to the slots below. Moving to any sub-page goes
 * through a save of the vehicle, and new sub-rows get the vehicle's ID from TableVetture. After
 * changes to costs or refuellings, btnTotaliClick recomputes the three totals of the general page
 * and writes them into the vehicle row for its next save. Refuellings are appended here and then
 * opened in frmVettureCarburante; deleting one reloads TableCisterne.
 */
#include "VettureDettaglio.h"
#include "ListaTitolari.h"
#include "SceltaCisterna.h"
#include "Vetture.h"
#include "VettureCarburante.h"
#include "VettureCosti.h"
#include "VettureScadenze.h"
#include "VettureSchede.h"

#include "common/RecordHelpers.h"
#include "common/SqlText.h"
#include "common/TextUtils.h"
#include "SottoRiga.h"
#include "data/DB.h"
#include "db/DataSource.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "forms/Registro.h"
#include "operations/services/Rifornimento.h"
#include "operations/services/Vetture.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBText.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"
#include "widgets/EditingHelper.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>


TfrmVettureDettaglio::TfrmVettureDettaglio(QWidget *parent)
    : DettaglioTitolare(configTitolare("frmVettureDettaglio", "Vetture", 2000, form_DB->TableVetture, form_DB->SourceVetture),
                        parent)
{
    // The form has a minimum size so that the general page and the grids fit.
    setMinimumSize(820, 560);
    // Toolbar: the two prints before "Indietro".
    SpeedButton16 = ui::toolButton(this, QStringLiteral("SpeedButton16"), QStringLiteral("Fatture di Acquisto"),
                                  QStringLiteral("Stampa le fatture di acquisto della Vettura"), "document-print",
                                  QStyle::SP_FileDialogListView);
    spdStampa = ui::toolButton(this, QStringLiteral("spdStampa"), QStringLiteral("Stampa"),
                              QStringLiteral("Stampa la scheda della vettura"), "document-print", QStyle::SP_FileIcon);
    inBarra({SpeedButton16, spdStampa});
    connect(SpeedButton16, &QToolButton::clicked, this, &TfrmVettureDettaglio::SpeedButton16Click);
    connect(spdStampa, &QToolButton::clicked, this, &TfrmVettureDettaglio::spdStampaClick);

    aggiungiPagina(QStringLiteral("TabSheet1"), QStringLiteral("  Generale  "));
    DBEdit1 = aggiungiEdit(QStringLiteral("DBEdit1"), QStringLiteral("Targa"), QStringLiteral("Targa"));
    DBEdit3 = aggiungiEdit(QStringLiteral("DBEdit3"), QStringLiteral("Numero Telaio"), QStringLiteral("NumTelaio"));
    // Arguments of lookupConPulsanti: name, label, bound field, source, key field, shown field,
    // list form, the two button names, and the noun used in the button hints. Marca and Colore
    // store the Descrizione text itself, while Veicolo, Trasportatore and Carburante store an Id.
    DBLookupComboBox2 = lookupConPulsanti("DBLookupComboBox2", "Marca", "Modello", form_DB->SourceModelli, "Descrizione", "Descrizione",
                               "frmModelli", "SpeedButton3", "SpeedButton7", "la Marca");
    DBLookupComboBox3 = lookupConPulsanti("DBLookupComboBox3", "Veicolo", "Veicolo_ID", form_DB->SourceVeicoli, "Id", "Descrizione",
                               "frmVeicoli", "SpeedButton8", "SpeedButton9", "il Veicolo");
    DBLookupComboBox1 = lookupConPulsanti("DBLookupComboBox1", "Colore", "Colore", form_DB->SourceColori, "Descrizione", "Descrizione",
                               "frmGrigliaColori", "SpeedButton10", "SpeedButton11", "il Colore");
    DBEdit5 = aggiungiEdit(QStringLiteral("DBEdit5"), QStringLiteral("Cilindrata"), QStringLiteral("Cilindrata"));
    DBLookupComboBox4 = lookupConPulsanti("DBLookupComboBox4", "Trasportatore", "Personale_ID", form_DB->SourcePersonale, "Id", "Personale",
                               "frmGrigliaPersonale", "SpeedButton12", "SpeedButton13", "il Trasportatore");
    DBLookupComboBox5 = lookupConPulsanti("DBLookupComboBox5", "Carburante", "Carburante_id", form_DB->SourceCarburanti, "Id",
                               "Descrizione", "frmGrigliaCarburanti", "SpeedButton20", "SpeedButton22", "il Carburante");
    DBEdit6 = aggiungiEdit(QStringLiteral("DBEdit6"), QStringLiteral("Tot. Chilometri"), QStringLiteral("Chilometri"));
    DBEdit4 = aggiungiEdit(QStringLiteral("DBEdit4"), QStringLiteral("Data Immatricolazione"), QStringLiteral("DataImmatricolazione"));
    // The data folder with its two buttons on one row.
    DBEdit7 = aggiungiEdit(QStringLiteral("DBEdit7"), QStringLiteral("Cartella Dati"), QStringLiteral("CartellaServer"));
    // cartellaDati sets SpeedButton25 and SpeedButton26 through its reference arguments, so the
    // connects below must come after this call.
    cartellaDati(DBEdit7, "SpeedButton25", "SpeedButton26", SpeedButton25, SpeedButton26);
    connect(SpeedButton25, &QToolButton::clicked, this, &TfrmVettureDettaglio::SpeedButton25Click);
    connect(SpeedButton26, &QToolButton::clicked, this, &TfrmVettureDettaglio::SpeedButton26Click);
    DBEdit8 = aggiungiEdit(QStringLiteral("DBEdit8"), QStringLiteral("Tassa circolaz. annua"), QStringLiteral("TassaCircolazioneAnnua"));
    DBEdit9 = aggiungiEdit(QStringLiteral("DBEdit9"), QStringLiteral("Assicurazione"), QStringLiteral("Assicurazione"));
    DBEdit10 = aggiungiEdit(QStringLiteral("DBEdit10"), QStringLiteral("Note"), QStringLiteral("Note"));
    // Each total is a read-only text bound to a field of the vehicle row, which btnTotaliClick
    // fills.
    auto totale = [this](const char *nome, const char *etichetta, const char *campo) {
        auto *t = new ui::DBText(this);
        t->setObjectName(QString::fromLatin1(nome));
        t->setDataSource(form_DB->SourceVetture);
        t->setDataField(QString::fromLatin1(campo));
        aggiungiRiga(QString::fromUtf8(etichetta), t);
        return t;
    };
    DBText1 = totale("DBText1", "Totale Costi di manutenzione", "TotaleCostoManutenzione");
    DBText2 = totale("DBText2", "Totale Costi di Carburante", "TotaleCarburante");
    DBText3 = totale("DBText3", "Totale Litri di Carburante", "TotaleLitriCarburante");

    // Each call pairs a field with the message given when it is left empty.
    richiesto(DBEdit1, QStringLiteral("Attenzione manca la Targa"));
    richiesto(DBEdit4, QStringLiteral("Attenzione manca la Data di immatricolazione"));
    richiesto(DBLookupComboBox5, QStringLiteral("Attenzione manca il Carburante"));
    richiesto(DBEdit8, QStringLiteral("Attenzione manca la Tassa di circolazione annua"));
    richiesto(DBEdit9, QStringLiteral("Attenzione manca l' Assicurazione"));
    richiesto(DBEdit5, QStringLiteral("Attenzione manca il consumo al litro"));

    // The plate edit is filtered so that leaving it can trigger the duplicate check in
    // DBEdit1Exit.
    DBEdit1->installEventFilter(this);
    connect(DBLookupComboBox2, &ui::DBLookupComboBox::picked, this, &TfrmVettureDettaglio::DBLookupComboBox2Click);
    connect(DBLookupComboBox3, &ui::DBLookupComboBox::picked, this, &TfrmVettureDettaglio::DBLookupComboBox3Click);
    // Emptying the type empties its copied name too; every emptied lookup is a change.
    connect(DBLookupComboBox3, &ui::DBLookupComboBox::cleared, this, [this] {
        db::Query *q = dataset();
        if (q->isEmpty()) return;
        q->edit();
        // Both the copied description and the ID are cleared, so the row keeps no name for an
        // emptied type.
        q->fieldByName(QStringLiteral("VeicoloDesc")).clear();
        q->fieldByName(QStringLiteral("Veicolo_ID")).clear();
    });
    // Emptying any of the five lookups counts as a change to the vehicle.
    modificaSeSvuotati({DBLookupComboBox1, DBLookupComboBox2, DBLookupComboBox3, DBLookupComboBox4, DBLookupComboBox5});

    // The four sub-pages.
    using F = TfrmVettureDettaglio;
    // Arguments of sottoPagina: tab, caption, group box, grid, source, button names, print hint
    // and columns (field, title, width). Then come the widget pointers it fills and the four
    // slots. The names, pointers and slots all follow the same order: delete, add, print, edit.
    sottoPagina({"TabSheet2", "  Scadenze  ", "GroupBox2", "DBGrid2", form_DB->SourceVettureScadenze,
                 {"spdEliminaDett", "spdInserisciDett", "SpeedButton1", "spdAvantiDett"},
                 "Stampa elenco scadenze",
                 {{"Descrizione", "Scadenza", 220},
                  {"DataScadenza", "Data Scadenza", 110},
                  {"DataAvviso", "Data Avviso", 110},
                  {"Note", "Note", 260}}},
                {GroupBox2, DBGrid2, spdEliminaDett, spdInserisciDett, &SpeedButton1, spdAvantiDett}, &F::spdEliminaDettClick,
                &F::spdInserisciDettClick, &F::SpeedButton1Click, &F::spdAvantiDettClick);
    // A deadline not done whose notice date has passed is painted red.
    coloraScadenze(DBGrid2, form_DB->TableVettureScadenze, false);
    // The card page works like the deadlines page, over the fuel card source.
    sottoPagina({"TabSheet3", "  Schede  ", "GroupBox1", "DBGrid1", form_DB->SourceVettureSchede,
                 {"SpeedButton2", "SpeedButton4", "SpeedButton5", "SpeedButton6"},
                 "Stampa elenco schede",
                 {{"Scheda", "Scheda", 200}, {"Numero", "Numero", 160}, {"Pin", "Pin", 80}, {"Note", "Note", 260}}},
                {GroupBox1, DBGrid1, SpeedButton2, SpeedButton4, &SpeedButton5, SpeedButton6}, &F::SpeedButton2Click,
                &F::SpeedButton4Click, &F::SpeedButton5Click, &F::SpeedButton6Click);
    // The cost page works the same way; its changes also refresh the vehicle's totals.
    sottoPagina({"TabSheet4", "  Costi  ", "GroupBox4", "DBGrid4", form_DB->SourceVettureCosti,
                 {"SpeedButton18", "SpeedButton19", "SpeedButton23", "SpeedButton21"},
                 "Stampa elenco Costi",
                 {{"Data", "Data", 110}, {"TipologiaCosto", "Tipologia", 200}, {"Importo", "Importo", 100}, {"Note", "Note", 260}}},
                {GroupBox4, DBGrid4, SpeedButton18, SpeedButton19, &SpeedButton23, SpeedButton21}, &F::SpeedButton18Click,
                &F::SpeedButton19Click, &F::SpeedButton23Click, &F::SpeedButton21Click);
    // The button stays hidden; btnTotaliClick is reached through the cost and refuelling slots.
    btnTotali = ui::toolButton(GroupBox4, QStringLiteral("btnTotali"), QStringLiteral("totali Costi"), QString(),
                               "accessories-calculator", QStyle::SP_FileIcon);
    btnTotali->setVisible(false);
    connect(btnTotali, &QToolButton::clicked, this, &TfrmVettureDettaglio::btnTotaliClick);
    // The refuelling page's add, edit and delete slots also refresh the totals, and its delete
    // also refreshes the tank stock.
    sottoPagina({"TabSheet5", "  Carburante  ", "GroupBox3", "DBGrid3", form_DB->SourceVettureCarburante,
                 {"SpeedButton14", "SpeedButton15", "SpeedButton24", "SpeedButton17"},
                 "Stampa elenco carburanti ",
                 {{"Data", "Data", 110}, {"Litri", "Litri", 90}, {"Importo", "Importo", 100}, {"Cisterna", "Cisterna", 160},
                  {"Note", "Note", 220}}},
                {GroupBox3, DBGrid3, SpeedButton14, SpeedButton15, &SpeedButton24, SpeedButton17}, &F::SpeedButton14Click,
                &F::SpeedButton15Click, &F::SpeedButton24Click, &F::SpeedButton17Click);

    // Every sub-page is reached through a save of the vehicle.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfrmVettureDettaglio::PageControl1Change);
}

// Gives 0 when the vehicle table is empty; every sub-row slot reads the owner ID through this.
qint64 TfrmVettureDettaglio::idVettura() const
{
    db::Query *q = form_DB->TableVetture;
    return q->isEmpty() ? 0 : q->fieldByName(QStringLiteral("ID")).asLargeInt();
}

void TfrmVettureDettaglio::showEvent(QShowEvent *e)
{
    // The lookup buttons are enabled before the base show runs, so the form appears with them
    // already set.
    abilitaPulsantiLookup();
    forms::DetailForm::showEvent(e);
}

bool TfrmVettureDettaglio::eventFilter(QObject *watched, QEvent *e)
{
    // Leaving the field, not the window (another window coming up, the editor closing).
    if (watched == DBEdit1 && ui::uscitaUtente(e)) DBEdit1Exit();
    // The event is always passed on to the base filter, so the edit still gets its normal
    // handling.
    return forms::DetailForm::eventFilter(watched, e);
}

void TfrmVettureDettaglio::PageControl1Change()
{
    // Every sub-page is reached through a save of the vehicle; after a failed check the page
    // stays, empty, until a later change of page saves it.
    salvaPerSottoPagina(PageControl1->currentIndex() > 0 && isVisible(), [this] { spdSalvaClick(); });
}

// Counts the other vehicles with the same plate, excluding the current ID, and only warns without
// blocking the save. For example, two other rows with the plate give "già presente in altri 2
// Record."
void TfrmVettureDettaglio::DBEdit1Exit()
{
    const QString targa = DBEdit1->text();
    if (targa.isEmpty() || dataset()->isEmpty()) return;
    const int n = vetture::targheUguali(form_DB->Connessione, targa, idVettura());
    if (n > 0)
        forms::avvisa(this, QStringLiteral("Attenzione la targa ") + targa + QStringLiteral(" è già presente in altri ")
                                + QString::number(n) + QStringLiteral(" Record."),
                      QStringLiteral("Attenzione si è caricato una Targa già presente in archivio"));
}

void TfrmVettureDettaglio::DBLookupComboBox2Click()
{
    // Modello holds the make's description, because the make lookup stores Descrizione.
    const QString marca = dataset()->fieldByName(QStringLiteral("Modello")).asString();
    // The type lookup offers only the types of the make.
    if (!marca.isEmpty())
        form_DB->TableVeicoli->setFilter(QStringLiteral("Modello = '") + common::RaddoppiaApici(marca) + QStringLiteral("'"));
    DatiModificati = true;
}

// The shown text and the Id are copied into the vehicle row. The Id is read from TableVeicoli's
// current row, not from the combo.
void TfrmVettureDettaglio::DBLookupComboBox3Click()
{
    db::Query *q = dataset();
    q->edit();
    if (!DBLookupComboBox3->currentText().isEmpty()) {
        q->fieldByName(QStringLiteral("VeicoloDesc")).setAsString(DBLookupComboBox3->currentText());
        q->fieldByName(QStringLiteral("Veicolo_ID")).setValue(form_DB->TableVeicoli->fieldByName(QStringLiteral("Id")).value());
    } else {
        q->fieldByName(QStringLiteral("VeicoloDesc")).clear();
        q->fieldByName(QStringLiteral("Veicolo_ID")).clear();
    }
    DatiModificati = true;
}

void TfrmVettureDettaglio::SpeedButton25Click() { scegliCartella(); }

void TfrmVettureDettaglio::SpeedButton26Click() { apriCartella(); }

// Each print hands stampaSottoRiga the table whose current row or list is printed, together with a
// report number.
void TfrmVettureDettaglio::SpeedButton16Click() { stampaSottoRiga(form_DB->TableVetture, 57); }
void TfrmVettureDettaglio::spdStampaClick() { stampaSottoRiga(form_DB->TableVetture, 48); }
void TfrmVettureDettaglio::SpeedButton1Click() { stampaSottoRiga(form_DB->TableVettureScadenze, 49); }
void TfrmVettureDettaglio::SpeedButton5Click() { stampaSottoRiga(form_DB->TableVettureSchede, 50); }
void TfrmVettureDettaglio::SpeedButton23Click() { stampaSottoRiga(form_DB->TableVettureCosti, 44); }
void TfrmVettureDettaglio::SpeedButton24Click() { stampaSottoRiga(form_DB->TableVettureCarburante, 45); }

// Sums the vehicle's litres, fuel cost and other costs through the service for the current ID. It
// does nothing when the vehicle table is empty.
void TfrmVettureDettaglio::btnTotaliClick()
{
    db::Query *q = form_DB->TableVetture;
    if (q->isEmpty()) return;
    const vetture::Totali t = vetture::totali(form_DB->Connessione, idVettura());
    q->edit();
    q->fieldByName(QStringLiteral("TotaleLitriCarburante")).setValue(t.litri);
    q->fieldByName(QStringLiteral("TotaleCarburante")).setValue(t.carburante);
    q->fieldByName(QStringLiteral("TotaleCostoManutenzione")).setValue(t.costi);
    // Stored by the vehicle's next save ("Indietro" at the latest).
    DatiModificati = true;
}

// Deadlines
void TfrmVettureDettaglio::spdInserisciDettClick()
{
    // iniziaScadenza fills the fields of a new deadline before it is opened.
    aggiungiSottoRiga(this, form_DB->TableVettureScadenze, frmVettureScadenze, sottorighe::Titolare::Vettura, idVettura(), iniziaScadenza);
}

void TfrmVettureDettaglio::spdAvantiDettClick()
{
    // Opens the current deadline in its detail form.
    modificaSottoRiga(form_DB->TableVettureScadenze, frmVettureScadenze);
}

void TfrmVettureDettaglio::spdEliminaDettClick()
{
    // Asks for confirmation before deleting the current deadline.
    eliminaSottoRiga(form_DB->TableVettureScadenze, QStringLiteral("Sei sicuro di voler eliminare la scadenza?"));
}

// Fuel cards
void TfrmVettureDettaglio::SpeedButton4Click() { aggiungiSottoRiga(this, form_DB->TableVettureSchede, frmVettureSchede, sottorighe::Titolare::Vettura, idVettura(), {}); }

void TfrmVettureDettaglio::SpeedButton6Click()
{
    // Opens the current fuel card in its detail form.
    modificaSottoRiga(form_DB->TableVettureSchede, frmVettureSchede);
}

void TfrmVettureDettaglio::SpeedButton2Click()
{
    // Asks for confirmation before deleting the current fuel card.
    eliminaSottoRiga(form_DB->TableVettureSchede, QStringLiteral("Sei sicuro di voler eliminare la Scheda?"));
}

// Costs
void TfrmVettureDettaglio::SpeedButton19Click()
{
    // A new cost is dated today. The totals are recomputed afterwards, even if the add was
    // abandoned.
    aggiungiSottoRiga(this, form_DB->TableVettureCosti, frmVettureCosti, sottorighe::Titolare::Vettura, idVettura(),
                      [](db::Query *q) { q->fieldByName(QStringLiteral("Data")).setValue(oggi()); });
    btnTotaliClick();
}

void TfrmVettureDettaglio::SpeedButton21Click()
{
    // The totals are recomputed only when the edit reports a change.
    if (modificaSottoRiga(form_DB->TableVettureCosti, frmVettureCosti)) btnTotaliClick();
}

void TfrmVettureDettaglio::SpeedButton18Click()
{
    // The totals are recomputed only when the delete went ahead.
    if (eliminaSottoRiga(form_DB->TableVettureCosti, QStringLiteral("Sei sicuro di voler eliminare il Costo ?"))) btnTotaliClick();
}

// Refuellings
void TfrmVettureDettaglio::SpeedButton15Click()
{
    // Does nothing when the refuelling form was not created at start-up.
    if (!frmVettureCarburante) return;
    db::Query *q = form_DB->TableVettureCarburante;
    const qint64 id = idVettura();
    // The filter is cleared before the append so the new row is part of the open set.
    q->setFilter(QString());
    q->append();
    q->fieldByName(QStringLiteral("Vettura_ID")).setAsInteger(id);
    q->fieldByName(QStringLiteral("Data")).setValue(oggi());
    q->fieldByName(QStringLiteral("Litri")).setAsFloat(0);
    // The tank is named while the row is new; its stock moves only when the row is saved.
    if (rifornimenti::lavoraCisterne(form_DB->Connessione) && frmSceltaCisterna) frmSceltaCisterna->exec();
    // KmArrivo starts from the last refuelling's reading when there is one; an invalid QVariant
    // leaves it empty.
    const QVariant km = vetture::kmUltimoRifornimento(form_DB->Connessione, id);
    if (km.isValid()) q->fieldByName(QStringLiteral("KmArrivo")).setValue(km);
    // The new row is saved as a vehicle sub-row before the form opens. If the save fails, the
    // pending row is cancelled and no form is shown.
    if (!salvaSottoRiga(this, *q, sottorighe::Titolare::Vettura, true)) {
        if (q->isEditing()) q->cancel();
        return;
    }
    // The opened form starts marked as modified.
    frmVettureCarburante->DatiModificati = true;
    frmVettureCarburante->mostra(true);
    btnTotaliClick();
}

void TfrmVettureDettaglio::SpeedButton17Click()
{
    // The totals are recomputed only when the refuelling edit reports a change.
    if (modificaSottoRiga(form_DB->TableVettureCarburante, frmVettureCarburante)) btnTotaliClick();
}

void TfrmVettureDettaglio::SpeedButton14Click()
{
    // The lambda captures the connection by reference, and eliminaCorrente calls it with the row's
    // ID to delete through the service.
    db::Connection &c = form_DB->Connessione;
    // The row and the litres it gives back to its tank go in one transaction.
    if (!titolari::eliminaCorrente(this, form_DB->TableVettureCarburante, false,
                                   QStringLiteral("Sei sicuro di voler eliminare il Carburante ?"),
                                   [&c](qint64 id) { rifornimenti::elimina(c, id, rifornimenti::lavoraCisterne(c)); }))
        return;
    // After a confirmed delete the tank list is reloaded whenever it is open, whatever litres were
    // given back.
    if (form_DB->TableCisterne->isActive()) common::RicaricaDataset(*form_DB->TableCisterne, QStringLiteral("ID"));
    btnTotaliClick();
}

namespace {
// Created once at start-up, in the program's order.
const bool frmVettureDettaglioRegistrato = forms::registra(frmVettureDettaglio, "frmVettureDettaglio",
                                        {.griglie = {{QStringLiteral("frmVettureDettaglio_DBGrid1"), QStringLiteral("DBGrid1")},
                                                     {QStringLiteral("frmVettureDettaglio_DBGrid2"), QStringLiteral("DBGrid2")},
                                                     {QStringLiteral("frmVettureDettaglio_DBGrid3"), QStringLiteral("DBGrid3")},
                                                     {QStringLiteral("frmVettureDettaglio_DBGrid4"), QStringLiteral("DBGrid4")}}});
} // namespace

#include "moc_VettureDettaglio.cpp"
