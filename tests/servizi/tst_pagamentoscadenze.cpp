/*
 * Tests the instalment payment desk. A workstation opens a selection for a customer or supplier,
 * adds or removes instalments, then pays them all at once with a date and an optional method, bank
 * and details. The selection lives in TempFatturaScadenzeCumulativo keyed by workstation name.
 * Each chosen instalment also carries a TemporaneaSelezionata mark in FatturaScadenze that every
 * workstation sees. When DuplicaFatturazioneInPrimaNota is on, paying also writes or rewrites one
 * finanzia row per instalment, each pointing at the other. Helpers seed documents and instalments,
 * read back an instalment's state and install refusing triggers, so the tests can check that a
 * failed action changes nothing.
 */
#include "tst_pagamentoscadenze.h"

#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Query.h"
#include "documenti/services/PagamentoScadenze.h"
#include "support/TestCore.h"

#include <QTest>

#include <cmath>
#include <functional>

using namespace testing_support;
using pagamenti::Parte;

namespace {

// Two workstation names; the selection table stores them in NomeComputer, which several tests
// count by.
const QString kQui = QStringLiteral("UFFICIO1");
const QString kAltra = QStringLiteral("MAGAZZINO");

// Inserts a document dated 10 January 2026 with number 1. With carico it is a purchase with the
// party in Fornitore_ID; otherwise it is a sale with the party in Cliente_ID. The other party
// column gets 0, and the new key is returned.
qint64 documentoPagamenti(TestDatabase &db, bool carico, bool nota, qint64 parte)
{
    preparaDati(db.conn(), QStringLiteral("insert into fattura (Carico, FattNota, Cliente_ID, Fornitore_ID, Num, Data) values "
                                     "(:carico, :nota, :cliente, :fornitore, 1, :data)"),
                      {{":carico", carico},
                       {":nota", nota},
                       {":cliente", carico ? 0 : parte},
                       {":fornitore", carico ? parte : 0},
                       {":data", QDate(2026, 1, 10)}});
    return db.conn().lastInsertId();
}

qint64 rata(TestDatabase &db, qint64 doc, const QString &tipo, qint64 parte, double importo, const QDate &scadenza)
{
    // Kinds C and B put the party on the supplier side, any other kind on the customer side. Every
    // instalment starts unpaid with method 4, bank 5 and "vecchi dettagli", so the tests can see
    // whether a payment kept or replaced them. Operazione is "Rata del" plus the due date, which
    // the cash-book row is expected to copy.
    const bool fornitore = tipo == "C" || tipo == "B";
    preparaDati(db.conn(), QStringLiteral("insert into FatturaScadenze (Fattura_ID, Cliente_id, Fornitore_id, Tipo, Importo, DataScadenza, "
                                     "Operazione, ModPagamento_Id, Banca_ID, Dettagli, Pagato) values (:doc, :cliente, :fornitore, "
                                     ":tipo, :importo, :scadenza, :op, 4, 5, 'vecchi dettagli', 0)"),
                      {{":doc", doc},
                       {":cliente", fornitore ? 0 : parte},
                       {":fornitore", fornitore ? parte : 0},
                       {":tipo", tipo},
                       {":importo", importo},
                       {":scadenza", scadenza},
                       {":op", QStringLiteral("Rata del %1").arg(scadenza.toString("dd/MM/yyyy"))}});
    return db.conn().lastInsertId();
}

void opzione(TestDatabase &db, bool duplica)
{
    // Whether paying also writes the cash book (finanzia); with it off, pagaDueDiTre finds no
    // finanzia row.
    preparaDati(db.conn(), QStringLiteral("update opzioni set DuplicaFatturazioneInPrimaNota = :d"), {{":d", duplica}});
}

// Customer 7: an invoice with three instalments (100 + 150 + 100), a credit note with one; customer 8 one.
struct Archivio {
    qint64 fattura = 0;
    // The invoice's three instalment keys in due-date order, the order the open-instalments query
    // must return them.
    QList<qint64> rate;
    // Instalment keys, not document keys: the credit note's single instalment (40) and customer
    // 8's (70).
    qint64 nota = 0, altroCliente = 0;
};

Archivio archivioPagamenti(TestDatabase &db)
{
    Archivio a;
    a.fattura = documentoPagamenti(db, false, false, 7);
    a.rate << rata(db, a.fattura, "F", 7, 100, QDate(2026, 2, 28)) << rata(db, a.fattura, "F", 7, 150, QDate(2026, 3, 31))
           << rata(db, a.fattura, "F", 7, 100, QDate(2026, 4, 30));
    a.nota = rata(db, documentoPagamenti(db, false, true, 7), "N", 7, 40, QDate(2026, 2, 1));
    a.altroCliente = rata(db, documentoPagamenti(db, false, false, 8), "F", 8, 70, QDate(2026, 2, 1));
    return a;
}

// Runs the open-instalments query for one party and returns the keys in the query's own order, so
// comparisons also check the order.
QList<qint64> aperte(TestDatabase &db, Parte parte, qint64 id)
{
    db::Query q(&db.conn());
    q.setSql(pagamenti::sqlScadenzeAperte(parte));
    q.bind(":parte", id);
    q.open();
    QList<qint64> r;
    for (q.first(); !q.eof(); q.next()) r << q.fieldByName("Id").asLargeInt();
    return r;
}

struct StatoPagamenti {
    bool pagato = false, selezionata = false;
    QString pagamento, dettagli;
    qint64 modpag = 0, banca = 0, finanzia = 0;
};

StatoPagamenti stato(TestDatabase &db, qint64 id)
{
    db::Query q(&db.conn());
    q.setSql("select * from FatturaScadenze where Id = :id");
    q.bind(":id", id);
    q.open();
    const db::Field p = q.fieldByName("DataPagamento");
    // DataPagamento becomes dd/MM/yyyy, or empty when null, so an unpaid instalment shows an empty
    // pagamento.
    return {q.fieldByName("Pagato").asBoolean(), q.fieldByName("TemporaneaSelezionata").asBoolean(),
            p.isNull() ? QString() : p.asDateTime().date().toString("dd/MM/yyyy"), q.fieldByName("Dettagli").asString(),
            q.fieldByName("ModPagamento_Id").asLargeInt(), q.fieldByName("Banca_ID").asLargeInt(),
            q.fieldByName("Finanzia_id").asLargeInt()};
}

// Returns the first value of the first row as an integer. It is used for counts and, in
// selezioneRifiutataNonCambiaNulla, to read a single Scadenza_Id.
qint64 contaPagamenti(TestDatabase &db, const QString &sql) { return db.scalar(sql).toLongLong(); }

// The engine refuses `evento` ("update", "delete") on `tabella`, on every row or, with `id`, on
// that row only.
void rifiuta(TestDatabase &db, const QString &evento, const QString &tabella, qint64 id = 0)
{
    // On the server the refusal is a PostgreSQL function plus a row trigger on the lowercased
    // table name; otherwise it is a SQLite trigger whose raise(abort) fails the statement. Both
    // use the fixed name rifiuta, so it is called once per test database.
    if (suServer()) {
        db.exec("create function rifiuta() returns trigger as $$ begin raise exception 'rifiutata'; end $$ language plpgsql");
        db.exec(QStringLiteral("create trigger rifiuta before %1 on %2 for each row %3 execute function rifiuta()")
                    .arg(evento, tabella.toLower(), id ? QStringLiteral("when (old.id = %1)").arg(id) : QString()));
    } else {
        db.exec(QStringLiteral("create trigger rifiuta before %1 on %2 %3 begin select raise(abort, 'rifiutata'); end")
                    .arg(evento, tabella, id ? QStringLiteral("when old.Id = %1").arg(id) : QString()));
    }
}

} // namespace

