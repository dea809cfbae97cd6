/*
 * Builds and runs the parts that the sales document editors share, on top of the document editor:
 * the "Dati Trasporto" group, the customer lookup with its list search, the days count, the plate
 * and dates copied from a seizure, the print, the tool bar, rows added from the price list, and
 * the attachments page. Each builder creates its widgets, stores them in the editor's members and
 * connects their handlers, so the handlers and showEvent can use them only after the matching
 * builder has run. Header changes go through the current record of dataset() and set
 * DatiModificati. Row additions go through aggiornaDocumento, so the rows are written together
 * with the document's totals.
 */
#include "EditorVendita.h"

#include "ModificaAllegati.h"
#include "common/RecordHelpers.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "sales/services/Fatture.h"
#include "forms/Family.h"
#include "forms/Impaginazione.h"
#include "forms/PagineDocumento.h"
#include "forms/ListForm.h"
#include "forms/Registro.h"
#include "masterdata/Aspetto.h"
#include "masterdata/Porto.h"
#include "widgets/Seams.h"
#include "widgets/DBText.h"
#include "masterdata/Tariffe.h"
#include "masterdata/services/Clienti.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/EditingHelper.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/ToolButton.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QScopeGuard>
#include <tuple>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPalette>
#include <QLineEdit>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vendite {

using forms::creata;

namespace {

// "Dati Trasporto" (GroupBox4) on the document's header source: carriage term, appearance and
// carrier with their "+" and edit buttons, kind of transport, "Includi in xml" beside the
// carrier, parcels and the transport's date and time.
struct DatiTrasporto {
    QGroupBox *GroupBox4 = nullptr;
    ui::DBLookupComboBox *porto = nullptr, *aspetto = nullptr, *tipoTrasporto = nullptr, *vettore = nullptr;
    QToolButton *aggiungiPorto = nullptr, *modificaPorto = nullptr;
    QToolButton *aggiungiAspetto = nullptr, *modificaAspetto = nullptr;
    QToolButton *aggiungiVettore = nullptr, *modificaVettore = nullptr;
    ui::DBCheckBox *includiXml = nullptr;
    ui::DBEdit *colli = nullptr;
    ui::DBEdit *dataTrasporto = nullptr;
};
// Lays out the group as a form layout and binds every field to source. The caller names only the
// carriage term's add button, and creaPaginaAccompagnatoria returns that button to it.
DatiTrasporto creaDatiTrasporto(QWidget *parent, db::DataSource *source, const QString &nomeAggiungiPorto)
{
    DatiTrasporto t;
    QGroupBox *gruppo = t.GroupBox4 = new QGroupBox(QStringLiteral("Dati Trasporto"), parent);
    gruppo->setObjectName(QStringLiteral("GroupBox4"));
    auto *campi = new QFormLayout(gruppo);
    // Creates one lookup bound to campo of source, with its list taken from lista. When aggiungi
    // is null, the lookup is added as a plain form row. Otherwise the lookup is moved into a row
    // widget and followed by a "+" button and an edit button, and both buttons are written back
    // through the out-pointers.
    auto lookup = [&](const QString &nome, const QString &etichetta, const QString &campo, db::DataSource *lista,
                      const QString &chiaveLista, const QString &campoLista, QToolButton **aggiungi, const QString &nomeAggiungi,
                      QToolButton **modifica, const QString &nomeModifica) {
        auto *l = new ui::DBLookupComboBox(gruppo);
        l->setObjectName(nome);
        l->setListSource(lista);
        l->setKeyField(chiaveLista);
        l->setListField(campoLista);
        l->setDataSource(source);
        l->setDataField(campo);
        if (!aggiungi) {
            campi->addRow(etichetta, l);
            return l;
        }
        auto *riga = new QWidget(gruppo);
        auto *h = new QHBoxLayout(riga);
        h->setContentsMargins(0, 0, 0, 0);
        // The lookup was created in the group, so it is re-parented into the row widget that holds
        // it beside its buttons.
        l->setParent(riga);
        *aggiungi = forms::pulsantePiccolo(riga, nomeAggiungi, QStringLiteral("Aggiungi"), "list-add", QStyle::SP_FileDialogNewFolder);
        (*aggiungi)->setText(QStringLiteral("+"));
        (*aggiungi)->setToolButtonStyle(Qt::ToolButtonTextOnly);
        *modifica = forms::pulsantePiccolo(riga, nomeModifica, QStringLiteral("Modifica"), "document-edit",
                                    QStyle::SP_FileDialogDetailedView);
        h->addWidget(l, 1);
        h->addWidget(*aggiungi);
        h->addWidget(*modifica);
        campi->addRow(etichetta, riga);
        return l;
    };
    t.porto = lookup(QStringLiteral("DBLookupComboBox7"), QStringLiteral("Porto"), QStringLiteral("Porto_ID"), form_DB->SourcePorto,
                     QStringLiteral("ID"), QStringLiteral("Descrizione"), &t.aggiungiPorto, nomeAggiungiPorto, &t.modificaPorto,
                     QStringLiteral("SpeedButton19"));
    t.aspetto = lookup(QStringLiteral("DBLookupComboBox9"), QStringLiteral("Aspetto esteriore"), QStringLiteral("Aspetto_ID"),
                       form_DB->SourceAspetto, QStringLiteral("Id"), QStringLiteral("Descrizione"), &t.aggiungiAspetto,
                       QStringLiteral("SpeedButton21"), &t.modificaAspetto, QStringLiteral("SpeedButton22"));
    // Passes null button pointers, so this lookup gets a plain row with no "+" or edit button.
    t.tipoTrasporto = lookup(QStringLiteral("DBLookupComboBox11"), QStringLiteral("Tipo di trasporto"), QStringLiteral("Vettore_ID"),
                             form_DB->SourceVettore, QStringLiteral("ID"), QStringLiteral("Descrizione"), nullptr, QString(),
                             nullptr, QString());
    t.vettore = lookup(QStringLiteral("DBLookupComboBox10"), QStringLiteral("Vettore"), QStringLiteral("Personale_ID"),
                       form_DB->SourcePersonale, QStringLiteral("ID"), QStringLiteral("Personale"), &t.aggiungiVettore,
                       QStringLiteral("SpeedButton23"), &t.modificaVettore, QStringLiteral("SpeedButton24"));
    // "Includi in xml" beside the carrier.
    t.includiXml = new ui::DBCheckBox(QStringLiteral("Includi in xml"), gruppo);
    t.includiXml->setObjectName(QStringLiteral("DBCheckBox5"));
    t.includiXml->setDataSource(source);
    t.includiXml->setDataField(QStringLiteral("DatiAnagraficiVettore"));
    // Relies on the carrier lookup having been given buttons above: its row widget's horizontal
    // layout is where the check box goes. It would have no such layout if that lookup were built
    // without buttons.
    static_cast<QHBoxLayout *>(t.modificaVettore->parentWidget()->layout())->addWidget(t.includiXml);
    t.colli = new ui::DBEdit(gruppo);
    t.colli->setObjectName(QStringLiteral("DBEdit11"));
    t.colli->setDataSource(source);
    t.colli->setDataField(QStringLiteral("Colli"));
    campi->addRow(QStringLiteral("N° Colli"), t.colli);
    t.dataTrasporto = new ui::DBEdit(gruppo);
    t.dataTrasporto->setObjectName(QStringLiteral("DBEdit10"));
    t.dataTrasporto->setDataSource(source);
    t.dataTrasporto->setDataField(QStringLiteral("datatrasporto"));
    campi->addRow(QStringLiteral("Data e ora trasporto"), t.dataTrasporto);
    return t;
}

} // namespace

