/*
 * Tests the functions that load and save grid column layouts in the griglie table, which holds one
 * row per workstation and grid key with a user layout, a default layout and the default column
 * count. Each test gets a fresh Banco holding a two-row stock query, a grid whose form builds four
 * columns, and an open query over griglie that every load and save call shares. CaricaGriglia
 * applies a stored layout or stores the form's one on first run, SalvaGriglia writes the current
 * columns, and CaricaGriglie stores rows for many grids of a new workstation together. Results are
 * read back through colonne() for the grid and salvato() for the stored row.
 */
#include "tst_gridlayouts.h"

#include "common/GridLayouts.h"
#include "data/services/Postazione.h"
#include "db/DataSource.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Query.h"
#include "support/TestSupport.h"
#include "widgets/DBGrid.h"

#include <QImage>
#include <QTest>
#include <memory>

using namespace common;
using namespace testing_support;

namespace {

// The NomeGriglia value under which the main grid's layout is stored.
const QString chiave = "frmMagazzino_Griglia";

// A stock list whose form builds four columns, and the layouts table.
struct Banco {
    Seams seams;
    TestDatabase database{TestDatabase::WithSchema};
    db::Query articoli{&database.conn()};
    db::DataSource sorgente{&articoli};
    db::Query griglie{&database.conn()};
    ui::DBGrid griglia;

    Banco()
    {
        // Giacenza is left null in both rows, so the stock cells are empty when painting is
        // checked.
        database.exec("CREATE TABLE Magazzino (Id INTEGER PRIMARY KEY AUTOINCREMENT, Codice TEXT, Descrizione TEXT,"
                      " Prezzo REAL, Giacenza REAL);"
                      "INSERT INTO Magazzino (Codice, Descrizione, Prezzo) VALUES ('A1', 'Cavo', 10), ('B2', 'Gancio', 20);");
        articoli.setSql("select * from Magazzino order by Id");
        articoli.open();
        griglia.setDataSource(&sorgente);
        colonneDelForm();
        griglie.setSql("SELECT * from griglie");
        // The shared layouts query; every CaricaGriglia and SalvaGriglia call reads and writes
        // through it.
        griglie.open();
    }
    void colonneDelForm()
    {
        // Cleared first, so calling this again stands for the form building its columns at the
        // next start.
        griglia.clearColumns();
        griglia.addColumn("Codice", "Codice", 80);
        griglia.addColumn("Descrizione", "Descrizione", 200);
        griglia.addColumn("Prezzo", "Prezzo", 70);
        griglia.addColumn("Giacenza", "Giacenza", 75);
    }
    // The grid as "field:width:caption" entries.
    QStringList colonne()
    {
        QStringList out;
        for (const ui::GridColumn &c : griglia.columns())
            out << QString("%1:%2:%3").arg(c.fieldName).arg(c.width).arg(c.caption);
        return out;
    }
    // The stored row of a workstation: user lists, default lists and default count.
    QStringList salvato(const QString &computer = "POSTAZIONE1")
    {
        db::Query q(&database.conn());
        q.setSql("select * from griglie where NomeComputer = '" + computer + "' and NomeGriglia = '" + chiave + "'");
        q.open();
        // No row gives an empty list, so an empty expected list means nothing was stored.
        if (q.isEmpty()) return {};
        QStringList out;
        for (const char *c : {"CampiUtente", "WidthUtente", "CaptionUtente", "CampiPredefiniti", "WidthPredefiniti",
                              "CaptionPredefiniti", "TotaleCampiPredefiniti"})
            out << q.fieldByName(c).asString();
        // The matching row count is appended, so a duplicated row would show as more than 1.
        out << QString::number(q.recordCount());
        return out;
    }
};
// Global rather than a member so the paint lambda can reach the fixture without a capture; init()
// rebuilds it for each test function.
std::unique_ptr<Banco> b;

// The form's four columns as colonne() prints them.
const QStringList colonneForm{"Codice:80:Codice", "Descrizione:200:Descrizione", "Prezzo:70:Prezzo", "Giacenza:75:Giacenza"};
// The row stored from the form's columns: the same lists as both user and default layout, a
// default count of 4, then "1" for one matching row.
const QStringList salvatoForm{"Codice|Descrizione|Prezzo|Giacenza|", "80|200|70|75|", "Codice|Descrizione|Prezzo|Giacenza|",
                              "Codice|Descrizione|Prezzo|Giacenza|", "80|200|70|75|", "Codice|Descrizione|Prezzo|Giacenza|",
                              "4", "1"};

} // namespace