void TestServiziPagamentoScadenze::scadenzeAperte()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    const Archivio a = archivioPagamenti(db);
    // Only invoices, only the party's, by due date; a paid one is gone.
    QCOMPARE(aperte(db, Parte::Cliente, 7), a.rate);
    preparaDati(db.conn(), "update FatturaScadenze set Pagato = 1 where Id = :id", {{":id", a.rate[1]}});
    QCOMPARE(aperte(db, Parte::Cliente, 7), (QList<qint64>{a.rate[0], a.rate[2]}));
    // On the supplier side only the purchase invoice's C instalment is open; the purchase credit
    // note's B instalment of the same party is left out.
    const qint64 acquisto = documentoPagamenti(db, true, false, 7);
    const qint64 rataAcquisto = rata(db, acquisto, "C", 7, 90, QDate(2026, 5, 1));
    rata(db, documentoPagamenti(db, true, true, 7), "B", 7, 10, QDate(2026, 5, 1));
    QCOMPARE(aperte(db, Parte::Fornitore, 7), QList<qint64>{rataAcquisto});
    // A customer with only a credit note's instalment has nothing to pay.
    rata(db, documentoPagamenti(db, false, true, 9), "N", 9, 10, QDate(2026, 5, 1));
    QVERIFY(aperte(db, Parte::Cliente, 9).isEmpty());
}

