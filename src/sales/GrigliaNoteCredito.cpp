/*
 * The credit-note list over TableNotaCredito, with a search group for number, series, customer and
 * a date range. Every keystroke in the four boxes and every customer the user picks goes to
 * Edit2Change, which gathers the criteria and applies the filter from vendite::filtroNoteCredito.
 * The customer choices are refilled from Table7 each time the list is shown. "Aggiungi" stores a
 * new numbered credit note inside aggiungiDocumento, then marks the editor frmNotaCredito modified
 * and shows it. "Avanti" first re-points the rows and attachments on the current note, opens the
 * editor, and then drops the filter while keeping the same note current.
 */
#include "GrigliaNoteCredito.h"

#include "EditorNotaCredito.h"
#include "common/RecordHelpers.h"
#include "core/Clock.h"
#include "data/DB.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "forms/Registro.h"
#include "sales/SceltaFatturazioneNotaCr.h"
#include "sales/services/NoteCredito.h"
#include "documenti/services/Numerazione.h"
#include "widgets/DBGrid.h"
#include "widgets/LookupModel.h"
#include "widgets/MaskedDateEdit.h"
#include "widgets/ToolButton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>

namespace {


// A date box counts once its date is typed whole.
QString dataCompleta(ui::MaskedDateEdit *e)
{
    // The box's text is kept only when it is 10 characters long with no blank and no underscore. A
    // box whose year still shows underscores gives an empty string, so that bound is left out of
    // the criteria and the filter does not fail while the date is being typed.
    const QString t = e->text().trimmed();
    return t.size() == 10 && !t.contains(u' ') && !t.contains(u'_') ? t : QString();
}

} // namespace

TfrmGrigliaNoteCredito::TfrmGrigliaNoteCredito(QWidget *parent)
    : forms::ListaDocumenti(
          elenco(QStringLiteral("frmGrigliaNoteCredito"), QStringLiteral("Note di Credito"), 5600, form_DB->TableNotaCredito, form_DB->SourceNotaCredito,
                          {{QStringLiteral("Data"), QStringLiteral("Data"), 90},
                           {QStringLiteral("Num"), QStringLiteral("Numero"), 70},
                           {QStringLiteral("SerieFatturazione"), QStringLiteral("Serie"), 60},
                           {QStringLiteral("Cliente"), QStringLiteral("Cliente"), 300},
                           {QStringLiteral("DatiTrasmissione_ProgressivoInvio"), QStringLiteral("Num. Invio"), 80},
                           {QStringLiteral("TotFattura"), QStringLiteral("Totale "), 100}},
                          QStringLiteral("Sei sicuro di voler eliminare la nota di credito?"), QStringLiteral("frmGrigliaNoteCredito_Griglia")),
          parent)
{
    creaGruppoRicerca(QStringLiteral("Filtra per "));
    Edit2 = casellaTesto("Edit2", QStringLiteral("Numero"));
    // A number, or "*" for none.
    Edit2->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^(\\*|\\d*)$")), Edit2));
    Edit3 = casellaTesto("Edit3", QStringLiteral("Serie"));
    DBLookupComboBox1 = new QComboBox(GroupBox1);
    DBLookupComboBox1->setMinimumWidth(250);
    posaInRiga(DBLookupComboBox1, "DBLookupComboBox1", QStringLiteral("Cliente"));
    maskDaData = casellaData("maskDaData", QStringLiteral("Dalla Data"));
    maskAData = casellaData("maskAData", QStringLiteral("alla Data"));
    chiudiGruppoRicerca();

    // The date boxes are cast to QLineEdit so all four boxes share one connection. textChanged
    // fires on every keystroke, so the list re-filters while the user types.
    for (QLineEdit *e : {Edit2, Edit3, static_cast<QLineEdit *>(maskDaData), static_cast<QLineEdit *>(maskAData)})
        connect(e, &QLineEdit::textChanged, this, &TfrmGrigliaNoteCredito::Edit2Change);
    // activated is emitted only when the user picks an item, so riempiClienti can refill the items
    // without starting a filter.
    connect(DBLookupComboBox1, &QComboBox::activated, this, &TfrmGrigliaNoteCredito::Edit2Change);
    impostaTasti({}, DBLookupComboBox1);
}

void TfrmGrigliaNoteCredito::riempiClienti()
{
    // Each item carries the customer's Id as its data, and Edit2Change reads that value as the
    // customer criterion.
    ui::offriRighe(DBLookupComboBox1, form_DB->Table7, QStringLiteral("Id"), QStringLiteral("NominativoVisualizzato"));
}

void TfrmGrigliaNoteCredito::showEvent(QShowEvent *e)
{
    // The items are rebuilt on every show, so customers added since the last time appear. After
    // that, the base class's show handling runs.
    riempiClienti();
    forms::ListForm::showEvent(e);
}

