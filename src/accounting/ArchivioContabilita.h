// `ArchivioContabilita`: the hub (shown without waiting by the main menu's "Contabilità") with the
// buttons "Classi", "Raggruppamenti", "Conti", each showing its list unfiltered with its boxes
// emptied. `GrigliaContabilitaClassi`, `GrigliaContabilitaRaggruppamenti`,
// `GrigliaContabilitaConti`: the three lists (grid `DBGrid2`, saved and restored under the
// start-up's keys "GrigliaContabilita...") with their details. The classes' list sorts by the
// clicked title, always ascending, and its "Ricarica" re-reads `TableContabilitaConti` and
// `TableContabilitaRaggruppamenti` with the classes. Groupings and accounts are listed through the
// search queries joined to the level above, while their detail edits a second query opened on the
// one row (`ListaPianoConti`: "Aggiungi" stores an unlinked row first, "Avanti" opens the row, both
// re-read the list on the row afterwards; "Elimina" runs the service and re-reads the lists that
// showed the rows). Other forms pick an account with `frmGrigliaContabilitaConti->scegli(filtro,
// "ID")`; the account's detail picks its grouping the same way from the groupings' list
// (`SpeedButton14`).
#pragma once
// The accounting hub: a window of buttons, shown beside the main menu, opening the lists of the
// chart of accounts.
#include <QDialog>

class QToolBar;
class QToolButton;

class TfrmArchivioContabilita : public QDialog {
    Q_OBJECT
public:
    explicit TfrmArchivioContabilita(QWidget *parent = nullptr);

    QToolBar *ToolBar2;
    QToolButton *spdHelp;
    QToolButton *spdIndietro;
    QToolButton *btnContabilitaClassi;
    QToolButton *btnContabilitaRaggruppamenti;
    QToolButton *btnContabilitaConti;

public Q_SLOTS:
    void btnContabilitaClassiClick();
    void btnContabilitaRaggruppamentiClick();
    void btnContabilitaContiClick();
    void spdIndietroClick();
    void spdHelpClick();
};

inline TfrmArchivioContabilita *frmArchivioContabilita = nullptr;
