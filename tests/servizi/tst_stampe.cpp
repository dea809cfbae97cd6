/*
 * Checks the print-request service without a window, by way of stampe::prepara. From a print code,
 * the record keys, the criteria, the options, a workstation name and a template folder it returns
 * an Esito whose request holds a main query and two subreport queries. These are compared with the
 * expected texts field by field. Other tests write that request into TempStampa with
 * scriviRichiesta, or run a report's query on a seeded test database. They check the rows it
 * yields and, through the observed statements and their plans, that instalments are looked up by
 * index. Most calls start from the shared keys of chiavi().
 */
#include "tst_stampe.h"

#include "data/services/Stampe.h"
#include "print/AttesiStampe.h"
#include "db/Connection.h"
#include "db/Engine.h"
#include "db/Query.h"
#include "support/PianiIstruzioni.h"
#include "support/TestCore.h"

#include <QSet>
#include <QTest>
#include <algorithm>

using namespace attesi_stampe;
using namespace testing_support;

namespace {

// The records of the expected texts: credit note 12, invoice 11, quote 20, customer 2,
// supplier 1, vehicle 40, staff member 50.
stampe::Chiavi chiavi()
{
    // Returned by value, so a test that changes one key works on its own copy and the next call
    // starts again from these numbers.
    stampe::Chiavi k;
    k.notaCredito = 12;
    k.fattura = 11;
    k.preventivo = 20;
    k.cliente = 2;
    k.fornitore = 1;
    k.vettura = 40;
    k.personale = 50;
    return k;
}

// Checks the main query and both subreports in that order. A null expected text means the service
// must leave that query null, so an empty but non-null text fails too. The failure message names
// the field through kCampi and shows the difference. attese is indexed up to 2 without a check, so
// it must hold at least three entries.
void confronta(const stampe::Richiesta &r, const QStringList &attese)
{
    const QString scritte[] = {r.query, r.sottoreport1, r.sottoreport2};
    for (int i = 0; i < 3; ++i) {
        if (attese[i].isNull()) {
            QVERIFY2(scritte[i].isNull(), qPrintable(QString("%1 written: %2").arg(kCampi[i], scritte[i])));
            continue;
        }
        QVERIFY2(scritte[i] == attese[i], qPrintable(QString("%1 %2").arg(kCampi[i], differenza(scritte[i], attese[i]))));
    }
}

} // namespace

// One row per code in the expected map. The set comparison then fails when the catalogue has a
// code with no expected texts, or when an expected code has left the catalogue, so no code goes
// untested unnoticed.
void TestServiziStampe::everyCodeFromIds_data()
{
    QTest::addColumn<int>("codice");
    QTest::addColumn<QStringList>("attese");
    const QMap<int, QStringList> attese = attesePerCodice();
    for (auto e = attese.begin(); e != attese.end(); ++e) QTest::addRow("%d", e.key()) << e.key() << e.value();
    QSet<int> catalogo;
    for (const stampe::Voce &v : stampe::catalogo()) catalogo << v.codice;
    QCOMPARE(catalogo, QSet<int>(attese.keyBegin(), attese.keyEnd()));
}

void TestServiziStampe::everyCodeFromIds()
{
    QFETCH(int, codice);
    QFETCH(QStringList, attese);
    // Every code must be ready with the shared keys and criteria, and its report must sit under
    // the template folder passed in.
    const stampe::Esito e = stampe::prepara(codice, chiavi(), criteri(), stampe::Opzioni(), "POSTAZIONE1", "/modelli");
    QCOMPARE(e.tipo, stampe::Esito::Pronta);
    confronta(e.richiesta, attese);
    QVERIFY(e.richiesta.nomeReport.startsWith("/modelli/"));
}

