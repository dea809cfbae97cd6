/*
 * The invoices' register: a list over Table3 with a search panel and buttons to add, open, delete,
 * refresh and export-and-mail an invoice. The constructor builds the list's columns, the search
 * boxes and the tool bar. FiltraClick turns the boxes into criteria, the sales service turns those
 * into a filter, and the filter is applied to the list. showEvent and spdAggiornaClick refill the
 * three choice boxes. Opening an invoice first points the detail datasets at the current invoice
 * (btnRequeryClick) and then shows Form7. Inserting creates the numbered invoice through the
 * numbering service before the editor opens.
 */
#include "GrigliaFatture.h"

#include "EditorFattura.h"
#include "common/RecordHelpers.h"
#include "core/Clock.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "forms/Registro.h"
#include "mail/Email.h"
#include "sales/SceltaSerieFatturazione.h"
#include "sales/services/Fatture.h"
#include "documenti/services/Numerazione.h"
#include "widgets/DBGrid.h"
#include "widgets/LookupModel.h"
#include "widgets/MaskedDateEdit.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Only an open dataset is requeried; a null or closed one is left as it is.
void requerySeAttiva(db::Query *q)
{
    if (q && q->isActive()) q->requery();
}

} // namespace

// The list over Table3 and Source3 has eight columns, each given as field, caption and width, plus
// the delete question and the grid's name.
TfrmGrigliaFatture::TfrmGrigliaFatture(QWidget *parent)
    : forms::ListaDocumenti(
          elenco(QStringLiteral("frmGrigliaFatture"), QStringLiteral("Fatture"), 5200, form_DB->Table3, form_DB->Source3,
                          {{QStringLiteral("SerieFatturazione"), QStringLiteral("Serie"), 60},
                           {QStringLiteral("Num"), QStringLiteral("Numero"), 70},
                           {QStringLiteral("Data"), QStringLiteral("Data"), 90},
                           {QStringLiteral("DatiTrasmissione_ProgressivoInvio"), QStringLiteral("Num. Invio"), 80},
                           {QStringLiteral("Cliente"), QStringLiteral("Cliente"), 300},
                           {QStringLiteral("NumOrdine"), QStringLiteral("NumOrdine"), 100},
                           {QStringLiteral("Targa"), QStringLiteral("Targa"), 100},
                           {QStringLiteral("TotFattura"), QStringLiteral("Importo"), 100}},
                          QStringLiteral("Sei sicuro di voler eliminare la fattura?"), QStringLiteral("frmGrigliaFatture_Griglia")),
          parent)
{
    spdEsportaDocumento = ui::toolButton(this, QStringLiteral("spdEsportaDocumento"), QStringLiteral("Esporta ed invia"),
                                         QStringLiteral("Esporta il documento e invialo per email"), "mail-send",
                                         QStyle::SP_DialogSaveButton);
    // The export button goes before the action that holds spdIndietro; if none is found,
    // `indietro` stays null and insertWidget appends it at the end.
    QAction *indietro = nullptr;
    for (QAction *a : ToolBar2->actions())
        if (ToolBar2->widgetForAction(a) == spdIndietro) indietro = a;
    ToolBar2->insertWidget(indietro, spdEsportaDocumento);

    QGridLayout *g = creaGruppoRicerca(QString());
    // Seven boxes to a row, captions above, walked by the keys in this order.
    const forms::PannelloRicerca pannello(GroupBox1, g, this, m_caselle);
    // `col` numbers the cells in the order they are created; cell i goes to row i / 7, column i %
    // 7. For example, DBLookupComboBox1 is cell 7, so it lands on row 1, column 0.
    int col = 0;
    const auto casella = [&](const char *nome, const char *etichetta) {
        const int i = col++;
        return pannello.casella(nome, etichetta, i / 7, i % 7);
    };
    const auto data = [&](const char *nome, const char *etichetta) {
        const int i = col++;
        return pannello.data(nome, etichetta, i / 7, i % 7);
    };
    const auto scelta = [&](const char *nome, const char *etichetta) {
        auto *c = new QComboBox(GroupBox1);
        c->setObjectName(QLatin1String(nome));
        c->setMinimumWidth(200);
        const int i = col++;
        pannello.posa(c, QString::fromUtf8(etichetta), i / 7, i % 7);
        // Picking an entry filters at once, with no need to press "cerca".
        connect(c, &QComboBox::activated, this, &TfrmGrigliaFatture::FiltraClick);
        return c;
    };
    txtDaNumero = casella("txtDaNumero", "Dal numero");
    txtANumero = casella("txtANumero", "al numero");
    txtSerie = casella("txtSerie", "Serie");
    maskDaData = data("maskDaData", "Dalla Data");
    maskAData = data("maskAData", "alla Data");
    Edit2 = casella("Edit2", "Targa");
    DBLookupComboBox2 = scelta("DBLookupComboBox2", "Banca");
    DBLookupComboBox1 = scelta("DBLookupComboBox1", "Cliente");
    DBLookupComboBox3 = scelta("DBLookupComboBox3", "Mod. di pagamento");
    BitBtn3 = ui::toolButton(GroupBox1, QStringLiteral("BitBtn3"), QStringLiteral("reset"), QString(), "edit-clear",
                             QStyle::SP_DialogResetButton);
    g->addWidget(BitBtn3, 3, 2);
    // Cell 9 (row 1, column 2) is skipped, so Edit1 becomes cell 10 and lands on column 3. The
    // reset and search buttons are placed directly at grid row 3, columns 2 and 4.
    ++col;
    Edit1 = casella("Edit1", "num. Ordine");
    Filtra = ui::toolButton(GroupBox1, QStringLiteral("Filtra"), QStringLiteral("cerca"), QString(), "edit-find",
                            QStyle::SP_FileDialogContentsView);
    g->addWidget(Filtra, 3, 4);
    // The reset and search buttons get red text.
    for (QToolButton *b : {BitBtn3, Filtra}) {
        QPalette p = b->palette();
        p.setColor(QPalette::ButtonText, Qt::red);
        b->setPalette(p);
    }
    // Column 7 takes all the spare width, so the seven columns of boxes stay packed to the left.
    g->setColumnStretch(7, 1);
    layoutPrincipale()->addWidget(GroupBox1);

    connect(spdEsportaDocumento, &QToolButton::clicked, this, &TfrmGrigliaFatture::spdEsportaDocumentoClick);
    connect(BitBtn3, &QToolButton::clicked, this, &TfrmGrigliaFatture::BitBtn3Click);
    connect(Filtra, &QToolButton::clicked, this, &TfrmGrigliaFatture::FiltraClick);
    // Enter searches; an emptied date box searches and goes back to the first number.
    impostaTasti({.invioCerca = true}, txtDaNumero);
}