void TestServiziPagamentoScadenze::pagaDueDiTre_data()
{
    QTest::addColumn<bool>("primaNota");
    QTest::addColumn<qint64>("modpag");
    QTest::addColumn<qint64>("banca");
    QTest::addColumn<QString>("dettagli");
    // A zero method or bank means each instalment keeps its own (4 and 5). The details given
    // always replace the old ones, so an empty string clears them.
    QTest::newRow("mirrored, method and bank chosen") << true << qint64(2) << qint64(3) << QString("bonifico n. 12");
    QTest::newRow("mirrored, each keeps its method and bank, details cleared") << true << qint64(0) << qint64(0) << QString();
    QTest::newRow("not mirrored") << false << qint64(2) << qint64(0) << QString("contanti");
}

void TestServiziPagamentoScadenze::pagaDueDiTre()
{
    QFETCH(bool, primaNota);
    QFETCH(qint64, modpag);
    QFETCH(qint64, banca);
    QFETCH(QString, dettagli);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    opzione(db, primaNota);
    const Archivio a = archivioPagamenti(db);
    // The selection is opened for customer 7 first; aggiungi returns how many instalments it added
    // and marks them selected.
    pagamenti::preparaSelezione(db.conn(), kQui, Parte::Cliente, 7);
    QCOMPARE(pagamenti::aggiungi(db.conn(), kQui, {a.rate[0], a.rate[1]}), 2);
    QVERIFY(stato(db, a.rate[0]).selezionata);
    // Pays this workstation's whole selection on 5 March. The Esito lists the paid instalments in
    // order and, when mirrored, the cash-book rows made for them.
    const pagamenti::Esito e = pagamenti::paga(db.conn(), kQui, {QDate(2026, 3, 5), modpag, banca, dettagli});
    QVERIFY(e.eseguito);
    QCOMPARE(e.scadenzePagate, (QList<qint64>{a.rate[0], a.rate[1]}));
    for (int i : {0, 1}) {
        const StatoPagamenti s = stato(db, a.rate[i]);
        QVERIFY(s.pagato);
        QVERIFY(!s.selezionata);
        QCOMPARE(s.pagamento, QString("05/03/2026"));
        QCOMPARE(s.dettagli, dettagli);
        QCOMPARE(s.modpag, modpag ? modpag : 4);
        QCOMPARE(s.banca, banca ? banca : 5);
    }
    const StatoPagamenti terza = stato(db, a.rate[2]);
    QVERIFY(!terza.pagato);
    QVERIFY(terza.pagamento.isEmpty());
    QCOMPARE(terza.dettagli, QString("vecchi dettagli"));
    // Paying empties the selection table and leaves only the third instalment open.
    QCOMPARE(contaPagamenti(db, "select count(*) from TempFatturaScadenzeCumulativo"), 0);
    QCOMPARE(aperte(db, Parte::Cliente, 7), QList<qint64>{a.rate[2]});
    if (!primaNota) {
        QCOMPARE(contaPagamenti(db, "select count(*) from finanzia"), 0);
        QVERIFY(e.righePrimaNota.isEmpty());
        return;
    }
    QCOMPARE(e.righePrimaNota.size(), 2);
    db::Query q(&db.conn());
    q.setSql("select * from finanzia order by ID");
    q.open();
    QCOMPARE(q.recordCount(), 2);
    // Rows ordered by key follow the instalments' order: 100 for the first and 150 for the second,
    // each in Entrata because the money comes from a customer.
    const double importi[] = {100, 150};
    int i = 0;
    for (q.first(); !q.eof(); q.next(), ++i) {
        QCOMPARE(q.fieldByName("ID").asLargeInt(), e.righePrimaNota[i]);
        QCOMPARE(q.fieldByName("FatturaScadenze_Id").asLargeInt(), a.rate[i]);
        QCOMPARE(stato(db, a.rate[i]).finanzia, e.righePrimaNota[i]);
        QCOMPARE(q.fieldByName("Fattura_ID").asLargeInt(), a.fattura);
        QCOMPARE(q.fieldByName("Data").asDateTime().date(), QDate(2026, 3, 5));
        QCOMPARE(q.fieldByName("Entrata").asFloat(), importi[i]);
        QCOMPARE(q.fieldByName("Uscita").asFloat(), 0.0);
        QCOMPARE(q.fieldByName("Tipo").asString(), QString("F"));
        QCOMPARE(q.fieldByName("Cliente_id").asLargeInt(), 7);
        QCOMPARE(q.fieldByName("ModPagamento_Id").asLargeInt(), modpag ? modpag : 4);
        QCOMPARE(q.fieldByName("Banca_ID").asLargeInt(), banca ? banca : 5);
        // Operazione is copied from the instalment, so it names that instalment's due date.
        QCOMPARE(q.fieldByName("Operazione").asString(),
                 QString("Rata del %1").arg(i == 0 ? "28/02/2026" : "31/03/2026"));
        QVERIFY(!q.fieldByName("Storico").asBoolean());
    }
}

