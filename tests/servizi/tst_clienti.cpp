#include "tst_clienti.h"

#include "db/Command.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "masterdata/services/Clienti.h"
#include "support/PianiIstruzioni.h"
#include "support/TestCore.h"

#include <QRegularExpression>
#include <QTest>

using namespace testing_support;

Q_DECLARE_METATYPE(clienti::DatiMostrati)

namespace {

// Two customers, and rows of every table that copies a customer's name: documents of this
// year and of history, exported or not, calendar entries, quotes and tariffs.
void archivio(TestDatabase &db)
{
    auto &c = db.conn();
    preparaDati(c, "insert into Clienti (Id, Cliente, NominativoDocumenti, NominativoVisualizzato, PubblicaAmministrazione, Iva, "
              "CodFiscale) values (1, 'Rossi Srl', 'Rossi Srl', 'Rossi Srl', False, '01234567897', 'RSSMRA80A01F205X')");
    preparaDati(c, "insert into Clienti (Id, Cliente, NominativoDocumenti, NominativoVisualizzato, PubblicaAmministrazione, Iva, "
              "CodFiscale) values (2, 'Bianchi', 'Bianchi', 'Bianchi', False, '01234567897', 'L''AQUILA')");
    preparaDati(c, "insert into fattura (ID, Cliente_ID, Cliente, Num, Storico, EsportatoXml, DatiTrasmissione_FormatoTrasmissione) "
              "values (10, 1, 'Rossi Srl', 1, False, False, 'FPR12')");
    preparaDati(c, "insert into fattura (ID, Cliente_ID, Cliente, Num, Storico, EsportatoXml, DatiTrasmissione_FormatoTrasmissione) "
              "values (11, 1, 'Rossi Srl', 7, True, False, 'FPR12')");
    preparaDati(c, "insert into fattura (ID, Cliente_ID, Cliente, Num, Storico, EsportatoXml, DatiTrasmissione_FormatoTrasmissione) "
              "values (12, 1, 'Rossi Srl', 2, False, True, 'FPR12')");
    preparaDati(c, "insert into fattura (ID, Cliente_ID, Cliente, Num, Storico, EsportatoXml, DatiTrasmissione_FormatoTrasmissione) "
              "values (13, 2, 'Bianchi', 3, False, False, 'FPR12')");
    preparaDati(c, "insert into Calendario (Cliente_ID, Cliente, Storico) values (1, 'Rossi Srl', False), (1, 'Rossi Srl', True), "
              "(2, 'Bianchi', False)");
    preparaDati(c, "insert into PreventiTestata (Cliente_ID, Cliente, Storico) values (1, 'Rossi Srl', True), (2, 'Bianchi', False)");
    preparaDati(c, "insert into prezziar (Cliente_ID, Cliente, Descrizione) values (1, 'Rossi Srl', 'Traino'), (2, 'Bianchi', 'Traino')");
}

QStringList nomiClienti(TestDatabase &db, const QString &tabella, int cliente)
{
    db::Query q(&db.conn());
    q.setSql("select Cliente from " + tabella + " where Cliente_ID = :c order by Cliente");
    q.bind(":c", cliente);
    q.open();
    QStringList r;
    for (q.first(); !q.eof(); q.next()) r << q.field(0).asString();
    return r;
}

QString formato(TestDatabase &db, int fattura)
{
    return db.conn().scalar("select DatiTrasmissione_FormatoTrasmissione from fattura where ID = :id", {{":id", fattura}}).toString();
}

// A customer that passes every check: an Italian company with its head office.
clienti::DatiMostrati completo()
{
    clienti::DatiMostrati d;
    d.ragioneSociale = "Rossi Srl";
    d.nazionalita = "Italia";
    d.sedeNazione = "Italia";
    d.comune = "Milano";
    d.cap = "20100";
    d.via = "Via Roma";
    d.partitaIva = "01234567897";
    return d;
}

} // namespace

