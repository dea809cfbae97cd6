// "Importa fattura elettronica xml" of the main window: a supplier's FatturaPA file, plain or
// signed, booked by the import service; the form only chooses the file (in the folder used last),
// relays the service's questions and says how it ended.
#include "Frm1.h"

#include "data/DB.h"
#include "db/DbError.h"
#include "einvoice/services/RegistrazioneFatturaPA.h"
#include "forms/Family.h"
#include "widgets/Seams.h"

#include <QFileInfo>

namespace {
// The folder of the last file chosen, where the dialog opens next time (suppliers' files
// usually arrive in one folder).
QString &cartellaUltimoFile()
{
    static QString cartella;
    return cartella;
}
} // namespace

void TForm1::spdImportaXmlClick()
{
    const QString percorso = ui::Dialogs::instance().openFile(this, QString(), cartellaUltimoFile(),
                                                              QStringLiteral("Fatture elettroniche (*.xml *.XML *.p7m *.P7M)"));
    if (percorso.isEmpty()) return;
    cartellaUltimoFile() = QFileInfo(percorso).absolutePath();
    auto chiedi = [this](const QString &domanda) {
        return ui::Dialogs::instance().message(this, domanda, forms::kAvviso, QMessageBox::NoIcon, QMessageBox::Yes | QMessageBox::No,
                                               QMessageBox::No) == QMessageBox::Yes;
    };
    importazione_fatturapa::Risultato esito;
    try {
        esito = importazione_fatturapa::importaFile(form_DB->Connessione, percorso, chiedi);
    } catch (const db::DbError &e) {
        ui::showError(QStringLiteral("Importazione non eseguita, nulla è stato registrato:\n") + e.message(), forms::kAvviso, this);
        return;
    }
    if (!esito.riuscito && !esito.rifiutato) {
        ui::showWarning(esito.messaggio + QStringLiteral("\nNulla è stato registrato."), forms::kAvviso, this);
        return;
    }
    for (db::Query *q : {form_DB->TableMovimentiCaricoTestata, form_DB->TableNotaCreditoFornitore, form_DB->Table9, form_DB->Table8,
                         form_DB->Table1, form_DB->TableModPaga})
        if (q->isActive()) q->requery();
    ui::Dialogs::instance().message(this, importazione_fatturapa::messaggioChiusura(esito), forms::kAvviso, QMessageBox::Information,
                                    QMessageBox::Ok, QMessageBox::Ok);
}
