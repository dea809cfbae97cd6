#include "tst_lookupstretta.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "support/TestSupport.h"
#include "widgets/DBLookupComboBox.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A list of people armed to read at its first use, a document pointing at one of them, and a
// window holding the lookup bound to the document.
struct Banco {
    Banco()
    {
        database.exec("CREATE TABLE Anagrafe (Id INTEGER PRIMARY KEY, Nome TEXT, Note TEXT, Annullato INTEGER);"
                      "INSERT INTO Anagrafe (Id, Nome, Note, Annullato) VALUES"
                      " (1, 'Rossi', 'nota di Rossi', 0), (2, 'Verdi', 'nota di Verdi', 0),"
                      " (3, 'Bianchi', 'nota di Bianchi', 0), (4, 'Neri', 'nota di Neri', 1);"
                      "CREATE TABLE Documenti (Id INTEGER PRIMARY KEY, Anagrafe_ID INTEGER);"
                      "INSERT INTO Documenti (Id, Anagrafe_ID) VALUES (1, 1);");
        documenti.setSql("select * from Documenti order by Id");
        documenti.open();
        lista.setSql("select * from Anagrafe order by Nome");
        lista.openOnFirstUse();
        finestra.setLayout(new QVBoxLayout);
        lookup = new ui::DBLookupComboBox;
        finestra.layout()->addWidget(lookup);
        lookup->setListSource(&listaSource);
        lookup->setKeyField("Id");
        lookup->setListField("Nome");
        lookup->setDataSource(&documentiSource);
        lookup->setDataField("Anagrafe_ID");
    }
    bool mostra()
    {
        finestra.show();
        finestra.activateWindow();
        return QTest::qWaitForWindowActive(&finestra);
    }
    QStringList voci() const
    {
        QStringList v;
        for (int i = 0; i < lookup->count(); ++i) v << lookup->itemText(i);
        return v;
    }
    QString scritto() { return database.scalar("select Anagrafe_ID from Documenti where Id = 1").toString(); }

    testing_support::Seams seams;
    testing_support::TestDatabase database;
    db::Query documenti{&database.conn()};
    db::DataSource documentiSource{&documenti};
    db::Query lista{&database.conn()};
    db::DataSource listaSource{&lista};
    QWidget finestra;
    ui::DBLookupComboBox *lookup = nullptr;
};

} // namespace

void TestLookupStretta::mostrataLeggeSoloChiaveENome()
{
    Banco b;
    const quint64 prima = db::Query::lettureEseguite();
    QCOMPARE(b.lookup->count(), 0); // hidden, nothing read
    QCOMPARE(db::Query::lettureEseguite(), prima);

    QVERIFY(b.mostra());
    // One read of its own: the list stays unread, its other columns untouched.
    QCOMPARE(db::Query::lettureEseguite(), prima + 1);
    QVERIFY(b.lista.isArmed());
    QCOMPARE(b.voci(), QStringList({"Bianchi", "Neri", "Rossi", "Verdi"}));
    QCOMPARE(b.lookup->currentText(), QString("Rossi"));
    QCOMPARE(b.lookup->itemData(b.lookup->currentIndex()).toLongLong(), 1);

    // Dropped down, shown again, another key: nothing read again.
    b.lookup->showPopup();
    b.lookup->hidePopup();
    b.finestra.hide();
    QVERIFY(b.mostra());
    b.documenti.fieldByName("Anagrafe_ID").setValue(4);
    QCOMPARE(b.lookup->currentText(), QString("Neri"));
    b.documenti.fieldByName("Anagrafe_ID").setValue(0);
    QCOMPARE(b.lookup->currentText(), QString());
    QCOMPARE(db::Query::lettureEseguite(), prima + 1);
    QVERIFY(b.lista.isArmed());
    b.documenti.cancel();
    QVERIFY2(b.seams.dialogs.clean(), qPrintable(b.seams.dialogs.report()));
}

void TestLookupStretta::sceltaPortaLaListaSullaRiga()
{
    Banco b;
    QVERIFY(b.mostra());
    QVERIFY(b.lista.isArmed());
    QString notaVista;
    connect(b.lookup, &ui::DBLookupComboBox::picked, b.lookup, [&] {
        notaVista = b.lista.fieldByName("Note").asString();
    });
    QSignalSpy scelte(b.lookup, &ui::DBLookupComboBox::picked);

    b.lookup->setFocus();
    QTest::keyClicks(b.lookup, "V"); // typing finds the item in the narrow rows too
    QCOMPARE(scelte.count(), 1);
    // The handler reads the whole chosen row from the list, now read.
    QVERIFY(!b.lista.isArmed());
    QCOMPARE(notaVista, QString("nota di Verdi"));
    QCOMPARE(b.lookup->currentText(), QString("Verdi"));
    QCOMPARE(b.lookup->count(), 4);
    QVERIFY(b.documenti.post());
    QCOMPARE(b.scritto(), QString("2"));

    // Picking again works on the list's own rows.
    QTest::keyClick(b.lookup, Qt::Key_Home);
    QCOMPARE(scelte.count(), 2);
    QCOMPARE(notaVista, QString("nota di Bianchi"));
    QVERIFY(b.documenti.post());
    QCOMPARE(b.scritto(), QString("3"));
    QVERIFY2(b.seams.dialogs.clean(), qPrintable(b.seams.dialogs.report()));
}

