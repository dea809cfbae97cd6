// `Tform_DB::Button2Click()` writes this workstation's `TempStampa` row for `CodiceStampa` (delete
// and insert in one transaction) and starts `stampa <database file>` beside the program through the
// `Launcher`; in export mode it waits and returns false, after a message, unless the program ended
// well and the file exists (a previous file of the same name is removed first); stopped by the
// user ("Annulla") it returns false without a word. A preview is not waited for: how it ends is
// heard later and told, unless the user stopped it or it showed its own error. The user reads
// how the program ended: out of memory, killed, crashed, or its own message (`stampe::Uscita...`).
// It returns false also when a code finds nothing to print (codes 4 and 8, silently) or typed
// criteria are refused.
//
// The catalogue (`stampe::catalogo()`) is one table of codes: template names, query builders,
// sub-report queries, flags and parameters; typed criteria of the print forms arrive through
// `CriteriStampaDigitati`. Values placed in SQL are whole numbers from datasets, texts through
// `RaddoppiaApici`, validated dates, years, months and keys. From a seizure (`DaSequestro`), codes
// 5 and 8 print the seizure's own quote and invoice, the invoice's instalments and orders included;
// the notices (32) and the work tables (15, 26, 28) are this workstation's rows only.
#pragma once
// The print requests as the forms make them: the catalogue's service fed with the current rows
// of the data module's shared queries, the globals DaSequestro and NomeComputerLocale and the
// criteria typed on the print forms.
#include "data/services/Stampe.h"
#include "db/Query.h"

class Tform_DB;

// What the user typed on the accounting print forms; the form fills it just before it calls
// the dispatcher.
inline CriteriStampa CriteriStampaDigitati;

namespace stampe {

// The records current in the shared queries (from a seizure, the seizure's invoice and quote).
Chiavi chiaviCorrenti(Tform_DB &dati);

// A column of the options row (the row is read when the start-up has not opened it yet).
db::Field opzione(Tform_DB &dati, const char *campo);

// The request of `codice` from the current rows; see prepara().
Esito preparaRichiesta(int codice, Tform_DB &dati, const CriteriStampa &criteri, const QString &cartellaReport);

} // namespace stampe
