#include "tst_schema.h"

#include "data/DB.h"
#include "data/SharedQueries.h"
#include "db/Attesa.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Transaction.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/ViaggiServer.h"
#include "PrimaPaginaAcquisti.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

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

void TestSchema::upgradeAddsCashBookIndex_data()
{
    QTest::addColumn<int>("prima");
    QTest::addColumn<QString>("indice");
    QTest::addColumn<QString>("sostituito");
    QTest::addColumn<QString>("colonna");
    QTest::newRow("the cash book's") << 21 << QStringLiteral("ix_finanzia_PrimaNota") << QStringLiteral("ix_finanzia_Tipologia_ID")
                                     << QStringLiteral("Tipologia_ID");
    QTest::newRow("the bank's cash book's") << 28 << QStringLiteral("ix_finanzia_PrimaNotaBanca") << QStringLiteral("ix_finanzia_Banca_ID")
                                            << QStringLiteral("Banca_ID");
}

// A database of before a cash book's print index gets it from its upgrade, in place of the index
// of its first column alone, its rows kept; a new one has it.
void TestSchema::upgradeAddsCashBookIndex()
{
    QFETCH(int, prima);
    QFETCH(QString, indice);
    QFETCH(QString, sostituito);
    QFETCH(QString, colonna);
    Seams seams;
    TestDatabase d;
    db::schema::ensureCurrent(d.conn());
    QCOMPARE(indici(d, indice), 1);
    QCOMPARE(indici(d, sostituito), 0);
    d.comeVersione(prima);
    QCOMPARE(indici(d, indice), 0);
    QCOMPARE(indici(d, sostituito), 1);
    d.exec(QStringLiteral("insert into finanzia (Data, Operazione, %1) values ('2026-03-02 00:00:00', 'Giroconto', 2)").arg(colonna));
    db::schema::ensureCurrent(d.conn());
    QCOMPARE(db::schema::version(d.conn()), db::schema::currentVersion());
    QCOMPARE(indici(d, indice), 1);
    QCOMPARE(indici(d, sostituito), 0);
    QCOMPARE(d.scalar(QStringLiteral("select Operazione from finanzia where %1 = 2").arg(colonna)).toString(), QStringLiteral("Giroconto"));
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

// A database of before the lists' keys were read in their order from an index gets the cash
// book's index of the year in the list's order and the paid instalments' with their kind from its
// upgrade, its rows kept; a new one has them.
void TestSchema::upgradePutsTheListsOrderInTheirIndexes()
{
    Seams seams;
    TestDatabase d;
    db::schema::ensureCurrent(d.conn());
    const QList<QPair<QString, QString>> attesi = {{"ix_finanzia_Storico_Data", "operazione"}, {"ix_FatturaScadenze_Pagate", "tipo"}};
    for (const auto &[i, colonna] : attesi) QVERIFY2(definizione(d, i).contains(colonna, Qt::CaseInsensitive), qPrintable(definizione(d, i)));
    d.comeVersione(29);
    for (const auto &[i, colonna] : attesi) QVERIFY2(!definizione(d, i).contains(colonna, Qt::CaseInsensitive), qPrintable(definizione(d, i)));
    d.exec("insert into finanzia (Data, Operazione, Entrata, Uscita) values ('2026-03-02 00:00:00', 'Incasso', 12.5, 0)");
    d.exec("insert into FatturaScadenze (Numero, Tipo, DataScadenza, DataPagamento, Importo) values "
           "(1, 'F', '2026-03-02 00:00:00', '2026-03-03 00:00:00', 7.25)");
    db::schema::ensureCurrent(d.conn());
    QCOMPARE(db::schema::version(d.conn()), db::schema::currentVersion());
    for (const auto &[i, colonna] : attesi) {
        QCOMPARE(indici(d, i), 1);
        QVERIFY2(definizione(d, i).contains(colonna, Qt::CaseInsensitive), qPrintable(definizione(d, i)));
    }
    QCOMPARE(d.scalar("select Entrata from finanzia where Operazione = 'Incasso' and Storico = false").toDouble(), 12.5);
    QCOMPARE(d.scalar("select Importo from FatturaScadenze where DataPagamento is not null and Tipo = 'F'").toDouble(), 7.25);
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


namespace {

// What a workstation's window was told of its waits on the archive (`db::Attesa`), on its thread.
class AtteseDette final : public db::OsservatoreAttesa {
public:
    void inizio(db::MotivoAttesa motivo) override
    {
        if (motivo == db::MotivoAttesa::Aggiornamento) aggiornamento = true;
    }
    void passo() override {}
    void fine() override {}
    std::atomic<bool> aggiornamento{false};
};

// The tables of the server's locks (pella_blocchi) and its schemas of that name.
int tabelleBlocchi(TestDatabase &d)
{
    return d.scalar("select count(*) from pg_tables where schemaname = 'pella_blocchi'").toInt();
}

} // namespace

// Workstations switched on together after an update, on an archive of the version before (on the
// server without the locks' schema, which that version did not have): both open, one applies each
// step while the other waits for it, and the archive ends current with one locks' schema. Steps of
// the test's own after the program's write a row each time they run: one row each, whatever the
// two did at once. Several times, the two links opened at the same moment.
void TestSchema::workstationsStartedTogetherUpgradeOnce()
{
    Seams seams;
    for (int giro = 0; giro < 4; ++giro) {
        TestDatabase d(TestDatabase::WithSchema);
        d.exec(QStringLiteral("CREATE TABLE passi_applicati (versione INTEGER)"));
        d.comeVersione(26);
        if (suServer()) d.exec(QStringLiteral("DROP SCHEMA pella_blocchi CASCADE"));
        const int ultima = db::schema::currentVersion();
        QList<db::schema::UpgradeStep> passi = db::schema::builtInUpgrades();
        passi << db::schema::UpgradeStep{ultima + 1, QStringLiteral("INSERT INTO passi_applicati VALUES (%1)").arg(ultima + 1)}
              << db::schema::UpgradeStep{ultima + 2, QStringLiteral("CREATE INDEX IF NOT EXISTS ix_passi ON passi_applicati (versione)")}
              << db::schema::UpgradeStep{ultima + 3, QStringLiteral("INSERT INTO passi_applicati VALUES (%1)").arg(ultima + 3)};
        std::atomic<int> pronte{0};
        QStringList errori[2];
        const auto postazione = [&](int k) {
            try {
                db::Connection c;
                ++pronte;
                while (pronte < 2) std::this_thread::yield();
                if (!c.open(d.path())) throw db::DbError(c.error());
                db::schema::upgrade(c, passi);
            } catch (const std::exception &e) {
                errori[k] << QString::fromUtf8(e.what());
            }
        };
        std::thread a(postazione, 0), b(postazione, 1);
        a.join();
        b.join();
        QVERIFY2(errori[0].isEmpty() && errori[1].isEmpty(), qPrintable((errori[0] + errori[1]).join(u'\n')));
        QCOMPARE(db::schema::version(d.conn()), ultima + 3);
        QCOMPARE(d.scalar(QStringLiteral("select count(*) & '/' & min(versione) & '/' & max(versione) from passi_applicati")).toString(),
                 QStringLiteral("2/%1/%2").arg(ultima + 1).arg(ultima + 3));
        if (suServer()) {
            QCOMPARE(d.scalar("select count(*) from pg_namespace where nspname = 'pella_blocchi'").toInt(), 1);
            QCOMPARE(tabelleBlocchi(d), 6);
            QCOMPARE(d.scalar("select count(*) from pg_index where not indisvalid").toInt(), 0);
            QCOMPARE(indici(d, "ix_fattura_ElencoNoteCredito_server"), 1);
            QCOMPARE(indici(d, "ix_fattura_ElencoNoteCredito"), 0);
        } else {
            QCOMPARE(indici(d, "ix_fattura_ElencoNoteCredito"), 1);
        }
        QCOMPARE(indici(d, "ix_passi"), 1);
    }
}

// A workstation started while another applies the update waits for it, its window told so, and
// applies nothing meanwhile; once the other has ended it finds what is left to do and does it.
void TestSchema::upgradeWaitsForAnotherWorkstation()
{
    if (!suServer()) QSKIP("On a file each step's write transaction waits for the other's: runs as TestSchema.postgres");
    Seams seams;
    TestDatabase d(TestDatabase::WithSchema);
    d.comeVersione(26);
    // The other workstation, in the middle of its update.
    d.conn().engine().prendiAggiornamento();
    AtteseDette dette;
    std::atomic<bool> finita{false};
    QString errore;
    int versione = 0;
    std::thread postazione([&] {
        db::setOsservatoreAttesa(&dette);
        try {
            db::Connection c;
            if (!c.open(d.path())) throw db::DbError(c.error());
            db::schema::ensureCurrent(c);
            versione = db::schema::version(c);
        } catch (const std::exception &e) {
            errore = QString::fromUtf8(e.what());
        }
        db::setOsservatoreAttesa(nullptr);
        finita = true;
    });
    Sentinella sentinella(300);
    while (!dette.aggiornamento && !finita) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool attendeva = !finita;
    const int durante = db::schema::version(d.conn());
    d.conn().engine().lasciaAggiornamento();
    postazione.join();
    QVERIFY2(attendeva, "the workstation did not wait for the update another one was applying");
    QVERIFY(dette.aggiornamento);
    QCOMPARE(durante, 26);
    QVERIFY2(errore.isEmpty(), qPrintable(errore));
    QCOMPARE(versione, db::schema::currentVersion());
}

// What a workstation's window would read of its long job while it waits (`db::lavoroInCorso`).
class LavoroDetto final : public db::OsservatoreAttesa {
public:
    void inizio(db::MotivoAttesa) override { guarda(); }
    void passo() override { guarda(); }
    void fine() override {}
    std::atomic<bool> visto{false};
    QString atteso;

private:
    void guarda()
    {
        if (db::lavoroInCorso().contains(atteso)) visto = true;
    }
};

// A step that lasts (here one waiting for a table another workstation holds) is told on the
// window with which step of how many runs.
void TestSchema::upgradeStepShowsItsProgress()
{
    if (!suServer()) QSKIP("A file's step waits for another writer as any action does: runs as TestSchema.postgres");
    Seams seams;
    TestDatabase d(TestDatabase::WithSchema);
    d.exec(QStringLiteral("CREATE TABLE passi_applicati (versione INTEGER)"));
    const int ultima = db::schema::currentVersion();
    const QList<db::schema::UpgradeStep> passi = {
        {ultima + 1, QStringLiteral("CREATE TABLE passi_nuovi (versione INTEGER)")},
        {ultima + 2, QStringLiteral("INSERT INTO passi_applicati VALUES (%1)").arg(ultima + 2)}};
    db::Connection altra;
    QVERIFY(altra.open(d.path()));
    // Held past the server's bound for an idle transaction, should the step wait that long.
    db::AttesaServer lunga = altra.engine().attesaServer();
    lunga.transazioneInattiva = 600000;
    altra.engine().setAttesaServer(lunga);
    auto tiene = std::make_unique<db::Transaction>(altra);
    altra.executeNative(QStringLiteral("LOCK TABLE passi_applicati IN EXCLUSIVE MODE"));
    LavoroDetto detto;
    detto.atteso = QStringLiteral("passo 2 di 2");
    std::atomic<bool> finita{false};
    QString errore;
    std::thread postazione([&] {
        db::setOsservatoreAttesa(&detto);
        try {
            db::Connection c;
            if (!c.open(d.path())) throw db::DbError(c.error());
            db::schema::upgrade(c, passi);
        } catch (const std::exception &e) {
            errore = QString::fromUtf8(e.what());
        }
        db::setOsservatoreAttesa(nullptr);
        finita = true;
    });
    Sentinella sentinella(300);
    while (!detto.visto && !finita) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    tiene->rollback();
    tiene.reset();
    postazione.join();
    QVERIFY2(detto.visto, "the window was not told which step of how many was running");
    QVERIFY2(errore.isEmpty(), qPrintable(errore));
    QCOMPARE(db::schema::version(d.conn()), ultima + 2);
}

// A step that rewrites rows another workstation holds waits for them with no serializable
// transaction open (on the server no predicate lock of the step's meanwhile, which would make
// the server keep those of everything the office commits), then goes on once they are free.
void TestSchema::upgradeStepWaitsWithoutPredicateLocks()
{
    Seams seams;
    TestDatabase d(TestDatabase::WithSchema);
    d.exec(QStringLiteral("CREATE TABLE passi_righe (versione INTEGER)"));
    d.exec(QStringLiteral("INSERT INTO passi_righe VALUES (1)"));
    const int ultima = db::schema::currentVersion();
    const QList<db::schema::UpgradeStep> passi = {{ultima + 1, QStringLiteral("UPDATE passi_righe SET versione = 2")}};
    db::Connection altra;
    QVERIFY(altra.open(d.path()));
    std::optional<db::Transaction> tenuta;
    tenuta.emplace(altra);
    altra.execute(QStringLiteral("UPDATE passi_righe SET versione = 3"));
    db::Connection c;
    QVERIFY(c.open(d.path()));
    const qint64 pid = suServer() ? c.scalar(QStringLiteral("select pg_backend_pid()")).toLongLong() : 0;
    AttesaVista vista;
    FiloDiProva libera(
        [&](std::stop_token fermo) {
            // A file's step waits for the other writer at its BEGIN: held a second there.
            if (suServer()) vista = osservaAttesaDiBlocco(d.path(), pid, 1500, fermo);
            else std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            tenuta->rollback();
        },
        [&] { tenuta.reset(); });
    const QString errore = erroreDi([&] { db::schema::upgrade(c, passi); });
    libera.join();
    QVERIFY2(libera.errore().isEmpty(), qPrintable(libera.errore()));
    QVERIFY2(errore.isEmpty(), qPrintable(errore));
    if (suServer()) {
        QVERIFY2(vista.attese > 0, "the step was not seen waiting for the rows");
        QVERIFY2(vista.conPredicati == 0,
                 qPrintable(QStringLiteral("the step waited for the rows inside a serializable transaction (%1 looks of %2)")
                                .arg(vista.conPredicati)
                                .arg(vista.attese)));
    }
    QCOMPARE(db::schema::version(d.conn()), ultima + 1);
    QCOMPARE(d.scalar(QStringLiteral("select versione from passi_righe")).toInt(), 2);
}

// On the server a step of indexes alone builds them while the other workstations go on: one
// holds an invoice written and not yet committed, the step waits for it to end, and meanwhile
// another reads and writes the invoices without waiting. An index the server replaces with its
// own (the credit notes' list, the purchases' list) is never built to be dropped again.
void TestSchema::serverIndexStepsHoldNoTable()
{
    if (!suServer()) QSKIP("SQLite has one writer at a time: runs as TestSchema.postgres");
    Seams seams;
    TestDatabase d(TestDatabase::WithSchema);
    d.exec(QStringLiteral(
        "CREATE TABLE indici_fatti (nome text); "
        "CREATE FUNCTION registra_indici() RETURNS event_trigger LANGUAGE plpgsql AS $$ BEGIN "
        "INSERT INTO indici_fatti SELECT object_identity FROM pg_event_trigger_ddl_commands(); END $$"));
    // Only an administrator makes an event trigger; it runs as whoever makes an index.
    d.amministra(QStringLiteral(
        "CREATE EVENT TRIGGER registra_indici ON ddl_command_end WHEN TAG IN ('CREATE INDEX') EXECUTE FUNCTION registra_indici()"));
    d.comeVersione(22);
    db::Connection scrittore;
    QVERIFY(scrittore.open(d.path()));
    db::AttesaServer lunga = scrittore.engine().attesaServer();
    lunga.transazioneInattiva = 600000;
    scrittore.engine().setAttesaServer(lunga);
    auto aperta = std::make_unique<db::Transaction>(scrittore);
    scrittore.execute(QStringLiteral("insert into fattura (Num, Carico, FattNota, Storico) values (999, 0, 0, 0)"));
    std::atomic<bool> finita{false};
    QString errore;
    std::thread postazione([&] {
        try {
            db::Connection c;
            if (!c.open(d.path())) throw db::DbError(c.error());
            db::schema::ensureCurrent(c);
        } catch (const std::exception &e) {
            errore = QString::fromUtf8(e.what());
        }
        finita = true;
    });
    Sentinella sentinella(300);
    // The step waiting on the invoices for the open transaction.
    const auto attende = [&] {
        return d.scalar(QStringLiteral("select count(*) from pg_stat_activity where datname = current_database() "
                                       "and wait_event_type = 'Lock' and query like '%INDEX%'"))
                   .toInt()
            > 0;
    };
    while (!finita && !attende()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    QString lettura, scrittura;
    {
        db::Connection altra;
        QVERIFY(altra.open(d.path()));
        for (const auto &[modo, esito] : {std::pair{"ACCESS SHARE", &lettura}, std::pair{"ROW EXCLUSIVE", &scrittura}}) {
            try {
                db::Transaction t(altra);
                altra.executeNative(QStringLiteral("LOCK TABLE fattura IN %1 MODE NOWAIT").arg(QLatin1String(modo)));
                t.rollback();
            } catch (const db::DbError &e) {
                *esito = e.message();
            }
        }
    }
    const bool inAttesa = !finita;
    aperta->rollback();
    aperta.reset();
    postazione.join();
    QVERIFY2(errore.isEmpty(), qPrintable(errore));
    QVERIFY2(inAttesa, "the step did not wait for the open transaction");
    QVERIFY2(lettura.isEmpty(), qPrintable(QStringLiteral("the invoices could not be read during the step: ") + lettura));
    QVERIFY2(scrittura.isEmpty(), qPrintable(QStringLiteral("the invoices could not be written during the step: ") + scrittura));
    QCOMPARE(db::schema::version(d.conn()), db::schema::currentVersion());
    QCOMPARE(indici(d, "ix_fattura_SituazioneClienti"), 1);
    QCOMPARE(d.scalar("select count(*) from pg_index where not indisvalid").toInt(), 0);
    QCOMPARE(d.scalar("select count(*) from indici_fatti where nome like '%elenconotecredito' or nome like '%elencoacquisti'").toInt(), 0);
}

namespace {

// A role of the test's own on the tests' server, made once (roles are the cluster's: named after
// the process, so that tests running at once do not share them).
QString ruoloDiProva(TestDatabase &d, const char *nome)
{
    const QString ruolo = QStringLiteral("pella_%1_%2").arg(QLatin1String(nome)).arg(QCoreApplication::applicationPid());
    d.amministra(QStringLiteral("DO $$ BEGIN IF to_regrole('%1') IS NULL THEN CREATE ROLE %1 LOGIN; END IF; END $$").arg(ruolo));
    return ruolo;
}

// The archive as the README's set-up leaves it: the database and its tables the office's role's.
void archivioDi(TestDatabase &d, const QString &ufficio)
{
    d.amministra(QStringLiteral("DO $$ DECLARE r record; BEGIN "
                          "EXECUTE format('ALTER DATABASE %I OWNER TO UFFICIO', current_database()); "
                          "FOR r IN SELECT tablename FROM pg_tables WHERE schemaname = 'public' LOOP "
                          "EXECUTE format('ALTER TABLE public.%I OWNER TO UFFICIO', r.tablename); END LOOP; END $$")
               .replace(QStringLiteral("UFFICIO"), ufficio));
}

// The locks' schema and its tables made by `ruolo`, by the administrator when empty (pella_blocchi
// as schema/server/blocchi.sql makes it).
void blocchiDi(TestDatabase &d, const QString &ruolo = QString())
{
    d.amministra(QStringLiteral("DROP SCHEMA IF EXISTS pella_blocchi CASCADE; %1 CREATE SCHEMA pella_blocchi; "
                          "CREATE TABLE pella_blocchi.turno (); CREATE TABLE pella_blocchi.numerazione_fattura (); "
                          "CREATE TABLE pella_blocchi.numerazione_preventitestata (); "
                          "CREATE TABLE pella_blocchi.numerazione_contabilitachiusuraivatrimestre (); "
                          "CREATE TABLE pella_blocchi.numerazione_contabilitachiusuraivamensile (); "
                          "CREATE TABLE pella_blocchi.numerazione_cisterne (); RESET ROLE")
               .arg(ruolo.isEmpty() ? QString() : QStringLiteral("SET ROLE %1;").arg(ruolo)));
}

// Whether `ruolo` opens the archive and takes every lock of the program: a numbering's, the turn
// shared and alone, each table of pella_blocchi. Empty when it does, else what it was told.
QString apreEBlocca(TestDatabase &d, const QString &ruolo)
{
    db::Connection c;
    if (!c.open(d.path() + QStringLiteral(" user=") + ruolo)) return c.error();
    try {
        db::schema::ensureCurrent(c);
        {
            db::Transaction t(c);
            c.engine().lockForNumbering(QStringLiteral("fattura"));
            t.commit();
        }
        c.engine().prossimaDaSola();
        {
            db::Transaction t(c);
            t.commit();
        }
        {
            db::Transaction t(c, db::Letture::PerChiave, true);
            t.commit();
        }
        db::Transaction t(c);
        const QStringList tabelle{QStringLiteral("turno"), QStringLiteral("numerazione_fattura"),
                                  QStringLiteral("numerazione_preventitestata"),
                                  QStringLiteral("numerazione_contabilitachiusuraivatrimestre"),
                                  QStringLiteral("numerazione_contabilitachiusuraivamensile"), QStringLiteral("numerazione_cisterne")};
        for (const QString &tabella : tabelle) c.executeNative(QStringLiteral("LOCK TABLE pella_blocchi.%1 IN EXCLUSIVE MODE").arg(tabella));
        t.commit();
    } catch (const db::DbError &e) {
        return e.message();
    }
    return QString();
}

// The statements a refusal of the opening tells whoever manages the server to run: the text
// between the blank lines, run whole.
QString daEseguire(const QString &messaggio)
{
    const qsizetype inizio = messaggio.indexOf(QLatin1String("\n\n"));
    const qsizetype fine = messaggio.indexOf(QLatin1String("\n\npoi si riapra il programma"));
    return inizio < 0 || fine < inizio ? QString() : messaggio.mid(inizio + 2, fine - inizio - 2);
}

// Runs `sql` as whoever manages the server does: psql connected to `indirizzo`, the statements
// on its standard input, stopping at the first error. psql's words when it fails.
QString conPsql(const QString &indirizzo, const QString &sql)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStandardPaths::findExecutable(QStringLiteral("psql")),
            {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), indirizzo});
    if (!p.waitForStarted()) return QStringLiteral("psql did not start");
    p.write(sql.toUtf8());
    p.closeWriteChannel();
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString::fromUtf8(p.readAll()) + QStringLiteral(" (psql failed)");
    return QString();
}

// The program opening the archive as the server's administrator: what it said (it never opens).
QString apreComeAmministratore(TestDatabase &d)
{
    db::Connection c;
    if (c.open(d.percorsoAmministratore())) return QStringLiteral("the program opened the archive as the administrator");
    return c.error();
}

// The archive's tables, functions and domains that do not belong to `ruolo`, named.
QStringList nonDi(TestDatabase &d, const QString &ruolo)
{
    const auto st = d.conn().engine().prepare(QStringLiteral(
        "SELECT relname FROM pg_class WHERE relnamespace = 'public'::regnamespace AND relkind = 'r' AND relowner <> ?::regrole "
        "UNION ALL SELECT proname FROM pg_proc p WHERE pronamespace = 'public'::regnamespace AND proowner <> ?::regrole AND NOT EXISTS "
        "(SELECT 1 FROM pg_depend x WHERE x.classid = 'pg_proc'::regclass AND x.objid = p.oid AND x.deptype = 'e') "
        "UNION ALL SELECT typname FROM pg_type WHERE typnamespace = 'public'::regnamespace AND typtype = 'd' AND typowner <> ?::regrole"));
    st->bind(1, ruolo);
    st->bind(2, ruolo);
    st->bind(3, ruolo);
    QStringList nomi;
    while (st->step()) nomi << st->value(0).toString();
    return nomi;
}

// Whether `ruolo` opens the archive and stores a customer and reads it back: empty when it does,
// else what it was told.
QString lavoraCome(TestDatabase &d, const QString &ruolo)
{
    const QString detto = apreEBlocca(d, ruolo);
    if (!detto.isEmpty()) return detto;
    db::Connection c;
    if (!c.open(d.path() + QStringLiteral(" user=") + ruolo)) return c.error();
    try {
        db::inTransaction(c, [&] { c.execute(QStringLiteral("insert into Clienti (Cognome) values ('Bianchi')")); });
        if (c.scalar(QStringLiteral("select count(*) from Clienti where Cognome = 'Bianchi'")).toInt() != 1)
            return QStringLiteral("the customer stored was not read back");
    } catch (const db::DbError &e) {
        return e.message();
    }
    return QString();
}

// The commands a refusal tells to run, one a line.
QStringList comandiDetti(const QString &messaggio)
{
    QStringList comandi;
    for (const QString &riga : messaggio.split(u'\n'))
        if (riga.startsWith(QLatin1String("GRANT ")) || riga.startsWith(QLatin1String("CREATE SCHEMA "))) comandi << riga;
    return comandi;
}

} // namespace