void TestServiziClienti::nominativi_data()
{
    QTest::addColumn<QString>("ragione");
    QTest::addColumn<QString>("cognome");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("cf");
    QTest::addColumn<QString>("documenti");
    QTest::addColumn<QString>("visualizzato");
    QTest::newRow("one character of company name: the person, with the tax code")
        << "X" << "Rossi" << "Mario" << "RSSMRA80A01F205X" << "Rossi Mario" << "Rossi Mario - RSSMRA80A01F205X";
    QTest::newRow("no tax code") << "" << "Rossi" << "Mario" << "" << "Rossi Mario" << "Rossi Mario";
    QTest::newRow("a company name wins over the surname")
        << "Rossi Srl" << "Verdi" << "Anna" << "RSSMRA80A01F205X" << "Rossi Srl" << "Rossi Srl";
    QTest::newRow("nothing typed: one blank") << "" << "" << "" << "" << " " << " ";
}

void TestServiziClienti::nominativi()
{
    QFETCH(QString, ragione);
    QFETCH(QString, cognome);
    QFETCH(QString, nome);
    QFETCH(QString, cf);
    const clienti::Nominativi n = clienti::calcolaNominativi(ragione, cognome, nome, cf);
    QTEST(n.documenti, "documenti");
    QTEST(n.visualizzato, "visualizzato");
}