// A supplier's instalment that already had its cash-book row gets that row rewritten, in Uscita.
void TestServiziPagamentoScadenze::rigaEsistenteRiscritta()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    opzione(db, true);
    const qint64 r = rata(db, documentoPagamenti(db, true, false, 6), "C", 6, 80.5, QDate(2026, 5, 1));
    // The existing row starts with Entrata 12, Uscita 3 and Storico 1. Paying must replace all
    // three, keep its key and add no second row.
    preparaDati(db.conn(), "insert into finanzia (Entrata, Uscita, FatturaScadenze_Id, Storico) values (12, 3, :r, 1)", {{":r", r}});
    const qint64 esistente = db.conn().lastInsertId();
    pagamenti::preparaSelezione(db.conn(), kQui, Parte::Fornitore, 6);
    pagamenti::aggiungi(db.conn(), kQui, {r});
    // Zero method and bank and empty details: only the date is given.
    const pagamenti::Esito e = pagamenti::paga(db.conn(), kQui, {QDate(2026, 5, 2), 0, 0, QString()});
    QCOMPARE(e.righePrimaNota, QList<qint64>{esistente});
    QCOMPARE(contaPagamenti(db, "select count(*) from finanzia"), 1);
    QCOMPARE(db.scalar("select Uscita from finanzia").toDouble(), 80.5);
    QCOMPARE(db.scalar("select Entrata from finanzia").toDouble(), 0.0);
    QCOMPARE(db.scalar("select Fornitore_id from finanzia").toLongLong(), 6);
    QCOMPARE(stato(db, r).finanzia, esistente);
}

