#include "Anticipo.h"

#include "Expression.h"
#include "Flusso.h"
#include "Lettori.h"
#include "ParoleSql.h"
#include "Progress.h"

#include "db/Connection.h"
#include "db/Engine.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <thread>

namespace stampa {

namespace {

const QString Cosa = QStringLiteral("La query del report non può essere eseguita.");

// The fields of the main query a text names (not the company's, not the parameter).
QStringList campi(const TextTemplate &t)
{
    QStringList out;
    for (const QString &f : t.fields()) {
        if (f.startsWith(QStringLiteral("ditta."), Qt::CaseInsensitive) || f.compare(QStringLiteral("Parametro"), Qt::CaseInsensitive) == 0)
            continue;
        if (!out.contains(f, Qt::CaseInsensitive)) out << f;
    }
    return out;
}

// True when every cell of the text holds a space between two other letters, whatever its
// fields hold: its letters outside [[...]] and the yes/no words of its fields, which are never
// empty, keep one on each side of a space (a newline is not one). Such a cell is never printed
// unbroken, so no value of its fields can widen its column.
bool sempreConSpazio(const TextTemplate &t)
{
    bool prima = false, spazio = false; // a letter before, and a space after one
    const auto segue = [&](const QString &testo) {
        for (const QChar c : testo) {
            if (c.isSpace()) {
                if (c != u'\n' && prima) spazio = true;
            } else if (spazio) {
                return true;
            } else {
                prima = true;
            }
        }
        return false;
    };
    for (const TextTemplate::Part &p : t.parts) {
        if (p.kind == TextTemplate::Part::Literal && segue(p.text)) return true;
        // A yes/no field prints one of its two words, neither blank: a letter, with its spaces
        // seen as breaking only inside the word (never counted here).
        if (p.kind == TextTemplate::Part::Field && p.format.kind == Format::YesNo && !p.format.yes.trimmed().isEmpty()
            && !p.format.no.trimmed().isEmpty() && segue(QStringLiteral("x")))
            return true;
    }
    return false;
}

// Numbers by value, dates (canonical text, or a date of the server) in their order.
bool minore(const QVariant &a, const QVariant &b)
{
    // A date's canonical text is no number: told by its dashes, not by parsing it (row by row).
    const auto numero = [](const QVariant &v, bool *ok) {
        if (v.typeId() == QMetaType::QString) {
            const QString *s = static_cast<const QString *>(v.constData());
            if (s->size() >= 10 && s->at(4) == u'-' && s->at(7) == u'-') {
                *ok = false;
                return 0.0;
            }
        }
        return v.toDouble(ok);
    };
    bool na = false, nb = false;
    const double x = numero(a, &na), y = numero(b, &nb);
    if (na && nb) return x < y;
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime) return a.toDateTime() < b.toDateTime();
    return a.toString() < b.toString();
}

common::Decimale decimale(const QVariant &v)
{
    const double d = toNumber(v);
    return std::isfinite(d) && std::fabs(d) < 1e26 ? common::Decimale::daDouble(d) : common::Decimale();
}

// The distinct values of one column's fields, read into `cand` (whose columns are named).
void leggiDistinti(db::Connection &conn, const QString &sql, DataSet &cand, bool ascolta)
{
    auto st = esegui(conn, sql, Cosa, ascolta);
    std::vector<QVariant> cells(size_t(cand.columns.size()));
    while (passo(conn, *st, ascolta)) {
        st->readRow(cells.data());
        cand.rows.emplace_back(cells.data(), int(cells.size()));
    }
}

// The statements that ask the figures of one report, written for its archive, and what each
// part of the rows gave. Written at construction; `leggi` runs them and puts the answers together.
class Figure {
public:
    Figure(db::Connection &conn, const QString &accessSql, const Template &t);
    Anticipo leggi(const std::function<void()> &intanto);

private:
    // A field read by the aggregate's rows, or a calculation worked out once a row there: its
    // name in the aggregate. `aggregati`: how many aggregates name it.
    QString letto(const QString &f, int aggregati);
    // A value compared by its exact text, as the layout tells its groups and prints its cells
    // apart (not ignoring case as the column's own collation does, which is also slower to sort;
    // the server's ucs_basic is its byte order, quoted names being lowered on the way there).
    QString testoEsatto(const QString &v) const
    {
        return m_server ? QStringLiteral("CAST((%1) AS TEXT) COLLATE ucs_basic").arg(v) : QStringLiteral("(%1) COLLATE BINARY").arg(v);
    }
    // A field, or a calculation's SQL over the fields.
    QString valore(const QString &f) const
    {
        const auto c = m_calcoli.find(f.toLower());
        return c == m_calcoli.end() ? f : c->sql;
    }
    void scriviSomme();
    QString sommeSu(const QString &parte) const;
    void scriviDistinti(Anticipo &out);
    void leggiSomme(db::Connection &c, bool ascolta, size_t parte);
    void unisciSomme(Anticipo &out);
    void unisciDistinti(Anticipo &out, const std::function<bool(int)> &fatta);

