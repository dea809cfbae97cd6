#pragma once
// Names copied into the rows that carry them beside their key, when the name changes: stored with
// the save that changes the name, in its transaction, so that the name and its copies are
// stored together or not at all.
#include <QtGlobal>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

namespace anagrafiche {

// Every vehicle of the vehicle type `idTipo` gets the type's current description in
// Vetture.VeicoloDesc, in one transaction (a savepoint inside the caller's). Returns the rows
// changed; throws DbError.
int propagaTipoVeicolo(db::Connection &c, qint64 idTipo);

// Every seizure of the seizing authority `idEnte`, of any year, gets the authority's current
// name in Sequestri.EnteSequestratore, in one transaction as above. Returns the rows changed;
// throws DbError.
int propagaEnteSequestratore(db::Connection &c, qint64 idEnte);

// What a detail's save stores: `posta` posts the row (a refusal shown by it) and gives the stored
// row's id, nothing when refused.
using Posta = std::function<std::optional<qint64>()>;

// A vehicle type's save: its row and, with `propaga` (its description was changed), the
// description in every vehicle of the type, in one transaction. False when the post was refused;
// a DbError (a copy refused, a link lost) is thrown with nothing of the save stored.
bool salvaTipoVeicolo(db::Connection &c, const Posta &posta, bool propaga);

// A seizing authority's save: its row and its name in every seizure of it, of any year, in one
// transaction, whether the name changed or not. As above.
bool salvaEnteSequestratore(db::Connection &c, const Posta &posta);

} // namespace anagrafiche