// Bank, customer and payment method are offered from Table5, Table7 and TableModPaga, each keyed
// by its id.
void TfrmGrigliaFatture::riempiScelte()
{
    ui::offriRighe(DBLookupComboBox2, form_DB->Table5, QStringLiteral("ID"), QStringLiteral("Banca"));
    ui::offriRighe(DBLookupComboBox1, form_DB->Table7, QStringLiteral("Id"), QStringLiteral("NominativoVisualizzato"));
    ui::offriRighe(DBLookupComboBox3, form_DB->TableModPaga, QStringLiteral("Id"), QStringLiteral("Descrizione"));
}

void TfrmGrigliaFatture::showEvent(QShowEvent *e)
{
    // The choices are filled before the base class's show, so rows added elsewhere appear each
    // time the list opens.
    riempiScelte();
    forms::ListForm::showEvent(e);
}

void TfrmGrigliaFatture::FiltraClick()
{
    // A box with no entry picked (index -1, as after reset) gives key 0.
    const auto chiave = [](QComboBox *c) { return c->currentIndex() >= 0 ? c->currentData().toLongLong() : 0; };
    vendite::CriteriFatture k;
    k.daData = maskDaData->text();
    k.aData = maskAData->text();
    k.daNumero = txtDaNumero->text();
    k.aNumero = txtANumero->text();
    k.serie = txtSerie->text();
    k.targa = Edit2->text();
    k.ordine = Edit1->text();
    k.cliente = chiave(DBLookupComboBox1);
    k.banca = chiave(DBLookupComboBox2);
    k.modPagamento = chiave(DBLookupComboBox3);
    documenti::FiltroDocumenti f;
    // When building the filter raises DbError, its message is shown and the list keeps the filter
    // it had.
    try {
        f = vendite::filtroRicerca(form_DB->Connessione, k);
    } catch (const db::DbError &e) {
        forms::avvisa(this, e.message(), forms::kErrore);
        return;
    }
    forms::applicaFiltro(this, dataset(), f);
}

void TfrmGrigliaFatture::BitBtn3Click()
{
    // The base class's reset runs first; then this register's own boxes are cleared and its
    // choices unset.
    forms::ListForm::BitBtn3Click();
    for (QLineEdit *e : {txtDaNumero, txtANumero, static_cast<QLineEdit *>(maskDaData), static_cast<QLineEdit *>(maskAData),
                         txtSerie, Edit1, Edit2})
        e->clear();
    for (QComboBox *c : {DBLookupComboBox1, DBLookupComboBox2, DBLookupComboBox3}) c->setCurrentIndex(-1);
}