void TestServiziStampe::fromASeizure()
{
    // Seizure 30: its own invoice 10 and quote 20, whatever invoice is open elsewhere.
    QMap<int, QStringList> attese = attesePerCodice();
    // The seizure's expected texts are the plain ones with each listed change applied: in the
    // field the Cambio names, its prima text is replaced by dopo.
    for (const Cambio &c : kDaSequestro) attese[c.codice][indiceCampo(c.campo)].replace(QString::fromUtf8(c.prima), QString::fromUtf8(c.dopo));
    stampe::Chiavi k = chiavi();
    k.daSequestro = true;
    k.fattura = 10;
    // Code 5 reads the quote key and code 8 the invoice key, as the optional-record test below
    // also shows, so both pick up invoice 10 and quote 20 here.
    for (int codice : {5, 8}) {
        const stampe::Esito e = stampe::prepara(codice, k, criteri(), stampe::Opzioni(), "POSTAZIONE1", "/modelli");
        confronta(e.richiesta, attese.value(codice));
    }
    // A seizure without an invoice prints an empty invoice; without a seizure nothing is printed.
    k.fattura.reset();
    // The invoice key is now empty. With daSequestro still set, code 8 is still Pronta; once the
    // flag is cleared, the same empty key gives NienteDaStampare.
    QCOMPARE(stampe::prepara(8, k, criteri(), {}, "P", "/m").tipo, stampe::Esito::Pronta);
    k.daSequestro = false;
    QCOMPARE(stampe::prepara(8, k, criteri(), {}, "P", "/m").tipo, stampe::Esito::NienteDaStampare);
}

void TestServiziStampe::nothingOrRefused()
{
    stampe::Chiavi k = chiavi();
    k.notaCredito.reset();
    // Code 4 reads the credit note key; once that key is reset there is nothing to print.
    QCOMPARE(stampe::prepara(4, k, criteri(), {}, "P", "/m").tipo, stampe::Esito::NienteDaStampare);
    // Typed criteria are checked before any SQL is built.
    CriteriStampa c = criteri();
    // A two-digit year is refused for code 24. The result is CriteriNonValidi with a message
    // starting with "Attenzione", and the query stays null.
    c.anno = "26";
    const stampe::Esito e = stampe::prepara(24, chiavi(), c, {}, "P", "/m");
    QCOMPARE(e.tipo, stampe::Esito::CriteriNonValidi);
    QVERIFY(e.messaggio.startsWith("Attenzione"));
    QVERIFY(e.richiesta.query.isNull());
    // A workstation name with an apostrophe reaches the SQL doubled.
    const stampe::Esito p = stampe::prepara(32, chiavi(), criteri(), {}, "PC dell'ufficio", "/m");
    QVERIFY2(p.richiesta.query.contains("'PC dell''ufficio'"), qPrintable(p.richiesta.query));
}

void TestServiziStampe::requestRowReplacesOnlyThisWorkstations()
{
    TestDatabase d(TestDatabase::WithSchema);
    // Seeds a row for another workstation and a stale row for the workstation named P'1; the
    // doubled quote is only SQL escaping.
    preparaDati(d.conn(), "insert into TempStampa (NomeComputer, NomeReport) values ('ALTRA', 'x.rpt'), ('P''1', 'vecchio.rpt')");
    const stampe::Esito e = stampe::prepara(1, chiavi(), criteri(), {}, "P'1", "/m");
    stampe::Scrittura w;
    w.esporta = true;
    w.file = "/tmp/Fattura_1_2026.pdf";
    w.tipoEsportazione = 1;
    // The stale row is replaced, not added to: one row remains for P'1, with code 1's report under
    // /m. The export type and file are read back joined, so "1" is followed by the path. The query
    // is stored exactly as prepared, and the other workstation's row is untouched.
    stampe::scriviRichiesta(d.conn(), "P'1", &e.richiesta, w);
    QCOMPARE(d.scalar("select count(*) from TempStampa where NomeComputer = 'P''1'").toInt(), 1);
    QCOMPARE(d.scalar("select NomeReport from TempStampa where NomeComputer = 'P''1'").toString(), QString("/m/Clienti.rpt"));
    QCOMPARE(d.scalar("select Esportazione & FileEsportazione from TempStampa where NomeComputer = 'P''1'").toString(),
             QString("1/tmp/Fattura_1_2026.pdf"));
    QCOMPARE(d.scalar("select Query from TempStampa where NomeComputer = 'P''1'").toString(), e.richiesta.query);
    QCOMPARE(d.scalar("select NomeReport from TempStampa where NomeComputer = 'ALTRA'").toString(), QString("x.rpt"));
    // Nothing to print: this workstation's old request is gone all the same.
    stampe::scriviRichiesta(d.conn(), "P'1", nullptr, {});
    QCOMPARE(d.scalar("select count(*) from TempStampa").toInt(), 1);
}

