/*
 * Tests the seizure service without windows: how the search boxes become a filter string or a
 * refused box, which rows that filter selects, the next seizure number, deletion, the descriptions
 * and lookup of linked quotes and invoices, the save-and-link action as one unit, and the batch
 * matching by plate. Each database test opens a fresh TestDatabase with its schema under
 * CoreSeams, seeds it with archivioSequestri and checks the service's results with scalar queries.
 * The filter test is data-driven: each row gives a Ricerca, the filter expected and the name of
 * the box refused.
 */
#include "tst_sequestri.h"

#include "data/services/Stampe.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "operations/services/Sequestri.h"
#include "support/TestCore.h"

#include <QDateTime>
#include <algorithm>
#include <optional>
#include <QTest>

using namespace testing_support;
using sequestri::Dissequestrati;
using sequestri::Ricerca;

// Lets Ricerca be a QTest column type, so filtroRegistro_data can add it and filtroRegistro can
// QFETCH it.
Q_DECLARE_METATYPE(sequestri::Ricerca)

namespace {

// Seizures 1-4 with owners, plates and release dates; quotes and invoices sharing plates.
void archivioSequestri(TestDatabase &db)
{
    auto &c = db.conn();
    // Dates here are month/day/year. Seizures 1 and 2 share number 7 on the same day, 2 with
    // letter B at 10.30. Seizure 1 has no release date, 3 has the 12/30/1899 zero date, and 2 and
    // 4 are released. Seizure 4 is the only one outside history and has no plate.
    preparaDati(c, "insert into Sequestri (Id, Numero, NumeroLettera, Data, Proprietario, AutoTarga, AutoModello, Matricola, "
              "EnteSequestratore, TipoSequestro, Note, DataDissequestro, Storico) values "
              "(1, 7, null, #3/12/2024#, 'O''Brien', 'AB123CD', 'Panda', 'ZFA1', 'Polizia Stradale', 'Penale', 'Cortile', null, true), "
              "(2, 7, 'B', #3/12/2024 10.30.00#, 'Rossi', 'ab999zz', 'Punto', 'ZFA2', 'Carabinieri', 'Amministrativo', null, "
              "#4/1/2024#, true), "
              "(3, 12, null, #12/30/2025#, 'Bianchi', 'XY555KK', 'Golf', 'WVW3', 'Polizia Stradale', 'Fermo', 'Tettoia', "
              "#12/30/1899#, true), "
              "(4, 3, null, #1/5/2026#, 'Verdi', null, 'Clio', null, null, null, null, #2/10/2026#, false)");
}

QList<qint64> righeSequestri(TestDatabase &db, const QString &filtro)
{
    // Returns the ids of the seizures the filter string keeps, sorted so that the comparison does
    // not depend on how the engine orders an empty letter.
    db::Query q(&db.conn());
    q.setSql("SELECT * from Sequestri order by Numero,NumeroLettera");
    q.open();
    // The filter is set after open: the SQL text has no where clause, and only the string built by
    // filtroRegistro narrows the rows.
    q.setFilter(filtro);
    QList<qint64> ids;
    for (q.first(); !q.eof(); q.next()) ids << q.fieldByName("Id").asLargeInt();
    // The engines place an empty letter apart (first or last): the rows matter, not their order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

void TestServiziSequestri::filtroRegistro_data()
{
    // The filter column holds the exact text expected. Every row expecting a refused box also
    // expects an empty filter.
    QTest::addColumn<Ricerca>("ricerca");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("casella"); // the box refused, empty when none
    // Builds a Ricerca by running the given lambda on a default one, so each row sets only the
    // boxes it tests.
    const auto r = [](auto riempi) {
        Ricerca x;
        riempi(x);
        return x;
    };
    QTest::newRow("nothing") << Ricerca{} << "" << "";
    // A lone star and a date mask of spaces count as boxes left empty. They add no condition and
    // refuse nothing.
    QTest::newRow("lone stars and empty masks") << r([](Ricerca &x) {
        x.proprietario = "*";
        x.targa = "*";
        x.daNumero = "*";
        x.daData = "  /  /    ";
        x.aData = "  /  /    ";
    }) << "" << "";
    // A date whose year is still blank is taken as not typed, not as an error.
    QTest::newRow("incomplete date adds nothing") << r([](Ricerca &x) { x.daData = "12/03/    "; }) << "" << "";
    QTest::newRow("whole dates") << r([](Ricerca &x) {
        x.daData = "12/03/2024";
        x.aData = "31/12/2024";
    }) << "Data >= #12/03/2024# and Data < #01/01/2025#" << "";
    QTest::newRow("numbers") << r([](Ricerca &x) {
        // Spaces around a number are trimmed before it is checked and written.
        x.daNumero = " 5 ";
        x.aNumero = "12";
    }) << "Numero >= 5 and Numero <= 12" << "";
    // Text boxes become prefix matches: a star is appended and an apostrophe is doubled, so O'B
    // gives 'O''B*'.
    QTest::newRow("apostrophe doubled") << r([](Ricerca &x) { x.proprietario = "O'B"; }) << "Proprietario like 'O''B*'" << "";
    QTest::newRow("released first, then plate") << r([](Ricerca &x) {
        x.dissequestrati = Dissequestrati::Si;
        // The released condition comes before the text boxes in the filter, whatever order the
        // boxes are filled in.
        x.targa = "AB";
    }) << "DataDissequestro >= #01/01/1900# and AutoTarga like 'AB*'" << "";
    QTest::newRow("still held") << r([](Ricerca &x) { x.dissequestrati = Dissequestrati::No; })
                                << "(DataDissequestro = null or DataDissequestro < #01/01/1900#)" << "";
    QTest::newRow("every text box in order") << r([](Ricerca &x) {
        x.proprietario = "R";
        x.targa = "T";
        x.modello = "M";
        x.tipo = "K";
        x.note = "N";
        x.matricola = "Z";
        // The text boxes always join with "and" in this fixed order: owner, plate, model, type,
        // note, serial, agency.
        x.ente = "E";
    }) << "Proprietario like 'R*' and AutoTarga like 'T*' and AutoModello like 'M*' and TipoSequestro like 'K*' and "
          "Note like 'N*' and Matricola like 'Z*' and EnteSequestratore like 'E*'"
       << "";
    // Number boxes accept only whole numbers. Letters, SQL text and a decimal comma each refuse
    // the box they were typed in.
    QTest::newRow("number with letters") << r([](Ricerca &x) { x.daNumero = "12a"; }) << "" << "txtDaNumero";
    QTest::newRow("number with sql") << r([](Ricerca &x) { x.aNumero = "1 or 1=1"; }) << "" << "txtANumero";
    QTest::newRow("decimal number") << r([](Ricerca &x) { x.daNumero = "1,5"; }) << "" << "txtDaNumero";
    // A date must exist as a calendar day: 31/02/2024 is refused even though it fills the mask.
    QTest::newRow("impossible day") << r([](Ricerca &x) { x.daData = "31/02/2024"; }) << "" << "maskDaData";
    QTest::newRow("ten characters, no date") << r([](Ricerca &x) { x.aData = "12/03/20a4"; }) << "" << "maskAData";
    QTest::newRow("bad date wins over good boxes") << r([](Ricerca &x) {
        x.proprietario = "R";
        // One refused box empties the whole filter, even when other boxes are valid.
        x.daData = "99/99/9999";
    }) << "" << "maskDaData";
}

void TestServiziSequestri::filtroRegistro()
{
    QFETCH(Ricerca, ricerca);
    QFETCH(QString, filtro);
    QFETCH(QString, casella);
    const sequestri::Filtro f = sequestri::filtroRegistro(ricerca);
    QCOMPARE(f.filtro, filtro);
    QCOMPARE(f.casella, casella);
    // The filter is valid exactly when no box is refused. A refusal always carries a message
    // starting with "Attenzione".
    QCOMPARE(f.valido(), casella.isEmpty());
    if (!f.valido()) QVERIFY(f.errore.startsWith("Attenzione"));
}

void TestServiziSequestri::filtroApplicato()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    archivioSequestri(db);
    const auto filtro = [](auto riempi) {
        Ricerca x;
        riempi(x);
        return sequestri::filtroRegistro(x).filtro;
    };
    // "Released" is one thing: a date from 1900 on. Seizure 3 carries the zero date of old archives.
    QCOMPARE(righeSequestri(db, filtro([](Ricerca &x) { x.dissequestrati = Dissequestrati::Si; })), (QList<qint64>{2, 4}));
    // Seizure 1 (no release date) and seizure 3 (zero date) both count as not released.
    QCOMPARE(righeSequestri(db, filtro([](Ricerca &x) { x.dissequestrati = Dissequestrati::No; })), (QList<qint64>{1, 3}));
    // The print of the seizures not released (its own query, as the report program runs it) reads
    // the same rows.
    const stampe::Voce *stampa = stampe::voce(29);
    QVERIFY(stampa);
    db::Query q(&db.conn());
    q.setSql(QString::fromUtf8(stampa->query));
    q.open();
    QStringList stampati;
    for (q.first(); !q.eof(); q.next()) stampati << q.fieldByName("AutoTarga").asString();
    QCOMPARE(stampati, (QStringList{"AB123CD", "XY555KK"}));
    // The end date takes its whole day, a seizure at 10.30 included.
    QCOMPARE(righeSequestri(db, filtro([](Ricerca &x) { x.aData = "12/03/2024"; })), (QList<qint64>{1, 2}));
    // A start date of 13/03/2024 leaves out both seizures of 12/03, the one at 10.30 too.
    QCOMPARE(righeSequestri(db, filtro([](Ricerca &x) { x.daData = "13/03/2024"; })), (QList<qint64>{3, 4}));
    // Lowercase "o'b" still finds O'Brien, so the match ignores case on these engines.
    QCOMPARE(righeSequestri(db, filtro([](Ricerca &x) { x.proprietario = "o'b"; })), QList<qint64>{1});
    // Seizure 3 also has Polizia Stradale but plate XY555KK. Joined with "and", the two boxes keep
    // only seizure 1.
    QCOMPARE(righeSequestri(db, filtro([](Ricerca &x) {
                 x.targa = "AB";
                 x.ente = "Pol";
             })),
             QList<qint64>{1});
    // From 7 to 7 keeps both 7 and 7 B: the letter takes no part in the number range.
    QCOMPARE(righeSequestri(db, filtro([](Ricerca &x) { x.daNumero = "7"; x.aNumero = "7"; })), (QList<qint64>{1, 2}));
}

void TestServiziSequestri::prossimoNumero()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    // With no seizures the first number is 1.
    QCOMPARE(sequestri::prossimoNumero(db.conn()), qint64(1));
    // 7, 7 B and 12 of last year (history): numbers never restart.
    archivioSequestri(db);
    QCOMPARE(sequestri::prossimoNumero(db.conn()), qint64(13));
    preparaDati(db.conn(), "delete from Sequestri where Id = 3");
    // With 12 deleted the highest number left is 7, so the next is 8. The B letter and the number
    // 3 of seizure 4 do not change it.
    QCOMPARE(sequestri::prossimoNumero(db.conn()), qint64(8));
}

