// The incremental read's SQL: see Pagine.h.

#include "Pagine.h"

#include <QRegularExpression>
#include <QStringList>

namespace db {

QString sqlPagine(const QString &sql, const QString &chiave)
{
    static const QRegularExpression forma(
        QStringLiteral("^\\s*(select\\s.+?\\sfrom\\s+[A-Za-z_\\[\\]\"][^\\s,()]*)(?:\\s+where\\s+(.+?))?\\s+order\\s+by\\s+(.+?)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression altro(QStringLiteral("\\b(join|group|having|union|limit|top|distinct|select)\\b|\\bfrom\\b.*\\bfrom\\b"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression semplice(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QRegularExpressionMatch m = forma.match(sql);
    if (!m.hasMatch() || chiave.isEmpty()) return QString();
    const QString dove = m.captured(2);
    const QString ordine = m.captured(3);
    if (altro.match(m.captured(1).mid(6)).hasMatch() || altro.match(dove).hasMatch() || altro.match(ordine).hasMatch()) return QString();
    const QString k = semplice.match(chiave).hasMatch() ? chiave : u'[' + chiave + u']';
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

QString condizioneRicerca(const QString &filtro, const std::function<QString(const QString &)> &colonna,
                          const QString &ignoraMaiuscole, Params &valori)
{
    // One term: a column, then a like with its pattern or a comparison with a literal.
    static const QRegularExpression termine(
        QStringLiteral("\\s*(\\[[^\\]]+\\]|[A-Za-z_][A-Za-z0-9_]*)\\s*(?:(like)\\s*'((?:[^']|'')*)'|(?:<>|<=|>=|=|<|>)\\s*"
                       "(?:'(?:[^']|'')*'|#[^#']*#|[-+]?[0-9]+(?:\\.[0-9]+)?|true\\b|false\\b|null\\b))\\s*"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression e(QStringLiteral("and\\b"), QRegularExpression::CaseInsensitiveOption);
    QStringList condizioni;
    Params propri;
    qsizetype at = 0;
    while (true) {
        const QRegularExpressionMatch m = termine.match(filtro, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch()) return QString();
        at = m.capturedEnd();
        if (!m.captured(2).isEmpty()) {
            QString testo = m.captured(3);
            testo.replace(QStringLiteral("''"), QStringLiteral("'"));
            const bool prefisso = (testo.endsWith(u'*') || testo.endsWith(u'%'));
            testo.chop(1);
            QString nome = m.captured(1);
            if (nome.startsWith(u'[')) nome = nome.mid(1, nome.size() - 2);
            const QString sql = prefisso && !testo.contains(u'*') && !testo.contains(u'%') ? colonna(nome) : QString();
            if (!sql.isEmpty()) {
                // In the filter only * and % are wildcards: the SQL's _ and the escape itself are letters.
                testo.replace(u'!', QStringLiteral("!!")).replace(u'_', QStringLiteral("!_"));
                const QString nomeValore = QStringLiteral(":pella_ricerca_%1").arg(condizioni.size());
                condizioni << sql + u' ' + ignoraMaiuscole + u' ' + nomeValore + QStringLiteral(" escape '!'");
                setParam(propri, nomeValore, QString(testo + u'%'));
            }
        }
        if (at >= filtro.size()) break;
        const QRegularExpressionMatch y = e.match(filtro, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!y.hasMatch()) return QString();
        at = y.capturedEnd();
    }
    if (condizioni.isEmpty()) return QString();
    valori += propri;
    return QStringLiteral(" and ") + condizioni.join(QStringLiteral(" and "));
}

} // namespace db
