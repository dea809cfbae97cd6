#include "ModificaNotaCreditoFornitoreRighe.h"

#include "NotaCreditoFornitore.h"
#include "common/LineArithmetic.h"
#include "data/DB.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "forms/Registro.h"
#include "purchases/services/Righe.h"
#include "widgets/DBEdit.h"
#include "widgets/DBMemo.h"
#include "widgets/DBLookupComboBox.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

acquisti::RigaAcquisto::TipoRiga tipoRigaNotaCredito()
{
    acquisti::RigaAcquisto::TipoRiga t;
    t.dettaglio.nome = QStringLiteral("frmModificaNotaCreditoFornitoreRighe");
    t.dettaglio.titolo = QStringLiteral("Modifica Righe Nota di Credito Fornitore");
    t.dettaglio.helpContext = 9900;
    t.dettaglio.dataset = form_DB->TableNotaCreditoRigheFornitori;
    t.dettaglio.source = form_DB->SourceNotaCreditoRigheFornitori;
    t.dettaglio.captionErrore = forms::kAvviso;
    t.dettaglio.conAiuto = true;
    t.chiave = QStringLiteral("IDX");
    t.campoTotale = QStringLiteral("ValoreTotale");
    t.editore = [] { return static_cast<forms::EditorDocumento *>(frmNotaCreditoFornitore); };
    return t;
}

const char *const kSconti[] = {"Sconto", "Sconto2", "Sconto3", "Sconto4"};

// The row's values, an empty one read as `mancante` (the quantity as `quantitaMancante`).
acquisti::ValoriRiga valori(db::Query *q, double quantitaMancante)
{
    const auto numero = [q](const char *campo, double mancante) {
        const db::Field f = q->fieldByName(QLatin1String(campo));
        return f.isNull() ? mancante : f.asFloat();
    };
    acquisti::ValoriRiga v;
    v.quantita = numero("Um", quantitaMancante);
    v.prezzo = numero("ValoreUnitario", 0);
    for (int i = 0; i < 4; ++i) v.sconti[i] = numero(kSconti[i], 0);
    v.aliquota = numero("AliquotaIva", 0);
    return v;
}

} // namespace

TfrmModificaNotaCreditoFornitoreRighe::TfrmModificaNotaCreditoFornitoreRighe(QWidget *parent)
    : acquisti::RigaAcquisto(tipoRigaNotaCredito(), parent)
{
    if (spdHelp) spdHelp->setToolTip(QStringLiteral("Guida in linea del programma"));
    auto *campi = findChild<QFormLayout *>();
    // A credit-note row has no delivery document, imputation, vehicle or kilometres.
    for (QWidget *w : {static_cast<QWidget *>(DBEdit3), static_cast<QWidget *>(DBEdit7), static_cast<QWidget *>(DBEdit9),
                       static_cast<QWidget *>(DBEdit10), DBLookupComboBox3->parentWidget()})
        campi->setRowVisible(w, false);
    if (auto *l = qobject_cast<QLabel *>(campi->labelForField(DBLookupComboBox2->parentWidget()))) l->setText(QStringLiteral("Contabilità conto"));
    if (auto *l = qobject_cast<QLabel *>(campi->labelForField(DBEdit11))) l->setText(QStringLiteral("Imponibile"));
    // "Calcola il Valore Unitario" beside the net too.
    BitBtn2 = new QPushButton(QStringLiteral("="), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("Calcola il Valore Unitario"));
    BitBtn2->setFocusPolicy(Qt::NoFocus);
    BitBtn2->setAutoDefault(false);
    auto *riga = new QWidget(this);
    campi->replaceWidget(DBEdit11, riga);
    auto *h = new QHBoxLayout(riga);
    h->setContentsMargins(0, 0, 0, 0);
    DBEdit11->setParent(riga);
    h->addWidget(DBEdit11, 1);
    h->addWidget(BitBtn2);
    DBEditNote = aggiungiEdit(QStringLiteral("DBEditNote"), QStringLiteral("Note"), QStringLiteral("Note"));
    // The description is written on several lines here: Enter starts a new line, Tab leaves.
    DBMemo1 = new ui::DBMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(DBEdit1->dataSource());
    DBMemo1->setDataField(QStringLiteral("Descrizione"));
    DBMemo1->setTabChangesFocus(true);
    DBMemo1->setFixedHeight(DBEdit1->sizeHint().height() * 3);
    campi->replaceWidget(DBEdit1, DBMemo1);
    delete DBEdit1;
    DBEdit1 = nullptr;
    completa();

    // Where this row differs, its own handlers.
    for (QObject *o : {static_cast<QObject *>(BitBtn1), static_cast<QObject *>(Calcolo)}) disconnect(o, nullptr, this, nullptr);
    disconnect(DBLookupComboBox1, &ui::DBLookupComboBox::picked, this, nullptr);
    connect(DBLookupComboBox1, &ui::DBLookupComboBox::picked, this, &TfrmModificaNotaCreditoFornitoreRighe::DBLookupComboBox1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmModificaNotaCreditoFornitoreRighe::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmModificaNotaCreditoFornitoreRighe::BitBtn2Click);
    connect(Calcolo, &QPushButton::clicked, this, &TfrmModificaNotaCreditoFornitoreRighe::CalcoloClick);
}