    db::Connection &m_conn;
    const Block &m_main;
    const bool m_server;
    const QString m_query;
    const QHash<QString, CalcoloSql> m_calcoli; // the row's calculations the table prints or totals
    // The aggregate: what its rows read (fields, and each calculation once), its columns, the
    // group's key, where each column's extremes are (the first of two columns, -1: none).
    QStringList m_letti, m_colonne;
    QHash<QString, QString> m_nomeDelCalcolo;
    int m_inOgniAggregato = 0, m_unaVolta = 0; // fields read a row by the calculations, written each way
    QString m_gruppo;
    std::vector<int> m_estremi;
    QStringList m_stampate; // the conditions of the rows the table prints
    QStringList m_partiQuery;
    int m_primaSomma = 1;
    bool m_ammontari = false, m_ridotta = false;
    QStringList m_sqlParti;
    // The distinct values of a column: a statement for each part of the rows, and what each read.
    struct Distinti {
        size_t colonna;
        QStringList sql;
        std::vector<DataSet> parti;
        std::vector<int> posti; // of each among the statements read beside (-1: not started)
    };
    std::vector<Distinti> m_distinti;
    // The aggregate of one part of the rows. Each group by its exact text.
    struct Parziale {
        qint64 righe = 0;
        std::vector<std::pair<QString, std::vector<common::Decimale>>> somme;
        std::vector<common::Decimale> totale; // brought down to one row: the table's
        std::vector<QVariant> minimi, massimi;
    };
    std::vector<Parziale> m_parziali;
};

Figure::Figure(db::Connection &conn, const QString &accessSql, const Template &t)
    : m_conn(conn), m_main(*tabellaPrincipale(t)), m_server(conn.onServer()), m_query(senzaOrdine(conn.translate(accessSql))),
      m_calcoli(calcoliSql(t, conn.onServer()).value_or(QHash<QString, CalcoloSql>()))
{
    scriviSomme();
}

QString Figure::letto(const QString &f, int aggregati)
{
    const auto c = m_calcoli.find(f.toLower());
    if (c == m_calcoli.end()) {
        if (!m_letti.contains(f, Qt::CaseInsensitive)) m_letti << f;
        return f;
    }
    m_inOgniAggregato += aggregati * c->letture;
    QString &nome = m_nomeDelCalcolo[f.toLower()];
    if (nome.isEmpty()) {
        m_unaVolta += c->letture;
        nome = QStringLiteral("pella_calcolo_%1").arg(m_nomeDelCalcolo.size());
        m_letti << QStringLiteral("%1 AS %2").arg(c->sql, nome);
    }
    return nome;
}

// One pass of the archive over the rows: how many, the totals of each group, the extremes of
// each amount or date printed alone in its column; on the file cut into parts.
void Figure::scriviSomme()
{
    m_gruppo = m_main.groupBy.bareField();
    m_colonne << QStringLiteral("COUNT(*)");
    if (!m_gruppo.isEmpty()) {
        m_letti << QStringLiteral("%1 AS pella_gruppo").arg(testoEsatto(m_gruppo));
        m_colonne.prepend(QStringLiteral("pella_gruppo"));
    }
    for (const QString &f : m_main.totals) m_colonne << QStringLiteral("SUM(%1)").arg(letto(f, 1));
    m_estremi.assign(m_main.columns.size(), -1);
    for (size_t c = 0; c < m_main.columns.size(); ++c) {
        const Column &col = m_main.columns[c];
        const QStringList f = campi(col.value);
        if (f.size() != 1 || (col.format.kind != Format::Money && col.format.kind != Format::Date)) continue;
        m_estremi[c] = int(m_colonne.size());
        const QString v = letto(f.front(), 2);
        m_colonne << QStringLiteral("MIN(%1)").arg(v) << QStringLiteral("MAX(%1)").arg(v);
    }
    // The rows the table prints ("solo se", "escludi se"): a field set is one neither null, nor
    // blank, nor zero, nor false, as near as the archive can say it (the rows check it).
    const auto impostato = [](const QString &f) {
        return QStringLiteral("(%1 IS NOT NULL AND TRIM(CAST(%1 AS TEXT)) NOT IN ('', '0', '0.0', 'false'))").arg(f);
    };
    if (!m_main.onlyIf.isEmpty()) m_stampate << impostato(m_main.onlyIf);
    if (!m_main.skipIf.isEmpty()) m_stampate << QStringLiteral("NOT ") + impostato(m_main.skipIf);
    if (m_letti.isEmpty()) m_letti << QStringLiteral("*");
    // SQLite reads a statement on one processor: on the file the rows are cut into parts read side
    // by side, each part's groups then added up with the others' of the same key. The server
    // shares a statement's work among its own processes.
    if (!m_server) m_partiQuery = partiDellaQuery(m_conn, m_query, int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)));
    if (m_partiQuery.isEmpty()) m_partiQuery << m_query;
    m_primaSomma = m_gruppo.isEmpty() ? 1 : 2;
    // Read whole, the groups are brought down to one row by the archive: the rows, the groups,
    // each total's sum, smallest and largest (an amount, whose text grows as it goes away from
    // zero: the widest sums are these), the extremes of the extremes. Tens of thousands of
    // groups then never travel.
    m_ammontari = !m_gruppo.isEmpty();
    for (const QString &t : m_main.totals)
        for (const Column &col : m_main.columns)
            if (col.value.bareField().compare(t, Qt::CaseInsensitive) == 0 && col.format.kind != Format::Money) m_ammontari = false;
    m_ridotta = m_ammontari && m_partiQuery.size() == 1;
    QStringList sopra{QStringLiteral("SUM(pella_a1)"), QStringLiteral("COUNT(*)")};
    for (int t = 0; t < m_main.totals.size(); ++t) sopra << QStringLiteral("SUM(pella_a%1), MIN(pella_a%1), MAX(pella_a%1)").arg(m_primaSomma + t);
    for (int e : m_estremi)
        if (e >= 0) sopra << QStringLiteral("MIN(pella_a%1), MAX(pella_a%2)").arg(e).arg(e + 1);
    for (const QString &q : m_partiQuery)
        m_sqlParti << (m_ridotta ? QStringLiteral("SELECT %1 FROM (%2) AS gruppi").arg(sopra.join(QStringLiteral(", ")), sommeSu(q)) : sommeSu(q));
    m_parziali.resize(size_t(m_sqlParti.size()));
}