void TestServiziPagamentoScadenze::dataNonValida()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    opzione(db, true);
    const Archivio a = archivioPagamenti(db);
    // aggiungi works without preparaSelezione first; the row goes into this workstation's
    // selection.
    pagamenti::aggiungi(db.conn(), kQui, {a.rate[0]});
    // 30 February is not a valid QDate, so paga reports dataNonValida and writes nothing. The
    // mark, the selection row and the unpaid state all stay, and no cash-book row appears.
    const pagamenti::Esito e = pagamenti::paga(db.conn(), kQui, {QDate(2026, 2, 30), 0, 0, QString()});
    QVERIFY(!e.eseguito);
    QVERIFY(e.dataNonValida);
    QVERIFY(!stato(db, a.rate[0]).pagato);
    QVERIFY(stato(db, a.rate[0]).selezionata);
    QCOMPARE(contaPagamenti(db, "select count(*) from TempFatturaScadenzeCumulativo"), 1);
    QCOMPARE(contaPagamenti(db, "select count(*) from finanzia"), 0);
    // An empty selection pays nothing.
    QVERIFY(!pagamenti::paga(db.conn(), kAltra, {QDate(2026, 3, 1), 0, 0, QString()}).eseguito);
}

// The cash book cannot be written: no instalment is marked paid either, the selection stays.
void TestServiziPagamentoScadenze::fallimentoNonScriveNulla()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    opzione(db, true);
    const Archivio a = archivioPagamenti(db);
    pagamenti::aggiungi(db.conn(), kQui, {a.rate[0], a.rate[1]});
    // Dropping finanzia makes the cash-book write fail. Any std::exception is accepted, and the
    // instalment updates must not survive it.
    db.exec("drop table finanzia");
    QVERIFY_THROWS_EXCEPTION(std::exception, pagamenti::paga(db.conn(), kQui, {QDate(2026, 3, 5), 2, 3, QString("x")}));
    for (int i : {0, 1}) {
        const StatoPagamenti s = stato(db, a.rate[i]);
        QVERIFY(!s.pagato);
        QVERIFY(s.pagamento.isEmpty());
        QCOMPARE(s.dettagli, QString("vecchi dettagli"));
        QVERIFY(s.selezionata);
    }
    QCOMPARE(contaPagamenti(db, "select count(*) from TempFatturaScadenzeCumulativo"), 2);
}