void TfrmGrigliaFatture::btnRequeryClick()
{
    // The invoice's rows, quote rows, customer orders and attachments are pointed at the current
    // invoice. The first three are ordered by date, the attachments by name.
    const qint64 id = idCorrente();
    ripuntaDocumento(documenti::Documento::FatturaVendita, form_DB->Table4, id);
    ripunta(form_DB->TableFatturaPreventiviRighe,
            QStringLiteral("select * from FatturaPreventiviRighe where Fattura_ID = %1 order by Data").arg(id));
    ripunta(form_DB->TableOrdiniClienti, QStringLiteral("select * from OrdiniClienti where Fattura_ID = %1 order by Data").arg(id));
    ripunta(form_DB->TableFatturaAllegati,
            QStringLiteral("select * from Fattura_Allegati where Fattura_Id = %1 order by NomeAttachment").arg(id));
}

void TfrmGrigliaFatture::spdInserisciClick()
{
    // The search boxes are emptied too.
    BitBtn3Click();
    // Shared by both callbacks: the creation callback stores the seizure it used, and the callback
    // after creation reads it.
    qint64 sequestro = 0;
    aggiungiDocumento(
        documenti::Documento::FatturaVendita,
        [this, &sequestro] {
            documenti::NuovoDocumento d;
            d.oggi = core::Clock::instance().today();
            // The next number of its series whatever period the list shows: the series is asked always.
            if (form_DB->Table12->fieldByName(QStringLiteral("FatturazioneMultipla")).asBoolean()
                && frmSceltaSerieFatturazione) {
                // The chooser writes into a row begun in Table3; the row stored is the service's.
                db::Query *q = dataset();
                q->append();
                d.serie = frmSceltaSerieFatturazione->scegli();
                // The cancel discards the row the chooser wrote into, so Table3 keeps no blank
                // record.
                q->cancel();
            }
            // With DaSequestro set and a seizure listed, the seizure's current row is linked to
            // the new invoice.
            if (DaSequestro && !form_DB->TableSequestri->isEmpty())
                d.sequestro = form_DB->TableSequestri->fieldByName(QStringLiteral("Id")).asLargeInt();
            sequestro = d.sequestro;
            d.valoriPredefiniti = [](db::Query &nuovo) {
                common::ImpostaValoriPredefiniti(QStringLiteral("fattura"), nuovo, *form_DB->TablePersonalizzazioni);
            };
            // The numbered invoice and its schedule in one transaction: a refusal leaves nothing.
            d.conScadenze = true;
            return documenti::nuovoDocumento(form_DB->Connessione, d).id;
        },
        [&sequestro] {
            if (sequestro > 0) {
                // The seizure now names its invoice and stays the current one: the editor's print
                // takes the invoice of the register's current row.
                db::Query *sequestri = form_DB->TableSequestri;
                if (sequestri->isEditing()) sequestri->cancel();
                sequestri->requery();
                sequestri->locate(QStringLiteral("Id"), sequestro);
            }
            if (Form7) {
                // Stored whole with its schedule: nothing is left to save as the editor opens.
                Form7->DatiModificati = false;
                Form7->mostra(true);
            }
        });
}

void TfrmGrigliaFatture::spdAvantiClick()
{
    db::Query *q = dataset();
    // With an empty list, nothing opens.
    if (q->recordCount() < 1) return;
    // Table1 is filtered to rows not cancelled on both sides of repointing and showing the editor;
    // Table16's filter is cleared after the editor is shown.
    form_DB->Table1->setFilter(QStringLiteral("Annullato = false"));
    btnRequeryClick();
    if (Form7) Form7->mostra(false);
    form_DB->Table16->setFilter(QString());
    form_DB->Table1->setFilter(QStringLiteral("Annullato = false"));
}

void TfrmGrigliaFatture::spdEliminaClick()
{
    if (!confermaElimina()) return;
    // An invoice a credit note refers to stays, and the notes are named.
    const bool eliminata = eliminaCorrente([](qint64 id) {
        // The service reports the credit notes that refer to the invoice; their message is
        // returned only when there are any.
        const auto esito = vendite::eliminaFattura(form_DB->Connessione, id);
        return esito.noteCredito.isEmpty() ? QString() : vendite::messaggioNoteCollegate(esito.noteCredito);
    });
    if (!eliminata) return;
    // The quotes and the seizure the invoice held are free again.
    requerySeAttiva(form_DB->Table16);
    requerySeAttiva(form_DB->TableSequestri);
}

