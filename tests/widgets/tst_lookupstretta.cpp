#include "tst_lookupstretta.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "support/TestSupport.h"
#include "widgets/DBLookupComboBox.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A window holding a lookup bound to a document's field, its list armed to read at its first use.
struct ConLookup {
    void prepara(const QString &sqlLista, const QString &campo)
    {
        documenti.setSql("select * from Documenti order by Id");
        documenti.open();
        lista.setSql(sqlLista);
        lista.openOnFirstUse();
        finestra.setLayout(new QVBoxLayout);
        lookup = new ui::DBLookupComboBox;
        finestra.layout()->addWidget(lookup);
        lookup->setListSource(&listaSource);
        lookup->setKeyField("Id");
        lookup->setListField("Nome");
        lookup->setDataSource(&documentiSource);
        lookup->setDataField(campo);
    }
    bool mostra()
    {
        finestra.show();
        finestra.activateWindow();
        return QTest::qWaitForWindowActive(&finestra, testing_support::limiteAttesa());
    }

    testing_support::Seams seams;
    testing_support::TestDatabase database;
    db::Query documenti{&database.conn()};
    db::DataSource documentiSource{&documenti};
    db::Query lista{&database.conn()};
    db::DataSource listaSource{&lista};
    QWidget finestra;
    ui::DBLookupComboBox *lookup = nullptr;
};

// A list of people and a document pointing at one of them.
struct Banco : ConLookup {
    Banco()
    {
        database.exec("CREATE TABLE Anagrafe (Id INTEGER PRIMARY KEY, Nome TEXT, Note TEXT, Annullato INTEGER);"
                      "INSERT INTO Anagrafe (Id, Nome, Note, Annullato) VALUES"
                      " (1, 'Rossi', 'nota di Rossi', 0), (2, 'Verdi', 'nota di Verdi', 0),"
                      " (3, 'Bianchi', 'nota di Bianchi', 0), (4, 'Neri', 'nota di Neri', 1);"
                      "CREATE TABLE Documenti (Id INTEGER PRIMARY KEY, Anagrafe_ID INTEGER);"
                      "INSERT INTO Documenti (Id, Anagrafe_ID) VALUES (1, 1);");
        prepara("select * from Anagrafe order by Nome", "Anagrafe_ID");
    }
    QStringList voci() const
    {
        QStringList v;
        for (int i = 0; i < lookup->count(); ++i) v << lookup->itemText(i);
        return v;
    }
    QString scritto() { return database.scalar("select Anagrafe_ID from Documenti where Id = 1").toString(); }
};

// Three thousand people, their names in the order of their row number ("A0001" ... "Z3000", the
// initial changing every 116 rows), keys shuffled so that the key order is not the name order;
// rows 95 to 110 share one name, across the end of a first page; every tenth is cancelled.
struct Molti : ConLookup {
    struct Persona {
        qint64 chiave;
        QString nome;
        bool annullato;
    };
    Molti()
    {
        for (int i = 1; i <= 3000; ++i) {
            const QChar iniziale(u'A' + (i - 1) * 26 / 3000);
            const int numero = i >= 95 && i <= 110 ? 100 : i;
            persone.push_back({qint64(i) * 7919 % 3001, QStringLiteral("%1%2").arg(iniziale).arg(numero, 4, 10, QChar(u'0')), i % 10 == 0});
        }
        QString valori;
        for (const Persona &p : persone)
            valori += QStringLiteral("%1(%2, '%3', %4)").arg(valori.isEmpty() ? "" : ", ").arg(p.chiave).arg(p.nome).arg(p.annullato ? 1 : 0);
        database.exec("CREATE TABLE Elenco (Id INTEGER PRIMARY KEY, Nome TEXT, Annullato INTEGER);"
                      "INSERT INTO Elenco (Id, Nome, Annullato) VALUES " + valori + ";"
                      "CREATE TABLE Documenti (Id INTEGER PRIMARY KEY, Elenco_ID INTEGER);"
                      "INSERT INTO Documenti (Id, Elenco_ID) VALUES (1, 0);");
        prepara("select * from Elenco order by Nome", "Elenco_ID");
        lista.setFilter("Annullato = 0");
    }
    // The rows a lookup offers: those not cancelled, by name, then by key.
    std::vector<Persona> offerte() const
    {
        std::vector<Persona> v;
        std::copy_if(persone.begin(), persone.end(), std::back_inserter(v), [](const Persona &p) { return !p.annullato; });
        std::sort(v.begin(), v.end(), [](const Persona &a, const Persona &b) { return std::tie(a.nome, a.chiave) < std::tie(b.nome, b.chiave); });
        return v;
    }
    const Persona &numero(int i) const { return persone.at(i - 1); }
    QString scritto() { return database.scalar("select Elenco_ID from Documenti where Id = 1").toString(); }

