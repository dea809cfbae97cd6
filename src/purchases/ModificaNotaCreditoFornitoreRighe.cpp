#include "ModificaNotaCreditoFornitoreRighe.h"

#include "NotaCreditoFornitore.h"
#include "common/LineArithmetic.h"
#include "common/RecordHelpers.h"
#include "data/DB.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "forms/Impaginazione.h"
#include "forms/ListForm.h"
#include "forms/Registro.h"
#include "purchases/services/Righe.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBMemo.h"
#include "widgets/EditingHelper.h"
#include "widgets/ToolButton.h"

#include <QFocusEvent>
#include <QLabel>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace {

const QString kIdx = QStringLiteral("IDX");
const char *const kSconti[] = {"Sconto", "Sconto2", "Sconto3", "Sconto4"};

forms::DetailForm::Config configurazione()
{
    forms::DetailForm::Config c;
    c.nome = QStringLiteral("frmModificaNotaCreditoFornitoreRighe");
    c.titolo = QStringLiteral("Modifica Righe Nota di Credito Fornitore");
    c.helpContext = 9900;
    c.dataset = form_DB->TableNotaCreditoRigheFornitori;
    c.source = form_DB->SourceNotaCreditoRigheFornitori;
    c.captionErrore = forms::kAvviso;
    c.conAiuto = true;
    return c;
}

// The focus left a field because the user moved on (not for a message box or a pop-up).
bool uscitaUtente(QEvent *e)
{
    if (e->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
}

double numero(db::Query *q, const char *campo, double mancante)
{
    const db::Field f = q->fieldByName(QLatin1String(campo));
    return f.isNull() ? mancante : f.asFloat();
}

// The row's values, an empty one read as `mancante` (the quantity as `quantitaMancante`).
acquisti::ValoriRiga valori(db::Query *q, double quantitaMancante, double mancante = 0)
{
    acquisti::ValoriRiga v;
    v.quantita = numero(q, "Um", quantitaMancante);
    v.prezzo = numero(q, "ValoreUnitario", mancante);
    for (int i = 0; i < 4; ++i) v.sconti[i] = numero(q, kSconti[i], mancante);
    v.aliquota = numero(q, "AliquotaIva", mancante);
    return v;
}

} // namespace

