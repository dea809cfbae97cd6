/*
 * Shows the supplier credit notes filtered by six text and date boxes plus a supplier combo, all
 * feeding one filter rebuilt on every change. It adds, opens, deletes and reloads notes through
 * the purchase services and the global editor frmNotaCreditoFornitore. Unlike the invoice list,
 * adding keeps the boxes' texts. The supplier combo is refilled each time the list is shown. After
 * the editor closes, the list's filter is dropped and the note that was opened is found again.
 * preparaStorico empties part of the search before the history browser shows the list.
 */
#include "GrigliaNoteCreditoFornitori.h"

#include "GrigliaCarico.h"

#include "NotaCreditoFornitore.h"
#include "common/RecordHelpers.h"
#include "core/Clock.h"
#include "data/DB.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "forms/Registro.h"
#include "purchases/services/NoteCredito.h"
#include "widgets/LookupModel.h"
#include "widgets/MaskedDateEdit.h"
#include "widgets/Seams.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

// Help is number 9700 and the grid-layout key equals the form name. The default columns are the
// invoice list's.
TfrmGrigliaNoteCreditoFornitori::TfrmGrigliaNoteCreditoFornitori(QWidget *parent)
    : forms::ListaDocumenti(
          // Until a layout is saved, the columns an office reads, never the table's raw names.
          elenco(QStringLiteral("frmGrigliaNoteCreditoFornitori"), QStringLiteral("Note di Credito Fornitori"), 9700,
                          form_DB->TableNotaCreditoFornitore, form_DB->SourceNotaCreditoFornitore,
                          TfrmGrigliaCarico::colonnePredefinite(),
                          QStringLiteral("Sei sicuro di voler eliminare la nota di credito?"), QStringLiteral("frmGrigliaNoteCreditoFornitori")),
          parent)
{
    creaGruppoRicerca(QStringLiteral("Filtra per "));
    // The search group is painted green to set this list apart.
    GroupBox1->setStyleSheet(QStringLiteral("QGroupBox { background-color: rgb(128, 255, 128); }"));
    // Here Edit2 is the progressive and Edit1 the number; both reach the filter through
    // Edit2Change.
    Edit2 = casellaTesto("Edit2", QStringLiteral("Progressivo"));
    Edit1 = casellaTesto("Edit1", QStringLiteral("Numero "));
    // The supplier is a combo rather than a text box, so it is laid out by posaInRiga and
    // refilters on activated instead of textChanged.
    DBLookupComboBox1 = new QComboBox(GroupBox1);
    DBLookupComboBox1->setMinimumWidth(250);
    posaInRiga(DBLookupComboBox1, "DBLookupComboBox1", QStringLiteral("Fornitore"));
    maskDaData = casellaData("maskDaData", QStringLiteral("Da Data "));
    maskAData = casellaData("maskAData", QStringLiteral("alla Data"));
    maskDaDataRegistrazione = casellaData("maskDaDataRegistrazione", QStringLiteral("Da data di Registrazione"));
    maskADataRegistrazione = casellaData("maskADataRegistrazione", QStringLiteral("alla Data di registraz."));
    chiudiGruppoRicerca();

    for (QLineEdit *e : {Edit1, Edit2, static_cast<QLineEdit *>(maskDaData), static_cast<QLineEdit *>(maskAData),
                         static_cast<QLineEdit *>(maskDaDataRegistrazione), static_cast<QLineEdit *>(maskADataRegistrazione)})
        connect(e, &QLineEdit::textChanged, this, &TfrmGrigliaNoteCreditoFornitori::Edit2Change);
    // activated fires only on a user's choice, so the code's own setCurrentIndex(-1) calls never
    // rebuild the filter.
    connect(DBLookupComboBox1, &QComboBox::activated, this, &TfrmGrigliaNoteCreditoFornitori::Edit2Change);
    DBLookupComboBox1->installEventFilter(this);
    impostaTasti({}, DBLookupComboBox1);
}

void TfrmGrigliaNoteCreditoFornitori::riempiFornitori()
{
    // The suppliers' rows as they are read (a page, more as the box scrolls), the choice kept by its key.
    ui::offriRighe(DBLookupComboBox1, form_DB->Table9, QStringLiteral("Id"), QStringLiteral("Fornitore"));
}

void TfrmGrigliaNoteCreditoFornitori::showEvent(QShowEvent *e)
{
    // Refilling before every show lets suppliers added since the last use appear in the box.
    riempiFornitori();
    forms::ListForm::showEvent(e);
}

bool TfrmGrigliaNoteCreditoFornitori::eventFilter(QObject *watched, QEvent *e)
{
    // Backspace or Delete clears the supplier's choice; the list follows at the next change.
    if (watched == DBLookupComboBox1 && e->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent *>(e)->key();
        if (tasto == Qt::Key_Backspace || tasto == Qt::Key_Delete) {
            // The key is consumed by returning true, so the combo never handles it itself.
            const QSignalBlocker quiet(DBLookupComboBox1);
            DBLookupComboBox1->setCurrentIndex(-1);
            return true;
        }
    }
    return forms::ListaDocumenti::eventFilter(watched, e);
}

