#include "RigaAcquisto.h"

#include "common/RecordHelpers.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/EditorDocumento.h"
#include "forms/Family.h"
#include "forms/Impaginazione.h"
#include "forms/ListForm.h"
#include "forms/Registro.h"
#include "purchases/services/Righe.h"
#include "sales/ModificaRigaDocumento.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/EditingHelper.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace acquisti {

namespace {

bool uscitaUtente(QEvent *e)
{
    if (e->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
}

// The values of the row as they stand (empty counts as 0).
ValoriRiga valori(db::Query *q)
{
    auto v = [q](const char *nome) { return q->fieldByName(QLatin1String(nome)).asFloat(); };
    ValoriRiga r;
    r.quantita = v("Um");
    r.prezzo = v("ValoreUnitario");
    r.sconti[0] = v("Sconto");
    r.sconti[1] = v("Sconto2");
    r.sconti[2] = v("Sconto3");
    r.sconti[3] = v("Sconto4");
    r.aliquota = v("AliquotaIva");
    return r;
}

// A field of the form with room beside it (the form has no pages: its fields are in one form
// layout).
QHBoxLayout *accanto(QWidget *form, QWidget *campo)
{
    auto *f = form->findChild<QFormLayout *>();
    auto *riga = new QWidget(form);
    f->replaceWidget(campo, riga);
    auto *h = new QHBoxLayout(riga);
    h->setContentsMargins(0, 0, 0, 0);
    campo->setParent(riga);
    h->addWidget(campo, 1);
    return h;
}

void scriviImporti(db::Query *q, const QString &campoTotale)
{
    const ImportiRiga importi = importiRiga(valori(q));
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("TotaleImponibile")).setAsFloat(importi.imponibile);
    q->fieldByName(campoTotale).setAsFloat(importi.totale);
}

} // namespace

