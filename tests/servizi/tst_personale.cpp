/*
 * Tests the employee services: deleting an employee with its sub-records, rolling back when a
 * statement is refused, copying a changed name into calendar entries, the pay arithmetic, vCard
 * export, and import matched by UID or by name. Each database test opens a fresh schema database
 * under CoreSeams. It fills the database with archivioPersonale or inline inserts, calls one
 * function of personale, then checks the returned struct and the rows through scalar queries. The
 * helpers build cards, record the questions an import asks, and snapshot every column of Personale
 * so that a round trip can be compared as a whole.
 */
#include "tst_personale.h"

#include "common/TextUtils.h"
#include "common/VCard.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "operations/services/Personale.h"
#include "support/TestCore.h"

#include <QDir>
#include <QTest>

using namespace testing_support;
using common::Vcard4;

namespace {

// Both helpers read the first column of the first row, so they fit count(*) queries and
// single-value lookups.
int contaSu(TestDatabase &db, const QString &sql) { return db.scalar(sql).toInt(); }
QString testo(TestDatabase &db, const QString &sql) { return db.scalar(sql).toString(); }

// Each pair fills campi at its slot index, and a later pair with the same slot overwrites an
// earlier one.
Vcard4 carta(std::initializer_list<std::pair<int, QString>> campi)
{
    Vcard4 s;
    for (const auto &[slot, t] : campi) s.campi[slot] = t;
    return s;
}

// Employee 7 with three deadlines, two costs and twelve salaries (seventeen rows) and two
// calendar entries; employee 8 with one row of each kind.
void archivioPersonale(TestDatabase &db)
{
    auto &c = db.conn();
    preparaDati(c, "insert into Personale (Id, Personale, IdPaese) values (7, 'Rossi Mario', 'IT'), (8, 'Bianchi Luca', 'IT')");
    preparaDati(c, "insert into PersonaleScadenze (Personale_ID, Descrizione) values (7, 'Visita'), (7, 'Corso'), (7, 'Patente'), "
              "(8, 'Visita')");
    preparaDati(c, "insert into PersonaleCosti (Personale_ID, Importo) values (7, 10), (7, 20), (8, 30)");
    // The month is zero-padded to two digits (3 becomes "03"), giving twelve distinct 2025 rows
    // for employee 7.
    for (int mese = 1; mese <= 12; ++mese)
        preparaDati(c, "insert into PersonaleStipendi (Personale_ID, Anno, Mese) values (7, 2025, :m)",
                  {{":m", QString("%1").arg(mese, 2, 10, QChar('0'))}});
    preparaDati(c, "insert into PersonaleStipendi (Personale_ID, Anno, Mese) values (8, 2025, '01')");
    // Employee 7 gets one open entry and one concluded history entry, so the rename test can show
    // that both kinds are reached.
    preparaDati(c, "insert into Calendario (Personale_Id, Personale, Storico, Conclusa) values "
              "(7, 'Rossi Mario', false, false), (7, 'Rossi Mario', true, true), (8, 'Bianchi Luca', false, false)");
    c.engine().keysFollowRows();
}

// Answers the import's questions: every question text is appended to fatte, and every call returns
// salta, where true means the card is skipped.
struct Domande {
    bool salta = true;
    QStringList fatte;
    scambio_vcard::Domanda funzione()
    {
        // The lambda captures this, so the Domande object must outlive the import call; each test
        // declares it as a local before calling importa.
        return [this](const QString &d) {
            fatte << d;
            return salta;
        };
    }
};

// Every column of every employee, by id: what a round trip must leave as it was.
QStringList righePersonale(TestDatabase &db)
{
    db::Query q(&db.conn());
    q.setSql("select * from Personale order by Id");
    q.open();
    QStringList r;
    for (q.first(); !q.eof(); q.next()) {
        QStringList riga;
        // Each row becomes "name=value | name=value" in column order, so comparing two snapshots
        // catches a change in any column.
        for (int i = 0; i < q.fieldCount(); ++i) riga << q.field(i).fieldName() + "=" + q.field(i).asString();
        r << riga.join(" | ");
    }
    return r;
}

} // namespace