void TestGridLayouts::init() { b = std::make_unique<Banco>(); }

void TestGridLayouts::cleanup()
{
    // Fails the test if the dialog seam is not clean, printing its report, before the fixture is
    // destroyed.
    QVERIFY2(b->seams.dialogs.clean(), qPrintable(b->seams.dialogs.report()));
    b.reset();
}

void TestGridLayouts::loadsStoredLayout_data()
{
    QTest::addColumn<QStringList>("riga"); // the stored row as salvato() shows it; empty: no row
    QTest::addColumn<bool>("usaPredefinita");
    QTest::addColumn<QStringList>("griglia");
    QTest::addColumn<QStringList>("dopo");
    // The user removed a column, reordered, resized and renamed; the defaults are wider.
    const QStringList utente{"Descrizione|Codice|Giacenza|", "150|90|50|", "Descr.|Cod.|Giac.|",
                             "Codice|Descrizione|Prezzo|Giacenza|", "100|250|80|60|", "Cod|Descrizione|Prezzo|Giac|", "4"};
    QStringList vecchiaVersione = utente;
    // A stored default count of 3 against the form's 4 columns: the layout counts as stale, the
    // form's columns come back and the row is rewritten, with the count staying 1.
    vecchiaVersione[6] = "3";
    QStringList larghezzeCorte = utente;
    // Two widths for three fields: the layout is rejected in the same way.
    larghezzeCorte[1] = "150|90|";
    QStringList larghezzaNonNumero = utente;
    larghezzaNonNumero[1] = "150|abc|50|";

    // With no row, the form's columns stay and are stored as both layouts.
    QTest::newRow("first run stores the form's columns") << QStringList() << false << colonneForm << salvatoForm;
    // The user layout applies with its own order, widths and captions, and the stored row is left
    // as it was.
    QTest::newRow("user layout") << utente << false << QStringList{"Descrizione:150:Descr.", "Codice:90:Cod.", "Giacenza:50:Giac."}
                                 << (QStringList(utente) << "1");
    QTest::newRow("default layout") << utente << true
                                    << QStringList{"Codice:100:Cod", "Descrizione:250:Descrizione", "Prezzo:80:Prezzo",
                                                   "Giacenza:60:Giac"}
                                    << (QStringList(utente) << "1");
    QTest::newRow("form changed since the layout was stored") << vecchiaVersione << false << colonneForm << salvatoForm;
    QTest::newRow("width list shorter than the field list") << larghezzeCorte << false << colonneForm << salvatoForm;
    QTest::newRow("width that is not a number") << larghezzaNonNumero << false << colonneForm << salvatoForm;
}

void TestGridLayouts::loadsStoredLayout()
{
    QFETCH(QStringList, riga);
    QFETCH(bool, usaPredefinita);
    QFETCH(QStringList, griglia);
    QFETCH(QStringList, dopo);
    if (!riga.isEmpty()) {
        QStringList valori;
        // The six list fields go in quoted; riga[6], the default count, goes in as a bare number.
        for (const QString &v : riga.mid(0, 6)) valori << "'" + v + "'";
        preparaDati(b->database.conn(), "insert into griglie (NomeComputer, NomeGriglia, CampiUtente, WidthUtente, CaptionUtente,"
                                   " CampiPredefiniti, WidthPredefiniti, CaptionPredefiniti, TotaleCampiPredefiniti)"
                                   " values ('POSTAZIONE1', '" + chiave + "', " + valori.join(", ") + ", " + riga[6] + ")");
        // Requeried so the shared query sees the inserted row before CaricaGriglia reads it.
        b->griglie.requery();
    }
    // The fifth argument, false, leaves stock painting off.
    CaricaGriglia(chiave, b->griglia, b->griglie, usaPredefinita, false, "POSTAZIONE1");
    QCOMPARE(b->colonne(), griglia);
    QCOMPARE(b->salvato(), dopo);
    // The shared query must be left without a filter after a load.
    QCOMPARE(b->griglie.filter(), QString());
}

