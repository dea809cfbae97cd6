// The instalment grid and the side pages of the sales-invoice editor: instalments, the seizure
// the invoice bills, customer orders, transport data, quotes copied into the invoice,
// attachments, and the invoice's cash-book row.
#include "EditorFattura.h"

#include "ModificaAllegati.h"
#include "ModificaOrdiniClienti.h"
#include "common/GridLayouts.h"
#include "common/RecordHelpers.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/DatiCollegati.h"
#include "forms/Family.h"
#include "forms/ListForm.h"
#include "forms/Registro.h"
#include "masterdata/Aspetto.h"
#include "masterdata/Porto.h"
#include "sales/PagineDocumento.h"
#include "sales/services/PreventiFattura.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/EditingHelper.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <stdexcept>

namespace {

using vendite::nuovaGriglia;
using vendite::pulsantePiccolo;

const QString kErrore = QStringLiteral("Messaggio di errore");
const QString kGrigliaScadenze = QStringLiteral("Form7_DBGrid3");

using forms::creata;
using vendite::chiave;
using vendite::mostraModale;
using vendite::ordina;

// Runs a function each time the form is shown.
class AlMostrare : public QObject {
public:
    AlMostrare(QObject *form, std::function<void()> f) : QObject(form), m_f(std::move(f)) { form->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show) m_f();
        return false;
    }

private:
    std::function<void()> m_f;
};

// A group box holding a tool bar and a grid, as the side pages lay them out.
QGroupBox *gruppo(QWidget *parent, const QString &nome, const QString &titolo)
{
    auto *g = new QGroupBox(titolo, parent);
    g->setObjectName(nome);
    new QVBoxLayout(g);
    return g;
}

QToolBar *barra(QGroupBox *g, const QString &nome)
{
    auto *b = new QToolBar(g);
    b->setObjectName(nome);
    g->layout()->addWidget(b);
    return b;
}

} // namespace

// ---------------------------------------------------------------- instalments

QWidget *TForm7::creaGrigliaScadenze()
{
    const vendite::GrigliaScadenze g = vendite::grigliaScadenze(
        this, {550, 101, 123}, QStringLiteral("Le righe azzurre sono state già pagate"),
        {QStringLiteral("spdEliminaPiccolo"), QStringLiteral("spdInserisciPiccolo"), QStringLiteral("spdModificaPiccolo")});
    QWidget *contenitore = g.contenitore;
    spdEliminaPiccolo = g.elimina;
    spdInserisciPiccolo = g.inserisci;
    spdModificaPiccolo = g.modifica;
    // Until the header page places it beside "Data uscita", the seizure button waits here.
    btnSequestri = pulsantePiccolo(contenitore, QStringLiteral("btnSequestri"), QStringLiteral("Sequestri"), "system-search",
                                   QStyle::SP_FileDialogContentsView);
    g.pulsanti->insertWidget(3, btnSequestri);
    DBGrid3 = g.griglia;
    grigliaScadenze = DBGrid3;

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    PopupMenu2->addAction(QStringLiteral("Salva Griglia"), this, &TForm7::MenuItem1Click)->setObjectName(QStringLiteral("MenuItem1"));
    PopupMenu2->addAction(QStringLiteral("Elimina Colonna"), this, &TForm7::MenuItem2Click)->setObjectName(QStringLiteral("MenuItem2"));
    PopupMenu2->addAction(QStringLiteral("Reset Griglia"), this, &TForm7::MenuItem3Click)->setObjectName(QStringLiteral("MenuItem3"));
    DBGrid3->setPopupMenu(PopupMenu2);

    connect(spdEliminaPiccolo, &QToolButton::clicked, this, &TForm7::spdEliminaPiccoloClick);
    connect(spdInserisciPiccolo, &QToolButton::clicked, this, &TForm7::spdInserisciPiccoloClick);
    connect(spdModificaPiccolo, &QToolButton::clicked, this, &TForm7::spdModificaPiccoloClick);
    connect(btnSequestri, &QToolButton::clicked, this, &TForm7::btnSequestriClick);
    connect(DBGrid3, &ui::DBGrid::doubleClicked, this, &TForm7::DBGrid3DblClick);
    connect(DBGrid3, &ui::DBGrid::titleClicked, this, &TForm7::DBGrid3TitleClick);

    new AlMostrare(this, [this] { abilitaPulsantiPagine(); });
    return contenitore;
}