TfrmModificaNotaCreditoFornitoreRighe::TfrmModificaNotaCreditoFornitoreRighe(QWidget *parent)
    : forms::DetailForm(configurazione(), parent)
{
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint));
    db::DataSource *source = config().source;
    if (spdHelp) spdHelp->setToolTip(QStringLiteral("Guida in linea del programma"));
    spdIndietro->setToolTip(QStringLiteral("Torna indietro"));
    DBEdit8 = aggiungiEdit(QStringLiteral("DBEdit8"), QStringLiteral("Codice"), QStringLiteral("Codice"));
    DBEdit11 = aggiungiEdit(QStringLiteral("DBEdit11"), QStringLiteral("Numero di riga"), QStringLiteral("NumeroRiga"));
    DBMemo1 = new ui::DBMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(source);
    DBMemo1->setDataField(QStringLiteral("Descrizione"));
    DBMemo1->setTabChangesFocus(true);
    DBMemo1->setFixedHeight(80);
    aggiungiRiga(QStringLiteral("Descrizione"), DBMemo1);
    DBEdit2 = aggiungiEdit(QStringLiteral("DBEdit2"), QStringLiteral("Quantità"), QStringLiteral("Um"));
    DBEdit6 = aggiungiEdit(QStringLiteral("DBEdit6"), QStringLiteral("Valore Unitario"), QStringLiteral("ValoreUnitario"));
    // A field with what stands beside it, in one row.
    const auto riga = [this](const QString &etichetta, QWidget *campo, QList<QWidget *> accanto) {
        auto *r = new QWidget(this);
        auto *h = new QHBoxLayout(r);
        h->setContentsMargins(0, 0, 0, 0);
        campo->setParent(r);
        h->addWidget(campo, 1);
        for (QWidget *w : accanto) {
            w->setParent(r);
            h->addWidget(w);
        }
        aggiungiRiga(etichetta, r);
    };
    const auto edit = [this, source](const QString &nome, const char *campo) {
        auto *e = new ui::DBEdit(this);
        e->setObjectName(nome);
        e->setDataSource(source);
        e->setDataField(QLatin1String(campo));
        return e;
    };
    const auto etichetta = [this](const char *testo) { return new QLabel(QString::fromUtf8(testo), this); };
    // The four discounts side by side, joined by "+".
    DBEdit5 = edit(QStringLiteral("DBEdit5"), kSconti[0]);
    DBEdit3 = edit(QStringLiteral("DBEdit3"), kSconti[1]);
    DBEdit7 = edit(QStringLiteral("DBEdit7"), kSconti[2]);
    DBEdit9 = edit(QStringLiteral("DBEdit9"), kSconti[3]);
    riga(QStringLiteral("Sconto"), DBEdit5, {etichetta("+"), DBEdit3, etichetta("+"), DBEdit7, etichetta("+"), DBEdit9});
    DBEdit10 = edit(QStringLiteral("DBEdit10"), "TotaleImponibile");
    BitBtn2 = new QPushButton(QStringLiteral("="), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    riga(QStringLiteral("Imponibile"), DBEdit10, {BitBtn2});
    DBLookupComboBox1 = aggiungiLookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Aliquota Iva"), QStringLiteral("Iva_ID"),
                                       form_DB->SourceIva, QStringLiteral("Id"), QStringLiteral("Descrizione"));
    DBEdit4 = edit(QStringLiteral("DBEdit4"), "ValoreTotale");
    BitBtn1 = new QPushButton(QStringLiteral("="), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    riga(QStringLiteral("Valore Totale"), DBEdit4, {BitBtn1});
    for (QPushButton *b : {BitBtn1, BitBtn2}) {
        b->setToolTip(QStringLiteral("Calcola il Valore Unitario"));
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
    }
    const LookupConPulsanti conto = aggiungiLookup(
        QStringLiteral("DBLookupComboBox10"), QStringLiteral("Contabilità conto"), QStringLiteral("ContabilitaConti_ID"),
        form_DB->SourceContabilitaCercaConti, QStringLiteral("Id"), QStringLiteral("Conto"),
        {QStringLiteral("frmGrigliaContabilitaConti"), {QStringLiteral("SpeedButton14"), QStringLiteral("Cerca il tipo di Conto")}, {}});
    DBLookupComboBox10 = conto.lookup;
    SpeedButton14 = conto.modifica;
    SpeedButton14->setIcon(ui::iconaTema(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView, this));
    conto.aggiungi->hide();
    // The account is picked from the accounts' list, not opened.
    disconnect(SpeedButton14, nullptr, this, nullptr);
    DBEdit1 = aggiungiEdit(QStringLiteral("DBEdit1"), QStringLiteral("Note"), QStringLiteral("Note"));
    Calcolo = new QPushButton(QStringLiteral("calcolo_prezzoIvato"), this);
    Calcolo->setObjectName(QStringLiteral("Calcolo"));
    Calcolo->hide();
    completa();

    for (ui::DBLookupComboBox *l : {DBLookupComboBox1, DBLookupComboBox10}) {
        l->setClearable(true);
        connect(l, &ui::DBLookupComboBox::cleared, this, [this] { DatiModificati = true; });
    }
    connect(DBLookupComboBox10, &ui::DBLookupComboBox::picked, this, [this] { DatiModificati = true; });
    connect(DBLookupComboBox1, &ui::DBLookupComboBox::picked, this, &TfrmModificaNotaCreditoFornitoreRighe::DBLookupComboBox1Click);
    connect(DBLookupComboBox1, &ui::DBLookupComboBox::cleared, this, [this] {
        db::Query *q = dataset();
        if (!q->isEditing()) q->edit();
        q->fieldByName(QStringLiteral("AliquotaIva")).clear();
    });
    // Leaving quantity, price, a discount or the rate runs the calculator; leaving the net does not.
    for (QWidget *w : {static_cast<QWidget *>(DBEdit2), static_cast<QWidget *>(DBEdit6), static_cast<QWidget *>(DBEdit5),
                       static_cast<QWidget *>(DBEdit3), static_cast<QWidget *>(DBEdit7), static_cast<QWidget *>(DBEdit9),
                       static_cast<QWidget *>(DBLookupComboBox1)})
        w->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmModificaNotaCreditoFornitoreRighe::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmModificaNotaCreditoFornitoreRighe::BitBtn2Click);
    connect(Calcolo, &QPushButton::clicked, this, &TfrmModificaNotaCreditoFornitoreRighe::CalcoloClick);
    connect(SpeedButton14, &QToolButton::clicked, this, &TfrmModificaNotaCreditoFornitoreRighe::SpeedButton14Click);
    disconnect(spdAnnulla, nullptr, this, nullptr);
    connect(spdAnnulla, &QToolButton::clicked, this, &TfrmModificaNotaCreditoFornitoreRighe::spdAnnullaClick);
}