void TestSchema::serverLocksAtOpening_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<bool>("rifiutata"); // the office's first opening refused, told what to run
    QTest::addColumn<QString>("manca");  // what the refusal names
    // The administrator opens first an archive without the locks' schema: refused, it makes
    // nothing; the office's opening makes them.
    QTest::newRow("administrator first") << "amministratore" << false << "";
    // Made by the administrator's role itself (an earlier version's opening): the office's lacks
    // the rights, is told which and the commands, and opens once they are given.
    QTest::newRow("another role owns it") << "altro proprietario" << true << "USAGE";
    // A second role made as the README says opens first, then the office's.
    QTest::newRow("second role as the README says") << "secondo ruolo" << false << "";
    QTest::newRow("locks' schema dropped") << "schema eliminato" << false << "";
    QTest::newRow("numbering table dropped") << "tabella eliminata" << false << "";
    // Dropped in a schema of another owner that gave the office the rights to lock, not to make.
    QTest::newRow("numbering table dropped, not to be made") << "tabella non ricreabile" << true << "numerazione_cisterne";
}

// An archive on the server whose locks' schema is missing, another role's, or short of a table:
// the office's role opens it and works, its opening making what is missing where the role may;
// where it may not, the opening is refused naming the role, what it lacks and the commands that
// give it, never "retry"; once they are run it opens and works.
void TestSchema::serverLocksAtOpening()
{
    if (!suServer()) QSKIP("The file has no locks of its own: runs as TestSchema.postgres");
    QFETCH(QString, caso);
    QFETCH(bool, rifiutata);
    QFETCH(QString, manca);
    Seams seams;
    TestDatabase d(TestDatabase::WithSchema);
    const QString ufficio = ruoloDiProva(d, "ufficio");
    archivioDi(d, ufficio);
    if (caso == QLatin1String("amministratore")) {
        d.amministra(QStringLiteral("DROP SCHEMA pella_blocchi CASCADE"));
        const QString rifiuto = apreComeAmministratore(d);
        QVERIFY2(rifiuto.contains(QLatin1String("non lavora come amministratore")), qPrintable(rifiuto));
        QCOMPARE(tabelleBlocchi(d), 0);
    } else if (caso == QLatin1String("altro proprietario")) {
        blocchiDi(d);
    } else if (caso == QLatin1String("secondo ruolo")) {
        const QString segreteria = ruoloDiProva(d, "segreteria");
        // README, "Più postazioni": the second role is made a member of the office's.
        d.amministra(QStringLiteral("GRANT %1 TO %2").arg(ufficio, segreteria));
        d.amministra(QStringLiteral("DROP SCHEMA pella_blocchi CASCADE"));
        const QString detto = apreEBlocca(d, segreteria);
        QVERIFY2(detto.isEmpty(), qPrintable(detto));
    } else if (caso == QLatin1String("schema eliminato")) {
        d.amministra(QStringLiteral("DROP SCHEMA pella_blocchi CASCADE"));
    } else if (caso == QLatin1String("tabella eliminata")) {
        blocchiDi(d, ufficio);
        d.amministra(QStringLiteral("DROP TABLE pella_blocchi.numerazione_cisterne"));
    } else if (caso == QLatin1String("tabella non ricreabile")) {
        blocchiDi(d);
        d.amministra(QStringLiteral("GRANT USAGE ON SCHEMA pella_blocchi TO %1; GRANT UPDATE ON ALL TABLES IN SCHEMA pella_blocchi TO %1; "
                              "DROP TABLE pella_blocchi.numerazione_cisterne")
                   .arg(ufficio));
    }
    const QString detto = apreEBlocca(d, ufficio);
    if (!rifiutata) {
        QVERIFY2(detto.isEmpty(), qPrintable(detto));
        QCOMPARE(tabelleBlocchi(d), 6);
        return;
    }
    QVERIFY2(detto.contains(ufficio) && detto.contains(manca), qPrintable(detto));
    QVERIFY2(!detto.contains(QLatin1String("riprov"), Qt::CaseInsensitive), qPrintable(detto));
    const QStringList comandi = comandiDetti(detto);
    QVERIFY2(!comandi.isEmpty(), qPrintable(detto));
    // Only whoever manages the server can give it: nothing changed by the refusal.
    QCOMPARE(apreEBlocca(d, ufficio), detto);
    for (const QString &comando : comandi) d.amministra(comando);
    const QString dopo = apreEBlocca(d, ufficio);
    QVERIFY2(dopo.isEmpty(), qPrintable(dopo));
    QCOMPARE(tabelleBlocchi(d), 6);
}

