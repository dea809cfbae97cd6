#include "Transaction.h"
#include "Connection.h"
#include "DbError.h"

#include <QRandomGenerator>
#include <QThread>

namespace db {

Transaction::Transaction(Connection &c, Letture letture) : m_conn(c), m_level(c.transactionDepth())
{
    c.executeNative(m_level == 0 ? c.engine().beginTransactionSql() : QStringLiteral("SAVEPOINT sp%1").arg(m_level));
    c.setTransactionDepth(m_level + 1);
    // Inside a savepoint too: a key-reading action called in an open transaction reads as alone.
    if (letture == Letture::PerChiave) {
        m_perChiave = true;
        detail::lettureAChiave(1);
        const QString sql = c.engine().perChiaveSql();
        if (sql.isEmpty()) return;
        try {
            c.executeNative(sql);
        } catch (...) {
            // A constructor that throws gets no destructor: the transaction just begun ends here,
            // or the connection would stay inside it (a lost link then refused every later action).
            try {
                rollback();
            } catch (...) {
            }
            throw;
        }
    }
}

Transaction::~Transaction()
{
    if (m_open) {
        try {
            rollback();
        } catch (...) {
            // The connection may already be gone; nothing more can be done here.
        }
    }
}

void Transaction::commit()
{
    if (!m_open) return;
    try {
        m_conn.executeNative(m_level == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE sp%1").arg(m_level));
    } catch (const DbError &e) {
        if (!e.esitoIncerto()) throw;
        // Sent and unanswered: what was posted is put back, told that it may be stored.
        m_open = false;
        if (m_perChiave) detail::lettureAChiave(-1);
        m_conn.setTransactionDepth(m_level);
        m_conn.rolledBack(m_level, true);
        throw;
    }
    m_open = false;
    if (m_perChiave) detail::lettureAChiave(-1);
    m_conn.setTransactionDepth(m_level);
    m_conn.committed(m_level);
}

void Transaction::rollback()
{
    if (!m_open) return;
    m_open = false;
    if (m_perChiave) detail::lettureAChiave(-1);
    m_conn.setTransactionDepth(m_level);
    m_conn.rolledBack(m_level);
    if (!m_conn.isOpen()) return;
    if (m_level == 0) {
        m_conn.executeNative(QStringLiteral("ROLLBACK"));
    } else {
        m_conn.executeNative(QStringLiteral("ROLLBACK TO sp%1").arg(m_level));
        m_conn.executeNative(QStringLiteral("RELEASE sp%1").arg(m_level));
    }
}

namespace detail {

void attendiPrimaDiRiprovare(int tentativo)
{
    // 5-20 ms at the first retry, doubling: the other workstation finishes meanwhile, and two
    // that collided do not start again in step.
    const int base = 5 << qMin(tentativo - 1, 5);
    QThread::msleep(base + QRandomGenerator::global()->bounded(base * 3));
}

DbError conflittoPersistente(const DbError &ultimo)
{
    // The last attempt's own words (the server's, in English) are the detail: never shown.
    return DbError(QStringLiteral("Altre postazioni stanno modificando gli stessi dati: l'operazione è stata "
                                  "tentata %1 volte e annullata, nulla è stato salvato. Riprovare tra qualche istante.")
                       .arg(kTentativiTransazione),
                   DbError::Kind::Conflict, ultimo.detail().isEmpty() ? ultimo.message() : ultimo.detail());
}

} // namespace detail

} // namespace db