// The aggregate over one part of the rows. Read from the query first, kept apart by SQLite's
// LIMIT -1: it then leaves out the query's joins that give none of its fields (it keeps every join
// of an aggregate query), which are most of the work over millions of rows, and works each
// calculation out once. The server leaves the joins out by itself, and adds up in parallel what
// is not kept apart; kept apart (OFFSET 0) only where the calculations, written in each aggregate,
// would read many more fields a row than once (each read there a conversion through text).
QString Figure::sommeSu(const QString &parte) const
{
    const bool aParte = !m_server || m_inOgniAggregato - m_unaVolta > 12;
    const QString dove = m_stampate.isEmpty() ? QString() : QStringLiteral(" WHERE ") + m_stampate.join(QStringLiteral(" AND "));
    const QString righe = QStringLiteral("SELECT %1 FROM (%2) AS righe%3%4")
                              .arg(m_letti.join(QStringLiteral(", ")), parte, dove,
                                   aParte ? (m_server ? QStringLiteral(" OFFSET 0") : QStringLiteral(" LIMIT -1")) : QString());
    QStringList nominate; // named, for the row the groups are brought down to
    for (qsizetype i = 0; i < m_colonne.size(); ++i) nominate << QStringLiteral("%1 AS pella_a%2").arg(m_colonne[i]).arg(i);
    return QStringLiteral("SELECT %1 FROM (%2) AS anticipo%3")
        .arg(nominate.join(QStringLiteral(", ")), righe, m_gruppo.isEmpty() ? QString() : QStringLiteral(" GROUP BY pella_gruppo"));
}