RigaAcquisto::RigaAcquisto(TipoRiga tipo, QWidget *parent) : forms::DetailForm(tipo.dettaglio, parent), m_tipo(std::move(tipo))
{
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint));
    DBEdit8 = aggiungiEdit(QStringLiteral("DBEdit8"), QStringLiteral("Codice"), QStringLiteral("Codice"));
    DBEdit15 = aggiungiEdit(QStringLiteral("DBEdit15"), QStringLiteral("Numero di riga"), QStringLiteral("NumeroRiga"));
    DBEdit1 = aggiungiEdit(QStringLiteral("DBEdit1"), QStringLiteral("Descrizione"), QStringLiteral("Descrizione"));
    DBEdit2 = aggiungiEdit(QStringLiteral("DBEdit2"), QStringLiteral("Quantità"), QStringLiteral("Um"));
    DBEdit6 = aggiungiEdit(QStringLiteral("DBEdit6"), QStringLiteral("Valore Unitario"), QStringLiteral("ValoreUnitario"));
    DBEdit5 = aggiungiEdit(QStringLiteral("DBEdit5"), QStringLiteral("Sconto"), QStringLiteral("Sconto"));
    // The four discounts on one line, joined by "+".
    QHBoxLayout *sconti = accanto(this, DBEdit5);
    const std::pair<ui::DBEdit **, const char *> altri[] = {{&DBEdit14, "Sconto2"}, {&DBEdit13, "Sconto3"}, {&DBEdit12, "Sconto4"}};
    const char *nomi[] = {"DBEdit14", "DBEdit13", "DBEdit12"};
    int i = 0;
    for (const auto &[edit, campo] : altri) {
        sconti->addWidget(new QLabel(QStringLiteral("+"), this));
        *edit = new ui::DBEdit(this);
        (*edit)->setObjectName(QLatin1String(nomi[i++]));
        (*edit)->setDataSource(m_tipo.dettaglio.source);
        (*edit)->setDataField(QLatin1String(campo));
        sconti->addWidget(*edit, 1);
    }
    for (ui::DBEdit *sconto : {DBEdit5, DBEdit14, DBEdit13, DBEdit12}) sconto->controllaSconto();
    DBEdit11 = aggiungiEdit(QStringLiteral("DBEdit11"), QStringLiteral("Totale Imponibile"), QStringLiteral("TotaleImponibile"));
    DBLookupComboBox1 = aggiungiLookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Aliquota Iva"), QStringLiteral("Iva_ID"),
                                       form_DB->SourceIva, QStringLiteral("Id"), QStringLiteral("Descrizione"));
    DBEdit4 = aggiungiEdit(QStringLiteral("DBEdit4"), QStringLiteral("Valore Totale"), m_tipo.campoTotale);
    BitBtn1 = new QPushButton(QStringLiteral("="), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(QStringLiteral("Calcola il Valore Unitario"));
    BitBtn1->setFocusPolicy(Qt::NoFocus);
    BitBtn1->setAutoDefault(false);
    accanto(this, DBEdit4)->addWidget(BitBtn1);
    DBEdit3 = aggiungiEdit(QStringLiteral("DBEdit3"), QStringLiteral("Rifermento Docum."), QStringLiteral("RIFDDT"));
    DBEdit7 = aggiungiEdit(QStringLiteral("DBEdit7"), QStringLiteral("Data Docum."), QStringLiteral("DataDDT"));
    DBEdit9 = aggiungiEdit(QStringLiteral("DBEdit9"), QStringLiteral("Imputazione"), QStringLiteral("Imputazione"));
    const LookupConPulsanti conto = aggiungiLookup(
        QStringLiteral("DBLookupComboBox2"), QStringLiteral("Conto"), QStringLiteral("ContabilitaConti_ID"),
        form_DB->SourceContabilitaCercaConti, QStringLiteral("Id"), QStringLiteral("Conto"),
        {QStringLiteral("frmGrigliaContabilitaConti"), {QStringLiteral("SpeedButton14"), QStringLiteral("Cerca il tipo di Conto")}, {}});
    DBLookupComboBox2 = conto.lookup;
    SpeedButton14 = conto.modifica;
    SpeedButton14->setIcon(ui::iconaTema(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView, this));
    conto.aggiungi->hide();
    // The account is picked from the accounts' list, not opened.
    disconnect(SpeedButton14, nullptr, this, nullptr);
    connect(SpeedButton14, &QToolButton::clicked, this, &RigaAcquisto::SpeedButton14Click);
    const LookupConPulsanti vettura = aggiungiLookup(
        QStringLiteral("DBLookupComboBox3"), QStringLiteral("Vettura"), QStringLiteral("Vettura_ID"), form_DB->SourceVetture,
        QStringLiteral("Id"), QStringLiteral("Targa"),
        {QStringLiteral("frmVetture"), {QStringLiteral("SpeedButton1"), QStringLiteral("Apri la vettura")},
         {QStringLiteral("SpeedButton2"), QStringLiteral("Aggiungi una vettura")}});
    DBLookupComboBox3 = vettura.lookup;
    SpeedButton1 = vettura.modifica;
    SpeedButton2 = vettura.aggiungi;
    DBEdit10 = aggiungiEdit(QStringLiteral("DBEdit10"), QStringLiteral("Km"), QStringLiteral("Chilometri"));

    Calcolo = new QPushButton(QStringLiteral("calcolo_prezzoIvato"), this);
    Calcolo->setObjectName(QStringLiteral("Calcolo"));
    Calcolo->hide();

    for (ui::DBLookupComboBox *l : {DBLookupComboBox1, DBLookupComboBox2, DBLookupComboBox3}) {
        l->setClearable(true);
        connect(l, &ui::DBLookupComboBox::picked, this, [this] { DatiModificati = true; });
        connect(l, &ui::DBLookupComboBox::cleared, this, [this] { DatiModificati = true; });
    }
    connect(DBLookupComboBox1, &ui::DBLookupComboBox::picked, this, &RigaAcquisto::DBLookupComboBox1Click);
    connect(DBLookupComboBox1, &ui::DBLookupComboBox::cleared, this, [this] {
        // The rate goes with its VAT code; nothing is recomputed.
        db::Query *q = dataset();
        if (!q->isEditing()) q->edit();
        q->fieldByName(QStringLiteral("AliquotaIva")).clear();
    });
    for (QWidget *w : {static_cast<QWidget *>(DBEdit2), static_cast<QWidget *>(DBEdit6), static_cast<QWidget *>(DBEdit5),
                       static_cast<QWidget *>(DBEdit14), static_cast<QWidget *>(DBEdit13), static_cast<QWidget *>(DBEdit12),
                       static_cast<QWidget *>(DBEdit11), static_cast<QWidget *>(DBLookupComboBox1)})
        w->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this, &RigaAcquisto::BitBtn1Click);
    connect(Calcolo, &QPushButton::clicked, this, &RigaAcquisto::CalcoloClick);
    disconnect(spdAnnulla, nullptr, this, nullptr);
    connect(spdAnnulla, &QToolButton::clicked, this, &RigaAcquisto::spdAnnullaClick);
}