void TestServiziPersonale::eliminaACascata()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    archivioPersonale(db);
    // Eliminazione reports how many rows went from each table, which must match the 3, 2 and 12
    // sub-records and the one employee seeded for id 7.
    const personale::Eliminazione e = personale::elimina(db.conn(), 7);
    QCOMPARE(e.scadenze, 3);
    QCOMPARE(e.costi, 2);
    QCOMPARE(e.stipendi, 12);
    QCOMPARE(e.personale, 1);
    // Employee 8's single row in each table must survive, which shows that the deletes are limited
    // to id 7.
    for (const char *t : {"PersonaleScadenze", "PersonaleCosti", "PersonaleStipendi"}) {
        QCOMPARE(contaSu(db, QString("select count(*) from %1 where Personale_ID = 7").arg(t)), 0);
        QCOMPARE(contaSu(db, QString("select count(*) from %1 where Personale_ID = 8").arg(t)), 1);
    }
    QCOMPARE(contaSu(db, "select count(*) from Personale"), 1);
    // The calendar keeps its entries, with the id and the copied name.
    QCOMPARE(contaSu(db, "select count(*) from Calendario where Personale_Id = 7 and Personale = 'Rossi Mario'"), 2);
}

void TestServiziPersonale::eliminaFallitaNonCambiaNulla()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    archivioPersonale(db);
    auto &c = db.conn();
    // The employee's own delete, the last statement, is refused: the rows deleted before it come back.
    rifiutaScrittura(c, "Personale", "DELETE");
    QVERIFY_THROWS_EXCEPTION(db::DbError, personale::elimina(c, 7));
    QCOMPARE(contaSu(db, "select count(*) from PersonaleScadenze where Personale_ID = 7"), 3);
    QCOMPARE(contaSu(db, "select count(*) from PersonaleCosti where Personale_ID = 7"), 2);
    QCOMPARE(contaSu(db, "select count(*) from PersonaleStipendi where Personale_ID = 7"), 12);
    QCOMPARE(contaSu(db, "select count(*) from Personale"), 2);
}

void TestServiziPersonale::salvaPropagaNome_data()
{
    QTest::addColumn<bool>("nomeModificato");
    QTest::addColumn<bool>("postaRiuscita");
    QTest::addColumn<QString>("calendario"); // the name of employee 7's entries after the save
    // The calendar name changes only when the name was edited and the post succeeded; each other
    // row keeps the old name.
    QTest::newRow("name typed into") << true << true << "Rossi Mario Jr";
    QTest::newRow("another field only") << false << true << "Rossi Mario";
    QTest::newRow("post refused") << true << false << "Rossi Mario";
}

void TestServiziPersonale::salvaPropagaNome()
{
    QFETCH(bool, nomeModificato);
    QFETCH(bool, postaRiuscita);
    QFETCH(QString, calendario);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    archivioPersonale(db);
    auto &c = db.conn();
    // The callback acts as the post: it first writes the new name and a note, then reports
    // postaRiuscita, so a false result must leave salva undoing that write.
    const personale::EsitoSalvataggio e = personale::salva(c, 7, nomeModificato, [&] {
        preparaDati(c, "update Personale set Personale = 'Rossi Mario Jr', Note = 'x' where Id = 7");
        return postaRiuscita;
    });
    QCOMPARE(e.salvato, postaRiuscita);
    // For example, an edited name with a refused post gives 0, and an edited name with a
    // successful post gives 2, which is employee 7's two entries.
    QCOMPARE(e.calendario, nomeModificato && postaRiuscita ? 2 : 0);
    // Concluded and history entries alike; another employee's never.
    QCOMPARE(contaSu(db, "select count(*) from Calendario where Personale_Id = 7 and Personale = '" + calendario + "'"), 2);
    QCOMPARE(testo(db, "select Personale from Calendario where Personale_Id = 8"), QString("Bianchi Luca"));
    // A refused post leaves nothing of the save.
    QCOMPARE(testo(db, "select Personale from Personale where Id = 7"), postaRiuscita ? QString("Rossi Mario Jr") : QString("Rossi Mario"));
}

void TestServiziPersonale::tariffe_data()
{
    QTest::addColumn<double>("paga");
    QTest::addColumn<double>("giornaliera"); // -1: none
    QTest::addColumn<double>("oraria");
    // Expected rates are given to two decimals; a pay of zero or below has no rate, which the
    // column marks with -1.
    QTest::newRow("1500.00") << 1500.0 << 71.43 << 8.93;
    QTest::newRow("2100.00, whole") << 2100.0 << 100.0 << 12.5;
    QTest::newRow("0") << 0.0 << -1.0 << -1.0;
    QTest::newRow("negative") << -10.0 << -1.0 << -1.0;
}

