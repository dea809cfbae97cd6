// The dataset's posting: editing and inserting a row, writing it (in a transaction of its own
// outside one, undone with a transaction rolled back), cancelling, deleting; an edit writes only
// where the row still holds the values read here, a change made elsewhere refused by name.

#include "Query.h"
#include "QueryPagine.h"
#include "Connection.h"
#include "DbError.h"
#include "Transaction.h"

#include <QPointer>
#include <algorithm>

namespace db {

void Query::checkBrowseMode()
{
    // As a dataset does before it moves: a changed row is posted, an untouched one cancelled.
    if (m_state != State::Inactive) Q_EMIT updateRecord();
    if (!isEditing()) return;
    if (std::find(m_modified.begin(), m_modified.end(), true) != m_modified.end()) {
        if (!post()) throw DbError(m_lastError);
    } else {
        cancel();
    }
}

void Query::ensureBrowse(const char *what) const
{
    if (!isActive()) throw DbError(QStringLiteral("Dataset chiuso: impossibile %1").arg(QLatin1String(what)));
}

void Query::edit()
{
    carica();
    ensureBrowse("modificare");
    if (isEditing()) return;
    Row *r = currentRow();
    if (!r) throw DbError(QStringLiteral("Nessun record corrente da modificare"));
    m_buffer = r->toVector();
    m_modified.assign(m_columns.size(), false);
    m_state = State::Edit;
    notifyState();
}

void Query::startInsert(bool atEnd)
{
    carica();
    ensureBrowse("inserire");
    checkBrowseMode();
    // A row added at the end comes after every row: while rows remain unread, after those read,
    // the pages read later going before it (nothing more is read for it).
    auto row = std::make_unique<Row>(int(m_columns.size()));
    Row *raw = row.get();
    Row *cur = currentRow();
    if (m_pagine && (atEnd || !cur || m_inCoda.contains(cur))) m_inCoda.insert(raw);
    if (atEnd || !cur) {
        m_rows.push_back(std::move(row));
        m_view.push_back(raw);
        m_cur = int(m_view.size()) - 1;
    } else {
        auto it = std::find_if(m_rows.begin(), m_rows.end(), [cur](const auto &p) { return p.get() == cur; });
        m_rows.insert(it, std::move(row));
        m_view.insert(m_view.begin() + m_cur, raw);
    }
    m_pending = raw;
    m_buffer = raw->toVector();
    m_modified.assign(m_columns.size(), false);
    m_state = State::Insert;
    m_bof = m_eof = false;
    notifyReset();
    notifyCurrent();
    notifyState();
}

void Query::insert() { startInsert(false); }
void Query::append() { startInsert(true); }

QString Query::changedElsewhereMessage(const QStringList &campi)
{
    const QString cambiati = campi.isEmpty() ? QString()
        : (campi.size() == 1 ? QStringLiteral(" (dato cambiato: %1)") : QStringLiteral(" (dati cambiati: %1)")).arg(campi.join(QStringLiteral(", ")));
    return QStringLiteral("Attenzione: il record è stato modificato da un'altra postazione dopo che è stato letto qui%1. "
                          "Le modifiche non sono state salvate: annullarle, rileggere i dati e ripetere la modifica.")
        .arg(cambiati);
}

void Query::setEtichetta(const QString &campo, const QString &etichetta) { m_etichette.insert(campo.toLower(), etichetta); }

QString Query::etichetta(int col) const
{
    if (col < 0 || col >= int(m_columns.size())) return QString();
    const QString &nome = m_columns[size_t(col)].name;
    return m_etichette.value(nome.toLower(), nome);
}

QString Query::azioneElimina(const QString &tabella) { return QStringLiteral("elimina ") + tabella; }

QString Query::messaggioEliminazioneEseguita()
{
    return QStringLiteral("Il collegamento con il server dell'archivio si era interrotto mentre il record veniva eliminato "
                          "da questa postazione: riletto l'archivio, l'eliminazione risulta eseguita.");
}

bool Query::postEdit()
{
    std::vector<int> changed;
    for (int i = 0; i < fieldCount(); ++i)
        if (m_modified[i] && m_columns[i].updatable) changed.push_back(i);
    if (!changed.empty()) {
        const int key = keyColumn();
        if (key < 0) {
            m_lastError = QStringLiteral("La query non contiene la chiave della tabella %1: impossibile salvare").arg(updateTable());
            return false;
        }
        // Each changed column is written only where the row still holds the value read here:
        // a change made meanwhile by another workstation is never overwritten silently.
        Engine &engine = m_conn->engine();
        QStringList sets, still;
        for (size_t k = 0; k < changed.size(); ++k) {
            const QString column = m_conn->engine().quoteName(m_columns[changed[k]].originColumn);
            sets << QStringLiteral("%1 = :v%2").arg(column).arg(k);
            still << engine.sameValueCondition(column, QStringLiteral(":o%1").arg(k));
        }
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :k AND %4")
                                .arg(m_conn->engine().quoteName(updateTable()), sets.join(QStringLiteral(", ")),
                                     m_conn->engine().quoteName(m_columns[key].originColumn), still.join(QStringLiteral(" AND ")));
        const Row &read = *currentRow();
        const auto st = engine.prepare(sql);
        for (size_t k = 0; k < changed.size(); ++k) {
            st->bind(QStringLiteral(":v%1").arg(k), m_buffer[changed[k]]);
            st->bind(QStringLiteral(":o%1").arg(k), read[changed[k]]);
        }
        st->bind(QStringLiteral(":k"), read[key]);
        st->step();
        if (engine.changes() == 0) {
            // Which of the columns written no longer hold what was read here: the other
            // workstation's change, named.
            QStringList uguali;
            for (size_t k = 0; k < changed.size(); ++k)
                uguali << QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END")
                              .arg(engine.sameValueCondition(engine.quoteName(m_columns[changed[k]].originColumn), QStringLiteral(":o%1").arg(k)));
            const auto ora = engine.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :k")
                                                .arg(uguali.join(u','), engine.quoteName(updateTable()), engine.quoteName(m_columns[key].originColumn)));
            for (size_t k = 0; k < changed.size(); ++k) ora->bind(QStringLiteral(":o%1").arg(k), read[changed[k]]);
            ora->bind(QStringLiteral(":k"), read[key]);
            if (!ora->step()) {
                // Gone: by this workstation's own delete whose outcome was unknown, or by another's.
                m_lastError = m_conn->esitoIncerto(azioneElimina(updateTable()), read[key])
                    ? messaggioEliminazioneEseguita()
                    : QStringLiteral("Il record non esiste più nella tabella %1: forse è stato eliminato da un'altra postazione")
                          .arg(updateTable());
                return false;
            }
            QStringList campi;
            for (size_t k = 0; k < changed.size(); ++k)
                if (ora->value(int(k)).toInt() == 0) campi << etichetta(changed[k]);
            m_lastError = changedElsewhereMessage(campi);
            return false;
        }
        // The row is there: a delete of it this workstation left of unknown outcome was not done.
        m_conn->dimenticaEsitoIncerto(azioneElimina(updateTable()), read[key]);
        // The row now holds what the table holds, so that the next edit compares the same.
        refreshFromTable(m_buffer);
    }
    Row *r = currentRow();
    indiceTogli(r);
    r->assign(m_buffer);
    indiceMetti(r);
    return true;
}

