/*
 * Tests the export of customers to vCard text and their import back, over fresh schema databases.
 * vcard_clienti::importa matches each card to a customer by a UID carrying the export's prefix and
 * an id, by bare digits, or by names. A matched card is then asked about through a Domanda
 * callback, skipped or updated, as the action says, and a card that matches nobody is created.
 * Cards are built slot by slot with cartaVCard, results are read with one-value queries, and
 * clientiVCard snapshots every mapped column so a round trip or an untouched archive can be
 * compared whole. DomandeVCard records each question and gives a fixed answer. Further tests check
 * that a failure mid-file writes nothing, that no lock is held while a question is open, and that
 * cards later in a file see the records written by earlier ones.
 */
#include "tst_vcardclienti.h"

#include "common/TextUtils.h"
#include "common/VCard.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "masterdata/services/VCardClienti.h"
#include "support/TestCore.h"

#include <QDir>
#include <QTest>

#include <stdexcept>

using namespace testing_support;
using common::Vcard4;

namespace {

// A card with the given slots filled.
Vcard4 cartaVCard(std::initializer_list<std::pair<int, QString>> campi)
{
    // The slot numbers are the indexes of Vcard4::campi; the tests below show 0 and 1 as family
    // and given name, 5 as organisation, 8 as telephone, 39 as UID and 41 as note.
    Vcard4 s;
    for (const auto &[slot, testoVCard] : campi) s.campi[slot] = testoVCard;
    return s;
}

// Both read the first column of the first row; a null reads as an empty string or as 0.
QString testoVCard(TestDatabase &db, const QString &sql) { return db.scalar(sql).toString(); }
int contaVCard(TestDatabase &db, const QString &sql) { return db.scalar(sql).toInt(); }

// Every customer's mapped columns, by displayed name: what a round trip must keep.
QStringList clientiVCard(TestDatabase &db)
{
    // The category is joined by description, so two archives whose category keys differ still
    // compare equal.
    db::Query q(&db.conn());
    q.setSql("select Clienti.*, ClientiCategoria.Descrizione as Categoria from Clienti left join ClientiCategoria "
             "on Clienti.Categoria_ID = ClientiCategoria.ID order by NominativoVisualizzato");
    q.open();
    QStringList r;
    // Comune_id is a key into Comuni, so the round trip only matches if both archives hold the
    // same towns under the same keys.
    const QStringList colonne{"NominativoVisualizzato", "NominativoDocumenti", "Cliente", "Cognome", "Nome", "Telefono",
                              "Telefono2", "Cellulare", "Fax", "EMail", "Internet", "Via", "Numero", "Cap", "Citta",
                              "Comune_id", "Note", "DestinazioneMerce", "Categoria"};
    for (q.first(); !q.eof(); q.next()) {
        QStringList riga;
        for (const QString &c : colonne) riga << c + "=" + q.fieldByName(c).asString();
        r << riga.join(" | ");
    }
    return r;
}

// Marks azione_data rows where the import must ask nothing.
const int kNessunaDomanda = -1;

// The question callback of the tests: records the questions and answers `skip`.
struct DomandeVCard {
    // The answer to every question: true skips the matched customer, false lets the import update
    // it.
    bool salta = true;
    QStringList fatte;
    scambio_vcard::Domanda funzione()
    {
        // The lambda captures this, so the DomandeVCard must outlive the import call. fatte keeps
        // growing across calls on the same object.
        return [this](const QString &d) {
            fatte << d;
            return salta;
        };
    }
};

// Rows written with their keys: on the server the next key given must come after them.
void chiaviDopoRighe(TestDatabase &db) { db.conn().engine().keysFollowRows(); }

void dueClienti(TestDatabase &db)
{
    preparaDati(db.conn(), "insert into Clienti (Id, Cliente, NominativoVisualizzato, NominativoDocumenti, Note, Telefono) values "
                      "(5, 'Rossi Srl', 'Rossi Srl', 'Rossi Srl', 'buon cliente', '011 5'), "
                      "(12, 'Bianchi Spa', 'Bianchi Spa', 'Bianchi Spa', null, '011 12')");
    // Customers 5 and 12 are inserted with explicit keys, so the next key must be moved past them
    // before an import creates a customer.
    chiaviDopoRighe(db);
}

} // namespace