// Two workstations keep their selections apart; only the mark on the shared row is seen by both.
void TestServiziPagamentoScadenze::duePostazioni()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    opzione(db, false);
    const Archivio a = archivioPagamenti(db);
    // The same key twice in one call is added once, so the count is 1.
    QCOMPARE(pagamenti::aggiungi(db.conn(), kQui, {a.rate[0], a.rate[0]}), 1);
    // MAGAZZINO chooses customer 8's instalment and rate[2], which UFFICIO1 has not chosen.
    pagamenti::aggiungi(db.conn(), kAltra, {a.altroCliente, a.rate[2]});
    // Preparing for customer 8 empties only this workstation's selection.
    pagamenti::preparaSelezione(db.conn(), kAltra, Parte::Cliente, 8);
    QCOMPARE(contaPagamenti(db, "select count(*) from TempFatturaScadenzeCumulativo where NomeComputer = 'UFFICIO1'"), 1);
    QCOMPARE(contaPagamenti(db, "select count(*) from TempFatturaScadenzeCumulativo where NomeComputer = 'MAGAZZINO'"), 0);
    QVERIFY(stato(db, a.rate[0]).selezionata);
    pagamenti::aggiungi(db.conn(), kAltra, {a.rate[1], a.rate[2]});
    // rate[1] was added before rate[2], so the smallest MAGAZZINO row key is rate[1]'s selection
    // row.
    const qint64 rigaAltra = db.scalar("select min(id) from TempFatturaScadenzeCumulativo where NomeComputer = 'MAGAZZINO'").toLongLong();
    // One workstation cannot remove another's row.
    QVERIFY(!pagamenti::togli(db.conn(), kQui, rigaAltra));
    QVERIFY(stato(db, a.rate[1]).selezionata);
    QVERIFY(pagamenti::togli(db.conn(), kAltra, rigaAltra));
    QVERIFY(!stato(db, a.rate[1]).selezionata);
    // Only rate[2] was left in MAGAZZINO's selection, so togliTutte reports 1 and UFFICIO1's
    // rate[0] keeps its mark.
    QCOMPARE(pagamenti::togliTutte(db.conn(), kAltra), 1);
    QVERIFY(!stato(db, a.rate[2]).selezionata);
    QVERIFY(stato(db, a.rate[0]).selezionata);
    // Paying on this workstation pays only its own selection.
    pagamenti::aggiungi(db.conn(), kAltra, {a.rate[2]});
    // MAGAZZINO holds rate[2] again; paying on UFFICIO1 pays only rate[0], and MAGAZZINO's row is
    // still there afterwards.
    const pagamenti::Esito e = pagamenti::paga(db.conn(), kQui, {QDate(2026, 3, 1), 0, 0, QString()});
    QCOMPARE(e.scadenzePagate, QList<qint64>{a.rate[0]});
    QVERIFY(!stato(db, a.rate[2]).pagato);
    QCOMPARE(contaPagamenti(db, "select count(*) from TempFatturaScadenzeCumulativo where NomeComputer = 'MAGAZZINO'"), 1);
}

// Opening a selection clears the marks this workstation set and the marks no selection holds any
// more; another workstation choosing the same customer's instalments keeps its marks, and the
// customer's other instalments (a paid one of a past year here, which refuses any write) are not
// written at all.
void TestServiziPagamentoScadenze::preparaSoloLaPropria()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    opzione(db, false);
    const Archivio a = archivioPagamenti(db);
    // A 2019 instalment of customer 7, already paid. The trigger below makes any write to its row
    // throw, so the test fails if preparaSelezione touches it.
    const qint64 storica = rata(db, documentoPagamenti(db, false, false, 7), "F", 7, 30, QDate(2019, 1, 31));
    preparaDati(db.conn(), "update FatturaScadenze set Pagato = 1 where Id = :id", {{":id", storica}});
    pagamenti::aggiungi(db.conn(), kQui, {a.rate[0]});
    pagamenti::aggiungi(db.conn(), kAltra, {a.rate[1]});
    // Marks without a selection row (removed on their own): of customer 7 and of customer 8.
    preparaDati(db.conn(), "update FatturaScadenze set TemporaneaSelezionata = 1 where Id in (:a, :b)",
                      {{":a", a.rate[2]}, {":b", a.altroCliente}});
    rifiuta(db, "update", "FatturaScadenze", storica);
    // Afterwards rate[0] (this workstation's) and rate[2] (an orphan mark of customer 7) are
    // cleared. rate[1] (MAGAZZINO's) and customer 8's orphan mark stay.
    pagamenti::preparaSelezione(db.conn(), kQui, Parte::Cliente, 7);
    QVERIFY(!stato(db, a.rate[0]).selezionata);
    QVERIFY(stato(db, a.rate[1]).selezionata);
    QVERIFY(!stato(db, a.rate[2]).selezionata);
    QVERIFY(stato(db, a.altroCliente).selezionata);
    QCOMPARE(contaPagamenti(db, "select count(*) from TempFatturaScadenzeCumulativo where NomeComputer = 'UFFICIO1'"), 0);
    QCOMPARE(contaPagamenti(db, "select count(*) from TempFatturaScadenzeCumulativo where NomeComputer = 'MAGAZZINO'"), 1);
    // The other workstation still pays what it chose.
    const pagamenti::Esito e = pagamenti::paga(db.conn(), kAltra, {QDate(2026, 3, 1), 0, 0, QString()});
    QCOMPARE(e.scadenzePagate, QList<qint64>{a.rate[1]});
    QVERIFY(!stato(db, a.rate[1]).selezionata);
}

