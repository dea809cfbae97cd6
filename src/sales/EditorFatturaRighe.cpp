// The rows page of the sales-invoice editor and the invoice's totals.
#include "EditorFattura.h"

#include "data/DB.h"
#include "forms/PagineDocumento.h"
#include "widgets/DBGrid.h"

#include <QGroupBox>
#include <QToolButton>

void TForm7::creaPaginaRighe()
{
    // The base lays out the page from the kind's declaration. The buttons are taken back by object
    // name, so these names must match those in the kind's button list.
    const Righe r = EditorDocumento::creaPaginaRighe();
    GroupBox2 = static_cast<QGroupBox *>(r.gruppo);
    spdInserisciSupplementi = r.pulsante(QStringLiteral("spdInserisciSupplementi"));
    SpeedButton1 = r.pulsante(QStringLiteral("SpeedButton1"));
    SpeedButton25 = r.pulsante(QStringLiteral("SpeedButton25"));
    // DBGrid2 is the base's rows grid under this class's name.
    DBGrid2 = grigliaRighe;
    aggiungiPulsantiTariffe(r);
    connect(spdInserisciSupplementi, &QToolButton::clicked, this, &TForm7::spdInserisciSupplementiClick);
    connect(spdInserisciDett, &QToolButton::clicked, this, &TForm7::spdInserisciDettClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm7::SpeedButton1Click);
    connect(SpeedButton25, &QToolButton::clicked, this, &TForm7::SpeedButton25Click);
    connect(spdArticoloNonArchivio, &QToolButton::clicked, this, &TForm7::spdArticoloNonArchivioClick);
}

// With an empty callback, aggiornaDocumento's transaction holds only the totals and the
// instalments.
void TForm7::SpeedButton3Click() { aggiornaDocumento({}); }

// With false the whole price list is offered; with true only the supplements are.
void TForm7::spdInserisciDettClick() { aggiungiDaListino(false); }

void TForm7::spdInserisciSupplementiClick() { aggiungiDaListino(true); }

void TForm7::SpeedButton1Click() { aggiungiRigaSpeciale(vendite::RigaSpeciale::SpeseTrasporto); }

void TForm7::SpeedButton25Click() { aggiungiRigaSpeciale(vendite::RigaSpeciale::SpeseIncasso); }

void TForm7::spdArticoloNonArchivioClick() { aggiungiRigaSpeciale(vendite::RigaSpeciale::Articolo); }

// A double click on a row does what the base's spdAvantiDett button does.
void TForm7::DBGrid2DblClick() { spdAvantiDettClick(); }

void TForm7::DBGrid2TitleClick(const QString &campo) { titoloRighe(campo); }