void TestLookupStretta::segueFiltroOrdineERilettura()
{
    Banco b;
    b.lista.setFilter("Annullato = 0");
    b.lista.setSort("Nome DESC");
    QVERIFY(b.mostra());
    QCOMPARE(b.voci(), QStringList({"Verdi", "Rossi", "Bianchi"}));
    QVERIFY(b.lista.isArmed());

    // A row stored elsewhere appears when the list is asked to read again, still unread whole.
    b.database.exec("INSERT INTO Anagrafe (Id, Nome, Note, Annullato) VALUES (5, 'Gialli', 'nota', 0)");
    const quint64 prima = db::Query::lettureEseguite();
    b.lista.requery();
    QCOMPARE(b.voci(), QStringList({"Verdi", "Rossi", "Gialli", "Bianchi"}));
    QCOMPARE(db::Query::lettureEseguite(), prima + 1);
    QVERIFY(b.lista.isArmed());

    b.lista.setFilter("Annullato = 1");
    QCOMPARE(b.voci(), QStringList({"Neri"}));
    QCOMPARE(b.lookup->currentText(), QString()); // Rossi is filtered out
    b.lista.setFilter(QString());
    b.lista.setSort(QString());
    QCOMPARE(b.voci(), QStringList({"Bianchi", "Gialli", "Neri", "Rossi", "Verdi"}));
    QCOMPARE(b.lookup->currentText(), QString("Rossi"));
    QVERIFY(b.lista.isArmed());

    // Once the list reads its own rows, the lookup shows those.
    b.database.exec("UPDATE Anagrafe SET Nome = 'Rossini' WHERE Id = 1");
    QCOMPARE(b.lista.recordCount(), 5);
    QCOMPARE(b.lookup->currentText(), QString("Rossini"));
    QVERIFY2(b.seams.dialogs.clean(), qPrintable(b.seams.dialogs.report()));
}

void TestLookupStretta::unaLetturaPerOgniCasella()
{
    // A second lookup on the same list and columns, on a page not shown: a form asks its text.
    Banco b;
    auto *nascosta = new ui::DBLookupComboBox(&b.finestra);
    nascosta->setListSource(&b.listaSource);
    nascosta->setKeyField("Id");
    nascosta->setListField("Nome");
    nascosta->setDataSource(&b.documentiSource);
    nascosta->setDataField("Anagrafe_ID");
    nascosta->hide();
    const quint64 prima = db::Query::lettureEseguite();
    QVERIFY(b.mostra());
    QVERIFY(!nascosta->isVisible());
    QCOMPARE(db::Query::lettureEseguite(), prima + 1);
    QCOMPARE(nascosta->currentText(), QString("Rossi"));

    // Read again after a change: the box on screen reads, the hidden one shows the new rows.
    b.database.exec("UPDATE Anagrafe SET Nome = 'Rossetti' WHERE Id = 1");
    b.lista.requery();
    QCOMPARE(b.lookup->currentText(), QString("Rossetti"));
    QCOMPARE(nascosta->currentText(), QString("Rossetti"));
    QCOMPARE(db::Query::lettureEseguite(), prima + 2);
    QVERIFY(b.lista.isArmed());
    QVERIFY2(b.seams.dialogs.clean(), qPrintable(b.seams.dialogs.report()));
}

void TestLookupStretta::sqlStrettaSceglieLeColonne_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("colonne");
    QTest::addColumn<QString>("stretta");

    QTest::newRow("elenco ordinato") << "select * from Clienti order by NominativoVisualizzato"
                                     << QStringList{"Id", "NominativoVisualizzato"}
                                     << "select Id, NominativoVisualizzato from Clienti order by NominativoVisualizzato";
    QTest::newRow("con condizione") << "SELECT  *  FROM Bank Where annullato = false order by Banca"
                                    << QStringList{"ID", "Banca"}
                                    << "select ID, Banca from Bank Where annullato = false order by Banca";
    QTest::newRow("chiave e nome uguali") << "select * from Comuni order by Comune" << QStringList{"COMUNE", "Comune"}
                                          << "select COMUNE from Comuni order by Comune";
    QTest::newRow("nome con spazi") << "select * from T" << QStringList{"Id", "Unità di misura"}
                                    << "select Id, [Unità di misura] from T";
    QTest::newRow("solo le prime righe") << "select top 1 * from finanzia order by Data" << QStringList{"Id"} << "";
    QTest::newRow("colonne scelte") << "select Id, Nome from T" << QStringList{"Id"} << "";
    QTest::newRow("un'unione") << "select T.*, U.Nome from T inner join U on T.U_ID = U.Id" << QStringList{"Id"} << "";
}

void TestLookupStretta::sqlStrettaSceglieLeColonne()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, colonne);
    QFETCH(QString, stretta);
    QCOMPARE(ui::sqlStretta(sql, colonne), stretta);
}