EditorVendita::EditorVendita(Tipo tipo, QWidget *parent) : forms::EditorDocumento(std::move(tipo), parent) {}

void EditorVendita::showEvent(QShowEvent *e)
{
    // SpeedButton19 is set only by creaPaginaAccompagnatoria, so it shows whether the transport
    // group exists. Each button is enabled only while the form it opens has been created.
    if (SpeedButton19) {
        SpeedButton19->setEnabled(frmPorto != nullptr);
        SpeedButton21->setEnabled(frmAspetto != nullptr);
        SpeedButton22->setEnabled(frmAspetto != nullptr);
        SpeedButton23->setEnabled(creata("frmGrigliaPersonale") != nullptr);
        SpeedButton24->setEnabled(creata("frmPersonaleDettaglio") != nullptr);
    }
    // The same check for the attachments page: its add and edit buttons need the attachment editor
    // form.
    if (spdInserisciAllegato) {
        spdInserisciAllegato->setEnabled(frmModifica_Fattura_Allegati != nullptr);
        spdModificaAllegato->setEnabled(frmModifica_Fattura_Allegati != nullptr);
    }
    forms::EditorDocumento::showEvent(e);
}

// ---------------------------------------------------------------- header fields and keys

void EditorVendita::aggiungiCampiTrasmissione()
{
    DBCheckBox3 = aggiungiCheck(QStringLiteral("DBCheckBox3"), QStringLiteral("Esp. Xml"), QStringLiteral("EsportatoXml"));
    DBCheckBox2 = aggiungiCheck(QStringLiteral("DBCheckBox2"), QStringLiteral("Non Numerare"), QStringLiteral("NonNumerare"));
    DBEdit13 = aggiungiEdit(QStringLiteral("DBEdit13"), QStringLiteral("Tramissione Num. Interno"),
                            QStringLiteral("DatiTrasmissione_NumeroInterno"));
    DBEdit12 = aggiungiEdit(QStringLiteral("DBEdit12"), QStringLiteral("Progressivo Trasmissione"),
                            QStringLiteral("DatiTrasmissione_ProgressivoInvio"));
}