void TestGridLayouts::resetBringsDefaultBack()
{
    CaricaGriglia(chiave, b->griglia, b->griglie, false, false, "POSTAZIONE1"); // start-up, first run
    b->griglia.removeColumn(1);                                                  // "Elimina Colonna"
    b->griglia.setColumnWidth(0, 95);
    SalvaGriglia(chiave, b->griglia, b->griglie, false, "POSTAZIONE1"); // "Salva Griglia"
    // Plain save: the user lists drop Descrizione and give Codice width 95.
    QCOMPARE(b->salvato().mid(0, 3), QStringList({"Codice|Prezzo|Giacenza|", "95|70|75|", "Codice|Prezzo|Giacenza|"}));
    // The default lists and count stay as the first run stored them.
    QCOMPARE(b->salvato().mid(3), salvatoForm.mid(3));

    b->colonneDelForm(); // the next start: the form builds its columns, the saved layout applies
    CaricaGriglia(chiave, b->griglia, b->griglie, false, false, "POSTAZIONE1");
    QCOMPARE(b->colonne(), QStringList({"Codice:95:Codice", "Prezzo:70:Prezzo", "Giacenza:75:Giacenza"}));

    // "Reset Griglia" on the three columns shown: the form's four come back and become the user's.
    CaricaGriglia(chiave, b->griglia, b->griglie, true, false, "POSTAZIONE1");
    SalvaGriglia(chiave, b->griglia, b->griglie, false, "POSTAZIONE1");
    QCOMPARE(b->colonne(), colonneForm);
    QCOMPARE(b->salvato(), salvatoForm);
}

void TestGridLayouts::savesPerWorkstation()
{
    CaricaGriglia(chiave, b->griglia, b->griglie, false, false, "POSTAZIONE1"); // first run on each workstation
    CaricaGriglia(chiave, b->griglia, b->griglie, false, false, "POSTAZIONE2");
    b->griglia.removeColumn(3);
    SalvaGriglia(chiave, b->griglia, b->griglie, false, "POSTAZIONE2");
    // The save on the second workstation leaves the first one's row untouched.
    QCOMPARE(b->salvato("POSTAZIONE1"), salvatoForm);
    QStringList postazione2 = salvatoForm;
    postazione2[0] = postazione2[2] = "Codice|Descrizione|Prezzo|";
    postazione2[1] = "80|200|70|";
    QCOMPARE(b->salvato("POSTAZIONE2"), postazione2);
    // One row per workstation.
    QCOMPARE(b->database.scalar("select count(*) from griglie").toInt(), 2);
    QCOMPARE(b->griglie.filter(), QString());

    b->colonneDelForm();
    // Each workstation gets its own layout back: three columns here, four on the other.
    CaricaGriglia(chiave, b->griglia, b->griglie, false, false, "POSTAZIONE2");
    QCOMPARE(b->colonne(), QStringList({"Codice:80:Codice", "Descrizione:200:Descrizione", "Prezzo:70:Prezzo"}));
    b->colonneDelForm();
    CaricaGriglia(chiave, b->griglia, b->griglie, false, false, "POSTAZIONE1");
    QCOMPARE(b->colonne(), colonneForm);

    // Saving as default replaces the default layout as well.
    b->griglia.removeColumn(0);
    // Passing true also rewrites the default lists, and the default count becomes 3.
    SalvaGriglia(chiave, b->griglia, b->griglie, true, "POSTAZIONE1");
    QCOMPARE(b->salvato("POSTAZIONE1").mid(3, 4), QStringList({"Descrizione|Prezzo|Giacenza|", "200|70|75|",
                                                               "Descrizione|Prezzo|Giacenza|", "3"}));
}

