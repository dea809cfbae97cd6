/*
 * Builds the editor of one vehicle deadline as a RigaTitolare on TableVettureScadenze, with a
 * vehicle as its owner. It hands its four edits and check box to campiScadenza, and registers the
 * form with forms::registra at start-up.
 */
#include "VettureScadenze.h"

#include "data/DB.h"
#include "forms/Registro.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"

TfrmVettureScadenze::TfrmVettureScadenze(QWidget *parent)
    : RigaTitolare({"frmVettureScadenze", "Scadenze", 2000, form_DB->TableVettureScadenze, form_DB->SourceVettureScadenze,
                    false}, sottorighe::Titolare::Vettura, parent)
{
    campiScadenza({DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBCheckBox1}, true);
}

namespace {
// Created once at start-up, in the program's order.
const bool frmVettureScadenzeRegistrato = forms::registra(frmVettureScadenze, "frmVettureScadenze");
} // namespace

#include "moc_VettureScadenze.cpp"