void TestServiziSequestri::eliminaLiberaLeFatture()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    archivioSequestri(db);
    auto &c = db.conn();
    // Seizure 1 is linked to invoice 50 and quote 60 before it is deleted.
    preparaDati(c, "update Sequestri set Fattura_Id = 50, Fatturato = true, Preventivo_Id = 60 where Id = 1");
    preparaDati(c, "insert into fattura (ID, Num, Data, Sequestro_ID) values (50, 1, #3/20/2024#, 1), (51, 2, #3/21/2024#, 2)");
    preparaDati(c, "insert into PreventiTestata (ID, Numero, Data, Targa1) values (60, 4, #3/15/2024#, 'AB123CD')");
    // elimina deletes the row and counts the invoices whose Sequestro_ID pointed at it.
    const auto e = sequestri::elimina(c, 1);
    QVERIFY(e.eliminato);
    QCOMPARE(e.fattureLiberate, 1);
    QCOMPARE(db.scalar("select count(*) from Sequestri where Id = 1").toInt(), 0);
    // The invoice and the quote stay; only the invoice made from it loses its reference.
    QCOMPARE(db.scalar("select Sequestro_ID from fattura where ID = 50").toInt(), 0);
    QCOMPARE(db.scalar("select Sequestro_ID from fattura where ID = 51").toInt(), 2);
    QCOMPARE(db.scalar("select count(*) from PreventiTestata where ID = 60").toInt(), 1);
    // Deleting an id that is already gone reports nothing deleted.
    QVERIFY(!sequestri::elimina(c, 1).eliminato);
}

