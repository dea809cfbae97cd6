// `fornitori` (`src/masterdata/services/Fornitori`): the suppliers. `duplicatiPartitaIva`/
// `duplicatiCodiceFiscale` on `Fornitor`; `propagaNome(conn, id)` copies the supplier's `Fornitore`
// into `fattura.Fornitore` of every document with its `Fornitore_ID` (purchase invoices and
// supplier credit notes, history rows too; a sales invoice is matched by `Cliente_ID`, never
// touched); `salva(conn, id, nomeModificato, posta)` is the post and the propagation in one
// transaction (a refused post or a failing statement leaves nothing); `idCategoria` on
// `FornitorCategoria`.
#pragma once
// The suppliers without windows: the duplicate tax identifiers and what a save of a supplier
// brings into the documents that copy its name.
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

namespace fornitori {

// How many other suppliers (Id not `idEscluso`) hold this VAT number / this tax code.
int duplicatiPartitaIva(db::Connection &c, const QString &partitaIva, qint64 idEscluso);
int duplicatiCodiceFiscale(db::Connection &c, const QString &codiceFiscale, qint64 idEscluso);

// The supplier's current name copied into every document that names it (purchase invoices and
// supplier credit notes, of every year, history rows included). Returns the rows changed.
int propagaNome(db::Connection &c, qint64 id);

// A supplier's save as one unit of work: the post of its row (`posta`, false when refused)
// and, when its name changed, the name into its documents. Nothing of it stays when the post
// is refused or a statement fails (DbError thrown).
struct EsitoSalvataggio {
    bool salvato = false;
    int documenti = 0; // documents that took the new name
};
EsitoSalvataggio salva(db::Connection &c, qint64 id, bool nomeModificato, const std::function<bool()> &posta);

// The supplier category whose description is exactly `descrizione`, as the list's search names it.
std::optional<qint64> idCategoria(db::Connection &c, const QString &descrizione);

} // namespace fornitori