void TfrmGrigliaNoteCreditoFornitori::preparaStorico()
{
    // The filter is dropped directly, without running Edit2Change.
    dataset()->setFilter(QString());
    {
        const QSignalBlocker quiet(DBLookupComboBox1);
        DBLookupComboBox1->setCurrentIndex(-1);
    }
    // Only the progressive and the Data boxes are emptied. The number and registration-date boxes
    // keep their texts, and the list stays unfiltered until the next change puts them back into
    // the filter.
    for (QLineEdit *e : {Edit2, static_cast<QLineEdit *>(maskDaData), static_cast<QLineEdit *>(maskAData)}) {
        const QSignalBlocker quiet(e);
        e->clear();
    }
}

void TfrmGrigliaNoteCreditoFornitori::Edit2Change()
{
    acquisti::CriteriNoteCreditoFornitori k;
    k.numero = Edit1->text();
    k.progressivo = Edit2->text();
    k.daData = maskDaData->text();
    k.aData = maskAData->text();
    k.daDataRegistrazione = maskDaDataRegistrazione->text();
    k.aDataRegistrazione = maskADataRegistrazione->text();
    // No supplier chosen (index -1) gives 0. Otherwise the item data holds the supplier's Id.
    k.fornitore = DBLookupComboBox1->currentIndex() >= 0 ? DBLookupComboBox1->currentData().toLongLong() : 0;
    const acquisti::FiltroNoteCreditoFornitori f = acquisti::filtroNoteCreditoFornitori(k);
    forms::applicaFiltro(this, dataset(), f);
}

void TfrmGrigliaNoteCreditoFornitori::btnRequeryClick()
{
    const qint64 id = idCorrente();
    // Points TableNotaCreditoRigheFornitori, the note's rows, at the current note's id.
    ripuntaDocumento(documenti::Documento::NotaCreditoAcquisto, form_DB->TableNotaCreditoRigheFornitori, id);
}

void TfrmGrigliaNoteCreditoFornitori::apriEditore(bool nuova)
{
    // Without the global editor nothing opens.
    if (!frmNotaCreditoFornitore) return;
    // The first page is set before mostra and again after it returns, so the next opening also
    // starts on the header.
    frmNotaCreditoFornitore->PageControl1->setCurrentIndex(0);
    frmNotaCreditoFornitore->mostra(nuova);
    frmNotaCreditoFornitore->PageControl1->setCurrentIndex(0);
}

void TfrmGrigliaNoteCreditoFornitori::spdInserisciClick()
{
    // The search boxes keep their texts.
    aggiungiDocumento(
        documenti::Documento::NotaCreditoAcquisto,
        [] {
            acquisti::NuovaNotaCredito d;
            d.oggi = core::Clock::instance().today();
            // The note is told whether the main window is browsing the history.
            d.storico = ModalitaStorico;
            d.valoriPredefiniti = [](db::Query &nuovo) {
                common::ImpostaValoriPredefiniti(QStringLiteral("fatturaNotaCreditoFornitore"), nuovo, *form_DB->TablePersonalizzazioni);
            };
            // The note, its progressive and its schedule in one transaction.
            return acquisti::nuovaNotaCredito(form_DB->Connessione, d).id;
        },
        [this] {
            // A new note is marked modified before it is shown.
            if (frmNotaCreditoFornitore) frmNotaCreditoFornitore->DatiModificati = true;
            apriEditore(true);
        });
}

void TfrmGrigliaNoteCreditoFornitori::spdAvantiClick()
{
    db::Query *q = dataset();
    if (q->recordCount() < 1) return;
    // The rows and instalments follow the current note before the editor opens.
    btnRequeryClick();
    apriEditore(false);
    // The id is read after the editor returns, then the filter is dropped and that note located
    // again. For example, with the list filtered by one supplier and note 42 opened, afterwards
    // every note is listed and 42 is current; an id of 0 or less locates nothing.
    const qint64 id = idCorrente();
    q->setFilter(QString());
    if (id > 0) q->locate(kId, id);
}

void TfrmGrigliaNoteCreditoFornitori::spdEliminaClick()
{
    // A refused confirmation leaves the note untouched.
    if (!confermaElimina()) return;
    eliminaCorrente([](qint64 id) {
        acquisti::eliminaNotaCredito(form_DB->Connessione, id);
        return QString();
    });
}

// Only the list's own dataset is re-read, with kId passed along; the rows and instalments are not
// re-read as the invoice list does.
void TfrmGrigliaNoteCreditoFornitori::spdAggiornaClick() { rileggi(dataset(), kId); }

namespace {
// Created once at start-up, in the program's order.
const bool frmGrigliaNoteCreditoFornitoriRegistrato =
    forms::registra(frmGrigliaNoteCreditoFornitori, "frmGrigliaNoteCreditoFornitori",
                    {.dettaglio = QStringLiteral("frmNotaCreditoFornitore"), .griglie = {{QStringLiteral("frmGrigliaNoteCreditoFornitori")}}});
} // namespace

#include "moc_GrigliaNoteCreditoFornitori.cpp"