void TestGridLayouts::gridWithoutColumnsStoresNothing()
{
    ui::DBGrid vuota; // no data source, no columns
    SalvaGriglia(chiave, vuota, b->griglie, true, "POSTAZIONE1");
    CaricaGriglia(chiave, vuota, b->griglie, false, false, "POSTAZIONE1");
    QCOMPARE(b->database.scalar("select count(*) from griglie").toInt(), 0);
    // The query must not be left in edit state when there was nothing to store.
    QVERIFY(!b->griglie.isEditing());
}

void TestGridLayouts::paintsStockColumn()
{
    // The colour expected on stock cells when painting is on.
    const QColor giacenza(240, 189, 15);
    // The colour of the second row's cell in each column (empty stock cells: nothing drawn over it),
    // on the grid as shown.
    const auto colori = [] {
        b->griglia.resize(600, 200);
        b->griglia.show();
        const QImage img = b->griglia.viewport()->grab().toImage();
        QList<QColor> out;
        for (int c = 0; c < b->griglia.model()->columnCount(); ++c)
            out << img.pixelColor(b->griglia.visualRect(b->griglia.model()->index(1, c)).bottomRight() - QPoint(3, 3));
        return out;
    };
    CaricaGriglia(chiave, b->griglia, b->griglie, false, false, "POSTAZIONE1"); // stores the layout
    QVERIFY(!colori().contains(giacenza));
    // With the fifth argument true, only column 3, Giacenza, takes the colour.
    CaricaGriglia(chiave, b->griglia, b->griglie, false, true, "POSTAZIONE1");
    QCOMPARE(colori().indexOf(giacenza), 3);
    QCOMPARE(colori().count(giacenza), 1);
    // Loading again with false removes it.
    CaricaGriglia(chiave, b->griglia, b->griglie, false, false, "POSTAZIONE1");
    QVERIFY(!colori().contains(giacenza));
}

void TestGridLayouts::hidesAndShowsColumn()
{
    // Becomes column 4, so two columns share the Prezzo field.
    b->griglia.addColumn("Prezzo", "Prezzo ivato", 70); // a second column on the same field
    NascondiColonna("Prezzo", b->griglia);
    // Only column 2 is hidden; the second column on the same field stays visible.
    QVERIFY(b->griglia.isColumnHidden(2));
    QVERIFY(!b->griglia.isColumnHidden(4));
    NascondiColonna("prezzo", b->griglia); // names match exactly
    NascondiColonna("Inesistente", b->griglia);
    // Hiding never removes columns, and an unknown name changes nothing.
    QCOMPARE(b->griglia.columns().size(), 5);
    for (int c : {0, 1, 3, 4}) QVERIFY(!b->griglia.isColumnHidden(c));
    MostraColonna("Prezzo", b->griglia);
    QVERIFY(!b->griglia.isColumnHidden(2));
}

