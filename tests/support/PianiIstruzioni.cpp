#include "PianiIstruzioni.h"
#include "TestCore.h"

#include "db/Connection.h"
#include "db/Engine.h"
#include "db/Transaction.h"

#include <QHash>
#include <QRegularExpression>

namespace testing_support {

namespace {

bool legge(const QString &sql)
{
    static const QRegularExpression dml(QStringLiteral("^\\s*(select|update|delete|insert|with)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression interne(QStringLiteral("\\bpg_|set_config|lastval\\(|last_insert_rowid"),
                                            QRegularExpression::CaseInsensitiveOption);
    return dml.match(sql).hasMatch() && !interne.match(sql).hasMatch();
}

// The tables a statement names under another name ("from fattura f"): alias -> table, lower case.
QHash<QString, QString> alias(const QString &sql)
{
    static const QRegularExpression nome(
        QStringLiteral("\\b(?:from|join|update)\\s+\"?(\\w+)\"?(?:\\s+(?:as\\s+)?(\\w+))?"),
        QRegularExpression::CaseInsensitiveOption);
    static const QStringList parole{"where", "set", "inner", "left", "right", "join", "on", "order", "group", "union",
                                    "limit", "having", "cross", "natural", "outer", "as", "using", "window"};
    QHash<QString, QString> out;
    for (auto it = nome.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        const QString a = m.captured(2).toLower();
        if (!a.isEmpty() && !parole.contains(a)) out.insert(a, m.captured(1).toLower());
    }
    return out;
}

// The tables of `tabelle` the plan reads whole.
QStringList intere(const QStringList &piano, const QString &sql, const QStringList &tabelle, bool server)
{
    QStringList grandi;
    for (const QString &t : tabelle) grandi << t.toLower();
    QStringList out;
    if (server) {
        static const QRegularExpression nodo(
            QStringLiteral("(Seq Scan|Index Only Scan|Index Scan)(?: Backward)?(?: using \\S+)? on (\\w+)"));
        for (qsizetype i = 0; i < piano.size(); ++i) {
            const auto m = nodo.match(piano[i]);
            if (!m.hasMatch() || !grandi.contains(m.captured(2).toLower())) continue;
            bool condizione = false;
            for (qsizetype j = i + 1; j < piano.size() && !piano[j].contains(QLatin1String("->")); ++j)
                condizione = condizione || piano[j].contains(QLatin1String("Index Cond:"));
            if (m.captured(1) == QLatin1String("Seq Scan") || !condizione) out << m.captured(2).toLower();
        }
    } else {
        static const QRegularExpression scan(QStringLiteral("^SCAN (\\w+)"));
        const auto nomi = alias(sql);
        for (const QString &riga : piano) {
            const auto m = scan.match(riga);
            if (!m.hasMatch()) continue;
            const QString t = nomi.value(m.captured(1).toLower(), m.captured(1).toLower());
            if (grandi.contains(t)) out << t;
        }
    }
    return out;
}

} // namespace

QStringList tabelleCheCrescono()
{
    return {"fattura", "fattdett", "NotaCreditoRighe", "PreventiTestata", "PreventiRighe", "FatturaPreventiviRighe", "Movimenti",
            "NotaCreditoCaricoRighe", "FatturaScadenze", "finanzia", "Clienti", "Fornitor", "prezziar", "Sequestri", "Vetture"};
}

IstruzioniOsservate::IstruzioniOsservate()
{
    db::osservaIstruzioni([this](const QString &sql, const QVariantList &valori) {
        if (!legge(sql)) return;
        for (const Istruzione &i : std::as_const(m_istruzioni))
            if (i.sql == sql && i.valori == valori) return;
        m_istruzioni.append({sql, valori});
    });
}

IstruzioniOsservate::~IstruzioniOsservate() { ferma(); }

void IstruzioniOsservate::ferma()
{
    if (m_attiva) db::osservaIstruzioni({});
    m_attiva = false;
}

QStringList IstruzioniOsservate::istruzioni() const
{
    QStringList out;
    for (const Istruzione &i : m_istruzioni) out << i.sql;
    return out;
}

QStringList IstruzioniOsservate::piano(db::Connection &c, const Istruzione &i) const
{
    QStringList out;
    const auto st = c.engine().prepare((suServer() ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + i.sql);
    for (int p = 1; p <= st->parameterCount() && p <= i.valori.size(); ++p) st->bind(p, i.valori[p - 1]);
    const int colonna = suServer() ? 0 : 3; // SQLite: id, parent, notused, detail
    while (st->step()) out << st->value(colonna).toString();
    return out;
}

QStringList IstruzioniOsservate::lettureIntere(db::Connection &c, const QStringList &tabelle) const
{
    const auto prima = db::osservaIstruzioni({});
    QStringList out;
    {
        // On the server as the actions read: by key, in a transaction given back untouched.
        db::Transaction t(c, db::Letture::PerChiave);
        for (const Istruzione &i : m_istruzioni) {
            const QStringList p = piano(c, i);
            const QStringList lette = intere(p, i.sql, tabelle, suServer());
            if (!lette.isEmpty())
                out << QStringLiteral("%1 letta intera da: %2\n  piano: %3").arg(lette.join(", "), i.sql, p.join(" | "));
        }
        t.rollback();
    }
    db::osservaIstruzioni(prima);
    return out;
}

QStringList IstruzioniOsservate::piani(db::Connection &c) const
{
    const auto prima = db::osservaIstruzioni({});
    QStringList out;
    {
        db::Transaction t(c, db::Letture::PerChiave);
        for (const Istruzione &i : m_istruzioni) out << piano(c, i);
        t.rollback();
    }
    db::osservaIstruzioni(prima);
    return out;
}

} // namespace testing_support
