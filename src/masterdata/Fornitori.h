// `Fornitori` (`TFornitori`, pointer `Fornitori`, help 2400, grid layout "Fornitori_Griglia") and
// `FornitoriDett` (`TfrmFornitDett`, `frmFornitDett`, help 1100) are the suppliers on `Table9`;
// menu "Fornitori" resets the list, shows it and sets "Annullato = 0" after. The detail requires
// "Rag. Sociale" ("Attenzione manca la denominazione del fornitore"), writes `Annullato` from its
// box, and saves through `fornitori::salva` (the name into the documents only when "Rag. Sociale"
// was typed into, `NomeFornitoreModificato`), re-reading `TableMovimentiCaricoTestata` and
// `TableNotaCreditoFornitore`; "Stampa" (code 59, privacy) saves a modified row first. "Paga
// fatture" is disabled until the pay-instalments form exists. `DettaglioAnagrafica` holds what both
// details do alike: `copiaComune` (town pick), `trovaCap` (postcode button and finder),
// `controllaPartitaIva`/`controllaCodiceFiscale` (warnings), `salvaRiga` (a save's transaction; a
// database error is shown, the row re-read and the user's values put back), `modificaNome` and
// `uscitaUtente` (event tests). `VCardScambio` holds the vCard dialogs both lists use
// (`scambio_vcard::esportaVCard`/`importaVCard` with a `Lato`: its noun for the messages, export
// and import functions, list query and categories); `VCardClientiForm` and `Fornitori` give their
// side.
#pragma once
#include "ListaAnagrafica.h"

// The suppliers' list: Table9 searched by name, town, mobile, province, notes and category,
// with the e-mail and vCard buttons of the selected suppliers. The purchase documents and the
// cash book pick a supplier through it (ListForm::scegli, with "Annullato = 0") and add one on
// the fly through its "Aggiungi".
class TFornitori : public masterdata::ListaAnagrafica {
    Q_OBJECT
public:
    explicit TFornitori(QWidget *parent = nullptr);

    // The search group under the grid.
    QLineEdit *Edit1; // Ricerca per Fornitore
    QLineEdit *Edit2; // Città
    QLineEdit *Edit4; // Cellulare
    QLineEdit *Edit3; // Prov.
    QLineEdit *Edit5; // Per Note
    QComboBox *cboCategorie; // Categoria

protected:
    void impostaNuovo() override;
};

inline TFornitori *Fornitori = nullptr;

// The suppliers' vCard exchange (the dialogs of scambio_vcard with the suppliers' side).
void esportaVCardFornitori(QWidget *finestra, const QList<qint64> &idSelezionati);
void importaVCardFornitori(QWidget *finestra);
