#pragma once
// The purchase-invoice list's search: what its boxes hold turned into the dataset filter.
#include "sales/services/Fatture.h"

#include <QString>

namespace acquisti {

// What the list's search boxes hold, as typed.
struct CriteriElenco {
    QString numero;    // "Numero": the supplier's invoice number, prefix
    QString daData;    // "Dalla Data", day first, on the invoice date
    QString aData;     // "alla Data"
    QString fornitore; // "Fornitore": the supplier's name on the invoice, prefix
};

// The filter of TableMovimentiCaricoTestata in the dataset filter language, in this order and
// joined by " and ": number (prefix), from date, to date (that day included, whatever time a row
// carries), supplier (prefix). "*" and empty boxes add nothing, and so does a date box not yet
// typed whole; texts go in with their apostrophes doubled. A whole date that is no day gives the
// message (`casella` "maskDaData" or "maskAData") and no filter.
vendite::FiltroFatture filtroElenco(const CriteriElenco &criteri);

} // namespace acquisti
