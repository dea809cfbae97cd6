// "Esporta xml" of the sales-invoice and credit-note editors: the editor's checks and save, then
// the FatturaPA export service on the stored document.
#include "EditorFattura.h"
#include "EditorNotaCredito.h"

#include "common/RecordHelpers.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "einvoice/services/FatturaPA.h"
#include "forms/Family.h"
#include "widgets/DBEdit.h"
#include "widgets/FieldLink.h"
#include "widgets/Seams.h"

#include <QDir>
#include <QFileInfo>
#include <QTabWidget>
#include <functional>

namespace {


// Carries what differs between the invoice and the credit note: the editor, its
// transmission-progressive field, its rows' dataset, the warning for a document without rows, the
// success message, and the kind's own save.
struct Esportazione {
    forms::EditorDocumento *editor;
    ui::DBEdit *progressivo;
    db::Query *righe;
    QString senzaRighe;
    QString riuscita;
    std::function<void()> salva;
};

void esporta(const Esportazione &e)
{
    forms::EditorDocumento *ed = e.editor;
    // Without a progressive, the editor switches to its first page and focuses the field; nothing
    // is saved or exported.
    if (e.progressivo->text().isEmpty()) {
        forms::avvisa(ed, QStringLiteral("Attenzione manca il numero progressivo di trasmissione"), forms::kErrore);
        if (ed->PageControl1) ed->PageControl1->setCurrentIndex(0);
        e.progressivo->setFocus();
        return;
    }
    if (e.righe->isEmpty()) {
        forms::avvisa(ed, e.senzaRighe, forms::kAvviso);
        return;
    }
    // The document is saved only when modified; a failed save stops the export, so the file is
    // always written from what is stored.
    if (ed->DatiModificati) {
        e.salva();
        if (ed->SalvataggioFallito) return;
    }
    db::Connection &c = form_DB->Connessione;
    try {
        const qint64 id = ed->idDocumento();
        // A document with no stored id exports nothing and shows no message.
        if (id <= 0) return;
        // The coherence check runs only when the option is nonzero; any differences are shown with
        // a question, and answering no stops the export.
        if (c.scalar(QStringLiteral("select VerificaCoerenza_FattureElett_PrimaEsportazione from opzioni")).toInt() != 0) {
            const QString differenze = fatturapa::verificaCoerenza(c, id);
            if (!differenze.isEmpty()
                && !ui::askYesNo(differenze, QStringLiteral("Messaggio di errore vuoi proseguire lo stesso ?"), ed))
                return;
        }
        const QString cliente = fatturapa::controllaCliente(c, id);
        if (!cliente.isEmpty()) {
            forms::avvisa(ed, cliente, forms::kErrore);
            return;
        }
        const QString cartella = c.scalar(QStringLiteral("select CartellaEsportazioneFattureElettroniche from opzioni")).toString();
        QString rifiuto;
        // An empty name means the service refused, and its reason, left in `rifiuto`, is shown.
        const QString nome = fatturapa::nomeFile(c, id, &rifiuto);
        if (nome.isEmpty()) {
            forms::avvisa(ed, rifiuto, forms::kErrore);
            return;
        }
        const QString proposto = QDir(cartella).filePath(nome);
        // The program asks its own question on an existing file, the chooser none.
        const QString percorso = ui::Dialogs::instance().saveFileNoConfirm(ed, QStringLiteral("Scegli il file xml"), proposto,
                                                                           QStringLiteral("Archivi Xml (*.xml)"));
        if (percorso.isEmpty()) return;
        // Because the chooser does not confirm on an existing file, the overwrite question is
        // asked here; answering no stops before anything is written.
        if (QFileInfo::exists(percorso)
            && !ui::askYesNo(QStringLiteral("Il file e' gia' presente ! Sovrascriverlo ?"), forms::kAvviso, ed))
            return;
        const fatturapa::Esito esito = fatturapa::esporta(c, id, percorso);
        if (!esito.riuscito) {
            forms::avvisa(ed, esito.messaggio, esito.avviso ? forms::kAvviso : forms::kErrore);
            return;
        }
        // The editor shows the mark the export stored.
        db::Query *testata = ed->dataset();
        // A pending edit is cancelled before the header is reloaded by its Id.
        if (testata->isEditing()) testata->cancel();
        common::RicaricaDataset(*testata, QStringLiteral("Id"));
        forms::avvisa(ed, e.riuscita, forms::kAvviso);
    } catch (const db::DbError &err) {
        ui::reportDbError(err, ed);
    }
}

} // namespace

void TForm7::spdFatturaXmlClick()
{
    // The invoice's rows are in Table4; its save is spdSalvaClick.
    esporta({this, DBEdit12, form_DB->Table4,
             QStringLiteral("Attenzione mancano le Righe di dettaglio della fattura! Prego inserirle"),
             QStringLiteral("Fattura esportata con successo !"), [this] { spdSalvaClick(); }});
}

void TfrmNotaCredito::spdFatturaElettronicaClick()
{
    // The credit note's rows are in TableNCRighe.
    esporta({this, DBEdit12, form_DB->TableNCRighe,
             QStringLiteral("Attenzione mancano le Righe di dettaglio della nota di credito! Prego inserirle"),
             QStringLiteral("Nota di credito esportata con successo !"), [this] { spdSalvaClick(); }});
}
