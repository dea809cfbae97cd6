/*
 * Sets up the supplier credit-note row editor as a variant of acquisti::RigaAcquisto.
 * tipoRigaNotaCredito switches the kind's optional fields, and the constructor wires the "="
 * beside the net. ricalcola and BitBtn1Click read an empty quantity as 1 through valori(q, 1),
 * while the net and BitBtn2Click read it as 0. Each method writes into the current row of the
 * shared dataset, putting it into edit first when it is not already editing.
 */
#include "ModificaNotaCreditoFornitoreRighe.h"

#include "NotaCreditoFornitore.h"
#include "common/LineArithmetic.h"
#include "data/DB.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "forms/Registro.h"
#include "purchases/services/Righe.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"

#include <QPushButton>
#include <QToolButton>

namespace {

acquisti::RigaAcquisto::TipoRiga tipoRigaNotaCredito()
{
    acquisti::RigaAcquisto::TipoRiga t(forms::RigaDocumento::tipoRiga(
        QStringLiteral("frmModificaNotaCreditoFornitoreRighe"), QStringLiteral("Modifica Righe Nota di Credito Fornitore"), 9900,
        form_DB->TableNotaCreditoRigheFornitori, form_DB->SourceNotaCreditoRigheFornitori, documenti::Documento::NotaCreditoAcquisto,
        [] { return static_cast<forms::EditorDocumento *>(frmNotaCreditoFornitore); }, true));
    // The description on several lines, "=" beside "Imponibile" too, the account as "Contabilità
    // conto", a "Note" box; no delivery document, imputation, vehicle or kilometres.
    t.descrizioneSuPiuRighe = true;
    // The base constructor creates BitBtn2 only when this is set, and this constructor connects
    // BitBtn2.
    t.prezzoDaImponibile = true;
    t.documentoDiTrasporto = false;
    t.vettura = false;
    t.note = true;
    t.etichettaConto = QStringLiteral("Contabilità conto");
    return t;
}

} // namespace

TfrmModificaNotaCreditoFornitoreRighe::TfrmModificaNotaCreditoFornitoreRighe(QWidget *parent)
    : acquisti::RigaAcquisto(tipoRigaNotaCredito(), parent)
{
    if (spdHelp) spdHelp->setToolTip(QStringLiteral("Guida in linea del programma"));
    // Leaving the net keeps what was typed there.
    nonRicalcolaLasciando(DBEdit11);
    // BitBtn2 exists because prezzoDaImponibile is set for this kind.
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmModificaNotaCreditoFornitoreRighe::BitBtn2Click);
    completa();
}

void TfrmModificaNotaCreditoFornitoreRighe::ricalcola()
{
    db::Query *q = dataset();
    // With an empty quantity the net uses 0 units but the total uses 1, so the two figures can
    // come from different quantities.
    const double netto = acquisti::importiRiga(valori(q, 0)).imponibile;
    const double totale = acquisti::importiRiga(valori(q, 1)).totale;
    // edit() is called only when the row is not already in edit, so pending changes are kept.
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("TotaleImponibile")).setAsFloat(netto);
    q->fieldByName(campoTotale()).setAsFloat(totale);
    DatiModificati = true;
}

void TfrmModificaNotaCreditoFornitoreRighe::BitBtn1Click()
{
    DatiModificati = true;
    db::Query *q = dataset();
    // An empty dataset still leaves the editor flagged as modified, since the flag is set first.
    if (q->isEmpty()) return;
    Q_EMIT q->updateRecord();
    // The unit price can only be derived from a stored total, so an empty total stops here with a
    // warning.
    if (q->fieldByName(campoTotale()).isNull()) {
        forms::avvisa(this, QStringLiteral("Attenzione Inserire il Valore Ivato prima di calcolare il valore unitario"), forms::kAvviso);
        return;
    }
    acquisti::ValoriRiga v = valori(q, 1);
    // When no rate is chosen, the highest AliquotaIva in the options stands in for the row's rate.
    if (DBLookupComboBox1->currentText().isEmpty())
        v.aliquota = form_DB->Connessione.scalar(QStringLiteral("select max(AliquotaIva) from opzioni")).toDouble();
    // The quantity is read as 1 when empty, so the result is a price per single unit.
    const double prezzo = acquisti::prezzoDaTotale(v, q->fieldByName(campoTotale()).asFloat());
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("ValoreUnitario")).setAsFloat(prezzo);
}

void TfrmModificaNotaCreditoFornitoreRighe::BitBtn2Click()
{
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    Q_EMIT q->updateRecord();
    const acquisti::ValoriRiga v = valori(q, 0);
    const db::Field netto = q->fieldByName(QStringLiteral("TotaleImponibile"));
    // The four discounts are passed in the order valori read them, Sconto to Sconto4. An empty net
    // counts as 0, and an empty quantity as 0.
    const double prezzo = common::PrezzoListinoDaNetto(v.quantita, netto.isNull() ? 0 : netto.asFloat(), v.sconti[0], v.sconti[1],
                                                       v.sconti[2], v.sconti[3]);
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("ValoreUnitario")).setAsFloat(prezzo);
    // The core's calculator runs only after the new ValoreUnitario is written, so it works from
    // that price.
    CalcoloClick();
    DatiModificati = true;
}

namespace {
// The const bool forces registration while static objects are initialized.
const bool frmModificaNotaCreditoFornitoreRigheRegistrato =
    forms::registra(frmModificaNotaCreditoFornitoreRighe, "frmModificaNotaCreditoFornitoreRighe");
} // namespace

#include "moc_ModificaNotaCreditoFornitoreRighe.cpp"