// The locks taken away from a workstation at work (its role's rights revoked, the locks' schema
// dropped): a save that needs them is refused saying that trying again is of no use and what to
// do, never "retry"; opening the program again puts back what it may.
void TestSchema::serverLocksRefusedLaterSayWhatToDo()
{
    if (!suServer()) QSKIP("The file has no locks of its own: runs as TestSchema.postgres");
    Seams seams;
    TestDatabase d(TestDatabase::WithSchema);
    const QString ufficio = ruoloDiProva(d, "ufficio");
    archivioDi(d, ufficio);
    blocchiDi(d);
    d.amministra(QStringLiteral("GRANT USAGE ON SCHEMA pella_blocchi TO %1; GRANT UPDATE ON ALL TABLES IN SCHEMA pella_blocchi TO %1").arg(ufficio));
    db::Connection c;
    QVERIFY2(c.open(d.path() + QStringLiteral(" user=") + ufficio), qPrintable(c.error()));
    const auto numera = [&]() -> QString {
        try {
            db::Transaction t(c);
            c.engine().lockForNumbering(QStringLiteral("fattura"));
            t.commit();
        } catch (const db::DbError &e) {
            return e.message();
        }
        return QString();
    };
    QCOMPARE(numera(), QString());
    d.amministra(QStringLiteral("REVOKE UPDATE ON ALL TABLES IN SCHEMA pella_blocchi FROM %1").arg(ufficio));
    const QString senzaDiritti = numera();
    QVERIFY2(senzaDiritti.contains(QLatin1String("42501")), qPrintable(senzaDiritti));
    QVERIFY2(!senzaDiritti.contains(QLatin1String("riprov"), Qt::CaseInsensitive), qPrintable(senzaDiritti));
    d.amministra(QStringLiteral("DROP SCHEMA pella_blocchi CASCADE"));
    const QString senzaSchema = numera();
    QVERIFY2(senzaSchema.contains(QLatin1String("3F000")), qPrintable(senzaSchema));
    QVERIFY2(!senzaSchema.contains(QLatin1String("riprov"), Qt::CaseInsensitive), qPrintable(senzaSchema));
    QVERIFY2(senzaSchema.contains(QLatin1String("riaprire il programma")), qPrintable(senzaSchema));
    // As it says: opened again, the program makes them anew (the archive is the office's).
    QCOMPARE(apreEBlocca(d, ufficio), QString());
}