bool Query::postInsert()
{
    const QString table = updateTable();
    if (table.isEmpty() || !m_conn->hasTable(table)) {
        m_lastError = QStringLiteral("Nessuna tabella da aggiornare per la query");
        return false;
    }
    QStringList cols, marks;
    std::vector<int> changed;
    for (int i = 0; i < fieldCount(); ++i) {
        if (m_modified[i] && m_columns[i].updatable) {
            marks << QStringLiteral(":v%1").arg(changed.size());
            changed.push_back(i);
            cols << m_conn->engine().quoteName(m_columns[i].originColumn);
        }
    }
    const QString sql = changed.empty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_conn->engine().quoteName(table))
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_conn->engine().quoteName(table), cols.join(u','), marks.join(u','));
    const auto st = m_conn->engine().prepare(sql);
    for (size_t k = 0; k < changed.size(); ++k) st->bind(QStringLiteral(":v%1").arg(k), m_buffer[changed[k]]);
    st->step();
    const qint64 id = m_conn->lastInsertId();
    const int key = keyColumn();
    if (key >= 0) m_buffer[key] = QVariant(id);
    refreshFromTable(m_buffer);
    m_pending->assign(m_buffer);
    indiceMetti(m_pending);
    m_pending = nullptr;
    return true;
}