void TestServiziVCardClienti::esporta()
{
    TestDatabase db(TestDatabase::WithSchema);
    preparaDati(db.conn(), "insert into ClientiCategoria (ID, Descrizione) values (3, 'Officine')");
    preparaDati(db.conn(), "insert into Clienti (Id, Cognome, Nome, NominativoVisualizzato, Categoria_ID) values "
                      "(123, 'Rossi', 'Mario', 'Rossi Mario', 3)");
    preparaDati(db.conn(), "insert into Clienti (Id, Cliente, NominativoVisualizzato, Note, Via, Numero, Citta, Cap) values "
                      "(7, 'Bar Sport', 'Bar Sport', 'paga; a fine, mese', 'Via Roma', '3', 'Torino', '10100')");
    // 999 names no customer and adds no card; the cards follow the order of the ids, not key
    // order.
    const QString file = vcard_clienti::esporta(db.conn(), {123, 999, 7});
    // In the order asked; an id without a customer adds nothing.
    QCOMPARE(file.count("BEGIN:VCARD"), 2);
    QVERIFY(file.indexOf("UID;VALUE=text:PellavantoriaC123\r\n") < file.indexOf("UID;VALUE=text:PellavantoriaC7\r\n"));
    const QString primo = file.left(file.indexOf("END:VCARD"));
    QVERIFY2(primo.contains("N:Rossi;Mario;;;\r\n"), qPrintable(primo));
    QVERIFY(primo.contains("CATEGORIES:Officine\r\n"));
    // The first customer has only family and given name, so neither NOTE nor ORG is written.
    QVERIFY2(!primo.contains("NOTE"), "an empty note writes no NOTE line");
    QVERIFY(!primo.contains("ORG"));
    const QString secondo = file.mid(file.indexOf("END:VCARD"));
    QVERIFY(secondo.contains("ORG:Bar Sport\r\n"));
    // The comma in the note is escaped with a backslash while the semicolon is left as it is.
    QVERIFY(secondo.contains("NOTE:paga; a fine\\, mese\r\n"));
    // Street and number are joined into one field with " N°" between them; postcode follows the
    // town.
    QVERIFY2(secondo.contains("ADR;TYPE=HOME:;;Via Roma N°3;Torino;10100;;\r\n"), qPrintable(secondo));
}