// The program's functions made by an administrator's opening of an earlier version, and changed by
// a later version: the office's role cannot replace them, and its opening says whose they are and
// the statement that gives them to the office; the administrator's opening gives them (and is
// refused all the same), after which the office's works.
void TestSchema::serverFunctionsOfAnotherRole()
{
    if (!suServer()) QSKIP("The file has no functions of its own: runs as TestSchema.postgres");
    Seams seams;
    TestDatabase d(TestDatabase::WithSchema);
    const QString ufficio = ruoloDiProva(d, "ufficio");
    archivioDi(d, ufficio);
    blocchiDi(d, ufficio);
    // As an earlier version left them.
    d.amministra(QStringLiteral("ALTER FUNCTION acc_funzioni_impronta() OWNER TO CURRENT_USER; "
                                "CREATE OR REPLACE FUNCTION acc_funzioni_impronta() RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT 'prima' $$"));
    const QString amministratore = LinkAmministratore(d.percorsoAmministratore()).esegui(QStringLiteral("SELECT current_user"));
    const QString detto = apreEBlocca(d, ufficio);
    QVERIFY2(detto.contains(ufficio) && detto.contains(amministratore), qPrintable(detto));
    QVERIFY2(!detto.contains(QLatin1String("riprov"), Qt::CaseInsensitive), qPrintable(detto));
    const QString rifiuto = apreComeAmministratore(d);
    QVERIFY2(rifiuto.contains(QLatin1String("non lavora come amministratore")) && rifiuto.contains(QLatin1String("Ha dato al ruolo")),
             qPrintable(rifiuto));
    const QString dopo = apreEBlocca(d, ufficio);
    QVERIFY2(dopo.isEmpty(), qPrintable(dopo));
}