void TestServiziSequestri::descrizioni()
{
    // Descriptions read "number - del dd/MM/yyyy". An invoice adds its series after a slash, and
    // an empty series adds nothing.
    QCOMPARE(sequestri::descrizionePreventivo(15, QDateTime(QDate(2023, 2, 3), QTime(0, 0))), "15 - del 03/02/2023");
    // A whole-valued double such as 7.0 prints as 7.
    QCOMPARE(sequestri::descrizioneFattura(7.0, "B", QDateTime(QDate(2024, 5, 6), QTime(0, 0))), "7/B - del 06/05/2024");
    QCOMPARE(sequestri::descrizioneFattura(7, QString(), QDateTime(QDate(2024, 5, 6), QTime(0, 0))), "7 - del 06/05/2024");
    // A null number gives an empty text.
    QCOMPARE(sequestri::testoNumero(QVariant()), QString());
}

void TestServiziSequestri::documentoCollegato()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    archivioSequestri(db);
    auto &c = db.conn();
    // Two quotes of plate AB123CD (case apart), one of another plate; the latest is taken.
    preparaDati(c, "insert into PreventiTestata (ID, Numero, Data, Targa1) values (60, 15, #2/3/2023#, 'AB123CD'), "
              "(61, 2, #1/10/2024#, 'ab123cd'), (62, 9, #5/5/2025#, 'ZZ000ZZ'), (63, 1, #1/10/2024#, 'AB123CD')");
    // The plate match ignores case, so quote 61 (ab123cd) counts. The latest date wins, and
    // ZZ000ZZ is never a candidate.
    auto p = sequestri::preventivoDellaTarga(c, "AB123CD");
    QVERIFY(p);
    QCOMPARE(p->id, qint64(61)); // 10/01/2024, number 2 before number 1
    QCOMPARE(p->descrizione, "2 - del 10/01/2024");
    // A plate with an apostrophe is searched without error and finds nothing.
    QVERIFY(!sequestri::preventivoDellaTarga(c, "O'NEIL"));
    // Invoices made from seizure 2: the first made; a credit note and a purchase never count.
    preparaDati(c, "insert into fattura (ID, Num, Data, SerieFatturazione, Sequestro_ID, FattNota, Carico) values "
              "(70, 9, #4/2/2024#, 'B', 2, false, false), (71, 3, #4/1/2024#, 'B', 2, false, false), "
              "(72, 1, #3/1/2024#, null, 2, true, false), (73, 1, #3/1/2024#, null, 2, false, true)");
    // Credit notes (FattNota) and purchases (Carico) are skipped even though they are dated
    // earliest. Of 70 (2 April) and 71 (1 April), the earlier one, 71, is returned.
    auto f = sequestri::fatturaDelSequestro(c, 2);
    QVERIFY(f);
    QCOMPARE(f->id, qint64(71));
    QCOMPARE(f->descrizione, "3/B - del 01/04/2024");
    // Seizure 1 has no invoices here, so no document is returned.
    QVERIFY(!sequestri::fatturaDelSequestro(c, 1));
}

