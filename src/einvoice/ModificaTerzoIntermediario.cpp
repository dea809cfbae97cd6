/*
 * The intermediary editor: the shared third-party form on the intermediary's columns, with the VAT
 * number and country optional.
 */
#include "ModificaTerzoIntermediario.h"

#include "forms/Registro.h"

// `false`: the country is asked for only when a VAT number is filled in.
TfrmModificaTerzoIntermediario::TfrmModificaTerzoIntermediario(QWidget *parent)
    : ModificaSoggettoTerzo({"frmModificaTerzoIntermediario", "Terzo Intermediario", "TerzoIntermediarioOSoggettoEmittente",
                             "TerzoIntermediarioOSoggettoEmittente_", false},
                            parent)
{
}

namespace {
// Created once at start-up, in the program's order.
const bool frmModificaTerzoIntermediarioRegistrato =
    forms::registra(frmModificaTerzoIntermediario, "frmModificaTerzoIntermediario");
} // namespace

#include "moc_ModificaTerzoIntermediario.cpp"
