/*
 * Runs the vCard export and import dialogs for whatever side a Lato describes: it supplies the
 * export and import functions, the dataset listed, an optional categories dataset and the noun
 * used in messages. Export builds the text under the hourglass, then asks for a file and writes
 * it. Import asks for a file, reads the cards, posts a pending edit, imports with the configured
 * action and refreshes the lists. Two guards keep the override cursor balanced: Clessidra sets and
 * restores it, and PausaClessidra lifts it around each message or question and then sets it again.
 */
#include "VCardScambio.h"

#include "common/TextUtils.h"
#include "common/VCard.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "forms/Family.h"
#include "widgets/Seams.h"

#include <QApplication>

#include <exception>

namespace {

const QString kFiltro = QStringLiteral("Vcard (*.vcf)");

// The hourglass while the work runs, the normal cursor again however it ends.
struct Clessidra {
    Clessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Clessidra() { QApplication::restoreOverrideCursor(); }
    Clessidra(const Clessidra &) = delete;
    Clessidra &operator=(const Clessidra &) = delete;
};

// The normal cursor while the user answers a question.
struct PausaClessidra {
    PausaClessidra() { QApplication::restoreOverrideCursor(); }
    ~PausaClessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    PausaClessidra(const PausaClessidra &) = delete;
    PausaClessidra &operator=(const PausaClessidra &) = delete;
};

// A database error gives its own message; any other exception gives its what() text read as UTF-8.
QString testoErrore(const std::exception &e)
{
    if (const auto *d = dynamic_cast<const db::DbError *>(&e)) return d->message();
    return QString::fromUtf8(e.what());
}

} // namespace

namespace scambio_vcard {

void esportaVCard(QWidget *finestra, const Lato &lato, const QList<qint64> &idSelezionati)
{
    // An empty selection stops before any query or dialog.
    if (idSelezionati.isEmpty()) {
        forms::avvisa(finestra, QStringLiteral("Attenzione devi selezionare i contatti da Esportare"), forms::kErrore);
        return;
    }
    QString testo;
    {
        Clessidra clessidra;
        testo = lato.esporta(form_DB->Connessione, idSelezionati);
    }
    QString file = ui::Dialogs::instance().saveFile(finestra, QStringLiteral("Esporta Vcard"), QString(), kFiltro);
    if (file.isEmpty()) return;
    // A name without an extension gets ".vcf": "clienti" becomes "clienti.vcf", while
    // "clienti.txt" is kept as typed.
    if (common::EstensioneFile(file).isEmpty()) file += QStringLiteral(".vcf");
    try {
        common::ScriviFileTesto(file, testo, false);
    } catch (const std::exception &e) {
        ui::showError(QStringLiteral("Attenzione il file Vcard non è stato scritto.\n") + testoErrore(e), forms::kErrore, finestra);
    }
}

void importaVCard(QWidget *finestra, const Lato &lato)
{
    const QString file = ui::Dialogs::instance().openFile(finestra, QStringLiteral("Importa Vcard"), QString(), kFiltro);
    if (file.isEmpty()) return;
    db::Query *elenco = lato.dataset;
    try {
        Clessidra clessidra;
        QList<common::Vcard4> schede;
        // The inner try separates a file that cannot be read, with its own message and return,
        // from failures of the import, which reach the outer catch.
        try {
            schede = common::LeggiVCard(file);
        } catch (const std::exception &e) {
            // The pause is destroyed before clessidra, so the count stays even: set, lifted, set
            // again, then restored by clessidra.
            PausaClessidra pausa;
            ui::showError(QStringLiteral("Attenzione il file Vcard non si può leggere: nessun ") + lato.soggetto
                              + QStringLiteral(" è stato importato.\n")
                              + testoErrore(e),
                          forms::kErrore, finestra);
            return;
        }
        if (schede.isEmpty()) {
            PausaClessidra pausa;
            forms::avvisa(finestra, QStringLiteral("Attenzione il file scelto non contiene contatti Vcard."), forms::kErrore);
            return;
        }
        // A record being edited is stored first, so the import reads what the user sees.
        if (elenco->isEditing() && !elenco->post()) {
            PausaClessidra pausa;
            ui::showError(elenco->lastError(), forms::kErrore, finestra);
            return;
        }
        db::Connection &c = form_DB->Connessione;
        // The question callback lifts the hourglass only while the user answers.
        lato.importa(c, schede, scambio_vcard::azioneImportazione(c), [finestra](const QString &domanda) {
            PausaClessidra pausa;
            return forms::chiedi(finestra, domanda);
        });
        // The list shows every record again, withdrawn ones included, with what was written.
        elenco->setFilter(QString());
        if (elenco->isActive()) elenco->requery();
        if (lato.categorie && lato.categorie->isActive()) lato.categorie->requery();
    } catch (const std::exception &e) {
        ui::showError(QStringLiteral("Attenzione l'importazione non è stata eseguita: nessun ") + lato.soggetto
                          + QStringLiteral(" è stato importato.\n")
                          + testoErrore(e),
                      forms::kErrore, finestra);
    }
}

} // namespace scambio_vcard
