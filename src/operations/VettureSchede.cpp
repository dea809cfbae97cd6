/*
 * Builds the editor of one vehicle fuel card as a RigaTitolare on TableVettureSchede, with a
 * vehicle as its owner. The four edits are made through aggiungiEdit, and the form is registered
 * with forms::registra at start-up.
 */
#include "VettureSchede.h"

#include "data/DB.h"
#include "forms/Registro.h"
#include "widgets/DBEdit.h"

TfrmVettureSchede::TfrmVettureSchede(QWidget *parent)
    : RigaTitolare({"frmVettureSchede", "Schede", 2000, form_DB->TableVettureSchede, form_DB->SourceVettureSchede, false}, sottorighe::Titolare::Vettura, parent)
{
    DBEdit1 = aggiungiEdit(QStringLiteral("DBEdit1"), QStringLiteral("Scheda"), QStringLiteral("Scheda"));
    DBEdit2 = aggiungiEdit(QStringLiteral("DBEdit2"), QStringLiteral("Numero"), QStringLiteral("Numero"));
    DBEdit3 = aggiungiEdit(QStringLiteral("DBEdit3"), QStringLiteral("Pin"), QStringLiteral("Pin"));
    DBEdit4 = aggiungiEdit(QStringLiteral("DBEdit4"), QStringLiteral("Note"), QStringLiteral("Note"));
    // Only the Scheda edit goes to richiesto, with the message for a missing card; number, PIN and
    // note are not passed to it.
    richiesto(DBEdit1, QStringLiteral("Attenzione manca la Scheda"));
}

namespace {
// Created once at start-up, in the program's order.
const bool frmVettureSchedeRegistrato = forms::registra(frmVettureSchede, "frmVettureSchede");
} // namespace

#include "moc_VettureSchede.cpp"
