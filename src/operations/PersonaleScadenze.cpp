/*
 * Builds the editor of one employee deadline on TablePersonaleScadenze. It has a type lookup with
 * buttons to open or add a type. The four edits and the "Effettuato" check box come from
 * campiScadenza. Picking or clearing the type marks the row modified.
 */
#include "PersonaleScadenze.h"

#include "data/DB.h"
#include "db/Query.h"
#include "forms/Registro.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"

#include <QToolButton>

TfrmPersonaleScadenze::TfrmPersonaleScadenze(QWidget *parent)
    : RigaTitolare({"frmPersonaleScadenze", "Scadenze x Personale", 9100, form_DB->TablePersonaleScadenze,
                    form_DB->SourcePersonaleScadenze, true}, sottorighe::Titolare::Personale, parent)
{
    // Key and shown field are both Descrizione, so the row stores the type's text itself.
    const auto tipo = aggiungiLookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Tipologia"), QStringLiteral("Tipologia"),
                                     form_DB->SourceTipologiaScadenzePersonale, QStringLiteral("Descrizione"),
                                     QStringLiteral("Descrizione"),
                                     {QStringLiteral("frmGrigliaTipologieScadenzePersonale"),
                                      {QStringLiteral("SpeedButton1"), QStringLiteral("Modifica la Tipologia")},
                                      {QStringLiteral("SpeedButton2"), QStringLiteral("Aggiungi una Tipologia")}});
    // The helper returns the lookup and its two buttons together; they are kept in the public
    // members.
    DBLookupComboBox1 = tipo.lookup;
    SpeedButton1 = tipo.modifica;
    SpeedButton2 = tipo.aggiungi;
    // Fills the four edits and the check box in the order given.
    campiScadenza({DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBCheckBox1}, false);
    // Both a pick and a clear are changes to the row.
    for (auto segnale : {&ui::DBLookupComboBox::picked, &ui::DBLookupComboBox::cleared})
        connect(DBLookupComboBox1, segnale, this, [this] { DatiModificati = true; });
}

namespace {
// Created once at start-up, in the program's order.
const bool frmPersonaleScadenzeRegistrato = forms::registra(frmPersonaleScadenze, "frmPersonaleScadenze");
} // namespace

#include "moc_PersonaleScadenze.cpp"