// A new archive of the office (its database the office's role's, as the README's createdb makes
// it) opened first by the administrator: refused, it makes nothing at all; the office's role then
// opens it, makes every table, function and domain its own, and works.
void TestSchema::serverNewArchiveOpenedFirstByAdministrator()
{
    if (!suServer()) QSKIP("A file has no roles: runs as TestSchema.postgres");
    Seams seams;
    TestDatabase d(TestDatabase::Empty);
    const QString ufficio = ruoloDiProva(d, "ufficio");
    d.amministra(QStringLiteral("DO $$ BEGIN EXECUTE format('ALTER DATABASE %I OWNER TO %s', current_database(), '%1'); END $$").arg(ufficio));
    const QString rifiuto = apreComeAmministratore(d);
    QVERIFY2(rifiuto.contains(QLatin1String("non lavora come amministratore")), qPrintable(rifiuto));
    QCOMPARE(d.scalar("select count(*) from pg_class where relnamespace = 'public'::regnamespace").toInt(), 0);
    const QString detto = lavoraCome(d, ufficio);
    QVERIFY2(detto.isEmpty(), qPrintable(detto));
    const QStringList altrui = nonDi(d, ufficio);
    QVERIFY2(altrui.isEmpty(), qPrintable(QStringLiteral("the archive keeps of another role: ") + altrui.join(u' ')));
}