void TfrmModificaNotaCreditoFornitoreRighe::showEvent(QShowEvent *e)
{
    SpeedButton14->setEnabled(forms::creata("frmGrigliaContabilitaConti"));
    // The description is edited whole, not as the grid shows it.
    db::Query *q = dataset();
    m_descrizioneBreve = q->hasDisplayHook(q->fieldIndex(QStringLiteral("Descrizione")));
    if (m_descrizioneBreve) q->setDisplayHook(QStringLiteral("Descrizione"), {});
    forms::DetailForm::showEvent(e);
    for (ui::DBEdit *importo : {DBEdit2, DBEdit6, DBEdit5, DBEdit3, DBEdit7, DBEdit9, DBEdit10, DBEdit4})
        m_editing->markAmountField(importo);
}

void TfrmModificaNotaCreditoFornitoreRighe::hideEvent(QHideEvent *e)
{
    forms::DetailForm::hideEvent(e);
    if (m_descrizioneBreve)
        dataset()->setDisplayHook(QStringLiteral("Descrizione"), [](const QVariant &v) { return Tform_DB::ConvertiMemo(v); });
    m_descrizioneBreve = false;
}

bool TfrmModificaNotaCreditoFornitoreRighe::eventFilter(QObject *watched, QEvent *e)
{
    if (uscitaUtente(e)) CalcoloClick();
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
    acquisti::ValoriRiga v = valori(q, 1);
    // Without a rate shown, the options' rate.
    if (DBLookupComboBox1->currentText().isEmpty()) v.aliquota = form_DB->TableOpzioni->fieldByName(QStringLiteral("AliquotaIva")).asFloat();
    if (q->fieldByName(QStringLiteral("ValoreTotale")).isNull()) {
        forms::avvisa(this, QStringLiteral("Attenzione Inserire il Valore Ivato prima di calcolare il valore unitario"), forms::kAvviso);
        return;
    }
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
    const double prezzo = common::PrezzoListinoDaNetto(v.quantita, numero(q, "TotaleImponibile", 0), v.sconti[0], v.sconti[1],
                                                       v.sconti[2], v.sconti[3]);
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("ValoreUnitario")).setAsFloat(prezzo);
    CalcoloClick();
    DatiModificati = true;
}

void TfrmModificaNotaCreditoFornitoreRighe::SpeedButton14Click()
{
    auto *lista = qobject_cast<forms::ListForm *>(forms::creata("frmGrigliaContabilitaConti"));
    if (!lista) return;
    const std::optional<qint64> scelto = lista->scegli(QString(), QStringLiteral("Id"));
    form_DB->TableContabilitaCercaConti->setFilter(QString());
    if (!scelto) return;
    db::Query *q = dataset();
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("ContabilitaConti_ID")).setAsInteger(*scelto);
    DatiModificati = true;
}

bool TfrmModificaNotaCreditoFornitoreRighe::controllaSalvataggio()
{
    db::Query *q = dataset();
    Q_EMIT q->updateRecord();
    if (!q->fieldByName(QStringLiteral("Um")).isNull()) return true;
    forms::avvisa(this, QStringLiteral("Attenzione manca la quantità"), forms::kAvviso);
    return false;
}

bool TfrmModificaNotaCreditoFornitoreRighe::salvaRiga()
{
    db::Query *q = dataset();
    const acquisti::ImportiRiga importi = acquisti::importiRiga(valori(q, 0));
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("TotaleImponibile")).setAsFloat(importi.imponibile);
    q->fieldByName(QStringLiteral("ValoreTotale")).setAsFloat(importi.totale);
    if (!frmNotaCreditoFornitore) return common::SalvaRecord(*q, kIdx);
    // The row, the note's totals and its instalments are stored together, or nothing.
    const qint64 chiave = q->fieldByName(kIdx).asLargeInt();
    const bool salvato = frmNotaCreditoFornitore->aggiornaDocumento([q](QString &errore) {
        if (q->post()) return true;
        errore = q->lastError();
        return false;
    });
    if (!salvato) return false;
    if (chiave > 0 && q->fieldByName(kIdx).asLargeInt() != chiave) q->locate(kIdx, chiave);
    return true;
}

void TfrmModificaNotaCreditoFornitoreRighe::spdAnnullaClick()
{
    if (!forms::chiedi(this, QStringLiteral("Sei sicuro di voler annullare l'inserimento ?"))) return;
    DatiModificati = false;
    db::Query *q = dataset();
    if (q->isEditing()) q->cancel();
    // The new row was never counted in the totals: they come out as they were.
    if (frmNotaCreditoFornitore)
        frmNotaCreditoFornitore->aggiornaDocumento([q](QString &) {
            common::EliminaRecord(*q, kIdx);
            return true;
        });
    accept();
}

namespace {
const bool registrato = forms::registra(frmModificaNotaCreditoFornitoreRighe, "frmModificaNotaCreditoFornitoreRighe");
} // namespace
