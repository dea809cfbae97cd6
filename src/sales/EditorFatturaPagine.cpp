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
#include "forms/PagineDocumento.h"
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
#include <tuple>
#include <stdexcept>

namespace {

using forms::nuovaGriglia;
using forms::pulsantePiccolo;


using forms::creata;
using forms::chiave;
using forms::mostraModale;

// A group box laid out as a column, as the side pages are.
QGroupBox *gruppo(QWidget *parent, const QString &nome, const QString &titolo)
{
    // The group owns its column layout; callers reach it through layout() and cast it back to
    // QVBoxLayout, as creaPaginaImportazioni does.
    auto *g = new QGroupBox(titolo, parent);
    g->setObjectName(nome);
    new QVBoxLayout(g);
    return g;
}

} // namespace

// ---------------------------------------------------------------- buttons

void TForm7::abilitaPulsantiPagine()
{
    // Each showing tests again whether the forms these buttons open exist: by form name for the
    // seizure grid and the port form, and through the global editor pointer for the order buttons.
    // Aggiungi and Modifica both need that editor, while Elimina needs no form and is never
    // switched off here.
    btnSequestri->setEnabled(creata("frmGrigliaSequestri") != nullptr);
    SpeedButton6->setEnabled(creata("frmPorto") != nullptr);
    SpeedButton18->setEnabled(frmModificaOrdiniClienti != nullptr);
    SpeedButton20->setEnabled(frmModificaOrdiniClienti != nullptr);
    // The quote lookup is no field of the invoice: it is neither painted nor marks it modified.
    if (m_editing) m_editing->release(DBLookupComboBox3);
}

// ---------------------------------------------------------------- seizure

void TForm7::btnSequestriClick()
{
    // A false result from daSequestro stops before any customer order is written.
    if (!daSequestro(QStringLiteral("Targa"))) return;
    // The seizure's number and date become the invoice's customer order, when it has none.
    db::Query *sequestro = form_DB->TableSequestri;
    // An invoice that already has at least one customer order keeps its orders as they are.
    if (!form_DB->TableOrdiniClienti->isEmpty()) return;
    // The new order row is linked to this invoice through Fattura_ID; the lambda copies the
    // seizure's number and date into it.
    forms::nuovaRigaCollegata(form_DB->TableOrdiniClienti, QStringLiteral("Fattura_ID"), idDocumento(), QStringLiteral("Id"),
                              [sequestro](db::Query *o) {
                                    o->fieldByName(QStringLiteral("Numero")).setAsString(sequestro->fieldByName(QStringLiteral("Numero")).asString());
                                    o->fieldByName(QStringLiteral("Data")).setValue(sequestro->fieldByName(QStringLiteral("Data")).value());
                                });
}

// ---------------------------------------------------------------- orders

void TForm7::creaPaginaOrdini()
{
    // One helper builds the group, its tool bar with the three buttons and the grid on the orders'
    // source. Each column is given as field, title and width, and the callbacks route the buttons
    // and the title clicks to this class's slots.
    const forms::GruppoConBarra g = forms::gruppoConBarra(
        this, QStringLiteral("GroupBox3"), QStringLiteral("Ordini Clienti"), QStringLiteral("ToolBar3"),
        {.elimina = QStringLiteral("SpeedButton7"), .aggiungi = QStringLiteral("SpeedButton18"), .modifica = QStringLiteral("SpeedButton20")},
        QStringLiteral("DBGrid1"),
        form_DB->SourceOrdiniClienti,
        {{QStringLiteral("Data"), QStringLiteral("Data"), 61},
         {QStringLiteral("Numero"), QStringLiteral("Numero"), 223},
         {QStringLiteral("CodiceCig"), QStringLiteral("Codice Cig"), 159},
         {QStringLiteral("CodiceCup"), QStringLiteral("Codice Cup"), 134},
         {QStringLiteral("CodiceCommessaConvenzione"), QStringLiteral("Cod.Comm.Conv."), 165},
         {QStringLiteral("Note"), QStringLiteral("Note"), 258}},
        {.elimina = [this] { SpeedButton7Click(); },
         .aggiungi = [this] { SpeedButton18Click(); },
         .modifica = [this] { SpeedButton20Click(); },
         .ordina = [this](const QString &campo) { DBGrid1TitleClick(campo); }});
    // std::tie stores the helper's widgets in the members that the slots and abilitaPulsantiPagine
    // use.
    std::tie(GroupBox3, ToolBar3, SpeedButton7, SpeedButton18, SpeedButton20, DBGrid1) =
        std::tuple(g.gruppo, g.barra, g.elimina, g.aggiungi, g.modifica, g.griglia);
    // An empty label places the whole group as one row of the page being built.
    aggiungiRiga(QString(), GroupBox3);
}