// Takes the lookups away from the shared editing filter, so they do not navigate. The editor
// filters them itself instead. m_ogniTasto is a single flag for every registered lookup, so a
// later call overwrites the value set by an earlier one.
void EditorVendita::senzaNavigazione(std::initializer_list<QWidget *> lookups, bool ogniTasto)
{
    m_ogniTasto = ogniTasto;
    for (QWidget *w : lookups) {
        w->removeEventFilter(m_editing);
        w->installEventFilter(this);
        m_senzaNavigazione << w;
    }
}

// Only one check is kept: each call replaces m_verifica for all the fields registered so far.
void EditorVendita::verificaAllUscita(std::initializer_list<QWidget *> campi, const std::function<void()> &verifica)
{
    m_verifica = verifica;
    for (QWidget *w : campi) {
        w->installEventFilter(this);
        m_verificaAllUscita << w;
    }
}

// Handles the lookups that do not navigate: it colours them on focus and marks the document
// modified on keys. It runs the exit check for the watched fields, and then always hands the event
// on to the base editor's filter.
bool EditorVendita::eventFilter(QObject *watched, QEvent *e)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (w && m_senzaNavigazione.contains(w)) {
        if (e->type() == QEvent::FocusIn || ui::uscitaUtente(e)) {
            // A message box or a pop-up taking the focus leaves the colour as it is.
            forms::coloreFuoco(w, e->type() == QEvent::FocusIn);
        } else if (e->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(e);
            // A key counts as an edit when m_ogniTasto is set, or when it types text, or when it
            // is Backspace or Delete. Example: with m_ogniTasto false, an arrow key has empty text
            // and is neither key, so DatiModificati stays as it is.
            const bool tasto = m_ogniTasto || !k->text().isEmpty() || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete;
            if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab && tasto) DatiModificati = true;
        }
    }
    // Not when a message box or a pop-up takes the focus: only when the user moves on.
    if (w && m_verificaAllUscita.contains(w) && ui::uscitaUtente(e) && DatiModificati && m_verifica) m_verifica();
    return forms::EditorDocumento::eventFilter(watched, e);
}

// ---------------------------------------------------------------- customer and payment method

void EditorVendita::clienteScelto(const std::function<void()> &pagamentoScelto, bool sempre)
{
    // Nothing is done on an empty dataset or on an id that finds no customer.
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    // The picked customer read by its key: one row, whatever the number of customers.
    const auto cliente = clienti::perDocumento(form_DB->Connessione, q->fieldByName(QStringLiteral("Cliente_ID")).value());
    if (!cliente) return;
    // The name and id are written in every case. The fiscal fields further down are written only
    // for the kinds whose declaration asks for the customer's fiscal data.
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("Cliente")).setAsString(cliente->nominativoDocumenti);
    q->fieldByName(QStringLiteral("Cliente_ID")).setValue(cliente->id);
    DatiModificati = true;
    // The customer's split payment, transmission format and payment method go only into the
    // kinds billed to the customer (not the quote).
    if (!dichiarazione().datiFiscaliCliente) return;
    q->fieldByName(QStringLiteral("ScissionePagamenti")).setAsBoolean(cliente->scissionePagamenti);
    q->fieldByName(QStringLiteral("DatiTrasmissione_FormatoTrasmissione"))
        .setAsString(clienti::formatoTrasmissione(cliente->pubblicaAmministrazione));
    // A customer with no payment method (id 0) leaves the document's method as it is. The callback
    // then runs only if sempre is set.
    if (cliente->pagamentoId != 0) q->fieldByName(QStringLiteral("ModPagamento_Id")).setAsInteger(cliente->pagamentoId);
    if ((cliente->pagamentoId != 0 || sempre) && pagamentoScelto) pagamentoScelto();
    // Edit mode is taken again after the callback, when the dataset still has a record and is not
    // editing.
    if (!q->isEmpty() && !q->isEditing()) q->edit();
    DatiModificati = true;
}

