#include "Storico.h"

#include "db/Command.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Transaction.h"

#include <QRegularExpression>

namespace storico {

QStringList istruzioni(const QDate &oggi, bool perCoppie)
{
    const int anno = oggi.year();
    // 1 January of this year and of the next (day and month read the same either way round);
    // R is this year's first day as the workstation writes a date, which is the same text.
    const QString D = QStringLiteral("01/01/%1").arg(anno);
    const QString E = QStringLiteral("01/01/%1").arg(anno + 1);
    const QString &R = D;
    // For an engine whose planner needs it (Engine::pairRanges), a date condition is written
    // on the pair (flag, date), which only the index of both columns serves: given the date alone,
    // the server's planner takes the date's own index and walks every year of history to find
    // that nothing is due. The rows meant are the same: with the flag fixed, the pair is before
    // the bound exactly when the date is, and a pair between (true, D) and (true, E) has the flag
    // true and the date in [D, E); such a range is given by the pairs alone, since beside an
    // equality on the flag the server starts it from the flag. SQLite serves the plain conditions
    // by the same indexes, and a range of pairs worse.
    // A pair's bound stops the walk only where the flag differs: the server reads on through every
    // entry of the flag past the date (this year's rows for `< (false, D)`; every sales document of
    // the past, whose registration date is empty, for `>= (true, D)` on the registration date).
    // So the cash book's and the documents' moves into history, and the purchases' way back, are
    // asked plainly on both engines, each answered in one descent by a partial index (the rows
    // still to move, the purchases in history: schema upgrade 13), which the planner prefers.
    if (perCoppie)
        return {
            "UPDATE finanzia SET Storico = true where Storico = false and Data < #" + D + "#",
            "UPDATE finanzia SET Storico = false where (Storico, Data) >= (true, #" + D + "#) and (Storico, Data) < (true, #" + E
                + "#)",
            "UPDATE Calendario SET Storico = true where Conclusa=true and Storico = false and (Storico, Conclusa, Data) < (false, true, #" + D
                + "#)",
            "UPDATE Calendario SET Storico = false where (Storico, Conclusa, Data) >= (true, false, #" + D
                + "#) and (Storico, Conclusa, Data) < (true, false, #" + E + "#)",
            "UPDATE Fattura SET Storico = false where Carico = false and (Storico, Data) >= (true, #" + D
                + "#) and (Storico, Data) < (true, #" + E + "#)",
            "UPDATE Fattura SET Storico = false where Storico = true and Carico = true and DataRegistrazione >= #" + D
                + "# and DataRegistrazione <#" + E + "#",
            "UPDATE PreventiTestata SET Storico = false WHERE (Storico, Data) >= (true, #" + D + "#) and (Storico, Data) < (true, #"
                + E + "#)",
            "UPDATE Fattura SET Storico = true WHERE Storico = false and Carico = false and Data < #" + R + "#",
            "UPDATE Fattura SET Storico = true WHERE Storico = false and Carico = true and DataRegistrazione < #" + R + "#",
            "UPDATE PreventiTestata SET Storico = true where Storico = false and (Storico, Data) < (false, #" + R + "#)",
            "UPDATE Sequestri SET Storico = true where Storico = false and (Storico, Data) < (false, #" + R + "#)",
            "UPDATE FatturaScadenze SET Pagato = true where Pagato = false and DataPagamento Is Not Null",
            "UPDATE FatturaScadenze SET Pagato = false where Pagato = true and DataPagamento Is Null",
        };
    return {
        "UPDATE finanzia SET Storico = true where Storico = false and Data < #" + D + "#",
        "UPDATE finanzia SET Storico = false where Storico = true and Data >= #" + D + "# and Data <#" + E + "#",
        "UPDATE Calendario SET Storico = true where Conclusa=true and Storico = false and Data < #" + D + "#",
        "UPDATE Calendario SET Storico = false where Conclusa=false and Storico = true and Data >= #" + D + "# and Data <#" + E + "#",
        "UPDATE Fattura SET Storico = false where Storico = true and Carico = false and Data >= #" + D + "# and Data <#" + E + "#",
        "UPDATE Fattura SET Storico = false where Storico = true and Carico = true and DataRegistrazione >= #" + D
            + "# and DataRegistrazione <#" + E + "#",
        "UPDATE PreventiTestata SET Storico = false WHERE Storico = true and Data >= #" + D + "# and Data <#" + E + "#",
        "UPDATE Fattura SET Storico = true WHERE Storico = false and Carico = false and Data < #" + R + "#",
        "UPDATE Fattura SET Storico = true WHERE Storico = false and Carico = true and DataRegistrazione < #" + R + "#",
        "UPDATE PreventiTestata SET Storico = true where Storico = false and Data < #" + R + "#",
        "UPDATE Sequestri SET Storico = true where Storico = false and Data < #" + R + "#",
        "UPDATE FatturaScadenze SET Pagato = true where Pagato = false and DataPagamento Is Not Null",
        "UPDATE FatturaScadenze SET Pagato = false where Pagato = true and DataPagamento Is Null",
    };
}

QString domanda(db::Connection &c, const QStringList &istruzioni)
{
    // Each statement's own condition on its own table, in the engine's SQL, counted: a count is
    // planned for all its rows, as the statement is, and read through the same indexes (no
    // row when nothing is due). An EXISTS is planned for its first row instead, and the server,
    // expecting one soon among the many rows of the flag, walked the table to find none.
    static const QRegularExpression forma(QStringLiteral("^UPDATE\\s+(\\S+)\\s+SET\\s.*?\\swhere\\s(.*)$"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QStringList parti;
    for (qsizetype i = 0; i < istruzioni.size(); ++i) {
        const QRegularExpressionMatch m = forma.match(c.translate(istruzioni[i]));
        if (!m.hasMatch()) throw db::DbError(QStringLiteral("Istruzione dello storico non riconosciuta: ") + istruzioni[i]);
        parti << QStringLiteral("CASE WHEN (SELECT count(*) FROM %1 WHERE %2) > 0 THEN %3 ELSE 0 END")
                     .arg(m.captured(1), m.captured(2))
                     .arg(qint64(1) << i);
    }
    // Nothing due is a few index pages, in one process: workers would cost more than the read.
    return c.engine().inUnProcesso(QStringLiteral("SELECT ") + parti.join(QStringLiteral(" + ")));
}

QList<int> aggiorna(db::Connection &c, const QDate &oggi)
{
    const QStringList tutte = istruzioni(oggi, c.engine().pairRanges());
    // One read says which statements have rows to change: at most of the starts nothing is due, and on
    // the server that read is the roll-over's one round trip. It runs outside a transaction: a row
    // that becomes due after it is moved at the next start, as one that becomes due after the
    // roll-over would be.
    const auto probe = c.engine().prepare(domanda(c, tutte));
    const qint64 dovute = probe->step() ? probe->value(0).toLongLong() : 0;
    if (dovute == 0) return QList<int>(tutte.size(), 0);
    // A year's documents at once: on the server each update may take longer than an action's
    // statement may wait, so the roll-over waits on its own longer bound.
    db::AttesaLunga attesa(c);
    // One snapshot, not serializable: a year's documents take seconds at ten years, and the flags
    // it writes no action reads to decide its own writes; a row another workstation saves
    // meanwhile cancels it, and it runs again.
    return db::inTransaction(c, db::Letture::Libere, db::Isolamento::Istantanea, [&] {
        QList<int> cambiate;
        for (qsizetype i = 0; i < tutte.size(); ++i)
            cambiate << ((dovute & (qint64(1) << i)) ? db::Command::execute(&c, tutte[i]) : 0);
        return cambiate;
    });
}

} // namespace storico
