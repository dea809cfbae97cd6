#pragma once
// The keys of the instalments one payment touches, as the condition of a statement.
#include "db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace scadenze {

// Up to this many keys are written one by one.
constexpr int kChiaviUnaAUna = 4;

// A condition of Access SQL true where `colonna` holds one of `chiavi`, its values appended to
// `valori` under names beginning with `parametro`. A desk pays or marks a few instalments at a
// time: up to kChiaviUnaAUna each key is its own equality, `(Id = :k0 or Id = :k1)`, and on the
// server each is then looked up through the column's hashed index, whose page only the keys of
// one bucket share. A list (`Connection::inChiavi`) is read through the ordered index instead,
// whose page also holds the neighbouring keys the other desk paying the same customer is adding,
// and the server cancels one of the two. A longer selection is one list: a long "or" is planned
// as a read of the whole index.
inline QString condizioneChiavi(const db::Connection &c, const QString &colonna, const QString &parametro,
                                const QList<qint64> &chiavi, db::Params &valori)
{
    if (chiavi.isEmpty() || chiavi.size() > kChiaviUnaAUna) {
        valori.append({parametro, c.listaChiavi(chiavi)});
        return c.inChiavi(colonna, parametro);
    }
    QStringList uguali;
    for (qsizetype i = 0; i < chiavi.size(); ++i) {
        const QString nome = parametro + QString::number(i);
        uguali << colonna + QStringLiteral(" = ") + nome;
        valori.append({nome, chiavi[i]});
    }
    return u'(' + uguali.join(QStringLiteral(" or ")) + u')';
}

} // namespace scadenze