bool Query::undoPost(Row *target, const Row &before, const Cells &buffer, const std::vector<bool> &modified, State state)
{
    // Rows read again since the post are what the table holds: nothing to put back.
    if (std::none_of(m_rows.begin(), m_rows.end(), [&](const auto &r) { return r.get() == target; })) return false;
    // An edit begun again on the posted row after the post (forms do) gives way to the one posted.
    if (isEditing() && !(m_state == State::Edit && currentRow() == target)) return false;
    indiceTogli(target);
    *target = before;
    indiceMetti(target);
    m_buffer = buffer;
    m_modified = modified;
    m_state = state;
    if (state == State::Insert) m_pending = target;
    const auto shown = std::find(m_view.begin(), m_view.end(), target);
    if (shown != m_view.end()) m_cur = int(shown - m_view.begin());
    notifyReset();
    notifyState();
    return true;
}

void Query::refreshFromTable(Cells &row)
{
    // Defaults the engine filled in (yes/no 0, dates) become visible without a requery.
    const int key = keyColumn();
    if (key < 0 || row[key].isNull()) return;
    QStringList cols;
    std::vector<int> idx;
    for (int i = 0; i < fieldCount(); ++i) {
        if (!m_columns[i].updatable) continue;
        cols << m_conn->engine().quoteName(m_columns[i].originColumn);
        idx.push_back(i);
    }
    const auto st = m_conn->engine().prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :k")
                                                 .arg(cols.join(u','), m_conn->engine().quoteName(updateTable()), m_conn->engine().quoteName(m_columns[key].originColumn)));
    st->bind(QStringLiteral(":k"), row[key]);
    if (st->step())
        for (size_t k = 0; k < idx.size(); ++k) row[idx[k]] = st->value(int(k));
}

bool Query::post()
{
    if (isActive()) Q_EMIT updateRecord();
    if (!isEditing()) return true;
    m_lastError.clear();
    m_ritrovato = false;
    const auto salva = [this] {
        if (m_incerto && riprendiEsitoIncerto()) return true;
        return scrivi();
    };
    bool ok = false;
    if (m_conn->transactionDepth() > 0) {
        ok = salva();
    } else {
        // One transaction of its own: a link lost before the COMMIT's answer leaves nothing.
        try {
            ok = inTransaction(*m_conn, [&] {
                if (!salva()) throw Annulla<bool>{false};
                return true;
            });
        } catch (const DbError &e) {
            m_lastError = e.message();
            ok = false;
        }
    }
    if (!ok) return false;
    notifyReset();
    notifyState();
    Q_EMIT afterPost();
    return true;
}

