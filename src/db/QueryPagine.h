#pragma once
// The state of a dataset read by pages while rows remain unread (QueryPagine.cpp).
#include "Pagine.h"
#include "Query.h"

namespace db {

struct Query::Pagine {
    OrdinePagine ordine;
    std::vector<int> colonne; // the columns of ordine.voci among the query's
    QVariantList ultima;      // their values in the last row read
    Params valori;            // those of a search's condition in ordine.prima
    bool nulliPrima = true;   // where an ascending column's nulls are (OrdinePagine::dopo)
};

} // namespace db