void TfrmGrigliaNoteCredito::preparaDaMenu()
{
    // Signals are blocked so that clearing each box does not run Edit2Change. The filter is then
    // removed directly. Edit3 and the customer choice keep their values, so the next change
    // applies them again.
    for (QLineEdit *e : {Edit2, static_cast<QLineEdit *>(maskDaData), static_cast<QLineEdit *>(maskAData)}) {
        const QSignalBlocker quiet(e);
        e->clear();
    }
    dataset()->setFilter(QString());
}

void TfrmGrigliaNoteCredito::Edit2Change()
{
    vendite::CriteriNoteCredito k;
    k.numero = Edit2->text();
    k.serie = Edit3->text();
    k.daData = dataCompleta(maskDaData);
    k.aData = dataCompleta(maskAData);
    // When nothing is chosen (index -1), the customer criterion is 0.
    k.cliente = DBLookupComboBox1->currentIndex() >= 0 ? DBLookupComboBox1->currentData().toLongLong() : 0;
    const documenti::FiltroDocumenti f = vendite::filtroNoteCredito(k);
    forms::applicaFiltro(this, dataset(), f);
}

void TfrmGrigliaNoteCredito::btnRequeryClick()
{
    // The id is read once, so the rows and the attachments are re-pointed on the same credit note.
    const qint64 id = idCorrente();
    ripuntaDocumento(documenti::Documento::NotaCreditoVendita, form_DB->TableNCRighe, id);
    // Attachments are matched by Fattura_Id against the credit note's own id.
    ripunta(form_DB->TableFatturaAllegati,
            QStringLiteral("select * from Fattura_Allegati where Fattura_Id = %1 order by NomeAttachment").arg(id));
}

void TfrmGrigliaNoteCredito::spdInserisciClick()
{
    // The search boxes keep their texts.
    aggiungiDocumento(
        documenti::Documento::NotaCreditoVendita,
        [this] {
            documenti::NuovoDocumento d;
            d.documento = documenti::Documento::NotaCreditoVendita;
            d.oggi = core::Clock::instance().today();
            // The series is asked also while past documents are browsed.
            if (form_DB->Table12->fieldByName(QStringLiteral("FatturazioneMultipla")).asBoolean() && frmSceltaFatturazioneNotaCr) {
                db::Query *q = dataset();
                // A row is begun in the list's dataset only for the chooser's call and is
                // cancelled right after. Nothing of it is stored; only the returned series is
                // kept.
                q->append();
                d.serie = frmSceltaFatturazioneNotaCr->scegli();
                q->cancel();
            }
            d.valoriPredefiniti = [](db::Query &nuovo) {
                common::ImpostaValoriPredefiniti(QStringLiteral("fatturaNotaCredito"), nuovo, *form_DB->TablePersonalizzazioni);
            };
            // The numbered credit note and its schedule in one transaction.
            d.conScadenze = true;
            // The stored note's id is handed back to aggiungiDocumento.
            return documenti::nuovoDocumento(form_DB->Connessione, d).id;
        },
        [] {
            // The editor is marked modified before it is shown with true.
            if (!frmNotaCredito) return;
            frmNotaCredito->DatiModificati = true;
            frmNotaCredito->mostra(true);
        });
}

void TfrmGrigliaNoteCredito::spdAvantiClick()
{
    db::Query *q = dataset();
    // With no rows there is nothing to open, and the filter is left as it is.
    if (q->recordCount() < 1) return;
    btnRequeryClick();
    if (frmNotaCredito) frmNotaCredito->mostra(false);
    // The boxes keep their texts: the list shows every credit note until the next change.
    const qint64 id = idCorrente();
    q->setFilter(QString());
    if (id > 0) q->locate(kId, id);
}

void TfrmGrigliaNoteCredito::spdEliminaClick()
{
    // When the question is refused, nothing is deleted.
    if (!confermaElimina()) return;
    eliminaCorrente([](qint64 id) {
        vendite::eliminaNotaCredito(form_DB->Connessione, id);
        return QString();
    });
}

void TfrmGrigliaNoteCredito::spdAggiornaClick() { rileggi(dataset()); }

namespace {
// Created once at start-up, in the program's order.
const bool frmGrigliaNoteCreditoRegistrato = forms::registra(frmGrigliaNoteCredito, "frmGrigliaNoteCredito",
                                        {.dettaglio = QStringLiteral("frmNotaCredito"),
                                         .griglie = {{QStringLiteral("frmGrigliaNoteCredito_Griglia")}}});
} // namespace

#include "moc_GrigliaNoteCredito.cpp"