bool Query::scrivi()
{
    // The post is undone with its transaction: the row and the edit come back as they were, so
    // a rolled-back save keeps the user's values and an operation run again posts again.
    Row *target = m_state == State::Edit ? currentRow() : m_pending;
    const Row before = target ? *target : Row();
    const Cells buffer = m_buffer;
    const std::vector<bool> modified = m_modified;
    const State state = m_state;
    bool ok = false;
    try {
        ok = m_state == State::Edit ? postEdit() : postInsert();
    } catch (const DbError &e) {
        // A cancelled transaction, one whose link broke, or a lock another workstation held past
        // the lock bound, is its runner's to run again or to refuse whole, not a refused post;
        // so is a wait the user ended ("Annulla"): the whole action stops where it waited.
        if (e.kind() == DbError::Kind::Conflict || e.kind() == DbError::Kind::ConnectionLost || e.kind() == DbError::Kind::Busy
            || e.kind() == DbError::Kind::Interrotta)
            throw;
        m_lastError = e.message();
        ok = false;
    }
    if (!ok) return false;
    if (target) {
        const int key = keyColumn();
        const QVariant chiave = key >= 0 ? (*target)[key] : QVariant();
        QPointer<Query> self(this);
        Connection *conn = m_conn;
        m_conn->onRollback([self, conn, target, before, buffer, modified, state, chiave] {
            if (!self || !self->undoPost(target, before, buffer, modified, state)) return;
            // A COMMIT unanswered: the save may be stored; its row is read again at the next action.
            if (conn->annullamentoIncerto() && !chiave.isNull()) self->m_incerto = Incerto{chiave, buffer, modified};
        });
    }
    m_state = State::Browse;
    m_buffer.clear();
    m_modified.clear();
    return true;
}

void Query::cancel()
{
    carica();
    if (!isEditing()) return;
    m_ritrovato = false;
    if (m_incerto) {
        // A save of unknown outcome found stored stays (an insert too), as the table holds it.
        try {
            riprendiEsitoIncerto();
        } catch (const DbError &) {
            // Still out of reach: the row is read again at the next action.
        }
        if (!isEditing()) {
            notifyReset();
            notifyCurrent();
            notifyState();
            return;
        }
    }
    if (m_state == State::Insert && m_pending) {
        Row *r = m_pending;
        m_pending = nullptr;
        removeRow(r);
    }
    m_buffer.clear();
    m_modified.clear();
    m_state = State::Browse;
    notifyReset();
    notifyCurrent();
    notifyState();
}

void Query::deleteRecord()
{
    carica();
    ensureBrowse("eliminare");
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit) cancel();
    Row *r = currentRow();
    if (!r) throw DbError(QStringLiteral("Nessun record da eliminare"));
    const int key = keyColumn();
    if (key < 0) throw DbError(QStringLiteral("La query non contiene la chiave della tabella %1: impossibile eliminare").arg(updateTable()));
    m_eliminazioneRitrovata = false;
    const QString azione = azioneElimina(updateTable());
    const QVariant chiave = (*r)[key];
    const bool incerta = m_conn->esitoIncerto(azione, chiave).has_value();
    const auto elimina = [&] {
        const auto st = m_conn->engine().prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = :k")
                                                     .arg(m_conn->engine().quoteName(updateTable()), m_conn->engine().quoteName(m_columns[key].originColumn)));
        st->bind(QStringLiteral(":k"), chiave);
        st->step();
        // This workstation's earlier delete of the row, of unknown outcome, found done: said so.
        if (incerta && m_conn->engine().changes() == 0) m_eliminazioneRitrovata = true;
        // Unanswered, the next action on the row reads whether it is gone, and by whose doing.
        m_conn->ricordaSeIncerto(azione, chiave);
    };
    // Outside a transaction, one of its own: a link lost before the COMMIT's answer leaves the row.
    if (m_conn->transactionDepth() == 0) {
        inTransaction(*m_conn, elimina);
        removeRow(r);
    } else {
        elimina();
        // Undone with its transaction: the row comes back where it stood, current again, so that
        // an operation run again deletes it and not the row that took its place.
        auto staccata = std::make_shared<RigaStaccata>(staccaRiga(r));
        QPointer<Query> self(this);
        m_conn->onRollback([self, staccata] {
            if (!self || !self->rimettiRiga(std::move(*staccata))) return;
            self->notifyReset();
            self->notifyCurrent();
        });
    }
    notifyReset();
    notifyCurrent();
}

} // namespace db