void TForm7::abilitaPulsantiPagine()
{
    const bool dettaglioScadenze = creata("frmScadenziarioDettaglio") != nullptr;
    spdInserisciPiccolo->setEnabled(dettaglioScadenze);
    spdModificaPiccolo->setEnabled(dettaglioScadenze);
    btnSequestri->setEnabled(creata("frmGrigliaSequestri") != nullptr);
    SpeedButton6->setEnabled(frmPorto != nullptr);
    SpeedButton19->setEnabled(frmPorto != nullptr);
    SpeedButton21->setEnabled(frmAspetto != nullptr);
    SpeedButton22->setEnabled(frmAspetto != nullptr);
    SpeedButton23->setEnabled(creata("frmGrigliaPersonale") != nullptr);
    SpeedButton24->setEnabled(creata("frmPersonaleDettaglio") != nullptr);
    SpeedButton18->setEnabled(frmModificaOrdiniClienti != nullptr);
    SpeedButton20->setEnabled(frmModificaOrdiniClienti != nullptr);
    spdInserisciAllegato->setEnabled(frmModifica_Fattura_Allegati != nullptr);
    spdModificaAllegato->setEnabled(frmModifica_Fattura_Allegati != nullptr);
    // The quote lookup is no field of the invoice: it is neither painted nor marks it modified.
    if (m_editing) {
        DBLookupComboBox3->removeEventFilter(m_editing);
        disconnect(DBLookupComboBox3, nullptr, m_editing, nullptr);
    }
}

void TForm7::DBGrid3DblClick() { spdModificaPiccoloClick(); }

void TForm7::MenuItem1Click() { forms::salvaLayoutGriglia(DBGrid3, kGrigliaScadenze); }

void TForm7::MenuItem2Click() { forms::eliminaColonnaGriglia(DBGrid3); }

void TForm7::MenuItem3Click() { forms::resetLayoutGriglia(DBGrid3, kGrigliaScadenze); }

// ---------------------------------------------------------------- seizure

void TForm7::btnSequestriClick()
{
    auto *lista = qobject_cast<forms::ListForm *>(creata("frmGrigliaSequestri"));
    if (!lista) return;
    lista->SceltaEffettuata = false;
    lista->ModalitaScelta = true;
    lista->exec();
    db::Query *sequestro = form_DB->TableSequestri;
    db::Query *f = dataset();
    if (lista->SceltaEffettuata && !sequestro->isEmpty() && !f->isEmpty()) {
        if (!f->isEditing()) f->edit();
        f->fieldByName(QStringLiteral("Targa")).setValue(sequestro->fieldByName(QStringLiteral("AutoTarga")).value());
        f->fieldByName(QStringLiteral("DataIngressoVeicolo")).setValue(sequestro->fieldByName(QStringLiteral("Data")).value());
        f->fieldByName(QStringLiteral("DataUscitaVeicolo"))
            .setValue(sequestro->fieldByName(QStringLiteral("DataDissequestro")).value());
        db::Query *ordini = form_DB->TableOrdiniClienti;
        if (ordini->isEmpty()) {
            ordini->append();
            ordini->fieldByName(QStringLiteral("Numero")).setAsString(sequestro->fieldByName(QStringLiteral("Numero")).asString());
            ordini->fieldByName(QStringLiteral("Data")).setValue(sequestro->fieldByName(QStringLiteral("Data")).value());
            ordini->fieldByName(QStringLiteral("Fattura_ID")).setAsInteger(idDocumento());
            if (!common::SalvaNuovoRecord(*ordini, QStringLiteral("Id")) && ordini->isEditing()) ordini->cancel();
        }
        DatiModificati = true;
    }
    lista->ModalitaScelta = false;
}

// ---------------------------------------------------------------- orders

void TForm7::creaPaginaOrdini()
{
    GroupBox3 = gruppo(this, QStringLiteral("GroupBox3"), QStringLiteral("Ordini Clienti"));
    ToolBar3 = barra(GroupBox3, QStringLiteral("ToolBar3"));
    SpeedButton7 = ui::toolButton(GroupBox3, QStringLiteral("SpeedButton7"), QStringLiteral("Elimina"),
                                  QStringLiteral("Elimina il record corrente "), "edit-delete", QStyle::SP_TrashIcon);
    SpeedButton18 = ui::toolButton(GroupBox3, QStringLiteral("SpeedButton18"), QStringLiteral("Aggiungi"),
                                   QStringLiteral("Inserisce un nuovo Record"), "list-add", QStyle::SP_FileDialogNewFolder);
    SpeedButton20 = ui::toolButton(GroupBox3, QStringLiteral("SpeedButton20"), QStringLiteral("Modifica"),
                                   QStringLiteral("Sava le modifiche effettuate"), "document-edit",
                                   QStyle::SP_FileDialogDetailedView);
    for (QToolButton *b : {SpeedButton7, SpeedButton18, SpeedButton20}) ToolBar3->addWidget(b);
    DBGrid1 = nuovaGriglia(GroupBox3, QStringLiteral("DBGrid1"), form_DB->SourceOrdiniClienti,
                           {{QStringLiteral("Data"), QStringLiteral("Data"), 61},
                            {QStringLiteral("Numero"), QStringLiteral("Numero"), 223},
                            {QStringLiteral("CodiceCig"), QStringLiteral("Codice Cig"), 159},
                            {QStringLiteral("CodiceCup"), QStringLiteral("Codice Cup"), 134},
                            {QStringLiteral("CodiceCommessaConvenzione"), QStringLiteral("Cod.Comm.Conv."), 165},
                            {QStringLiteral("Note"), QStringLiteral("Note"), 258}});
    GroupBox3->layout()->addWidget(DBGrid1);
    aggiungiRiga(QString(), GroupBox3);
    connect(SpeedButton7, &QToolButton::clicked, this, &TForm7::SpeedButton7Click);
    connect(SpeedButton18, &QToolButton::clicked, this, &TForm7::SpeedButton18Click);
    connect(SpeedButton20, &QToolButton::clicked, this, &TForm7::SpeedButton20Click);
    connect(DBGrid1, &ui::DBGrid::doubleClicked, this, &TForm7::DBGrid1DblClick);
    connect(DBGrid1, &ui::DBGrid::titleClicked, this, &TForm7::DBGrid1TitleClick);
}

