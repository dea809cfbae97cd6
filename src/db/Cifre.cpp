#include "Cifre.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace db {

namespace {

// The kinds of the REAL columns as the schema declares them beside each column ("-- cifre:
// importo", "prezzo" or "libere"; `CREATE TABLE` files and upgrades' `ADD COLUMN`), read once from
// the schema the program carries: "tabella.colonna" in lower case -> kind.
struct Dichiarazione {
    QString nome; // as the schema writes it
    Cifre cifre;
};

const QHash<QString, Dichiarazione> &dichiarate()
{
    static const QHash<QString, Dichiarazione> tutte = [] {
        QHash<QString, Dichiarazione> h;
        static const QRegularExpression tabella(QStringLiteral("^\\s*(?:CREATE TABLE|ALTER TABLE)\\s+(?:IF NOT EXISTS\\s+)?\"?(\\w+)\"?"),
                                                QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression colonna(
            QStringLiteral("^\\s*(?:.*ADD COLUMN\\s+)?\"?(\\w+)\"?\\s+REAL\\b.*--\\s*cifre:\\s*(importo|prezzo|libere)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        QStringList file;
        for (const QString &cartella : {QStringLiteral(":/schema"), QStringLiteral(":/schema/upgrades")})
            for (const QString &f : QDir(cartella).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
                file << cartella + u'/' + f;
        for (const QString &percorso : std::as_const(file)) {
            QFile f(percorso);
            if (!f.open(QIODevice::ReadOnly)) continue;
            QString corrente;
            for (const QString &riga : QString::fromUtf8(f.readAll()).split(u'\n')) {
                if (const auto t = tabella.match(riga); t.hasMatch()) corrente = t.captured(1);
                const auto c = colonna.match(riga);
                if (!c.hasMatch() || corrente.isEmpty()) continue;
                const QString tipo = c.captured(2).toLower();
                const Cifre cifre = tipo == u"importo" ? Cifre::Importo : tipo == u"prezzo" ? Cifre::Prezzo : Cifre::Libere;
                const QString nome = corrente + u'.' + c.captured(1);
                h.insert(nome.toLower(), {nome, cifre});
            }
        }
        return h;
    }();
    return tutte;
}

// The largest amount a row, a total or an instalment may hold (a double keeps its cents).
constexpr double kMassimo = 999999999999.99;

// "1234567" as "1.234.567".
QString conGruppi(const QString &intero)
{
    QString out;
    for (qsizetype i = 0; i < intero.size(); ++i) {
        if (i > 0 && (intero.size() - i) % 3 == 0) out += u'.';
        out += intero[i];
    }
    return out;
}

QString testo(double valore, int minimo, int massimo)
{
    if (!std::isfinite(valore) || std::fabs(valore) > kMassimo + 0.005) return QString();
    // Six decimals give back the decimal form of every stored value (cents, four-decimal
    // prices), so the rounding works on what the user typed: 1,005 shows 1,01.
    QString cifre = QString::number(std::fabs(valore), 'f', 6);
    const qsizetype punto = cifre.indexOf(u'.');
    qsizetype interi = punto;
    cifre.remove(punto, 1);
    const qsizetype fine = interi + massimo;
    const bool sopra = cifre.at(fine) >= u'5';
    cifre.truncate(fine);
    // Halves away from zero: the magnitude goes up by one unit of the last decimal kept.
    for (qsizetype i = cifre.size() - 1; sopra; --i) {
        if (i < 0) {
            cifre.prepend(u'1');
            ++interi;
            break;
        }
        if (cifre[i] == u'9') {
            cifre[i] = u'0';
            continue;
        }
        cifre[i] = QChar(cifre[i].unicode() + 1);
        break;
    }
    QString decimali = cifre.mid(interi);
    while (decimali.size() > minimo && decimali.endsWith(u'0')) decimali.chop(1);
    const bool zero = std::all_of(cifre.cbegin(), cifre.cend(), [](QChar c) { return c == u'0'; });
    return (valore < 0 && !zero ? QStringLiteral("-") : QString()) + conGruppi(cifre.left(interi))
           + (decimali.isEmpty() ? QString() : u',' + decimali);
}

} // namespace

Cifre cifreColonna(const QString &tabella, const QString &colonna)
{
    if (tabella.isEmpty() || colonna.isEmpty()) return Cifre::Libere;
    const auto it = dichiarate().constFind((tabella + u'.' + colonna).toLower());
    return it == dichiarate().cend() ? Cifre::Libere : it->cifre;
}

QString testoImporto(double valore) { return testo(valore, 2, 2); }

QString testoPrezzo(double valore) { return testo(valore, 2, 6); }

QString testoCifre(Cifre cifre, double valore)
{
    switch (cifre) {
    case Cifre::Importo: return testoImporto(valore);
    case Cifre::Prezzo: return testoPrezzo(valore);
    case Cifre::Libere: break;
    }
    return QString::number(valore, 'g', 15).replace(u'.', u',');
}

QStringList colonneDichiarate(Cifre cifre)
{
    QStringList out;
    for (const Dichiarazione &d : dichiarate())
        if (d.cifre == cifre) out << d.nome;
    out.sort(Qt::CaseInsensitive);
    return out;
}

} // namespace db