void RigaAcquisto::showEvent(QShowEvent *e)
{
    // Buttons that reach forms not in this program yet stay off.
    for (QToolButton *b : {SpeedButton1, SpeedButton2}) b->setEnabled(forms::creata("frmVetture") != nullptr);
    SpeedButton14->setEnabled(forms::creata("frmGrigliaContabilitaConti") != nullptr);
    forms::DetailForm::showEvent(e);
    // A point typed in an amount becomes the decimal comma.
    for (ui::DBEdit *importo : {DBEdit2, DBEdit6, DBEdit5, DBEdit14, DBEdit13, DBEdit12, DBEdit11, DBEdit4})
        m_editing->markAmountField(importo);
}

bool RigaAcquisto::eventFilter(QObject *watched, QEvent *e)
{
    // Leaving a field the totals depend on recomputes them, from what the field now holds.
    if (uscitaUtente(e)) CalcoloClick();
    return forms::DetailForm::eventFilter(watched, e);
}

void RigaAcquisto::CalcoloClick()
{
    if (DBLookupComboBox1->currentText().isEmpty() || DBEdit6->text().isEmpty()) return;
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    Q_EMIT q->updateRecord();
    scriviImporti(q, m_tipo.campoTotale);
    DatiModificati = true;
}

void RigaAcquisto::DBLookupComboBox1Click()
{
    db::Query *q = dataset();
    db::Query *iva = form_DB->TableIva;
    if (iva->isEmpty() || q->isEmpty()) return;
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("AliquotaIva")).setValue(iva->fieldByName(QStringLiteral("Iva")).value());
    q->fieldByName(QStringLiteral("Iva_ID")).setValue(iva->fieldByName(QStringLiteral("Id")).value());
    DatiModificati = true;
    CalcoloClick();
}

void RigaAcquisto::BitBtn1Click()
{
    if (DBEdit4->text().isEmpty()) {
        forms::avvisa(this, QStringLiteral("Attenzione Inserire il Prezzo finale"), forms::kAvviso);
        return;
    }
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    Q_EMIT q->updateRecord();
    const double prezzo = prezzoDaTotale(valori(q), q->fieldByName(m_tipo.campoTotale).asFloat());
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("ValoreUnitario")).setAsFloat(prezzo);
    DatiModificati = true;
}

void RigaAcquisto::SpeedButton14Click() { scegliContoRiga(this); }

bool RigaAcquisto::controllaSalvataggio()
{
    db::Query *q = dataset();
    Q_EMIT q->updateRecord();
    // The one check: price, rate and account may be empty, and 0 is a quantity.
    if (q->fieldByName(QStringLiteral("Um")).isNull()) {
        forms::avvisa(this, QStringLiteral("Attenzione manca la quantità"), forms::kAvviso);
        DBEdit2->setFocus();
        return false;
    }
    return true;
}

bool RigaAcquisto::salvaRiga()
{
    db::Query *q = dataset();
    scriviImporti(q, m_tipo.campoTotale);
    forms::EditorDocumento *editore = m_tipo.editore ? m_tipo.editore() : nullptr;
    if (!editore) return common::SalvaRecord(*q, m_tipo.chiave);
    // The row, the document's totals and its instalments are stored together, or nothing.
    return editore->salvaRigaCorrente();
}

void RigaAcquisto::spdAnnullaClick() { annullaRigaNuova(this, m_tipo.editore ? m_tipo.editore() : nullptr, m_tipo.chiave); }

} // namespace acquisti
