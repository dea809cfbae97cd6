/*
 * The cost editor of one employee's cost row, built on the shared RigaTitolare with the staff as
 * owner over TablePersonaleCosti. Its fields and the cost-type lookup are wired by campiCosto.
 */
#include "PersonaleCosti.h"

#include "data/DB.h"
#include "forms/Registro.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"

#include <QToolButton>

TfrmPersonaleCosti::TfrmPersonaleCosti(QWidget *parent)
    : RigaTitolare({"frmPersonaleCosti", "Personale Costi", 9200, form_DB->TablePersonaleCosti, form_DB->SourcePersonaleCosti,
                    true}, sottorighe::Titolare::Personale, parent)
{
    // The cost type's lookup reads SourceTipologiaCostiPersonale, and its list form is named
    // "frmGrigliaTipologieCostiPersonale".
    campiCosto({DBEdit1, DBEdit2, DBLookupComboBox1, SpeedButton1, SpeedButton2, DBEdit3}, "DBLookupComboBox1",
               form_DB->SourceTipologiaCostiPersonale, "frmGrigliaTipologieCostiPersonale");
}

// Choosing a cost type goes to the shared tipoCostoScelto.
void TfrmPersonaleCosti::DBLookupComboBox1Click() { tipoCostoScelto(); }

namespace {
// Created once at start-up, in the program's order.
const bool frmPersonaleCostiRegistrato = forms::registra(frmPersonaleCosti, "frmPersonaleCosti");
} // namespace

#include "moc_PersonaleCosti.cpp"