    std::vector<Persona> persone;
};

// The popup scrolled to its end until no more rows come (at most the given turns).
void scorriFinoInFondo(QComboBox *box)
{
    box->showPopup();
    for (int giro = 0; giro < 200; ++giro) {
        const int prima = box->count();
        box->view()->scrollToBottom();
        box->view()->verticalScrollBar()->setValue(box->view()->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        if (box->count() == prima) break;
    }
    box->hidePopup();
}

// Typed searches wait for the whole text, however slowly the machine types it.
struct DigitazioneLenta {
    DigitazioneLenta() { QApplication::setKeyboardInputInterval(60000); }
    ~DigitazioneLenta() { QApplication::setKeyboardInputInterval(prima); }
    int prima = QApplication::keyboardInputInterval();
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

void TestLookupStretta::molteRighePrimaPaginaEChiaveOltre()
{
    Molti m;
    const auto offerte = m.offerte();
    const quint64 prima = db::Query::lettureEseguite();
    QVERIFY(m.mostra());
    // Shown: one read of the first rows, in order, not of all 2,700.
    QCOMPARE(db::Query::lettureEseguite(), prima + 1);
    QVERIFY(m.lista.isArmed());
    QVERIFY(m.lookup->count() >= 10);
    QVERIFY2(m.lookup->count() < int(offerte.size()) / 4, qPrintable(QString::number(m.lookup->count())));
    for (int i = 0; i < m.lookup->count(); ++i) {
        QCOMPARE(m.lookup->itemText(i), offerte[i].nome);
        QCOMPARE(m.lookup->itemData(i).toLongLong(), offerte[i].chiave);
    }
    QCOMPARE(m.lookup->currentText(), QString());

    // A stored key far beyond the first rows shows its name.
    m.documenti.fieldByName("Elenco_ID").setValue(m.numero(2871).chiave);
    QCOMPARE(m.lookup->currentText(), QString("Y2871"));
    QCOMPARE(m.lookup->itemData(m.lookup->currentIndex()).toLongLong(), m.numero(2871).chiave);
    // A cancelled one is not offered: nothing is shown.
    m.documenti.fieldByName("Elenco_ID").setValue(m.numero(2870).chiave);
    QCOMPARE(m.lookup->currentText(), QString());
    QVERIFY(m.lista.isArmed());
    m.documenti.cancel();
    QVERIFY2(m.seams.dialogs.clean(), qPrintable(m.seams.dialogs.report()));
}

void TestLookupStretta::molteRigheScorrendoFinoAllUltima()
{
    Molti m;
    const auto offerte = m.offerte();
    QVERIFY(m.mostra());
    const int primaPagina = m.lookup->count();
    QVERIFY(primaPagina < int(offerte.size()));

    // A second box on the same list shows the rows already read, and follows as it scrolls.
    QComboBox ricerca(&m.finestra);
    ui::offriRighe(&ricerca, &m.lista, "Id", "Nome");
    QCOMPARE(ricerca.count(), primaPagina);

    scorriFinoInFondo(m.lookup);
    // Every row once, in order: the shared names at the end of the first rows neither repeated
    // nor lost; no cancelled one.
    QCOMPARE(m.lookup->count(), int(offerte.size()));
    for (int i = 0; i < m.lookup->count(); ++i) {
        QCOMPARE(m.lookup->itemText(i), offerte[i].nome);
        QCOMPARE(m.lookup->itemData(i).toLongLong(), offerte[i].chiave);
    }
    scorriFinoInFondo(&ricerca);
    QCOMPARE(ricerca.count(), int(offerte.size()));
    QCOMPARE(ricerca.itemText(ricerca.count() - 1), QString("Z2999"));
    QVERIFY(m.lista.isArmed());

    // Picking the last row writes its key.
    QSignalSpy scelte(m.lookup, &ui::DBLookupComboBox::picked);
    m.lookup->setFocus();
    QTest::keyClick(m.lookup, Qt::Key_End);
    QCOMPARE(scelte.count(), 1);
    QCOMPARE(m.lookup->currentText(), QString("Z2999"));
    QVERIFY(m.documenti.post());
    QCOMPARE(m.scritto(), QString::number(m.numero(2999).chiave));
    QVERIFY2(m.seams.dialogs.clean(), qPrintable(m.seams.dialogs.report()));
}

void TestLookupStretta::molteRigheDigitandoOltreLaPrimaPagina()
{
    DigitazioneLenta lenta;
    Molti m;
    QVERIFY(m.mostra());
    const int primaPagina = m.lookup->count();

    // A search box finds a name beyond the first rows as it is typed.
    QComboBox ricerca(&m.finestra);
    ui::offriRighe(&ricerca, &m.lista, "Id", "Nome");
    ricerca.show();
    ricerca.setFocus();
    QTest::keyClicks(&ricerca, "S21");
    QCOMPARE(ricerca.currentText(), QString("S2101"));
    QCOMPARE(ricerca.currentData().toLongLong(), m.numero(2101).chiave);
    QVERIFY(m.lista.isArmed());

    // So does the lookup, and the pick writes the key.
    QSignalSpy scelte(m.lookup, &ui::DBLookupComboBox::picked);
    m.lookup->setFocus();
    QTest::keyClicks(m.lookup, "W");
    QCOMPARE(scelte.count(), 1);
    QCOMPARE(m.lookup->currentText(), QString("W2541"));
    QVERIFY(m.documenti.post());
    QCOMPARE(m.scritto(), QString::number(m.numero(2541).chiave));
    QVERIFY(primaPagina < 2000); // so "S2101" was beyond them
    QVERIFY2(m.seams.dialogs.clean(), qPrintable(m.seams.dialogs.report()));
}

void TestLookupStretta::sqlPagineOrdinaPerChiave_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("pagine");

    QTest::newRow("elenco ordinato") << "select Id, NominativoVisualizzato from Clienti order by NominativoVisualizzato"
                                     << "select Id, NominativoVisualizzato from Clienti where Id is not null order by "
                                        "NominativoVisualizzato, Id";
    QTest::newRow("con condizione") << "select Id, Banca from Bank Where annullato = false order by Banca DESC"
                                    << "select Id, Banca from Bank where (annullato = false) and Id is not null order by Banca DESC, Id";
    QTest::newRow("senza ordine") << "select Id, Nome from T" << "";
    QTest::newRow("solo le prime righe") << "select top 1 Id from finanzia order by Data" << "";
    QTest::newRow("un'unione") << "select Id from T inner join U on T.U_ID = U.Id order by Nome" << "";
    QTest::newRow("un'altra lettura dentro") << "select Id from T where U_ID in (select Id from U) order by Nome" << "";
    QTest::newRow("raggruppate") << "select Id from T group by Id order by Id" << "";
}

void TestLookupStretta::sqlPagineOrdinaPerChiave()
{
    QFETCH(QString, sql);
    QFETCH(QString, pagine);
    QCOMPARE(ui::sqlPagine(sql, "Id"), pagine);
}

void TestLookupStretta::chiaveOltreLePagineLettaDaSola()
{
    Molti m;
    const auto offerte = m.offerte();
    QVERIFY(m.mostra());
    const int primaPagina = m.lookup->count();
    const quint64 prima = db::Query::lettureEseguite();

    // A key far down the list: that one row read, no page before it.
    m.documenti.fieldByName("Elenco_ID").setValue(m.numero(2871).chiave);
    QCOMPARE(m.lookup->currentText(), QString("Y2871"));
    QCOMPARE(m.lookup->itemData(m.lookup->currentIndex()).toLongLong(), m.numero(2871).chiave);
    QCOMPARE(db::Query::lettureEseguite(), prima + 1);
    QCOMPARE(m.lookup->count(), primaPagina + 1);
    // A cancelled one and one of no row: one read each, then known.
    for (const qint64 chiave : {m.numero(2870).chiave, qint64(99999)}) {
        m.documenti.fieldByName("Elenco_ID").setValue(chiave);
        QCOMPARE(m.lookup->currentText(), QString());
        m.documenti.fieldByName("Elenco_ID").setValue(chiave);
        QCOMPARE(m.lookup->currentText(), QString());
    }
    QCOMPARE(db::Query::lettureEseguite(), prima + 3);
    QCOMPARE(m.lookup->count(), primaPagina + 1);

    // Back to the far one (already found), then the popup opens on its place in the list.
    m.documenti.fieldByName("Elenco_ID").setValue(m.numero(2871).chiave);
    QCOMPARE(db::Query::lettureEseguite(), prima + 3);
    m.lookup->showPopup();
    const int posto = int(std::find_if(offerte.begin(), offerte.end(), [&](const Molti::Persona &p) { return p.nome == "Y2871"; })
                          - offerte.begin());
    QCOMPARE(m.lookup->currentIndex(), posto);
    QCOMPARE(m.lookup->currentText(), QString("Y2871"));
    m.lookup->hidePopup();
    // Every row before it once, in order, and it no more after them.
    QVERIFY(m.lookup->count() > posto);
    for (int i = 0; i < m.lookup->count(); ++i) {
        QCOMPARE(m.lookup->itemText(i), offerte[size_t(i)].nome);
        QCOMPARE(m.lookup->itemData(i).toLongLong(), offerte[size_t(i)].chiave);
    }
    QVERIFY(m.lista.isArmed());
    m.documenti.cancel();
    QVERIFY2(m.seams.dialogs.clean(), qPrintable(m.seams.dialogs.report()));
}

void TestLookupStretta::chiaveOltreLeRigheDelDatasetLettaDaSola()
{
    // The list already open and read by pages, as a shared dataset is: a stored key far beyond
    // its rows read is read by itself, one row, not by reading every page before it.
    Molti m;
    m.lista.setFilter(QString());
    m.lista.setLetturaAPagine(true);
    m.lista.open();
    QVERIFY(!m.lista.isArmed());
    QVERIFY(m.mostra());
    const int primePagine = m.lookup->count();
    QVERIFY(primePagine < 1000);
    const quint64 letture = db::Query::lettureEseguite();
    const quint64 righe = db::Query::righeLetteInTutto();
    m.documenti.fieldByName("Elenco_ID").setValue(m.numero(2871).chiave);
    QCOMPARE(m.lookup->currentText(), QString("Y2871"));
    QCOMPARE(m.lookup->itemData(m.lookup->currentIndex()).toLongLong(), m.numero(2871).chiave);
    QCOMPARE(db::Query::lettureEseguite() - letture, quint64(1));
    QCOMPARE(db::Query::righeLetteInTutto() - righe, quint64(1));
    QVERIFY(!m.lista.righeComplete());
    // Known from then on: the same key again reads nothing.
    m.documenti.fieldByName("Elenco_ID").setValue(m.numero(1).chiave);
    m.documenti.fieldByName("Elenco_ID").setValue(m.numero(2871).chiave);
    QCOMPARE(m.lookup->currentText(), QString("Y2871"));
    QCOMPARE(db::Query::righeLetteInTutto() - righe, quint64(1));
    m.documenti.cancel();
    QVERIFY2(m.seams.dialogs.clean(), qPrintable(m.seams.dialogs.report()));
}

void TestLookupStretta::pagineInOrdineConNulliEPari_data()
{
    QTest::addColumn<QString>("ordine");
    QTest::newRow("crescente") << "Nome";
    QTest::newRow("decrescente") << "Nome DESC";
}

void TestLookupStretta::pagineInOrdineConNulliEPari()
{
    QFETCH(QString, ordine);
    // 450 rows: a third without a name (across a page's end wherever the engine puts them), the
    // others in runs of up to four equal names, keys shuffled.
    ConLookup c;
    QString valori;
    for (int i = 1; i <= 450; ++i) {
        const QString nome = i % 3 == 0 ? QString("NULL") : QString("'N%1'").arg(i / 4, 3, 10, QChar(u'0'));
        valori += QString("%1(%2, %3)").arg(valori.isEmpty() ? "" : ", ").arg(qint64(i) * 7919 % 1009).arg(nome);
    }
    c.database.exec("CREATE TABLE Elenco (Id INTEGER PRIMARY KEY, Nome TEXT);"
                    "INSERT INTO Elenco (Id, Nome) VALUES " + valori + ";"
                    "CREATE TABLE Documenti (Id INTEGER PRIMARY KEY, Elenco_ID INTEGER);"
                    "INSERT INTO Documenti (Id, Elenco_ID) VALUES (1, 0);");
    c.prepara("select * from Elenco order by " + ordine, "Elenco_ID");
    // What the list itself reads, in its engine's order, equal names by key.
    db::Query tutta(&c.database.conn());
    tutta.setSql("select * from Elenco order by " + ordine + ", Id");
    tutta.open();
    QCOMPARE(tutta.recordCount(), 450);
    QVERIFY(c.mostra());
    QVERIFY(c.lookup->count() < 450);
    scorriFinoInFondo(c.lookup);
    QCOMPARE(c.lookup->count(), 450);
    for (int i = 0; i < 450; ++i) {
        QCOMPARE(c.lookup->itemData(i).toLongLong(), tutta.valueAt(i, tutta.fieldIndex("Id")).toLongLong());
        QCOMPARE(c.lookup->itemText(i), tutta.valueAt(i, tutta.fieldIndex("Nome")).toString());
    }
    QVERIFY(c.lista.isArmed());
    QVERIFY2(c.seams.dialogs.clean(), qPrintable(c.seams.dialogs.report()));
}

void TestLookupStretta::sceltaPerChiaveLasciaLaListaNonLetta()
{
    Banco b;
    b.lista.setSceltaPerChiave(true);
    QVERIFY(b.mostra());
    QSignalSpy scelte(b.lookup, &ui::DBLookupComboBox::picked);
    b.lookup->setFocus();
    QTest::keyClicks(b.lookup, "V");
    QCOMPARE(scelte.count(), 1);
    // The key is written; the list's 57 columns stay where they are.
    QVERIFY(b.lista.isArmed());
    QCOMPARE(b.lookup->currentText(), QString("Verdi"));
    QVERIFY(b.documenti.post());
    QCOMPARE(b.scritto(), QString("2"));

    // A choice made elsewhere goes the same way; a key the list does not hold changes nothing.
    QVERIFY(b.lookup->scegliChiave(3));
    QCOMPARE(scelte.count(), 2);
    QCOMPARE(b.lookup->currentText(), QString("Bianchi"));
    QVERIFY(!b.lookup->scegliChiave(99));
    QCOMPARE(scelte.count(), 2);
    QVERIFY(b.documenti.post());
    QCOMPARE(b.scritto(), QString("3"));
    QVERIFY(b.lista.isArmed());
    QVERIFY2(b.seams.dialogs.clean(), qPrintable(b.seams.dialogs.report()));
}

void TestLookupStretta::chiaveNonUnicaNonPerdeRighe()
{
    // Keyed by the name, as the towns are: rows 95 to 110 share one, across the end of the first
    // page; every row still comes once.
    Molti m;
    m.lookup->setKeyField("Nome");
    const auto offerte = m.offerte();
    QVERIFY(m.mostra());
    QVERIFY(m.lookup->count() < int(offerte.size()));
    scorriFinoInFondo(m.lookup);
    QCOMPARE(m.lookup->count(), int(offerte.size()));
    for (int i = 0; i < m.lookup->count(); ++i) QCOMPARE(m.lookup->itemText(i), offerte[size_t(i)].nome);
    QVERIFY(m.lista.isArmed());
    QVERIFY2(m.seams.dialogs.clean(), qPrintable(m.seams.dialogs.report()));
}

#include "moc_tst_lookupstretta.cpp"
