/*
 * Defines the credit-note series chooser as a SceltaSerie bound to the credit-note table and
 * source, with its own name and title and not centred, and registers it by name at start-up.
 */
#include "SceltaFatturazioneNotaCr.h"
#include "forms/Registro.h"

#include "data/DB.h"

TfrmSceltaFatturazioneNotaCr::TfrmSceltaFatturazioneNotaCr(QWidget *parent)
    : vendite::SceltaSerie({QStringLiteral("frmSceltaFatturazioneNotaCr"), QStringLiteral("Scegli la Serie Fatturazione"),
                            form_DB->TableNotaCredito, form_DB->SourceNotaCredito, false},
                           parent)
{
}

namespace {
// Created once at start-up, in the program's order.
const bool frmSceltaFatturazioneNotaCrRegistrato = forms::registra(frmSceltaFatturazioneNotaCr, "frmSceltaFatturazioneNotaCr");
} // namespace

#include "moc_SceltaFatturazioneNotaCr.cpp"