// Adds the customer lookup on Cliente_ID, with its edit and add buttons for frmClienti. A search
// button is inserted at posizioneCerca in the lookup's row layout. Emptying the box clears the
// customer fields through clienteSvuotato.
EditorVendita::Cliente EditorVendita::aggiungiCliente(const QString &nome, const QString &modifica, const QString &suggerimentoModifica,
                                                      const QString &aggiungi, const QString &cerca, int posizioneCerca)
{
    const auto l = aggiungiLookup(nome, QStringLiteral("Cliente"), QStringLiteral("Cliente_ID"), form_DB->Source7, QStringLiteral("Id"),
                                  QStringLiteral("NominativoVisualizzato"),
                                  {QStringLiteral("frmClienti"), {modifica, suggerimentoModifica}, {aggiungi, QStringLiteral("Aggiungi un cliente")}});
    Cliente c{l.lookup, l.modifica, l.aggiungi, nullptr};
    c.cerca = ui::toolButton(c.lookup->parentWidget(), cerca, QString(), QStringLiteral("Cerca il cliente nell'elenco"), "edit-find",
                             QStyle::SP_FileDialogContentsView);
    qobject_cast<QHBoxLayout *>(c.lookup->parentWidget()->layout())->insertWidget(posizioneCerca, c.cerca);
    connect(c.cerca, &QToolButton::clicked, this, [this, box = c.lookup] { cercaCliente(box); });
    connect(c.lookup, &ui::DBLookupComboBox::cleared, this, &EditorVendita::clienteSvuotato);
    return c;
}

// Does nothing if the customer list form has not been created or there is no document. The list
// offers only customers that are not cancelled.
void EditorVendita::cercaCliente(ui::DBLookupComboBox *box)
{
    auto *lista = qobject_cast<forms::ListForm *>(creata("frmClienti"));
    if (!lista || dataset()->isEmpty()) return;
    const std::optional<qint64> cliente = lista->scegli(QStringLiteral("Annullato = 0"), QStringLiteral("Id"));
    // The box takes the key and runs its pick handler, as a pick from its own list does.
    if (cliente) box->scegliChiave(*cliente);
}

// Counts both ends. Example: entry on the 1st and exit on the 3rd gives daysTo 2, plus 1, so 3.
// qAbs makes reversed dates give the same count. If either date is missing or invalid, Giorni is
// left unchanged.
void EditorVendita::calcolaGiorni()
{
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    // What is still being typed belongs to the row.
    Q_EMIT q->updateRecord();
    const QDateTime ingresso = q->fieldByName(QStringLiteral("DataIngressoVeicolo")).asDateTime();
    const QDateTime uscita = q->fieldByName(QStringLiteral("DataUscitaVeicolo")).asDateTime();
    if (!ingresso.isValid() || !uscita.isValid()) return;
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("Giorni")).setAsInteger(qAbs(ingresso.date().daysTo(uscita.date())) + 1);
    DatiModificati = true;
}

// Shows the seizures' list modally in pick mode. The seizure's current record is read only when a
// pick was made.
bool EditorVendita::daSequestro(const QString &campoTarga)
{
    auto *lista = qobject_cast<forms::ListForm *>(creata("frmGrigliaSequestri"));
    if (!lista) return false;
    // The pick flag is cleared before the showing, so an earlier pick cannot count for this one.
    lista->SceltaEffettuata = false;
    lista->ModalitaScelta = true;
    lista->exec();
    const bool scelto = lista->SceltaEffettuata;
    // A later showing starts without this choice.
    lista->ModalitaScelta = false;
    lista->SceltaEffettuata = false;
    db::Query *sequestro = form_DB->TableSequestri;
    db::Query *q = dataset();
    // Returns false, with nothing changed, when there was no pick, no seizure record or no
    // document. campoTarga lets each kind name its own plate field.
    if (!scelto || sequestro->isEmpty() || q->isEmpty()) return false;
    if (!q->isEditing()) q->edit();
    // Only the values are copied: the seizure keeps no link to the document here.
    q->fieldByName(campoTarga).setValue(sequestro->fieldByName(QStringLiteral("AutoTarga")).value());
    q->fieldByName(QStringLiteral("DataIngressoVeicolo")).setValue(sequestro->fieldByName(QStringLiteral("Data")).value());
    q->fieldByName(QStringLiteral("DataUscitaVeicolo")).setValue(sequestro->fieldByName(QStringLiteral("DataDissequestro")).value());
    DatiModificati = true;
    return true;
}

// Clears the customer's name, id, transmission format and split payment. A field is cleared only
// if the dataset has it, so kinds without the fiscal fields do the same with fewer fields.
void EditorVendita::clienteSvuotato()
{
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    if (!q->isEditing()) q->edit();
    for (const char *campo : {"Cliente", "Cliente_ID", "DatiTrasmissione_FormatoTrasmissione", "ScissionePagamenti"})
        if (q->fieldIndex(QLatin1String(campo)) >= 0) q->fieldByName(QLatin1String(campo)).clear();
    DatiModificati = true;
}