void TestServiziSequestri::salvaECollega_data()
{
    QTest::addColumn<bool>("fattura");   // the invoice made from the seizure, else the quote of its plate
    QTest::addColumn<bool>("documento"); // the document exists
    QTest::addColumn<bool>("giaCollegato"); // the seizure already has a link of that kind
    QTest::addColumn<QString>("rifiuto");   // the write the archive refuses ("" none, "post", "link")
    QTest::newRow("quote found: saved and linked") << false << true << false << "";
    QTest::newRow("quote found, one linked already: kept") << false << true << true << "";
    QTest::newRow("no quote: saved, one to make") << false << false << false << "";
    QTest::newRow("invoice found: saved and linked") << true << true << false << "";
    QTest::newRow("invoice found, one linked already: kept") << true << true << true << "";
    QTest::newRow("the seizure's edit refused: nothing") << false << true << false << "post";
    QTest::newRow("the link refused: the edit not stored either") << true << true << false << "link";
}

void TestServiziSequestri::salvaECollega()
{
    QFETCH(bool, fattura);
    QFETCH(bool, documento);
    QFETCH(bool, giaCollegato);
    QFETCH(QString, rifiuto);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    archivioSequestri(db);
    auto &c = db.conn();
    if (documento) {
        // The document is quote 60, of seizure 1's plate, and invoice 70, made from seizure 1.
        // Both exist or neither does.
        preparaDati(c, "insert into PreventiTestata (ID, Numero, Data, Targa1) values (60, 15, #2/3/2023#, 'AB123CD')");
        preparaDati(c, "insert into fattura (ID, Num, Data, SerieFatturazione, Sequestro_ID, FattNota, Carico) values "
                       "(70, 9, #4/2/2024#, 'B', 1, false, false)");
    }
    if (giaCollegato)
        preparaDati(c, "update Sequestri set Preventivo_Id = 64, Preventivo_Descrizione = 'scelto', Fattura_Id = 84, "
                       "Fattura_Descrizione = 'scelta', Fatturato = true where Id = 1");
    // A link's write is the only update of the seizure naming the document's column.
    if (rifiuto == u"post") rifiutaScrittura(c, "Sequestri", "update");
    const QString colonna = fattura ? "Fattura_Id" : "Preventivo_Id";
    // A trigger on updates of the document column alone lets the note's post pass but fails the
    // link. The server form uses plpgsql and lowercase names, while the local form aborts with
    // raise.
    if (rifiuto == u"link") {
        if (suServer()) {
            c.executeNative("create function rifiuta_link() returns trigger as $$ begin raise exception 'collegamento rifiutato'; "
                            "end $$ language plpgsql");
            c.executeNative("create trigger rifiuta_link before update of " + colonna.toLower()
                            + " on sequestri for each row execute function rifiuta_link()");
        } else {
            c.executeNative("create trigger rifiuta_link before update of " + colonna
                            + " on Sequestri begin select raise(abort, 'collegamento rifiutato'); end");
        }
    }
    // Snapshot of the note and the link column joined by '|', compared after the action to prove
    // nothing stayed on refusal.
    const QString prima = db.scalar("select Note & '|' & " + colonna + " from Sequestri where Id = 1").toString();
    // The editor's row, its note changed, posted by the service as the editor posts it.
    db::Query q(&c);
    q.setSql("select * from Sequestri where Id = 1");
    q.open();
    q.edit();
    q.fieldByName("Note").setAsString("Deposito nord");
    // Kept apart to tell a returned result (a refused post) from a thrown DbError (a refused
    // link).
    std::optional<sequestri::EsitoCollegamento> esito;
    std::optional<db::DbError> errore;
    try {
        // The service receives the editor's post as a callback, so it decides when the edit is
        // written within its single unit.
        esito = sequestri::salvaECollega(c, fattura ? sequestri::Collegamento::Fattura : sequestri::Collegamento::Preventivo, 1,
                                         [&] { return q.post(); });
    } catch (const db::DbError &e) {
        errore = e;
    }
    const QString dopo = db.scalar("select Note & '|' & " + colonna + " from Sequestri where Id = 1").toString();
    if (!rifiuto.isEmpty()) {
        // Refused: nothing of the action stays, and what was typed is still in the editor.
        QVERIFY(rifiuto == u"post" ? esito && !esito->salvato : bool(errore));
        QCOMPARE(dopo, prima);
        QVERIFY(q.isEditing());
        QCOMPARE(q.fieldByName("Note").asString(), QString("Deposito nord"));
        return;
    }
    QVERIFY2(!errore, qPrintable(errore ? errore->message() : QString()));
    QVERIFY(esito->salvato);
    // esistente reports a document found even when the old link is kept and nothing new is linked.
    QCOMPARE(esito->esistente.has_value(), documento);
    QCOMPARE(esito->collegato, documento && !giaCollegato);
    // Example: invoice mode with a document and no old link expects 70. An old link expects 84 or
    // 64, and no document expects 0.
    const qint64 atteso = giaCollegato ? (fattura ? 84 : 64) : !documento ? 0 : fattura ? 70 : 60;
    QCOMPARE(dopo, "Deposito nord|" + QString::number(atteso));
    if (esito->collegato) {
        // The description written to the row is the same one the result returns. Linking an
        // invoice also sets Fatturato.
        QCOMPARE(db.scalar("select " + QString(fattura ? "Fattura_Descrizione" : "Preventivo_Descrizione") + " from Sequestri where Id = 1")
                     .toString(),
                 esito->esistente->descrizione);
        if (fattura) QCOMPARE(db.scalar("select Fatturato from Sequestri where Id = 1").toInt(), 1);
    }
}

