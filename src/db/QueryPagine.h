#pragma once
// The state of a dataset read by pages while rows remain unread after those held or before them
// (QueryPagine.cpp).
#include "Pagine.h"
#include "Query.h"

#include <memory>
#include <vector>

namespace db {

// A first page fills a grid's screens: the rows a list reads first, in its order or a sort's.
constexpr int kPrimaPagina = 200;

struct Query::Pagine {
    OrdinePagine ordine;
    OrdinePagine indietro;    // the same order read backwards
    std::vector<int> colonne; // the columns of ordine.voci among the query's
    // Their values in the last row read: reading on (m_pagine), the first row held, reading back
    // towards the first row (m_testa).
    QVariantList ultima;
    Params valori;            // those of a search's condition in ordine.prima
    bool nulliPrima = true;   // where an ascending column's nulls are (OrdinePagine::dopo)
    // The search's first page was planned from the rows it lets through, then sorted
    // (Engine::ricercaOrdinata): the pages after it are bound where no index is entered.
    bool ricercaOrdinata = false;
    // A sort read by keys (QueryChiavi.cpp): every key of the list in the sort's order, read once
    // and shared by the reads on and back; the pages are then read by key, at `posto` (the next
    // key to read on, or the first key held reading back). Null: pages follow `ordine`'s values.
    std::shared_ptr<const std::vector<qint64>> elenco;
    qsizetype posto = 0;
};

// A page's statement gives `trovate` columns where the list holds `attese`: what its SQL reads
// changed since the list was opened. Throws DbError telling to reload the list.
void controllaColonneElenco(int trovate, int attese);

} // namespace db
