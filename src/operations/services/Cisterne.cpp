/*
 * Keeps the running stock of the fuel tanks in step with the loads and refuellings that move it.
 * Every change goes through muovi as a relative UPDATE, run inside the transaction that stores,
 * deletes or restores the causing rows. salvaCarico and eliminaCarico read a load through
 * leggiCarico and move its tank by the difference. eliminaCisterna and restituisciLitriVettura
 * handle a whole tank or a whole vehicle, and descrizioneFattura formats a load's invoice label.
 */
#include "Cisterne.h"

#include "db/Connection.h"
#include "db/Transaction.h"

#include <QString>
#include <QVariant>

namespace cisterne {

namespace {

struct Carico {
    bool trovato = false;
    qint64 cisterna = 0;
    double litri = 0;
};

Carico leggiCarico(db::Connection &c, qint64 idCarico)
{
    // One statement: the row is there or not; null litres count 0.
    const QVariant n = c.scalar(QStringLiteral("SELECT count(*) FROM CisterneCarico WHERE ID = :id"), {{":id", idCarico}});
    Carico r;
    if (n.toLongLong() == 0) return r;
    r.trovato = true;
    r.cisterna = c.scalar(QStringLiteral("SELECT COALESCE(Cisterna_ID, 0) FROM CisterneCarico WHERE ID = :id"), {{":id", idCarico}})
                     .toLongLong();
    r.litri = c.scalar(QStringLiteral("SELECT COALESCE(Litri, 0) FROM CisterneCarico WHERE ID = :id"), {{":id", idCarico}}).toDouble();
    return r;
}

} // namespace

int muovi(db::Connection &c, qint64 idCisterna, double litri)
{
    // A missing tank (id below 1) or a zero movement issues no statement and reports 0 rows.
    if (idCisterna < 1 || litri == 0) return 0;
    // Relative: what another workstation added meanwhile stays counted. A stock left empty
    // counts as 0, never swallowing the movement.
    return c.execute(QStringLiteral("UPDATE Cisterne SET Litri = COALESCE(Litri, 0) + :litri WHERE ID = :id"),
                     {{":litri", litri}, {":id", idCisterna}});
}

// The lock is taken through the numbering lock keyed on "Cisterne".
void prendiScorte(db::Connection &c) { c.lockForNumbering(QStringLiteral("Cisterne")); }

double litriCarico(db::Connection &c, qint64 idCarico) { return leggiCarico(c, idCarico).litri; }

EsitoCarico salvaCarico(db::Connection &c, qint64 idCarico, const std::function<bool()> &posta)
{
    return db::inTransaction(c, [&] {
        EsitoCarico e;
        const Carico prima = leggiCarico(c, idCarico);
        // Throwing Annulla rolls back the post and returns e unchanged, with salvato false.
        if (!posta()) throw db::Annulla<EsitoCarico>{e}; // rolled back: nothing stored, nothing moved
        const Carico dopo = leggiCarico(c, idCarico);
        e.cisterna = dopo.cisterna;
        // For example, 100 litres stored before and 130 after move the tank by +30. A new load
        // reads 0 before, so all its litres are added.
        e.differenza = dopo.litri - prima.litri;
        muovi(c, dopo.cisterna, e.differenza);
        e.salvato = true;
        return e;
    });
}

EsitoCarico eliminaCarico(db::Connection &c, qint64 idCarico)
{
    return db::inTransaction(c, [&] {
        EsitoCarico e;
        const Carico carico = leggiCarico(c, idCarico);
        // A load that is not there returns salvato false and moves no stock.
        if (!carico.trovato) return e;
        c.execute(QStringLiteral("DELETE FROM CisterneCarico WHERE ID = :id"), {{":id", idCarico}});
        e.cisterna = carico.cisterna;
        e.differenza = -carico.litri;
        muovi(c, carico.cisterna, e.differenza);
        e.salvato = true;
        return e;
    });
}

Eliminati eliminaCisterna(db::Connection &c, qint64 idCisterna)
{
    return db::inTransaction(c, [&] {
        Eliminati e;
        const db::Params p{{":id", idCisterna}};
        // The loads are deleted before the tank itself. Each count is the number of rows the
        // DELETE reports.
        e.carichi = c.execute(QStringLiteral("DELETE FROM CisterneCarico WHERE Cisterna_ID = :id"), p);
        e.cisterne = c.execute(QStringLiteral("DELETE FROM Cisterne WHERE ID = :id"), p);
        return e;
    });
}

bool lavoraCisterne(db::Connection &c)
{
    // A null option reads as 0, meaning no own tanks.
    return c.scalar(QStringLiteral("SELECT COALESCE(LavoraCisterne, 0) FROM opzioni")).toLongLong() != 0;
}

Restituiti restituisciLitriVettura(db::Connection &c, qint64 idVettura)
{
    // A savepoint inside the fleet list's delete, a transaction of its own otherwise.
    return db::inTransaction(c, [&] {
        Restituiti r;
        if (!lavoraCisterne(c)) {
            return r;
        }
        const db::Params p{{":vettura", idVettura}};
        const QString daRestituire = QStringLiteral(
            "FROM VettureCarburante WHERE VettureCarburante.Vettura_ID = :vettura AND VettureCarburante.Cisterna_ID = Cisterne.ID");
        // The inner join leaves out refuellings from tanks no longer present. With 20 and 30
        // litres from tank A and 10 from a removed tank, litri is 50.
        r.litri = c.scalar(QStringLiteral("SELECT COALESCE(SUM(VettureCarburante.Litri), 0) FROM VettureCarburante INNER JOIN "
                                          "Cisterne ON VettureCarburante.Cisterna_ID = Cisterne.ID "
                                          "WHERE VettureCarburante.Vettura_ID = :vettura"),
                           p)
                      .toDouble();
        // EXISTS limits the UPDATE to tanks this vehicle drew from, and each gets its own sum: in
        // the example above, tank A rises by 50 and cisterne is 1.
        r.cisterne = c.execute(QStringLiteral("UPDATE Cisterne SET Litri = COALESCE(Litri, 0) + "
                                              "(SELECT COALESCE(SUM(VettureCarburante.Litri), 0) ")
                                   + daRestituire + QStringLiteral(") WHERE EXISTS (SELECT 1 ") + daRestituire + u')',
                               p);
        return r;
    });
}

} // namespace cisterne

namespace cisterne {

QString descrizioneFattura(const QString &fornitore, qint64 progressivo, const QDate &dataRegistrazione)
{
    // Supplier "S", number 12 and the date give "S    n° reg.:12    data reg:" followed by the
    // date in dd/MM/yyyy.
    return fornitore + QStringLiteral("    n° reg.:") + QString::number(progressivo) + QStringLiteral("    data reg:")
        + dataRegistrazione.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace cisterne
