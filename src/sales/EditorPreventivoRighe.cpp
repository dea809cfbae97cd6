// The rows page of the quote editor and the quote's totals.
#include "EditorPreventivo.h"

#include "data/DB.h"
#include "forms/GriglieAggiunte.h"
#include "forms/PagineDocumento.h"
#include "widgets/DBGrid.h"
#include "widgets/DBText.h"

#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

void TfrmPreventivi::creaPaginaRighe()
{
    const Righe r = EditorDocumento::creaPaginaRighe();
    GroupBox1 = static_cast<QGroupBox *>(r.gruppo);
    SpeedButton4 = r.pulsante(QStringLiteral("SpeedButton4"));
    DBGrid1 = grigliaRighe;
    // "Totale Preventivo" in bold, between the tool bar and the grid.
    DBTextTotale = rigaTotale(r, 1, QStringLiteral("DBTextTotale"), QStringLiteral("Totale Preventivo"),
                              QStringLiteral("TotalePreventivo"), 120, &lblTotalePreventivo);
    QFont grassetto = DBTextTotale->font();
    grassetto.setBold(true);
    for (QLabel *l : {lblTotalePreventivo, DBTextTotale}) l->setFont(grassetto);
    aggiungiPulsantiTariffe(r);
    connect(SpeedButton4, &QToolButton::clicked, this, &TfrmPreventivi::SpeedButton4Click);
    connect(spdInserisciDett, &QToolButton::clicked, this, &TfrmPreventivi::spdInserisciDettClick);
    connect(spdArticoloNonArchivio, &QToolButton::clicked, this, &TfrmPreventivi::spdArticoloNonArchivioClick);
}

void TfrmPreventivi::RicalcolaTotaliPreventivo() { aggiornaDocumento({}); }

void TfrmPreventivi::spdInserisciDettClick() { aggiungiDaListino(false); }

void TfrmPreventivi::SpeedButton4Click() { aggiungiDaListino(true); }

void TfrmPreventivi::spdArticoloNonArchivioClick()
{
    // Without the row editor the row could never be completed.
    if (editorRiga()) aggiungiRigaSpeciale(vendite::RigaSpeciale::Articolo);
}

void TfrmPreventivi::DBGrid1DblClick() { spdAvantiDettClick(); }

void TfrmPreventivi::DBGrid1TitleClick(const QString &campo) { titoloRighe(campo); }

namespace {
// The rows grid's saved layout is restored at start-up with the editor's.
const bool grigliaDichiarata =
    forms::dichiaraGriglia(QStringLiteral("frmPreventivi"), {QStringLiteral("frmPreventivi_Griglia"), QStringLiteral("DBGrid1")});
} // namespace
