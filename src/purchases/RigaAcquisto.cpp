/*
 * Builds the purchase-row editor's fields from the TipoRiga flags and keeps the row's net and
 * VAT-included total in step with its values. valori reads the current row into a ValoriRiga,
 * turning empty fields into defaults. scriviImporti passes that ValoriRiga to importiRiga and
 * writes TotaleImponibile and the kind's total column. ricalcola does the same and flags the row
 * modified. The constructor's calls set the form's field order, and the fields listed at its end
 * are the ones whose leaving triggers a recalculation.
 */
#include "RigaAcquisto.h"

#include "data/DB.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "purchases/services/Righe.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBMemo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace acquisti {

// Every number is read from the query's current record. A missing value never reaches the
// arithmetic as null.
ValoriRiga RigaAcquisto::valori(db::Query *q, double quantitaMancante)
{
    // A null field gives the fallback instead of its numeric value; an empty Sconto3, for example,
    // becomes 0.
    const auto numero = [q](const char *campo, double mancante) {
        const db::Field f = q->fieldByName(QLatin1String(campo));
        return f.isNull() ? mancante : f.asFloat();
    };
    ValoriRiga v;
    // With the default fallback an empty quantity counts as 0; the credit-note editor passes 1
    // where it wants a per-unit figure.
    v.quantita = numero("Um", quantitaMancante);
    v.prezzo = numero("ValoreUnitario", 0);
    const char *const sconti[] = {"Sconto", "Sconto2", "Sconto3", "Sconto4"};
    // Sconto to Sconto4 go to sconti[0] to sconti[3] in this order, which callers rely on when
    // passing them on.
    for (int i = 0; i < 4; ++i) v.sconti[i] = numero(sconti[i], 0);
    v.aliquota = numero("AliquotaIva", 0);
    // The VAT a supplier's file declared beyond the rate, where the rows keep it.
    if (q->fieldIndex(QStringLiteral("RettificaIva")) >= 0) v.rettificaIva = numero("RettificaIva", 0);
    return v;
}

// The base class is built before m_tipo, so it receives tipo before the move empties it.
RigaAcquisto::RigaAcquisto(TipoRiga tipo, QWidget *parent) : forms::RigaDocumento(tipo, parent), m_tipo(std::move(tipo))
{
    DBEdit8 = aggiungiEdit(QStringLiteral("DBEdit8"), QStringLiteral("Codice"), QStringLiteral("Codice"));
    DBEdit15 = aggiungiEdit(QStringLiteral("DBEdit15"), QStringLiteral("Numero di riga"), QStringLiteral("NumeroRiga"));
    // The memo gets three times the height of a default one-line edit.
    if (m_tipo.descrizioneSuPiuRighe) {
        // Three lines of a one-line box.
        DBMemo1 = aggiungiMemo(QStringLiteral("Descrizione"), QLineEdit().sizeHint().height() * 3);
    } else {
        DBEdit1 = aggiungiEdit(QStringLiteral("DBEdit1"), QStringLiteral("Descrizione"), QStringLiteral("Descrizione"));
    }
    DBEdit2 = aggiungiEdit(QStringLiteral("DBEdit2"), QStringLiteral("Quantità"), QStringLiteral("Um"));
    DBEdit6 = aggiungiEdit(QStringLiteral("DBEdit6"), QStringLiteral("Valore Unitario"), QStringLiteral("ValoreUnitario"));
    // The four discounts on one line, joined by "+".
    DBEdit5 = nuovoEdit(QStringLiteral("DBEdit5"), QStringLiteral("Sconto"));
    DBEdit14 = nuovoEdit(QStringLiteral("DBEdit14"), QStringLiteral("Sconto2"));
    DBEdit13 = nuovoEdit(QStringLiteral("DBEdit13"), QStringLiteral("Sconto3"));
    DBEdit12 = nuovoEdit(QStringLiteral("DBEdit12"), QStringLiteral("Sconto4"));
    // The line holds seven widgets: DBEdit5, then "+" and a discount edit three times.
    QList<QWidget *> sconti{DBEdit5};
    for (ui::DBEdit *sconto : {DBEdit14, DBEdit13, DBEdit12}) sconti << new QLabel(QStringLiteral("+"), this) << sconto;
    affianca(QStringLiteral("Sconto"), sconti);
    for (ui::DBEdit *sconto : {DBEdit5, DBEdit14, DBEdit13, DBEdit12}) sconto->controllaSconto();
    // Without this flag the net is a plain field and BitBtn2 stays null.
    if (m_tipo.prezzoDaImponibile) {
        DBEdit11 = nuovoEdit(QStringLiteral("DBEdit11"), QStringLiteral("TotaleImponibile"));
        BitBtn2 = pulsanteUguale(QStringLiteral("BitBtn2"));
        affianca(QStringLiteral("Imponibile"), {DBEdit11, BitBtn2});
    } else {
        DBEdit11 = aggiungiEdit(QStringLiteral("DBEdit11"), QStringLiteral("Totale Imponibile"), QStringLiteral("TotaleImponibile"));
    }
    aggiungiIva();
    // The total's column comes from the document kind, so each kind edits its own total field.
    DBEdit4 = aggiungiFinale(QStringLiteral("DBEdit4"), campoTotale());
    const QString scissa = documenti::tipoDocumento(m_tipo.documento).righe.ivaScissa;
    // The split-VAT box appears only when the kind declares a column for it; an empty name means
    // no box, and DBCheckBoxScissione stays null.
    if (!scissa.isEmpty()) {
        DBCheckBoxScissione = aggiungiCheck(QStringLiteral("DBCheckBoxScissione"), QStringLiteral("IVA in scissione"), scissa);
        // Only a user click marks the row modified; the dataset filling the box does not.
        connect(DBCheckBoxScissione, &QCheckBox::clicked, this, [this] { DatiModificati = true; });
    }
    if (m_tipo.documentoDiTrasporto) {
        DBEdit3 = aggiungiEdit(QStringLiteral("DBEdit3"), QStringLiteral("Rifermento Docum."), QStringLiteral("RIFDDT"));
        DBEdit7 = aggiungiEdit(QStringLiteral("DBEdit7"), QStringLiteral("Data Docum."), QStringLiteral("DataDDT"));
        DBEdit9 = aggiungiEdit(QStringLiteral("DBEdit9"), QStringLiteral("Imputazione"), QStringLiteral("Imputazione"));
    }
    // Only the lookup is kept; the rest of what aggiungiConto returns is not stored.
    DBLookupComboBox2 =
        aggiungiConto(QStringLiteral("DBLookupComboBox2"), m_tipo.etichettaConto).lookup;
    if (m_tipo.note) DBEditNote = aggiungiEdit(QStringLiteral("DBEditNote"), QStringLiteral("Note"), QStringLiteral("Note"));
    if (m_tipo.vettura) {
        const LookupConPulsanti vettura = aggiungiCollegato(
            QStringLiteral("DBLookupComboBox3"), QStringLiteral("Vettura"), QStringLiteral("Vettura_ID"), form_DB->SourceVetture,
            QStringLiteral("Id"), QStringLiteral("Targa"),
            {QStringLiteral("frmVetture"), {QStringLiteral("SpeedButton1"), QStringLiteral("Apri la vettura")},
             {QStringLiteral("SpeedButton2"), QStringLiteral("Aggiungi una vettura")}});
        DBLookupComboBox3 = vettura.lookup;
        SpeedButton1 = vettura.modifica;
        SpeedButton2 = vettura.aggiungi;
        DBEdit10 = aggiungiEdit(QStringLiteral("DBEdit10"), QStringLiteral("Km"), QStringLiteral("Chilometri"));
    }
    // Leaving any of these fields recalculates the net and total, including the rate combo.
    ricalcolaLasciando({DBEdit2, DBEdit6, DBEdit5, DBEdit14, DBEdit13, DBEdit12, DBEdit11, DBLookupComboBox1});
    importi({DBEdit2, DBEdit6, DBEdit5, DBEdit14, DBEdit13, DBEdit12, DBEdit11, DBEdit4});
}