void TestServiziClienti::validazione_data()
{
    QTest::addColumn<clienti::DatiMostrati>("dati");
    QTest::addColumn<bool>("soloGenerale");
    QTest::addColumn<int>("regola"); // 0: every rule passes
    QTest::addColumn<int>("pagina");
    QTest::addColumn<QString>("fuoco");

    clienti::DatiMostrati d = completo();
    QTest::newRow("Italian company complete") << d << false << 0 << 0 << "";
    d.ragioneSociale.clear();
    QTest::newRow("no name at all") << d << false << 1 << 0 << "DBEdit1";
    d.cognome = "Rossi";
    QTest::newRow("surname without first name") << d << false << 2 << 0 << "DBEdit3";
    QTest::newRow("surname without first name, on the change of page") << d << true << 2 << 0 << "DBEdit3";
    d.nome = "Mario";
    QTest::newRow("private person") << d << false << 0 << 0 << "";
    d = completo();
    d.nazionalita.clear();
    QTest::newRow("no nationality") << d << false << 3 << 0 << "DBLookupComboBox2";
    d = completo();
    d.comune.clear();
    d.cap.clear();
    QTest::newRow("a new customer with only the name stops at the town") << d << false << 5 << 1 << "DBLookupComboBox5";
    QTest::newRow("the page change checks only the first page") << d << true << 0 << 0 << "";
    d = completo();
    d.sedeNazione.clear();
    QTest::newRow("no head-office country") << d << false << 4 << 1 << "DBLookupComboBox4";
    d = completo();
    d.cap.clear();
    QTest::newRow("no postcode") << d << false << 6 << 1 << "DBEdit27";
    d = completo();
    d.via.clear();
    QTest::newRow("no street") << d << false << 7 << 1 << "DBEdit25";

    d = completo();
    d.pubblicaAmministrazione = true;
    QTest::newRow("public administration without office code") << d << false << 8 << 1 << "DBEdit23";
    d.codiceUnivocoUfficio = "UFE8Q2";
    QTest::newRow("public administration with office code") << d << false << 0 << 0 << "";
    d.nazionalita = "Francia";
    QTest::newRow("foreign public administration without SdI code") << d << false << 0 << 0 << "";

    d = completo();
    d.nazionalita = "Francia";
    d.partitaIva = "FR40303265045";
    d.codiceSdi = "0000000";
    QTest::newRow("French company with 0000000") << d << false << 9 << 1 << "DBEdit22";
    d.codiceSdi = "XXXXXXX";
    QTest::newRow("French company with XXXXXXX") << d << false << 0 << 0 << "";
    d.codiceSdi = "xxxxxxx";
    QTest::newRow("French company with xxxxxxx") << d << false << 0 << 0 << "";
    d.codiceSdi.clear();
    d.partitaIva.clear();
    QTest::newRow("foreign customer without VAT number") << d << false << 0 << 0 << "";
    d = completo();
    d.codiceSdi.clear();
    QTest::newRow("Italian company without SdI code (reached by PEC)") << d << false << 0 << 0 << "";

    d = completo();
    d.stabile = true;
    QTest::newRow("establishment without street") << d << false << 10 << 1 << "DBEdit29";
    d.stabileIndirizzo = "Via Po";
    QTest::newRow("establishment without postcode") << d << false << 11 << 1 << "DBEdit31";
    d.stabileCap = "2010";
    QTest::newRow("establishment postcode of four characters") << d << false << 12 << 1 << "DBEdit31";
    d.stabileCap = "20100";
    QTest::newRow("establishment without town") << d << false << 13 << 1 << "DBLookupComboBox6";
    d.stabileComune = "Milano";
    QTest::newRow("establishment without country") << d << false << 14 << 1 << "DBLookupComboBox8";
    d.stabileNazione = "Italia";
    QTest::newRow("establishment complete") << d << false << 0 << 0 << "";
    d = completo();
    d.stabileCap = "1";
    QTest::newRow("establishment not included: its postcode is not looked at") << d << false << 0 << 0 << "";

    d = completo();
    d.rappresentante = true;
    QTest::newRow("representative without VAT number") << d << false << 15 << 1 << "DBEdit35";
    d.rappresentantePartitaIva = "01234567897";
    QTest::newRow("representative without country") << d << false << 16 << 1 << "DBLookupComboBox9";
    d.rappresentanteNazione = "Italia";
    QTest::newRow("representative without any name") << d << false << 17 << 1 << "";
    d.rappresentanteNome = "Mario";
    QTest::newRow("representative with only the first name") << d << false << 0 << 0 << "";

    // What the e-invoice of the customer would be refused for.
    d = completo();
    d.ragioneSociale = QString(80, u'A');
    QTest::newRow("company name of 80 characters") << d << false << 0 << 0 << "";
    d.ragioneSociale = QString(81, u'A');
    QTest::newRow("company name of 81 characters") << d << false << 18 << 0 << "DBEdit1";
    d = completo();
    d.cap = "2010";
    QTest::newRow("Italian postcode of four digits") << d << false << 19 << 1 << "DBEdit27";
    d.cap = "2010A";
    QTest::newRow("Italian postcode with a letter") << d << false << 19 << 1 << "DBEdit27";
    d.sedeNazione = "Germania";
    d.cap = "D-10115";
    QTest::newRow("foreign postcode as the country writes it") << d << false << 0 << 0 << "";
    d = completo();
    d.pubblicaAmministrazione = true;
    d.codiceUnivocoUfficio = "UFE8Q21";
    QTest::newRow("public administration with an office code of 7") << d << false << 20 << 1 << "DBEdit23";
    d = completo();
    d.codiceSdi = "ABC123";
    QTest::newRow("business with an SdI code of 6") << d << false << 21 << 1 << "DBEdit22";
    d.codiceSdi = "ABC1234";
    QTest::newRow("business with an SdI code of 7") << d << false << 0 << 0 << "";
    d.pubblicaAmministrazione = true;
    d.codiceUnivocoUfficio = "UFE8Q2";
    d.codiceSdi = "ABC12";
    QTest::newRow("public administration: its SdI code is not looked at") << d << false << 0 << 0 << "";
}

void TestServiziClienti::validazione()
{
    QFETCH(clienti::DatiMostrati, dati);
    QFETCH(bool, soloGenerale);
    QFETCH(int, regola);
    const auto r = clienti::valida(dati, soloGenerale);
    QCOMPARE(r ? r->numero : 0, regola);
    if (!r) return;
    QTEST(r->pagina, "pagina");
    QTEST(r->fuoco, "fuoco");
    QVERIFY(r->messaggio.startsWith("Attenzione"));
}