void TestServiziPersonale::tariffe()
{
    QFETCH(double, paga);
    QFETCH(double, giornaliera);
    QFETCH(double, oraria);
    const auto g = personale::tariffaGiornaliera(paga);
    // Presence must match the row; when there is no daily rate, the hourly rate from the same pay
    // must be absent too.
    QCOMPARE(g.has_value(), giornaliera >= 0);
    if (!g) {
        QVERIFY(!personale::tariffaOraria(paga).has_value());
        return;
    }
    QCOMPARE(*g, giornaliera);
    // The hourly rate comes from the daily rate as rounded.
    QCOMPARE(personale::tariffaOraria(*g).value(), oraria);
}

void TestServiziPersonale::totaleParziale()
{
    // Base + travel + charges - credits; the allowances are not part of it; no rounding.
    QCOMPARE(personale::totaleParziale(1500, 100, 50, 20), 1630.0);
    // A negative total is allowed: credits alone give -20.
    QCOMPARE(personale::totaleParziale(0, 0, 0, 20), -20.0);
    // A third decimal survives, since the total is not rounded.
    QCOMPARE(personale::totaleParziale(1000.005, 0, 0, 0), 1000.005);
}

void TestServiziPersonale::esporta()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    const qint64 como = db.scalar("select ID from Comuni where Comune = 'Como'").toLongLong();
    QVERIFY(como > 0);
    // The postcode is set on the town, not the employee, so the exported address can only take it
    // from Comuni.
    preparaDati(c, "update Comuni set Cap = '22100' where ID = :id", {{":id", como}});
    // Employee 9 has nulls and town id 0, so its card must carry none of the optional properties;
    // employee 3's note mixes a semicolon and a comma.
    preparaDati(c, "insert into Personale (Id, Personale, Tel, Email, Indirizzo, Numero, Comune_Id, Note) values "
              "(3, 'Verdi Anna', '031 1', 'anna@verdi.it', 'Via Milano', '4', :como, 'note; con, segni'), "
              "(9, 'Neri Paolo', null, null, null, null, 0, null)",
              {{":como", como}});
    // Id 77 has no row and yields no card; the UID positions show that cards follow the order of
    // the list, 9 before 3.
    const QString file = personale::esporta(c, {9, 3, 77});
    QCOMPARE(file.count("BEGIN:VCARD"), 2);
    QVERIFY(file.indexOf("PellavantoriaP9\r\n") < file.indexOf("PellavantoriaP3\r\n"));
    // The text before the first END:VCARD is the first card, Neri's; everything from that point on
    // is taken as Verdi's.
    const QString neri = file.left(file.indexOf("END:VCARD"));
    QVERIFY2(neri.contains("N:Neri Paolo;;;;\r\n"), qPrintable(neri));
    for (const char *assente : {"EMAIL", "TEL", "ADR", "NOTE"}) QVERIFY2(!neri.contains(assente), assente);
    const QString verdi = file.mid(file.indexOf("END:VCARD"));
    QVERIFY(verdi.contains("anna@verdi.it\r\n"));
    // The town's postcode in the fifth component, the postal-code component empty.
    QVERIFY2(verdi.contains(";;Via Milano N°4;Como;22100;;\r\n"), qPrintable(verdi));
    // In NOTE the comma is escaped with a backslash while the semicolon is written as is.
    QVERIFY(verdi.contains("NOTE:note; con\\, segni\r\n"));
}