void TestServiziVCardClienti::giroCompleto()
{
    TestDatabase origine(TestDatabase::WithSchema);
    // The towns come with the schema; their keys are read, not assumed.
    const qint64 milano = origine.scalar("select ID from Comuni where Comune = 'Milano'").toLongLong();
    const qint64 como = origine.scalar("select ID from Comuni where Comune = 'Como'").toLongLong();
    QVERIFY(milano > 0 && como > 0);
    auto &c = origine.conn();
    preparaDati(c, "insert into ClientiCategoria (ID, Descrizione) values (1, 'Carrozzerie'), (2, 'Enti')");
    preparaDati(c, "insert into Clienti (Id, Cliente, NominativoVisualizzato, NominativoDocumenti, Cognome, Nome, Telefono, Telefono2, "
              "Cellulare, Fax, EMail, Internet, Via, Numero, Cap, Citta, Comune_id, Note, DestinazioneMerce, Categoria_ID) values "
              "(1, 'Carrozzeria D''Amico', 'Carrozzeria D''Amico', 'Carrozzeria D''Amico', 'D''Amico', 'Luca', '02 123', '02 456', "
              "'333 1', '02 789', 'info@damico.it', 'https://damico.it', 'Via dell''Acqua', '12/b', '20100', 'Milano', :milano, "
              "'Prima riga\nseconda; riga, con virgola', 'Magazzino: Via Po 1', 1)",
              {{":milano", milano}});
    preparaDati(c, "insert into Clienti (Id, NominativoVisualizzato, NominativoDocumenti, Cognome, Nome, Cellulare, Via, Numero, Cap, "
              "Citta, Comune_id, Categoria_ID) values "
              "(2, 'Verdi Anna', 'Verdi Anna', 'Verdi', 'Anna', '347 2', 'Corso Como', '5', '22100', 'Como', :como, 1)",
              {{":como", como}});
    preparaDati(c, "insert into Clienti (Id, Cliente, NominativoVisualizzato, NominativoDocumenti, EMail, Via, Cap, Citta, Comune_id, "
              "Categoria_ID) values (3, 'Comune di Como', 'Comune di Como', 'Comune di Como', 'pec@comune.como.it', "
              "'Piazza Duomo', '22100', 'Como', :como, 2)",
              {{":como", como}});
    const QString percorso = QDir(origine.folder()).filePath("clienti.vcf");
    // Exported in the order 3, 1, 2, then read back from the written file, so the reader and
    // writer are tested together.
    QVERIFY(common::ScriviFileTesto(percorso, vcard_clienti::esporta(c, {3, 1, 2}), false));

    TestDatabase destinazione(TestDatabase::WithSchema);
    DomandeVCard domande;
    const QList<Vcard4> schede = common::LeggiVCard(percorso);
    QCOMPARE(schede.size(), 3);
    // Under Chiedi no question is asked, because none of the three cards matches a customer of the
    // empty destination.
    const scambio_vcard::Esito e = vcard_clienti::importa(destinazione.conn(), schede, scambio_vcard::Chiedi, domande.funzione());
    QCOMPARE(e.creati.size(), 3);
    QVERIFY(domande.fatte.isEmpty());
    // Every mapped column survives the file, including doubled apostrophes, a two-line note with a
    // comma and a semicolon, and the town key.
    QCOMPARE(clientiVCard(destinazione), clientiVCard(origine));
    // The category shared by two customers is created once.
    QCOMPARE(contaVCard(destinazione, "select count(*) from ClientiCategoria where Descrizione = 'Carrozzerie'"), 1);

    // The same cards again, each UID naming the customer this archive added k-th where the file
    // says id k (here 1 to 3 named them only when the keys began at 1: the server's sequence
    // spends keys on an attempt rolled back): every card finds the customer its UID's id names
    // here, not the one of its names, and the question names the card's organisation or names.
    QList<Vcard4> ancoraSchede = schede;
    // Each UID is rewritten as the prefix followed by the destination key that creati holds at
    // position k - 1, so every match rests on this archive's keys rather than on the source's ids.
    for (Vcard4 &s : ancoraSchede) {
        QString &uid = s.campi[39]; // the UID, its prefix within
        const int k = uid.mid(vcard_clienti::PrefissoUid.size()).toInt();
        // The file's UIDs must carry the prefix and an id from 1 to 3, or the rewrite above would
        // index creati out of range.
        QVERIFY2(uid.startsWith(vcard_clienti::PrefissoUid) && k >= 1 && k <= e.creati.size(), qPrintable(uid));
        uid = vcard_clienti::PrefissoUid + QString::number(e.creati[k - 1]);
    }
    const QStringList prima = clientiVCard(destinazione);
    const scambio_vcard::Esito ancora = vcard_clienti::importa(destinazione.conn(), ancoraSchede, scambio_vcard::Chiedi, domande.funzione());
    // domande.salta is still true, so all three matched cards are skipped and the snapshot below
    // is unchanged; the questions come in file order.
    QCOMPARE(ancora.saltati, 3);
    QCOMPARE(domande.fatte,
             QStringList({"Il Cliente :Comune di Como e' già presente in archivio: Come si vuole procedere ? Salto il Cliente ?",
                          "Il Cliente :Carrozzeria D'Amico e' già presente in archivio: Come si vuole procedere ? Salto il Cliente ?",
                          "Il Cliente :Verdi Anna e' già presente in archivio: Come si vuole procedere ? Salto il Cliente ?"}));
    QCOMPARE(clientiVCard(destinazione), prima);
}

void TestServiziVCardClienti::azione_data()
{
    QTest::addColumn<int>("azione");
    QTest::addColumn<int>("risposta"); // kNessunaDomanda: no question may be asked; else 1 skips (Yes)
    QTest::addColumn<bool>("aggiornato");
    QTest::newRow("0 asks, Yes skips") << 0 << 1 << false;
    QTest::newRow("0 asks, No updates") << 0 << 0 << true;
    QTest::newRow("1 skips without asking") << 1 << kNessunaDomanda << false;
    QTest::newRow("2 updates without asking") << 2 << kNessunaDomanda << true;
    QTest::newRow("another value updates too") << 7 << kNessunaDomanda << true;
}