// Stores the header first when it has been changed, or always when the tool bar asked for that. A
// failed store stops the print. The print itself is run by the data module with CodiceStampa set
// to the given code.
void EditorVendita::stampa(int codice)
{
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    Q_EMIT q->updateRecord();
    // An unchanged header is not stored again: storing it re-reads the document under the editor.
    if ((DatiModificati || m_stampaSalvaSempre) && q->isEditing() && !common::SalvaRecord(*q, QStringLiteral("Id"))) return;
    CodiceStampa = codice;
    form_DB->Button2Click();
}

// Warns when a stored document before this one has a later date. The date is read as dd/MM/yyyy
// from its first ten characters, and d/M/yyyy is tried next. Empty fields, a number that does not
// parse or an unreadable date end the check silently.
void EditorVendita::verificaDataPrecedente(QLineEdit *data, QLineEdit *numero, const QString &serie, bool notaCredito)
{
    const QString testoData = data->text().trimmed();
    const QString testoNumero = numero->text().trimmed();
    if (testoData.isEmpty() || testoNumero.isEmpty()) return;
    bool ok = false;
    const qint64 n = testoNumero.toLongLong(&ok);
    QDate giorno = QDate::fromString(testoData.left(10), QStringLiteral("dd/MM/yyyy"));
    if (!giorno.isValid()) giorno = QDate::fromString(testoData, QStringLiteral("d/M/yyyy"));
    // A text that is no number or no date has nothing to compare.
    if (!ok || !giorno.isValid()) return;
    std::optional<qint64> precedente;
    try {
        precedente = precedenteConDataSuccessiva(form_DB->Connessione, n, giorno, serie, dichiarazione().documento);
    } catch (const db::DbError &e) {
        forms::avvisa(this, e.message(), QStringLiteral("Messaggio di errore"));
        return;
    }
    if (precedente)
        forms::avvisa(this,
                      QStringLiteral("Attenzione la fattura precedente: la numero %1 presenta una data maggiore di quella che si "
                                     "sta registrando%2")
                          .arg(*precedente)
                          .arg(notaCredito ? QString() : QStringLiteral(" ")),
                      QStringLiteral("Attenzione si sta registrando un documento in modo errato"));
}

// ---------------------------------------------------------------- tool bar

EditorVendita::Barra EditorVendita::creaBarraVendita(const BarraVendita &b)
{
    // Creates the print, xml and totals buttons. Their order in the bar, after the first-note
    // button, depends on xmlPrimaDellaStampa. The print code and the always-save flag are kept for
    // stampaDocumento and stampa.
    auto pulsante = [this](const Pulsante &p) { return ui::toolButton(this, p.nome, p.testo, p.suggerimento, p.icona, p.riserva); };
    const Barra r{pulsante(b.stampa), pulsante(b.xml), pulsante(b.totali)};
    if (b.xmlPrimaDellaStampa) aggiungiInBarra({creaPrimaNota(), r.xml, r.stampa, r.totali}, true);
    else aggiungiInBarra({creaPrimaNota(), r.stampa, r.xml, r.totali}, true);
    m_codiceStampa = b.codiceStampa;
    m_stampaSalvaSempre = b.stampaSalvaSempre;
    connect(r.stampa, &QToolButton::clicked, this, &EditorVendita::stampaDocumento);
    // "Totali" recomputes the totals through aggiornaDocumento, with no row action passed in.
    connect(r.totali, &QToolButton::clicked, this, [this] { aggiornaDocumento({}); });
    connect(r.xml, &QToolButton::clicked, this, b.esportaXml);
    return r;
}

// ---------------------------------------------------------------- rows

void EditorVendita::aggiungiPulsantiTariffe(const Righe &righe)
{
    // The two small tariff buttons are stacked in a column inserted at the front of the rows
    // page's button row.
    auto *piccoli = new QVBoxLayout;
    SpeedButton15 = ui::toolButton(righe.gruppo, QStringLiteral("SpeedButton15"), QString(),
                                   QStringLiteral("Aggiungi una tariffa al tariffario"), "list-add", QStyle::SP_FileDialogNewFolder);
    SpeedButton14 = ui::toolButton(righe.gruppo, QStringLiteral("SpeedButton14"), QString(), QStringLiteral("Apri la tariffa della riga"),
                                   "document-open", QStyle::SP_DirOpenIcon);
    piccoli->addWidget(SpeedButton15);
    piccoli->addWidget(SpeedButton14);
    piccoli->addStretch(1);
    righe.riga->insertLayout(0, piccoli);
    connect(SpeedButton15, &QToolButton::clicked, this, &EditorVendita::SpeedButton15Click);
    connect(SpeedButton14, &QToolButton::clicked, this, &EditorVendita::SpeedButton14Click);
}

void EditorVendita::SpeedButton15Click()
{
    if (auto *listino = qobject_cast<forms::ListForm *>(creata("Form2"))) listino->spdInserisciClick();
}

