#pragma once
// The rows an employee or a vehicle owns (deadlines, costs, salaries, fuel cards, refuellings),
// stored only while their owner exists: another workstation may be deleting it at that moment.
#include <QString>
#include <QtGlobal>
#include <functional>

namespace db {
class Connection;
}

namespace sottorighe {

enum class Titolare { Personale, Vettura };

enum class Esito {
    Salvato,
    Rifiutato,       // the post was refused: nothing stored
    TitolareMancante // the employee or vehicle no longer exists: nothing stored
};

// Stores a row of employee or vehicle `idTitolare` (`posta`, the form's post; false when
// refused) in one transaction that first holds the owner's row (`db::Connection::holdRow`): a
// delete of the owner running at the same moment on another workstation either waits and then
// deletes this row too, or is seen here and nothing is stored. Other rows of the same owner
// stored at the same moment do not wait for each other. Throws DbError.
Esito salva(db::Connection &c, Titolare t, qint64 idTitolare, const std::function<bool()> &posta);

// What the user is told when the owner is gone.
QString messaggioTitolareMancante(Titolare t);

} // namespace sottorighe