void TestServiziClienti::duplicati()
{
    TestDatabase db(TestDatabase::WithSchema);
    archivio(db);
    preparaDati(db.conn(), "insert into Clienti (Id, Iva, CodFiscale) values (3, '01234567897', 'L''AQUILA')");
    QCOMPARE(clienti::duplicatiPartitaIva(db.conn(), "01234567897", 1), 2);
    QCOMPARE(clienti::duplicatiPartitaIva(db.conn(), "01234567897", 0), 3);
    QCOMPARE(clienti::duplicatiCodiceFiscale(db.conn(), "RSSMRA80A01F205X", 1), 0); // its own code
    QCOMPARE(clienti::duplicatiCodiceFiscale(db.conn(), "L'AQUILA", 2), 1);
    QCOMPARE(clienti::duplicatiCodiceFiscale(db.conn(), "' or ''='", 1), 0);
}

void TestServiziClienti::propagazioneNominativo()
{
    TestDatabase db(TestDatabase::WithSchema);
    archivio(db);
    preparaDati(db.conn(), "update Clienti set NominativoDocumenti = 'Rossi & Figli d''Italia' where Id = 1");
    const clienti::Propagazione p = clienti::propagaNominativo(db.conn(), 1);
    QCOMPARE(p.documenti, 3);
    QCOMPARE(p.calendario, 2);
    QCOMPARE(p.preventivi, 1);
    QCOMPARE(p.tariffe, 1);
    const QString nuovo = "Rossi & Figli d'Italia";
    QCOMPARE(nomiClienti(db, "fattura", 1), QStringList({nuovo, nuovo, nuovo})); // history rows too
    QCOMPARE(nomiClienti(db, "Calendario", 1), QStringList({nuovo, nuovo}));
    QCOMPARE(nomiClienti(db, "PreventiTestata", 1), QStringList({nuovo}));
    QCOMPARE(nomiClienti(db, "prezziar", 1), QStringList({nuovo}));
    // The other customer's rows keep its name.
    for (const char *t : {"fattura", "Calendario", "PreventiTestata", "prezziar"})
        QCOMPARE(nomiClienti(db, t, 2), QStringList({"Bianchi"}));
}

void TestServiziClienti::formatoSoloDocumentiNonEsportati()
{
    TestDatabase db(TestDatabase::WithSchema);
    archivio(db);
    // The flag as stored: nothing to change.
    QCOMPARE(clienti::allineaFormatoTrasmissione(db.conn(), 1, false), 0);
    // Ticked: the customer's documents not yet sent, this year's and history's; the exported one
    // keeps the format of its file; another customer's document is left alone.
    QCOMPARE(clienti::allineaFormatoTrasmissione(db.conn(), 1, true), 2);
    QCOMPARE(formato(db, 10), QString("FPA12"));
    QCOMPARE(formato(db, 11), QString("FPA12"));
    QCOMPARE(formato(db, 12), QString("FPR12"));
    QCOMPARE(formato(db, 13), QString("FPR12"));
    // Stored and unticked again.
    preparaDati(db.conn(), "update Clienti set PubblicaAmministrazione = True where Id = 1");
    QCOMPARE(clienti::allineaFormatoTrasmissione(db.conn(), 1, false), 2);
    QCOMPARE(formato(db, 10), QString("FPR12"));
    QCOMPARE(formato(db, 12), QString("FPR12"));
    // A customer not stored changes nothing.
    QCOMPARE(clienti::allineaFormatoTrasmissione(db.conn(), 99, true), 0);
}

