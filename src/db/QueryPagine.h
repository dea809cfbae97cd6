#pragma once
// The state of a dataset read by pages while rows remain unread after those held or before them
// (QueryPagine.cpp).
#include "Pagine.h"
#include "Query.h"

namespace db {

struct Query::Pagine {
    OrdinePagine ordine;
    OrdinePagine indietro;    // the same order read backwards
    std::vector<int> colonne; // the columns of ordine.voci among the query's
    // Their values in the last row read: reading on (m_pagine), the first row held, reading back
    // towards the first row (m_testa).
    QVariantList ultima;
    Params valori;            // those of a search's condition in ordine.prima
    bool nulliPrima = true;   // where an ascending column's nulls are (OrdinePagine::dopo)
};

} // namespace db