// A refused write while a selection is opened leaves the selection and its marks as they were.
void TestServiziPagamentoScadenze::preparaRifiutataNonToglieNulla()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    opzione(db, false);
    const Archivio a = archivioPagamenti(db);
    pagamenti::aggiungi(db.conn(), kQui, {a.rate[0], a.rate[1]});
    // Refusing deletes on the selection table makes preparaSelezione fail while clearing; both
    // marks and both rows must stay.
    rifiuta(db, "delete", "TempFatturaScadenzeCumulativo");
    QVERIFY_THROWS_EXCEPTION(db::DbError, pagamenti::preparaSelezione(db.conn(), kQui, Parte::Cliente, 7));
    QVERIFY(stato(db, a.rate[0]).selezionata);
    QVERIFY(stato(db, a.rate[1]).selezionata);
    QCOMPARE(contaPagamenti(db, "select count(*) from TempFatturaScadenzeCumulativo where NomeComputer = 'UFFICIO1'"), 2);
}

void TestServiziPagamentoScadenze::selezioneRifiutataNonCambiaNulla_data()
{
    QTest::addColumn<bool>("svuota"); // the selection emptied, else instalments added to it
    QTest::newRow("instalments added") << false;
    QTest::newRow("selection emptied") << true;
}

// The marks refused, after the documents' headers were taken: nothing of the action stays, the
// selection and its marks as they were, and the user is told.
void TestServiziPagamentoScadenze::selezioneRifiutataNonCambiaNulla()
{
    QFETCH(bool, svuota);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    opzione(db, false);
    const Archivio a = archivioPagamenti(db);
    pagamenti::aggiungi(db.conn(), kQui, {a.rate[0]});
    // Every update of FatturaScadenze is refused from here on, so setting or clearing marks fails.
    rifiuta(db, "update", "FatturaScadenze");
    // void(...) gives both branches of the conditional the same type, since togliTutte and
    // aggiungi return values the check does not use.
    QVERIFY_THROWS_EXCEPTION(db::DbError, svuota ? void(pagamenti::togliTutte(db.conn(), kQui))
                                                 : void(pagamenti::aggiungi(db.conn(), kQui, {a.rate[1], a.rate[2]})));
    QVERIFY(stato(db, a.rate[0]).selezionata);
    QVERIFY(!stato(db, a.rate[1]).selezionata);
    QVERIFY(!stato(db, a.rate[2]).selezionata);
    // Reads the only remaining row's Scadenza_Id, which must still be rate[0].
    QCOMPARE(contaPagamenti(db, "select Scadenza_Id from TempFatturaScadenzeCumulativo where NomeComputer = 'UFFICIO1'"), a.rate[0]);
    QCOMPARE(contaPagamenti(db, "select count(*) from TempFatturaScadenzeCumulativo"), 1);
}