void TForm7::SpeedButton18Click()
{
    const qint64 id = idDocumento();
    if (id <= 0 || !frmModificaOrdiniClienti) return;
    db::Query *f = dataset();
    db::Query *o = form_DB->TableOrdiniClienti;
    const QVariant data = f->fieldByName(QStringLiteral("Data")).isNull() ? QVariant(ui::Clock::instance().now().date())
                                                                           : f->fieldByName(QStringLiteral("Data")).value();
    o->append();
    o->fieldByName(QStringLiteral("Fattura_ID")).setAsInteger(id);
    o->fieldByName(QStringLiteral("Data")).setValue(data);
    if (!common::SalvaNuovoRecord(*o, QStringLiteral("ID"))) {
        if (o->isEditing()) o->cancel();
        return;
    }
    // Marked modified, "Indietro" checks it: a new order is completed or removed with "Annulla".
    frmModificaOrdiniClienti->DatiModificati = true;
    frmModificaOrdiniClienti->mostra(true);
}

void TForm7::SpeedButton20Click()
{
    if (!frmModificaOrdiniClienti || form_DB->TableOrdiniClienti->recordCount() < 1) return;
    frmModificaOrdiniClienti->mostra(false);
}

void TForm7::DBGrid1DblClick() { SpeedButton20Click(); }

void TForm7::SpeedButton7Click()
{
    db::Query *o = form_DB->TableOrdiniClienti;
    if (o->recordCount() < 1) return;
    if (forms::chiedi(this, QStringLiteral("Sei sicuro di voler eliminare il record ?"))) common::EliminaRecord(*o, QStringLiteral("Id"));
}

void TForm7::DBGrid1TitleClick(const QString &campo) { ordina(form_DB->TableOrdiniClienti, campo); }

// ---------------------------------------------------------------- transport

void TForm7::creaPaginaAccompagnatoria()
{
    SpeedButton6 = EditorVendita::creaPaginaAccompagnatoria(form_DB->Source3, QStringLiteral("SpeedButton6"));
    for (ui::DBLookupComboBox *l : {DBLookupComboBox7, DBLookupComboBox9, DBLookupComboBox11, DBLookupComboBox10})
        connect(l, &ui::DBLookupComboBox::picked, this, &TForm7::DBLookupComboBox7Click);
    connect(DBLookupComboBox7, &ui::DBLookupComboBox::cleared, this, &TForm7::DBLookupComboBox7KeyDown);
    connect(DBLookupComboBox9, &ui::DBLookupComboBox::cleared, this, &TForm7::DBLookupComboBox9KeyDown);
    connect(DBLookupComboBox11, &ui::DBLookupComboBox::cleared, this, &TForm7::DBLookupComboBox11KeyDown);
    connect(DBLookupComboBox10, &ui::DBLookupComboBox::cleared, this, &TForm7::DBLookupComboBox10KeyDown);
    connect(SpeedButton6, &QToolButton::clicked, this, &TForm7::SpeedButton6Click);
}

void TForm7::DBLookupComboBox7Click() { DatiModificati = true; }
void TForm7::DBLookupComboBox7KeyDown() { DatiModificati = true; }
void TForm7::DBLookupComboBox9KeyDown() { DatiModificati = true; }
void TForm7::DBLookupComboBox11KeyDown() { DatiModificati = true; }
void TForm7::DBLookupComboBox10KeyDown() { DatiModificati = true; }

void TForm7::SpeedButton6Click() { aggiungiPorto(); }

