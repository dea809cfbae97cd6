#include "tst_fineelenco.h"

#include "db/DataSource.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "support/TestSupport.h"
#include "widgets/AttesaVisibile.h"
#include "widgets/DBGrid.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace testing_support;

namespace {

constexpr int kClienti = 730; // three pages and a half

// The customers' list in a multi-select grid, read by pages.
struct Elenco {
    Elenco()
    {
        // Names (half of them companies) and cities in no order of the key; a city for every twentieth
        // customer left empty.
        database.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                     "INSERT INTO Clienti (NominativoVisualizzato, Citta) SELECT CASE WHEN i % 2 = 0 THEN 'Ditta ' ELSE 'Cliente ' END || ((i * 389) % %1), "
                                     "CASE WHEN i % 20 = 0 THEN NULL ELSE 'Citta ' || (i % 37) END FROM n")
                          .arg(kClienti));
        clienti.setLetturaAPagine(true);
        clienti.setSql(sql);
    }
    // The list's keys in order as a whole read gives them (sorted as asked).
    QList<qint64> chiaviIntere(const QString &ordine)
    {
        db::Query intera(&database.conn());
        intera.setSql(sql);
        intera.setSort(ordine);
        intera.open();
        QList<qint64> out;
        for (intera.first(); !intera.eof(); intera.next()) out << intera.fieldByName("ID").asLargeInt();
        return out;
    }
    bool mostra(const QString &ordine)
    {
        clienti.open();
        if (!ordine.isEmpty()) clienti.setSort(ordine);
        griglia.setDataSource(&source);
        griglia.setMultiSelect(true);
        griglia.resize(500, 300);
        griglia.show();
        griglia.activateWindow();
        return QTest::qWaitForWindowActive(&griglia, testing_support::limiteAttesa());
    }
    void clic(int riga, Qt::KeyboardModifiers tasti = Qt::NoModifier)
    {
        const QPoint dove = griglia.visualRect(griglia.model()->index(riga, 0)).center();
        QTest::mouseClick(griglia.viewport(), Qt::LeftButton, tasti, dove);
    }
    qint64 corrente() { return clienti.fieldByName("ID").asLargeInt(); }

    Seams seams;
    TestDatabase database{TestDatabase::WithSchema};
    QString sql = QStringLiteral("select * from Clienti order by NominativoVisualizzato"); // the shared customers' list
    db::Query clienti{&database.conn()};
    db::DataSource source{&clienti};
    ui::DBGrid griglia;
};
std::unique_ptr<Elenco> e;

quint64 righeDa(quint64 prima) { return db::Query::righeLetteInTutto() - prima; }

void ordini()
{
    QTest::addColumn<QString>("ordine");
    QTest::addColumn<bool>("clic");
    QTest::newRow("fresh") << QString() << false;
    QTest::newRow("fresh, a row clicked") << QString() << true;
    QTest::newRow("sorted by city") << "Citta DESC" << false;
    QTest::newRow("sorted by city, a row clicked") << "Citta DESC" << true;
}

} // namespace

void TestFineElenco::init() { e = std::make_unique<Elenco>(); }

void TestFineElenco::cleanup()
{
    // Gone however the check ends: a list left to the program's exit outlives its windows' toolkit.
    const auto fine = qScopeGuard([] { e.reset(); });
    if (e) QVERIFY2(e->seams.dialogs.clean(), qPrintable(e->seams.dialogs.report()));
}

// Ctrl+End lands on the list's last row (a whole read's) reading one page, whatever was clicked:
// the selection moves to that row, it does not keep every row between.
void TestFineElenco::ctrlEndLeggeUnaPagina_data() { ordini(); }

