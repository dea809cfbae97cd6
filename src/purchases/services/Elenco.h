// `Elenco`: `filtroElenco` is the purchase list's search as a dataset filter (number and supplier
// as prefixes with apostrophes doubled, the invoice date from a day to a day included whatever its
// time, each date validated day first; a date not typed whole adds nothing; one that is no day is
// said and changes nothing), a departure from the dates placed as typed and the bare `Data <= #d#`
// bound, which would miss invoices dated that day with a time.
#pragma once
// The purchase-invoice list's search: what its boxes hold turned into the dataset filter.
#include "documenti/services/Documenti.h"

#include <QString>

namespace acquisti {

// How the search boxes' dates are typed.
inline const QString kFormatoDataRicerca = QStringLiteral("dd/MM/yyyy");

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
documenti::FiltroDocumenti filtroElenco(const CriteriElenco &criteri);

} // namespace acquisti
