/*
 * Shared core of the document row editors: a DetailForm on the rows dataset that lays the common
 * widgets (VAT lookup, final price with "=", account lookup, description memo) and binds them to
 * the row's fields, while each kind supplies the arithmetic through ricalcola, scriviImporti and
 * optionally prezzoDaFinale. Lookup picks and clears set DatiModificati. Leaving a field
 * registered with ricalcolaLasciando reaches CalcoloClick through eventFilter, and a VAT pick
 * writes rate and code before running it too. showEvent and hideEvent switch lookup buttons and
 * the description's display hook around the form's visible time. Saving and abandoning a new row
 * go through the document editor when editore() returns one, else straight to the rows table by
 * its key.
 */
#include "RigaDocumento.h"

#include "EditorDocumento.h"
#include "Family.h"
#include "ListForm.h"
#include "Registro.h"
#include "common/LineArithmetic.h"
#include "common/RecordHelpers.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBMemo.h"
#include "widgets/EditingHelper.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace forms {

RigaDocumento::RigaDocumento(TipoRiga tipo, QWidget *parent) : DetailForm(tipo.dettaglio, parent), m_tipo(std::move(tipo))
{
    // Strips the minimize/maximize, close and context-help buttons from the window frame.
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint));
    // Not laid: "Calcola" of the price with VAT is run by the fields, not by the user.
    Calcolo = new QPushButton(QStringLiteral("calcolo_prezzoIvato"), this);
    Calcolo->setObjectName(QStringLiteral("Calcolo"));
    Calcolo->setFocusPolicy(Qt::NoFocus);
    Calcolo->hide();
    connect(Calcolo, &QPushButton::clicked, this, [this] { CalcoloClick(); });
}

// captionErrore is always kAvviso and campoIva keeps its default "Iva_ID"; a kind whose VAT column
// differs sets it on the returned value.
RigaDocumento::TipoRiga RigaDocumento::tipoRiga(const QString &nome, const QString &titolo, int helpContext, db::Query *dataset,
                                               db::DataSource *source, documenti::Documento documento,
                                               std::function<EditorDocumento *()> editore, bool conAiuto)
{
    TipoRiga t;
    t.dettaglio = {nome, titolo, helpContext, dataset, source};
    t.dettaglio.captionErrore = kAvviso;
    t.dettaglio.conAiuto = conAiuto;
    t.documento = documento;
    t.editore = std::move(editore);
    return t;
}

// The factory is called on every use, so the editor is looked up when needed. An empty function
// yields nullptr, which salvaRiga and eliminaInserimento take as "store or delete the row alone".
EditorDocumento *RigaDocumento::editore() const { return m_tipo.editore ? m_tipo.editore() : nullptr; }

// Bound to the rows' source and to field `campo`, but added to no layout; the caller places it,
// for example through affianca.
ui::DBEdit *RigaDocumento::nuovoEdit(const QString &nome, const QString &campo)
{
    auto *e = new ui::DBEdit(this);
    e->setObjectName(nome);
    e->setDataSource(m_tipo.dettaglio.source);
    e->setDataField(campo);
    return e;
}

QWidget *RigaDocumento::affianca(const QString &etichetta, const QList<QWidget *> &campi)
{
    auto *riga = new QWidget(this);
    auto *h = new QHBoxLayout(riga);
    h->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 goes to QLineEdit widgets so they take the spare width; buttons and other widgets
    // get 0 and keep their natural size.
    for (QWidget *w : campi) h->addWidget(w, qobject_cast<QLineEdit *>(w) ? 1 : 0);
    aggiungiRiga(etichetta, riga);
    return riga;
}

