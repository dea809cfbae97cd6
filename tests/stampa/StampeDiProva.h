#pragma once
// The archives some report tests print from, and what they compare: the rows of the customers' and
// suppliers' situations, of the fuel tanks; a print request as the print dispatcher writes it; a
// page's every item.
#include "ArchivioStampa.h"
#include "Layout.h"

#include <QByteArray>

// 120 customers and 120 suppliers: every fifth without documents, every fourth without cash-book
// rows; customers 7 and 8 both "Rossi Mario", suppliers 7 and 8 both "Bianchi Srl"; party 61's
// cash book takes in 12.345.678,90 (its detail's total the widest) and its documents total
// 9.876.543,21 (the main table's); ten cash-book rows of nobody. Two documents of each party
// with documents, three cash-book rows of each with them, spread over 2026.
void situazioniConPrimaNota(ArchivioStampa &archivio);

// The request of print code `codice` with the criteria the print forms give (and the keys of the
// current record), read back as the report program reads it; empty when the code prints nothing.
stampa::Request richiestaCon(ArchivioStampa &archivio, int codice, const CriteriStampa &criteri, const stampe::Chiavi &chiavi = {});

// Every item of a page.
QByteArray impronta(const stampa::Page &page);

// 40 fuel tanks of two fuels, each with its loads and its refuellings of five vehicles; tank 13's
// amounts the widest. The customers given codes and e-mail addresses of different widths.
void cisterne(ArchivioStampa &archivio);