void TestServiziVCardClienti::azione()
{
    QFETCH(int, azione);
    QFETCH(int, risposta);
    QFETCH(bool, aggiornato);
    TestDatabase db(TestDatabase::WithSchema);
    dueClienti(db);
    // The option is stored in opzioni, and azioneImportazione must read it back unchanged before
    // it is passed to the import.
    preparaDati(db.conn(), "update opzioni set AzioneImportazioneVCard = :a", {{":a", azione}});
    QCOMPARE(scambio_vcard::azioneImportazione(db.conn()), azione);
    DomandeVCard domande;
    // Only the "Yes" row answers skip; rows without a question get false, which must never be
    // used.
    domande.salta = risposta == 1;
    // The first card matches customer 5 by organisation and brings a new telephone; the second
    // matches nobody.
    const scambio_vcard::Esito e = vcard_clienti::importa(
        db.conn(), {cartaVCard({{5, "Rossi Srl"}, {8, "011 999"}}), cartaVCard({{5, "Nuovi Srl"}})},
        scambio_vcard::azioneImportazione(db.conn()), domande.funzione());
    QCOMPARE(domande.fatte.size(), risposta == kNessunaDomanda ? 0 : 1);
    QCOMPARE(testoVCard(db, "select Telefono from Clienti where Id = 5"), aggiornato ? QString("011 999") : QString("011 5"));
    // aggiornati lists a customer only when its row was written, not merely found.
    QCOMPARE(e.aggiornati, aggiornato ? QList<qint64>{5} : QList<qint64>{});
    // A card that matches nobody is added whatever the option.
    QCOMPARE(e.creati.size(), 1);
    QCOMPARE(contaVCard(db, "select count(*) from Clienti where Cliente = 'Nuovi Srl'"), 1);
}

void TestServiziVCardClienti::uid_data()
{
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("organizzazione");
    QTest::addColumn<int>("aggiornato"); // the customer updated, 0: a new one
    // Only the exact-case prefix followed by digits, or digits alone, name a key; a UID also
    // matches after its surrounding blanks are trimmed. An id named but absent makes a new
    // customer even when the organisation is known. A prefix in another case or a foreign UID
    // falls back to matching by names. Text or SQL inside the UID selects no other row.
    QTest::newRow("our prefix and the id") << "PellavantoriaC12" << "Bianchi Spa" << 12;
    QTest::newRow("the UID wins over the names") << "PellavantoriaC12" << "Rossi Srl" << 12;
    QTest::newRow("a supplier's card in capitals never names a customer's id") << "PELLAVANTORIAC12" << "Altri" << 0;
    QTest::newRow("digits alone") << "12" << "Altri" << 12;
    QTest::newRow("an id not here: new, even with a known name") << "PellavantoriaC999" << "Rossi Srl" << 0;
    QTest::newRow("a supplier's card never names a customer's id") << "pellavantoriac12" << "Altri" << 0;
    QTest::newRow("a supplier's card falls to the names") << "pellavantoriac12" << "Rossi Srl" << 5;
    QTest::newRow("foreign uid falls to the names") << "urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1" << "Rossi Srl" << 5;
    QTest::newRow("prefix and letters") << "PellavantoriaC12abc" << "Altri" << 0;
    QTest::newRow("condition in the uid") << "1 or 1=1" << "Altri" << 0;
    QTest::newRow("statement in the uid") << "'; drop table Clienti; --" << "Altri" << 0;
    QTest::newRow("prefixed statement") << "PellavantoriaC5; delete from Clienti" << "Rossi Srl" << 5;
    QTest::newRow("too many digits") << "PellavantoriaC123456789012345678901234567890" << "Altri" << 0;
    QTest::newRow("blanks around") << " PellavantoriaC12 " << "Altri" << 12;
}

