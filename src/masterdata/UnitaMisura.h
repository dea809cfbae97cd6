// Each list and its detail share a file named after the list's unit (`UnitaMisura`, `Reparti`,
// `Modelli`, `Veicoli`, `Comuni`, `Province` ...), which also registers them; each is a `Config`
// and the few overrides its own behaviour needs (`Veicoli` and `EntiSequestratori` copy a changed
// name into `Vetture` and `Sequestri` in `dopoSalva`; the authority's save then re-reads
// `TableSequestri` on its row but never posts it: a seizure with a change pending is left to its
// editor, whose edit button saves the seizure, with its checks, before it opens the authority;
// `Comuni` and `Province` set the fixed values of a new row; `Province` adds the region to its
// search). `MostraLista` is how a menu button or the "Tipologie" hub (`ArchivioTipologie`) shows a
// list; `Navigatore` and `TabellaSingola` serve the single-table forms (`Aspetto`, `StatoUso`,
// `Porto`); `TrovaCap` is the postcode finder. The vehicle type's make is a lookup with its buttons
// (`SpeedButton8` edit, `SpeedButton9` "+", target `frmModelli`).
#pragma once
#include "forms/DetailForm.h"
#include "forms/ListForm.h"

// Units of measure of tariffs and document rows (referred to by Id).
class TfrmGrigliaUnitaMisura : public forms::ListForm {
    Q_OBJECT
public:
    explicit TfrmGrigliaUnitaMisura(QWidget *parent = nullptr);
};

class TfrmUnitaMisura : public forms::DetailForm {
    Q_OBJECT
public:
    explicit TfrmUnitaMisura(QWidget *parent = nullptr);
};

inline TfrmGrigliaUnitaMisura *frmGrigliaUnitaMisura = nullptr;
inline TfrmUnitaMisura *frmUnitaMisura = nullptr;