void TestGridLayouts::firstStartStoresEveryGridInOneTransaction()
{
    // A second grid of the same list; the table refuses the layout of a third one.
    ui::DBGrid seconda, terza;
    for (ui::DBGrid *g : {&seconda, &terza}) {
        g->setDataSource(&b->sorgente);
        g->addColumn("Codice", "Codice", 90);
    }
    // Aborts any insert for the grid key 'terza', so the third layout fails after the first two.
    b->database.exec("CREATE TRIGGER rifiuta BEFORE INSERT ON griglie WHEN NEW.NomeGriglia = 'terza'"
                     " BEGIN SELECT RAISE(ABORT, 'rifiutata'); END");
    QVERIFY_THROWS_EXCEPTION(db::DbError, CaricaGriglie({{chiave, &b->griglia}, {"seconda", &seconda}, {"terza", &terza}}, b->griglie,
                                                        "POSTAZIONE1", postazione::scriviGriglie));
    // One transaction: the layouts stored before the refused one are not kept either.
    QCOMPARE(b->database.scalar("select count(*) from griglie").toInt(), 0);

    b->database.exec("DROP TRIGGER rifiuta");
    // With the trigger gone, all three rows are stored and the main grid keeps the form's columns.
    CaricaGriglie({{chiave, &b->griglia}, {"seconda", &seconda}, {"terza", &terza}}, b->griglie, "POSTAZIONE1", postazione::scriviGriglie);
    QCOMPARE(b->database.scalar("select count(*) from griglie where NomeComputer = 'POSTAZIONE1'").toInt(), 3);
    QCOMPARE(b->salvato(), salvatoForm);
    QCOMPARE(b->colonne(), colonneForm);
}

// A new workstation stores a row for every grid: as many statements for three grids as for
// forty (on the server each is a round trip), and each row as the grid's own columns.
void TestGridLayouts::firstStartStatementsDoNotGrowWithTheGrids()
{
    const auto istruzioni = [](int quante) {
        // Owns the extra grids for this call; elenco holds only raw pointers to them.
        std::vector<std::unique_ptr<ui::DBGrid>> altre;
        QList<std::pair<QString, ui::DBGrid *>> elenco{{chiave, &b->griglia}};
        for (int i = 0; i < quante - 1; ++i) {
            altre.push_back(std::make_unique<ui::DBGrid>());
            altre.back()->setDataSource(&b->sorgente);
            altre.back()->addColumn("Codice", "Codice", 90 + i);
            elenco.append({QString("griglia%1").arg(i), altre.back().get()});
        }
        const QString computer = QString("NUOVA%1").arg(quante);
        b->griglie.recordCount(); // the layouts read before, as at a start (the last call armed them again)
        int n = 0;
        // Counts every statement issued; the observer returned here is put back afterwards, so
        // only CaricaGriglie's statements are counted.
        const auto prima = db::osservaIstruzioni([&n](const QString &, const QVariantList &) { ++n; });
        CaricaGriglie(elenco, b->griglie, computer, postazione::scriviGriglie);
        db::osservaIstruzioni(prima);
        // QCOMPARE returns on failure, so the checks sit in a void lambda; a failed check still
        // marks the test failed while n is returned.
        [&] {
            QCOMPARE(b->database.scalar("select count(*) from griglie where NomeComputer = '" + computer + "'").toInt(), quante);
            QCOMPARE(b->salvato(computer), salvatoForm);
            // The extra grid made with i = 0 must store its own single column: width 90, caption
            // Codice, default count 1, joined here with '/'.
            if (quante > 1)
                QCOMPARE(b->database.scalar("select WidthUtente & '/' & CaptionPredefiniti & '/' & TotaleCampiPredefiniti from griglie "
                                            "where NomeComputer = '" + computer + "' and NomeGriglia = 'griglia0'").toString(),
                         QString("90|/Codice|/1"));
        }();
        return n;
    };
    const int poche = istruzioni(3);
    // With three grids, at least one statement must run.
    QVERIFY(poche > 0);
    // Forty grids must take exactly as many statements as three.
    QCOMPARE(istruzioni(40), poche);
    // Loaded again, the stored rows apply and nothing is written.
    CaricaGriglie({{chiave, &b->griglia}}, b->griglie, "NUOVA3", postazione::scriviGriglie);
    QCOMPARE(b->colonne(), colonneForm);
    // 43 rows: 3 for NUOVA3 plus 40 for NUOVA40, so the second load of NUOVA3 wrote nothing.
    QCOMPARE(b->database.scalar("select count(*) from griglie").toInt(), 43);
}

#include "moc_tst_gridlayouts.cpp"