void TestFineElenco::ctrlEndLeggeUnaPagina()
{
    QFETCH(QString, ordine);
    QFETCH(bool, clic);
    const QList<qint64> intere = e->chiaviIntere(ordine);
    QCOMPARE(intere.size(), kClienti);
    QVERIFY(e->mostra(ordine));
    QVERIFY(e->clienti.restanoInFondo());
    if (clic) {
        e->clic(2);
        QCOMPARE(e->clienti.selectedIds("ID"), QList<qint64>{intere.at(2)});
    }
    const quint64 prima = db::Query::righeLetteInTutto();
    QTest::keyClick(&e->griglia, Qt::Key_End, Qt::ControlModifier);
    QVERIFY2(righeDa(prima) <= 200, qPrintable(QString::number(righeDa(prima))));
    QVERIFY(!e->clienti.righeComplete());
    QCOMPARE(e->corrente(), intere.last());
    QCOMPARE(e->griglia.currentIndex().row(), e->griglia.model()->rowCount() - 1);
    QCOMPARE(e->clienti.selectedIds("ID"), QList<qint64>{intere.last()});
    QCOMPARE(e->griglia.selectionModel()->selectedRows().size(), 1);
    // The rows held are a whole read's last ones.
    const int tenute = e->griglia.model()->rowCount();
    const int id = e->clienti.fieldIndex("ID");
    for (int i = 0; i < tenute; ++i) QCOMPARE(e->clienti.valueAt(i, id).toLongLong(), intere.at(kClienti - tenute + i));
}

// Rows clicked stay selected by their keys while the list gives its rows up: its last page read
// with them selected (Ctrl+End alone clears the selection first, which would hide a list that
// keeps them by their place and so reads every row between) reads one page, and the same rows
// are selected after, read again scrolling up.
void TestFineElenco::ultimaPaginaConRigheScelte_data()
{
    QTest::addColumn<QString>("ordine");
    QTest::newRow("fresh") << QString();
    QTest::newRow("sorted by city") << "Citta DESC";
}