void TestServiziSequestri::abbinaTarghe()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    archivioSequestri(db);
    auto &c = db.conn();
    // Seizure 1 (AB123CD): two quotes of its plate, two invoices of its plate. Seizure 2 (ab999zz):
    // already linked to quote 64, which stays; an invoice made from it and a later one of its
    // plate. Seizure 3: nothing of its plate. Seizure 4: no plate.
    preparaDati(c, "update Sequestri set Preventivo_Id = 64, Preventivo_Descrizione = 'scelto' where Id = 2");
    preparaDati(c, "insert into PreventiTestata (ID, Numero, Data, Targa1) values (60, 15, #2/3/2023#, 'AB123CD'), "
              "(61, 2, #1/10/2024#, 'AB123CD'), (64, 5, #6/6/2024#, 'altra'), (65, 6, #6/7/2024#, 'AB999ZZ')");
    preparaDati(c, "insert into fattura (ID, Num, Data, SerieFatturazione, Targa, Sequestro_ID, FattNota, Carico) values "
              "(80, 4, #3/20/2024#, null, 'AB123CD', 0, false, false), (81, 8, #5/20/2024#, 'B', 'AB123CD', 0, false, false), "
              "(82, 9, #6/20/2024#, null, 'AB123CD', 0, true, false), "
              "(83, 5, #4/2/2024#, null, 'AB999ZZ', 2, false, false), (84, 10, #7/2/2024#, null, 'AB999ZZ', 0, false, false), "
              "(85, 1, #1/1/2025#, null, null, 0, false, false)");
    // Seizure 1 gets quote 61 and invoice 81, the latest of its plate (82 is a credit note).
    // Seizure 2 keeps quote 64 although 65 matches its plate, and gets invoice 83, made from it,
    // rather than the later 84: one quote and two invoices in all.
    const auto a = sequestri::abbinaTarghe(c);
    QCOMPARE(a.preventivi, 1);
    QCOMPARE(a.fatture, 2);
    // Reads the five link columns of one seizure as strings joined by '|'. Booleans read as True
    // or False.
    const auto riga = [&](int id) {
        db::Query q(&c);
        q.setSql(QString("select Preventivo_Id, Preventivo_Descrizione, Fattura_Id, Fattura_Descrizione, Fatturato from Sequestri "
                         "where Id = %1").arg(id));
        q.open();
        QStringList v;
        for (int i = 0; i < q.fieldCount(); ++i) v << q.field(i).asString();
        return v.join('|');
    };
    QCOMPARE(riga(1), "61|2 - del 10/01/2024|81|8/B - del 20/05/2024|True");
    QCOMPARE(riga(2), "64|scelto|83|5 - del 02/04/2024|True");
    // With nothing of its plate, seizure 3 stays unlinked. Seizure 4, with no plate, is skipped
    // too.
    QCOMPARE(riga(3), "0||0||False");
    QCOMPARE(riga(4), "0||0||False");
    // Run again, nothing changes.
    const auto b = sequestri::abbinaTarghe(c);
    // A second run finds every match already linked and changes nothing.
    QCOMPARE(b.preventivi + b.fatture, 0);
}

#include "moc_tst_sequestri.cpp"