// Opens the tariff of the current row. It does nothing when there are no rows, when the tariff
// form has not been created, or when Articolo_ID is null or 0.
void EditorVendita::SpeedButton14Click()
{
    db::Query *righeDoc = datasetRighe();
    auto *tariffa = qobject_cast<forms::DetailForm *>(creata("Form3"));
    if (righeDoc->isEmpty() || !tariffa) return;
    const db::Field articolo = righeDoc->fieldByName(QStringLiteral("Articolo_ID"));
    // A free row has no tariff.
    if (articolo.isNull() || articolo.asLargeInt() == 0) return;
    // A tariff the price list's filter hides is not found, and nothing opens.
    if (form_DB->Table1->locate(QStringLiteral("Id"), articolo.asLargeInt())) tariffa->mostra();
}

// Adds a right-aligned caption and read-only text for a total at posizione in the rows page's
// column. The text is bound to the editor's header source, so it follows the current document. The
// caption is handed back through didascalia when a pointer is given.
ui::DBText *EditorVendita::rigaTotale(const Righe &righe, int posizione, const QString &nome, const QString &etichetta,
                                      const QString &campo, int larghezza, QLabel **didascalia)
{
    auto *riga = new QHBoxLayout;
    riga->addStretch(1);
    auto *testo = new ui::DBText(righe.gruppo);
    testo->setObjectName(nome);
    testo->setDataSource(config().source);
    testo->setDataField(campo);
    testo->setMinimumWidth(larghezza);
    auto *l = new QLabel(etichetta, righe.gruppo);
    l->setBuddy(testo); // the caption of the total's field
    if (didascalia) *didascalia = l;
    riga->addWidget(l);
    riga->addWidget(testo);
    righe.colonna->insertLayout(posizione, riga);
    return testo;
}

// Needs a stored document (id above 0) and a row writer for this kind. An empty pick adds nothing.
void EditorVendita::aggiungiDaListino(bool supplementi)
{
    const qint64 id = idDocumento();
    if (id <= 0 || !righeVendita.daTariffe) return;
    QList<qint64> scritte;
    try {
        const QList<qint64> tariffe = tariffeDalListino(dataset(), righeVendita.opzioneCliente, righeVendita.perTipo, supplementi,
                                                          righeVendita.tutteLeCaselle);
        if (tariffe.isEmpty()) return;
        // The rows are written inside aggiornaDocumento's callback, so they go in one step with
        // the document's totals.
        aggiornaDocumento([&](QString &) {
            scritte = righeVendita.daTariffe(id, tariffe);
            return true;
        });
    } catch (const db::DbError &e) {
        ui::reportDbError(e, this);
    }
    if (scritte.isEmpty()) return;
    // The grid moves to the last row written. Only kinds that set apreUltima open that row in the
    // row editor, marked modified.
    posizionaRiga(scritte.last());
    forms::DetailForm *editore = editorRiga();
    if (!righeVendita.apreUltima || !editore) return;
    // The last row added is completed in the row editor (or removed with its "Annulla").
    editore->DatiModificati = true;
    editore->mostra(true);
}

// Writes a special row through the kind's writer and hands the row editor to aggiungiRigaNuova. It
// does nothing without a stored document or a writer.
void EditorVendita::aggiungiRigaSpeciale(RigaSpeciale tipo)
{
    const qint64 id = idDocumento();
    if (id <= 0 || !righeVendita.speciale) return;
    aggiungiRigaNuova([&] { return righeVendita.speciale(id, tipo); }, editorRiga());
}

// ---------------------------------------------------------------- transport

QToolButton *EditorVendita::creaPaginaAccompagnatoria(db::DataSource *source, const QString &nomeAggiungiPorto)
{
    // Copies the built widgets into the editor's members. SpeedButton19 is the carriage term's
    // edit button, while SpeedButton21 and SpeedButton22 are the appearance's add and edit
    // buttons.
    const DatiTrasporto t = creaDatiTrasporto(this, source, nomeAggiungiPorto);
    std::tie(GroupBox4, DBLookupComboBox7, DBLookupComboBox9, DBLookupComboBox11, DBLookupComboBox10) =
        std::tuple(t.GroupBox4, t.porto, t.aspetto, t.tipoTrasporto, t.vettore);
    std::tie(SpeedButton19, SpeedButton21, SpeedButton22, SpeedButton23, SpeedButton24) =
        std::tuple(t.modificaPorto, t.aggiungiAspetto, t.modificaAspetto, t.aggiungiVettore, t.modificaVettore);
    std::tie(DBCheckBox5, DBEdit11, DBEdit10) = std::tuple(t.includiXml, t.colli, t.dataTrasporto);
    aggiungiRiga(QString(), GroupBox4);
    connect(SpeedButton19, &QToolButton::clicked, this, &EditorVendita::SpeedButton19Click);
    connect(SpeedButton21, &QToolButton::clicked, this, &EditorVendita::SpeedButton21Click);
    connect(SpeedButton22, &QToolButton::clicked, this, &EditorVendita::SpeedButton22Click);
    connect(SpeedButton23, &QToolButton::clicked, this, &EditorVendita::SpeedButton23Click);
    connect(SpeedButton24, &QToolButton::clicked, this, &EditorVendita::SpeedButton24Click);
    // The carriage term's add button is not connected here. It is returned so the caller can
    // connect it.
    return t.aggiungiPorto;
}