void TestFineElenco::ultimaPaginaConRigheScelte()
{
    QFETCH(QString, ordine);
    const QList<qint64> intere = e->chiaviIntere(ordine);
    // The list alone, as the grid hands it the rows clicked: no grid moving its own selection.
    e->clienti.open();
    if (!ordine.isEmpty()) e->clienti.setSort(ordine);
    QVERIFY(e->clienti.restanoInFondo());
    e->clienti.setRowSelected(2, true);
    e->clienti.setRowSelected(4, true);
    QList<qint64> scelte{intere.at(2), intere.at(4)};
    std::sort(scelte.begin(), scelte.end());
    const auto scelteOra = [&] {
        QList<qint64> ids = e->clienti.selectedIds("ID");
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    QCOMPARE(scelteOra(), scelte);
    const quint64 prima = db::Query::righeLetteInTutto();
    e->clienti.leggiUltime();
    QVERIFY2(righeDa(prima) <= 200, qPrintable(QString::number(righeDa(prima))));
    QVERIFY(!e->clienti.righeComplete());
    QCOMPARE(e->corrente(), intere.last());
    QCOMPARE(scelteOra(), scelte);
    while (e->clienti.restanoInCima()) QVERIFY(e->clienti.leggiRighePrecedenti());
    QCOMPARE(e->clienti.recordCount(), kClienti);
    for (int riga = 0; riga < kClienti; ++riga)
        QVERIFY2(e->clienti.isRowSelected(riga) == scelte.contains(intere.at(riga)), qPrintable(QString::number(riga)));
}

// Shift+Ctrl+End selects from the row clicked to the list's end, reading one page: the rows
// between are selected by their keys, shown selected as they are read scrolling up, and the
// selection's keys are a whole read's from that row on.
void TestFineElenco::shiftCtrlEndSelezionaPerChiavi_data() { ordini(); }

void TestFineElenco::shiftCtrlEndSelezionaPerChiavi()
{
    QFETCH(QString, ordine);
    QFETCH(bool, clic);
    const QList<qint64> intere = e->chiaviIntere(ordine);
    QVERIFY(e->mostra(ordine));
    const int da = clic ? 3 : 0;
    if (clic) {
        e->clic(1);
        e->clic(da, Qt::ControlModifier); // two rows selected, row 2 not
    }
    const quint64 prima = db::Query::righeLetteInTutto();
    QTest::keyClick(&e->griglia, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY2(righeDa(prima) <= 200, qPrintable(QString::number(righeDa(prima))));
    QCOMPARE(e->corrente(), intere.last());
    QList<qint64> attese = intere.mid(da);
    if (clic) attese.prepend(intere.at(1));
    QCOMPARE(e->clienti.selectedCount(), attese.size());
    QCOMPARE(e->clienti.selectedIds("ID"), attese);
    QVERIFY2(righeDa(prima) <= 200, qPrintable(QString::number(righeDa(prima))));
    // The rows held are shown selected, and so are those read scrolling up to the first.
    const int tenute = e->griglia.model()->rowCount();
    QCOMPARE(e->griglia.selectionModel()->selectedRows().size(), tenute);
    while (e->clienti.restanoInCima()) QVERIFY(e->clienti.leggiRighePrecedenti());
    QCOMPARE(e->griglia.model()->rowCount(), kClienti);
    for (int riga = 0; riga < kClienti; ++riga)
        QVERIFY2(e->griglia.selectionModel()->isRowSelected(riga, QModelIndex()) == attese.contains(intere.at(riga)),
                 qPrintable(QString::number(riga)));
}

// "Seleziona tutti" (and a row left out of it with Ctrl) reads no row: the action on it takes the
// keys by a walk of them, the list's order or its sort's, filtered as the list is.
void TestFineElenco::selezionaTuttiPrendeLeChiavi_data()
{
    QTest::addColumn<QString>("ordine");
    QTest::addColumn<QString>("filtro");
    QTest::newRow("fresh") << QString() << QString();
    QTest::newRow("sorted by city") << "Citta DESC" << QString();
    QTest::newRow("searched") << QString() << "NominativoVisualizzato like 'cliente*'";
    QTest::newRow("searched, sorted") << "Citta ASC" << "NominativoVisualizzato like 'ditta*'";
}

void TestFineElenco::selezionaTuttiPrendeLeChiavi()
{
    QFETCH(QString, ordine);
    QFETCH(QString, filtro);
    db::Query intera(&e->database.conn());
    intera.setSql(e->sql);
    intera.setFilter(filtro);
    intera.setSort(ordine);
    intera.open();
    QList<qint64> attese;
    for (intera.first(); !intera.eof(); intera.next()) attese << intera.fieldByName("ID").asLargeInt();
    QVERIFY(attese.size() > 200);
    e->clienti.setFilter(filtro);
    QVERIFY(e->mostra(ordine));
    QVERIFY(e->clienti.restanoInFondo());
    e->griglia.selectAll();
    e->clic(1, Qt::ControlModifier); // left out
    attese.removeAt(1);
    const quint64 prima = db::Query::righeLetteInTutto();
    const quint64 chiavi = db::Query::chiaviLetteInTutto();
    QCOMPARE(e->clienti.selectedCount(), attese.size());
    QCOMPARE(e->clienti.selectedIds("ID"), attese);
    QCOMPARE(righeDa(prima), quint64(0));
    QVERIFY(db::Query::chiaviLetteInTutto() > chiavi);
    QVERIFY(e->clienti.restanoInFondo());
}

// An action on the whole selection (the e-mail copy) is a wait the window shows: "Annulla" on its
// note ends it, nothing handed on, the user's words; the selection stands and the next action takes
// every row.
void TestFineElenco::annullaAzioneSullaSelezione_data()
{
    QTest::addColumn<QString>("ordine");
    QTest::newRow("fresh") << QString();
    QTest::newRow("sorted by city") << "Citta DESC";
}

void TestFineElenco::annullaAzioneSullaSelezione()
{
    QFETCH(QString, ordine);
    // Eight times as many: a read of a few thousand rows, long enough for the note to be pressed.
    for (int i = 0; i < 3; ++i)
        e->database.exec(QStringLiteral("INSERT INTO Clienti (NominativoVisualizzato, Citta) SELECT NominativoVisualizzato, Citta FROM Clienti"));
    const int tutti = e->database.conn().scalar(QStringLiteral("select count(*) from Clienti")).toInt();
    QCOMPARE(tutti, 8 * kClienti);
    QVERIFY(e->mostra(ordine));
    e->griglia.selectAll();
    QVERIFY(!e->clienti.righeComplete());
    testing_support::AnnullaSullaNota utente;
    QVERIFY(utente.mostrata());
    int date = 0;
    QString errore;
    db::DbError::Kind tipo = db::DbError::Kind::Other;
    try {
        e->clienti.perValoriSelezionati("Citta", [&](const QVariant &) { ++date; });
    } catch (const db::DbError &err) {
        errore = err.message();
        tipo = err.kind();
    }
    utente.fine();
    QVERIFY2(utente.sonda.premuto, "no \"Annulla\" on the note while the rows were read");
    QCOMPARE(errore, db::messaggioAttesaAnnullata());
    QCOMPARE(tipo, db::DbError::Kind::Interrotta);
    QCOMPARE(date, 0);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!ui::avvisoAttesa());
    // The request was answered: the selection stands, and the next action takes every row.
    QCOMPARE(e->clienti.selectedValues("Citta").size(), tutti);
}

// "Seleziona tutti" and Shift+Ctrl+End read the keys of the rows the list shows, no row whole: one
// walk of its keys. When the archive refuses it, the selection is what it was, as the grid still
// shows it, not every row nor none, and the refusal is told.
void TestFineElenco::selezioneRifiutata_data()
{
    QTest::addColumn<bool>("finoInFondo");
    QTest::newRow("Seleziona tutti") << false;
    QTest::newRow("Shift+Ctrl+End") << true;
}

void TestFineElenco::selezioneRifiutata()
{
    QFETCH(bool, finoInFondo);
    for (int i = 0; i < 3; ++i)
        e->database.exec(QStringLiteral("INSERT INTO Clienti (NominativoVisualizzato, Citta) SELECT NominativoVisualizzato, Citta FROM Clienti"));
    QVERIFY(e->mostra(QString()));
    const int id = e->clienti.fieldIndex("ID");
    const QList<qint64> scelte{e->clienti.valueAt(1, id).toLongLong(), e->clienti.valueAt(3, id).toLongLong()};
    e->clic(1);
    e->clic(3, Qt::ControlModifier);
    // The archive refuses the first statement sent (the look-up); its words are what the user reads.
    const QString rifiuto = QStringLiteral("L'archivio non ha risposto: riprovare.");
    QStringList letture;
    const auto prima = db::osservaIstruzioni([&](const QString &sql, const QVariantList &) {
        letture << sql;
        if (letture.size() == 1) throw db::DbError(rifiuto);
    });
    const quint64 chiavi = db::Query::chiaviLetteInTutto();
    QString errore;
    if (finoInFondo) {
        e->seams.dialogs.expectMessage(rifiuto);
        e->griglia.setFocus();
        QTest::keyClick(&e->griglia, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    } else {
        try {
            e->griglia.selectAll();
        } catch (const db::DbError &err) {
            errore = err.message();
        }
        QCOMPARE(errore, rifiuto);
    }
    db::osservaIstruzioni(prima);
    QVERIFY(!letture.isEmpty());
    QVERIFY2(letture.first().startsWith(QStringLiteral("select Id from Clienti"), Qt::CaseInsensitive), qPrintable(letture.first()));
    QCOMPARE(db::Query::chiaviLetteInTutto(), chiavi);
    QVERIFY(!e->clienti.tutteSelezionate());
    // The rows held: selected in the list as in the grid.
    for (int riga = 0; riga < e->griglia.model()->rowCount(); ++riga)
        QVERIFY2(e->clienti.isRowSelected(riga) == e->griglia.selectionModel()->isRowSelected(riga, QModelIndex()),
                 qPrintable(QString::number(riga)));
    if (finoInFondo) QCOMPARE(e->clienti.selectedIds("ID"), scelte);
    else QCOMPARE(e->clienti.selectedCount(), e->griglia.model()->rowCount());
}

#include "moc_tst_fineelenco.cpp"