void TestServiziVCardClienti::uid()
{
    QFETCH(QString, uid);
    QFETCH(QString, organizzazione);
    QFETCH(int, aggiornato);
    TestDatabase db(TestDatabase::WithSchema);
    dueClienti(db);
    DomandeVCard domande;
    domande.salta = false;
    // One card with UID, organisation and note; the note "dal file" marks whichever customer the
    // card wrote.
    const scambio_vcard::Esito e = vcard_clienti::importa(db.conn(), {cartaVCard({{39, uid}, {5, organizzazione}, {41, "dal file"}})},
                                                          scambio_vcard::Chiedi, domande.funzione());
    // A match leaves two customers; no match adds a third.
    QCOMPARE(contaVCard(db, "select count(*) from Clienti"), aggiornato ? 2 : 3);
    if (aggiornato) {
        QCOMPARE(e.aggiornati, QList<qint64>{aggiornato});
        // The question names the card, not the stored customer.
        QCOMPARE(domande.fatte, QStringList{"Il Cliente :" + organizzazione
                                            + " e' già presente in archivio: Come si vuole procedere ? Salto il Cliente ?"});
        // An update writes the card's organisation into Cliente, so the "UID wins" row renames
        // customer 12.
        QCOMPARE(testoVCard(db, QString("select Cliente from Clienti where Id = %1").arg(aggiornato)), organizzazione);
    } else {
        QCOMPARE(e.creati.size(), 1);
        QVERIFY(domande.fatte.isEmpty());
        QCOMPARE(testoVCard(db, QString("select Cliente from Clienti where Id = %1").arg(e.creati[0])), organizzazione);
    }
    // Only the customer named was touched.
    QCOMPARE(contaVCard(db, "select count(*) from Clienti where Note = 'dal file'"), 1);
}

void TestServiziVCardClienti::nomi()
{
    TestDatabase db(TestDatabase::WithSchema);
    preparaDati(db.conn(), "insert into Clienti (Id, Cognome, Nome, NominativoVisualizzato, Note) values "
                      "(1, 'D''Amico', 'Dell''Acqua', 'D''Amico Dell''Acqua', 'vecchio'), (2, 'Neri', null, 'Neri', 'solo cognome')");
    chiaviDopoRighe(db);
    DomandeVCard domande;
    domande.salta = false;
    // Matching by names needs both family and given name. A card with neither family name nor
    // organisation is skipped, which is why saltati is 2.
    const scambio_vcard::Esito e = vcard_clienti::importa(
        db.conn(),
        {cartaVCard({{0, "D'Amico"}, {1, "Dell'Acqua"}, {41, "nuovo"}}),         // found by its names
         cartaVCard({{0, "Rossi"}, {1, "Mario"}, {44, "1970-05-31"}}),             // new, the birthday shown
         cartaVCard({{0, "Neri"}, {8, "055 1"}}),                                  // a family name alone names nobody
         cartaVCard({{1, "Solo nome"}, {8, "055 2"}}),                             // no family name, no organisation: left out
         cartaVCard({{39, "urn:uuid:1"}, {8, "055 3"}})},
        scambio_vcard::Chiedi, domande.funzione());
    QCOMPARE(e.aggiornati, QList<qint64>{1});
    QCOMPARE(e.creati.size(), 2);
    QCOMPARE(e.saltati, 2);
    QCOMPARE(domande.fatte, QStringList{"Il Cliente :D'Amico Dell'Acqua e' già presente in archivio: Come si vuole procedere ? "
                                        "Salto il Cliente ?"});
    QCOMPARE(testoVCard(db, "select Note from Clienti where Id = 1"), QString("nuovo"));
    QCOMPARE(testoVCard(db, "select Nome from Clienti where Id = 1"), QString("Dell'Acqua"));
    // For a new person, NominativoDocumenti is family then given name; NominativoVisualizzato also
    // appends the birthday after " - ".
    QCOMPARE(testoVCard(db, "select NominativoDocumenti from Clienti where Cognome = 'Rossi'"), QString("Rossi Mario"));
    QCOMPARE(testoVCard(db, "select NominativoVisualizzato from Clienti where Cognome = 'Rossi'"), QString("Rossi Mario - 1970-05-31"));
    // The customer with that family name is untouched; the card is a new customer.
    QCOMPARE(testoVCard(db, "select Telefono from Clienti where Id = 2"), QString());
    QCOMPARE(testoVCard(db, "select NominativoVisualizzato from Clienti where Telefono = '055 1'"), QString("Neri"));
    QCOMPARE(contaVCard(db, "select count(*) from Clienti where Telefono in ('055 2', '055 3')"), 0);
}

