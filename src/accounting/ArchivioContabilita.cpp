/*
 * Builds the accounting hub: a toolbar with help and back, and a row of three buttons that each
 * open one of the chart-of-accounts lists through `mostra`. Each button hands `mostra` its list
 * and the names of that list's search boxes. `mostra` empties those boxes and clears the list's
 * dataset filter both before and after `exec`, so the list opens unfiltered and leaves no filter
 * behind when it closes. The dialog registers itself with the forms registry under its object
 * name, which is how the rest of the program reaches it.
 */
#include "ArchivioContabilita.h"
#include "forms/Registro.h"

#include "GrigliaContabilitaClassi.h"
#include "GrigliaContabilitaConti.h"
#include "GrigliaContabilitaRaggruppamenti.h"
#include "db/Query.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The list is shown unfiltered, with the named boxes empty, and left so.
void mostra(forms::ListForm *lista, const QStringList &caselle)
{
    // Clears each named box that the list really has; a name with no box is skipped. The filter
    // itself is dropped once, directly on the dataset.
    const auto svuota = [&] {
        for (const QString &nome : caselle)
            if (QLineEdit *b = lista->casella(nome)) {
                // Signals are blocked so that clearing a box does not reach whatever the list
                // connected to its text changes.
                const QSignalBlocker quiet(b);
                b->clear();
            }
        lista->dataset()->setFilter(QString());
    };
    svuota();
    lista->exec();
    // Run again after `exec` returns, so a filter typed while the list was open is not left on its
    // dataset for the next user of it.
    svuota();
}

} // namespace

TfrmArchivioContabilita::TfrmArchivioContabilita(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmArchivioContabilita"));
    setWindowTitle(QStringLiteral("Contabilità"));
    // Stored as a property so `spdHelpClick` can read it back and open the guide at this context.
    setProperty("helpContext", 3900);
    auto *layout = new QVBoxLayout(this);
    ToolBar2 = new QToolBar(this);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    spdHelp = ui::pulsanteAiuto(this);
    spdIndietro = ui::pulsanteIndietro(this);
    ToolBar2->addWidget(spdHelp);
    ToolBar2->addWidget(spdIndietro);
    layout->addWidget(ToolBar2);

    auto *riga = new QHBoxLayout;
    // Every list button gets the same icon and a minimum width of 150, and is added to the row in
    // call order.
    const auto pulsante = [this, riga](const char *nome, const QString &testo) {
        QToolButton *b = ui::toolButton(this, QString::fromLatin1(nome), testo, QString(), "view-list-details",
                                        QStyle::SP_FileDialogListView);
        b->setFocusPolicy(Qt::StrongFocus); // the hub is used from the keyboard too
        b->setMinimumWidth(150);
        riga->addWidget(b);
        return b;
    };
    btnContabilitaClassi = pulsante("btnContabilitaClassi", QStringLiteral("Classi"));
    btnContabilitaRaggruppamenti = pulsante("btnContabilitaRaggruppamenti", QStringLiteral("Raggruppamenti"));
    btnContabilitaConti = pulsante("btnContabilitaConti", QStringLiteral("Conti"));
    layout->addLayout(riga);
    layout->addStretch(1);

    connect(spdHelp, &QToolButton::clicked, this, &TfrmArchivioContabilita::spdHelpClick);
    connect(spdIndietro, &QToolButton::clicked, this, &TfrmArchivioContabilita::spdIndietroClick);
    connect(btnContabilitaClassi, &QToolButton::clicked, this, &TfrmArchivioContabilita::btnContabilitaClassiClick);
    connect(btnContabilitaRaggruppamenti, &QToolButton::clicked, this,
            &TfrmArchivioContabilita::btnContabilitaRaggruppamentiClick);
    connect(btnContabilitaConti, &QToolButton::clicked, this, &TfrmArchivioContabilita::btnContabilitaContiClick);
}

void TfrmArchivioContabilita::btnContabilitaClassiClick() { mostra(frmGrigliaContabilitaClassi, {QStringLiteral("Edit1")}); }

void TfrmArchivioContabilita::btnContabilitaRaggruppamentiClick()
{
    mostra(frmGrigliaContabilitaRaggruppamenti, {QStringLiteral("Edit1")});
}

void TfrmArchivioContabilita::btnContabilitaContiClick()
{
    // Opened to manage the accounts, not to pick one.
    frmGrigliaContabilitaConti->ModalitaScelta = false;
    // A pick flag left over from an earlier `scegli` is reset, so this visit does not look like a
    // pick.
    frmGrigliaContabilitaConti->SceltaEffettuata = false;
    mostra(frmGrigliaContabilitaConti, {QStringLiteral("Edit1"), QStringLiteral("Edit2"), QStringLiteral("Edit3")});
}

void TfrmArchivioContabilita::spdIndietroClick() { close(); }

void TfrmArchivioContabilita::spdHelpClick() { ui::apriGuida(property("helpContext").toInt()); }

namespace {
// The hub opens the three lists, which come with it.
const bool frmArchivioContabilitaRegistrato = forms::registra(frmArchivioContabilita, "frmArchivioContabilita");
} // namespace

#include "moc_ArchivioContabilita.cpp"