ui::DBMemo *RigaDocumento::aggiungiMemo(const QString &etichetta, int altezza)
{
    // m_memo is kept so that showEvent can tell a full-text description editor is present; a
    // second call replaces the pointer.
    m_memo = new ui::DBMemo(this);
    m_memo->setObjectName(QStringLiteral("DBMemo1"));
    m_memo->setDataSource(m_tipo.dettaglio.source);
    m_memo->setDataField(QStringLiteral("Descrizione"));
    // Enter starts a new line; Tab leaves.
    m_memo->setTabChangesFocus(true);
    m_memo->setFixedHeight(altezza);
    aggiungiRiga(etichetta, m_memo);
    return m_memo;
}

ui::DBLookupComboBox *RigaDocumento::aggiungiIva()
{
    // Connection order matters for "picked": segnaModifiche below connects first, so
    // DatiModificati is set before DBLookupComboBox1Click writes the rate and recomputes.
    DBLookupComboBox1 = aggiungiLookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Aliquota Iva"), m_tipo.campoIva,
                                       form_DB->SourceIva, QStringLiteral("Id"), QStringLiteral("Descrizione"));
    segnaModifiche(DBLookupComboBox1);
    connect(DBLookupComboBox1, &ui::DBLookupComboBox::picked, this, [this] { DBLookupComboBox1Click(); });
    connect(DBLookupComboBox1, &ui::DBLookupComboBox::cleared, this, [this] {
        // The rate goes with its VAT code; nothing is recomputed.
        db::Query *q = dataset();
        // With no row there is nothing to clear. Otherwise the record is put in edit mode first,
        // and both the code and the rate are emptied.
        if (q->isEmpty()) return;
        if (!q->isEditing()) q->edit();
        q->fieldByName(m_tipo.campoIva).clear();
        q->fieldByName(QStringLiteral("AliquotaIva")).clear();
        DatiModificati = true;
    });
    return DBLookupComboBox1;
}

QPushButton *RigaDocumento::pulsanteUguale(const QString &nome)
{
    auto *b = new QPushButton(QStringLiteral("="), this);
    b->setObjectName(nome);
    b->setToolTip(QStringLiteral("Calcola il Valore Unitario"));
    // Pressed with the mouse only: typing and Enter stay in the fields.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    return b;
}

// Records both the edit and its field name for BitBtn1Click. Only one final price per form is
// tracked: a second call replaces both.
ui::DBEdit *RigaDocumento::aggiungiFinale(const QString &nome, const QString &campo)
{
    ui::DBEdit *finale = nuovoEdit(nome, campo);
    m_finale = finale;
    m_campoFinale = campo;
    BitBtn1 = pulsanteUguale(QStringLiteral("BitBtn1"));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    affianca(QStringLiteral("Valore Totale"), {finale, BitBtn1});
    return finale;
}

// Picking and clearing both count as a change, so the form sees the row as modified even when the
// same value is picked again.
void RigaDocumento::segnaModifiche(ui::DBLookupComboBox *l)
{
    connect(l, &ui::DBLookupComboBox::picked, this, [this] { DatiModificati = true; });
    connect(l, &ui::DBLookupComboBox::cleared, this, [this] { DatiModificati = true; });
}

ui::DBLookupComboBox *RigaDocumento::aggiungiScelta(const QString &nome, const QString &etichetta, const QString &campo,
                                                    db::DataSource *lista, const QString &campoChiave, const QString &campoLista)
{
    ui::DBLookupComboBox *l = aggiungiLookup(nome, etichetta, campo, lista, campoChiave, campoLista);
    segnaModifiche(l);
    return l;
}

// Each of the two buttons is stored with its list form's name, so that showEvent can enable it
// only when creata finds that form.
DetailForm::LookupConPulsanti RigaDocumento::aggiungiCollegato(const QString &nome, const QString &etichetta, const QString &campo,
                                                               db::DataSource *lista, const QString &campoChiave,
                                                               const QString &campoLista, const PulsantiLookup &pulsanti)
{
    const LookupConPulsanti l = aggiungiLookup(nome, etichetta, campo, lista, campoChiave, campoLista, pulsanti);
    segnaModifiche(l.lookup);
    for (QToolButton *b : {l.modifica, l.aggiungi}) m_pulsanti.append({b, pulsanti.lista});
    return l;
}