void TestServiziPersonale::giroCompleto()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    const qint64 como = db.scalar("select ID from Comuni where Comune = 'Como'").toLongLong();
    preparaDati(c, "insert into CategoriePersonale (Id, Descrizione) values (2, 'Autisti')");
    // Employee 3 fills every column, with apostrophes, a slash in the street number, a newline and
    // separators in the note; employee 4 is mostly null with town id 0.
    preparaDati(c, "insert into Personale (Id, Codice, Personale, Cognome, Nome, CategoriaPersonale_ID, Indirizzo, Numero, Comune_Id, Cap, "
              "IdPaese, Tel, Telefono2, Fax, Cell, Email, Skype, Iva, CodFisc, Note, PagaMensile, TariffaGiornaliera, Iban, "
              "DataAssunzione, CQC, Annullato, PrivacyFirmata) values "
              "(3, 'A1', 'D''Amico Luca', 'D''Amico', 'Luca', 2, 'Via dell''Acqua', '12/b', :como, '22100', 'IT', '031 1', "
              "'031 2', '031 3', '333 4', 'luca@damico.it', 'luca.d', '01234567890', 'DMCLCU80A01C933X', "
              "'prima riga\nseconda; riga, virgola', 1500, 71.43, 'IT60X0542811101000000123456', #3/1/2020#, 'CQC1', true, true), "
              "(4, null, 'Verdi Anna', null, null, 0, 'Corso Como', null, 0, null, 'IT', null, null, null, '347 2', null, null, "
              "null, null, null, 0, 0, null, null, null, false, false)",
              {{":como", como}});
    c.engine().keysFollowRows();
    const QString percorso = QDir(db.folder()).filePath("personale.vcf");
    QVERIFY(common::ScriviFileTesto(percorso, personale::esporta(c, {3, 4}), false));
    const QStringList prima = righePersonale(db);
    // Re-imported over themselves twice, overwriting: every column as it was (the street does
    // not gather " N°" at each round, the number stays in its own column).
    for (int giro = 0; giro < 2; ++giro) {
        Domande domande;
        domande.salta = false;
        // Chiedi with salta false means each matched card raises one question, and the answer is
        // not to skip, so both employees are overwritten on every round.
        const scambio_vcard::Esito e = personale::importa(c, common::LeggiVCard(percorso), scambio_vcard::Chiedi, domande.funzione());
        QCOMPARE(e.aggiornati, (QList<qint64>{3, 4}));
        QVERIFY(e.creati.isEmpty());
        QCOMPARE(domande.fatte.size(), 2);
        // The double space after the name is part of the expected question text.
        QCOMPARE(domande.fatte.first(),
                 QString("Il Personale :D'Amico Luca  e' già presente in archivio: Come si vuole procedere ? Salto il Personale ?"));
        QCOMPARE(righePersonale(db), prima);
    }

    // Into another archive: two new employees with the card's columns, no nation.
    TestDatabase altro(TestDatabase::WithSchema);
    Domande nessuna;
    const scambio_vcard::Esito e = personale::importa(altro.conn(), common::LeggiVCard(percorso), scambio_vcard::Chiedi, nessuna.funzione());
    QCOMPARE(e.creati.size(), 2);
    QVERIFY(nessuna.fatte.isEmpty());
    db::Query q(&altro.conn());
    q.setSql("select * from Personale where Personale = 'D''Amico Luca'");
    q.open();
    QCOMPARE(q.recordCount(), 1);
    // Each expected entry is split at its first '=' to get the column name; IdPaese and Telefono2
    // must come out empty after the import into the new archive.
    const QStringList attesi{"Tel=031 1", "Fax=031 3", "Cell=333 4", "Email=luca@damico.it", "Indirizzo=Via dell'Acqua",
                             "Numero=12/b", "Note=prima riga\nseconda; riga, virgola", "IdPaese=", "Telefono2="};
    for (const QString &a : attesi) {
        const QString col = a.section('=', 0, 0);
        QCOMPARE(col + "=" + q.fieldByName(col).asString(), a);
    }
    // The town is resolved against the new archive's own Comuni table.
    QCOMPARE(q.fieldByName("Comune_Id").asLargeInt(), altro.scalar("select ID from Comuni where Comune = 'Como'").toLongLong());
}

void TestServiziPersonale::uid_data()
{
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("cognome");
    QTest::addColumn<int>("aggiornato"); // the employee updated, 0: a new one
    // A UID taken as an id is the prefix plus digits, in any case, or digits alone, with blanks
    // trimmed; that id wins over the name.
    QTest::newRow("our prefix and the id") << "PellavantoriaP8" << "Altri" << 8;
    QTest::newRow("the UID wins over the name") << "PellavantoriaP8" << "Rossi Mario" << 8;
    QTest::newRow("prefix in another case") << "pellavantoriap8" << "Altri" << 8;
    QTest::newRow("digits alone") << "8" << "Altri" << 8;
    QTest::newRow("an id not here: new, even with a known name") << "PellavantoriaP999" << "Rossi Mario" << 0;
    // A prefix with another letter, any trailing text, too many digits or a foreign form is not
    // taken as an id: matching falls back to the name, and an unknown name creates a new employee.
    QTest::newRow("a customer's card falls to the name") << "PellavantoriaC8" << "Rossi Mario" << 7;
    QTest::newRow("a customer's card with an unknown name is new") << "PellavantoriaC8" << "Altri" << 0;
    QTest::newRow("foreign uid falls to the name") << "urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1" << "Rossi Mario" << 7;
    QTest::newRow("prefix and letters") << "PellavantoriaP8abc" << "Altri" << 0;
    QTest::newRow("condition in the uid") << "8 or 1=1" << "Altri" << 0;
    QTest::newRow("prefixed condition") << "PellavantoriaP8 or Id > 0" << "Rossi Mario" << 7;
    QTest::newRow("statement in the uid") << "'; delete from Personale; --" << "Altri" << 0;
    QTest::newRow("too many digits") << "PellavantoriaP123456789012345678901234567890" << "Altri" << 0;
    QTest::newRow("blanks around") << " PellavantoriaP8 " << "Altri" << 8;
}

