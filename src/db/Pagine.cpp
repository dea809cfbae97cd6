// The incremental read's SQL: see Pagine.h.

#include "Pagine.h"

#include <QRegularExpression>
#include <QStringList>

namespace db {

namespace {

const QRegularExpression::PatternOptions kOpzioni =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;
const QString kNome = QStringLiteral("(?:\\[[^\\]]+\\]|[A-Za-z_][A-Za-z0-9_]*)");

QString senzaParentesi(QString nome)
{
    if (nome.startsWith(u'[')) nome = nome.mid(1, nome.size() - 2);
    return nome;
}

} // namespace

QStringList tabelleUnite(const QString &from, const std::function<QString(const QString &)> &chiaveDi)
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
    }
    return tabelle.size() > 1 ? tabelle : QStringList();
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

QStringList tabelleSql(const QString &sql, const std::function<QString(const QString &)> &chiaveDi)
{
    const QRegularExpressionMatch m = formaElenco(sql);
    return m.hasMatch() ? tabelleUnite(m.captured(2), chiaveDi) : QStringList();
}

QString sqlPagine(const QString &sql, const QString &chiave, const std::function<QString(const QString &)> &chiaveDi)
{
    static const QRegularExpression unaTabella(QStringLiteral("^[A-Za-z_\\[\\]\"][^\\s,()]*$"));
    static const QRegularExpression altro(QStringLiteral("\\b(join|group|having|union|limit|top|distinct|select)\\b|\\bfrom\\b.*\\bfrom\\b"),
                                          kOpzioni);
    static const QRegularExpression unisce(QStringLiteral("\\bjoin\\b"), kOpzioni);
    static const QRegularExpression qualificata(QStringLiteral("^(") + kNome + QStringLiteral(")\\.(") + kNome + QStringLiteral(")(?:\\s+(?:asc|desc))?$"), kOpzioni);
    static const QRegularExpression semplice(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QRegularExpressionMatch m = formaElenco(sql);
    if (!m.hasMatch() || chiave.isEmpty()) return QString();
    const QString from = m.captured(2).trimmed();
    const QString dove = m.captured(3);
    const QString ordine = m.captured(4);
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
           + QStringLiteral(" is not null order by ") + ordine + QStringLiteral(", ") + k;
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

QString OrdinePagine::dopo(const QVariantList &ultima, bool nulliPrima, Params &valori) const
{
    QStringList alternative, uguali;
    for (size_t i = 0; i < voci.size(); ++i) {
        const Voce &o = voci[i];
        const QVariant &v = ultima[qsizetype(i)];
        const QString oltreValore = QStringLiteral(":pella_dopo_%1").arg(i);
        const QString pari = QStringLiteral(":pella_pari_%1").arg(i);
        const bool nulliPrimaQui = nulliPrima != o.discendente;
        const QString segno = o.discendente ? QStringLiteral(" < ") : QStringLiteral(" > ");
        QString oltre;
        if (v.isNull()) oltre = nulliPrimaQui ? o.sql + QStringLiteral(" is not null") : QString();
        else if (nulliPrimaQui) oltre = o.sql + segno + oltreValore;
        else oltre = u'(' + o.sql + segno + oltreValore + QStringLiteral(" or ") + o.sql + QStringLiteral(" is null)");
        if (!oltre.isEmpty()) alternative << u'(' + QStringList(uguali + QStringList{oltre}).join(QStringLiteral(" and ")) + u')';
        if (!v.isNull() && !oltre.isEmpty()) setParam(valori, oltreValore, v);
        if (i + 1 == voci.size()) break; // the key: no tie after it
        uguali << (v.isNull() ? QString(o.sql + QStringLiteral(" is null")) : QString(o.sql + QStringLiteral(" = ") + pari));
        if (!v.isNull()) setParam(valori, pari, v);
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

QString condizioneRicerca(const QString &filtro, const std::function<QString(const QString &)> &colonna,
                          const QString &ignoraMaiuscole, Params &valori,
                          const std::function<QString(const QString &)> &piegata, const QString &oltre)
{
    // One term: a column, then a like with its pattern or a comparison with a literal.
    static const QRegularExpression termine(
        QStringLiteral("\\s*(\\[[^\\]]+\\]|[A-Za-z_][A-Za-z0-9_]*)\\s*(?:(like)\\s*'((?:[^']|'')*)'|(?:<>|<=|>=|=|<|>)\\s*"
                       "(?:'(?:[^']|'')*'|#[^#']*#|[-+]?[0-9]+(?:\\.[0-9]+)?|true\\b|false\\b|null\\b))\\s*"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression e(QStringLiteral("and\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression o(QStringLiteral("or\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression apre(QStringLiteral("\\s*\\("));
    static const QRegularExpression chiude(QStringLiteral("\\)\\s*"));
    const auto qui = [&filtro](const QRegularExpression &r, qsizetype &at) {
        const QRegularExpressionMatch m = r.match(filtro, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (m.hasMatch()) at = m.capturedEnd();
        return m.hasMatch();
    };
    Params propri, delGruppo; // the values of the conditions kept, of the alternatives being read
    int numero = 0;
    bool forma = true;
    // A term's condition, empty when the page SQL cannot check it (left to the filter in memory).
    const auto condizione = [&](qsizetype &at) {
        const QRegularExpressionMatch m = termine.match(filtro, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch()) {
            forma = false;
            return QString();
        }
        at = m.capturedEnd();
        if (m.captured(2).isEmpty()) return QString();
        QString testo = m.captured(3);
        testo.replace(QStringLiteral("''"), QStringLiteral("'"));
        const bool prefisso = (testo.endsWith(u'*') || testo.endsWith(u'%'));
        testo.chop(1);
        QString nome = m.captured(1);
        if (nome.startsWith(u'[')) nome = nome.mid(1, nome.size() - 2);
        const QString sql = prefisso && !testo.contains(u'*') && !testo.contains(u'%') ? colonna(nome) : QString();
        if (sql.isEmpty()) return QString();
        const QString inizio = testo;
        // In the filter only * and % are wildcards: the SQL's _ and the escape itself are letters.
        testo.replace(u'!', QStringLiteral("!!")).replace(u'_', QStringLiteral("!_"));
        const int n = numero++;
        const QString nomeValore = QStringLiteral(":pella_ricerca_%1").arg(n);
        setParam(delGruppo, nomeValore, QString(testo + u'%'));
        const QString simile = sql + u' ' + ignoraMaiuscole + u' ' + nomeValore + QStringLiteral(" escape '!'");
        const QString colonnaPiegata = piegata && !inizio.isEmpty() ? piegata(sql) : QString();
        if (colonnaPiegata.isEmpty()) return simile;
        // Every text the like lets through folds to the prefix and more: from the prefix up to it
        // followed by a character above every other.
        const QString da = QStringLiteral(":pella_da_%1").arg(n), a = QStringLiteral(":pella_a_%1").arg(n);
        setParam(delGruppo, da, inizio);
        setParam(delGruppo, a, QString(inizio + oltre));
        return QString(u'(' + colonnaPiegata + QStringLiteral(" >= ") + da + QStringLiteral(" and ") + colonnaPiegata + QStringLiteral(" < ") + a
                       + QStringLiteral(" and ") + simile + u')');
    };
    // Terms joined by "or": the condition of each, or none when one of them has none (its rows
    // could be any).
    int quante = 0;
    const auto alternative = [&](qsizetype &at) {
        QStringList parti;
        quante = 0;
        delGruppo.clear();
        bool tutte = true;
        do {
            const QString c = condizione(at);
            if (!forma) return QString();
            tutte = tutte && !c.isEmpty();
            parti << c;
            ++quante;
        } while (qui(o, at));
        if (!tutte) return QString();
        propri += delGruppo;
        return parti.size() == 1 ? parti.first() : QString(u'(' + parti.join(QStringLiteral(" or ")) + u')');
    };
    // A chain of terms or parenthesised alternatives joined by "and", or alternatives alone.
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

} // namespace db