// The edit button becomes SpeedButton14, which searches through SpeedButton14Click. The add button
// is hidden, so only existing accounts can be chosen.
DetailForm::LookupConPulsanti RigaDocumento::aggiungiConto(const QString &nome, const QString &etichetta)
{
    const LookupConPulsanti conto = aggiungiCollegato(
        nome, etichetta, QStringLiteral("ContabilitaConti_ID"), form_DB->SourceContabilitaCercaConti, QStringLiteral("Id"),
        QStringLiteral("Conto"),
        // The account is picked from the accounts' list, not opened.
        {QStringLiteral("frmGrigliaContabilitaConti"),
         {QStringLiteral("SpeedButton14"), QStringLiteral("Cerca il tipo di Conto"), [this] { SpeedButton14Click(); }},
         {}});
    SpeedButton14 = conto.modifica;
    SpeedButton14->setIcon(ui::iconaTema(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView, this));
    conto.aggiungi->hide();
    return conto;
}

// This form is installed as the event filter of each widget. nonRicalcolaLasciando only drops a
// widget from the list; the filter stays installed, and the contains check in eventFilter is what
// stops the recompute.
void RigaDocumento::ricalcolaLasciando(const QList<QWidget *> &campi)
{
    for (QWidget *w : campi) {
        m_ricalcolo.append(w);
        w->installEventFilter(this);
    }
}

void RigaDocumento::showEvent(QShowEvent *e)
{
    // Buttons that reach forms not in this program yet stay off.
    for (const auto &[pulsante, lista] : m_pulsanti) pulsante->setEnabled(creata(lista.toLatin1().constData()) != nullptr);
    // The description is edited whole, not as the grid shows it (its first 100 characters).
    db::Query *q = dataset();
    // The flag is true only with a memo, an active query and a display hook on Descrizione. The
    // hook is then removed so the memo shows the whole text, and hideEvent puts it back only in
    // that case.
    m_descrizioneBreve = m_memo && q->isActive() && q->hasDisplayHook(q->fieldIndex(QStringLiteral("Descrizione")));
    if (m_descrizioneBreve) q->setDisplayHook(QStringLiteral("Descrizione"), {});
    // The base runs after the hook is removed, so whatever it shows already reads the unshortened
    // description.
    DetailForm::showEvent(e);
    // A point typed in an amount becomes the decimal comma.
    for (ui::DBEdit *importo : m_importi) m_editing->markAmountField(importo);
}

void RigaDocumento::hideEvent(QHideEvent *e)
{
    // The ConvertiMemo hook is reinstated only when showEvent removed one. Resetting the flag
    // keeps a repeated hide from doing it twice.
    DetailForm::hideEvent(e);
    if (m_descrizioneBreve)
        dataset()->setDisplayHook(QStringLiteral("Descrizione"), [](const QVariant &v) { return Tform_DB::ConvertiMemo(v); });
    m_descrizioneBreve = false;
}

// The event is always handed on to the base, so recomputing never swallows the focus change or
// keystroke.
bool RigaDocumento::eventFilter(QObject *watched, QEvent *e)
{
    // Leaving a field the totals depend on recomputes them, from what the field now holds.
    if (ui::uscitaUtente(e) && m_ricalcolo.contains(watched)) CalcoloClick();
    return DetailForm::eventFilter(watched, e);
}

void RigaDocumento::CalcoloClick()
{
    // Without a rate shown in the lookup, or with the unit-price box blank, nothing is recomputed;
    // an empty rows dataset also stops here.
    if (DBLookupComboBox1->currentText().isEmpty() || DBEdit6->text().isEmpty()) return;
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    // Emitting updateRecord first lets the bound edits write what they show into the row before
    // ricalcola reads the fields.
    Q_EMIT q->updateRecord();
    ricalcola();
}

