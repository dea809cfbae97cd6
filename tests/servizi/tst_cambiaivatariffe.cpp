/*
 * Tests tariffe::cambiaIvaTariffe against a small price list. Each test builds a fresh database
 * with the schema, loads the four tariffs at 10%, changes the chosen ids, then reads each tariff
 * back as one string. The cases cover a new rate, a cleared rate, and a change the database
 * refuses part-way, which must leave every tariff as it was.
 */
#include "tst_cambiaivatariffe.h"

#include "db/DbError.h"
#include "masterdata/services/CambiaIvaTariffe.h"
#include "support/TestCore.h"

#include <QTest>

using namespace testing_support;

namespace {

// Four tariffs with a 10% rate: the fourth is withdrawn and is not among those changed.
void listino(TestDatabase &db)
{
    preparaDati(db.conn(), "insert into prezziar (Id, Descrizione, Prezzo, Sconto, AliquotaIva, Iva_Id, PrezzoCompleto, Annullato) values "
                      "(1, 'Traino', 100, 10, 10, 10, 99, False), (2, 'Fermo', 0, 0, 10, 10, 0, False), "
                      "(3, 'Custodia', 50, 0, 10, 10, 55, False), (4, 'Vecchia', 80, 0, 10, 10, 88, True)");
}

// A tariff as "rate|key|complete price", "-" for null.
QString tariffa(TestDatabase &db, int id)
{
    const db::Params p{{":id", id}};
    auto testo = [&](const char *campo) {
        // The column name goes into the SQL text and the id is bound as a parameter;
        // QString::number drops trailing zeros, so a stored 99 reads "99".
        const QVariant v = db.conn().scalar(QStringLiteral("select %1 from prezziar where Id = :id").arg(QLatin1String(campo)), p);
        return v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble());
    };
    return testo("AliquotaIva") + u'|' + testo("Iva_Id") + u'|' + testo("PrezzoCompleto");
}

} // namespace

void TestServiziCambiaIvaTariffe::aliquotaApplicata()
{
    TestDatabase db(TestDatabase::WithSchema);
    listino(db);
    // The result is the count of tariffs changed; tariff 4 is not in the list and keeps 10|10|88.
    QCOMPARE(tariffe::cambiaIvaTariffe(db.conn(), {1, 2, 3}, 22, 22.0), 3);
    QCOMPARE(tariffa(db, 1), QString("22|22|109.8")); // 100 less 10%, plus 22%
    QCOMPARE(tariffa(db, 2), QString("22|22|0"));     // no price, no complete price
    QCOMPARE(tariffa(db, 3), QString("22|22|61"));
    QCOMPARE(tariffa(db, 4), QString("10|10|88"));
}

void TestServiziCambiaIvaTariffe::senzaAliquota()
{
    TestDatabase db(TestDatabase::WithSchema);
    listino(db);
    QCOMPARE(tariffe::cambiaIvaTariffe(db.conn(), {1, 3}, QVariant(), QVariant()), 2);
    // With no rate, the complete price is the price less its discount: 100 less 10% gives 90, and
    // tariff 3's 50 with no discount stays 50.
    QCOMPARE(tariffa(db, 1), QString("-|-|90"));
    QCOMPARE(tariffa(db, 3), QString("-|-|50"));
}

void TestServiziCambiaIvaTariffe::rigaRifiutataNonCambiaNulla()
{
    TestDatabase db(TestDatabase::WithSchema);
    listino(db);
    // The second tariff is refused by the database, after the first has been written.
    if (suServer()) {
        // The server refuses Id 2 through a plpgsql trigger function; the other engine does it
        // with RAISE(ABORT) in the trigger body.
        db.exec("CREATE FUNCTION rifiuta_tariffa() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'tariffa rifiutata'; END $$ "
                "LANGUAGE plpgsql");
        db.exec("CREATE TRIGGER rifiuta BEFORE UPDATE ON prezziar FOR EACH ROW WHEN (NEW.\"Id\" = 2) EXECUTE FUNCTION "
                "rifiuta_tariffa()");
    } else {
        db.exec("CREATE TRIGGER rifiuta BEFORE UPDATE ON prezziar WHEN NEW.Id = 2 BEGIN SELECT RAISE(ABORT, 'tariffa rifiutata'); "
                "END");
    }
    bool rifiutata = false;
    try {
        tariffe::cambiaIvaTariffe(db.conn(), {1, 2, 3}, 22, 22.0);
    } catch (const db::DbError &e) {
        // Matching the trigger's own message means a failure from any other cause does not count
        // as the refusal.
        rifiutata = e.message().contains("tariffa rifiutata");
    }
    QVERIFY(rifiutata);
    // Tariff 1 was written before the refusal, so its old rate and key here show the whole change
    // was undone.
    for (const int id : {1, 2, 3}) QCOMPARE(tariffa(db, id).section(u'|', 0, 1), QString("10|10"));
    QCOMPARE(tariffa(db, 1), QString("10|10|99"));
    QCOMPARE(tariffa(db, 3), QString("10|10|55"));
    // The connection is usable again: nothing of the failed change is left pending.
    QCOMPARE(preparaDati(db.conn(), "update prezziar set Note = 'ok' where Id = 1"), 1);
}

#include "moc_tst_cambiaivatariffe.cpp"
