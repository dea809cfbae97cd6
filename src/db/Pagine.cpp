// The incremental read's SQL: see Pagine.h.

#include "Pagine.h"
#include "DateTimeText.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <utility>

namespace db {

namespace {

const QRegularExpression::PatternOptions kOpzioni =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;
const QString kNome = QStringLiteral("(?:\\[[^\\]]+\\]|[A-Za-z_][A-Za-z0-9_]*)");

// A like pattern (escaped with "!") for an engine folding ASCII letters alone: every other
// character, and each letter some other character folds to as the filter folds (the Kelvin sign
// to k), becomes "_", one character whatever it is; so it lets through every text the filter's
// fold matches, one code point for one.
QString lettereAscii(const QString &pattern)
{
    static const QSet<char32_t> piegateDaAltre = [] {
        QSet<char32_t> s;
        for (char32_t u = 0x80; u <= 0x10FFFF; ++u) {
            const char32_t f = QChar::toCaseFolded(u);
            if (f < 0x80) s.insert(f);
        }
        return s;
    }();
    QString out;
    const QList<uint> punti = pattern.toUcs4();
    for (qsizetype i = 0; i < punti.size(); ++i) {
        const char32_t u = punti[i];
        if (u == u'!' && i + 1 < punti.size()) { // an escaped character stays as it is
            out += u'!';
            out += QChar(char16_t(punti[++i]));
        } else if (u >= 0x80 || piegateDaAltre.contains(QChar::toCaseFolded(u))) {
            out += u'_';
        } else {
            out += QChar(char16_t(u));
        }
    }
    return out;
}

QString senzaParentesi(QString nome)
{
    if (nome.startsWith(u'[')) nome = nome.mid(1, nome.size() - 2);
    return nome;
}

} // namespace

QStringList tabelleUnite(const QString &from, const std::function<QString(const QString &)> &chiaveDi, QStringList *legami)
{
    // "T [left|inner] join U on T.x = U.key ...", parentheses around the joins as Access writes them.
    static const QRegularExpression primo(QStringLiteral("^\\s*(") + kNome + QStringLiteral(")"), kOpzioni);
    static const QRegularExpression unione(QStringLiteral("\\s+(?:left\\s+(?:outer\\s+)?|inner\\s+)?join\\s+(") + kNome + QStringLiteral(")\\s+on\\s+(")
                                               + kNome + QStringLiteral(")\\.(") + kNome + QStringLiteral(")\\s*=\\s*(") + kNome + QStringLiteral(")\\.(") + kNome + QStringLiteral(")"),
                                           kOpzioni);
    QString testo = from;
    testo.remove(u'(').remove(u')');
    const QRegularExpressionMatch m = primo.match(testo);
    if (!m.hasMatch() || !chiaveDi) return {};
    QStringList tabelle{senzaParentesi(m.captured(1))};
    QStringList uniti;
    qsizetype at = m.capturedEnd();
    const auto presente = [&tabelle](const QString &t) { return tabelle.contains(t, Qt::CaseInsensitive); };
    while (at < testo.size()) {
        const QRegularExpressionMatch u = unione.match(testo, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!u.hasMatch()) {
            if (testo.mid(at).trimmed().isEmpty()) break;
            return {};
        }
        at = u.capturedEnd();
        const QString t = senzaParentesi(u.captured(1));
        const QString chiave = chiaveDi(t);
        if (presente(t) || chiave.isEmpty()) return {};
        // One side is the joined table's key, the other a table before it: a row of it at most
        // for each row of the list.
        const QString a = senzaParentesi(u.captured(2)), ac = senzaParentesi(u.captured(3));
        const QString b = senzaParentesi(u.captured(4)), bc = senzaParentesi(u.captured(5));
        const bool aChiave = a.compare(t, Qt::CaseInsensitive) == 0 && ac.compare(chiave, Qt::CaseInsensitive) == 0 && presente(b);
        const bool bChiave = b.compare(t, Qt::CaseInsensitive) == 0 && bc.compare(chiave, Qt::CaseInsensitive) == 0 && presente(a);
        if (!aChiave && !bChiave) return {};
        tabelle << t;
        uniti << (aChiave ? u.captured(4) + u'.' + u.captured(5) : u.captured(2) + u'.' + u.captured(3));
    }
    if (tabelle.size() < 2) return {};
    if (legami) *legami = uniti;
    return tabelle;
}

namespace {
// "select L from F [where W] order by O": L, F, W, O in captures 1 (with F), 2, 3, 4.
QRegularExpressionMatch formaElenco(const QString &sql)
{
    static const QRegularExpression forma(
        QStringLiteral("^\\s*(select\\s.+?\\sfrom\\s+(.+?))(?:\\s+where\\s+(.+?))?\\s+order\\s+by\\s+(.+?)\\s*;?\\s*$"), kOpzioni);
    return forma.match(sql);
}
} // namespace

QStringList tabelleSql(const QString &sql, const std::function<QString(const QString &)> &chiaveDi, QStringList *legami)
{
    const QRegularExpressionMatch m = formaElenco(sql);
    return m.hasMatch() ? tabelleUnite(m.captured(2), chiaveDi, legami) : QStringList();
}

QString sqlPagine(const QString &sql, const QString &chiave, const std::function<QString(const QString &)> &chiaveDi, bool chiaveSenzaOrdine)
{
    static const QRegularExpression unaTabella(QStringLiteral("^[A-Za-z_\\[\\]\"][^\\s,()]*$"));
    static const QRegularExpression altro(QStringLiteral("\\b(join|group|having|union|limit|top|distinct|select)\\b|\\bfrom\\b.*\\bfrom\\b"),
                                          kOpzioni);
    static const QRegularExpression unisce(QStringLiteral("\\bjoin\\b"), kOpzioni);
    static const QRegularExpression qualificata(QStringLiteral("^(") + kNome + QStringLiteral(")\\.(") + kNome + QStringLiteral(")(?:\\s+(?:asc|desc))?$"), kOpzioni);
    static const QRegularExpression semplice(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    static const QRegularExpression senzaOrdine(QStringLiteral("^\\s*(select\\s.+?\\sfrom\\s+(.+?))(?:\\s+where\\s+(.+?))?\\s*;?\\s*$"), kOpzioni);
    static const QRegularExpression ordina(QStringLiteral("\\border\\s+by\\b"), kOpzioni);
    QRegularExpressionMatch m = formaElenco(sql);
    const bool conOrdine = m.hasMatch();
    if (!conOrdine && chiaveSenzaOrdine && !ordina.match(sql).hasMatch()) m = senzaOrdine.match(sql);
    if (!m.hasMatch() || chiave.isEmpty()) return QString();
    const QString from = m.captured(2).trimmed();
    const QString dove = m.captured(3);
    const QString ordine = conOrdine ? m.captured(4) : QString();
    if (!conOrdine && unisce.match(from).hasMatch()) return QString();
    const QString elenco = m.captured(1).mid(6, m.capturedStart(2) - m.capturedStart(1) - 6);
    if (altro.match(elenco).hasMatch() || altro.match(dove).hasMatch() || altro.match(ordine).hasMatch()) return QString();
    QString k = semplice.match(chiave).hasMatch() ? chiave : u'[' + chiave + u']';
    if (unisce.match(from).hasMatch()) {
        // A join of tables each read by its key: the list's rows are its first table's, one each,
        // and every column is named with its table, the key too.
        const QStringList tabelle = tabelleUnite(from, chiaveDi);
        if (tabelle.isEmpty() || altro.match(QString(from).remove(unisce)).hasMatch()) return QString();
        for (const QString &voce : ordine.split(u',')) {
            const QRegularExpressionMatch q = qualificata.match(voce.trimmed());
            if (!q.hasMatch() || !tabelle.contains(senzaParentesi(q.captured(1)), Qt::CaseInsensitive)) return QString();
        }
        k = (semplice.match(tabelle.first()).hasMatch() ? tabelle.first() : u'[' + tabelle.first() + u']') + u'.' + k;
    } else if (!unaTabella.match(from).hasMatch()) {
        return QString();
    }
    return m.captured(1) + QStringLiteral(" where ") + (dove.isEmpty() ? QString() : u'(' + dove + QStringLiteral(") and ")) + k
           + QStringLiteral(" is not null order by ") + (ordine.isEmpty() ? QString() : ordine + QStringLiteral(", ")) + k;
}

bool OrdinePagine::prepara(const QString &sql, const QString &chiave)
{
    static const QRegularExpression voce(QStringLiteral("^(\\[[^\\]]+\\]|[A-Za-z_][A-Za-z0-9_]*(?:\\.[A-Za-z_][A-Za-z0-9_]*)?)(?:\\s+(asc|desc))?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const qsizetype at = sql.lastIndexOf(QStringLiteral(" order by "));
    voci.clear();
    if (sql.isEmpty() || at < 0) return false;
    prima = sql.left(at);
    ordine = sql.mid(at + 10);
    for (const QString &parte : ordine.split(u',')) {
        const QRegularExpressionMatch m = voce.match(parte.trimmed());
        if (!m.hasMatch()) return false;
        QString campo = m.captured(1);
        if (campo.startsWith(u'[')) campo = campo.mid(1, campo.size() - 2);
        else campo = campo.section(u'.', -1);
        voci.push_back({m.captured(1), campo, m.captured(2).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0});
    }
    // The key closes the order (sqlPagine puts it last), never null there.
    return !voci.empty() && voci.back().campo.compare(chiave, Qt::CaseInsensitive) == 0;
}

std::vector<OrdinePagine::Parte> OrdinePagine::dopoInParti(const QVariantList &ultima, bool nulliPrima) const
{
    // The rows tied with it on the first column and after it by a later one: tied on every column
    // before that one, after it on that one (its nulls where the engine puts them).
    QStringList legate, uguali;
    Params valoriLegate;
    for (size_t i = 0; i < voci.size(); ++i) {
        const Voce &o = voci[i];
        const QVariant &v = ultima[qsizetype(i)];
        const QString oltreValore = QStringLiteral(":pella_dopo_%1").arg(i);
        const QString pari = QStringLiteral(":pella_pari_%1").arg(i);
        if (i > 0) {
            const bool nulliPrimaQui = nulliPrima != o.discendente;
            const QString segno = o.discendente ? QStringLiteral(" < ") : QStringLiteral(" > ");
            QString oltre;
            if (v.isNull()) oltre = nulliPrimaQui ? o.sql + QStringLiteral(" is not null") : QString();
            else if (nulliPrimaQui) oltre = o.sql + segno + oltreValore;
            else oltre = u'(' + o.sql + segno + oltreValore + QStringLiteral(" or ") + o.sql + QStringLiteral(" is null)");
            if (!oltre.isEmpty()) legate << u'(' + QStringList(uguali + QStringList{oltre}).join(QStringLiteral(" and ")) + u')';
            if (!v.isNull() && !oltre.isEmpty()) setParam(valoriLegate, oltreValore, v);
        }
        if (i + 1 == voci.size()) break; // the key: no tie after it
        uguali << (v.isNull() ? QString(o.sql + QStringLiteral(" is null")) : QString(o.sql + QStringLiteral(" = ") + pari));
        if (!v.isNull()) setParam(valoriLegate, pari, v);
    }
    // The first column parts them: the rows from its value on (the tied ones and those beyond it),
    // and the nulls where they come after it; or, after a null, the nulls tied with it and the
    // values where they come after. Each part bounds the column from where an index of the order
    // starts; one "or" of them the server's planner walks from the index's first row instead.
    const Voce &o = voci.front();
    const QVariant &v = ultima.front();
    const bool nulliPrimaQui = nulliPrima != o.discendente;
    const QString valore = QStringLiteral(":pella_dopo_0");
    std::vector<Parte> parti;
    if (!v.isNull()) {
        Params valori = valoriLegate;
        setParam(valori, valore, v);
        QString oltre = o.sql + (o.discendente ? QStringLiteral(" < ") : QStringLiteral(" > ")) + valore;
        if (!legate.isEmpty()) oltre = u'(' + oltre + QStringLiteral(" or ") + legate.join(QStringLiteral(" or ")) + u')';
        // The key alone (never null) needs no bound beside its own comparison.
        parti.push_back({voci.size() == 1 ? oltre : o.sql + (o.discendente ? QStringLiteral(" <= ") : QStringLiteral(" >= ")) + valore
                                                        + QStringLiteral(" and ") + oltre,
                         valori});
        if (!nulliPrimaQui) parti.push_back({o.sql + QStringLiteral(" is null"), {}});
    } else {
        if (!legate.isEmpty()) parti.push_back({legate.size() == 1 ? legate.first() : u'(' + legate.join(QStringLiteral(" or ")) + u')', valoriLegate});
        if (nulliPrimaQui) parti.push_back({o.sql + QStringLiteral(" is not null"), {}});
    }
    return parti;
}

QString OrdinePagine::dopo(const QVariantList &ultima, bool nulliPrima, Params &valori) const
{
    QStringList alternative;
    for (const Parte &p : dopoInParti(ultima, nulliPrima)) {
        alternative << u'(' + p.dove + u')';
        for (const Param &v : p.valori) setParam(valori, v.name, v.value);
    }
    return alternative.isEmpty() ? QStringLiteral(" and 1 = 0") : QStringLiteral(" and (") + alternative.join(QStringLiteral(" or ")) + u')';
}

OrdinePagine OrdinePagine::rovescia(bool nulliPrima, bool nulliEspliciti) const
{
    OrdinePagine r = *this;
    QStringList parti;
    for (size_t i = 0; i < r.voci.size(); ++i) {
        Voce &v = r.voci[i];
        const bool nulliPrimaQui = nulliPrima != v.discendente;
        v.discendente = !v.discendente;
        QString parte = v.sql + (v.discendente ? QStringLiteral(" desc") : QStringLiteral(" asc"));
        // The key is never null: left as the engine puts it, an index of the order serves it backwards.
        if (nulliEspliciti && i + 1 < r.voci.size()) parte += nulliPrimaQui ? QStringLiteral(" nulls last") : QStringLiteral(" nulls first");
        parti << parte;
    }
    r.ordine = parti.join(QStringLiteral(", "));
    return r;
}

namespace {

// A filter of the search boxes' kind read into the page SQL's condition (condizioneRicerca): its
// terms in the filter's order, each value bound under the next number.
class LetturaRicerca {
public:
    LetturaRicerca(const QString &filtro, const std::function<ColonnaRicerca(const QString &)> &colonna, const QString &ignoraMaiuscole,
                   bool qualsiasiValore)
        : filtro(filtro), colonna(colonna), ignoraMaiuscole(ignoraMaiuscole), qualsiasiValore(qualsiasiValore)
    {
    }
    QString leggi(Params &valori);

private:
    static const QRegularExpression &intero();
    bool qui(const QRegularExpression &r, qsizetype &at) const;
    QString valore(const QVariant &v);
    QString condizioneData(const QString &sql, const QString &op, const QString &letterale);
    QString condizioneNumero(const QString &sql, const QString &op, const QString &letterale);
    QString condizioneSiNo(const QString &sql, const QString &op, const QString &letterale);
    QString condizioneConfronto(const QRegularExpressionMatch &m, const QString &nome);
    QString condizioneSimile(const QRegularExpressionMatch &m, const QString &nome);
    QString condizioneTermine(qsizetype &at);
    QString alternative(qsizetype &at);

    const QString &filtro;
    const std::function<ColonnaRicerca(const QString &)> &colonna;
    const QString &ignoraMaiuscole;
    const bool qualsiasiValore;
    Params propri, delGruppo; // the values of the conditions kept, of the alternatives being read
    int numero = 0;
    bool forma = true; // false once the filter is of a shape the page SQL does not read
    bool inAlternativa = false; // the terms being read are joined by "or"
    int quante = 0;    // the terms of the alternatives last read
};

const QRegularExpression &LetturaRicerca::intero()
{
    static const QRegularExpression r(QStringLiteral("^[-+]?[0-9]+$"));
    return r;
}

bool LetturaRicerca::qui(const QRegularExpression &r, qsizetype &at) const
{
    const QRegularExpressionMatch m = r.match(filtro, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (m.hasMatch()) at = m.capturedEnd();
    return m.hasMatch();
}

QString LetturaRicerca::valore(const QVariant &v)
{
    const QString nome = QStringLiteral(":pella_ricerca_%1").arg(numero++);
    setParam(delGruppo, nome, v);
    return nome;
}

// A date compared with a day (and time): the filter reads the column's text as a date, midnight
// when it has no time, and keeps no row whose text is not one; every date's text begins with
// its day, "YYYY-MM-DD". So the rows it keeps are among those whose text is, in the engine's
// order of texts (code point), from its day on (>, >=) or before the day after it (<, <=; before
// the day itself for < midnight): whatever follows the day in the text (a time, "T", nothing).
QString LetturaRicerca::condizioneData(const QString &sql, const QString &op, const QString &letterale)
{
    const QString corpo = letterale.mid(1, letterale.size() - 2);
    DateTimeValue d = readDayFirst(corpo);
    if (!d.isValid()) d = readCanonical(corpo.trimmed());
    if (!d.isValid()) return QString();
    const auto giorno = [](const QDate &g) { return g.isValid() && g.year() <= 9999 ? canonicalDate(g).left(10) : QString(); };
    const bool sotto = op.startsWith(u'<'), sopra = op.startsWith(u'>');
    const QString da = sotto ? QString() : giorno(d.date);
    const QString a = sopra ? QString() : giorno(op == QLatin1String("<") && d.time == QTime(0, 0) ? d.date : d.date.addDays(1));
    QStringList parti;
    if (!da.isEmpty()) parti << sql + QStringLiteral(" >= ") + valore(da);
    if (!a.isEmpty()) parti << sql + QStringLiteral(" < ") + valore(a);
    return parti.size() > 1 ? QString(u'(' + parti.join(QStringLiteral(" and ")) + u')') : parti.value(0);
}

// A whole number: compared as the filter compares (as numbers: exactly below 2^53, which
// doubles hold). A text stored in a number's column the filter compares by its letters or as
// the number it reads: any of them is let through (texts sort after numbers on SQLite).
QString LetturaRicerca::condizioneNumero(const QString &sql, const QString &op, const QString &letterale)
{
    bool ok = false;
    const qint64 n = letterale.toLongLong(&ok);
    if (!ok || !intero().match(letterale).hasMatch() || n <= -(qint64(1) << 53) || n >= (qint64(1) << 53)) return QString();
    const QString c = sql + u' ' + op + u' ' + valore(n);
    if (!qualsiasiValore) return c;
    if (op != QLatin1String("=")) return QString(u'(' + c + QStringLiteral(" or ") + sql + QStringLiteral(" >= '')"));
    // An equality picks a few rows: SQLite reads them from an index of the column, when there
    // is one, rather than walking the list's order (a joined table's column too: the number
    // of the schedule windows' documents). Its planner needs two things for it. The texts let
    // through are told unlikely (a hint, not a condition: they still pass), else it counts
    // them a quarter of the table and walks the order. And the condition must reject nulls
    // outside the "or", else a joined table's column leaves its left join outer, read after
    // the list's own table: `>= n` is true of n and of every text, which sorts after numbers.
    // Without statistics a value most rows share (0, the default) is read so too, and sorted.
    const QString da = valore(n);
    return QString(u'(' + sql + QStringLiteral(" >= ") + da + QStringLiteral(" and (") + c + QStringLiteral(" or likelihood(") + sql
                   + QStringLiteral(" >= '', 0.000001)))"));
}

// A yes/no column held as a number: equal to a whole number as numbers compare, to true or
// false by being other than 0 or 0. A text stored in it (SQLite) the filter reads as false
// unless it says "true": any text is let through.
QString LetturaRicerca::condizioneSiNo(const QString &sql, const QString &op, const QString &letterale)
{
    if (op != QLatin1String("=")) return QString();
    QString c;
    if (letterale.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) c = sql + QStringLiteral(" <> 0");
    else if (letterale.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) c = sql + QStringLiteral(" = 0");
    else if (intero().match(letterale).hasMatch() && letterale.size() < 10) c = sql + QStringLiteral(" = ") + valore(letterale.toLongLong());
    else return QString();
    return qualsiasiValore ? QString(u'(' + c + QStringLiteral(" or ") + sql + QStringLiteral(" >= '')")) : c;
}

// A comparison of column `nome` with a literal: by the column's kind.
QString LetturaRicerca::condizioneConfronto(const QRegularExpressionMatch &m, const QString &nome)
{
    const QString op = m.captured(4), letterale = m.captured(5);
    if (op == QLatin1String("<>")) return QString();
    const ColonnaRicerca c = colonna(nome);
    if (c.sql.isEmpty()) return QString();
    if (c.tipo == ColonnaRicerca::Tipo::Data && letterale.startsWith(u'#')) return condizioneData(c.sql, op, letterale);
    if (c.tipo == ColonnaRicerca::Tipo::Intero) return condizioneNumero(c.sql, op, letterale);
    if (c.tipo == ColonnaRicerca::Tipo::SiNo) return condizioneSiNo(c.sql, op, letterale);
    return QString();
}

// A like of text column `nome` with a pattern: read only when the pattern is a prefix.
QString LetturaRicerca::condizioneSimile(const QRegularExpressionMatch &m, const QString &nome)
{
    QString testo = m.captured(3);
    testo.replace(QStringLiteral("''"), QStringLiteral("'"));
    const bool prefisso = (testo.endsWith(u'*') || testo.endsWith(u'%'));
    testo.chop(1);
    if (!prefisso || testo.contains(u'*') || testo.contains(u'%')) return QString();
    const ColonnaRicerca c = colonna(nome);
    if (c.sql.isEmpty() || c.tipo != ColonnaRicerca::Tipo::Testo) return QString();
    const QString inizio = testo;
    // Every text the like lets through folds to the prefix and more: from the prefix up to it
    // followed by a character above every other.
    const auto intervallo = [&]() -> QString {
        const QString da = valore(inizio);
        const QString a = valore(QString(inizio + c.oltre));
        return c.piegata + QStringLiteral(" >= ") + da + QStringLiteral(" and ") + c.piegata + QStringLiteral(" < ") + a;
    };
    if (c.soloIntervallo && !inAlternativa && !inizio.isEmpty()) return u'(' + intervallo() + u')';
    // In the filter only * and % are wildcards: the SQL's _ and the escape itself are letters.
    testo.replace(u'!', QStringLiteral("!!")).replace(u'_', QStringLiteral("!_"));
    if (c.soloAscii) testo = lettereAscii(testo);
    const QString simile = c.sql + u' ' + ignoraMaiuscole + u' ' + valore(QString(testo + u'%')) + QStringLiteral(" escape '!'");
    if (c.piegata.isEmpty() || inizio.isEmpty()) return simile;
    return u'(' + intervallo() + QStringLiteral(" and ") + simile + u')';
}

// A term's condition, empty when the page SQL cannot check it (left to the filter in memory).
QString LetturaRicerca::condizioneTermine(qsizetype &at)
{
    // One term: a column, then a like with its pattern or a comparison with a literal.
    static const QRegularExpression termine(
        QStringLiteral("\\s*(\\[[^\\]]+\\]|[A-Za-z_][A-Za-z0-9_]*)\\s*(?:(like)\\s*'((?:[^']|'')*)'|(<>|<=|>=|=|<|>)\\s*"
                       "('(?:[^']|'')*'|#[^#']*#|[-+]?[0-9]+(?:\\.[0-9]+)?|true\\b|false\\b|null\\b))\\s*"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = termine.match(filtro, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (!m.hasMatch()) {
        forma = false;
        return QString();
    }
    at = m.capturedEnd();
    QString nome = m.captured(1);
    if (nome.startsWith(u'[')) nome = nome.mid(1, nome.size() - 2);
    if (m.captured(2).isEmpty()) return condizioneConfronto(m, nome);
    return condizioneSimile(m, nome);
}

// Terms joined by "or": the condition of each, or none when one of them has none (its rows
// could be any).
QString LetturaRicerca::alternative(qsizetype &at)
{
    static const QRegularExpression o(QStringLiteral("or\\b"), QRegularExpression::CaseInsensitiveOption);
    QStringList parti;
    const qsizetype da = at;
    const int primoValore = numero;
    inAlternativa = false;
    bool tutte = true;
    do {
        quante = 0;
        parti.clear();
        delGruppo.clear();
        at = da;
        numero = primoValore;
        tutte = true;
        do {
            const QString c = condizioneTermine(at);
            if (!forma) return QString();
            tutte = tutte && !c.isEmpty();
            parti << c;
            ++quante;
        } while (qui(o, at));
        // Read again as terms of an "or" once it is found to be one.
    } while (quante > 1 && !std::exchange(inAlternativa, true));
    inAlternativa = false;
    if (!tutte) return QString();
    propri += delGruppo;
    return parti.size() == 1 ? parti.first() : QString(u'(' + parti.join(QStringLiteral(" or ")) + u')');
}

// A chain of terms or parenthesised alternatives joined by "and", or alternatives alone.
QString LetturaRicerca::leggi(Params &valori)
{
    static const QRegularExpression e(QStringLiteral("and\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression apre(QStringLiteral("\\s*\\("));
    static const QRegularExpression chiude(QStringLiteral("\\)\\s*"));
    QStringList condizioni;
    qsizetype at = 0;
    while (true) {
        QString c;
        if (qui(apre, at)) {
            c = alternative(at);
            if (!forma || !qui(chiude, at)) return QString();
        } else {
            const bool prima = at == 0;
            c = alternative(at);
            // Bare, an "or" binds less than an "and": only a filter that is all one "or" is read so.
            if (!forma || (quante > 1 && (!prima || at < filtro.size()))) return QString();
        }
        if (!c.isEmpty()) condizioni << c;
        if (at >= filtro.size()) break;
        if (!qui(e, at)) return QString();
    }
    if (condizioni.isEmpty()) return QString();
    valori += propri;
    return QStringLiteral(" and ") + condizioni.join(QStringLiteral(" and "));
}

} // namespace

QString condizioneRicerca(const QString &filtro, const std::function<ColonnaRicerca(const QString &)> &colonna,
                          const QString &ignoraMaiuscole, bool qualsiasiValore, Params &valori)
{
    return LetturaRicerca(filtro, colonna, ignoraMaiuscole, qualsiasiValore).leggi(valori);
}

} // namespace db