// The distinct values of the other columns that have no space inside, the only ones that may be
// printed unbroken (up to 200.000, shared among the parts: past them, a guess that the rows
// check).
void Figure::scriviDistinti(Anticipo &out)
{
    constexpr qsizetype MassimoDistinti = 200000;
    for (size_t c = 0; c < m_main.columns.size(); ++c) {
        if (m_estremi[c] >= 0) continue;
        DataSet &cand = out.candidati[c];
        cand.present = true;
        const QStringList f = campi(m_main.columns[c].value);
        if (f.isEmpty()) continue;                                // the same text on every row: one candidate once the rows are counted
        if (sempreConSpazio(m_main.columns[c].value)) continue; // never unbroken: none
        QStringList senzaSpazi, scelti, esatti;
        for (const QString &n : f) {
            cand.addColumn(n, db::FieldType::Unknown);
            // Told apart by their exact text, each variant printed as it is written: the server
            // keeps each value's own type (one row of each text), SQLite's binary text is its own.
            scelti << QStringLiteral("%1 AS %2").arg(m_server ? valore(n) : testoEsatto(valore(n)), n);
            esatti << testoEsatto(valore(n));
            // Not LIKE: SQLite's is the program's own, with its case folding, slower row by row.
            // On the server a date reads as its canonical text, whose space it never prints.
            senzaSpazi << (m_server ? QStringLiteral("(%1 IS NULL OR STRPOS(TRIM(CAST(%1 AS TEXT)), ' ') = 0 "
                                                     "OR CAST(%1 AS TEXT) ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$')")
                                    : QStringLiteral("(%1 IS NULL OR INSTR(TRIM(CAST(%1 AS TEXT)), ' ') = 0)"))
                              .arg(valore(n));
        }
        const QString modo = m_server ? QStringLiteral("DISTINCT ON (%1)").arg(esatti.join(QStringLiteral(", "))) : QStringLiteral("DISTINCT");
        Distinti d{c, {}, {}, {}};
        for (const QString &q : m_partiQuery) {
            d.sql << QStringLiteral("SELECT %1 %2 FROM (%3) AS anticipo WHERE %4 LIMIT %5")
                         .arg(modo, scelti.join(QStringLiteral(", ")), q, (m_stampate + senzaSpazi).join(QStringLiteral(" AND ")))
                         .arg((MassimoDistinti + m_partiQuery.size() - 1) / m_partiQuery.size());
            d.parti.push_back(cand);
        }
        m_distinti.push_back(std::move(d));
    }
}

// The aggregate of one part of the rows, on `c`: `ascolta` false on a thread of its own (the
// windows not touched).
void Figure::leggiSomme(db::Connection &c, bool ascolta, size_t parte)
{
    Parziale &p = m_parziali[parte];
    p = Parziale();
    p.minimi.assign(m_estremi.size(), QVariant());
    p.massimi.assign(m_estremi.size(), QVariant());
    auto st = esegui(c, m_sqlParti[qsizetype(parte)], Cosa, ascolta);
    const int totali = int(m_main.totals.size());
    if (m_ridotta) {
        if (!passo(c, *st, ascolta)) return;
        p.righe = st->value(0).toLongLong();
        if (st->value(1).toLongLong() == 0) return; // no groups
        std::vector<common::Decimale> minime, massime;
        int i = 2;
        for (int t = 0; t < totali; ++t, i += 3) {
            p.totale.push_back(decimale(st->value(i)));
            minime.push_back(decimale(st->value(i + 1)));
            massime.push_back(decimale(st->value(i + 2)));
        }
        p.somme = {{QStringLiteral("minime"), minime}, {QStringLiteral("massime"), massime}};
        for (size_t k = 0; k < m_estremi.size(); ++k) {
            if (m_estremi[k] < 0) continue;
            p.minimi[k] = st->value(i);
            p.massimi[k] = st->value(i + 1);
            i += 2;
        }
        return;
    }
    while (passo(c, *st, ascolta)) {
        p.righe += st->value(m_primaSomma - 1).toLongLong();
        if (m_gruppo.isEmpty() && st->value(0).toLongLong() == 0) break; // no rows, no group
        std::vector<common::Decimale> somme;
        for (int i = 0; i < totali; ++i) somme.push_back(decimale(st->value(m_primaSomma + i)));
        p.somme.emplace_back(m_gruppo.isEmpty() ? QString() : st->value(0).toString(), std::move(somme));
        for (size_t k = 0; k < m_estremi.size(); ++k) {
            if (m_estremi[k] < 0) continue;
            const QVariant lo = st->value(m_estremi[k]), hi = st->value(m_estremi[k] + 1);
            if (!lo.isNull() && (p.minimi[k].isNull() || minore(lo, p.minimi[k]))) p.minimi[k] = lo;
            if (!hi.isNull() && (p.massimi[k].isNull() || minore(p.massimi[k], hi))) p.massimi[k] = hi;
        }
    }
}