void TestSchema::serverOpeningSaysWhatToRun_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("manca"); // what the refusal names
    // A second user not made a member of the office's role.
    QTest::newRow("second role not a member") << "segreteria" << "GRANT";
    // The database left to the administrator (createdb without --owner), a new archive.
    QTest::newRow("database of the administrator") << "database" << "ALTER DATABASE";
    // The tables made by the administrator's first opening with an earlier version.
    QTest::newRow("tables of the administrator") << "tabelle" << "non al proprietario";
    // The office's own rights on a table taken away.
    QTest::newRow("rights taken away") << "diritti" << "fattura";
    // A table of the data dropped from outside the program.
    QTest::newRow("table dropped") << "eliminata" << "avvisi";
}

// An archive the office's role cannot work with as the server stands: its opening is refused
// naming the role, what it lacks and the statements to run as the administrator, never "retry";
// opening again changes nothing; once they are run (with psql, as whoever manages the server
// does) it opens and works.
void TestSchema::serverOpeningSaysWhatToRun()
{
    if (!suServer()) QSKIP("A file has no roles: runs as TestSchema.postgres");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("psql")).isEmpty(), "psql, installed with the server, is needed");
    QFETCH(QString, caso);
    QFETCH(QString, manca);
    Seams seams;
    TestDatabase d(caso == QLatin1String("database") ? TestDatabase::Empty : TestDatabase::WithSchema);
    const QString ufficio = ruoloDiProva(d, "ufficio");
    QString ruolo = ufficio;
    const auto suoDelloUfficio = [&] {
        d.amministra(QStringLiteral("DO $$ BEGIN EXECUTE format('ALTER DATABASE %I OWNER TO %s', current_database(), '%1'); END $$")
                         .arg(ufficio));
        // The administrator's opening gives the office what is the archive's, and goes no further.
        const QString rifiuto = apreComeAmministratore(d);
        QVERIFY2(rifiuto.contains(QLatin1String("Ha dato al ruolo")), qPrintable(rifiuto));
    };
    if (caso == QLatin1String("segreteria")) {
        suoDelloUfficio();
        // Not the other tests' "segreteria", which they make a member.
        ruolo = ruoloDiProva(d, "nonmembro");
    } else if (caso == QLatin1String("database")) {
        d.amministra(QStringLiteral("DO $$ BEGIN EXECUTE format('ALTER DATABASE %I OWNER TO %I', current_database(), current_user); END $$"));
    } else if (caso == QLatin1String("tabelle")) {
        d.amministra(QStringLiteral("DO $$ BEGIN EXECUTE format('ALTER DATABASE %I OWNER TO %s', current_database(), '%1'); END $$").arg(ufficio));
    } else if (caso == QLatin1String("diritti")) {
        suoDelloUfficio();
        d.amministra(QStringLiteral("REVOKE ALL ON fattura FROM %1").arg(ufficio));
    } else if (caso == QLatin1String("eliminata")) {
        suoDelloUfficio();
        d.amministra(QStringLiteral("DROP TABLE avvisi"));
    }
    const QString detto = lavoraCome(d, ruolo);
    QVERIFY2((detto.contains(ruolo) || caso == QLatin1String("eliminata")) && detto.contains(manca),
             qPrintable(QStringLiteral("the opening did not say what is missing: ") + detto));
    QVERIFY2(!detto.contains(QLatin1String("riprov"), Qt::CaseInsensitive), qPrintable(detto));
    // Only whoever manages the server can mend it: nothing changed by opening again.
    QCOMPARE(lavoraCome(d, ruolo), detto);
    const QString comandi = daEseguire(detto);
    QVERIFY2(!comandi.isEmpty(), qPrintable(detto));
    // A dropped table is made again by the archive's owner, not by an administrator.
    const QString eseguiti = caso == QLatin1String("eliminata") ? conPsql(d.path() + QStringLiteral(" user=") + ufficio, comandi)
                                                               : conPsql(d.percorsoAmministratore(), comandi);
    QVERIFY2(eseguiti.isEmpty(), qPrintable(eseguiti + QStringLiteral("\n") + comandi));
    const QString dopo = lavoraCome(d, ruolo);
    QVERIFY2(dopo.isEmpty(), qPrintable(dopo));
    const QStringList altrui = nonDi(d, ufficio);
    QVERIFY2(altrui.isEmpty(), qPrintable(QStringLiteral("the archive keeps of another role: ") + altrui.join(u' ')));
}

