#include "tst_schema.h"

#include "data/DB.h"
#include "data/SharedQueries.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/ViaggiServer.h"
#include "PrimaPaginaAcquisti.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QSet>
#include <QTest>

using namespace testing_support;

namespace {

// How many indexes of this name the database holds (names fold to lower case on the server).
int indici(TestDatabase &d, const QString &nome)
{
    return d.scalar(suServer() ? QStringLiteral("select count(*) from pg_indexes where indexname = '%1'").arg(nome.toLower())
                               : QStringLiteral("select count(*) from sqlite_master where type = 'index' and name = '%1'").arg(nome))
        .toInt();
}

// The definition of an index, as the engine keeps it (names fold to lower case on the server).
QString definizione(TestDatabase &d, const QString &nome)
{
    return d.scalar(suServer() ? QStringLiteral("select indexdef from pg_indexes where indexname = '%1'").arg(nome.toLower())
                               : QStringLiteral("select sql from sqlite_master where type = 'index' and name = '%1'").arg(nome))
        .toString();
}

} // namespace

void TestSchema::newDatabaseHasTheTables()
{
    Seams seams;
    TestDatabase d(TestDatabase::WithSchema);
    auto &c = d.conn();
    QCOMPARE(db::schema::version(c), db::schema::currentVersion());
    for (const char *t : {"fattura", "fattdett", "NotaCreditoRighe", "OrdiniClienti", "Fattura_Allegati", "FatturaPreventiviRighe",
                          "FatturaScadenze", "Clienti", "Fornitor", "opzioni", "ditta", "finanzia", "Vetture", "Sequestri",
                          "ContabilitaChiusuraIvaTrimestre", "ContabilitaChiusuraIvaMensileRigheNonSoggetta", "griglie",
                          "TempStampa", "TempXml_FatturaRighe", "Personalizzazioni", "PA_Errori",
                          "PA_Amministrazioni_FatturaElettronica"})
        QVERIFY2(c.hasTable(t), t);
    // Keys are named as the program spells them, and every per-workstation table has its column.
    QCOMPARE(c.primaryKey("fattdett").toLower(), QString("idx"));
    QCOMPARE(c.primaryKey("Indirizzi").toLower(), QString("id_cap"));
    QCOMPARE(c.primaryKey("fattura").toLower(), QString("id"));
    for (const char *t : {"TempStampa", "TempBilancio", "TempContabilitaConto", "TempAvvisi", "TempAvvisiClienti",
                          "TempFatturaScadenzeCumulativo", "TempoEtichette", "TempXml_FatturaRighe", "TempXml_NotaCredito",
                          "griglie"})
        QVERIFY2(c.columnNames(t).contains("NomeComputer", Qt::CaseInsensitive), t);
    // Text compares ignore case through the column's collation.
    preparaDati(c, "insert into Colori (Descrizione) values ('Verde Bottiglia')");
    QCOMPARE(d.scalar("select count(*) from Colori where Descrizione = 'VERDE bottiglia'").toInt(), 1);
}

