/*
 * The fiscal-representative editor: the shared third-party form on the representative's columns,
 * with the VAT number and country required.
 */
#include "ModificaRappresentanteFiscale.h"

#include "forms/Registro.h"

// The arguments are the form name, the title, the "Includi" column, the prefix of the other
// columns, and `true` to require the VAT number and country.
TfrmModificaRappresentanteFiscale::TfrmModificaRappresentanteFiscale(QWidget *parent)
    : ModificaSoggettoTerzo({"frmModificaRappresentanteFiscale", "Rappresentante Fiscale", "RappresentanteFiscale",
                             "RappresentanteFiscale_DatiAnagrafici_", true},
                            parent)
{
}

namespace {
// Created once at start-up, in the program's order.
const bool frmModificaRappresentanteFiscaleRegistrato =
    forms::registra(frmModificaRappresentanteFiscale, "frmModificaRappresentanteFiscale");
} // namespace

#include "moc_ModificaRappresentanteFiscale.cpp"