void TForm7::SpeedButton18Click()
{
    // A non-positive id means the invoice has no stored key yet, so no order can be linked to it.
    // The order editor must also exist.
    const qint64 id = idDocumento();
    if (id <= 0 || !frmModificaOrdiniClienti) return;
    db::Query *f = dataset();
    // The new order takes the invoice's date, or today's date from ui::Clock when the invoice has
    // no date.
    const QVariant data = f->fieldByName(QStringLiteral("Data")).isNull() ? QVariant(ui::Clock::instance().now().date())
                                                                           : f->fieldByName(QStringLiteral("Data")).value();
    // When the linked row cannot be created, the editor is not opened.
    if (!forms::nuovaRigaCollegata(form_DB->TableOrdiniClienti, QStringLiteral("Fattura_ID"), id, QStringLiteral("ID"),
                                   [&](db::Query *o) { o->fieldByName(QStringLiteral("Data")).setValue(data); }))
        return;
    // Marked modified, "Indietro" checks it: a new order is completed or removed with "Annulla".
    frmModificaOrdiniClienti->DatiModificati = true;
    // The editor is opened with true on the new row, whereas Modifica opens it with false on the
    // current row.
    frmModificaOrdiniClienti->mostra(true);
}

void TForm7::SpeedButton20Click()
{
    // Modifica needs the editor and at least one order row.
    if (!frmModificaOrdiniClienti || form_DB->TableOrdiniClienti->recordCount() < 1) return;
    frmModificaOrdiniClienti->mostra(false);
}

void TForm7::DBGrid1DblClick() { SpeedButton20Click(); }

void TForm7::SpeedButton7Click()
{
    // The user is asked with this message before the current order, identified by its Id column,
    // is deleted.
    forms::eliminaChiedendo(this, form_DB->TableOrdiniClienti, QStringLiteral("Sei sicuro di voler eliminare il record ?"),
                            QStringLiteral("Id"));
}

void TForm7::DBGrid1TitleClick(const QString &campo) { forms::ordinaPerColonna(form_DB->TableOrdiniClienti, campo); }

// ---------------------------------------------------------------- transport

void TForm7::creaPaginaAccompagnatoria()
{
    // The base builds the transport page on the header's source Source3 and returns its "+" Porto
    // button under this name.
    SpeedButton6 = EditorVendita::creaPaginaAccompagnatoria(form_DB->Source3, QStringLiteral("SpeedButton6"));
    // A pick in any of the four transport lookups goes to one slot, while each lookup's clearing
    // goes to its own slot; all of these slots only set DatiModificati.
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

// The "+" Porto button runs the sales editors' aggiungiPorto.
void TForm7::SpeedButton6Click() { aggiungiPorto(); }

// ---------------------------------------------------------------- quotes

void TForm7::creaPaginaImportazioni()
{
    GroupBox6 = gruppo(this, QStringLiteral("GroupBox6"), QStringLiteral("Importa da un precedente Preventivo"));
    // Without auto-fill, the group would not paint the Window colour set in the palette below.
    GroupBox6->setAutoFillBackground(true);
    QPalette p = GroupBox6->palette();
    p.setColor(QPalette::Window, QColor(255, 255, 128));
    GroupBox6->setPalette(p);
    auto *riga = new QHBoxLayout;
    riga->addWidget(new QLabel(QStringLiteral("Preventivo"), GroupBox6));
    DBLookupComboBox3 = new ui::DBLookupComboBox(GroupBox6);
    DBLookupComboBox3->setObjectName(QStringLiteral("DBLookupComboBox3"));
    // The list comes from TablePreventiviFattura, with ID as the key and Scelta as the text shown.
    DBLookupComboBox3->setListSource(form_DB->SourcePreventiviFattura);
    DBLookupComboBox3->setKeyField(QStringLiteral("ID"));
    DBLookupComboBox3->setListField(QStringLiteral("Scelta"));
    DBLookupComboBox3->setClearable(false);
    riga->addWidget(DBLookupComboBox3, 1);
    // The cast holds because gruppo gave the group a QVBoxLayout.
    static_cast<QVBoxLayout *>(GroupBox6->layout())->addLayout(riga);
    // The grid shows the quotes already linked to this invoice by number and date; BitBtn1 undoes
    // the link under its cursor.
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
        // The item data at the chosen index is the quote's ID. Locating it moves the list table's
        // cursor there, so DBLookupComboBox3Click reads that quote's key; a null ID leaves the
        // cursor where it was.
        const QVariant id = DBLookupComboBox3->itemData(indice);
        if (!id.isNull()) form_DB->TablePreventiviFattura->locate(QStringLiteral("ID"), id);
        DBLookupComboBox3Click();
    });
    connect(BitBtn1, &QToolButton::clicked, this, &TForm7::BitBtn1Click);
}

