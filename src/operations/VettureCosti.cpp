/*
 * Edits one cost of a vehicle through RigaTitolare, bound to the vehicle costs table with the
 * vehicle as owner. campiCosto lays out the date, amount, cost-type lookup with its two buttons,
 * and note.
 */
#include "VettureCosti.h"

#include "data/DB.h"
#include "forms/Registro.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"

#include <QToolButton>

TfrmVettureCosti::TfrmVettureCosti(QWidget *parent)
    : RigaTitolare({"frmVettureCosti", "Costi x Vettura", 2000, form_DB->TableVettureCosti, form_DB->SourceVettureCosti, false}, sottorighe::Titolare::Vettura, parent)
{
    campiCosto({DBEdit1, DBEdit2, DBLookupComboBox2, SpeedButton1, SpeedButton2, DBEdit3}, "DBLookupComboBox2",
               form_DB->SourceTipologiaCostiVetture, "frmGrigliaTipologiaCostiVetture");
}

// Picking a cost type is handled by the shared tipoCostoScelto.
void TfrmVettureCosti::DBLookupComboBox2Click() { tipoCostoScelto(); }

namespace {
// Created once at start-up, in the program's order.
const bool frmVettureCostiRegistrato = forms::registra(frmVettureCosti, "frmVettureCosti");
} // namespace

#include "moc_VettureCosti.cpp"