// ---------------------------------------------------------------- quotes

void TForm7::creaPaginaImportazioni()
{
    GroupBox6 = gruppo(this, QStringLiteral("GroupBox6"), QStringLiteral("Importa da un precedente Preventivo"));
    GroupBox6->setAutoFillBackground(true);
    QPalette p = GroupBox6->palette();
    p.setColor(QPalette::Window, QColor(255, 255, 128));
    GroupBox6->setPalette(p);
    auto *riga = new QHBoxLayout;
    riga->addWidget(new QLabel(QStringLiteral("Preventivo"), GroupBox6));
    DBLookupComboBox3 = new ui::DBLookupComboBox(GroupBox6);
    DBLookupComboBox3->setObjectName(QStringLiteral("DBLookupComboBox3"));
    DBLookupComboBox3->setListSource(form_DB->SourcePreventiviFattura);
    DBLookupComboBox3->setKeyField(QStringLiteral("ID"));
    DBLookupComboBox3->setListField(QStringLiteral("Scelta"));
    DBLookupComboBox3->setClearable(false);
    riga->addWidget(DBLookupComboBox3, 1);
    static_cast<QVBoxLayout *>(GroupBox6->layout())->addLayout(riga);
    DBGrid5 = nuovaGriglia(GroupBox6, QStringLiteral("DBGrid5"), form_DB->SourceFatturaPreventiviRighe,
                           {{QStringLiteral("Numero"), QStringLiteral("Numero"), 100},
                            {QStringLiteral("Data"), QStringLiteral("Data"), 110}});
    GroupBox6->layout()->addWidget(DBGrid5);
    BitBtn1 = ui::toolButton(GroupBox6, QStringLiteral("BitBtn1"), QStringLiteral("Elimina Riga"), QString(), "edit-delete",
                             QStyle::SP_TrashIcon);
    BitBtn1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    GroupBox6->layout()->addWidget(BitBtn1);
    aggiungiRiga(QString(), GroupBox6);
    // Bound to no column, the lookup reports a pick as a plain choice of its list.
    connect(DBLookupComboBox3, &QComboBox::activated, this, [this](int indice) {
        const QVariant id = DBLookupComboBox3->itemData(indice);
        if (!id.isNull()) form_DB->TablePreventiviFattura->locate(QStringLiteral("ID"), id);
        DBLookupComboBox3Click();
    });
    connect(BitBtn1, &QToolButton::clicked, this, &TForm7::BitBtn1Click);
}

void TForm7::ricaricaPreventivi()
{
    db::Query *q = form_DB->TablePreventiviFattura;
    q->close();
    q->setSql(vendite::sqlPreventiDaFatturare(chiave(dataset(), QStringLiteral("Cliente_ID"))));
    q->open();
    DBLookupComboBox3->setCurrentIndex(-1);
}

void TForm7::DBLookupComboBox3Click()
{
    db::Query *preventivi = form_DB->TablePreventiviFattura;
    const qint64 preventivo = chiave(preventivi, QStringLiteral("ID"));
    const qint64 fattura = idDocumento();
    if (preventivo <= 0 || fattura <= 0) {
        forms::avvisa(this, QStringLiteral("Attenzione è necessario salvare la fattura prima di inserirci i riferimenti al Preventivo"),
                      forms::kAvviso);
        return;
    }
    try {
        vendite::importaPreventivo(form_DB->Connessione, fattura, preventivo, ModalitaStorico);
    } catch (const db::DbError &e) {
        forms::avvisa(this, e.message(), kErrore);
        return;
    } catch (const std::invalid_argument &) {
        // Deleted by another workstation since the list was read.
        ricaricaPreventivi();
        return;
    }
    if (form_DB->Table16->isActive()) form_DB->Table16->requery();
    form_DB->TableFatturaPreventiviRighe->requery();
    righe->rileggi();
    SpeedButton3Click();
    ricaricaPreventivi();
}

void TForm7::BitBtn1Click()
{
    db::Query *link = form_DB->TableFatturaPreventiviRighe;
    const qint64 id = chiave(link, QStringLiteral("Id"));
    if (id <= 0) return;
    DatiModificati = true;
    try {
        vendite::annullaPreventivo(form_DB->Connessione, id);
    } catch (const db::DbError &e) {
        forms::avvisa(this, e.message(), kErrore);
        return;
    }
    if (form_DB->Table16->isActive()) form_DB->Table16->requery();
    link->requery();
    righe->rileggi();
    SpeedButton3Click();
    ricaricaPreventivi();
}

// ---------------------------------------------------------------- attachments

// ---------------------------------------------------------------- cash book

void TForm7::spdPrimaNotaClick() { mostraPrimaNota(QStringLiteral("1")); }
