// `contabilita` (`src/accounting/services`, `pella_accounting_services`): `controllaAliquota(iva,
// natura)`, the rule of a VAT rate (a rate of exactly 0 needs a nature, another rate loses one);
// `eliminaClasse`/`eliminaRaggruppamento`/`eliminaConto`: a level of the chart of accounts with
// what it contains, in one transaction, returning the rows deleted per level (rows elsewhere that
// name a deleted account keep its id).
#pragma once
// Deletes in the chart of accounts (classes contain groupings, which contain accounts). The
// levels are tied by plain ids: deleting a level deletes what it contains, in one transaction.
// A level whose accounts rows still name (document rows, cash-book rows, the receipts account of
// the options) is not deleted: its figures would drop out of the balance.
namespace db {
class Connection;
}

#include "data/services/CodiciInUso.h"

#include <QString>
#include <QtGlobal>

namespace contabilita {

struct Eliminati {
    int classi = 0;
    int raggruppamenti = 0;
    int conti = 0;
    codici::UsiCodice usi; // the uses that refused the delete: nothing was deleted
};

// The uses of the accounts that row `id` of `tabella` (ContabilitaClassi,
// ContabilitaRaggruppamenti or ContabilitaConti) is or contains. Throws DbError.
codici::UsiCodice usiNelPiano(db::Connection &c, const QString &tabella, qint64 id);
// True when the chart has no account: the balance and the statement have nothing to file under.
bool pianoDeiContiVuoto(db::Connection &c);

Eliminati eliminaClasse(db::Connection &c, qint64 idClasse);
Eliminati eliminaRaggruppamento(db::Connection &c, qint64 idRaggruppamento);
Eliminati eliminaConto(db::Connection &c, qint64 idConto);

} // namespace contabilita