void TestServiziClienti::salvataggioRifiutatoNonLasciaNulla()
{
    TestDatabase db(TestDatabase::WithSchema);
    archivio(db);
    // The post refused: the documents keep their format, nothing of the save stays.
    auto rifiuto = clienti::salva(db.conn(), 1, true, true, [&db] {
        preparaDati(db.conn(), "update Clienti set NominativoDocumenti = 'Mai salvato' where Id = 1");
        return false;
    });
    QVERIFY(!rifiuto.salvato);
    QCOMPARE(formato(db, 10), QString("FPR12"));
    QCOMPARE(db.scalar("select NominativoDocumenti from Clienti where Id = 1").toString(), QString("Rossi Srl"));
    // A statement failing after the post takes the post back with it.
    const std::function<bool()> postaPoiGuasto = [&db] {
        preparaDati(db.conn(), "update Clienti set PubblicaAmministrazione = True, NominativoDocumenti = 'Rossi Spa' where Id = 1");
        preparaDati(db.conn(), "update TabellaCheNonEsiste set x = 1");
        return true;
    };
    bool lanciata = false;
    try {
        clienti::salva(db.conn(), 1, true, true, postaPoiGuasto);
    } catch (const db::DbError &) {
        lanciata = true;
    }
    QVERIFY(lanciata);
    QCOMPARE(formato(db, 10), QString("FPR12"));
    QCOMPARE(db.scalar("select NominativoDocumenti from Clienti where Id = 1").toString(), QString("Rossi Srl"));
    // Accepted: format, row and name in every table.
    auto esito = clienti::salva(db.conn(), 1, true, true, [&db] {
        preparaDati(db.conn(), "update Clienti set PubblicaAmministrazione = True, NominativoDocumenti = 'Rossi Spa' where Id = 1");
        return true;
    });
    QVERIFY(esito.salvato);
    QCOMPARE(esito.documentiRiformattati, 2);
    QCOMPARE(esito.propagazione.documenti, 3);
    QCOMPARE(formato(db, 10), QString("FPA12"));
    QCOMPARE(nomiClienti(db, "prezziar", 1), QStringList({"Rossi Spa"}));
    // Without a change of name the copies are not touched.
    preparaDati(db.conn(), "update prezziar set Cliente = 'scritto a mano' where Cliente_ID = 1");
    esito = clienti::salva(db.conn(), 1, true, false, [] { return true; });
    QCOMPARE(esito.documentiRiformattati, 0);
    QCOMPARE(nomiClienti(db, "prezziar", 1), QStringList({"scritto a mano"}));
}

void TestServiziClienti::eliminaCategoria()
{
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    preparaDati(c, "insert into ClientiCategoria (ID, Descrizione, ColoreCategoria) values (1, 'Officine', 255), (2, 'Enti', 65535)");
    preparaDati(c, "insert into Clienti (Id, Categoria_ID, ColoreCategoria) values (1, 1, 255), (2, 1, 255), (3, 2, 65535)");
    QCOMPARE(clienti::eliminaCategoria(c, 1), 2);
    QCOMPARE(db.scalar("select count(*) from ClientiCategoria").toInt(), 1);
    QCOMPARE(db.scalar("select count(*) from Clienti where Categoria_ID = 1 and ColoreCategoria is null").toInt(), 2);
    QCOMPARE(db.scalar("select ColoreCategoria from Clienti where Id = 3").toInt(), 65535);
}

void TestServiziClienti::capEcategorie()
{
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    preparaDati(c, "insert into Comuni (ID, Comune, Provincia) values (900001, 'Sant''Agata Prova', 'ME'), (900002, 'Borgo Prova', 'MI')");
    preparaDati(c, "insert into Indirizzi (Comune_ID, Cap, Frazione, Indirizzo) values (900001, '98076', 'Centro', 'Via Roma'), "
              "(900002, '20010', 'Nord', 'Via Po'), (900002, '20011', 'Sud', 'Via Adda')");
    QCOMPARE(clienti::capDelComune(c, "Sant'Agata Prova"), QStringList({"98076"}));
    QCOMPARE(clienti::capDelComune(c, "Borgo Prova").size(), 2);
    QCOMPARE(clienti::capDelComune(c, "Nessun Comune").size(), 0);
    preparaDati(c, "insert into ClientiCategoria (ID, Descrizione) values (5, 'Officine d''Italia'), (6, 'Città')");
    QCOMPARE(clienti::idCategoria(c, "Officine d'Italia").value_or(0), 5);
    QCOMPARE(clienti::idCategoria(c, "Città").value_or(0), 6);
    QVERIFY(!clienti::idCategoria(c, "officine d'italia")); // the search names it exactly
    QVERIFY(!clienti::idCategoria(c, "Officine"));
}