// The desk's actions send as many statements for fifty instalments as for five: a party's
// instalments are chosen, cleared, chosen again and paid, half of them with a cash-book row
// already (rewritten, not doubled). Every statement the engine runs is counted.
void TestServiziPagamentoScadenze::istruzioniNonCresconoConLeRate()
{
    // One CoreSeams spans both sizes; each size gets its own fresh database.
    CoreSeams seams;
    QList<QList<int>> perDimensione;
    for (const int quante : {5, 50}) {
        TestDatabase db(TestDatabase::WithSchema);
        opzione(db, true);
        const qint64 doc = documentoPagamenti(db, false, false, 7);
        QList<qint64> rate;
        // Amounts 10.05, 11.05 and so on, with a cent part, due daily from 1 February. Every
        // even-indexed instalment already has a cash-book row (Entrata 1, Storico 1): 3 of 5, 25
        // of 50.
        for (int i = 0; i < quante; ++i) rate << rata(db, doc, "F", 7, 10.05 + i, QDate(2026, 2, 1).addDays(i));
        for (int i = 0; i < quante; i += 2)
            preparaDati(db.conn(), "insert into finanzia (Entrata, FatturaScadenze_Id, Storico) values (1, :r, 1)", {{":r", rate[i]}});
        // Key of the first pre-existing cash-book row, used below to check that those rows keep
        // their keys.
        const qint64 primaRiga = db.scalar("select min(ID) from finanzia").toLongLong();
        QList<int> istruzioni;
        // Installs a counting observer for one action, puts back the previous observer, and
        // appends the count, giving one number per action in a fixed order.
        const auto misura = [&istruzioni](const std::function<void()> &azione) {
            int n = 0;
            const auto prima = db::osservaIstruzioni([&n](const QString &, const QVariantList &) { ++n; });
            azione();
            db::osservaIstruzioni(prima);
            istruzioni << n;
        };
        // Seven actions in this order: open, add all, clear all, add all, open again, add all,
        // pay. The counts for 5 and 50 are compared action by action.
        misura([&] { pagamenti::preparaSelezione(db.conn(), kQui, Parte::Cliente, 7); });
        misura([&] { QCOMPARE(pagamenti::aggiungi(db.conn(), kQui, rate), quante); });
        misura([&] { QCOMPARE(pagamenti::togliTutte(db.conn(), kQui), quante); });
        misura([&] { QCOMPARE(pagamenti::aggiungi(db.conn(), kQui, rate), quante); });
        misura([&] { pagamenti::preparaSelezione(db.conn(), kQui, Parte::Cliente, 7); });
        misura([&] { QCOMPARE(pagamenti::aggiungi(db.conn(), kQui, rate), quante); });
        pagamenti::Esito e;
        misura([&] { e = pagamenti::paga(db.conn(), kQui, {QDate(2026, 6, 1), 2, 3, QString("bonifico")}); });
        QVERIFY(e.eseguito);
        QCOMPARE(e.scadenzePagate, rate);
        QCOMPARE(contaPagamenti(db, "select count(*) from FatturaScadenze where Pagato <> 0 and TemporaneaSelezionata = 0 and "
                           "Dettagli = 'bonifico' and ModPagamento_Id = 2 and Banca_ID = 3"),
                 quante);
        QCOMPARE(contaPagamenti(db, "select count(*) from finanzia"), quante);
        QCOMPARE(contaPagamenti(db, "select count(*) from TempFatturaScadenzeCumulativo"), 0);
        // Each instalment and its row point at each other, the row holds its amount to the cent,
        // the rows there before keep their keys.
        for (int i = 0; i < quante; ++i) {
            QCOMPARE(e.righePrimaNota[i], stato(db, rate[i]).finanzia);
            db::Query q(&db.conn());
            q.setSql("select * from finanzia where ID = :id");
            q.bind(":id", e.righePrimaNota[i]);
            q.open();
            QCOMPARE(q.fieldByName("FatturaScadenze_Id").asLargeInt(), rate[i]);
            QCOMPARE(q.fieldByName("Entrata").asFloat(), 10.05 + i);
            QCOMPARE(q.fieldByName("Uscita").asFloat(), 0.0);
            QVERIFY(!q.fieldByName("Storico").asBoolean());
            QCOMPARE(q.fieldByName("ModPagamento_Id").asLargeInt(), 2);
            // The even instalments' rows were inserted in order, so instalment i keeps primaRiga +
            // i/2; for example instalment 4 keeps primaRiga + 2.
            if (i % 2 == 0) QCOMPARE(e.righePrimaNota[i], primaRiga + i / 2);
        }
        perDimensione << istruzioni;
    }
    // Equal lists mean that each action sent as many statements for 50 instalments as for 5.
    QCOMPARE(perDimensione[1], perDimensione[0]);
}

#include "moc_tst_pagamentoscadenze.cpp"
