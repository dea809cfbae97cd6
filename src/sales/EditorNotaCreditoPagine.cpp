// The rows page of the credit-note editor with its totals, and the transport page.
#include "EditorNotaCredito.h"

#include "data/DB.h"
#include "forms/PagineDocumento.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBText.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------- rows and totals

void TfrmNotaCredito::creaPaginaRighe()
{
    // The family builds the rows page from the editor's type and returns its group and buttons,
    // which are looked up by object name.
    const Righe r = EditorDocumento::creaPaginaRighe();
    GroupBox2 = static_cast<QGroupBox *>(r.gruppo);
    SpeedButton11 = r.pulsante(QStringLiteral("SpeedButton11"));
    SpeedButton25 = r.pulsante(QStringLiteral("SpeedButton25"));
    DBGrid1 = grigliaRighe;
    // The total line under the grid shows the TotFattura column, the credit note's total.
    DBText4 = rigaTotale(r, -1, QStringLiteral("DBText4"), QStringLiteral("Totale nota di Credito"), QStringLiteral("TotFattura"), 100);
    connect(spdInserisciDett, &QToolButton::clicked, this, &TfrmNotaCredito::spdInserisciDettClick);
    connect(SpeedButton11, &QToolButton::clicked, this, &TfrmNotaCredito::SpeedButton11Click);
    connect(SpeedButton25, &QToolButton::clicked, this, &TfrmNotaCredito::SpeedButton25Click);
    connect(spdArticoloNonArchivio, &QToolButton::clicked, this, &TfrmNotaCredito::spdArticoloNonArchivioClick);
}

// The frame recomputes and stores the totals and instalments; dopoAggiornamento then marks the
// note modified.
void TfrmNotaCredito::SpeedButton10Click() { aggiornaDocumento({}); }

// The flag is set whether or not the store succeeded, so after any change of the rows, leaving
// with "Indietro" goes through the checked save.
void TfrmNotaCredito::dopoAggiornamento(bool) { DatiModificati = true; }

void TfrmNotaCredito::spdInserisciDettClick() { aggiungiDaListino(false); }

// Each special row goes through the same family call; only the kind differs.
void TfrmNotaCredito::SpeedButton11Click() { aggiungiRigaSpeciale(vendite::RigaSpeciale::SpeseTrasporto); }

void TfrmNotaCredito::SpeedButton25Click() { aggiungiRigaSpeciale(vendite::RigaSpeciale::SpeseIncasso); }

void TfrmNotaCredito::spdArticoloNonArchivioClick() { aggiungiRigaSpeciale(vendite::RigaSpeciale::Articolo); }

void TfrmNotaCredito::DBGrid1TitleClick(const QString &campo) { titoloRighe(campo); }

// ---------------------------------------------------------------- transport

void TfrmNotaCredito::creaPaginaAccompagnatoria()
{
    // The family builds the transport page on the credit note's source and hands back the "+"
    // button for the port.
    SpeedButton9 = EditorVendita::creaPaginaAccompagnatoria(form_DB->SourceNotaCredito, QStringLiteral("SpeedButton9"));

    // Clearing a transport lookup empties its own column (the control does) and marks the note.
    for (ui::DBLookupComboBox *l : {DBLookupComboBox7, DBLookupComboBox9, DBLookupComboBox11, DBLookupComboBox10})
        connect(l, &ui::DBLookupComboBox::cleared, this, [this] { DatiModificati = true; });
    connect(SpeedButton9, &QToolButton::clicked, this, &TfrmNotaCredito::SpeedButton9Click);
}

// Adds a port value through the sales editors' shared dialog.
void TfrmNotaCredito::SpeedButton9Click() { aggiungiPorto(); }
