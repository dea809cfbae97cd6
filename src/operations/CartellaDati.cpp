/*
 * Choosing and opening a record's data folder through the dialog and launcher seams. A chosen
 * folder is stored only when the dialog returned one that exists.
 */
#include "CartellaDati.h"

#include "common/TextUtils.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "widgets/Seams.h"

#include <QDir>

namespace cartella_dati {

namespace {
}

bool scegli(QWidget *finestra, db::Query *q, const QString &campo, const QString &inizio)
{
    const QString cartella = ui::Dialogs::instance().folder(finestra, QStringLiteral("Cartella Dati"), inizio);
    // A cancelled dialog (empty name) or a folder gone by now leaves the row untouched, not even
    // put in edit.
    if (cartella.isEmpty() || !QDir(cartella).exists()) return false;
    q->edit();
    // Stored with its trailing separator, so later paths can be appended to it directly.
    q->fieldByName(campo).setAsString(common::AggiungiSeparatore(cartella));
    return true;
}

void apri(QWidget *finestra, const QString &cartella)
{
    // An empty name is reported as a missing working folder, not as a folder that does not exist.
    if (cartella.isEmpty()) {
        forms::avvisa(finestra, QStringLiteral("Attenzione manca la Cartella di Lavoro"), forms::kErrore);
        return;
    }
    if (QDir(cartella).exists()) ui::Launcher::instance().open(cartella);
    else
        forms::avvisa(finestra, QStringLiteral("la Cartella: ") + cartella + QStringLiteral(" non esiste più o non è raggiungibile!!!"),
                      forms::kErrore);
}

} // namespace cartella_dati
