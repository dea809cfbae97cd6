// A PostgreSQL read's rows: taken from the link one at a time as the caller steps (libpq's
// single-row mode), or into memory of their own when another statement needs the link.
#include "PostgresIstruzione.h"
#include "ViaggiServer.h"

#include <libpq-fe.h>

namespace db::pg {

// The current row's value in column `col` as the server wrote it (nul-terminated); false for
// a null or no row.
bool PostgresStatement::cella(int col, const char *&t, int &len) const
{
    if (m_inCoda) {
        if (col < 0 || col >= m_colonne) return false;
        const auto &c = m_celle[size_t(m_rigaCoda * m_colonne + col)];
        if (c.second < 0) return false;
        t = m_arena.data() + c.first;
        len = c.second;
        return true;
    }
    const PGresult *r = m_lettura ? m_corrente.get() : m_result.get();
    const int riga = m_lettura ? m_rigaCorrente : m_row;
    if (!r || riga < 0 || PQgetisnull(r, riga, col)) return false;
    t = PQgetvalue(r, riga, col);
    len = PQgetlength(r, riga, col);
    return true;
}

// A read's next row: the first one, come with the answer; one kept when the link was needed
// by another statement; or the next from the link.
bool PostgresStatement::prossimaRiga()
{
    if (m_corrente && m_rigaCorrente + 1 < PQntuples(m_corrente.get())) {
        ++m_rigaCorrente;
        return true;
    }
    m_corrente.reset();
    m_rigaCorrente = 0;
    m_inCoda = false;
    if (m_prima) {
        m_corrente = std::move(m_prima);
        return true;
    }
    if (m_prossimaCoda < m_righeCoda) {
        m_rigaCoda = m_prossimaCoda++;
        m_inCoda = true;
        return true;
    }
    if (m_righeCoda) liberaCoda();
    if (m_errore) throw *m_errore;
    if (!m_aperto) return false;
    Result r;
    try {
        r.reset(m_session->prossimo(m_letturaFuori));
    } catch (...) {
        chiudi();
        throw;
    }
    const ExecStatusType status = PQresultStatus(r.get());
    if (status == PGRES_SINGLE_TUPLE) {
        detail::righeTenute(1);
        m_corrente = std::move(r);
        return true;
    }
    chiudi();
    fine(r.get());
    return false;
}

// The end of a read's rows on the link: its count, or its refusal (thrown).
void PostgresStatement::fine(const PGresult *r)
{
    if (r && PQresultStatus(r) == PGRES_TUPLES_OK) {
        m_session->changes = atoi(PQcmdTuples(const_cast<PGresult *>(r)));
        m_session->finisci(m_letturaFuori);
        return;
    }
    const DbError failure = m_session->failure(r, false, m_letturaFuori);
    if (r) m_session->finisci(m_letturaFuori);
    logStatement(failure.message() + QStringLiteral(" (") + failure.detail() + u')', QString::fromUtf8(m_sql));
    ricordaSeAttesa(failure);
    m_errore = failure;
    throw failure;
}

// The read no longer holds the link.
void PostgresStatement::chiudi()
{
    m_aperto = false;
    if (m_session->flusso == this) m_session->flusso = nullptr;
}

void PostgresStatement::liberaCoda()
{
    m_arena = {};
    m_celle = {};
    m_righeCoda = m_prossimaCoda = 0;
    m_rigaCoda = -1;
}

// Another statement needs the link while this read's rows are still coming: the rest of them
// is taken into memory of its own (the values' text and where each begins), for the steps
// still to come. Its refusal, or the link lost meanwhile, is told at its next step, and to
// the other statement too within a transaction, which it ended.
void PostgresStatement::scarica()
{
    chiudi();
    try {
        for (;;) {
            Result r(m_session->prossimo(m_letturaFuori));
            if (PQresultStatus(r.get()) != PGRES_SINGLE_TUPLE) {
                fine(r.get());
                break;
            }
            for (int c = 0; c < m_colonne; ++c) {
                if (PQgetisnull(r.get(), 0, c)) {
                    m_celle.emplace_back(0, -1);
                    continue;
                }
                const int len = PQgetlength(r.get(), 0, c);
                m_celle.emplace_back(qint64(m_arena.size()), len);
                const char *t = PQgetvalue(r.get(), 0, c);
                m_arena.insert(m_arena.end(), t, t + len + 1); // with its nul, as libpq keeps it
            }
            ++m_righeCoda;
        }
    } catch (const DbError &e) {
        if (!m_errore) m_errore = e;
        if (m_session->inTransaction) throw;
    }
    detail::righeTenute(m_righeCoda - m_prossimaCoda);
}

void PostgresStatement::abbandona()
{
    chiudi();
    m_errore = DbError(QStringLiteral("Database non aperto"));
}

// A read left before its last row (reset, or the statement dropped): the rest is read and
// dropped, so that the link is ready for the next statement. A failure meanwhile is the
// link's, found by the next statement; the server's refusal inside a transaction (a conflict)
// aborted it, and is what the transaction's next statement throws.
void PostgresStatement::scarta() noexcept
{
    if (m_aperto) {
        chiudi();
        try {
            while (PGresult *resto = m_session->prossimo(m_letturaFuori)) {
                const Result r(resto);
                const ExecStatusType stato = PQresultStatus(resto);
                if (stato == PGRES_SINGLE_TUPLE || stato == PGRES_TUPLES_OK || !m_session->inTransaction || m_session->rifiutoDaDire)
                    continue;
                m_session->rifiutoDaDire = m_session->failure(resto, false, m_letturaFuori);
                logStatement(m_session->rifiutoDaDire->message() + QStringLiteral(" (") + m_session->rifiutoDaDire->detail() + u')',
                             QString::fromUtf8(m_sql));
            }
        } catch (...) {
        }
    }
    m_prima.reset();
    m_corrente.reset();
    m_forma.reset();
    m_inCoda = false;
    m_errore.reset();
    liberaCoda();
}

// A read: its rows are taken from the link as the caller steps to them, never held whole.
// The first answer comes now (the columns, the first row, or the refusal, which may be run
// again as any read's).
void PostgresStatement::avvia(const char *const *values, const int *lengths, bool lettura)
{
    scarta();
    m_letturaFuori = lettura;
    Result r = m_session->avviaFlusso(m_sql.constData(), int(m_names.size()), values, lengths, lettura);
    const ExecStatusType status = PQresultStatus(r.get());
    if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK) {
        const DbError failure = m_session->failure(r.get(), false, lettura);
        logStatement(failure.message() + QStringLiteral(" (") + failure.detail() + u')', QString::fromUtf8(m_sql));
        m_ritentabile = true;
        ricordaSeAttesa(failure);
        throw failure;
    }
    m_forma.reset(PQcopyResult(r.get(), PG_COPYRES_ATTRS));
    m_colonne = PQnfields(r.get());
    if (status == PGRES_TUPLES_OK) { // the answer is over: no row (or all of them, were rows not taken singly)
        m_session->changes = PQntuples(r.get());
        detail::righeTenute(PQntuples(r.get()));
        if (PQntuples(r.get()) > 0) m_prima = std::move(r);
        return;
    }
    detail::righeTenute(1);
    m_prima = std::move(r);
    m_aperto = true;
    m_session->flusso = this;
}

} // namespace db::pg