Anticipo Figure::leggi(const std::function<void()> &intanto)
{
    Anticipo out;
    out.candidati.resize(m_main.columns.size());
    scriviDistinti(out);
    // Declared after what its readers fill: stopped and waited for before those go.
    LettureAccanto accanto(m_conn);
    int avviate = 0;
    // Where each statement stands among those started beside the caller's (-1: not started).
    const auto avvia = [&](std::function<void(db::Connection &)> lettura) { return accanto.avvia(std::move(lettura)) ? avviate++ : -1; };
    // Cut in parts, or with work of the caller's to do meanwhile, the aggregate too is read beside
    // it, first (it takes the longest).
    std::vector<int> partiAccanto(m_parziali.size(), -1);
    if (intanto || m_parziali.size() > 1)
        for (size_t i = 0; i < m_parziali.size(); ++i) partiAccanto[i] = avvia([this, i](db::Connection &c) { leggiSomme(c, false, i); });
    for (Distinti &d : m_distinti)
        for (qsizetype i = 0; i < d.sql.size(); ++i)
            d.posti.push_back(avvia([&d, i](db::Connection &c) { leggiDistinti(c, d.sql[i], d.parti[size_t(i)], false); }));
    if (intanto) intanto();
    for (size_t i = 0; i < m_parziali.size(); ++i)
        if (partiAccanto[i] < 0) leggiSomme(m_conn, true, i);
    const std::vector<bool> daRifare = accanto.attendi();
    const auto fatta = [&daRifare](int posto) { return posto >= 0 && !daRifare[size_t(posto)]; };
    for (size_t i = 0; i < m_parziali.size(); ++i)
        if (partiAccanto[i] >= 0 && !fatta(partiAccanto[i])) leggiSomme(m_conn, true, i);
    unisciSomme(out);
    unisciDistinti(out, fatta);
    return out;
}

// The parts' sums added up by group, their extremes compared, and the candidates of the columns
// whose widest values are their extremes.
void Figure::unisciSomme(Anticipo &out)
{
    std::vector<QVariant> minimi(m_estremi.size()), massimi(m_estremi.size());
    QHash<QString, size_t> gruppi;
    for (Parziale &p : m_parziali) {
        out.righe += p.righe;
        out.totale = std::move(p.totale);
        for (auto &[chiave, somme] : p.somme) {
            const auto g = gruppi.constFind(chiave);
            if (g == gruppi.constEnd()) {
                gruppi.insert(chiave, out.somme.size());
                out.somme.push_back(std::move(somme));
                continue;
            }
            for (size_t t = 0; t < somme.size(); ++t) out.somme[*g][t] += somme[t];
        }
        for (size_t c = 0; c < m_estremi.size(); ++c) {
            if (!p.minimi[c].isNull() && (minimi[c].isNull() || minore(p.minimi[c], minimi[c]))) minimi[c] = p.minimi[c];
            if (!p.massimi[c].isNull() && (massimi[c].isNull() || minore(massimi[c], p.massimi[c]))) massimi[c] = p.massimi[c];
        }
    }
    // Read in parts, the groups added up are brought down the same way.
    if (m_ammontari && !m_ridotta && !out.somme.empty()) {
        std::vector<common::Decimale> totale(size_t(m_main.totals.size())), minime = out.somme.front(), massime = out.somme.front();
        for (const auto &somme : out.somme)
            for (size_t t = 0; t < somme.size(); ++t) {
                totale[t] += somme[t];
                minime[t] = std::min(minime[t], somme[t]);
                massime[t] = std::max(massime[t], somme[t]);
            }
        out.somme = {minime, massime};
        out.totale = totale;
    }
    // The smallest and the largest of every group's: an amount with more digits, or with a sign,
    // prints wider (the font's digits are all as wide), a date as wide as any other; a wider value
    // than these is caught by the rows.
    for (size_t c = 0; c < m_estremi.size(); ++c) {
        if (m_estremi[c] < 0 || minimi[c].isNull()) continue;
        DataSet &cand = out.candidati[c];
        cand.present = true;
        cand.addColumn(campi(m_main.columns[c].value).front(), db::FieldType::Unknown);
        cand.rows.emplace_back(&minimi[c], 1);
        cand.rows.emplace_back(&massimi[c], 1);
    }
    for (size_t c = 0; c < m_main.columns.size(); ++c)
        if (m_estremi[c] < 0 && campi(m_main.columns[c].value).isEmpty() && out.righe > 0) out.candidati[c].rows.emplace_back(0);
}

