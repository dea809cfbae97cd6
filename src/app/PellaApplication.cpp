#include "PellaApplication.h"

#include "db/Attesa.h"
#include "db/DbError.h"
#include "widgets/AttesaVisibile.h"
#include "widgets/Finestre.h"
#include "widgets/Seams.h"

#include <QFileInfo>
#include <QIcon>

PellaApplication::PellaApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Pellavantoria"));
    setOrganizationName(QStringLiteral("Pellavantoria"));
    ui::installaTastoGuida();
    ui::installaFinestre();
    ui::installaPostazioneReale();
    ui::installaAttesaVisibile();
    // Outside a desktop session Qt knows no icon theme: take the common one when it is there.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor")) {
        for (const QString &dir : QIcon::themeSearchPaths())
            if (QFileInfo::exists(dir + QStringLiteral("/Adwaita/index.theme"))) {
                QIcon::setThemeName(QStringLiteral("Adwaita"));
                break;
            }
    }
}

bool PellaApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::DbError &e) {
        // A window repainted while the archive answers another statement asked it for rows: it
        // is painted again when the wait is over, with no message in the middle of the action.
        if (db::attesaInCorso()) {
            ui::ridipingiDopoAttesa(qobject_cast<QWidget *>(receiver));
            return false;
        }
        ui::showError(e.message(), QStringLiteral("Messaggio di errore"));
    } catch (const std::exception &e) {
        ui::showError(QString::fromLocal8Bit(e.what()), QStringLiteral("Messaggio di errore"));
    }
    return false;
}