void TestServiziVCardClienti::comuneECategoria()
{
    TestDatabase db(TestDatabase::WithSchema);
    const qint64 milano = db.scalar("select ID from Comuni where Comune = 'Milano'").toLongLong();
    preparaDati(db.conn(), "insert into Clienti (Id, Cliente, NominativoVisualizzato, Citta, Comune_id, Cap, Provincia) values "
                      "(4, 'Officina', 'Officina', 'Paese mio', 77, '00000', 'XX')");
    preparaDati(db.conn(), "insert into ClientiCategoria (ID, Descrizione, ColoreCategoria) values (9, 'Privati', 255)");
    chiaviDopoRighe(db);
    DomandeVCard domande;
    domande.salta = false;
    // Aggiorna updates without asking, so the callback is never called.
    vcard_clienti::importa(db.conn(),
                           {cartaVCard({{5, "Nuova"}, {32, "MILANO"}, {47, "Carrozzerie"}}),
                            cartaVCard({{5, "Altra"}, {32, "Milano"}, {47, "carrozzerie"}}),
                            cartaVCard({{5, "Terza"}, {47, "Privati"}}),
                            cartaVCard({{5, "Officina"}, {32, "Paese che non c'è"}, {30, "12345"}})},
                           scambio_vcard::Aggiorna, domande.funzione());
    // The town's key and its name as the towns hold it; postcode and province never from the town.
    QCOMPARE(db.scalar("select Comune_id from Clienti where Cliente = 'Nuova'").toLongLong(), milano);
    QCOMPARE(testoVCard(db, "select Citta from Clienti where Cliente = 'Nuova'"), QString("Milano"));
    QCOMPARE(testoVCard(db, "select Cap from Clienti where Cliente = 'Nuova'"), QString());
    QCOMPARE(testoVCard(db, "select Provincia from Clienti where Cliente = 'Nuova'"), QString());
    // An unknown town leaves both columns; the postcode of the card is written.
    QCOMPARE(testoVCard(db, "select Citta from Clienti where Id = 4"), QString("Paese mio"));
    // contaVCard only converts the first value to int, here the kept key 77.
    QCOMPARE(contaVCard(db, "select Comune_id from Clienti where Id = 4"), 77);
    QCOMPARE(testoVCard(db, "select Cap from Clienti where Id = 4"), QString("12345"));
    // A new category is created once and reused; an existing one is taken as it is.
    QCOMPARE(contaVCard(db, "select count(*) from ClientiCategoria where Descrizione = 'Carrozzerie'"), 1);
    QCOMPARE(contaVCard(db, "select count(*) from Clienti where Categoria_ID = (select ID from ClientiCategoria where Descrizione = "
                       "'Carrozzerie')"),
             2);
    QCOMPARE(contaVCard(db, "select Categoria_ID from Clienti where Cliente = 'Terza'"), 9);
    QCOMPARE(contaVCard(db, "select count(*) from ClientiCategoria"), 2);
    // The customer's ColoreCategoria does not take the 255 of the category it joins; it reads 0,
    // as a null would.
    QCOMPARE(contaVCard(db, "select ColoreCategoria from Clienti where Cliente = 'Terza'"), 0);
}

