/*
 * Copies a changed name into the rows that store it beside its key, for vehicle types and seizing
 * authorities, each copy one UPDATE joined to the source table by that key. Both save functions
 * hand the caller's post and the matching copy to salvaCopiando, so the post and the copy run in
 * one db::inTransaction and a refused post leaves nothing stored.
 */
#include "Propagazioni.h"

#include "db/Command.h"
#include "db/Transaction.h"

#include <QString>

namespace anagrafiche {

namespace {

// The row stored by `posta` and, when `propaga`, its name copied by `copia`, in one transaction.
bool salvaCopiando(db::Connection &c, const Posta &posta, bool propaga, int (*copia)(db::Connection &, qint64))
{
    return db::inTransaction(c, [&] {
        const std::optional<qint64> id = posta();
        // A refused post throws db::Annulla carrying false, so the transaction stores nothing and
        // the save gives false instead of running the copy.
        if (!id) throw db::Annulla<bool>{false};
        // The count of rows copied is not used here; an exception from the copy undoes the post as
        // well.
        if (propaga) copia(c, *id);
        return true;
    });
}

} // namespace

int propagaTipoVeicolo(db::Connection &c, qint64 idTipo)
{
    return db::inTransaction(c, [&] {
        // Only vehicles whose Veicolo_ID is the type's key change. Each takes Descrizione as the
        // database holds it at that moment, which within a save is the description just posted.
        return db::Command::execute(&c, QStringLiteral("UPDATE Vetture INNER JOIN Veicoli ON Vetture.Veicolo_ID = Veicoli.Id SET "
                                                       "Vetture.VeicoloDesc = [Veicoli].[Descrizione] where Veicoli.Id = :id"),
                                    {{":id", idTipo}});
    });
}

int propagaEnteSequestratore(db::Connection &c, qint64 idEnte)
{
    return db::inTransaction(c, [&] {
        return db::Command::execute(&c, QStringLiteral("UPDATE Sequestri INNER JOIN EntiSequestratori ON Sequestri.EnteSequestratore_Id = "
                                                       "EntiSequestratori.Id SET Sequestri.EnteSequestratore = "
                                                       "[EntiSequestratori].[Descrizione] where EntiSequestratori.Id = :id"),
                                    {{":id", idEnte}});
    });
}

bool salvaTipoVeicolo(db::Connection &c, const Posta &posta, bool propaga)
{
    return salvaCopiando(c, posta, propaga, propagaTipoVeicolo);
}

bool salvaEnteSequestratore(db::Connection &c, const Posta &posta)
{
    // The copy always runs, whether the name changed or not.
    return salvaCopiando(c, posta, true, propagaEnteSequestratore);
}

} // namespace anagrafiche