// Opens the carriage-term form on a new entry, then re-queries the carriage-term table so the
// lookup offers what was stored.
void EditorVendita::aggiungiPorto()
{
    if (!frmPorto) return;
    frmPorto->Button4Click();
    frmPorto->mostra(false);
    form_DB->TablePorto->requery();
}

void EditorVendita::SpeedButton19Click()
{
    // Opens the document's carriage term only when it has an id of 1 or more that the table can
    // locate.
    const qint64 porto = forms::chiave(dataset(), QStringLiteral("Porto_ID"));
    if (!frmPorto || porto < 1) return;
    if (form_DB->TablePorto->locate(QStringLiteral("Id"), porto)) frmPorto->mostra(false);
}

void EditorVendita::SpeedButton21Click()
{
    if (!frmAspetto) return;
    // As for the carriage terms: the appearance form opens on a blank row, which its "salva"
    // stores and the lookup then offers.
    frmAspetto->Button4Click();
    frmAspetto->exec();
    form_DB->TableAspetto->requery();
}

void EditorVendita::SpeedButton22Click()
{
    // Positions the appearance table on the document's appearance when it has one. The form opens
    // either way, on whatever record is current.
    if (!frmAspetto) return;
    const qint64 aspetto = forms::chiave(dataset(), QStringLiteral("Aspetto_ID"));
    if (aspetto > 0) form_DB->TableAspetto->locate(QStringLiteral("Id"), aspetto);
    frmAspetto->exec();
}

// The staff list is reached through its slot by name, so only its object name and slot are needed
// here.
void EditorVendita::SpeedButton23Click()
{
    if (QWidget *lista = creata("frmGrigliaPersonale")) QMetaObject::invokeMethod(lista, "spdInserisciClick");
}

// Opens the staff detail modally on the document's staff member. It needs an id of 1 or more that
// the staff table can locate.
void EditorVendita::SpeedButton24Click()
{
    QWidget *dettaglio = creata("frmPersonaleDettaglio");
    const qint64 personale = forms::chiave(dataset(), QStringLiteral("Personale_ID"));
    if (!dettaglio || personale < 1) return;
    if (form_DB->TablePersonale->locate(QStringLiteral("Id"), personale)) forms::mostraModale(dettaglio);
}

// ---------------------------------------------------------------- attachments

void EditorVendita::creaPaginaAllegati(int larghezzaPercorso)
{
    // Builds the "Allegati" group with its tool bar and a grid on the attachments source. The grid
    // shows name, description and full path, and the caller gives the path column's width.
    const forms::GruppoConBarra g = forms::gruppoConBarra(
        this, QStringLiteral("GroupBox8"), QStringLiteral("Allegati"), QStringLiteral("ToolBar4"),
        {.elimina = QStringLiteral("spdEliminaAllegato"), .aggiungi = QStringLiteral("spdInserisciAllegato"),
         .modifica = QStringLiteral("spdModificaAllegato")},
        QStringLiteral("DBGrid13"), form_DB->SourceFatturaAllegati,
        {{QStringLiteral("NomeAttachment"), QStringLiteral("Nome"), 148},
         {QStringLiteral("DescrizioneAttachment"), QStringLiteral("Descrizione"), 268},
         {QStringLiteral("PercorsoCompleto"), QStringLiteral("Percorso"), larghezzaPercorso}},
        {.elimina = [this] { spdEliminaAllegatoClick(); },
         .aggiungi = [this] { spdInserisciAllegatoClick(); },
         .modifica = [this] { spdModificaAllegatoClick(); },
         .ordina = [this](const QString &campo) { DBGrid13TitleClick(campo); }});
    std::tie(GroupBox8, ToolBar4, spdEliminaAllegato, spdInserisciAllegato, spdModificaAllegato, DBGrid13) =
        std::tuple(g.gruppo, g.barra, g.elimina, g.aggiungi, g.modifica, g.griglia);
    aggiungiRiga(QString(), GroupBox8);
}