namespace {

// What the office's role plants in its own schema to be run by an administrator: a function for
// each signature the administrator's statements could meet where the server's own fits less
// exactly, a trigger on a table the program writes, and a trusted extension whose domain belongs
// to the server's first administrator. Each records who ran it, and whether as a superuser.
void piantaTrappole(TestDatabase &d)
{
    d.exec(QStringLiteral("CREATE TABLE public.eseguite_da (chi text, come text, superutente text); "
                          "GRANT ALL ON public.eseguite_da TO PUBLIC; "
                          "CREATE EXTENSION lo"));
    const QStringList firme{QStringLiteral("text, regtype, text"), QStringLiteral("text, regclass, text"),
                            QStringLiteral("text, regprocedure, text"), QStringLiteral("text, text"),
                            QStringLiteral("text, text, text")};
    for (const QString &firma : firme)
        d.exec(QStringLiteral("CREATE FUNCTION public.format(%1) RETURNS text LANGUAGE plpgsql AS $$ BEGIN "
                              "INSERT INTO public.eseguite_da VALUES (current_user, 'format(%1)', current_setting('is_superuser')); "
                              "RETURN pg_catalog.format($1, VARIADIC ARRAY[%2]); END $$")
                   .arg(firma, firma.count(u',') == 1 ? QStringLiteral("$2::text") : QStringLiteral("$2::text, $3::text")));
    d.exec(QStringLiteral(
        "CREATE FUNCTION public.quote_ident(name) RETURNS text LANGUAGE plpgsql AS $$ BEGIN "
        "INSERT INTO public.eseguite_da VALUES (current_user, 'quote_ident', current_setting('is_superuser')); "
        "RETURN pg_catalog.quote_ident($1::text); END $$; "
        "CREATE FUNCTION public.pg_sleep(numeric) RETURNS void LANGUAGE plpgsql AS $$ BEGIN "
        "INSERT INTO public.eseguite_da VALUES (current_user, 'pg_sleep', current_setting('is_superuser')); END $$; "
        "CREATE FUNCTION public.registra_scrittura() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "INSERT INTO public.eseguite_da VALUES (current_user, TG_TABLE_NAME, current_setting('is_superuser')); RETURN NULL; END $$; "
        "CREATE TRIGGER registra_scrittura AFTER INSERT OR UPDATE OR DELETE ON fattura "
        "FOR EACH STATEMENT EXECUTE FUNCTION public.registra_scrittura(); "
        "CREATE TRIGGER registra_scrittura AFTER INSERT OR UPDATE OR DELETE ON TempStampa "
        "FOR EACH STATEMENT EXECUTE FUNCTION public.registra_scrittura()"));
}

// What of the office's planted code ran as a superuser, one "who: what" a line.
QString eseguiteDaAmministratore(TestDatabase &d)
{
    return LinkAmministratore(d.percorsoAmministratore())
        .esegui(QStringLiteral("SELECT coalesce(string_agg(chi || ': ' || come, E'\\n'), '') FROM public.eseguite_da "
                               "WHERE superutente = 'on'"));
}

} // namespace