void TForm7::ricaricaPreventivi()
{
    db::Query *q = form_DB->TablePreventiviFattura;
    // The query is closed before its SQL changes and opened again afterwards, so the list holds
    // the quotes built by sqlPreventiDaFatturare for the current Cliente_ID.
    q->close();
    q->setSql(vendite::sqlPreventiDaFatturare(chiave(dataset(), QStringLiteral("Cliente_ID"))));
    q->open();
    // No entry is shown as selected after the list is rebuilt.
    DBLookupComboBox3->setCurrentIndex(-1);
}

void TForm7::DBLookupComboBox3Click()
{
    db::Query *preventivi = form_DB->TablePreventiviFattura;
    const qint64 preventivo = chiave(preventivi, QStringLiteral("ID"));
    const qint64 fattura = idDocumento();
    // Both keys must be positive. An unsaved invoice, or no quote under the list's cursor, gets
    // this same warning, and nothing is imported.
    if (preventivo <= 0 || fattura <= 0) {
        forms::avvisa(this, QStringLiteral("Attenzione è necessario salvare la fattura prima di inserirci i riferimenti al Preventivo"),
                      forms::kAvviso);
        return;
    }
    // The quote's rows and mark with the invoice's totals and instalments: one transaction.
    aggiornaDocumento([&](QString &errore) {
        try {
            vendite::importaPreventivo(form_DB->Connessione, fattura, preventivo, ModalitaStorico);
            return true;
        } catch (const std::invalid_argument &) {
            errore = QStringLiteral("Il preventivo scelto non esiste più nell'archivio, forse eliminato da un'altra postazione: "
                                    "nessuna riga è stata importata. Scegli un altro preventivo.");
            return false;
        }
    });
    rileggiPreventivi();
}

void TForm7::BitBtn1Click()
{
    db::Query *link = form_DB->TableFatturaPreventiviRighe;
    // This is the key of the link row under DBGrid5's cursor; when it is not positive, nothing is
    // undone.
    const qint64 id = chiave(link, QStringLiteral("Id"));
    if (id <= 0) return;
    // This is set before the update because aggiornaDocumento leaves DatiModificati as it finds
    // it, so the undo counts as a change of the invoice.
    DatiModificati = true;
    // The quote's rows gone and its mark taken off with the invoice's totals and instalments:
    // one transaction.
    aggiornaDocumento([id](QString &) {
        vendite::annullaPreventivo(form_DB->Connessione, id);
        return true;
    });
    rileggiPreventivi();
}

void TForm7::rileggiPreventivi()
{
    // Stored or not, the quotes and the invoice's links are shown as the archive holds them.
    if (form_DB->Table16->isActive()) form_DB->Table16->requery();
    // The links table is always requeried, and then the quote list is rebuilt for the customer.
    form_DB->TableFatturaPreventiviRighe->requery();
    ricaricaPreventivi();
}