void TestSchema::referenceRows_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::newRow("cash types") << "select Descrizione from TipologiaPrimaNota where Id = 3" << "Fuori Cassa";
    QTest::newRow("months") << "select count(*) & '-' & min(Mese) from Mesi" << "12-Agosto";
    QTest::newRow("quarters") << "select count(*) from ContabilitaTrimestri" << "4";
    QTest::newRow("natura detailed only") << "select count(*) from PA_Natura where Codice in ('N2', 'N3', 'N6')" << "0";
    QTest::newRow("natura N6.9") << "select count(*) from PA_Natura where Codice like 'N%'" << "21";
    QTest::newRow("natura reverse charge") << "select Codice from PA_Natura where Codice = 'N6.9'" << "N6.9";
    QTest::newRow("payment modes") << "select Descrizione from PA_ModalitaPagamento where Codice = 'MP05'" << "bonifico";
    QTest::newRow("tax regime") << "select Descrizione from PA_RegimeFiscale where Codice = 'RF01'" << "Regime ordinario";
    QTest::newRow("rea") << "select count(*) from PA_IscrizRea_SocioUnico" << "2";
    QTest::newRow("italy") << "select DENOMINAZ from Nazioni where SIGLA = 'IT'" << "Italia";
    QTest::newRow("countries") << "select count(*) > 240 from Nazioni" << "1";
    QTest::newRow("germany in italian") << "select DENOMINAZ from Nazioni where SIGLA = 'DE'" << "Germania";
    QTest::newRow("regions") << "select count(*) from regioni" << "20";
    QTest::newRow("provinces") << "select CAPOLUOGO from Province where PROVINCIA = 'FC'" << "Forlì-Cesena";
    QTest::newRow("town") << "select COD_ISTAT & ' ' & CODICE_F & ' ' & Provincia from Comuni where Comune = 'forlì'"
                          << "040012 D704 FC";
    QTest::newRow("towns") << "select count(*) > 7800 from Comuni" << "1";
    QTest::newRow("town in italy") << "select count(*) from Comuni c inner join Nazioni n on c.Nazione_ID = n.IDNazione "
                                      "where n.SIGLA <> 'IT'" << "0";
    QTest::newRow("supplements") << "select Descrizione from TipoTariffe where Id = 5" << "Supplementi";
    QTest::newRow("seizure kinds") << "select count(*) from TipoSequestri" << "5";
    QTest::newRow("export formats") << "select Estensione from TipoEsportazioniCrystalReport where Attivo = true" << "pdf";
    QTest::newRow("regime of 1.2.3") << "select Codice from PA_RegimeFiscale where Codice = 'RF20'" << "RF20";
    QTest::newRow("rejection codes") << "select Titolo from PA_Errori where Codice = '00404'" << "Fattura duplicata";
    QTest::newRow("no defaults shipped") << "select count(*) from Personalizzazioni" << "0";
}

void TestSchema::referenceRows()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    Seams seams;
    TestDatabase d(TestDatabase::WithSchema);
    QCOMPARE(d.scalar(sql).toString(), expected);
}

