// One statement of the PostgreSQL engine, private to the database layer: its parameters bound, run
// and its values typed (PostgresIstruzioni.cpp); a read's rows taken from the link as the caller
// steps to them, kept in memory of its own when another statement needs the link
// (PostgresRighe.cpp).
#pragma once
#include "PostgresInterno.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

namespace db::pg {

class PostgresStatement final : public EngineStatement, private Session::Flusso {
public:
    PostgresStatement(Session *session, const QString &sql);
    ~PostgresStatement() override { scarta(); }

    int parameterCount() const override { return int(m_names.size()); }
    QString parameterName(int index1) const override { return m_names.value(index1 - 1); }
    void bind(int index1, const QVariant &v) override;
    bool step() override;
    void reset() override;

    // The columns are known once the statement ran: asking for them first runs it.
    int columnCount() const override { return PQnfields(result()); }

    QVariant value(int col) const override;
    Number number(int col) const override;
    bool testoUtf8(int col, const char *&t, int &len) const override;
    void readRow(QVariant *row) override;
    QString columnName(int col) const override { return QString::fromUtf8(PQfname(result(), col)); }
    QString declaredType(int col) const override;
    QString originTable(int col) const override;
    QString originColumn(int col) const override;

private:
    // What names and types the columns: the whole result, or for a read the shape of its rows.
    const PGresult *forma() const { return m_lettura ? m_forma.get() : m_result.get(); }
    const PGresult *result() const;
    const ColumnOrigin *originOf(int col) const;
    void run();
    void runOnce();
    void handOverClock();
    void ricordaSeAttesa(const DbError &failure);

    // A read's rows (PostgresRighe.cpp).
    bool cella(int col, const char *&t, int &len) const;
    bool prossimaRiga();
    void fine(const PGresult *r);
    void chiudi();
    void liberaCoda();
    void scarica() override;
    void abbandona() override;
    void scarta() noexcept;
    void avvia(const char *const *values, const int *lengths, bool lettura);

    Session *m_session;
    bool m_asksClock = false;
    bool m_lettura = false;    // a SELECT: its rows taken from the link as they are stepped to
    bool m_ddl = false;        // changes the tables: what the session knows of them is forgotten
    bool m_ritentabile = false; // the last try failed on an answer (not past the bound)
    QString m_scritta; // as prepared, for the tests' observer
    QByteArray m_sql;
    QStringList m_names;
    std::vector<QByteArray> m_values;
    std::vector<bool> m_null;
    Result m_result;
    int m_row = -1;
    // A read's rows.
    Result m_forma;    // the columns' names and types
    Result m_prima;    // the first row, come with the answer, not yet stepped to
    Result m_corrente; // the current row, from the link
    int m_rigaCorrente = 0;
    bool m_aperto = false; // rows may still come on the link
    bool m_letturaFuori = false; // a read outside a transaction
    int m_colonne = 0;
    std::optional<DbError> m_errore; // the read's refusal, met while its rows were taken
    // Rows taken from the link for another statement's sake, still to be stepped to.
    std::vector<char> m_arena;
    std::vector<std::pair<qint64, int>> m_celle; // per cell: where its text begins, its length (-1: null)
    qint64 m_righeCoda = 0, m_prossimaCoda = 0, m_rigaCoda = -1;
    bool m_inCoda = false; // the current row is one of those
    AttesaFlusso m_flusso; // a long read is a wait of the window
};

} // namespace db::pg
