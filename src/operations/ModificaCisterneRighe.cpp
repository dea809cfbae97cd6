/*
 * The editor of one tank load, a row of TableCisterneCarico. It offers date, amount, litres and a
 * link to a purchase invoice. Saving checks the three required boxes and then hands the post to
 * cisterne::salvaCarico as a callback, re-reading the tank when the stock moved. The invoice link
 * fills Fattura_ID and FatturaDescrizione from the purchase finder's query. The second button
 * locates that invoice in TableMovimentiCaricoTestata before asking the purchase list to open it.
 */
#include "ModificaCisterneRighe.h"
#include "Cisterne.h"
#include "forms/Registro.h"
#include "operations/services/Cisterne.h"

#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "documenti/services/Documenti.h"
#include "forms/Family.h"
#include "widgets/DBEdit.h"
#include "widgets/DBText.h"
#include "widgets/EditingHelper.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QToolButton>

TfrmModificaCisterneRighe::TfrmModificaCisterneRighe(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmModificaCisterneRighe");
              c.titolo = QStringLiteral("Modifica Cisterne");
              c.dataset = form_DB->TableCisterneCarico;
              c.source = form_DB->SourceCisterneCarico;
              return c;
          }(),
          parent)
{
    // Each call takes the object name, the caption and the bound field.
    DBEdit1 = aggiungiEdit(QStringLiteral("DBEdit1"), QStringLiteral("Data"), QStringLiteral("Data"));
    DBEdit3 = aggiungiEdit(QStringLiteral("DBEdit3"), QStringLiteral("Importo"), QStringLiteral("Importo"));
    DBEdit4 = aggiungiEdit(QStringLiteral("DBEdit4"), QStringLiteral("Litri"), QStringLiteral("Litri"));
    Label4 = new QLabel(QStringLiteral("Fattura di Acquisto"), this);
    aggiungiRiga(QString(), Label4);
    auto *riga = new QWidget(this);
    auto *h = new QHBoxLayout(riga);
    h->setContentsMargins(0, 0, 0, 0);
    DBText1 = new ui::DBText(riga);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->setDataSource(form_DB->SourceCisterneCarico);
    DBText1->setDataField(QStringLiteral("FatturaDescrizione"));
    DBText1->setMinimumWidth(360);
    Label4->setBuddy(DBText1); // the caption of the invoice's field, on the row above it
    SpeedButton1 = ui::toolButton(riga, QStringLiteral("SpeedButton1"), QString(), QStringLiteral("Cerca l'immagine della fattura"),
                                  "edit-find", QStyle::SP_FileDialogContentsView);
    SpeedButton2 = ui::toolButton(riga, QStringLiteral("SpeedButton2"), QString(), QStringLiteral("Apre la fattura di acquisto"),
                                  "document-open", QStyle::SP_DirOpenIcon);
    h->addWidget(DBText1, 1);
    h->addWidget(SpeedButton1);
    h->addWidget(SpeedButton2);
    aggiungiRiga(QString(), riga);

    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmModificaCisterneRighe::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TfrmModificaCisterneRighe::SpeedButton2Click);
    completa();
    // Amount and litres are marked as amount fields once the layout is complete.
    m_editing->markAmountField(DBEdit3);
    m_editing->markAmountField(DBEdit4);
}

void TfrmModificaCisterneRighe::showEvent(QShowEvent *e)
{
    // The purchase-invoice finder comes with the purchases; until then nothing can be linked.
    SpeedButton1->setEnabled(forms::creata("frmTrovaFatturaAcquisto") != nullptr);
    forms::DetailForm::showEvent(e);
}

void TfrmModificaCisterneRighe::spdSalvaClick()
{
    // Cleared first, so a failure from an earlier attempt does not survive a successful save.
    SalvataggioFallito = false;
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    // What is still being typed belongs to the row.
    if (!consegnaPerSalvare()) return;
    // The boxes are checked in the order date, amount, litres; the first empty one gets focus and
    // stops the save.
    const struct {
        ui::DBEdit *campo;
        QString messaggio;
    } richiesti[] = {{DBEdit1, QStringLiteral("Attenzione manca la Data")},
                     {DBEdit3, QStringLiteral("Attenzione manca l' Importo")},
                     {DBEdit4, QStringLiteral("Attenzione mancano i Litri")}};
    for (const auto &r : richiesti) {
        if (!r.campo->text().isEmpty()) continue;
        forms::avvisa(this, r.messaggio, forms::kErrore);
        r.campo->setFocus();
        SalvataggioFallito = true;
        return;
    }
    const qint64 id = q->fieldByName(QStringLiteral("ID")).asLargeInt();
    QString errore;
    cisterne::EsitoCarico esito;
    try {
        // The callback runs inside salvaCarico. It edits and posts the row, and on a refused post
        // keeps the dataset's error and returns false so the whole save counts as failed.
        esito = cisterne::salvaCarico(form_DB->Connessione, id, [q, &errore] {
            q->edit();
            if (q->post()) return true;
            errore = q->lastError();
            return false;
        });
    } catch (const db::DbError &e) {
        errore = e.message();
    }
    if (!esito.salvato) {
        // Shown once the transaction is over; the form stays open with what was typed.
        if (!errore.isEmpty()) ui::showError(errore, forms::kErrore, this);
        SalvataggioFallito = true;
        return;
    }
    DatiModificati = false;
    // A zero difference means the stock did not move, so the tank's figures are not re-read.
    if (esito.differenza != 0) operazioni::rileggiCisterna();
}

