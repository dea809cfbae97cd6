// The recovery of a save whose COMMIT went unanswered: the row read again by its key at the next
// post or cancel, the save taken as done when the table holds it.

#include "Query.h"
#include "QueryPagine.h"
#include "Connection.h"
#include "DbError.h"

#include <QPointer>
#include <algorithm>

namespace db {

QString Query::messaggioModificaSalvata()
{
    return QStringLiteral("Il collegamento con il server dell'archivio si era interrotto mentre la modifica veniva salvata: "
                          "riletto il record, la modifica risulta salvata.");
}

bool Query::riprendiEsitoIncerto()
{
    const Incerto incerto = *m_incerto;
    // Inside a transaction what it finds is undone with it: rolled back, the next attempt asks
    // again (a COMMIT unanswered again leaves the outcome its own post's undo tells).
    if (m_conn->transactionDepth() > 0) {
        Row *riga = m_state == State::Edit ? currentRow() : m_pending;
        const Row prima = riga ? *riga : Row();
        QPointer<Query> self(this);
        Connection *conn = m_conn;
        m_conn->onRollback([self, conn, incerto, riga, prima, stato = m_state, buffer = m_buffer, modificate = m_modified] {
            if (!self || conn->annullamentoIncerto()) return;
            if (riga && std::none_of(self->m_rows.begin(), self->m_rows.end(), [riga](const auto &r) { return r.get() == riga; })) return;
            if (riga) {
                self->indiceTogli(riga);
                *riga = prima;
                self->indiceMetti(riga);
            }
            self->m_incerto = incerto;
            self->m_state = stato;
            self->m_pending = stato == State::Insert ? riga : nullptr;
            self->m_buffer = buffer;
            self->m_modified = modificate;
        });
    }
    const int key = keyColumn();
    // Only the row that save wrote: an edit of another row, or no row, has nothing to read again.
    const bool stessaRiga = key >= 0
        && (m_state == State::Edit ? currentRow() && (*currentRow())[key] == incerto.chiave : m_state == State::Insert && m_pending);
    if (!stessaRiga) {
        m_incerto.reset();
        return false;
    }
    // One read by the key: for each column the save wrote, whether the table holds the value saved.
    Engine &engine = m_conn->engine();
    std::vector<int> scritte;
    QStringList uguali{QStringLiteral("1")};
    for (int i = 0; i < fieldCount(); ++i) {
        if (i >= int(incerto.colonne.size()) || !incerto.colonne[i] || !m_columns[i].updatable) continue;
        uguali << QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END")
                      .arg(engine.sameValueCondition(engine.quoteName(m_columns[i].originColumn), QStringLiteral(":s%1").arg(scritte.size())));
        scritte.push_back(i);
    }
    const auto st = engine.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :k")
                                       .arg(uguali.join(u','), engine.quoteName(updateTable()), engine.quoteName(m_columns[key].originColumn)));
    for (size_t k = 0; k < scritte.size(); ++k) st->bind(QStringLiteral(":s%1").arg(k), incerto.salvati[size_t(scritte[k])]);
    st->bind(QStringLiteral(":k"), incerto.chiave);
    bool salvato = st->step();
    for (size_t k = 0; salvato && k < scritte.size(); ++k) salvato = st->value(int(k + 1)).toInt() != 0;
    m_incerto.reset();
    // Not stored (or deleted since): the edit is posted as any, compared with the row as read.
    if (!salvato) return false;
    m_ritrovato = true;
    // Stored: the row becomes what the table holds, and only what was typed since stays modified.
    Row *r = m_state == State::Edit ? currentRow() : m_pending;
    Cells riga(static_cast<size_t>(fieldCount()));
    for (int i = 0; i < fieldCount(); ++i) riga[size_t(i)] = m_state == State::Edit ? (*r)[i] : m_buffer[size_t(i)];
    riga[size_t(key)] = incerto.chiave;
    refreshFromTable(riga);
    indiceTogli(r);
    r->assign(riga);
    indiceMetti(r);
    if (m_state == State::Insert) m_pending = nullptr;
    m_state = State::Edit;
    bool resta = false;
    for (int i = 0; i < fieldCount(); ++i) {
        const size_t c = size_t(i);
        if (m_modified[c] && c < incerto.colonne.size() && incerto.colonne[c] && m_buffer[c] == incerto.salvati[c]) m_modified[c] = false;
        if (!m_modified[c]) m_buffer[c] = riga[c];
        resta = resta || (m_modified[c] && m_columns[c].updatable);
    }
    if (resta) return false;
    m_state = State::Browse;
    m_buffer.clear();
    m_modified.clear();
    return true;
}

bool Query::rileggiEsitoIncerto()
{
    carica();
    if (!m_incerto || !isEditing()) return false;
    m_ritrovato = false;
    riprendiEsitoIncerto();
    if (!m_ritrovato) return false;
    notifyReset();
    notifyCurrent();
    notifyState();
    return true;
}

} // namespace db
