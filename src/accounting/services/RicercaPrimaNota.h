#pragma once
// The cash-book browser's work without its window: the list's query, the filter its boxes give,
// the totals of the rows shown and whether a row may be deleted.
#include "PrimaNota.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace db {
class Connection;
class Query;
} // namespace db

namespace primanota {

// The list's select and joins, without conditions.
QString sqlElenco();
// The current year's rows not in history, newest first.
QString sqlElencoAnno(int anno);
// The rows from `da` to `a` (day-first texts, both days whole), newest first. Throws
// std::invalid_argument when either is not a date.
QString sqlElencoPeriodo(const QString &da, const QString &a);

// What the boxes hold. `tipologia`: 0 every kind of book, else the kind's id (1 Cassa, 2 Banca,
// 3 Fuori Cassa); `banca`: 0 none.
struct CriteriRicerca {
    QString daData;
    QString aData;
    int tipologia = 0;
    QString operazione;
    QString note;
    QString cliente;
    QString fornitore;
    QString modPagamento;
    qint64 banca = 0;
};

// The filter in the dataset filter language, or the message for a date box that holds a text
// which is not a day-first date (then `filtro` is empty and must not be applied).
struct FiltroRicerca {
    QString filtro;
    QString errore;
    bool valido() const { return errore.isEmpty(); }
};

// The end date covers its whole day, whatever time a row carries. A date box with no digit
// (empty, or only the mask's blanks and slashes) and a text box empty or "*" add nothing.
FiltroRicerca filtroRicerca(const CriteriRicerca &c);

// The totals of the rows the list shows (its filter applied), without moving its current row: a
// list read in part and not filtered is added up by the archive (its rows stay unread); otherwise
// from its rows. Throws DbError.
Totali totaliElenco(db::Query &elenco);

// The message that refuses to delete a row tied to a document.
QString messaggioLegataAFattura();
// While documents are mirrored into the cash book, a row of a document (Fattura_ID above 0)
// belongs to it. Throws DbError.
bool legataADocumento(db::Connection &c, const QVariant &fatturaId);

enum class EsitoEliminazione {
    Eliminata,
    LegataADocumento, // the row belongs to a document (`messaggioLegataAFattura`): nothing deleted
    Mancante          // another workstation deleted it meanwhile: nothing to do
};
// Deletes cash-book row `id` in one transaction, after the check of `legataADocumento` read in
// that same transaction (the option or the row may have changed since the list was read).
// Throws DbError (nothing deleted) when the database refuses.
EsitoEliminazione eliminaRiga(db::Connection &c, qint64 id);

enum class EsitoSalvataggio {
    Salvato,
    Rifiutato,          // the post was refused: nothing stored
    ControparteBloccata // a document's row would name another customer or supplier: nothing stored
};
// Stores cash-book row `id` (`posta`, the editor's post; false when refused) in one transaction.
// With `controparteBloccata` (the editor shows the row's counterpart locked), a row that
// belongs to a document keeps the customer and the supplier it has in the database: a
// `cliente` or `fornitore` other than those is refused, whatever wrote it. An empty key and 0
// are the same. Throws DbError.
EsitoSalvataggio salvaRiga(db::Connection &c, qint64 id, bool controparteBloccata, const QVariant &cliente,
                           const QVariant &fornitore, const std::function<bool()> &posta);
// What the user is told when the counterpart of a document's row is refused.
QString messaggioControparteBloccata();

} // namespace primanota