void EditorVendita::spdInserisciAllegatoClick()
{
    const qint64 id = idDocumento();
    if (id <= 0 || !frmModifica_Fattura_Allegati) return;
    // The new attachment row is linked to the stored document through Fattura_Id. If that row is
    // not created, the editor does not open.
    if (!forms::nuovaRigaCollegata(form_DB->TableFatturaAllegati, QStringLiteral("Fattura_Id"), id, QStringLiteral("Id"))) return;
    // With "Annulla": an attachment begun by mistake, with a name typed but no file to give,
    // would otherwise keep the form open on the missing path for good.
    frmModifica_Fattura_Allegati->mostraNuovo(true);
}

void EditorVendita::spdModificaAllegatoClick()
{
    // Edits only when the attachments table has at least one record.
    if (!frmModifica_Fattura_Allegati || form_DB->TableFatturaAllegati->recordCount() < 1) return;
    frmModifica_Fattura_Allegati->mostra(false);
}

void EditorVendita::DBGrid13DblClick() { spdModificaAllegatoClick(); }

void EditorVendita::spdEliminaAllegatoClick()
{
    // Asks the question first, then deletes the current attachment record, keyed by ID.
    forms::eliminaChiedendo(this, form_DB->TableFatturaAllegati, QStringLiteral("Sei sicuro di voler eliminare il Record dell'Allegato ?"),
                            QStringLiteral("ID"));
}

void EditorVendita::DBGrid13TitleClick(const QString &campo) { forms::ordinaPerColonna(form_DB->TableFatturaAllegati, campo); }

// Filters the price list from the header, shows it for a pick and returns the picked tariff ids in
// the list's order. It returns an empty list if the price list form is missing or nothing was
// picked. Example: with the customer option on, customer 42, perTipo, tariff type 3 and billing
// type 2, the filter becomes "annullato = false and Cliente_ID = 42 and TipoTariffa_Id = 3 and
// TipoFatturazione_Id = 2".
QList<qint64> tariffeDalListino(db::Query *testata, const QString &opzioneCliente, bool perTipo, bool supplementi,
                                bool tutteLeCaselle)
{
    QList<qint64> tariffe;
    if (!Form2) return tariffe;
    db::Query *opzioni = form_DB->TableOpzioni;
    if (!opzioni->isActive()) opzioni->open();
    QString filtro = QStringLiteral("annullato = false");
    // The customer is added to the filter only when the options table has a record and its
    // opzioneCliente field is true.
    if (!opzioni->isEmpty() && opzioni->fieldByName(opzioneCliente).asBoolean())
        filtro += QStringLiteral(" and Cliente_ID = %1").arg(testata->fieldByName(QStringLiteral("Cliente_ID")).asLargeInt());
    if (perTipo) {
        const qint64 tipoTariffa = testata->fieldByName(QStringLiteral("TipoTariffa_Id")).asLargeInt();
        // With supplementi the tariff type is fixed to one value and the header's type is ignored.
        // Without it, a type of 0 or less adds no condition.
        if (supplementi) filtro += QStringLiteral(" and TipoTariffa_Id = 5");
        else if (tipoTariffa > 0) filtro += QStringLiteral(" and TipoTariffa_Id = %1").arg(tipoTariffa);
        const qint64 tipoFatturazione = testata->fieldByName(QStringLiteral("TipoFatturazione_Id")).asLargeInt();
        if (tipoFatturazione > 0) filtro += QStringLiteral(" and TipoFatturazione_Id = %1").arg(tipoFatturazione);
    }
    db::Query *listino = form_DB->Table1;
    listino->setFilter(filtro);
    // FiltroTariffe holds the filter only while the list is shown, and it is cleared after.
    FiltroTariffe = filtro;
    Form2->SceltaEffettuata = false;
    Form2->exec();
    FiltroTariffe.clear();
    // The list is left as every other caller finds it, whatever happens to the pick.
    const auto ripristina = qScopeGuard([listino, tutteLeCaselle] {
        listino->setFilter(QStringLiteral("Annullato = false"));
        Form2->svuotaCaselle(tutteLeCaselle);
    });
    if (!Form2->SceltaEffettuata || TariffeScelte.isEmpty()) return tariffe;
    // The rows follow the order the price list showed.
    db::Query scelte(&form_DB->Connessione);
    // TariffeScelte holds the clause filled by the pick, appended to the SELECT.
    scelte.setSql(QStringLiteral("SELECT * FROM prezziar ") + TariffeScelte);
    scelte.open();
    // Sorts by the list's own sort, or by description when it has none. A null id is skipped.
    scelte.setSort(listino->sort().isEmpty() ? QStringLiteral("Descrizione ASC") : listino->sort());
    for (scelte.first(); !scelte.eof(); scelte.next()) {
        const db::Field tariffa = scelte.fieldByName(QStringLiteral("Id"));
        if (!tariffa.isNull()) tariffe << tariffa.asLargeInt();
    }
    return tariffe;
}

} // namespace vendite

#include "moc_EditorVendita.cpp"