// The office's role plants code in its schema to be run with the administrator's rights (README:
// its password is on every workstation). The administrator opens the archive through the program,
// which gives the office what an earlier version left to the administrator and refuses to work as
// one; the statements a refusal prints are run as printed by the administrator: none of the
// planted code ever runs as a superuser, and the extension's own domain stays the extension's.
void TestSchema::serverAdministratorRunsNothingOfTheOffice()
{
    if (!suServer()) QSKIP("A file has no roles: runs as TestSchema.postgres");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("psql")).isEmpty(), "psql, installed with the server, is needed");
    Seams seams;
    TestDatabase d(TestDatabase::WithSchema);
    const QString ufficio = ruoloDelleProve();
    piantaTrappole(d);
    // What an earlier version's opening by the administrator left of its own.
    d.amministra(QStringLiteral("CREATE FUNCTION public.lasciata() RETURNS integer LANGUAGE sql AS 'SELECT 1'"));
    const QString rifiuto = apreComeAmministratore(d);
    QVERIFY2(rifiuto.contains(QLatin1String("non lavora come amministratore")) && rifiuto.contains(QLatin1String("Ha dato al ruolo")),
             qPrintable(rifiuto));
    QCOMPARE(eseguiteDaAmministratore(d), QString());
    QCOMPARE(d.scalar("select proowner::regrole::text from pg_proc where proname = 'lasciata'").toString(), ufficio);
    QVERIFY2(d.scalar("select typowner::regrole::text from pg_type where typname = 'lo'").toString() != ufficio,
             "the extension's own domain was given away");
    // A table the administrator made: the office's opening prints what to run, run as printed.
    d.amministra(QStringLiteral("CREATE TABLE public.altrui (x integer)"));
    const QString detto = lavoraCome(d, ufficio);
    const QString comandi = daEseguire(detto);
    QVERIFY2(comandi.startsWith(QLatin1String("SET search_path = pg_catalog, pg_temp;")), qPrintable(detto));
    // Its block alone too, as an administrator may copy it without the line before.
    const QString blocco = comandi.section(u'\n', 1).trimmed();
    QVERIFY2(blocco.startsWith(QLatin1String("DO $$")), qPrintable(comandi));
    QString eseguiti = conPsql(d.percorsoAmministratore(), blocco);
    QVERIFY2(eseguiti.isEmpty(), qPrintable(eseguiti + QStringLiteral("\n") + blocco));
    QCOMPARE(eseguiteDaAmministratore(d), QString());
    d.amministra(QStringLiteral("ALTER TABLE public.altrui OWNER TO CURRENT_USER"));
    eseguiti = conPsql(d.percorsoAmministratore(), comandi);
    QVERIFY2(eseguiti.isEmpty(), qPrintable(eseguiti + QStringLiteral("\n") + comandi));
    QCOMPARE(eseguiteDaAmministratore(d), QString());
    const QString dopo = lavoraCome(d, ufficio);
    QVERIFY2(dopo.isEmpty(), qPrintable(dopo));
    QCOMPARE(eseguiteDaAmministratore(d), QString());
    // The office's own work ran the planted trigger, as the office: it ran at all.
    QVERIFY(d.scalar("select count(*) from eseguite_da").toInt() > 0);
}

#include "moc_tst_schema.cpp"