void TestServiziStampe::supplierSituationReadsInstalmentsByIndex()
{
    TestDatabase d(TestDatabase::WithSchema);
    auto &c = d.conn();
    preparaDati(c, "insert into FornitorCategoria (ID, Descrizione) values (1, 'Ricambi')");
    // Supplier 2 has category 0, which matches no category row, so its category prints empty.
    preparaDati(c, "insert into Fornitor (Id, Fornitore, Categoria_ID) values (1, 'Alfa Ricambi', 1), (2, 'Beta Gomme', 0)");
    preparaDati(c, "insert into Clienti (Id, Cognome, NominativoDocumenti) values (1, 'Rossi', 'Rossi')");
    preparaDati(c, "insert into Bank (Id, Banca, Iban) values (1, 'Banca Uno', 'IT60X0542811101000000123456')");
    preparaDati(c, "insert into ModPagamento (id, Descrizione) values (3, 'Bonifico')");
    // Two purchases of supplier 1 (one with two instalments), one of supplier 2 without any, and a
    // sale with an instalment of its own, which is no purchase.
    preparaDati(c, "insert into fattura (ID, Carico, Fornitore, Fornitore_ID, DataRegistrazione, ProgressivoCarico, NumeroCarico, "
              "Data, TotFattura) values "
              "(10, true, 'Alfa Ricambi', 1, '2026-02-01 00:00:00', 1, 'A/7', '2026-01-30 00:00:00', 122), "
              "(11, true, 'Beta Gomme', 2, '2026-02-03 00:00:00', 2, 'B/1', '2026-02-02 00:00:00', 61), "
              "(12, true, 'Alfa Ricambi', 1, '2026-01-15 00:00:00', 3, 'A/2', '2026-01-14 00:00:00', 244)");
    preparaDati(c, "insert into fattura (ID, Carico, Cliente_ID, Num, Data, TotFattura) values (13, false, 1, 1, '2026-02-05 00:00:00', 50)");
    preparaDati(c, "insert into FatturaScadenze (Fattura_ID, Fornitore_id, Importo, DataPagamento, Pagato, Banca_ID, ModPagamento_Id, "
              "Dettagli) values (10, 1, 122, '2026-03-01 00:00:00', true, 1, 3, 'saldo'), "
              "(12, 1, 100, null, false, 0, 3, 'prima'), (12, 1, 144, null, false, 0, 3, 'seconda'), "
              "(13, 0, 50, null, false, 1, 3, 'vendita')");
    c.engine().keysFollowRows();

    const stampe::Esito e = stampe::prepara(13, chiavi(), criteri(), {}, "P", "/m");
    // The checks below look only at the statements observed between this object's creation and
    // ferma(), that is, the opening of the report's query.
    IstruzioniOsservate osservate;
    db::Query q(&c);
    q.setSql(e.richiesta.query);
    q.open();
    osservate.ferma();
    QStringList righe;
    // Each row becomes eight fields joined by '|'. A purchase without instalments leaves the
    // instalment fields empty, and an instalment with bank 0 leaves the bank empty.
    for (q.first(); !q.eof(); q.next()) {
        QStringList r;
        for (const char *campo : {"Fornitore", "NumeroFattura", "CategoriaFornitore", "ImportoPagamento", "DettagliPagamento",
                                  "Pagato", "Banca", "ModalitaPagamento"})
            r << q.fieldByName(campo).asString();
        righe << r.join(u'|');
    }
    // Every purchase once per instalment, a purchase without instalments once (the order of one
    // purchase's instalments is the engine's).
    std::sort(righe.begin(), righe.end());
    QCOMPARE(righe, QStringList({"Alfa Ricambi|A/2|Ricambi|100|prima|False||Bonifico",
                                 "Alfa Ricambi|A/2|Ricambi|144|seconda|False||Bonifico",
                                 "Alfa Ricambi|A/7|Ricambi|122|saldo|True|Banca Uno|Bonifico",
                                 "Beta Gomme|B/1||||||"}));
    // The instalments of each purchase are searched by their index, never read whole per row.
    QCOMPARE(osservate.istruzioni().size(), 1);
    const QStringList intere = osservate.lettureIntere(c, {"FatturaScadenze"});
    QVERIFY2(intere.isEmpty(), qPrintable(intere.join(u'\n')));
    const QStringList piano = osservate.piani(c);
    QVERIFY2(std::any_of(piano.begin(), piano.end(),
                         [](const QString &p) { return p.contains("FatturaScadenze", Qt::CaseInsensitive) && p.contains("Fattura_ID", Qt::CaseInsensitive); }),
             qPrintable(piano.join(" | ")));
}