void TfrmGrigliaFatture::spdAggiornaClick()
{
    db::Query *q = dataset();
    // The id is read before the requery, so the cursor can return to the same invoice; with id 0
    // it stays where the requery put it.
    const qint64 id = idCorrente();
    if (q->isEditing()) q->cancel();
    q->requery();
    if (id > 0) q->locate(kId, id);
    // The datasets behind the editor's lookups and the choice boxes are refreshed, and the boxes
    // are refilled after them.
    for (db::Query *d : {form_DB->Table4, form_DB->Table7, form_DB->TableModPaga, form_DB->Table5, form_DB->TableSerieFatturazione,
                         form_DB->TableFatturaStorico})
        d->riarma();
    riempiScelte();
}

void TfrmGrigliaFatture::spdEsportaDocumentoClick()
{
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    db::Query *opzioni = form_DB->TableOpzioni;
    if (!opzioni->isActive()) opzioni->open();
    const QString cartellaOpzioni = opzioni->fieldByName(QStringLiteral("CartellaEsportazioneDocumenti")).asString();
    // The folder from the options is used only when it is set and is an existing directory;
    // otherwise the program's folder is used.
    const QString cartella = !cartellaOpzioni.isEmpty() && QFileInfo(cartellaOpzioni).isDir()
                                 ? cartellaOpzioni
                                 : ui::Workstation::instance().programFolder();
    QString estensione = opzioni->fieldByName(QStringLiteral("EstensioneEsportazione")).asString().trimmed();
    // The report program writes PDF.
    if (estensione.isEmpty()) estensione = QStringLiteral("pdf");
    const QString numero = q->fieldByName(QStringLiteral("Num")).asString();
    const QDateTime data = q->fieldByName(QStringLiteral("Data")).asDateTime();
    // For number 12 the file is "Fattura_12_<year>.pdf" when the extension is the default; with an
    // invalid date the year is empty, giving "Fattura_12_.pdf".
    FileEsportazioneStampa = QDir(cartella).filePath(QStringLiteral("Fattura_%1_%2.%3")
                                                         .arg(numero, data.isValid() ? data.toString(QStringLiteral("yyyy")) : QString(),
                                                              estensione));
    const QString oggetto = QStringLiteral("Fattura numero") + numero + QStringLiteral(" del : ")
                            + (data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    // The time is taken before exporting so that a file with the same name left by an earlier
    // export can be told apart.
    const QDateTime inizio = QDateTime::currentDateTime();
    // EsportaStampa and CodiceStampa 8 are set just around the call to Button2Click, and the flag
    // is reset whatever the call returns.
    EsportaStampa = true;
    CodiceStampa = 8;
    const bool esportata = form_DB->Button2Click();
    EsportaStampa = false;
    // The e-mail form gets only a file this export wrote (the dispatcher has said why not).
    if (!esportata) return;
    const QFileInfo file(FileEsportazioneStampa);
    // A file that is missing, or last written more than two seconds before the export began, is
    // treated as not created, and nothing is mailed.
    if (!file.exists() || file.lastModified() < inizio.addSecs(-2)) {
        forms::avvisa(this, QStringLiteral("Attenzione il file %1 non è stato creato: la fattura non può essere inviata.")
                                .arg(FileEsportazioneStampa),
                      forms::kErrore);
        return;
    }
    QStringList destinatari;
    const qint64 cliente = q->fieldByName(QStringLiteral("Cliente_ID")).asLargeInt();
    QString email;
    // A DbError is shown, and the address stays empty, so the missing-address warning follows as
    // well.
    try {
        email = form_DB->Connessione
                    .scalar(QStringLiteral("select EMail from Clienti where Id = :id"), {{QStringLiteral(":id"), cliente}})
                    .toString()
                    .trimmed();
    } catch (const db::DbError &e) {
        forms::avvisa(this, e.message(), forms::kErrore);
    }
    // Without an address, the warning names the customer when the invoice has one; the e-mail form
    // still opens with no recipient.
    if (email.isEmpty()) {
        const QString nome = q->fieldByName(QStringLiteral("Cliente")).asString();
        forms::avvisa(this,
                      nome.isEmpty() ? QStringLiteral("Attenzione la fattura non ha un cliente con un indirizzo email")
                                     : QStringLiteral("Attenzione il cliente %1 non ha un indirizzo email").arg(nome),
                      forms::kAvviso);
    } else {
        destinatari << email;
    }
    // The e-mail is composed with the exported file attached, the subject built above and an empty
    // body.
    posta::componiEmail(destinatari, {FileEsportazioneStampa}, oggetto, QString());
}

namespace {
// Created once at start-up, in the program's order.
const bool frmGrigliaFattureRegistrato =
    forms::registra(frmGrigliaFatture, "frmGrigliaFatture",
                    {.dettaglio = QStringLiteral("Form7"), .griglie = {{QStringLiteral("frmGrigliaFatture_Griglia")}}});
} // namespace

#include "moc_GrigliaFatture.cpp"
