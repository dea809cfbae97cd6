// `Righe`: `importiRiga(ValoriRiga)` the net (four discounts in cascade, exact, not rounded) and
// the final price to the cent, the rate with its decimals in the calculator and the save alike (one
// rule instead of a whole-number rate in one of them); `prezzoDaTotale` back from the final price
// (`common::PrezzoUnitarioDaTotale`); `nuovaRiga(conn, id, TipoRiga)` the free, transport and
// collection rows with the options' defaults (the free row's final price 1 plus VAT at the options'
// rate, as the sales free row); `aggiornaImportiRiga(conn, idRiga)` rewrites a row's
// `TotaleImponibile`/`PrezzoCompleto` from its stored values, false without a quantity. Both
// purchase kinds' preset rows are one generator, `nuovaRigaPredefinita(conn, id, TipoRiga,
// RighePredefinite)`: it names the document kind (whose declaration gives the header's condition,
// rows' table, link, total and accounts' prefix), its message, the column telling the row's kind
// and its three values, the free row's description, whether the free row's total carries VAT and
// whether the table has `Scarico`; the amounts stay `common::Decimale` until bound.
// `aggiornaImporti(conn, righe, id)` is the row amounts' rewrite of both kinds.
#pragma once
// The rows of a purchase invoice (Scarico false): the amounts of one row, the rows the editor
// adds, and the stored amounts of a row brought in line with it.
#include "documenti/services/Documenti.h"

#include <QString>
#include <QtGlobal>

namespace db {
class Connection;
}

namespace acquisti {

// The values of one row as typed: quantity (Um), unit price (ValoreUnitario), the four
// discounts in percent applied in cascade (Sconto first; 0 or less is no discount) and the VAT
// rate in percent, with its decimals (5.5 is 5.5%).
struct ValoriRiga {
    double quantita = 0;
    double prezzo = 0;
    double sconti[4] = {0, 0, 0, 0};
    double aliquota = 0;
    // VAT the row adds beyond its net at the rate (RettificaIva: a supplier's declared VAT),
    // part of its final price.
    double rettificaIva = 0;
};

// The derived amounts: the net, exact and not rounded (TotaleImponibile), and net plus VAT to
// the cent, halves away from zero, plus the VAT the row adds beyond it (PrezzoCompleto). A quantity or a price of 0 gives 0; a
// discount of 100% or more leaves a net of 0 (more than 100% never turns it negative).
struct ImportiRiga {
    double imponibile = 0;
    double totale = 0;
};
ImportiRiga importiRiga(const ValoriRiga &v);

// Backwards from the final price (PrezzoCompleto) to the unit price before VAT and discounts, to
// 4 decimals; 0 when the final price or the quantity is 0, or a discount of 100% or more leaves
// nothing to go back from.
double prezzoDaTotale(const ValoriRiga &v, double totale);

enum class TipoRiga {
    Articolo,       // "Aggiungi": "Descrizione Articolo", code "Codice Art", unit price 1
    SpeseTrasporto, // "Spese di Trasporto", code "spsTrasp": opzioni.Spese_di_Trasporto, VAT included
    SpeseIncasso,   // "Spese di Incasso", code "spsIncasso": opzioni.Spese_di_Incasso, VAT included
};

// Writes one new row of purchase invoice `idFattura` and returns its ID: NumeroRiga the
// invoice's rows + 1, dated with the invoice's date (today without one), quantity 1, no discount,
// the options' VAT rate and code (opzioni.AliquotaIva, Iva_ID) and the account of its kind
// (opzioni.conto_ID_Predefinito_su_FattureAcquisto_Generale, _SpeseTrasporto, _SpeseIncasso).
// The cost rows take their unit price and net back from the VAT-included cost (4 decimals) and
// keep the cost as their final price; the free row's final price is 1 plus VAT at that rate.
// Totals are not recomputed (the row editor's save does). Throws DbError (nothing written) when
// the purchase invoice does not exist.
qint64 nuovaRiga(db::Connection &c, qint64 idFattura, TipoRiga tipo);

// Where the preset rows of one kind of purchase document go and what tells them apart; the
// values they share (quantity 1, no discount, the options' rate and VAT code, the costs' price
// back from the VAT-included cost) are written by nuovaRigaPredefinita for every kind.
struct RighePredefinite {
    documenti::Documento documento; // the kind: its header's condition, rows' table, link, total, accounts
    QString mancante;         // the error when that header is gone
    QString colonnaTipo;      // the column that tells the row's kind
    QString tipi[3];          // its values, in TipoRiga order
    QString descrizioneArticolo;
    bool articoloIvato = false; // the free row's total is 1 plus VAT at the options' rate, not 1
    bool scarico = false;       // the table has a Scarico flag, written false
};
qint64 nuovaRigaPredefinita(db::Connection &c, qint64 idDocumento, TipoRiga tipo, const RighePredefinite &k);

// aggiornaImportiRiga on the rows of any purchase kind (its key and VAT-included total).
bool aggiornaImporti(db::Connection &c, const documenti::TabellaRighe &righe, qint64 idRiga);

// Rewrites the stored TotaleImponibile and PrezzoCompleto of row `idRiga` from its stored
// quantity, price, discounts, rate and the VAT it adds (importiRiga). False, and nothing written, when the row
// has no quantity ("Attenzione manca la quantità") or does not exist. Throws DbError.
bool aggiornaImportiRiga(db::Connection &c, qint64 idRiga);

} // namespace acquisti