void TestServiziStampe::documentWithOrWithoutItsOptionalRecord_data()
{
    // A quote prints its seizure's car, an invoice its carrier, when it has one; every row of the
    // document prints either way, and nothing of another document.
    QTest::addColumn<int>("codice");
    QTest::addColumn<qint64>("documento");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QStringList>("attese");
    // Quote 20 is linked from seizure 30 and prints its car. Quote 21 is linked from no seizure,
    // because seizure 31 links quote 0, so its car is empty but its row still prints. Invoice 11
    // has carrier 0, which matches no Vettore row.
    QTest::newRow("quote of a seizure") << 5 << qint64(20) << "AutoModello" << QStringList({"1 Traino|Panda", "2 Deposito|Panda"});
    QTest::newRow("quote without seizure") << 5 << qint64(21) << "AutoModello" << QStringList({"1 Soccorso|"});
    QTest::newRow("invoice with carrier") << 8 << qint64(10) << "VettoreDesc"
                                          << QStringList({"1 Traino|Trasporti Po", "2 Deposito|Trasporti Po"});
    QTest::newRow("invoice without carrier") << 8 << qint64(11) << "VettoreDesc" << QStringList({"1 Soccorso|"});
}

void TestServiziStampe::documentWithOrWithoutItsOptionalRecord()
{
    QFETCH(int, codice);
    QFETCH(qint64, documento);
    QFETCH(QString, campo);
    QFETCH(QStringList, attese);
    TestDatabase d(TestDatabase::WithSchema);
    auto &c = d.conn();
    preparaDati(c, "insert into Clienti (Id, Cognome, NominativoDocumenti) values (1, 'Rossi', 'Rossi')");
    // Carrier 5 and seizure 31's car appear in no expected row. A join that pulled in another
    // record would show up as extra or changed rows.
    preparaDati(c, "insert into Vettore (id, Descrizione) values (4, 'Trasporti Po'), (5, 'Altro vettore')");
    preparaDati(c, "insert into fattura (ID, Num, Data, Cliente_ID, Vettore_ID) values (10, 1, '2026-03-02 00:00:00', 1, 4), "
              "(11, 2, '2026-03-03 00:00:00', 1, 0)");
    preparaDati(c, "insert into fattdett (NumFatt, NumeroRiga, Descrizione) values (10, 1, 'Traino'), (10, 2, 'Deposito'), "
              "(11, 1, 'Soccorso')");
    preparaDati(c, "insert into PreventiTestata (ID, Data, Cliente_ID) values (20, '2026-03-02 00:00:00', 1), "
              "(21, '2026-03-03 00:00:00', 1)");
    preparaDati(c, "insert into PreventiRighe (Prev_ID, NumeroRiga, Descrizione) values (20, 1, 'Traino'), (20, 2, 'Deposito'), "
              "(21, 1, 'Soccorso')");
    preparaDati(c, "insert into Sequestri (Id, Numero, Preventivo_Id, AutoModello) values (30, 1, 20, 'Panda'), (31, 2, 0, 'Punto')");
    c.engine().keysFollowRows();
    stampe::Chiavi k;
    (codice == 5 ? k.preventivo : k.fattura) = documento;
    db::Query q(&c);
    q.setSql(stampe::prepara(codice, k, criteri(), {}, "P", "/m").richiesta.query);
    q.open();
    QStringList righe;
    for (q.first(); !q.eof(); q.next())
        righe << q.fieldByName("NumeroRiga").asString() + u' ' + q.fieldByName(codice == 5 ? "Articolo" : "Descrizione").asString() + u'|'
                     + q.fieldByName(campo).asString();
    QCOMPARE(righe, attese);
}

#include "moc_tst_stampe.cpp"