void TestServiziVCardClienti::slotVuoti()
{
    TestDatabase db(TestDatabase::WithSchema);
    preparaDati(db.conn(), "insert into Clienti (Id, Cliente, NominativoVisualizzato, NominativoDocumenti, Cognome, Nome, Telefono, "
                      "EMail, Via, Numero, Note, DestinazioneMerce, Categoria_ID) values "
                      "(3, 'Bar Sport', 'Bar Sport (centro)', 'Bar Sport', 'Gialli', 'Ugo', '011 1', 'bar@sport.it', 'Via Po', '2', "
                      "'nota', 'retro', 4)");
    chiaviDopoRighe(db);
    DomandeVCard domande;
    const QString prima = clientiVCard(db).join('\n');
    // Under Aggiorna a card with only UID and organisation writes the name columns and leaves
    // every slot the card lacks as stored.
    vcard_clienti::importa(db.conn(), {cartaVCard({{39, "PellavantoriaC3"}, {5, "Bar Sport"}})}, scambio_vcard::Aggiorna,
                           domande.funzione());
    // Only the names from the organisation are written; every other stored value stays.
    QCOMPARE(testoVCard(db, "select NominativoVisualizzato from Clienti where Id = 3"), QString("Bar Sport"));
    QCOMPARE(testoVCard(db, "select Telefono & '/' & EMail & '/' & Via & '/' & Numero & '/' & Note & '/' & DestinazioneMerce "
                       "& '/' & Cognome & '/' & Nome & '/' & Categoria_ID from Clienti where Id = 3"),
             QString("011 1/bar@sport.it/Via Po/2/nota/retro/Gialli/Ugo/4"));
    QVERIFY(prima != clientiVCard(db).join('\n'));
    // A street that our export wrote with " N°" and no number leaves the stored number.
    vcard_clienti::importa(db.conn(), {cartaVCard({{39, "PellavantoriaC3"}, {5, "Bar Sport"}, {28, "Via Dora N°"}})},
                           scambio_vcard::Aggiorna, domande.funzione());
    QCOMPARE(testoVCard(db, "select Via & '/' & Numero from Clienti where Id = 3"), QString("Via Dora/2"));
}

void TestServiziVCardClienti::fileSenzaSchede()
{
    TestDatabase db(TestDatabase::WithSchema);
    dueClienti(db);
    const QString vuoto = QDir(db.folder()).filePath("vuoto.vcf");
    QVERIFY(common::ScriviFileTesto(vuoto, "nessuna scheda qui\r\n", false));
    DomandeVCard domande;
    const QStringList prima = clientiVCard(db);
    // Text without any card reads as an empty list, and importing it creates nothing.
    QCOMPARE(vcard_clienti::importa(db.conn(), common::LeggiVCard(vuoto), scambio_vcard::Aggiorna, domande.funzione()).creati.size(), 0);
    // Every card left out: nothing either.
    const scambio_vcard::Esito e = vcard_clienti::importa(db.conn(), {cartaVCard({{1, "Mario"}}), cartaVCard({{8, "011"}})},
                                                          scambio_vcard::Aggiorna, domande.funzione());
    QCOMPARE(e.saltati, 2);
    QCOMPARE(clientiVCard(db), prima);
    // No category may be left behind by skipped cards.
    QCOMPARE(contaVCard(db, "select count(*) from ClientiCategoria"), 0);
}

void TestServiziVCardClienti::erroreAMetaNonScriveNulla()
{
    TestDatabase db(TestDatabase::WithSchema);
    dueClienti(db);
    // Two customers with one telephone are refused here, as any database error would stop the file.
    db.exec("CREATE UNIQUE INDEX ux_prova_telefono ON Clienti (Telefono)");
    const QStringList prima = clientiVCard(db);
    // The first card creates a customer and a category, the second updates customer 12, and the
    // third breaks the unique index; the fourth is never reached. All of it must be rolled back
    // together.
    const QList<Vcard4> schede{cartaVCard({{5, "Primo Nuovo"}, {47, "Categoria nuova"}, {8, "02 1"}}),
                               cartaVCard({{39, "PellavantoriaC12"}, {5, "Bianchi Spa"}, {41, "aggiornato"}}),
                               cartaVCard({{5, "Secondo Nuovo"}, {8, "011 5"}}), // the telephone of customer 5
                               cartaVCard({{5, "Mai letto"}})};
    DomandeVCard domande;
    QVERIFY_THROWS_EXCEPTION(db::DbError, vcard_clienti::importa(db.conn(), schede, scambio_vcard::Aggiorna, domande.funzione()));
    // The category count of 0 proves that the category created for the first card was undone as
    // well.
    QCOMPARE(clientiVCard(db), prima);
    QCOMPARE(contaVCard(db, "select count(*) from ClientiCategoria"), 0);
    QCOMPARE(contaVCard(db, "select count(*) from Clienti"), 2);

    // A question that fails (the window asking it gone) leaves nothing either.
    db.exec("DROP INDEX ux_prova_telefono");
    // Under Chiedi the second card matches customer 12 and asks; the exception goes out of importa
    // unchanged, after the first card was already processed, and nothing stays written.
    const scambio_vcard::Domanda guasta = [](const QString &) -> bool { throw std::runtime_error("finestra chiusa"); };
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, vcard_clienti::importa(db.conn(), schede, scambio_vcard::Chiedi, guasta));
    QCOMPARE(clientiVCard(db), prima);
    QCOMPARE(contaVCard(db, "select count(*) from ClientiCategoria"), 0);
}