// The column is looked up on each call from the kind's declaration.
QString RigaAcquisto::campoTotale() const { return documenti::tipoDocumento(m_tipo.documento).righe.totale; }

void RigaAcquisto::ricalcola()
{
    scriviImporti();
    DatiModificati = true;
}

void RigaAcquisto::scriviImporti()
{
    db::Query *q = dataset();
    // The quantity falls back to 0 here, so an empty quantity gives amounts for zero units.
    const ImportiRiga importi = importiRiga(valori(q));
    // edit() is called only when the row is not already in edit, so an edit in progress is not
    // restarted.
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("TotaleImponibile")).setAsFloat(importi.imponibile);
    q->fieldByName(campoTotale()).setAsFloat(importi.totale);
}

void RigaAcquisto::showEvent(QShowEvent *e)
{
    // What a supplier's file says of a row's VAT is not changed by hand.
    if (DBCheckBoxScissione) {
        db::Query *q = dataset();
        // ImportatoXml is read only on a non-empty dataset. An empty one, or a row not marked
        // imported, leaves the box editable.
        DBCheckBoxScissione->setEnabled(q->isEmpty() || !q->fieldByName(QStringLiteral("ImportatoXml")).asBoolean());
    }
    // The base showEvent runs after the box's state is set.
    forms::RigaDocumento::showEvent(e);
}

// An empty quantity is read as 0 here, as in scriviImporti.
double RigaAcquisto::prezzoDaFinale(double finale) const { return prezzoDaTotale(valori(dataset()), finale); }

bool RigaAcquisto::controllaSalvataggio()
{
    db::Query *q = dataset();
    Q_EMIT q->updateRecord();
    // Quantity is the only required value: a stored 0 passes, and only a null blocks the save,
    // moving focus to the quantity.
    if (q->fieldByName(QStringLiteral("Um")).isNull()) {
        forms::avvisa(this, QStringLiteral("Attenzione manca la quantità"), forms::kAvviso);
        DBEdit2->setFocus();
        return false;
    }
    return true;
}

} // namespace acquisti

#include "moc_RigaAcquisto.cpp"