// The rate ("Iva") and code ("Id") are read from the current record of form_DB->TableIva.
// CalcoloClick may still do nothing if the unit price is blank.
void RigaDocumento::DBLookupComboBox1Click()
{
    db::Query *q = dataset();
    db::Query *iva = form_DB->TableIva;
    if (iva->isEmpty() || q->isEmpty()) return;
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("AliquotaIva")).setValue(iva->fieldByName(QStringLiteral("Iva")).value());
    q->fieldByName(m_tipo.campoIva).setValue(iva->fieldByName(QStringLiteral("Id")).value());
    DatiModificati = true;
    CalcoloClick();
}

void RigaDocumento::BitBtn1Click()
{
    // The check uses the box's text, while the price used comes from the field after updateRecord,
    // so the text must be written back first.
    if (m_finale->text().isEmpty()) {
        avvisa(this, QStringLiteral("Attenzione Inserire il Prezzo finale"), kAvviso);
        return;
    }
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    Q_EMIT q->updateRecord();
    const double prezzo = prezzoDaFinale(q->fieldByName(m_campoFinale).asFloat());
    if (!q->isEditing()) q->edit();
    // Only ValoreUnitario is set here; the totals are not recomputed by this step.
    q->fieldByName(QStringLiteral("ValoreUnitario")).setAsFloat(prezzo);
    DatiModificati = true;
}

void RigaDocumento::SpeedButton14Click()
{
    // creata gives null when the accounts' list form is not in the program, and the click then
    // does nothing.
    auto *lista = qobject_cast<ListForm *>(creata("frmGrigliaContabilitaConti"));
    if (!lista) return;
    // The pick clears the list's flags before and after, so leaving it never copies an account.
    const std::optional<qint64> scelto = lista->scegli(QString(), QStringLiteral("Id"));
    // The list's filter is cleared whether or not an account was chosen, so the shared table is
    // not left filtered.
    form_DB->TableContabilitaCercaConti->setFilter(QString());
    if (!scelto) return;
    db::Query *q = dataset();
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("ContabilitaConti_ID")).setAsInteger(*scelto);
    DatiModificati = true;
}

// Default for kinds with one discount: quantity from Um, the stored rate and Sconto; the three
// further arguments are passed as zero. Kinds with more discounts override this.
double RigaDocumento::prezzoDaFinale(double finale) const
{
    db::Query *q = dataset();
    auto valore = [q](const char *nome) { return q->fieldByName(QLatin1String(nome)).asFloat(); };
    return common::PrezzoUnitarioDaTotale(valore("Um"), finale, valore("AliquotaIva"), valore("Sconto"), 0, 0, 0);
}

bool RigaDocumento::salvaRiga()
{
    db::Query *q = dataset();
    Q_EMIT q->updateRecord();
    // The kind's amounts are written after the flush and before storing, so the save holds figures
    // computed from the final field values.
    scriviImporti();
    EditorDocumento *documento = editore();
    // Without a document editor, only the row is stored, under the rows' key taken from the kind's
    // declaration.
    if (!documento) return common::SalvaRecord(*q, documenti::tipoDocumento(m_tipo.documento).righe.chiave);
    // The row, the document's totals and its instalments are stored together, or nothing.
    return documento->salvaRigaCorrente();
}

// Returns true on both paths, including after a DbError that was shown to the user; an error from
// the editor's path is not caught here.
bool RigaDocumento::eliminaInserimento()
{
    if (EditorDocumento *documento = editore()) {
        // The row and the totals it leaves go together.
        documento->eliminaRigaCorrente();
    } else {
        try {
            common::EliminaRecord(*dataset(), documenti::tipoDocumento(m_tipo.documento).righe.chiave);
        } catch (const db::DbError &e) {
            ui::reportDbError(e, this);
        }
    }
    return true;
}

} // namespace forms

#include "moc_RigaDocumento.cpp"