bool TfrmModificaNotaCreditoFornitoreRighe::eventFilter(QObject *watched, QEvent *e)
{
    // Leaving quantity, price, a discount or the rate runs the calculator; leaving the net keeps
    // what was typed there.
    if (e->type() == QEvent::FocusOut && watched != DBEdit11) {
        const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) CalcoloClick();
    }
    return forms::DetailForm::eventFilter(watched, e);
}

void TfrmModificaNotaCreditoFornitoreRighe::CalcoloClick()
{
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    Q_EMIT q->updateRecord();
    const double netto = acquisti::importiRiga(valori(q, 0)).imponibile;
    const double totale = acquisti::importiRiga(valori(q, 1)).totale;
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("TotaleImponibile")).setAsFloat(netto);
    q->fieldByName(QStringLiteral("ValoreTotale")).setAsFloat(totale);
}

void TfrmModificaNotaCreditoFornitoreRighe::DBLookupComboBox1Click()
{
    db::Query *q = dataset();
    db::Query *iva = form_DB->TableIva;
    DatiModificati = true;
    if (iva->isEmpty() || q->isEmpty()) return;
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("AliquotaIva")).setValue(iva->fieldByName(QStringLiteral("Iva")).value());
    q->fieldByName(QStringLiteral("Iva_ID")).setValue(iva->fieldByName(QStringLiteral("Id")).value());
    CalcoloClick();
}

void TfrmModificaNotaCreditoFornitoreRighe::BitBtn1Click()
{
    DatiModificati = true;
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    Q_EMIT q->updateRecord();
    if (q->fieldByName(QStringLiteral("ValoreTotale")).isNull()) {
        forms::avvisa(this, QStringLiteral("Attenzione Inserire il Valore Ivato prima di calcolare il valore unitario"), forms::kAvviso);
        return;
    }
    acquisti::ValoriRiga v = valori(q, 1);
    if (DBLookupComboBox1->currentText().isEmpty())
        v.aliquota = form_DB->Connessione.scalar(QStringLiteral("select max(AliquotaIva) from opzioni")).toDouble();
    const double prezzo = acquisti::prezzoDaTotale(v, q->fieldByName(QStringLiteral("ValoreTotale")).asFloat());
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
    const double prezzo = common::PrezzoListinoDaNetto(v.quantita, netto.isNull() ? 0 : netto.asFloat(), v.sconti[0], v.sconti[1],
                                                       v.sconti[2], v.sconti[3]);
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("ValoreUnitario")).setAsFloat(prezzo);
    CalcoloClick();
    DatiModificati = true;
}

namespace {
const bool registrato = forms::registra(frmModificaNotaCreditoFornitoreRighe, "frmModificaNotaCreditoFornitoreRighe");
} // namespace