void TestServiziClienti::perDocumentoLeggeUnaRiga()
{
    TestDatabase db(TestDatabase::WithSchema);
    archivio(db);
    preparaDati(db.conn(), "update Clienti set ScissionePagamenti = True, PubblicaAmministrazione = True, Pagamento_ID = 4, "
                      "NominativoVisualizzato = 'Rossi - Milano' where Id = 1");
    const quint64 prima = db::Query::lettureEseguite();
    const auto rossi = clienti::perDocumento(db.conn(), qint64(1));
    QVERIFY(rossi);
    QCOMPARE(rossi->id, 1);
    QCOMPARE(rossi->nominativoDocumenti, QString("Rossi Srl"));
    QVERIFY(rossi->scissionePagamenti);
    QVERIFY(rossi->pubblicaAmministrazione);
    QCOMPARE(rossi->pagamentoId, 4);
    // One row read by its key, whatever the number of customers.
    QCOMPARE(db::Query::lettureEseguite(), prima + 1);
    // A key given as text reads the same customer; none, or an unknown one, nothing.
    const auto bianchi = clienti::perDocumento(db.conn(), QString("2"));
    QVERIFY(bianchi);
    QCOMPARE(bianchi->nominativoDocumenti, QString("Bianchi"));
    QVERIFY(!bianchi->scissionePagamenti);
    QVERIFY(!bianchi->pubblicaAmministrazione);
    QCOMPARE(bianchi->pagamentoId, 0);
    QVERIFY(!clienti::perDocumento(db.conn(), QVariant()));
    QVERIFY(!clienti::perDocumento(db.conn(), qint64(99)));
}

// The customers' list of ten years on the server searched by a name's beginning that 1,333 of
// 200,000 customers share: its first page is read from the name's index in order, 200 rows, not
// every customer of that beginning read to be sorted (the planner, given the range and the like as
// two conditions, expected a few of them). Searched by two beginnings, each range is read from the
// index, not the whole index walked in order from its first name testing each one.
void TestServiziClienti::ricercaSuDieciAnni()
{
    if (!suServer()) QSKIP("the server's planner: runs as TestServiziClienti.postgres");
    TestDatabase db(TestDatabase::WithSchema);
    db.exec("INSERT INTO clienti (nominativovisualizzato) SELECT 'Cognome ' || lpad((i % 150)::text, 3, '0') || ' Nome ' || i "
            "FROM generate_series(1, 200000) i");
    db.exec("ANALYZE clienti");
    db::Query q(&db.conn());
    q.setLetturaAPagine(true);
    q.setSql("select * from Clienti order by NominativoVisualizzato"); // the customers' list, as its window reads it
    q.open();
    QVERIFY(!q.righeComplete());
    IstruzioniOsservate osservate;
    const quint64 prima = db::Query::righeLetteInTutto();
    q.setFilter("NominativoVisualizzato like 'cognome 007*'");
    osservate.ferma();
    QCOMPARE(db::Query::righeLetteInTutto() - prima, quint64(200));
    q.first();
    QCOMPARE(q.fieldByName("NominativoVisualizzato").asString(), QString("Cognome 007 Nome 100057"));
    QCOMPARE(q.recordCount(), 1334); // the pages after it read to the end
    const QStringList piani = osservate.piani(db.conn());
    static const QRegularExpression perIndice(QStringLiteral("Index (Only )?Scan using ix_clienti_(elenco|nominativo_nullprima) on clienti"));
    QVERIFY2(!piani.filter(perIndice).isEmpty(), qPrintable(piani.join(QStringLiteral(" | "))));
    QVERIFY2(piani.filter(QRegularExpression(QStringLiteral("\\b(Sort|Bitmap)\\b"))).isEmpty(), qPrintable(piani.join(QStringLiteral(" | "))));

    IstruzioniOsservate due;
    q.setFilter("(NominativoVisualizzato like 'cognome 007*' or NominativoVisualizzato like 'cognome 008*')");
    due.ferma();
    q.first();
    QCOMPARE(q.fieldByName("NominativoVisualizzato").asString(), QString("Cognome 007 Nome 100057"));
    const QStringList pianiDue = due.piani(db.conn());
    QVERIFY2(!pianiDue.filter(QRegularExpression(QStringLiteral("Index Cond: .*nominativovisualizzato >= 'cognome 00[78]'"))).isEmpty(),
             qPrintable(pianiDue.join(QStringLiteral(" | "))));
}

#include "moc_tst_clienti.cpp"