void TestServiziVCardClienti::domandePrimaDiScrivere()
{
    TestDatabase db(TestDatabase::WithSchema);
    dueClienti(db);
    db::Connection altra;
    QVERIFY(altra.open(db.path()));
    // While the user answers about the second card, another workstation writes the customer of
    // the first: the import holds no lock while a question is open.
    QStringList fatte;
    const scambio_vcard::Esito e = vcard_clienti::importa(
        db.conn(), {cartaVCard({{5, "Rossi Srl"}, {41, "dal file"}}), cartaVCard({{5, "Bianchi Spa"}, {41, "dal file"}})},
        scambio_vcard::Chiedi, [&](const QString &d) {
            fatte << d;
            // The other connection writes customer 5 while the second question is open; if the
            // import held a write lock from the first card, this update would not get through.
            if (fatte.size() == 2) preparaDati(altra, "update Clienti set Telefono = 'altra postazione' where Id = 5");
            return false;
        });
    QCOMPARE(fatte.size(), 2);
    // Both cards are applied after the questions, yet the telephone written by the other
    // connection stays, because the cards carry no telephone slot.
    QCOMPARE(e.aggiornati, QList<qint64>({5, 12}));
    QCOMPARE(testoVCard(db, "select Telefono from Clienti where Id = 5"), QString("altra postazione"));
    QCOMPARE(contaVCard(db, "select count(*) from Clienti where Note = 'dal file'"), 2);
}

void TestServiziVCardClienti::moltiClientiUnaVolta()
{
    // Cards matched by names, by UID and new ones, with names repeated inside the file: each
    // card finds the record the one before it wrote.
    TestDatabase db(TestDatabase::WithSchema);
    dueClienti(db);
    const QList<Vcard4> schede{cartaVCard({{5, "Nuova Srl"}, {8, "1"}}), cartaVCard({{5, "Nuova Srl"}, {8, "2"}}),
                               cartaVCard({{39, "PellavantoriaC12"}, {5, "Verdi Snc"}}), cartaVCard({{5, "Bianchi Spa"}, {8, "3"}}),
                               cartaVCard({{5, "Verdi Snc"}, {8, "4"}}), cartaVCard({{0, "Neri"}, {1, "Anna"}}),
                               cartaVCard({{0, "Neri"}, {1, "Anna"}, {8, "5"}})};
    // An empty callback is passed because Aggiorna asks nothing.
    const scambio_vcard::Esito e = vcard_clienti::importa(db.conn(), schede, scambio_vcard::Aggiorna, {});
    // Traced in file order: the first card is new and the second updates it; the UID card renames
    // 12; the next card, with the old name of 12, no longer matches and is new; the card with the
    // new name of 12 updates it; the first "Neri Anna" is new and the second updates it. That
    // makes 3 created, 4 updated and 2 + 3 = 5 customers.
    QCOMPARE(e.creati.size(), 3); // Nuova Srl, Bianchi Spa (12 was renamed first), Neri Anna
    QCOMPARE(e.aggiornati.size(), 4);
    QCOMPARE(contaVCard(db, "select count(*) from Clienti"), 5);
    QCOMPARE(testoVCard(db, "select Telefono from Clienti where Cliente = 'Nuova Srl'"), QString("2"));
    QCOMPARE(testoVCard(db, "select Telefono from Clienti where Id = 12"), QString("4"));
    QCOMPARE(testoVCard(db, "select Cliente from Clienti where Id = 12"), QString("Verdi Snc"));
    QCOMPARE(testoVCard(db, "select Telefono from Clienti where Cliente = 'Bianchi Spa'"), QString("3"));
    QCOMPARE(testoVCard(db, "select Telefono from Clienti where Cognome = 'Neri'"), QString("5"));
}

#include "moc_tst_vcardclienti.cpp"
