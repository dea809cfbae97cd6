/*
 * Edits a document header together with its rows and, when the type has them, its instalments, all
 * driven by the `Tipo` passed to the constructor. The rows, and the instalments when present, are
 * `DatiCollegati` bound to the header dataset through `campoChiave`. Every change to rows goes
 * through `aggiornaDocumento`: it passes a write callback to the type's `salvaRighe` service, then
 * reloads the header, the rows and the instalments, and puts the cursor back on the row that was
 * current. Header-only changes, such as payment method or bank, go through `salvaTestata`, which
 * reloads only the header record. Reference search and row import delegate the storing to
 * `documenti` services and then reload what those services changed.
 */
#include "EditorDocumento.h"

#include "DatiCollegati.h"
#include "Family.h"
#include "Impaginazione.h"
#include "Registro.h"
#include "common/GridLayouts.h"
#include "common/RecordHelpers.h"
#include "data/DB.h"
#include "db/Query.h"
#include "widgets/DBEdit.h"
#include "db/DbError.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/FieldLink.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"
#include "documenti/services/Riferimento.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QColor>
#include <QFormLayout>
#include <QGroupBox>
#include <QToolBar>
#include <QToolButton>

namespace forms {

// The `DetailForm` base is built from `tipo.dettaglio` before `tipo` is moved into `m_tipo`,
// because bases are initialized before members.
EditorDocumento::EditorDocumento(Tipo tipo, QWidget *parent) : DetailForm(tipo.dettaglio, parent), m_tipo(std::move(tipo))
{
    // Rows are always linked, but instalments only when the type names a dataset, so `scadenze`
    // can be null and later methods test it before rereading.
    righe = new DatiCollegati(dataset(), m_tipo.campoChiave, m_tipo.righe.dataset, m_tipo.righe.sql, this);
    if (m_tipo.scadenze.dataset)
        scadenze = new DatiCollegati(dataset(), m_tipo.campoChiave, m_tipo.scadenze.dataset, m_tipo.scadenze.sql, this);
}

// Builds a grid named after `c.griglia` on `c.source`, adding the configured columns in list
// order.
ui::DBGrid *EditorDocumento::griglia(const Collegate &c)
{
    auto *g = new ui::DBGrid(this);
    g->setObjectName(c.griglia);
    g->setDataSource(c.source);
    for (const ColonnaGriglia &col : c.colonne) g->addColumn(col.campo, col.titolo, col.larghezza);
    g->setImportiInteri(true);
    return g;
}

// Builds the row page: a framed group box when `riquadro` is set, otherwise a plain widget with
// zero margins. It then adds a toolbar with the declared buttons, and below it the row grid
// stretched to take the spare space.
EditorDocumento::Righe EditorDocumento::creaPaginaRighe()
{
    const PaginaRighe &p = m_tipo.paginaRighe;
    Righe r;
    r.gruppo = p.riquadro ? new QGroupBox(this) : new QWidget(this);
    r.gruppo->setObjectName(p.gruppo);
    r.colonna = new QVBoxLayout(r.gruppo);
    if (!p.riquadro) r.colonna->setContentsMargins(0, 0, 0, 0);
    ToolBar1 = new QToolBar(r.gruppo);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    for (const Pulsante &b : p.pulsanti) {
        QToolButton *t = ui::toolButton(r.gruppo, b.nome, b.testo, b.suggerimento, b.icona, b.riserva);
        ToolBar1->addWidget(t);
        r.pulsanti << t;
        // Only these four names are kept in members, and the later connects test those members.
        // Any other declared button is reached only through `Righe::pulsante`.
        if (b.nome == QLatin1String("spdEliminaDett")) spdEliminaDett = t;
        else if (b.nome == QLatin1String("spdInserisciDett")) spdInserisciDett = t;
        else if (b.nome == QLatin1String("spdArticoloNonArchivio")) spdArticoloNonArchivio = t;
        else if (b.nome == QLatin1String("spdAvantiDett")) spdAvantiDett = t;
    }
    r.colonna->addWidget(ToolBar1);
    r.riga = new QHBoxLayout;
    grigliaRighe = griglia(m_tipo.righe);
    grigliaRighe->setParent(r.gruppo);
    if (!p.suggerimentoGriglia.isEmpty()) grigliaRighe->setToolTip(p.suggerimentoGriglia);
    r.riga->addWidget(grigliaRighe, 1);
    r.colonna->addLayout(r.riga, 1);

    // The popup menu is parented to the grid, so it is destroyed with it.
    PopupMenu1 = new QMenu(grigliaRighe);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    if (p.ordinaPerInserimento)
        PopupMenu1->addAction(QStringLiteral("Ordina per Inserimento"), this, [this] { m_tipo.righe.dataset->setSort(QStringLiteral("Id")); });
    SalvaGriglia1 = PopupMenu1->addAction(QStringLiteral("Salva Griglia"), this, &EditorDocumento::SalvaGriglia1Click);
    EliminaColonna1 = PopupMenu1->addAction(QStringLiteral("Elimina Colonna"), this, &EditorDocumento::EliminaColonna1Click);
    ResetGriglia1 = PopupMenu1->addAction(QStringLiteral("Reset Griglia"), this, &EditorDocumento::ResetGriglia1Click);
    grigliaRighe->setPopupMenu(PopupMenu1);
    aggiungiRiga(QString(), r.gruppo);

    if (spdEliminaDett) connect(spdEliminaDett, &QToolButton::clicked, this, &EditorDocumento::spdEliminaDettClick);
    if (spdAvantiDett) connect(spdAvantiDett, &QToolButton::clicked, this, &EditorDocumento::spdAvantiDettClick);
    // A double click opens the row editor exactly as the forward button does.
    connect(grigliaRighe, &ui::DBGrid::doubleClicked, this, &EditorDocumento::spdAvantiDettClick);
    connect(grigliaRighe, &ui::DBGrid::titleClicked, this, &EditorDocumento::titoloRighe);
    return r;
}

// Searches the page's buttons by object name. A name that was not declared aborts through
// `qFatal`, so callers must ask only for buttons listed in the page.
QToolButton *EditorDocumento::Righe::pulsante(const QString &nome) const
{
    for (QToolButton *b : pulsanti)
        if (b->objectName() == nome) return b;
    qFatal("Il pulsante %s non è dichiarato nella pagina delle righe", qPrintable(nome));
    return nullptr;
}

bool EditorDocumento::event(QEvent *e)
{
    // The rows' query is shared with other forms: the short description is set at every showing.
    if (m_tipo.paginaRighe.descrizioneBreve && (e->type() == QEvent::Show || e->type() == QEvent::WindowActivate))
        m_tipo.righe.dataset->setDisplayHook(QStringLiteral("Descrizione"), [](const QVariant &v) { return Tform_DB::ConvertiMemo(v); });
    return DetailForm::event(e);
}

// Returns null when the page names no row editor, or when the created form is not a `DetailForm`.
DetailForm *EditorDocumento::editorRiga() const
{
    const QString &nome = m_tipo.paginaRighe.editorRiga;
    return nome.isEmpty() ? nullptr : qobject_cast<DetailForm *>(creata(nome.toLatin1().constData()));
}

void EditorDocumento::spdEliminaDettClick() { eliminaRigaChiedendo(m_tipo.paginaRighe.domandaElimina, EliminaSenzaConferma); }

// Opens the editor on the current row without marking it modified. It does nothing when there are
// no rows or no editor.
void EditorDocumento::spdAvantiDettClick()
{
    DetailForm *editore = editorRiga();
    if (m_tipo.righe.dataset->isEmpty() || !editore) return;
    editore->DatiModificati = false;
    editore->mostra(false);
}

// With `ordinaDescrizione` any column sorts, `Descrizione` included. Otherwise `ordinaRighe`
// ignores clicks on `Descrizione`.
void EditorDocumento::titoloRighe(const QString &campo)
{
    if (m_tipo.paginaRighe.ordinaDescrizione) ordinaPerColonna(m_tipo.righe.dataset, campo);
    else ordinaRighe(campo);
}

void EditorDocumento::SalvaGriglia1Click() { salvaLayoutGriglia(grigliaRighe, m_tipo.paginaRighe.chiaveLayout); }

void EditorDocumento::EliminaColonna1Click() { eliminaColonnaGriglia(grigliaRighe); }

void EditorDocumento::ResetGriglia1Click() { resetLayoutGriglia(grigliaRighe, m_tipo.paginaRighe.chiaveLayout); }

// Returns 0 for an empty header. Callers treat any value of 0 or below as "no stored document".
qint64 EditorDocumento::idDocumento() const
{
    return dataset()->isEmpty() ? 0 : dataset()->fieldByName(m_tipo.campoChiave).asLargeInt();
}

// Reads the current row's key through the column the document type names for its rows. It returns
// 0 when there are no rows.
qint64 EditorDocumento::rigaCorrente() const
{
    db::Query *r = m_tipo.righe.dataset;
    return r->isEmpty() ? 0 : r->fieldByName(documenti::tipoDocumento(m_tipo.documento).righe.chiave).asLargeInt();
}

// Skips the locate for keys of 0 or below, and when the cursor is already on that row.
void EditorDocumento::posizionaRiga(qint64 chiave)
{
    if (chiave > 0 && rigaCorrente() != chiave) m_tipo.righe.dataset->locate(documenti::tipoDocumento(m_tipo.documento).righe.chiave, chiave);
}

// Posts the current row inside `aggiornaDocumento`, so the header is posted and everything is
// reloaded in the same pass. A refused post passes the dataset's last error back as the message.
bool EditorDocumento::salvaRigaCorrente()
{
    db::Query *q = m_tipo.righe.dataset;
    const QString campo = documenti::tipoDocumento(m_tipo.documento).righe.chiave;
    const qint64 chiave = rigaCorrente();
    const bool salvato = aggiornaDocumento([q](QString &errore) {
        if (q->post()) return true;
        errore = q->lastError();
        return false;
    });
    // After the requery the cursor can land elsewhere. For example, with key 42 saved and the
    // cursor found on 40, it is moved back to 42.
    if (salvato && chiave > 0 && q->fieldByName(campo).asLargeInt() != chiave) q->locate(campo, chiave);
    return salvato;
}

bool EditorDocumento::eliminaRigaCorrente()
{
    db::Query *q = m_tipo.righe.dataset;
    // A pending edit on the row is discarded first, so the typed values are not posted before the
    // row is removed.
    if (q->isEditing()) q->cancel();
    const QString campo = documenti::tipoDocumento(m_tipo.documento).righe.chiave;
    // The callback always reports success, so the outcome depends on `salvaRighe` and on any
    // `DbError` raised.
    return aggiornaDocumento([q, campo](QString &) {
        common::EliminaRecord(*q, campo);
        return true;
    });
}

// Toggles the direction based on the current sort string, whichever column that sort used. For
// example, the sort "Data ASC" followed by a click on Numero gives "Numero DESC", and an empty
// sort gives "Numero ASC". An empty column name changes nothing.
void ordinaPerColonna(db::Query *q, const QString &campo)
{
    if (campo.isEmpty()) return;
    q->setSort(campo + (q->sort().endsWith(QLatin1String("ASC")) ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
}

// Stores the grid layout under `chiave` in the grids table, together with the local computer name.
void salvaLayoutGriglia(ui::DBGrid *griglia, const QString &chiave)
{
    common::SalvaGriglia(chiave, *griglia, *form_DB->TableGriglie, false, NomeComputerLocale);
}

void eliminaColonnaGriglia(ui::DBGrid *griglia)
{
    // A negative index means no column is selected, and then nothing is removed.
    const int col = griglia->selectedColumn();
    if (col >= 0) griglia->removeColumn(col);
}

void resetLayoutGriglia(ui::DBGrid *griglia, const QString &chiave)
{
    // Reloads the layout under `chiave` and stores it again, so the stored layout matches what is
    // now shown.
    common::CaricaGriglia(chiave, *griglia, *form_DB->TableGriglie, true, false, NomeComputerLocale);
    salvaLayoutGriglia(griglia, chiave);
}

// Fills only `documento`, `dettaglio` (with help enabled) and `righe`. Any `sql` in the passed
// `righe` is replaced by the document type's `sqlRighe` for the given id. Other fields keep their
// defaults, so until `salvaRighe` is set, `aggiornaDocumento` refuses every save.
EditorDocumento::Tipo EditorDocumento::tipoDocumento(documenti::Documento documento, const QString &nome, const QString &titolo,
                                                     int helpContext, db::Query *dataset, db::DataSource *source, Collegate righe)
{
    Tipo t;
    t.documento = documento;
    t.dettaglio = {nome, titolo, helpContext, dataset, source};
    t.dettaglio.conAiuto = true;
    t.righe = std::move(righe);
    t.righe.sql = [documento](qint64 id) { return documenti::tipoDocumento(documento).sqlRighe(id); };
    return t;
}

// Inserts the buttons in order in front of the `spdIndietro` action. When `spdIndietro` is not on
// `ToolBar2`, `indietro` stays null and the buttons are appended at the end.
void EditorDocumento::aggiungiInBarra(std::initializer_list<QToolButton *> pulsanti, bool ultimoNascosto)
{
    QAction *indietro = nullptr;
    for (QAction *a : ToolBar2->actions())
        if (ToolBar2->widgetForAction(a) == spdIndietro) indietro = a;
    QAction *ultimo = nullptr;
    for (QToolButton *b : pulsanti) ultimo = ToolBar2->insertWidget(indietro, b);
    // Hiding the action of the last inserted button hides that button. An empty list leaves
    // `ultimo` null and hides nothing.
    if (ultimo && ultimoNascosto) ultimo->setVisible(false);
}

void EditorDocumento::eliminaRigaChiedendo(const QString &domanda, bool senzaConferma)
{
    // Nothing happens without rows. The question is skipped when `senzaConferma` is true, and a
    // "no" deletes nothing.
    if (m_tipo.righe.dataset->isEmpty()) return;
    if (!senzaConferma && !chiedi(this, domanda)) return;
    eliminaRigaCorrente();
}

void EditorDocumento::ordinaRighe(const QString &campo)
{
    // The comparison ignores case, so "descrizione" is ignored too.
    if (campo.compare(QLatin1String("Descrizione"), Qt::CaseInsensitive) == 0) return;
    ordinaPerColonna(m_tipo.righe.dataset, campo);
}

// Runs a write on the document's rows through the type's `salvaRighe` service and returns whether
// it was stored. The service receives the document id and a callback that runs `scrivi`, then
// posts the header if it is being edited. `dopoAggiornamento` is called exactly once on every path
// that returns, with the result.
bool EditorDocumento::aggiornaDocumento(const std::function<bool(QString &errore)> &scrivi)
{
    const qint64 id = idDocumento();
    // With no stored document or no service, nothing is written and the result is `false`.
    if (id <= 0 || !m_tipo.salvaRighe) {
        dopoAggiornamento(false);
        return false;
    }
    // The row key is taken before anything is reloaded, so it can be restored at the end.
    const qint64 riga = rigaCorrente();
    db::Query *testata = dataset();
    db::Query *righeDoc = m_tipo.righe.dataset;
    Q_EMIT testata->updateRecord();
    QString errore;
    bool salvato = false;
    try {
        const EsitoRighe esito = m_tipo.salvaRighe(id, [&] {
            // `scrivi` may be empty, and then only the header is posted. A failing `scrivi` is
            // expected to fill `errore` itself.
            if (scrivi && !scrivi(errore)) return false;
            if (testata->isEditing() && !testata->post()) {
                errore = testata->lastError();
                return false;
            }
            return true;
        });
        if (!esito.salvato) {
            // Nothing was stored: the rows are shown as the table holds them, unless one is
            // being edited (the row editor keeps what the user typed).
            if (!righeDoc->isEditing()) righeDoc->requery();
            // The service's own error message takes priority over the one collected by the
            // callback.
            ui::showError(esito.errore.isEmpty() ? errore : esito.errore, QStringLiteral("Messaggio di errore"), this);
        } else {
            // The header holds the totals and the cash-book link the service stored.
            if (testata->isEditing()) testata->cancel();
            common::RicaricaDataset(*testata, m_tipo.campoChiave);
            righeDoc->requery();
            if (!esito.avviso.isEmpty()) avvisa(this, esito.avviso, QStringLiteral("Attenzione"));
            if (scadenze) scadenze->rileggi();
            else if (m_tipo.scadenze.dataset) m_tipo.scadenze.dataset->requery();
            // The cash book changed with the document.
            if (esito.primaNota) DatiModificati = true;
            salvato = true;
        }
    } catch (const db::DbError &e) {
        // After a database exception `salvato` stays false, so nothing is repositioned or
        // reopened, but `dopoAggiornamento(false)` still runs.
        ui::reportDbError(e, this);
    }
    if (salvato) posizionaRiga(riga);
    // Types with `testataAperta` keep the header in edit mode after every successful save.
    if (salvato && m_tipo.testataAperta && !testata->isEmpty() && !testata->isEditing()) testata->edit();
    dopoAggiornamento(salvato);
    return salvato;
}

// Stores a new payment method, or its removal when `svuotato` is true, through the type's payment
// service. It returns false without writing when there is no stored document or no service.
bool EditorDocumento::cambiaPagamento(bool svuotato)
{
    const qint64 id = idDocumento();
    const Pagamento &p = m_tipo.pagamento;
    if (id <= 0 || !p.salva) return false;
    db::Query *testata = dataset();
    Q_EMIT testata->updateRecord();
    bool scarta = false;
    try {
        // Asked before anything is written: no question while the transaction is open.
        if (p.haPagate && p.haPagate(id)) {
            const QString verbo = svuotato ? QStringLiteral("eliminando") : QStringLiteral("ricalcolando");
            // Accepting sets `scarta`, which the service receives as permission to drop the paid
            // instalments and the payments recorded against them.
            scarta = chiedi(this, QStringLiteral("Attenzione %1 ha delle scadenze già pagate: %2 le scadenze i pagamenti registrati "
                                                 "verranno eliminati. Vuoi proseguire ?")
                                      .arg(p.documento, verbo));
            if (!scarta) {
                // Nothing stored: the header shows again the method its instalments follow.
                if (!testata->isEditing()) testata->edit();
                // Puts back the stored method from `p.salvato`, or a null value when the type has
                // no such callback.
                testata->fieldByName(p.campo).setValue(p.salvato ? p.salvato(id) : QVariant());
                return false;
            }
        }
    } catch (const db::DbError &e) {
        ui::reportDbError(e, this);
        return false;
    }
    // The lambda adapts the payment service to the signature `salvaTestata` expects, adding
    // `svuotato` and the user's answer.
    return salvaTestata([&](qint64 documento, const std::function<bool()> &scrivi) { return p.salva(documento, scrivi, svuotato, scarta); });
}

// Lets a service store the header: its callback puts the header in edit, runs `primaDiSalvare` and
// posts. It reloads only the header record and the instalments, not the rows. It does not test the
// document id itself, so each caller checks it first.
bool EditorDocumento::salvaTestata(const std::function<EsitoRighe(qint64 id, const std::function<bool()> &scrivi)> &salva)
{
    const qint64 id = idDocumento();
    db::Query *testata = dataset();
    Q_EMIT testata->updateRecord();
    try {
        QString errore;
        const EsitoRighe esito = salva(id, [&] {
            if (!testata->isEditing()) testata->edit();
            primaDiSalvare();
            if (testata->post()) return true;
            errore = testata->lastError();
            return false;
        });
        if (!esito.salvato) {
            // The service's message takes priority over the header post's error.
            ui::showError(esito.errore.isEmpty() ? errore : esito.errore, QStringLiteral("Messaggio di errore"), this);
            return false;
        }
        // The header holds what the schedule wrote (its cash-book link): its row read again alone.
        common::RicaricaRecord(*testata, m_tipo.campoChiave);
        if (scadenze) scadenze->rileggi();
        else if (m_tipo.scadenze.dataset) m_tipo.scadenze.dataset->requery();
        if (!esito.avviso.isEmpty()) avvisa(this, esito.avviso, QStringLiteral("Attenzione"));
        common::AvvisaSalvataggioRitrovato(*testata);
        return true;
    } catch (const db::DbError &e) {
        ui::reportDbError(e, this);
        return false;
    }
}

// Lets the user pick the document this one refers to, such as the invoice for a credit note, and
// stores the link through `scegliRiferimento`. Types without a reference, an empty header, or a
// failure to create the finder dialog end it silently.
void EditorDocumento::trovaRiferimento(QWidget *parte, const QString &messaggioParte, const char *finder, db::Query *trova,
                                       const std::function<QString(const documenti::TipoDocumento &riferimento, const QString &filtro)> &sql)
{
    const std::optional<documenti::Riferimento> &riferimento = documenti::tipoDocumento(m_tipo.documento).riferimento;
    if (!riferimento) return;
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    // When `parte` is not a lookup combo box, the emptiness check is skipped.
    const auto *lookup = qobject_cast<ui::DBLookupComboBox *>(parte);
    if (lookup && lookup->currentText().isEmpty()) {
        avvisa(this, messaggioParte, QStringLiteral("Messaggio di errore"));
        parte->setFocus();
        return;
    }
    auto *dialogo = qobject_cast<QDialog *>(creata(finder));
    if (!dialogo) return;
    Q_EMIT q->updateRecord();
    // The finder's query is closed, given the SQL built for the referenced type and its header
    // filter, and reopened before the dialog runs.
    trova->close();
    const documenti::TipoDocumento &tipoRiferimento = documenti::tipoDocumento(riferimento->tipo);
    trova->setSql(sql(tipoRiferimento, tipoRiferimento.filtro(tipoRiferimento.testata)));
    trova->open();
    const int esito = dialogo->exec();
    const QVariant annullata = dialogo->property("RicercaAnnullata");
    // A `RicercaAnnullata` property on the dialog takes priority over the dialog's result. For
    // example, if the property is false and `exec` returns Rejected, the choice still counts.
    const bool scelta = annullata.isValid() ? !annullata.toBool() : esito == QDialog::Accepted;
    // A choice on an empty list chooses nothing: the reference stays as it was.
    const qint64 fattura = scelta && !trova->isEmpty() ? trova->fieldByName(QStringLiteral("ID")).asLargeInt() : 0;
    // A finder left without a choice changes nothing: the document is no more modified than it was.
    if (fattura <= 0) return;
    try {
        const documenti::EsitoRiferimento r =
            documenti::scegliRiferimento(form_DB->Connessione, idDocumento(), fattura, [q] { return !q->isEditing() || q->post(); });
        if (r.salvato) common::RicaricaDataset(*q, m_tipo.campoChiave);
        else if (r.testataRifiutata) ui::showError(q->lastError(), QStringLiteral("Messaggio di errore"), this);
        else if (!r.errore.isEmpty()) ui::showError(r.errore, QStringLiteral("Messaggio di errore"), this);
        else if (r.documentoMancante)
            ui::showError(QStringLiteral("La fattura scelta non esiste più nell'archivio: il riferimento non è stato salvato. "
                                         "Premi di nuovo \"Trova Fattura\" e scegli un'altra fattura."),
                          QStringLiteral("Messaggio di errore"), this);
    } catch (const db::DbError &e) {
        ui::reportDbError(e, this);
    }
    // Once an invoice was chosen, these steps run whatever the outcome, failures included. The
    // header is put back in edit and marked modified.
    if (!q->isEmpty() && !q->isEditing()) q->edit();
    DatiModificati = true;
}

// Creates the cash-book button and connects it. The caller decides where to place it, for example
// through `aggiungiInBarra`.
QToolButton *EditorDocumento::creaPrimaNota()
{
    spdPrimaNota = ui::toolButton(this, QStringLiteral("spdPrimaNota"), QStringLiteral("prima nota"),
                                  QStringLiteral("Visualizza in prima nota"), "accessories-text-editor", QStyle::SP_FileDialogListView);
    connect(spdPrimaNota, &QToolButton::clicked, this, &EditorDocumento::spdPrimaNotaClick);
    return spdPrimaNota;
}

// Opens the cash-book entry linked to this document only when every condition below holds. The
// type has instalments, the document is stored, `Finanzia_id` is positive, and the
// `DuplicaFatturazioneInPrimaNota` option is non-zero. The `CassaDettaglio` form must also exist,
// and a `finanzia` row must match the type's cash-book kind and this id.
void EditorDocumento::mostraPrimaNota()
{
    const documenti::TipoDocumento &documento = documenti::tipoDocumento(m_tipo.documento);
    if (!documento.conScadenze) return;
    const QString &tipo = documento.tipoPrimaNota;
    const qint64 id = idDocumento();
    if (id <= 0 || dataset()->fieldByName(QStringLiteral("Finanzia_id")).asLargeInt() <= 0) return;
    if (form_DB->Connessione.scalar(QStringLiteral("select DuplicaFatturazioneInPrimaNota from opzioni")).toInt() == 0) return;
    auto *cassa = qobject_cast<DetailForm *>(creata("CassaDettaglio"));
    if (!cassa) return;
    // `Table2` is a shared query on `form_DB`. Whatever it held before is closed and replaced.
    db::Query *t2 = form_DB->Table2;
    t2->close();
    t2->setSql(QStringLiteral("Select * from finanzia where Tipo='%1' and Fattura_Id = %2").arg(tipo).arg(id));
    t2->open();
    if (t2->isEmpty()) return;
    // The cash-book form keeps a document's own fields locked when its list opens it; here they
    // are the point.
    for (const char *nome : {"DBEdit1", "DBEdit2", "DBEdit3", "DBEdit4", "DBLookupComboBox2", "DBLookupComboBox1"})
        if (auto *w = cassa->findChild<QWidget *>(QLatin1String(nome))) w->setEnabled(true);
    cassa->mostra(false);
}

QGroupBox *EditorDocumento::gruppoPagamenti(QWidget *pagina, const QColor &colore, QFormLayout *&campi)
{
    // The style selector names `GroupBox1`, so the colour applies to the box itself and not to the
    // widgets inside it.
    auto *gruppo = new QGroupBox(QStringLiteral("Pagamenti"), pagina);
    gruppo->setObjectName(QStringLiteral("GroupBox1"));
    gruppo->setStyleSheet(QStringLiteral("QGroupBox#GroupBox1 { background-color: %1; }").arg(colore.name()));
    // `campi` is an out parameter: it receives the box's form layout for the caller to fill.
    campi = new QFormLayout(gruppo);
    return gruppo;
}

// Adds the bank lookup (`Banca_ID`, shown through `Source5`'s `Banca`) and the payment-method
// lookup (`ModPagamento_Id`, shown through `SourceModPaga`'s `Descrizione`). Each comes with edit
// and add buttons labelled from `n`. The pair comes back in that order: bank first, method second.
QPair<DetailForm::LookupConPulsanti, DetailForm::LookupConPulsanti>
EditorDocumento::aggiungiBancaEModalita(QWidget *pagina, QFormLayout *campi, const NomiPagamenti &n)
{
    const auto banca = aggiungiLookup(QStringLiteral("DBLookupComboBox4"), QStringLiteral("Banca"), QStringLiteral("Banca_ID"),
                                      form_DB->Source5, QStringLiteral("ID"), QStringLiteral("Banca"),
                                      {QStringLiteral("frmGrigliaBanche"),
                                       {n.modificaBanca, QStringLiteral("Modifica la banca")},
                                       {n.aggiungiBanca, QStringLiteral("Aggiungi una banca")},
                                       {},
                                       n.apreSempre});
    spostaUltimaRiga(pagina, campi);
    const auto modalita = aggiungiLookup(QStringLiteral("DBLookupComboBox6"), n.modalita, QStringLiteral("ModPagamento_Id"),
                                         form_DB->SourceModPaga, QStringLiteral("Id"), QStringLiteral("Descrizione"),
                                         {QStringLiteral("frmModPagam"),
                                          {n.modificaModalita, QStringLiteral("Modifica la modalità di pagamento")},
                                          {n.aggiungiModalita, QStringLiteral("Aggiungi una modalità di pagamento")},
                                          {},
                                          n.apreSempre});
    spostaUltimaRiga(pagina, campi);
    return {banca, modalita};
}

// Calls `creata(forma)` once for each button, enabling the button only when the form is created.
// An empty list does nothing.
void EditorDocumento::abilitaSeCreata(std::initializer_list<QToolButton *> pulsanti, const char *forma)
{
    for (QToolButton *b : pulsanti) b->setEnabled(creata(forma) != nullptr);
}

// Copies the rows of the referenced invoice into this document through `importaRigheRiferimento`.
// It needs a non-empty header, a type with a reference, and a positive `idNota`; without them the
// user is warned and nothing happens.
void EditorDocumento::importaRighe()
{
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    Q_EMIT q->updateRecord();
    const std::optional<documenti::Riferimento> &riferimento = documenti::tipoDocumento(m_tipo.documento).riferimento;
    if (!riferimento || q->fieldByName(riferimento->idNota).asLargeInt() <= 0) {
        avvisa(this, QStringLiteral("Attenzione E' necessario trovare e scegliere una fattura prima di poterne importare le righe"),
               QStringLiteral("Messaggio di errore"));
        return;
    }
    try {
        const documenti::EsitoImportazione esito =
            documenti::importaRigheRiferimento(form_DB->Connessione, idDocumento(), [q] { return !q->isEditing() || q->post(); });
        if (esito.testataRifiutata) {
            // Here the header post itself was refused, and the header is left as it is without
            // being reopened for editing.
            avvisa(this, q->lastError(), QStringLiteral("Messaggio di errore"));
            return;
        }
        if (!esito.errore.isEmpty()) {
            // Nothing was stored, the header's changes neither: they are still on screen.
            avvisa(this, esito.errore, QStringLiteral("Messaggio di errore"));
            if (!q->isEditing()) q->edit();
            return;
        }
        if (esito.documentoMancante) {
            // Nothing was stored, the header's changes neither: they are still on screen.
            avvisa(this, QStringLiteral("La fattura di riferimento non esiste più nell'archivio: nessuna riga è stata "
                                        "importata e la nota di credito non è cambiata."),
                   QStringLiteral("Messaggio di errore"));
            if (!q->isEditing()) q->edit();
            return;
        }
        // A successful import may still report instalments that were not updated. That report is
        // turned into a warning.
        const QString avviso = scadenze::avvisoScadenzeNonAggiornate(esito.scadenze);
        if (!avviso.isEmpty()) avvisa(this, avviso, QStringLiteral("Attenzione"));
    } catch (const db::DbError &e) {
        ui::reportDbError(e, this);
        return;
    }
    // The service already stored the header, so a leftover edit is dropped before the header, rows
    // and instalments are reloaded.
    if (q->isEditing()) q->cancel();
    common::RicaricaDataset(*q, m_tipo.campoChiave);
    righe->rileggi();
    if (scadenze) scadenze->rileggi();
    avvisa(this, QStringLiteral("Importazione avvenuta con successo !"), QStringLiteral("Messaggio di Conferma"));
    if (!q->isEmpty() && !q->isEditing()) q->edit();
    DatiModificati = true;
}

// Checks the fields in list order and stops at the first empty one: it warns, marks
// `SalvataggioFallito`, shows page 0 and focuses the field. Only lookup combo boxes and line edits
// are read. Any other widget counts as empty, so it always fails the check.
bool EditorDocumento::controllaInOrdine(const QList<QPair<QWidget *, QString>> &controlli)
{
    for (const auto &[campo, messaggio] : controlli) {
        const auto *lookup = qobject_cast<ui::DBLookupComboBox *>(campo);
        const auto *edit = qobject_cast<QLineEdit *>(campo);
        const QString testo = lookup ? lookup->currentText() : edit ? edit->text() : QString();
        if (!testo.isEmpty()) continue;
        avvisa(this, messaggio, QStringLiteral("Messaggio di errore"));
        SalvataggioFallito = true;
        {
            // Signals are blocked only inside these braces, so page-change handlers do not run.
            // They are back on before `setFocus`.
            const QSignalBlocker quiet(PageControl1);
            PageControl1->setCurrentIndex(0);
        }
        campo->setFocus();
        return false;
    }
    return true;
}

// Saves the header only when every required field is filled, the data is modified, the header is
// non-empty and `consegnaPerSalvare` agrees. `SalvataggioFallito` is cleared first and set again
// only when the check or the store fails.
void EditorDocumento::salvaSeModificato(const QList<QPair<QWidget *, QString>> &controlli)
{
    db::Query *q = dataset();
    SalvataggioFallito = false;
    if (!controllaInOrdine(controlli)) return;
    if (!DatiModificati || q->isEmpty()) return;
    if (!consegnaPerSalvare()) return;
    if (!q->isEditing()) q->edit();
    // The header is stored as a document of its kind, whatever the columns held.
    for (const auto &[campo, valore] : documenti::tipoDocumento(m_tipo.documento).segni) q->fieldByName(campo).setAsBoolean(valore);
    if (!common::SalvaRecord(*q, QStringLiteral("Id"))) {
        SalvataggioFallito = true;
        return;
    }
    // The record is reloaded by `Id` and the modified flag is cleared only after a successful
    // store.
    common::RicaricaDataset(*q, QStringLiteral("Id"));
    DatiModificati = false;
}

void EditorDocumento::esciSalvando(const std::function<void()> &salva)
{
    // The dialog is accepted directly when nothing is modified. Otherwise it is accepted only if
    // `salvaPerUscire` succeeds with `salva`.
    if (DatiModificati && !salvaPerUscire(salva)) return;
    accept();
}

void EditorDocumento::rileggiDopoAbbandono()
{
    // The header as the archive holds it, and what follows it: nothing of the refused save is
    // left on screen.
    if (dataset()->isEmpty()) return;
    // Only the header record is read again; the rows and the instalments are reloaded in full.
    common::RicaricaRecord(*dataset(), m_tipo.campoChiave);
    righe->rileggi();
    if (scadenze) scadenze->rileggi();
}

// Marks the header modified and, when `svuotata` is true, first clears `Banca_ID`. For a stored
// document with a bank service, the header is then saved through `salvaTestata` and put back in
// edit.
void EditorDocumento::cambiaBanca(bool svuotata)
{
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    if (svuotata) {
        if (!q->isEditing()) q->edit();
        q->fieldByName(QStringLiteral("Banca_ID")).clear();
    }
    DatiModificati = true;
    if (idDocumento() <= 0 || !m_tipo.pagamento.banca) return;
    salvaTestata(m_tipo.pagamento.banca);
    if (!q->isEmpty() && !q->isEditing()) q->edit();
}

// Clears the payment field, then lets `cambiaPagamento(true)` store the removal. If the user
// refuses because instalments are paid, the field gets its stored value back.
void EditorDocumento::svuotaPagamento()
{
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    if (!q->isEditing()) q->edit();
    q->fieldByName(m_tipo.pagamento.campo).clear();
    DatiModificati = true;
    cambiaPagamento(true);
    if (!q->isEmpty() && !q->isEditing()) q->edit();
}

// Writes a new row through `aggiornaDocumento`, taking its key from `scrivi`. The repositioning
// inside that method returns to the row that was current before. The call below then moves to the
// new row.
bool EditorDocumento::aggiungiRigaNuova(const std::function<qint64()> &scrivi, DetailForm *editore)
{
    if (idDocumento() <= 0) return false;
    qint64 riga = 0;
    const bool scritta = aggiornaDocumento([&](QString &) {
        riga = scrivi();
        return true;
    });
    if (!scritta) return false;
    posizionaRiga(riga);
    if (!editore) return true;
    // The row exists already: the user completes it, or removes it with "Annulla".
    editore->DatiModificati = true;
    // The editor opens with `mostra(true)` and is marked modified, which sets it apart from
    // `spdAvantiDettClick`, which opens an existing row unmodified. Without an editor the method
    // still returns true.
    editore->mostra(true);
    return true;
}

} // namespace forms

#include "moc_EditorDocumento.cpp"
