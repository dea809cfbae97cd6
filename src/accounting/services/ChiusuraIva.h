#pragma once
// The VAT settlement of a quarter or a month: its period, the credit carried from the period
// before, the rebuild of its rows and totals from the documents and the cash receipts, a new
// period and the delete of one with its rows. Without widgets; every write in one transaction.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace db {
class Connection;
class Query;
} // namespace db

namespace contabilita {

enum class Periodicita { Trimestrale, Mensile };

// The names of one kind's tables and columns.
struct TabelleChiusura {
    QString testata;        // ContabilitaChiusuraIvaTrimestre, ContabilitaChiusuraIvaMensile
    QString righe;          // ...Righe
    QString righeNonSoggette; // ...RigheNonSoggetta
    QString legame;         // ContabilitaChiusuraIvaTrimestre_ID, ContabilitaChiusuraIvaMensile_ID
    QString periodo;        // Trimestre, Mese
    QString credito;        // CreditoResiduoTrimestrePassato, CreditoResiduoMesePassato
};
const TabelleChiusura &tabelle(Periodicita p);

// The first and the last day of a period; nothing for a year outside 1000-9999 or a period
// outside 1-4 (quarters) or 1-12 (months). The last day counts up to 23:59:59.
struct Periodo {
    QDate inizio;
    QDate fine;
};
std::optional<Periodo> periodo(Periodicita p, int anno, int numero);
// The period before: quarter 4 (December) of the year before for the first one.
std::pair<int, int> periodoPrecedente(Periodicita p, int anno, int numero);

// The credit carried into a period from the row of the period before (the first row found):
// its carried credit + TotaleIvaCredito - TotaleIvaDebito when above 0, otherwise 0; 0 when the
// period before has no row.
double creditoRiportato(db::Connection &c, Periodicita p, int anno, int numero);

enum class EsitoCalcolo { Fatto, AnnoNonValido, PeriodoNonValido, NonTrovata };

struct Calcolo {
    EsitoCalcolo esito = EsitoCalcolo::Fatto;
    // The documents and cash receipts of the period with rows whose VAT code is missing or no
    // longer exists: those rows count under no code, so the user is told which to mend
    // ("Fattura n. 12/A del 03/02/2025", "Corrispettivo del 01/02/2025 \"Incasso\"").
    QStringList senzaCodice;
};

// Rebuilds settlement `id` for `anno` and period `numero` (both written into its header, and for
// a month its name from Mesi): the carried credit, one row per VAT code and side (purchases less
// supplier credit notes, sales less sales credit notes, cash receipts) in the taxable table, the
// N2.1/N2.2 codes in the non-subject table, and the header's totals. Each document adds to a code
// the net of its rows of that code rounded to the cent and that net's VAT rounded once, so two
// codes of one rate and nature keep their own figures. Nothing is written unless it all is.
// Throws DbError.
Calcolo calcolaChiusura(db::Connection &c, Periodicita p, qint64 id, int anno, int numero);

// Adds the period after the last one of the list (by year and period), or period 1 of
// `annoCorrente` when there is none or the last has no period, with the provisional carried
// credit: the last row's TotaleIvaCredito less its TotaleIvaDebito (each only when above 0),
// when above 0. `valoriPredefiniti`, when given, fills the row being inserted after those
// values and before it is stored (the stored default values of the kind's table), in the same
// transaction. Returns the new row's id. Throws DbError, and what `valoriPredefiniti` throws.
qint64 nuovoPeriodo(db::Connection &c, Periodicita p, int annoCorrente,
                    const std::function<void(db::Query &nuovo)> &valoriPredefiniti = {});

// Deletes a settlement with its taxable and non-subject rows, in one transaction. Throws DbError.
void eliminaChiusura(db::Connection &c, Periodicita p, qint64 id);

} // namespace contabilita