void TestServiziPersonale::uid()
{
    QFETCH(QString, uid);
    QFETCH(QString, cognome);
    QFETCH(int, aggiornato);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    archivioPersonale(db);
    Domande domande;
    domande.salta = false;
    const scambio_vcard::Esito e =
        personale::importa(db.conn(), {carta({{39, uid}, {0, cognome}, {41, "dal file"}})}, scambio_vcard::Chiedi, domande.funzione());
    // The archive starts with two employees: an update keeps two and a creation makes three.
    QCOMPARE(contaSu(db, "select count(*) from Personale"), aggiornato ? 2 : 3);
    if (aggiornato) {
        QCOMPARE(e.aggiornati, QList<qint64>{aggiornato});
        // The updated or created employee takes the card's family name as its Personale column.
        QCOMPARE(testo(db, QString("select Personale from Personale where Id = %1").arg(aggiornato)), cognome);
    } else {
        QCOMPARE(e.creati.size(), 1);
        QCOMPARE(testo(db, QString("select Personale from Personale where Id = %1").arg(e.creati[0])), cognome);
    }
    // Only the employee named was touched; the sub-records are all there.
    QCOMPARE(contaSu(db, "select count(*) from Personale where Note = 'dal file'"), 1);
    // Twelve plus one salary rows must survive any import.
    QCOMPARE(contaSu(db, "select count(*) from PersonaleStipendi"), 13);
}

void TestServiziPersonale::nomiEOpzione()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    archivioPersonale(db);
    auto &c = db.conn();
    // Without UID the name is family name, a blank and given name; an apostrophe is stored once.
    // Two cards for the same new person: the first added, the second found by its name.
    Domande domande;
    domande.salta = true;
    // The expected counts follow: Rossi Mario matches 7 and the second D'Arco card matches the
    // first by name, giving two questions answered with skip; the card without a family name is
    // also skipped, for three skips, without being asked about.
    const scambio_vcard::Esito e = personale::importa(
        c,
        {carta({{0, "Rossi"}, {1, "Mario"}, {8, "011 9"}}), carta({{0, "D'Arco"}, {1, "Gianna"}}),
         carta({{0, "D'Arco"}, {1, "Gianna"}, {14, "333"}}), carta({{1, "senza cognome"}})},
        scambio_vcard::Chiedi, domande.funzione());
    QCOMPARE(domande.fatte.size(), 2);
    QCOMPARE(e.saltati, 3);
    QCOMPARE(e.creati.size(), 1);
    // Tel stays empty because Rossi Mario's card was skipped.
    QCOMPARE(testo(db, "select Tel from Personale where Id = 7"), QString());
    // A null Cell shows that the repeated D'Arco card, which carried an extra value, was skipped
    // rather than merged.
    QCOMPARE(contaSu(db, "select count(*) from Personale where Personale = 'D''Arco Gianna' and Cell is null"), 1);
    // With the option at 1 a file whose cards all match changes nothing and asks nothing.
    const QStringList prima = righePersonale(db);
    Domande mai;
    // Under Salta, one card matches by name and the other by UID, so both are skipped silently and
    // the snapshot is unchanged.
    personale::importa(c, {carta({{0, "Rossi Mario"}, {8, "1"}}), carta({{39, "PellavantoriaP8"}, {0, "X"}})}, scambio_vcard::Salta,
                       mai.funzione());
    QVERIFY(mai.fatte.isEmpty());
    QCOMPARE(righePersonale(db), prima);
}

#include "moc_tst_personale.cpp"