// The reference rows of a new database (thousands of towns) are written a batch at a time, not a
// statement each: on the server every statement is a round trip. Written whole.
void TestSchema::referenceRowsInFewStatements()
{
    Seams seams;
    TestDatabase d;
    int inserimenti = 0;
    const qint64 viaggi = db::viaggiAlServer();
    const auto prima = db::osservaIstruzioni([&](const QString &sql, const QVariantList &) {
        if (sql.trimmed().startsWith(QLatin1String("insert"), Qt::CaseInsensitive)) ++inserimenti;
    });
    db::schema::createNew(d.conn());
    db::osservaIstruzioni(prima);
    // Every row of the file, the last batch's too.
    QFile file(QStringLiteral(":/schema/data/Comuni.tsv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList righe = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(righe.size() > 7800);
    QCOMPARE(d.scalar("select count(*) from Comuni").toInt(), righe.size() - 1);
    const QStringList ultima = righe.last().split(u'\t');
    QCOMPARE(d.conn().scalar("select count(*) from Comuni where Comune = :c and COD_ISTAT = :i", {{":c", ultima[0]}, {":i", ultima[2]}}).toInt(), 1);
    // Ten files: a few statements each.
    QVERIFY2(inserimenti <= 40, qPrintable(QString::number(inserimenti)));
    if (suServer()) QVERIFY2(db::viaggiAlServer() - viaggi < 200, qPrintable(QString::number(db::viaggiAlServer() - viaggi)));
    QCOMPARE(d.scalar("select count(*) from Comuni where Comune = 'Forlì' and COD_ISTAT = '040012' and CODICE_F = 'D704'").toInt(), 1);
}

void TestSchema::singleRowsOfOptionsAndCompany()
{
    Seams seams;
    TestDatabase d(TestDatabase::WithSchema);
    QCOMPARE(d.scalar("select count(*) from opzioni").toInt(), 1);
    QCOMPARE(d.scalar("select count(*) from ditta").toInt(), 1);
    QVERIFY(d.scalar("select RagSoc from ditta").isNull());
    QCOMPARE(d.scalar("select PromemoriaScadenze from opzioni").toInt(), 0);
}

void TestSchema::sharedQueriesRunOnNewDatabase()
{
    Seams seams;
    TestDatabase d(TestDatabase::WithSchema);
    preparaDati(d.conn(), "insert into fattura (Num, Data, Storico) values (7, #3/2/2025#, true)");
    QCOMPARE(int(data::sharedQueryDefs().size()), 101);
    for (const data::SharedQueryDef &def : data::sharedQueryDefs()) {
        db::Query q(&d.conn());
        q.setSql(QString::fromUtf8(def.sql));
        try {
            q.open();
        } catch (const db::DbError &e) {
            QFAIL(qPrintable(QString("%1: %2").arg(def.name, e.message())));
        }
    }
    db::Query storico(&d.conn());
    for (const data::SharedQueryDef &def : data::sharedQueryDefs())
        if (QString(def.name) == "TableFatturaStorico") storico.setSql(QString::fromUtf8(def.sql));
    storico.open();
    QCOMPARE(storico.fieldByName("Scelta").asString(), QString("N° 7 Data: 02/03/2025"));
}

void TestSchema::everySharedQueryHasOneDomainAlias()
{
    Seams seams;
    Tform_DB modulo;
    QList<db::Query *> nominate;
#define SHARED_QUERY_ALIAS(alias, query) nominate << modulo.alias();
#include "data/SharedQueryAliases.def"
#undef SHARED_QUERY_ALIAS
    QCOMPARE(QSet<db::Query *>(nominate.begin(), nominate.end()).size(), nominate.size());
    QCOMPARE(QSet<db::Query *>(nominate.begin(), nominate.end()),
             QSet<db::Query *>(modulo.queries().begin(), modulo.queries().end()));
    QVERIFY(modulo.clienti()->sql().contains("from Clienti"));
    QVERIFY(modulo.righeFattura()->sql().contains("from fattdett"));
}

void TestSchema::yesNoAndNumbersHaveDefaults()
{
    Seams seams;
    TestDatabase d(TestDatabase::WithSchema);
    preparaDati(d.conn(), "insert into FatturaScadenze (Importo) values (12.5)");
    QCOMPARE(d.scalar("select Pagato from FatturaScadenze").toInt(), 0);
    QCOMPARE(d.scalar("select Fornitore_id from FatturaScadenze").toInt(), 0);
    QVERIFY(d.scalar("select DataPagamento from FatturaScadenze").isNull());
    QVERIFY_THROWS_EXCEPTION(db::DbError, preparaDati(d.conn(), "update FatturaScadenze set Pagato = null"));
}

void TestSchema::upgradeKeepsRows()
{
    Seams seams;
    TestDatabase d(TestDatabase::WithSchema);
    auto &c = d.conn();
    preparaDati(c, "insert into Clienti (NominativoVisualizzato) values ('Rossi')");
    const int base = db::schema::version(c);
    const QList<db::schema::UpgradeStep> steps = {
        {base + 2, "ALTER TABLE Clienti ADD COLUMN Prova2 INTEGER DEFAULT 0;"},
        {base + 1, "ALTER TABLE Clienti ADD COLUMN Prova1 TEXT COLLATE UNOCASE; UPDATE Clienti SET Prova1 = 'x';"},
        {base, "THIS IS NOT RUN"},
    };
    db::schema::upgrade(c, steps);
    QCOMPARE(db::schema::version(c), base + 2);
    QCOMPARE(d.scalar("select NominativoVisualizzato & Prova1 & Prova2 from Clienti").toString(), QString("Rossix0"));
    db::schema::upgrade(c, steps); // already there: nothing runs again
    QCOMPARE(d.scalar("select count(*) from Clienti").toInt(), 1);
}

void TestSchema::failedUpgradeChangesNothing()
{
    Seams seams;
    TestDatabase d(TestDatabase::WithSchema);
    auto &c = d.conn();
    preparaDati(c, "insert into Clienti (NominativoVisualizzato) values ('Rossi')");
    const int base = db::schema::version(c);
    const QList<db::schema::UpgradeStep> steps = {
        {base + 1, "ALTER TABLE Clienti ADD COLUMN Buona TEXT;"},
        {base + 2, "DELETE FROM Clienti; ALTER TABLE Inesistente ADD COLUMN X TEXT;"},
    };
    QVERIFY_THROWS_EXCEPTION(db::DbError, db::schema::upgrade(c, steps));
    QCOMPARE(db::schema::version(c), base + 1);
    QCOMPARE(d.scalar("select count(*) from Clienti").toInt(), 1);
    QVERIFY(c.columnNames("Clienti").contains("Buona", Qt::CaseInsensitive));
}

void TestSchema::openingEnsuresCurrentSchema()
{
    Seams seams;
    TestDatabase d;
    QVERIFY(db::schema::isEmpty(d.conn()));
    db::schema::ensureCurrent(d.conn());
    QVERIFY(!db::schema::isEmpty(d.conn()));
    QCOMPARE(db::schema::version(d.conn()), db::schema::currentVersion());
    db::schema::ensureCurrent(d.conn()); // a second open changes nothing
    QCOMPARE(d.scalar("select count(*) from opzioni").toInt(), 1);
}

// A database created before the rejection codes and the regime RF20 gets them from its upgrade,
// once; rows it already has are kept.
void TestSchema::upgradeAddsEInvoiceCodes()
{
    Seams seams;
    TestDatabase d;
    db::schema::ensureCurrent(d.conn());
    const int codici = d.scalar("select count(*) from PA_Errori").toInt();
    QVERIFY(codici > 40);
    preparaDati(d.conn(), "delete from PA_Errori");
    preparaDati(d.conn(), "delete from PA_RegimeFiscale where Codice = 'RF20'");
    d.comeVersione(5);
    db::schema::ensureCurrent(d.conn());
    QCOMPARE(db::schema::version(d.conn()), db::schema::currentVersion());
    QCOMPARE(d.scalar("select count(*) from PA_Errori").toInt(), codici);
    QCOMPARE(d.scalar("select count(*) from PA_RegimeFiscale where Codice = 'RF20'").toInt(), 1);
    QCOMPARE(d.scalar("select Suggerimenti from PA_Errori where Codice = '00001'").toString(),
             QString("Rinominare il file come previsto (per esempio IT01234567890_00001.xml) e inviarlo di nuovo."));
    // An office's own list stays as it is.
    preparaDati(d.conn(), "delete from PA_Errori where Codice <> '00404'");
    d.comeVersione(5);
    db::schema::ensureCurrent(d.conn());
    QCOMPARE(d.scalar("select count(*) from PA_Errori").toInt(), 1);
    QCOMPARE(d.scalar("select count(*) from PA_RegimeFiscale where Codice = 'RF20'").toInt(), 1);
}

// A database of before the customers' name index gets it from its upgrade; a new one has it.
void TestSchema::upgradeAddsCustomerNameIndex()
{
    Seams seams;
    TestDatabase d;
    db::schema::ensureCurrent(d.conn());
    QCOMPARE(indici(d, "ix_Clienti_Elenco"), 1);
    d.exec("DROP INDEX ix_Clienti_Elenco"); // names fold to lower case on the server
    QCOMPARE(indici(d, "ix_Clienti_Elenco"), 0);
    d.comeVersione(6);
    db::schema::ensureCurrent(d.conn());
    QCOMPARE(db::schema::version(d.conn()), db::schema::currentVersion());
    QCOMPARE(indici(d, "ix_Clienti_Elenco"), 1);
}

// A database of before the cash book's print index gets it from its upgrade, in place of the index
// of the kind of movement alone, its rows kept; a new one has it.
void TestSchema::upgradeAddsCashBookIndex()
{
    Seams seams;
    TestDatabase d;
    db::schema::ensureCurrent(d.conn());
    QCOMPARE(indici(d, "ix_finanzia_PrimaNota"), 1);
    QCOMPARE(indici(d, "ix_finanzia_Tipologia_ID"), 0);
    d.comeVersione(21);
    QCOMPARE(indici(d, "ix_finanzia_PrimaNota"), 0);
    QCOMPARE(indici(d, "ix_finanzia_Tipologia_ID"), 1);
    d.exec("insert into finanzia (Data, Operazione, Tipologia_ID) values ('2026-03-02 00:00:00', 'Giroconto', 2)");
    db::schema::ensureCurrent(d.conn());
    QCOMPARE(db::schema::version(d.conn()), db::schema::currentVersion());
    QCOMPARE(indici(d, "ix_finanzia_PrimaNota"), 1);
    QCOMPARE(indici(d, "ix_finanzia_Tipologia_ID"), 0);
    QCOMPARE(d.scalar("select Operazione from finanzia where Tipologia_ID = 2").toString(), QStringLiteral("Giroconto"));
}

// A database of before the amounts in the cash book's index of the history flag and the date gets
// them from its upgrade (on the server, its own index of this year's amounts too), its rows kept;
// a new one has them.
void TestSchema::upgradeAddsCashBookAmountsToIndexes()
{
    Seams seams;
    TestDatabase d;
    db::schema::ensureCurrent(d.conn());
    QStringList nomi = {"ix_finanzia_Storico_Data"};
    if (suServer()) nomi << "ix_finanzia_ImportiAnno";
    for (const QString &i : nomi) QVERIFY2(definizione(d, i).contains("uscita", Qt::CaseInsensitive), qPrintable(definizione(d, i)));
    d.comeVersione(25);
    if (suServer()) d.exec("DROP INDEX ix_finanzia_importianno");
    QVERIFY2(!definizione(d, nomi.first()).contains("entrata", Qt::CaseInsensitive), qPrintable(definizione(d, nomi.first())));
    d.exec("insert into finanzia (Data, Operazione, Entrata, Uscita) values ('2026-03-02 00:00:00', 'Incasso', 12.5, 0)");
    db::schema::ensureCurrent(d.conn());
    QCOMPARE(db::schema::version(d.conn()), db::schema::currentVersion());
    for (const QString &i : nomi) {
        QCOMPARE(indici(d, i), 1);
        QVERIFY2(definizione(d, i).contains("entrata", Qt::CaseInsensitive), qPrintable(definizione(d, i)));
        QVERIFY2(definizione(d, i).contains("uscita", Qt::CaseInsensitive), qPrintable(definizione(d, i)));
    }
    QVERIFY(!definizione(d, "ix_finanzia_DaStoricizzare").contains("entrata", Qt::CaseInsensitive));
    QCOMPARE(d.scalar("select Entrata from finanzia where Operazione = 'Incasso' and Storico = false").toDouble(), 12.5);
}

// A database of before the documents' number index gets it from its upgrade, its rows kept, and
// finds a document by its number there; a new one has it.
void TestSchema::upgradeAddsDocumentNumberIndex()
{
    Seams seams;
    TestDatabase d;
    db::schema::ensureCurrent(d.conn());
    QCOMPARE(indici(d, "ix_fattura_Num"), 1);
    d.comeVersione(23);
    QCOMPARE(indici(d, "ix_fattura_Num"), 0);
    d.exec("insert into fattura (ID, Num, Carico, FattNota, Storico) values (40, 17, 0, 0, 0)");
    db::schema::ensureCurrent(d.conn());
    QCOMPARE(db::schema::version(d.conn()), db::schema::currentVersion());
    QCOMPARE(indici(d, "ix_fattura_Num"), 1);
    QCOMPARE(d.scalar("select ID from fattura where Num = 17").toInt(), 40);
    if (!testing_support::suServer()) {
        db::Query piano(&d.conn());
        piano.setSql("EXPLAIN QUERY PLAN select ID from fattura where Num = 17");
        piano.open();
        QVERIFY2(piano.fieldByName("detail").asString().contains("ix_fattura_Num"), qPrintable(piano.fieldByName("detail").asString()));
    }
}

void TestSchema::upgradeAddsPrintOrderIndexes_data()
{
    QTest::addColumn<int>("prima"); // the version before the step
    QTest::addColumn<QStringList>("nomi");
    QTest::addColumn<QStringList>("righe");  // rows the archive holds before
    QTest::addColumn<QStringList>("ritrovate"); // a query of each, giving 1 after
    QTest::newRow("instalment prints") << 22
                                       << QStringList{"ix_fattura_SituazioneClienti", "ix_fattura_SituazioneFornitori"}
                                       << QStringList{"insert into fattura (ID, Data, Cliente, Carico) values (1, '2026-03-02 00:00:00', 'Rossi Mario', 0)",
                                                      "insert into fattura (ID, DataRegistrazione, Fornitore, Carico) values (2, '2026-03-03 00:00:00', 'Gomme Centro', 1)"}
                                       << QStringList{"select count(*) from fattura where Carico = 0 and Cliente = 'Rossi Mario'",
                                                      "select count(*) from fattura where Carico = 1 and Fornitore = 'Gomme Centro'"};
    QTest::newRow("customers' and suppliers' situations")
        << 24 << QStringList{"ix_Clienti_Situazione", "ix_Fornitor_Situazione"}
        << QStringList{"insert into Clienti (NominativoDocumenti) values ('Rossi Mario')", "insert into Fornitor (Fornitore) values ('Bianchi Srl')"}
        << QStringList{"select count(*) from Clienti where NominativoDocumenti = 'Rossi Mario'",
                       "select count(*) from Fornitor where Fornitore = 'Bianchi Srl'"};
}

// A database of before a print's indexes in its order gets them from its upgrade, its rows kept;
// a new one has them.
void TestSchema::upgradeAddsPrintOrderIndexes()
{
    QFETCH(int, prima);
    QFETCH(QStringList, nomi);
    QFETCH(QStringList, righe);
    QFETCH(QStringList, ritrovate);
    Seams seams;
    TestDatabase d;
    db::schema::ensureCurrent(d.conn());
    for (const QString &i : nomi) QCOMPARE(indici(d, i), 1);
    d.comeVersione(prima);
    for (const QString &i : nomi) QCOMPARE(indici(d, i), 0);
    for (const QString &r : righe) d.exec(r);
    db::schema::ensureCurrent(d.conn());
    QCOMPARE(db::schema::version(d.conn()), db::schema::currentVersion());
    for (const QString &i : nomi) QCOMPARE(indici(d, i), 1);
    for (const QString &q : ritrovate) QCOMPARE(d.scalar(q).toInt(), 1);
}

// A database of before the suppliers' declared VAT gets its column on both kinds of purchase
// rows, the rows it holds kept with no difference; a new one has it.
void TestSchema::upgradeAddsDeclaredVat()
{
    Seams seams;
    TestDatabase d;
    db::schema::ensureCurrent(d.conn());
    QVERIFY(d.conn().columnNames("Movimenti").contains("RettificaIva", Qt::CaseInsensitive));
    d.comeVersione(9);
    QVERIFY(!d.conn().columnNames("Movimenti").contains("RettificaIva", Qt::CaseInsensitive));
    preparaDati(d.conn(), "insert into Movimenti (Fattura_ID, Descrizione, TotaleImponibile) values (1, 'Olio', 12.3)");
    db::schema::ensureCurrent(d.conn());
    QCOMPARE(db::schema::version(d.conn()), db::schema::currentVersion());
    for (const char *t : {"Movimenti", "NotaCreditoCaricoRighe"})
        QVERIFY2(d.conn().columnNames(t).contains("RettificaIva", Qt::CaseInsensitive), t);
    const QVariant rettifica = d.scalar("select RettificaIva from Movimenti where Descrizione = 'Olio'");
    QVERIFY(!rettifica.isNull());
    QCOMPARE(rettifica.toDouble(), 0.0);
}

// A database of before the split VAT column: a purchase booked under split payment keeps owing
// its total less its VAT, a sale under split payment and an ordinary purchase get none, and a
// purchase row's final price takes in the VAT it adds beyond its rate.
void TestSchema::upgradeAddsSplitVat()
{
    Seams seams;
    TestDatabase d;
    db::schema::ensureCurrent(d.conn());
    QVERIFY(d.conn().columnNames("fattura").contains("IvaScissione", Qt::CaseInsensitive));
    d.comeVersione(10);
    QVERIFY(!d.conn().columnNames("fattura").contains("IvaScissione", Qt::CaseInsensitive));
    preparaDati(d.conn(), "insert into fattura (ID, Carico, FattNota, ScissionePagamenti, TotImposta, TotFattura) values "
                     "(1, true, false, true, 22, 122), (2, false, false, true, 22, 122), (3, true, false, false, 22, 122), "
                     "(4, true, true, true, 4.4, 24.4)");
    preparaDati(d.conn(), "insert into Movimenti (Fattura_ID, Descrizione, PrezzoCompleto, RettificaIva) values "
                     "(1, 'Differenza', 0, 0.01), (1, 'Olio', 30.5, 0)");
    db::schema::ensureCurrent(d.conn());
    QCOMPARE(db::schema::version(d.conn()), db::schema::currentVersion());
    QStringList iva;
    for (int id = 1; id <= 4; ++id)
        iva << QString::number(d.scalar(QStringLiteral("select IvaScissione from fattura where ID = %1").arg(id)).toDouble());
    QCOMPARE(iva, (QStringList{"22", "0", "0", "4.4"}));
    QCOMPARE(d.scalar("select PrezzoCompleto from Movimenti where Descrizione = 'Differenza'").toDouble(), 0.01);
    QCOMPARE(d.scalar("select PrezzoCompleto from Movimenti where Descrizione = 'Olio'").toDouble(), 30.5);
}

// A database of before the rows' split mark: every row of a purchase booked under split payment is
// marked split, and of a purchase with part of its VAT split the rows of the rate whose VAT (net at
// the rate to the cent, plus what the rows add beyond it) is that part; no other row.
void TestSchema::upgradeMarksSplitRows()
{
    Seams seams;
    TestDatabase d;
    db::schema::ensureCurrent(d.conn());
    d.comeVersione(13);
    for (const char *t : {"Movimenti", "NotaCreditoCaricoRighe"})
        QVERIFY2(!d.conn().columnNames(t).contains("IvaInScissione", Qt::CaseInsensitive), t);
    preparaDati(d.conn(), "insert into fattura (ID, Carico, FattNota, ScissionePagamenti, IvaScissione, TotImposta, TotFattura) values "
                     "(1, true, false, true, 22, 22, 122), (2, true, false, false, 147.41, 291.81, 2471.81), "
                     "(3, true, false, false, 0, 22, 122), (4, true, true, true, 4.4, 4.4, 114.4), "
                     "(5, true, true, false, 4.4, 26.4, 234.4)");
    preparaDati(d.conn(), "insert into Movimenti (Fattura_ID, Descrizione, Um, ValoreUnitario, AliquotaIva, TotaleImponibile, RettificaIva) values "
                     "(1, 'Olio', 1, 100, 22, 100, 0), (2, 'Gru', 1, 670, 22, 670, 0), (2, 'Differenza', 1, 0, 22, 0, 0.01), "
                     "(2, 'Gomme', 4, 350, 10, 1400, 0), (2, 'Manuale', 2, 55, 4, 110, 0), (3, 'Filtro', 1, 100, 22, 100, 0)");
    preparaDati(d.conn(), "insert into NotaCreditoCaricoRighe (NotaCredito_ID, Descrizione, Um, ValoreUnitario, AliquotaIva, TotaleImponibile) "
                     "values (4, 'Reso', 2, 55, 4, 110), (5, 'Reso ordinario', 1, 100, 22, 100), (5, 'Reso scisso', 2, 55, 4, 110)");
    db::schema::ensureCurrent(d.conn());
    QCOMPARE(db::schema::version(d.conn()), db::schema::currentVersion());
    const auto scisse = [&](const char *tabella) {
        QStringList r;
        db::Query q(&d.conn());
        q.setSql(QStringLiteral("select Descrizione from %1 where IvaInScissione = true order by Descrizione").arg(QLatin1String(tabella)));
        q.open();
        for (q.first(); !q.eof(); q.next()) r << q.field(0).asString();
        return r;
    };
    QCOMPARE(scisse("Movimenti"), (QStringList{"Differenza", "Gru", "Olio"}));
    QCOMPARE(scisse("NotaCreditoCaricoRighe"), (QStringList{"Reso", "Reso scisso"}));
}

namespace {

// The SQL of one of the data module's shared datasets.
QString sqlCondivisa(const char *nome)
{
    for (const data::SharedQueryDef &def : data::sharedQueryDefs())
        if (qstrcmp(def.name, nome) == 0) return QString::fromUtf8(def.sql);
    return {};
}

} // namespace

void TestSchema::listsReadTheirIndexInTheirOrder_data()
{
    QTest::addColumn<QString>("documenti"); // the documents' insert, ids 1 to 33,000
    QTest::addColumn<QString>("elenco");
    QTest::addColumn<qint64>("primo");
    QTest::addColumn<QString>("indice"); // the index the pages are read through
    QTest::addColumn<bool>("ordinaSqlite"); // SQLite sorts the rows its index finds
    // The purchases' list, past thousands of sales registered before the first purchase.
    QTest::newRow("purchases") << "INSERT INTO fattura (ID, Num, Data, DataRegistrazione, Storico, Carico, FattNota) "
                                  "SELECT i, i, '2025-01-01 00:00:00', CASE WHEN i <= 30000 THEN '2025-02-01 00:00:00' "
                                  "ELSE '2026-03-01 00:00:00' END, 0, CASE WHEN i <= 30000 THEN 0 ELSE 1 END, 0 FROM n"
                               << "SELECT * FROM Fattura Where Carico = true and FattNota=false and Storico = false Order by DataRegistrazione"
                               << qint64(30001) << "ix_fattura_elencoacquisti" << false;
    // The sales credit notes' list (no order of its own: read in its key's), past the years
    // before and the invoices.
    QTest::newRow("sales credit notes") << "INSERT INTO fattura (ID, Num, Data, Storico, Carico, FattNota) "
                                           "SELECT i, i, '2025-01-01 00:00:00', CASE WHEN i <= 20000 THEN 1 ELSE 0 END, 0, "
                                           "CASE WHEN i % 10 = 0 THEN 1 ELSE 0 END FROM n"
                                        << sqlCondivisa("TableNotaCredito") << qint64(20010)
                                        << (suServer() ? "ix_fattura_elenconotecredito_server" : "ix_fattura_ElencoNoteCredito") << false;
}

// A list of documents reads its first page through an index of its own documents in its order,
// on both engines: on the server an index leading with the kind's yes/no columns, which it
// compares as numbers, gave no order there, and the server walked every document by its date or
// key up to the list's first.
void TestSchema::listsReadTheirIndexInTheirOrder()
{
    QFETCH(QString, documenti);
    QFETCH(QString, elenco);
    QFETCH(qint64, primo);
    QFETCH(QString, indice);
    QFETCH(bool, ordinaSqlite);
    Seams seams;
    TestDatabase d(TestDatabase::WithSchema);
    auto &c = d.conn();
    d.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 33000) " + documenti);
    if (suServer()) d.exec("analyze fattura");
    qint64 letto = 0;
    const QString piani = primaPaginaElenco(c, elenco, &letto).join(QStringLiteral(" | "));
    QCOMPARE(letto, primo);
    QVERIFY2(piani.contains(indice, Qt::CaseInsensitive), qPrintable(piani));
    QVERIFY2(!piani.contains(QStringLiteral("Sort")) && (ordinaSqlite || !piani.contains(QStringLiteral("TEMP B-TREE"))), qPrintable(piani));
}