bool TfrmModificaCisterneRighe::eliminaInserimento()
{
    db::Query *q = dataset();
    if (!q->isEmpty()) {
        const qint64 id = q->fieldByName(QStringLiteral("ID")).asLargeInt();
        // The tank is re-read only when eliminaERileggi reports the deletion done. The method
        // returns true either way, including on an empty dataset.
        if (operazioni::eliminaERileggi(this, q, [id] { return cisterne::eliminaCarico(form_DB->Connessione, id).salvato; }))
            operazioni::rileggiCisterna();
    }
    return true;
}

void TfrmModificaCisterneRighe::SpeedButton1Click()
{
    QWidget *finder = forms::creata("frmTrovaFatturaAcquisto");
    auto *dialogo = qobject_cast<QDialog *>(finder);
    // Without a finder that is a dialog, the link button does nothing.
    if (!dialogo) return;
    db::Query *fatture = form_DB->TableCercaFattureAcquisto;
    fatture->close();
    // The finder's search box keeps its text between showings, and the list its filter with it.
    const documenti::TipoDocumento &acquisti = documenti::tipoDocumento(documenti::Documento::FatturaAcquisto);
    // Number column, header table and filter all come from the purchase-invoice document type,
    // newest registration first.
    fatture->setSql(QStringLiteral("SELECT ID, DataRegistrazione, ProgressivoCarico, Data, %1, Fornitore FROM %2 "
                                   "WHERE %3 ORDER BY DataRegistrazione DESC, ProgressivoCarico")
                        .arg(acquisti.colonnaNumero, acquisti.testata, acquisti.filtro()));
    fatture->open();
    // The finder accepts on a choice and rejects on "Indietro".
    if (dialogo->exec() != QDialog::Accepted || fatture->isEmpty()) return;
    db::Query *q = dataset();
    q->edit();
    // The chosen invoice's ID becomes the link, and its supplier, progressive and registration
    // date make the label shown in DBText1.
    q->fieldByName(QStringLiteral("Fattura_ID")).setAsInteger(fatture->fieldByName(QStringLiteral("ID")).asLargeInt());
    q->fieldByName(QStringLiteral("FatturaDescrizione"))
        .setAsString(cisterne::descrizioneFattura(fatture->fieldByName(QStringLiteral("Fornitore")).asString(),
                                                  fatture->fieldByName(QStringLiteral("ProgressivoCarico")).asLargeInt(),
                                                  fatture->fieldByName(QStringLiteral("DataRegistrazione")).asDateTime().date()));
    // Linking leaves the row in edit and marked changed; it is stored only by the save.
    DatiModificati = true;
}

void TfrmModificaCisterneRighe::SpeedButton2Click()
{
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    const qint64 fattura = q->fieldByName(QStringLiteral("Fattura_ID")).asLargeInt();
    // A Fattura_ID below 1 means no invoice is linked.
    if (fattura < 1) return;
    db::Query *fatture = form_DB->TableMovimentiCaricoTestata;
    if (!fatture->isActive()) fatture->open();
    // locate also moves the purchase headers onto the invoice, which the purchase list's editor
    // then shows.
    if (!fatture->locate(QStringLiteral("Id"), fattura)) {
        forms::avvisa(this,
                      QStringLiteral("La fattura non è visualizzabile, probabilmente è stata cancellata oppure si trova nello Storico!"),
                      QStringLiteral("Messaggio di avviso"));
        return;
    }
    // The purchase-invoice list opens its editor on the row just found.
    if (QWidget *lista = forms::creata("frmGrigliaCarico")) QMetaObject::invokeMethod(lista, "spdAvantiClick");
}

namespace {
// Created once at start-up, in the program's order.
const bool frmModificaCisterneRigheRegistrato = forms::registra(frmModificaCisterneRighe, "frmModificaCisterneRighe");
} // namespace

#include "moc_ModificaCisterneRighe.cpp"