// Each part's distinct values, those of another part's text once; a part its reader did not read
// (`fatta` false) read here.
void Figure::unisciDistinti(Anticipo &out, const std::function<bool(int)> &fatta)
{
    for (Distinti &di : m_distinti) {
        DataSet &cand = out.candidati[di.colonna];
        QSet<QString> visti;
        for (size_t i = 0; i < di.parti.size(); ++i) {
            DataSet &parte = di.parti[i];
            if (!fatta(di.posti[i])) {
                parte.rows.clear();
                leggiDistinti(m_conn, di.sql[qsizetype(i)], parte, true);
            }
            for (int r = 0; r < parte.rowCount(); ++r) {
                if (di.parti.size() > 1) {
                    QString chiave;
                    for (int k = 0; k < parte.columns.size(); ++k) {
                        const QVariant v = parte.value(r, k);
                        chiave += v.isNull() ? QStringLiteral("\x01") : v.toString();
                        chiave += u'\0';
                    }
                    if (visti.contains(chiave)) continue;
                    visti.insert(chiave);
                }
                cand.rows.push_back(std::move(parte.rows[size_t(r)]));
            }
            parte = DataSet();
        }
    }
}

} // namespace

Anticipo anticipoDallePrime(RigheInArrivo &righe, const Template &t, int quante)
{
    righe.leggiFino(quante - 1);
    const DataSet &set = righe.rows();
    DataSet vista;
    vista.present = true;
    vista.base = &set;
    for (int c = 0; c < set.columns.size(); ++c) vista.addColumn(set.columns[c], set.types[size_t(c)]);
    // Only the rows the table prints ("solo se", "escludi se") size its columns, as the archive's
    // figures count only those.
    const Block &tabella = *tabellaPrincipale(t);
    const auto impostato = [&set](const QString &campo, int r) {
        const int c = set.indexOf(campo);
        return c >= 0 && !isBlank(set.value(r, c), set.types[size_t(c)]);
    };
    for (int r = 0; r < set.rowCount(); ++r)
        if ((tabella.onlyIf.isEmpty() || impostato(tabella.onlyIf, r)) && (tabella.skipIf.isEmpty() || !impostato(tabella.skipIf, r)))
            vista.pick.push_back(r);
    // Each calculation of each row from the row's fields and the calculations before it.
    const int proprie = int(vista.columns.size());
    for (size_t k = 0; k < t.calcs.size(); ++k) {
        Expression::Context ctx;
        ctx.rows = 1;
        ctx.value = [&vista, proprie, k](const QString &name, int row) {
            const int c = vista.indexOf(name);
            if (c >= 0 && (c < proprie || size_t(c - proprie) < k)) return toNumber(vista.value(row, c));
            return 0.0;
        };
        std::vector<double> valori;
        for (int r = 0; r < vista.rowCount(); ++r) valori.push_back(t.calcs[k].expression.evaluate(ctx, r));
        vista.addColumn(t.calcs[k].name, db::FieldType::Float);
        vista.computed.push_back(std::move(valori));
    }
    Anticipo out;
    out.righe = vista.rowCount();
    out.candidati.assign(tabellaPrincipale(t)->columns.size(), vista);
    return out;
}

Anticipo anticipo(db::Connection &conn, const QString &accessSql, const Template &t, const std::function<void()> &intanto)
{
    avanzamento().passo(Fase::Lettura);
    return Figure(conn, accessSql, t).leggi(intanto);
}

} // namespace stampa
