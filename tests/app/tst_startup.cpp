/*
 * Exercises the program's start-up and main window through the global forms. Each test gets a
 * fresh temporary folder and a Seams object in init: a fixed date-time, a workstation name,
 * scripted dialogs and a recording launcher. cleanup destroys the forms and requires the dialog
 * log to report clean. start() creates the forms, turns the program's termination into a counter
 * and calls FormActivate. Tests then check the connection held by form_DB, the contents and rights
 * of percorso.txt, and the messages the dialogs recorded. The helpers in the anonymous namespace
 * walk each shown window page by page to collect cut captions and the texts of amounts.
 */
#include "tst_startup.h"

#include "app/Forms.h"
#include "db/Cifre.h"
#include "widgets/DBText.h"
#include "widgets/DBEdit.h"
#include "accounting/Scadenziario.h"
#include "app/Frm1.h"
#include "app/SingleInstance.h"
#include "app/Splash.h"
#include "data/DB.h"
#include "data/SharedQueries.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/Transaction.h"
#include "purchases/GrigliaCarico.h"
#include "purchases/ModificaCarico.h"
#include "accounting/PagaFatture.h"
#include "widgets/DBGrid.h"
#include "widgets/MaskedDateEdit.h"
#include "widgets/Seams.h"
#include "settings/Password.h"
#include "settings/Realizzazione.h"
#include "support/TestSupport.h"

#include <QCalendarWidget>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTreeView>
#include <QDialog>
#include <QGroupBox>
#include <QUrl>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QLabel>
#include <QStyle>
#include <QScreen>
#include <QScopeGuard>
#include <QSet>
#include <QStackedWidget>
#include <QRegularExpression>
#include <QHeaderView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>
#include <sys/stat.h>

using namespace testing_support;

namespace {

// Per-test folder, made in init and dropped in cleanup; folder(), defaultDb() and every path built
// from them dereference it, so they work only between those two calls.
std::unique_ptr<QTemporaryDir> g_dir;
// Scripted dialogs, launcher and workstation, built on g_dir's path; cleanup resets it before
// g_dir so nothing it holds outlives the folder.
std::unique_ptr<Seams> g_seams;
// Counts calls of the termination hook that start() installs; init zeroes it so each test sees
// only its own exits.
int g_terminated = 0;

// Every file a test writes or expects lives under this folder, which stands in for the folder
// beside the program.
QString folder() { return g_dir->path(); }
// The archive a first start creates when percorso.txt is missing or blank, and the path it then
// writes there.
QString defaultDb() { return QDir(folder()).filePath("archivio.db"); }

// Opening WriteOnly truncates, so a second call replaces the whole file, as the update-script
// tests rely on.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    // QVERIFY in a void helper returns from the helper only: a failed open marks the test failed,
    // but the caller carries on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A file's rights as `chmod` writes them (0644).
int diritti(const QString &path)
{
    // Uses stat directly because the tests compare octal modes such as 0600, which QFileInfo's
    // permission flags do not give.
    struct stat st;
    // Masking with 07777 drops the file-type bits and keeps the permission, setuid, setgid and
    // sticky bits; a failed stat gives -1, which never equals an expected mode.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QString readFile(const QString &path)
{
    QFile f(path);
    // An unreadable file yields "<missing>" instead of an empty string, so a comparison with an
    // expected path fails with a readable value.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("<missing>");
}

// A database file with the program's schema, prepared by the test before the start-up.
void prepareDb(const QString &path, const QStringList &accessSql)
{
    // Runs on its own connection, not the program's, so the file exists with the current schema
    // before start() opens it.
    db::Connection c;
    QVERIFY(c.open(path));
    // Brings the new file to the current schema first, so the statements that follow can rely on
    // its tables and on the single rows of ditta and opzioni that the updates change.
    db::schema::ensureCurrent(c);
    // Each statement runs through preparaDati in list order; an empty list leaves only the schema.
    for (const QString &s : accessSql) preparaDati(c, s);
}

// The program's own connection; valid only after CreaForms has made form_DB.
db::Connection &conn() { return form_DB->Connessione; }
// One value from the program's connection, used by the tests to read back what the start-up wrote.
QVariant scalar(const QString &sql) { return conn().scalar(sql); }

// Reproduces an ordinary start without a real window activation; the activation-driven path has
// its own test.
void start()
{
    CreaForms();
    // Installed before FormActivate, so a refused password or a failed start increments the
    // counter instead of ending the test process.
    Form1->terminaApplicazione = [] { ++g_terminated; };
    Form1->FormActivate();
}


// The captions of a shown window that are cut: labels narrower than their text, column titles
// narrower than theirs, and titles that are still a column's raw name.
QStringList testiTagliati(QWidget *finestra)
{
    // Collected as readable descriptions, so a failing assertion lists every cut caption at once.
    QStringList tagliati;
    // Labels of child windows are skipped: they are measured when those windows come up in the
    // caller's own loop.
    for (QLabel *l : finestra->findChildren<QLabel *>()) {
        // Wrapped, empty, pixmap and rich-text labels are skipped, because one line's measured
        // width says nothing about how they fit.
        if (!l->isVisible() || l->window() != finestra || l->wordWrap() || l->text().isEmpty() || !l->pixmap().isNull()
            || Qt::mightBeRichText(l->text()))
            continue;
        // Strips a lone '&' mnemonic marker but keeps one '&' of a doubled pair: "&Salva" is
        // measured as "Salva", and "A && B" as "A & B".
        const QString testo = QString(l->text()).remove(QRegularExpression("&(?!&)"));
        int larghezza = 0;
        // A multi-line label needs as much room as its widest line.
        for (const QString &riga : testo.split('\n')) larghezza = qMax(larghezza, l->fontMetrics().horizontalAdvance(riga));
        // The room left for the text: the contents width less the margin on both sides and the
        // indent, with a negative indent counted as none.
        const int spazio = l->contentsRect().width() - 2 * l->margin() - qMax(0, l->indent());
        if (larghezza > spazio) tagliati << QString("\"%1\" %2 in %3").arg(testo).arg(larghezza).arg(spazio);
    }
    // Horizontal headers only, and only those with a model to supply the titles.
    for (QHeaderView *h : finestra->findChildren<QHeaderView *>()) {
        if (!h->isVisible() || h->window() != finestra || h->orientation() != Qt::Horizontal || !h->model()) continue;
        // The style's header margin, applied on each side of a title below.
        const int margine = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        for (int i = 0; i < h->count(); ++i) {
            // Hidden and zero-width sections are not shown, so they cannot be cut.
            if (h->isSectionHidden(i) || h->sectionSize(i) == 0) continue;
            const QString titolo = h->model()->headerData(i, Qt::Horizontal).toString();
            // An underscore in a title is taken as a column's raw field name left uncaptioned.
            if (titolo.contains('_')) tagliati << QString("column \"%1\" is a raw name").arg(titolo);
            // A title needs its text width plus a margin on each side: an 80-pixel title with a
            // 4-pixel margin needs a section of 88 pixels.
            const int larghezza = h->fontMetrics().horizontalAdvance(titolo) + 2 * margine;
            if (larghezza > h->sectionSize(i)) tagliati << QString("column \"%1\" %2 in %3").arg(titolo).arg(larghezza).arg(h->sectionSize(i));
        }
    }
    // Amounts (the grids' decimal columns) must be read whole: each cell's text inside its
    // column, and the column inside the grid without scrolling.
    for (ui::DBGrid *g : finestra->findChildren<ui::DBGrid *>()) {
        // The grid is reached through its data source here, so a grid without one is skipped.
        db::Query *q = g->dataSource() ? g->dataSource()->dataset() : nullptr;
        // Skips grids whose query is closed or armed, whose model rows would not match the query's
        // fields.
        if (!g->isVisible() || g->window() != finestra || !q || !q->isActive() || q->isArmed()) continue;
        const QList<ui::DBGrid::Column> colonne = g->columns();
        // The room a cell's text needs beyond its width: a focus-frame margin plus one pixel on
        // each side, so a 2-pixel margin gives 6.
        const int margine = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
        for (int c = 0; c < colonne.size(); ++c) {
            // Only Float columns are checked here; the other decimal fields are left to the
            // caption passes above.
            if (g->isColumnHidden(c) || q->findField(colonne[c].fieldName).type() != db::FieldType::Float) continue;
            // The column's left edge in the viewport: negative when it is scrolled out to the
            // left.
            const int inizio = g->horizontalHeader()->sectionViewportPosition(c);
            // Its right edge; beyond the viewport's width the column is hidden off to the right.
            const int fine = inizio + g->columnWidth(c);
            // The column itself, rows or not: an amount the user must scroll to is not seen.
            if (inizio < 0 || fine > g->viewport()->width())
                tagliati << QString("%1 column \"%2\" at %3..%4 of %5")
                                .arg(g->objectName(), colonne[c].caption).arg(inizio).arg(fine).arg(g->viewport()->width());
            // At most 50 rows are measured per column, which keeps large tables quick while still
            // covering the rows the tests insert.
            for (int r = 0; r < qMin(g->model()->rowCount(), 50); ++r) {
                const QString testo = g->model()->index(r, c).data().toString();
                // A cell's text plus the frame margins must fit the column's width, or the amount
                // would show clipped.
                const int larghezza = g->fontMetrics().horizontalAdvance(testo) + margine;
                if (larghezza > g->columnWidth(c))
                    tagliati << QString("%1 \"%2\" in column \"%3\": %4 wide at %5..%6 of %7")
                                    .arg(g->objectName(), testo, colonne[c].caption).arg(larghezza).arg(inizio).arg(fine)
                                    .arg(g->viewport()->width());
            }
        }
    }
    return tagliati;
}
// Runs `passo` on a window once as it is shown, then once for each page of each of its tab
// widgets (the pages holding it shown first), so that a grid on a page not shown at first is seen
// as the user sees it. The pages are shown as the tabs would show them, but without telling the
// window (a change of page saves or checks on some editors).
void perOgniPagina(QWidget *finestra, const std::function<void(const QString &pagina)> &passo)
{
    // The first call, with an empty page name, sees the window exactly as it opened.
    passo(QString());
    // The stacked widget that holds a tab widget's pages, taken as its direct child.
    const auto pagine = [](QTabWidget *t) { return t->findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly); };
    for (QTabWidget *schede : finestra->findChildren<QTabWidget *>()) {
        QStackedWidget *pila = pagine(schede);
        // Tab widgets of other windows or hidden ones are skipped, as is one whose pages are not
        // in a direct stacked child.
        if (schede->window() != finestra || schede->isHidden() || !pila) continue;
        // Every stack switched here, with its current index, so each can be put back once the
        // pages have been seen.
        QList<std::pair<QStackedWidget *, int>> prima;
        // Walks from the tab widget up to the window: each enclosing stack is switched to the page
        // that holds it, so a nested tab widget is actually visible while measured.
        for (QWidget *p = schede; p && p != finestra; p = p->parentWidget())
            if (auto *esterna = qobject_cast<QStackedWidget *>(p->parentWidget()); esterna && esterna->indexOf(p) >= 0) {
                prima.append({esterna, esterna->currentIndex()});
                // Blocked signals keep the window from reacting as it would to a page change made
                // by the user.
                const QSignalBlocker zitto(esterna);
                esterna->setCurrentWidget(p);
            }
        // The tab widget's own stack is saved too, so its first page is shown again afterwards.
        prima.append({pila, pila->currentIndex()});
        for (int i = 0; i < schede->count(); ++i) {
            // Disabled and hidden tabs cannot be reached by the user, so their pages are not
            // judged.
            if (!schede->isTabEnabled(i) || !schede->isTabVisible(i)) continue;
            {
                // Switching the stack rather than the tab widget, with signals blocked, shows the
                // page without the change notice a tab click would send.
                const QSignalBlocker zitto(pila);
                pila->setCurrentIndex(i);
            }
            // Posted layout requests are flushed so the newly shown page has its final geometry
            // before it is measured.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            passo(schede->tabText(i));
        }
        // Every switched stack goes back to its saved index, again silently, so the next tab
        // widget and the caller find the window as it was.
        for (const auto &[p, indice] : prima) {
            const QSignalBlocker zitto(p);
            p->setCurrentIndex(indice);
        }
    }
}

// The cut captions of every page of a window, bold column titles included.
QStringList testiTagliatiInOgniPagina(QWidget *finestra)
{
    // The collected defects, each named once.
    QStringList tagliati;
    // A defect found on several pages is reported only for the first, which for one visible on
    // every page is the window as it opened.
    QSet<QString> visti;
    perOgniPagina(finestra, [&](const QString &pagina) {
        for (const QString &t : testiTagliati(finestra))
            if (!visti.contains(t)) {
                visti.insert(t);
                // Defects of the opening view keep their bare text; others are tagged with the
                // tab's caption.
                tagliati << (pagina.isEmpty() ? t : QString("%1 (page \"%2\")").arg(t, pagina));
            }
    });
    return tagliati;
}

// The amounts a window shows on any of its pages: the text of each grid cell and each bound
// edit or label whose column holds money.
QSet<QString> importiMostrati(QWidget *finestra)
{
    // A set, so a value shown on several pages or several times counts once.
    QSet<QString> testi;
    perOgniPagina(finestra, [&](const QString &) {
        for (ui::DBGrid *g : finestra->findChildren<ui::DBGrid *>()) {
            // Here the grid's query comes from query(), not through its data source as in the
            // caption pass.
            db::Query *q = g->query();
            if (!g->isVisible() || !q || !q->isActive() || q->isArmed()) continue;
            const QList<ui::DBGrid::Column> colonne = g->columns();
            for (int c = 0; c < colonne.size(); ++c) {
                // Only columns whose query marks them as Importo count as money, whatever their
                // field type.
                if (q->cifreAt(q->fieldIndex(colonne[c].fieldName)) != db::Cifre::Importo) continue;
                // The grid model's display text, at most 50 rows per column as in the caption
                // pass.
                for (int r = 0; r < qMin(g->model()->rowCount(), 50); ++r) testi << g->model()->index(r, c).data().toString();
            }
        }
        // Shared by edits and labels: the widget must be visible, and its bound query active, not
        // armed, and holding an Importo column.
        const auto campo = [&](QWidget *w, const ui::DataBound *b, const QString &testo) {
            db::Query *q = b->dataSource() ? b->dataSource()->dataset() : nullptr;
            if (w->isVisible() && q && q->isActive() && !q->isArmed() && q->cifreAt(q->fieldIndex(b->dataField())) == db::Cifre::Importo)
                testi << testo;
        };
        // Each DBEdit and DBText is passed both as the widget to test for visibility and as the
        // bound control naming the data field.
        for (ui::DBEdit *e : finestra->findChildren<ui::DBEdit *>()) campo(e, e, e->text());
        for (ui::DBText *t : finestra->findChildren<ui::DBText *>()) campo(t, t, t->text());
    });
    // Texts are gathered from the opening view and every reachable tab page.
    return testi;
}
} // namespace

void TestStartup::init()
{
    // A new folder per test, so no archive, path file or script carries over from another test.
    g_dir = std::make_unique<QTemporaryDir>();
    g_seams = std::make_unique<Seams>(g_dir->path(), QDateTime(QDate(2026, 3, 15), QTime(9, 0)));
    // The workstation name the start-up writes into its per-workstation rows, checked by several
    // tests.
    g_seams->workstation.name = "POSTAZIONE1";
    // The help's start page beside the program.
    QDir(folder()).mkpath("aiuto");
    writeFile(QDir(folder()).filePath("aiuto/index.html"), "<html></html>");
    // These globals outlive the forms, so they are reset by hand, or a previous test's completed
    // start would show through.
    g_terminated = 0;
    AvvioCompletato = false;
    PercorsoArchivio.clear();
    RagioneSocialeDitta.clear();
}

void TestStartup::cleanup()
{
    // Forms go first, while the seams they call are still there.
    DistruggiForms();
    // Fails the test when the dialog log reports anything unclean, with its report as the message.
    QVERIFY2(g_seams->dialogs.clean(), qPrintable(g_seams->dialogs.report()));
    g_seams.reset();
    g_dir.reset();
}

void TestStartup::firstStartCreatesDatabaseAndPath()
{
    start();
    QVERIFY(AvvioCompletato);
    // A first start with no path file writes the default archive's path followed by a newline.
    QCOMPARE(readFile(QDir(folder()).filePath("percorso.txt")), defaultDb() + "\n");
    // The path file is limited to its owner; an address may hold a password.
    QCOMPARE(diritti(QDir(folder()).filePath("percorso.txt")), 0600); // an address may hold a password
    QVERIFY(QFile::exists(defaultDb()));
    QCOMPARE(Form1->Memo1->toPlainText(), defaultDb());
    QCOMPARE(conn().path(), defaultDb());
    // A new archive holds exactly one options row.
    QCOMPARE(scalar("select count(*) from opzioni").toInt(), 1);
    // Label1 shows the company's name; a new archive has none, so it stays empty.
    QCOMPARE(Form1->Label1->text(), QString());
    QCOMPARE(NomeComputerLocale, QString("POSTAZIONE1"));
}

void TestStartup::pathFileIsTrimmedOrRewritten_data()
{
    // Raw bytes of the path file, in which "%1" is replaced by the other archive's path.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("useOther");
    QTest::addColumn<bool>("rewritten");
    // Blanks and line breaks alone count as no path: the default archive is made and its path
    // written over them.
    QTest::newRow("blanks only") << QByteArray("  \r\n \n") << false << true;
    // A stored path with a trailing line break is trimmed and used, and the file is left as it
    // was.
    QTest::newRow("path with line break") << QByteArray("%1\r\n") << true << false;
    QTest::newRow("path with blanks") << QByteArray("   %1   ") << true << false;
}

void TestStartup::pathFileIsTrimmedOrRewritten()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, useOther);
    // Whether the start-up writes the default path over the file's contents.
    QFETCH(bool, rewritten);
    const QString other = QDir(folder()).filePath("altro/archivio.db");
    QDir(folder()).mkpath("altro");
    prepareDb(other, {"update ditta set RagSoc = 'Soccorso Rossi Srl'"});
    // The rows with a path put the prepared archive's path in place of "%1"; the blank row has no
    // placeholder and is written as given.
    const QString text = QString::fromUtf8(content).arg(other);
    writeFile(QDir(folder()).filePath("percorso.txt"), text.toUtf8());
    // Opened to the group first, so the check below shows the start-up closes the file even when
    // it does not rewrite it.
    QVERIFY(::chmod(QFile::encodeName(QDir(folder()).filePath("percorso.txt")).constData(), 0664) == 0);
    start();
    QVERIFY(AvvioCompletato);
    QCOMPARE(conn().path(), useOther ? other : defaultDb());
    QCOMPARE(readFile(QDir(folder()).filePath("percorso.txt")), rewritten ? defaultDb() + "\n" : text);
    // Rewritten or kept, it is closed to the others.
    QCOMPARE(diritti(QDir(folder()).filePath("percorso.txt")), 0600);
    // The other archive's company name reaches Label1; the default archive has none.
    QCOMPARE(Form1->Label1->text(), useOther ? QString("Soccorso Rossi Srl") : QString());
}

void TestStartup::missingDatabaseElsewhereIsNotCreated_data()
{
    QTest::addColumn<bool>("emptyFile");
    QTest::addColumn<QString>("message");
    // Each row's message must contain this text.
    QTest::newRow("missing") << false << "non esiste";
    // A zero-byte file at the stored path is reported apart from a missing one.
    QTest::newRow("zero bytes") << true << "è un file vuoto";
}

void TestStartup::missingDatabaseElsewhereIsNotCreated()
{
    QFETCH(bool, emptyFile);
    QFETCH(QString, message);
    const QString missing = QDir(folder()).filePath("rete/archivio.db");
    QDir(folder()).mkpath("rete");
    // Only the second row creates the file, empty.
    if (emptyFile) writeFile(missing, QByteArray());
    writeFile(QDir(folder()).filePath("percorso.txt"), missing.toUtf8());
    g_seams->dialogs.expectMessage(message);
    start();
    // An archive named away from the default folder is never created: the start fails instead.
    QVERIFY(!AvvioCompletato);
    QCOMPARE(QFileInfo(missing).exists(), emptyFile);
    // QFileInfo gives 0 for a file that does not exist too, so both rows check that nothing was
    // written.
    QCOMPARE(QFileInfo(missing).size(), 0);
    QVERIFY(!conn().isOpen());
    // The failure is not repeated at the next activation: the pass waits for a database.
    Form1->FormActivate();
    QVERIFY(!AvvioCompletato);
    QCOMPARE(g_seams->dialogs.messages().size(), 1);
    // Choosing a good database with "Lavora in Rete" runs the whole start-up on it.
    const QString good = QDir(folder()).filePath("sede/archivio.db");
    QDir(folder()).mkpath("sede");
    prepareDb(good, {"update ditta set RagSoc = 'Sede'"});
    // The first choice of the file-or-server question, then the path the open-file dialog returns.
    g_seams->dialogs.queueChoice(0);
    g_seams->dialogs.queueOpenFile(good);
    // Choosing a good archive completes the whole start-up that failed, not only a reconnection.
    Form1->btnLavoraReteClick();
    QVERIFY(AvvioCompletato);
    QCOMPARE(conn().path(), good);
    QCOMPARE(Form1->Label1->text(), QString("Sede"));
    // The chosen path replaces the missing one in the path file.
    QCOMPARE(readFile(QDir(folder()).filePath("percorso.txt")), good + "\n");
}

// The archive ./run names in the user's data folder: a new user's first start makes it, folder
// included, and every later start opens the same one.
void TestStartup::archiveInTheUsersDataFolderIsMade()
{
    // The old value is kept, including whether it was set at all, for the guard below.
    const QByteArray prima = qgetenv("XDG_DATA_HOME");
    const QString dati = QDir(folder()).filePath("dati");
    // The user's data folder is redirected into the test folder, so the path names no real
    // account's data.
    qputenv("XDG_DATA_HOME", dati.toLocal8Bit());
    const auto ripristina = qScopeGuard([&] {
        // A null value means the variable was unset before, so it is removed rather than set to
        // empty.
        if (prima.isNull()) qunsetenv("XDG_DATA_HOME");
        else qputenv("XDG_DATA_HOME", prima);
    });
    const QString archivio = dati + "/Pellavantoria/archivio.db";
    // The path file names an archive whose folder does not yet exist.
    writeFile(QDir(folder()).filePath("percorso.txt"), (archivio + "\n").toUtf8());
    start();
    QVERIFY(AvvioCompletato);
    QCOMPARE(g_seams->dialogs.messages().size(), 0);
    QCOMPARE(conn().path(), archivio);
    // Made with its folder on the first start, not found empty.
    QVERIFY(QFileInfo(archivio).size() > 0);
    QCOMPARE(readFile(QDir(folder()).filePath("percorso.txt")), archivio + "\n");
    // The default archive beside the program is not created as well.
    QVERIFY(!QFileInfo::exists(defaultDb()));
    // The folder and the archive are the user's alone, the journal of a write too.
    const QFile::Permissions proprietario = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    // The folder also keeps execute for its owner, as a folder needs to be entered: mode 0700.
    QCOMPARE(QFileInfo(dati + "/Pellavantoria").permissions(), proprietario | QFile::ExeOwner | QFile::ExeUser);
    QCOMPARE(QFileInfo(archivio).permissions(), proprietario);
    {
        // Inside the transaction the write creates the journal, which is checked before the scope
        // ends.
        db::Transaction t(conn());
        conn().execute("update ditta set RagSoc = 'In corso'");
        QVERIFY(QFileInfo::exists(archivio + "-journal"));
        QCOMPARE(QFileInfo(archivio + "-journal").permissions(), proprietario);
    }
    // The company's name typed once is there at the next start.
    preparaDati(conn(), "update ditta set RagSoc = 'Soccorso Rossi Srl'");
    // A full exit and restart: the forms are destroyed and the start flag reset, as in a new run.
    Form1->btnEsciClick();
    DistruggiForms();
    AvvioCompletato = false;
    start();
    QVERIFY(AvvioCompletato);
    QCOMPARE(conn().path(), archivio);
    QCOMPARE(Form1->Label1->text(), QString("Soccorso Rossi Srl"));
}

// An archive made before, readable by every account of the computer: the start-up says so once,
// with the command that closes it, and goes on.
void TestStartup::archiveOpenToOthersIsToldOnce()
{
    const QString cartella = QDir(folder()).filePath("condivisa");
    QDir(folder()).mkpath("condivisa");
    const QString archivio = cartella + "/archivio.db";
    prepareDb(archivio, {"update ditta set RagSoc = 'Soccorso Rossi Srl'"});
    // Read for everyone but written only by the owner: mode 0644.
    const QFile::Permissions tutti = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup
                                     | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(archivio, tutti));
    // The folder is opened to everyone as well, mode 0755.
    QVERIFY(QFile::setPermissions(cartella, tutti | QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther));
    writeFile(QDir(folder()).filePath("percorso.txt"), archivio.toUtf8());
    // The warning must contain this text; the exact sentence, with the chmod command naming the
    // archive, is compared below.
    g_seams->dialogs.expectMessage("può essere letto anche dagli altri utenti");
    start();
    // The warning does not stop the start-up.
    QVERIFY(AvvioCompletato);
    QCOMPARE(g_seams->dialogs.messageTexts(),
             QStringList{QString("L'archivio %1 può essere letto anche dagli altri utenti di questo computer: i clienti, le fatture e "
                                 "il personale sono visibili a chiunque vi acceda.\nPer riservarlo al proprio utente chiudere il "
                                 "programma e dare in un terminale il comando:\nchmod 600 '%1'*")
                             .arg(archivio)});
    QCOMPARE(Form1->Label1->text(), QString("Soccorso Rossi Srl"));
    // Opened again in the same run, it is not told again.
    g_seams->dialogs.queueChoice(0);
    g_seams->dialogs.queueOpenFile(archivio);
    Form1->btnLavoraReteClick();
    QCOMPARE(conn().path(), archivio);
    QCOMPARE(g_seams->dialogs.messages().size(), 1);
    // Its rights unchanged: closing them is the user's command.
    QCOMPARE(QFileInfo(archivio).permissions(), tutti);
}

void TestStartup::failedStartIsShownOnceUnderRealActivation()
{
    const QString missing = QDir(folder()).filePath("rete/archivio.db");
    writeFile(QDir(folder()).filePath("percorso.txt"), missing.toUtf8());
    // Built by hand instead of with start(): here the start-up must run from a real window
    // activation, not from a direct call.
    CreaForms();
    Form1->terminaApplicazione = [] { ++g_terminated; };
    g_seams->dialogs.expectMessage("non esiste");
    // Showing and activating the window triggers the start-up, which fails on the missing archive.
    Form1->show();
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1, testing_support::limiteAttesa()));
    // The message comes from the event loop, so it is awaited.
    QTRY_COMPARE_WITH_TIMEOUT(g_seams->dialogs.messages().size(), 1, testing_support::limiteAttesa());
    // Another window comes and goes (as the message box did): the main window is activated
    // again, and the failure is not shown again.
    for (int i = 0; i < 3; ++i) {
        QDialog other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other, testing_support::limiteAttesa()));
        other.close();
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1, testing_support::limiteAttesa()));
    }
    // A short wait lets any activation handling still queued run before the last count.
    QTest::qWait(20);
    QCOMPARE(g_seams->dialogs.messages().size(), 1);
    QVERIFY(!AvvioCompletato);
    // What needs a database is disabled; the about box, the videos, "Lavora in Rete" and "Esci" work.
    QVERIFY(!Form1->menuButton(TForm1::tabArchivio, "Colori")->isEnabled());
    QVERIFY(!Form1->menuButton(TForm1::tabStampe, "Clienti")->isEnabled());
    // The about box and the videos work without an archive.
    QVERIFY(Form1->menuButton(TForm1::tabUtility, "Realizzazione")->isEnabled());
    QVERIFY(Form1->menuButton(TForm1::tabVideo, "Griglie")->isEnabled());
    QVERIFY(Form1->btnLavoraRete->isEnabled());
    QVERIFY(Form1->btnEsci->isEnabled());
    const QString good = QDir(folder()).filePath("sede/archivio.db");
    QDir(folder()).mkpath("sede");
    prepareDb(good, {});
    g_seams->dialogs.queueChoice(0);
    g_seams->dialogs.queueOpenFile(good);
    // A real button click runs the same path as btnLavoraReteClick.
    Form1->btnLavoraRete->click();
    QVERIFY(AvvioCompletato);
    // Once the chosen archive completes the start, the buttons that needed it are enabled.
    QVERIFY(Form1->menuButton(TForm1::tabArchivio, "Colori")->isEnabled());
    QVERIFY(Form1->menuButton(TForm1::tabStampe, "Clienti")->isEnabled());
    QVERIFY(Form1->menuButton(TForm1::tabArchivio, "Clienti")->isEnabled());
    QVERIFY(Form1->menuButton(TForm1::tabAttivita, "Chiusura Iva")->isEnabled());
    QVERIFY(Form1->menuButton(TForm1::tabAttivita, "Esportazioni")->isEnabled());
    Form1->btnEsci->click();
    // The exit button calls the termination hook once.
    QCOMPARE(g_terminated, 1);
}

void TestStartup::errorWhileCreatingFormsIsShown()
{
    g_seams->dialogs.expectMessage("creazione delle finestre");
    // The lambda makes the forms and then throws, as a failure in the middle of their creation
    // would.
    const bool ok = CreaFormsSegnalando([] {
        CreaForms();
        throw std::runtime_error("risorsa mancante");
    });
    // A creation that throws is reported and returns false.
    QVERIFY(!ok);
    // The exception's text reaches the message shown.
    QVERIFY(g_seams->dialogs.messages().last().text.contains("risorsa mancante"));
    QCOMPARE(g_seams->dialogs.messages().last().caption, QString("Messaggio di errore"));
    // The half-made forms are destroyed, so the globals are null again.
    QVERIFY(!Form1);
    QVERIFY(!form_DB);
    // Without an argument it makes the forms and returns true.
    QVERIFY(CreaFormsSegnalando());
    QVERIFY(Form1);
}

void TestStartup::updateScriptRunsOnceAndWhole()
{
    prepareDb(defaultDb(), {});
    const QString script = QDir(folder()).filePath("SQLAggio.sql");
    // Statements ending in CRLF and LF, an empty statement of blanks and ';', and a ';' inside a
    // quoted string, which must not split its statement.
    writeFile(script, "ALTER TABLE Clienti ADD COLUMN Nuova TEXT(50);\r\n"
                      "ALTER TABLE Clienti ADD Flag YESNO;\n  ;\n"
                      "insert into Colori (Descrizione) values ('Rosso; scuro');\n");
    start();
    QVERIFY(AvvioCompletato);
    // A script applied whole is deleted.
    QVERIFY(!QFile::exists(script));
    QVERIFY(conn().columnNames("Clienti").contains("Nuova"));
    QCOMPARE(scalar("select Descrizione from Colori").toString(), QString("Rosso; scuro"));
    // The new yes/no column follows the program's rules: never null.
    preparaDati(conn(), "insert into Clienti (NominativoVisualizzato) values ('x')");
    // The new yes/no column gets 0 for a row that does not set it.
    QCOMPARE(scalar("select Flag from Clienti").toInt(), 0);
    // The text column gets null: concatenated with it, the whole result is null.
    QCOMPARE(scalar("select 'a' || Nuova || 'b' from Clienti where Nuova is null").isNull(), true);
}

void TestStartup::updateScriptCommentsEndAtTheLine()
{
    prepareDb(defaultDb(), {"insert into Colori (Descrizione) values ('x'), ('y')"});
    // A '--' comment ends at its line, so the delete keeps its where clause on the next line; the
    // ';' inside the block comment does not end a statement.
    writeFile(QDir(folder()).filePath("SQLAggio.sql"), "delete * from Colori -- prove\nwhere Descrizione = 'x';\n"
                                                       "/* nota; con punto e virgola */ update Colori set Descrizione = 'z' -- nota\n"
                                                       "where Descrizione = 'nessuno';\n");
    start();
    QVERIFY(AvvioCompletato);
    // Of the two colours, 'x' is deleted and the update's where matches none, so only 'y' remains.
    QCOMPARE(scalar("select group_concat(Descrizione) from Colori").toString(), QString("y"));
}

void TestStartup::updateScriptNeverAppliedTwice()
{
    prepareDb(defaultDb(), {});
    const QString script = QDir(folder()).filePath("SQLAggio.sql");
    const QByteArray text = "insert into Colori (Descrizione) values ('Blu');\n";
    writeFile(script, text);
    start();
    QVERIFY(AvvioCompletato);
    // Each applied script leaves one row here, with the workstation that applied it.
    QCOMPARE(scalar("select count(*) from AggiornamentiApplicati").toInt(), 1);
    QCOMPARE(scalar("select NomeComputer from AggiornamentiApplicati").toString(), QString("POSTAZIONE1"));
    // The same script found again (another workstation's copy, or a file that could not be
    // deleted) is not applied again, and goes away.
    writeFile(script, text);
    DistruggiForms();
    AvvioCompletato = false;
    start();
    QVERIFY(AvvioCompletato);
    // Still one colour: a script already recorded is skipped and its file deleted.
    QCOMPARE(scalar("select count(*) from Colori").toInt(), 1);
    QVERIFY(!QFile::exists(script));
    // A different script is.
    writeFile(script, "insert into Colori (Descrizione) values ('Rosso');\n");
    DistruggiForms();
    AvvioCompletato = false;
    start();
    QCOMPARE(scalar("select count(*) from Colori").toInt(), 2);
    QCOMPARE(scalar("select count(*) from AggiornamentiApplicati").toInt(), 2);
}

void TestStartup::updateScriptTransactionStatements_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("applied");
    // A BEGIN at the start and a COMMIT at the end around the whole script are accepted.
    QTest::newRow("wrapped in BEGIN and COMMIT")
        << QByteArray("-- aggiunge due colori\nBEGIN TRANSACTION;\ninsert into Colori (Descrizione) values ('Blu'); -- il primo\n"
                      "insert into Colori (Descrizione) values ('Rosso');\nCOMMIT;\n")
        << true;
    // A COMMIT in the middle would end the program's own transaction early, so the script is
    // refused.
    QTest::newRow("COMMIT half way") << QByteArray("insert into Colori (Descrizione) values ('Blu');\nCOMMIT;\n"
                                                   "insert into Colori (Descrizione) values ('Rosso');\n")
                                     << false;
    // A final ROLLBACK, a COMMIT behind a comment, and a savepoint are each refused as well.
    QTest::newRow("ROLLBACK at the end") << QByteArray("BEGIN;\ninsert into Colori (Descrizione) values ('Blu');\nROLLBACK;\n")
                                         << false;
    QTest::newRow("comment before COMMIT") << QByteArray("insert into Colori (Descrizione) values ('Blu');\n/* fine */ COMMIT;\n"
                                                         "insert into Colori (Descrizione) values ('Rosso');\n")
                                           << false;
    QTest::newRow("savepoint") << QByteArray("savepoint a;\ninsert into Colori (Descrizione) values ('Blu');\n") << false;
}

void TestStartup::updateScriptTransactionStatements()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, applied);
    prepareDb(defaultDb(), {});
    const QString script = QDir(folder()).filePath("SQLAggio.sql");
    writeFile(script, text);
    // Only a refused script shows a message, which must contain this text.
    if (!applied) g_seams->dialogs.expectMessage("istruzione di transazione");
    // No box is open while the write lock is held: the other workstations would wait for it.
    int aperte = -1;
    // Every message records the connection's transaction depth when it is shown.
    g_seams->dialogs.setOnMessage([&](const QString &) { aperte = form_DB->Connessione.transactionDepth(); });
    start();
    // The callback is removed before the lambda's captured variable leaves scope.
    g_seams->dialogs.setOnMessage({});
    // A refused script shows its message with no transaction open.
    QCOMPARE(aperte, applied ? -1 : 0);
    QVERIFY(AvvioCompletato); // the start-up goes on either way
    QCOMPARE(scalar("select count(*) from Colori").toInt(), applied ? 2 : 0);
    // An applied script is deleted; a refused one stays.
    QCOMPARE(QFile::exists(script), !applied);
    QCOMPARE(scalar("select count(*) from AggiornamentiApplicati").toInt(), applied ? 1 : 0);
}

void TestStartup::failingUpdateScriptChangesNothing()
{
    prepareDb(defaultDb(), {});
    const QString script = QDir(folder()).filePath("SQLAggio.sql");
    // The first statement succeeds and the second names a table that does not exist.
    writeFile(script, "insert into Colori (Descrizione) values ('Blu');\nupdate Inesistente set x = 1;\n");
    // The message must quote the failing statement.
    g_seams->dialogs.expectMessage("update Inesistente set x = 1");
    start();
    QVERIFY(AvvioCompletato); // the start-up goes on
    QVERIFY(QFile::exists(script));
    // The successful insert is undone with the failure: the script applies whole or not at all.
    QCOMPARE(scalar("select count(*) from Colori").toInt(), 0);
    QCOMPARE(g_seams->dialogs.messages().last().caption, QString("Messaggio di errore"));
}

void TestStartup::rollOverRunsAtStart()
{
    // Rows with dates in the year before the fixed date-time, not yet marked as history.
    prepareDb(defaultDb(), {"insert into finanzia (Operazione, Data, Storico) values ('x', #12/31/2025#, false)",
                            "insert into Sequestri (Data, Storico) values (#11/1/2025#, false)"});
    start();
    QVERIFY(AvvioCompletato);
    // The start-up marks both rows as history.
    QCOMPARE(scalar("select Storico from finanzia").toInt(), 1);
    QCOMPARE(scalar("select Storico from Sequestri").toInt(), 1);
}

void TestStartup::workstationRowsCleared()
{
    // Each table gets a row of this workstation and a row of another one.
    prepareDb(defaultDb(),
              {"insert into TempStampa (NomeComputer) values ('POSTAZIONE1'), ('ALTRA')",
               "insert into TempBilancio (NomeComputer) values ('POSTAZIONE1'), ('ALTRA')",
               "insert into TempAvvisiClienti (NomeComputer) values ('POSTAZIONE1'), ('ALTRA')",
               "insert into TempAvvisi (NomeComputer, Testo) values ('POSTAZIONE1', 'vecchio'), ('ALTRA', 'altro')",
               "insert into TempoEtichette (NomeComputer, Descrizione) values ('POSTAZIONE1', 'a'), ('ALTRA', 'b')"});
    start();
    QVERIFY(AvvioCompletato);
    // This workstation's rows are deleted, and the other's are kept.
    for (const char *table : {"TempStampa", "TempBilancio", "TempAvvisiClienti", "TempoEtichette"})
        QCOMPARE(scalar(QString("select group_concat(NomeComputer) from %1").arg(table)).toString(), QString("ALTRA"));
    // The notice row of this workstation is made anew, empty; the other's is kept.
    QCOMPARE(scalar("select count(*) from TempAvvisi where NomeComputer = 'POSTAZIONE1' and Testo is null").toInt(), 1);
    QCOMPARE(scalar("select Testo from TempAvvisi where NomeComputer = 'ALTRA'").toString(), QString("altro"));
}

void TestStartup::sharedQueriesBoundToWorkstation()
{
    // A name with an apostrophe, so the per-workstation rows must be written and filtered with it
    // quoted.
    g_seams->workstation.name = "PC dell'ufficio";
    prepareDb(defaultDb(), {"insert into TempStampa (NomeComputer) values ('ALTRA')",
                            "insert into Clienti (NominativoVisualizzato, Annullato) values ('Attivo', false), ('Ritirato', true)"});
    start();
    QVERIFY(AvvioCompletato);
    int open = 0;
    for (db::Query *q : form_DB->queries()) open += q->isActive() ? 1 : 0;
    // The expected count of shared queries left open after binding.
    QCOMPARE(open, 98);
    // These three are left closed by the start-up.
    QVERIFY(!form_DB->TableMovimentiCarico->isActive());
    QVERIFY(!form_DB->TableTrovaFattura->isActive());
    QVERIFY(!form_DB->TablePersonaleStipendi->isActive());
    // The other workstation's print row is not visible through the bound query.
    QCOMPARE(form_DB->TableTempStampa->recordCount(), 0);
    // The workstation has its notice row, exactly one even after a second binding.
    QCOMPARE(scalar("select count(*) from TempAvvisi where NomeComputer = 'PC dell''ufficio'").toInt(), 1);
    // A second binding through the connection command.
    Form1->cmdConnessioneClick();
    // Counted over the whole table: still the one row, not a second.
    QCOMPARE(scalar("select count(*) from TempAvvisi").toInt(), 1);
    // The default filters hide withdrawn customers.
    QCOMPARE(form_DB->Table7->recordCount(), 1);
}

void TestStartup::laterActivationsOnlyFilter()
{
    start();
    QVERIFY(AvvioCompletato);
    // The default filters, dataset by dataset: withdrawn rows hidden on four, every row on 39,
    // the others keep what a list left on them.
    const QStringList hidden = {"Table1", "Table7", "Table9", "TablePersonale"};
    // Datasets whose filter a later activation clears entirely.
    const QStringList cleared = {
        "Table2", "Table3", "Table4", "Table5", "TableIva", "Table11", "Table12", "Table16", "TableVettore", "TableNotaCredito",
        "TableModPaga", "TableNCRighe", "TableColli", "TableFatturaStorico", "TableFatturaScadenze", "TableMovimentiCarico",
        "TableProvince", "TableRegioni", "TableModelli", "TableReparti", "TableMovimentiCaricoTestata", "TableAspetto",
        "TablePorto", "TableCategoriaClienti", "TableCategorieFornitori", "TablePersonalizzazioni", "TableSerieFatturazione",
        "TableStatoUso", "TableColori", "TableVetture", "TableVeicoli", "TableUnitaMisura", "TableNazioni",
        "TableVettureSchede", "TableVettureScadenze", "TableTipoDocumenti", "TableContabilitaConti",
        "TableContabilitaRaggruppamenti", "TableContabilitaClassi"};
    // Guards the two lists against an entry dropped or added by mistake.
    QCOMPARE(hidden.size() + cleared.size(), 43);
    const auto &defs = data::sharedQueryDefs();
    const QList<db::Query *> &queries = form_DB->queries();
    // Definitions and queries are matched by position below, so their counts must agree.
    QCOMPARE(int(defs.size()), queries.size());
    QStringList sentinel;
    for (db::Query *q : queries) {
        // A mark filter per query: its first field "= null", or "Id = null" on a closed query,
        // which no default filter can equal.
        sentinel << (q->isActive() ? q->fieldNameAt(0) : QString("Id")) + " = null";
        q->setFilter(sentinel.last());
    }
    // A script written now, to see that a later activation does not run it.
    writeFile(QDir(folder()).filePath("SQLAggio.sql"), "insert into Colori (Descrizione) values ('Blu')");
    // A second activation after a completed start.
    Form1->FormActivate();
    for (int i = 0; i < queries.size(); ++i) {
        const QString name = QString::fromLatin1(defs[i].name);
        // Each query gets "Annullato = false", an empty filter, or keeps its mark, by list.
        const QString expected = hidden.contains(name) ? "Annullato = false" : cleared.contains(name) ? "" : sentinel[i];
        QVERIFY2(queries[i]->filter() == expected, qPrintable(name + ": " + queries[i]->filter()));
    }
    // The script is still there: a later activation only refilters.
    QVERIFY(QFile::exists(QDir(folder()).filePath("SQLAggio.sql"))); // not run again
}

void TestStartup::passwordAsTyped_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right") << "Segreta1" << "Segreta1" << true;
    // Capital letters count: the lower-case form is refused.
    QTest::newRow("case counts") << "Segreta1" << "segreta1" << false;
    // An apostrophe is kept as typed.
    QTest::newRow("apostrophe") << "l'ufficio" << "l'ufficio" << true;
    // An empty entry is refused even for a stored password.
    QTest::newRow("empty typed") << "x" << "" << false;
}

void TestStartup::passwordAsTyped()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    // The stored password's apostrophes are doubled inside the SQL literal.
    prepareDb(defaultDb(), {"update opzioni set PasswordAmministratore = '" + QString(stored).replace("'", "''") + "'"});
    CreaForms();
    Form1->terminaApplicazione = [] { ++g_terminated; };
    // The dialog is modal: type into it once it shows. Never a hang if the box did not close.
    ModaliAbbandonate salvagente;
    // The timer's context: if the object is gone before the timer fires, the typing is dropped.
    QObject contesto;
    // The zero timer fires inside the password dialog's modal loop, opened by FormActivate below.
    QTimer::singleShot(0, &contesto, [typed, &salvagente] {
        const ModaliAbbandonate::Azione inCorso(salvagente);
        QTest::keyClicks(frmPass->Edit1, typed);
        QTest::keyClick(frmPass->Edit1, Qt::Key_Return);
    });
    Form1->FormActivate();
    // No box needed closing: the Return typed closed the dialog.
    QCOMPARE(salvagente.chiuse(), 0);
    QCOMPARE(AvvioCompletato, accepted);
    // A refused password ends the program once.
    QCOMPARE(g_terminated, accepted ? 0 : 1);
}

void TestStartup::startTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("caption");
    // A null starting tab opens the archive tab; tab texts carry their trailing blanks.
    QTest::newRow("empty means Archivio") << -1 << "Archivio  ";
    QTest::newRow("video") << 8 << "Video";
    QTest::newRow("scadenziario") << 6 << "Scadenziario  ";
}

void TestStartup::startTab()
{
    QFETCH(int, tab);
    QFETCH(QString, caption);
    // Stored as a number, or as null for the first row.
    prepareDb(defaultDb(), {tab < 0 ? QString("update opzioni set TabIniziale = null") : QString("update opzioni set TabIniziale = %1").arg(tab)});
    start();
    QCOMPARE(Form1->pgcBarra->tabText(Form1->pgcBarra->currentIndex()), caption);
}

void TestStartup::menuButtonsWaitForTheirForms()
{
    // The forms without FormActivate: no archive is open.
    CreaForms();
    // Nine tabs, whose texts are compared one by one in order below.
    QCOMPARE(Form1->pgcBarra->count(), 9);
    const QStringList tabs = {"Archivio  ", "Attività", "Documenti Clienti  ", "Documenti Fornitori  ", "Stampe  ",
                              "Storico  ", "Scadenziario  ", "Utility", "Video"};
    for (int i = 0; i < tabs.size(); ++i) QCOMPARE(Form1->pgcBarra->tabText(i), tabs[i]);
    // These buttons are enabled as soon as the forms exist, before any archive is open.
    QVERIFY(Form1->menuButton(TForm1::tabAttivita, "Chiusura Iva")->isEnabled());
    QVERIFY(Form1->menuButton(TForm1::tabAttivita, "Esportazioni")->isEnabled());
    QVERIFY(Form1->menuButton(TForm1::tabArchivio, "Clienti")->isEnabled());
    QVERIFY(Form1->menuButton(TForm1::tabUtility, "Realizzazione")->isEnabled());
    // The tooltip is looked up through the button's caption.
    QCOMPARE(Form1->menuButton(TForm1::tabDocFornitori, "Importa fattura elettronica xml")->toolTip(),
             QString("importa documento da un file XML"));
    // The expected count of buttons on the archive tab.
    QCOMPARE(Form1->pgcBarra->widget(TForm1::tabArchivio)->findChildren<QToolButton *>().size(), 21);
}

void TestStartup::workOnAnotherDatabase()
{
    start();
    const QString other = QDir(folder()).filePath("sede/archivio.db");
    QDir(folder()).mkpath("sede");
    // The other archive gets a company name and a print row of this workstation.
    prepareDb(other, {"update ditta set RagSoc = 'Sede Centrale'", "insert into TempStampa (NomeComputer) values ('POSTAZIONE1')"});
    g_seams->dialogs.queueChoice(0);
    g_seams->dialogs.queueOpenFile(other);
    // Reopened to the group first, to see the rewrite close the file again.
    QVERIFY(::chmod(QFile::encodeName(QDir(folder()).filePath("percorso.txt")).constData(), 0644) == 0);
    // Reconnection to the chosen archive.
    Form1->btnLavoraReteClick();
    QCOMPARE(conn().path(), other);
    QCOMPARE(Form1->Label1->text(), QString("Sede Centrale"));
    QCOMPARE(readFile(QDir(folder()).filePath("percorso.txt")), other + "\n");
    QCOMPARE(diritti(QDir(folder()).filePath("percorso.txt")), 0600);
    // Memo1 shows the path in use.
    QCOMPARE(Form1->Memo1->toPlainText(), other);
    // The print row survives: reconnecting only binds the queries again and does not clear this
    // workstation's rows.
    QCOMPARE(form_DB->TableTempStampa->recordCount(), 1); // bound again, nothing else of the start-up
    // Back to a database without a company name: the label empties.
    g_seams->dialogs.queueChoice(0);
    // Back to the default archive, which has no company name.
    g_seams->dialogs.queueOpenFile(defaultDb());
    Form1->btnLavoraReteClick();
    QCOMPARE(Form1->Label1->text(), QString());
}

void TestStartup::workOnAnotherDatabaseCancelledOrRefused()
{
    start();
    // A choice of -1 cancels the question.
    g_seams->dialogs.queueChoice(-1); // the choice between file and server cancelled
    Form1->btnLavoraReteClick();
    QCOMPARE(conn().path(), defaultDb());
    g_seams->dialogs.queueChoice(0);
    // An empty path cancels the open-file dialog.
    g_seams->dialogs.queueOpenFile(QString()); // cancelled
    Form1->btnLavoraReteClick();
    QCOMPARE(conn().path(), defaultDb());
    const QString junk = QDir(folder()).filePath("junk/archivio.db");
    QDir(folder()).mkpath("junk");
    // 2048 bytes that are not a database file.
    writeFile(junk, QByteArray(2048, 'x'));
    g_seams->dialogs.queueChoice(0);
    g_seams->dialogs.queueOpenFile(junk);
    g_seams->dialogs.expectMessage("Impossibile aprire il database");
    Form1->btnLavoraReteClick();
    // The engine's Italian sentence alone: its English words go to the log.
    QCOMPARE(g_seams->dialogs.messageTexts().constLast(),
             QStringLiteral("Impossibile aprire il database %1:\nIl file aperto non è un archivio del programma, oppure è danneggiato "
                            "fin dall'inizio. Controllare il percorso dell'archivio o ripristinare l'ultima copia di sicurezza.")
                 .arg(junk));
    // A refused archive is not written to the path file.
    QCOMPARE(readFile(QDir(folder()).filePath("percorso.txt")), defaultDb() + "\n");
    QCOMPARE(conn().path(), defaultDb()); // back on the database in use
    // The connection is back on the archive in use, with its queries open again.
    QVERIFY(form_DB->Table7->isActive());
}

void TestStartup::singleInstanceAndPrinterCheck()
{
    // A lock folder of its own, apart from the per-test folder.
    QTemporaryDir lockDir;
    SingleInstance first(lockDir.path());
    QVERIFY(first.isFirst());
    SingleInstance second(lockDir.path());
    // A second instance on the same folder is not the first.
    QVERIFY(!second.isFirst());
    // The warning must contain this text.
    g_seams->dialogs.expectMessage("Pellavantoria e' già in esecuzione");
    SingleInstance::avvisaGiaInEsecuzione();
    QCOMPARE(g_seams->dialogs.messages().last().caption, QString("Messaggio di Avviso !"));

    TSplashForm splash;
    // The splash check passes with a printer.
    QVERIFY(splash.FormActivate());
    // The workstation is set to have no printer.
    g_seams->workstation.printer = false;
    g_seams->dialogs.expectMessage("almeno una stampante");
    // Without a printer the splash check fails with a warning.
    QVERIFY(!splash.FormActivate());
    QCOMPARE(g_seams->dialogs.messages().last().caption, QString("Messaggio di avviso!!"));
}

void TestStartup::historyDateRange()
{
    bool diversi = false;
    // Day/month/year input becomes month/day/year between '#', and the end date gets 23.59.59.
    QCOMPARE(FiltroDate("05/01/2024", "31/12/2024", diversi, false),
             QString("WHERE Data >= #1/5/2024# AND Data <= #12/31/2024 23.59.59#"));
    QVERIFY(!diversi);
    // The last argument picks DataRegistrazione instead of Data as the filtered column.
    QCOMPARE(FiltroDate("01/12/2024", "15/01/2025", diversi, true),
             QString("WHERE DataRegistrazione >= #12/1/2024# AND DataRegistrazione <= #1/15/2025 23.59.59#"));
    // diversi comes back true for the range that crosses a year and false for the one that does
    // not.
    QVERIFY(diversi);
    // An empty date mask is refused with a DbError.
    QVERIFY_THROWS_EXCEPTION(db::DbError, FiltroDate("  /  /    ", "31/12/2024", diversi, false));
}

void TestStartup::aboutBoxAndExit()
{
    start();
    Form1->menuButton(TForm1::tabUtility, "Realizzazione")->click();
    QVERIFY(frmRealizzazione->isVisible());
    // The about box opens non-modal.
    QVERIFY(!frmRealizzazione->isModal());
    QCOMPARE(frmRealizzazione->Label1->text(), QString("Programma Pellavantoria"));
    // spdIndietro hides the box.
    frmRealizzazione->spdIndietro->click();
    QVERIFY(!frmRealizzazione->isVisible());
    Form1->btnEsci->click();
    QCOMPARE(g_terminated, 1);
    // Exiting closes the program's connection.
    QVERIFY(!conn().isOpen());
}

void TestStartup::enterPressesMenuButtons()
{
    start();
    // Shown so the keys reach focused widgets.
    Form1->show();
    Form1->pgcBarra->setCurrentIndex(TForm1::tabUtility);
    QToolButton *about = Form1->menuButton(TForm1::tabUtility, "Realizzazione");
    about->setFocus();
    // Return on a focused menu button presses it.
    QTest::keyClick(about, Qt::Key_Return);
    // The key is handled through the event loop, so the result is awaited.
    QTRY_VERIFY_WITH_TIMEOUT(frmRealizzazione->isVisible(), testing_support::limiteAttesa());
    frmRealizzazione->hide();
    Form1->btnEsci->setFocus();
    // Enter, the keypad key, presses the exit button as well.
    QTest::keyClick(Form1->btnEsci, Qt::Key_Enter);
    QTRY_COMPARE_WITH_TIMEOUT(g_terminated, 1, testing_support::limiteAttesa());
}

void TestStartup::historyScheduleAndVideoTabs()
{
    start();
    // Each group box of a tab as "title: buttons", a disabled button suffixed with "(-)".
    auto captions = [](int tab) {
        QStringList l;
        for (QGroupBox *g : Form1->pgcBarra->widget(tab)->findChildren<QGroupBox *>()) {
            QStringList b;
            for (QToolButton *t : g->findChildren<QToolButton *>()) b << t->text() + (t->isEnabled() ? "" : "(-)");
            l << g->title() + ": " + b.join(", ");
        }
        return l;
    };
    QCOMPARE(captions(TForm1::tabStorico), QStringList({"Clienti: Fatture, Note Credito, Preventivi",
                                                        "Fornitori: Fatture, Note Credito",
                                                        "Altro: Calendario, Prima Nota"}));
    QCOMPARE(captions(TForm1::tabScadenziario),
             QStringList({"Scadenze: Clienti, Fornitori", "Pagamenti: Clienti, Fornitori"}));
    QCOMPARE(captions(TForm1::tabVideo),
             QStringList({"Generale: Introduzione, Griglie, Utilizzo reports, Archivio clienti, Archivio tariffe, "
                          "Scadenziario, Stampe, Storico, Utility",
                          "Attività: Avvisi clienti, Calendario, Chiusura iva, Esportazioni, Fatturazione elettronica estesa, "
                          "Opzioni, Prima nota",
                          "Documenti clienti: Fatture, Note credito, Preventivi, Sequestri",
                          "Documenti fornitori: Fatture, Importazione automatica xml, Note credito"}));

    // Leaving the start of the range proposes the end of its year; an end already typed stays.
    Form1->show();
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1, testing_support::limiteAttesa()));
    Form1->pgcBarra->setCurrentIndex(TForm1::tabStorico);
    Form1->maskDa->setFocus();
    // Typed into the mask, a complete start date.
    QTest::keyClicks(Form1->maskDa, "01032023");
    Form1->maskA->setFocus();
    // Leaving the start box proposes the last day of the start's year as the end.
    QCOMPARE(Form1->maskA->text(), QString("31/12/2023"));
    // An end date already typed.
    Form1->maskA->setText("15/06/2023");
    Form1->maskDa->setFocus();
    Form1->maskA->setFocus();
    // It is not replaced by the proposal.
    QCOMPARE(Form1->maskA->text(), QString("15/06/2023"));
    Form1->maskA->setText("");
    // An incomplete year.
    Form1->maskDa->setText("01/03/20");
    Form1->maskDa->setFocus();
    Form1->maskA->setFocus();
    // No proposal: the end box keeps its empty mask.
    QCOMPARE(Form1->maskA->text(), QString("  /  /    ")); // an incomplete date proposes nothing

    // A video beside the program opens there; a missing one on the web.
    writeFile(QDir(folder()).filePath("Griglie.mp4"), "video");
    Form1->menuButton(TForm1::tabVideo, "Griglie")->click();
    Form1->menuButton(TForm1::tabVideo, "Stampe")->click();
    // The local video opens from its file; the missing one through its web address.
    QCOMPARE(g_seams->launcher.opened,
             QStringList({QDir(folder()).filePath("Griglie.mp4"),
                          "https://www.pellavantoria.it/FilmatoLocale.php?Video=/Video/Stampe.mp4"}));
}

void TestStartup::helpAtEveryFormsContext()
{
    CreaForms();
    // A macro that gives the help page's path.
    QFile page(QStringLiteral(PELLA_HELP_PAGE));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    // Every window with a help context has its anchor, headed with the window's caption.
    QList<QWidget *> windows = {Form1};
    for (QWidget *w : Form1->findChildren<QWidget *>())
        if (w->isWindow()) windows << w;
    int checked = 0;
    for (QWidget *w : windows) {
        const QVariant c = w->property("helpContext");
        // A missing or non-positive context is skipped, as it opens the page at its top.
        if (!c.isValid() || c.toInt() <= 0) continue; // no context: the page opens at its top
        const QString anchor = QString("id=\"contesto%1\"").arg(c.toInt());
        const int at = html.indexOf(anchor);
        QVERIFY2(at >= 0, qPrintable(QString("%1 (%2): %3").arg(w->objectName(), w->windowTitle(), anchor)));
        // The text from the anchor up to the next closing heading tag.
        const QString heading = html.mid(at, html.indexOf("</h", at) - at);
        // The window's title, HTML-escaped as the page writes it, must appear in that heading.
        QVERIFY2(heading.contains(w->windowTitle().toHtmlEscaped()),
                 qPrintable(QString("%1: \"%2\" not in %3").arg(w->objectName(), w->windowTitle(), heading)));
        ++checked;
    }
    // At least 21 windows must have been checked.
    QVERIFY(checked > 20);

    // "Aiuto" and F1 open the page beside the program at the window's context.
    const QString atContext = QUrl::fromLocalFile(QDir(folder()).filePath("aiuto/index.html")).toString() + "#contesto100";
    Form1->btnHelp->click();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1, testing_support::limiteAttesa()));
    // F1 on a child of the main window opens the same anchor.
    QTest::keyClick(Form1->Memo1, Qt::Key_F1);
    // The button and F1 each open it once.
    QCOMPARE(g_seams->launcher.opened, QStringList({atContext, atContext}));
    // A missing help folder is reported.
    QDir(QDir(folder()).filePath("aiuto")).removeRecursively();
    g_seams->dialogs.expectMessage("guida in linea non è stata trovata");
    Form1->btnHelp->click();
    // Nothing more is opened: the count stays at two.
    QCOMPARE(g_seams->launcher.opened.size(), 2);
}

void TestStartup::everyWindowFitsTheSmallestScreen()
{
    CreaForms();
    // An office screen of 1024x768 less the window manager's title bar and frame: every window
    // can be laid out whole there, no control clipped and no caption cut.
    const QSize schermo(1024 - 8, 768 - 32);
    QList<QWidget *> windows = {Form1};
    for (QWidget *w : Form1->findChildren<QWidget *>())
        if (w->isWindow() && !w->inherits("QMenu")) windows << w;
    QStringList troppoGrandi;
    for (QWidget *w : windows) {
        // The larger of the layout's minimum size hint and an explicit minimum size, each
        // dimension compared separately.
        const QSize minimo = w->minimumSizeHint().expandedTo(w->minimumSize());
        if (minimo.width() > schermo.width() || minimo.height() > schermo.height())
            troppoGrandi << QString("%1 \"%2\" %3x%4").arg(w->objectName(), w->windowTitle()).arg(minimo.width()).arg(minimo.height());
    }
    QVERIFY2(troppoGrandi.isEmpty(), qPrintable(troppoGrandi.join('\n')));
    QVERIFY(windows.size() > 100);
}

// Every window shown on a 1024x768 screen: the whole window, frame included, is on the screen,
// and every caption and column title is whole in its box.
void TestStartup::everyWindowShownFitsTheSmallestScreen()
{
    start();
    QVERIFY(AvvioCompletato);
    // A large amount among the open instalments to pay and the ones chosen for payment.
    for (const char *sql :
         {"insert into fattura (ID, Carico, FattNota, Cliente_ID, Num, Data) values (50, False, False, 7, 12, #1/10/2026#)",
          "insert into FatturaScadenze (Id, Fattura_ID, Cliente_id, Tipo, Importo, DataScadenza, Operazione, Pagato) values "
          "(501, 50, 7, 'F', 1234567.89, #2/28/2026#, '1° Rata fattura 12 del 10/01/2026', False)",
          "insert into FatturaScadenze (Id, Fattura_ID, Cliente_id, Tipo, Importo, DataScadenza, Operazione, Pagato) values "
          "(502, 50, 7, 'F', -1234567.89, #3/31/2026#, '2° Rata fattura 12 del 10/01/2026', False)"})
        preparaDati(conn(), sql);
    // Prepared for customer 7, whose two open instalments have the large amounts.
    QVERIFY(frmPagaFatture->prepara(pagamenti::Parte::Cliente, 7));
    // Afterwards the cumulative temporary table holds one row, which the grid below shows.
    frmPagaFatture->SpeedButton2Click();
    QCOMPARE(form_DB->TableTempScadenzeCumulative->recordCount(), 1);
    // The check assumes the run's screen is 1024x768.
    QCOMPARE(Form1->screen()->size(), QSize(1024, 768));
    QList<QWidget *> windows = {Form1};
    for (QWidget *w : Form1->findChildren<QWidget *>())
        if (w->isWindow() && !w->inherits("QMenu") && w->windowType() != Qt::ToolTip && w->windowType() != Qt::Popup) windows << w;
    QStringList difetti;
    for (QWidget *w : windows) {
        const QString nome = QString("%1 \"%2\"").arg(w->objectName(), w->windowTitle());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w, testing_support::limiteAttesa()));
        const QRect area = w->screen()->availableGeometry();
        // The frame must lie inside the screen's available area, which excludes panels.
        if (!area.contains(w->frameGeometry()))
            difetti << QString("%1: %2x%3 at %4,%5").arg(nome).arg(w->frameGeometry().width()).arg(w->frameGeometry().height())
                           .arg(w->frameGeometry().x()).arg(w->frameGeometry().y());
        // Each cut caption of the window's pages, prefixed with the window's name; "^" matches the
        // start of each string.
        difetti << testiTagliatiInOgniPagina(w).replaceInStrings(QRegularExpression("^"), nome + ": ");
        w->hide();
    }
    QVERIFY2(difetti.isEmpty(), qPrintable(difetti.join('\n')));
}

// A window shown again opens where it opened the first time, whatever other windows are open
// meanwhile (a dialog centred again at each showing would land elsewhere as they change); once
// the user moved it, where the user left it.
void TestStartup::everyWindowOpensWhereItOpenedBefore()
{
    start();
    QVERIFY(AvvioCompletato);
    QList<QWidget *> windows;
    for (QWidget *w : Form1->findChildren<QWidget *>())
        if (w->isWindow() && !w->inherits("QMenu") && (w->windowType() == Qt::Dialog || w->windowType() == Qt::Window)) windows << w;
    QVERIFY(windows.size() > 100);
    const auto mostra = [](QWidget *w) {
        w->show();
        return QTest::qWaitForWindowExposed(w, testing_support::limiteAttesa());
    };
    // The first time, with nothing else open.
    Form1->hide();
    // Each window's first frame position, and whether it opened maximized.
    QHash<QWidget *, QPoint> prima;
    QSet<QWidget *> massimizzate;
    for (QWidget *w : std::as_const(windows)) {
        QVERIFY(mostra(w));
        prima.insert(w, w->frameGeometry().topLeft());
        if (w->isMaximized()) massimizzate.insert(w);
        w->hide();
    }
    // Again with the main window and a list open, then a third time with nothing else.
    QVERIFY(mostra(Form1));
    // A list kept open during the second pass, skipped as a window to check.
    QWidget *lista = frmGrigliaCarico;
    QVERIFY(mostra(lista));
    QStringList spostate;
    // The second pass has the main window and the list open; the end of the pass hides both, so
    // the third has nothing else open.
    for (int volta = 2; volta <= 3; ++volta) {
        for (QWidget *w : std::as_const(windows)) {
            if (w == lista) continue;
            QVERIFY(mostra(w));
            // The position and the maximized state must match the first time.
            if (w->frameGeometry().topLeft() != prima.value(w) || w->isMaximized() != massimizzate.contains(w))
                spostate << QString("%1 \"%2\", time %3: %4,%5%8 then %6,%7%9")
                                .arg(w->objectName(), w->windowTitle())
                                .arg(volta)
                                .arg(prima.value(w).x())
                                .arg(prima.value(w).y())
                                .arg(w->frameGeometry().x())
                                .arg(w->frameGeometry().y())
                                .arg(massimizzate.contains(w) ? " maximized" : "", w->isMaximized() ? " maximized" : "");
            w->hide();
        }
        lista->hide();
        Form1->hide();
    }
    QVERIFY2(spostate.isEmpty(), qPrintable(spostate.join('\n')));
    // Moved by the user, it opens there next time.
    QWidget *editor = frmModificaCaricoRighe;
    QVERIFY(mostra(editor));
    // A move of 13 pixels left and 17 down from where it first opened.
    const QPoint lasciata = prima.value(editor) + QPoint(-13, 17);
    editor->move(lasciata);
    // The window manager moves windows asynchronously, so the position is awaited.
    QTRY_COMPARE_WITH_TIMEOUT(editor->frameGeometry().topLeft(), lasciata, testing_support::limiteAttesa());
    editor->hide();
    QVERIFY(mostra(editor));
    // Shown again, it opens where it was left, not where it first opened.
    QCOMPARE(editor->frameGeometry().topLeft(), lasciata);
    editor->hide();
}

// Every amount a window shows, in a grid or in a box, has two decimals as the prints write it:
// the invoice's totals and instalments, the quote's totals, the instalments to pay, the
// schedule and the cash book.
void TestStartup::amountsShownWithTwoDecimalsInEveryWindow()
{
    start();
    QVERIFY(AvvioCompletato);
    for (const char *sql :
         {"insert into fattura (ID, Carico, FattNota, Cliente_ID, Cliente, Num, Data, TotImponibile, TotImposta, TotFattura) values "
          "(50, False, False, 7, 'Rossi', 12, #1/10/2026#, 295.5, 65.01, 360.51)",
          "insert into FatturaScadenze (Id, Fattura_ID, Cliente_id, Tipo, Importo, DataScadenza, Operazione, Pagato) values "
          "(501, 50, 7, 'F', 178, #2/28/2026#, '1° Rata fattura 12 del 10/01/2026', False)",
          "insert into FatturaScadenze (Id, Fattura_ID, Cliente_id, Tipo, Importo, DataScadenza, Operazione, Pagato) values "
          "(502, 50, 7, 'F', 4.9, #3/31/2026#, '2° Rata fattura 12 del 10/01/2026', False)",
          "insert into finanzia (Data, Operazione, Entrata, Uscita, Storico) values (#3/1/2026#, 'Incasso fattura 12', 178, 0, False)",
          "insert into PreventiTestata (ID, Numero, Cliente_ID, Cliente, Data, TotImponibile, TotImposta, TotalePreventivo) values "
          "(60, 3, 7, 'Rossi', #2/1/2026#, 295.5, 65.01, 360.51)"})
        preparaDati(conn(), sql);
    // The instalments of customer 7 to pay, and the customers' schedule, are loaded.
    QVERIFY(frmPagaFatture->prepara(pagamenti::Parte::Cliente, 7));
    frmScadenziario->preparaVista(scadenziario::Vista::ScadenzeClienti);
    QList<QWidget *> windows = {Form1};
    for (QWidget *w : Form1->findChildren<QWidget *>())
        if (w->isWindow() && !w->inherits("QMenu") && w->windowType() != Qt::ToolTip && w->windowType() != Qt::Popup) windows << w;
    QHash<QString, QSet<QString>> mostrati;
    QStringList senzaDecimali;
    // An empty text or an amount with '.' between thousands and ',' before two decimals:
    // "1.234,50" matches, "4,9" and "178" do not.
    const QRegularExpression dueDecimali("^(-?\\d{1,3}(\\.\\d{3})*,\\d\\d)?$");
    for (QWidget *w : windows) {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w, testing_support::limiteAttesa()));
        // What the window shows on any page.
        const QSet<QString> testi = importiMostrati(w);
        for (const QString &t : testi)
            if (!dueDecimali.match(t).hasMatch()) senzaDecimali << QString("%1: \"%2\"").arg(w->objectName(), t);
        // Values gathered per window name, for the list of expected values below.
        mostrati[w->objectName()] += testi;
        w->hide();
    }
    QVERIFY2(senzaDecimali.isEmpty(), qPrintable(senzaDecimali.join('\n')));
    // A window and a value it must show; Form5 shows the cash book's zero outgoing amount as
    // "0,00".
    const QList<std::pair<const char *, const char *>> attesi = {
        {"Form7", "295,50"},          {"Form7", "360,51"},          {"Form7", "178,00"},          {"Form7", "4,90"},
        {"frmPreventivi", "295,50"},  {"frmPreventivi", "360,51"},  {"frmPagaFatture", "178,00"}, {"frmPagaFatture", "4,90"},
        {"frmScadenziario", "178,00"}, {"frmScadenziario", "4,90"}, {"Form5", "178,00"},          {"Form5", "0,00"},
    };
    QStringList mancanti;
    for (const auto &[finestra, testo] : attesi)
        if (!mostrati.value(finestra).contains(testo))
            mancanti << QString("%1: \"%2\" not among %3").arg(finestra, testo, QStringList(mostrati.value(finestra).values()).join(", "));
    QVERIFY2(mancanti.isEmpty(), qPrintable(mancanti.join('\n')));
}

// On a system in English the calendar, the date boxes and the file dialogs still speak Italian.
void TestStartup::speaksItalianWhateverTheSystemLanguage()
{
    // The system default, restored before the comparisons so later tests are not affected.
    const QLocale sistema;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Loaded while English is the default, as on a system in English.
    ui::caricaTraduzioniItaliane();
    // Made while English is the default, to see that it still takes Italian.
    QCalendarWidget calendario;
    const QLocale l = calendario.locale();
    QLocale::setDefault(sistema);
    // Italian month and day names.
    QCOMPARE(l.monthName(3), QStringLiteral("marzo"));
    QCOMPARE(l.dayName(1), QStringLiteral("lunedì"));
    QCOMPARE(l.toString(QDate(2026, 3, 15), QLocale::LongFormat), QStringLiteral("domenica 15 marzo 2026"));
    // The file dialog's captions are translated too.
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Save As"), QStringLiteral("Salva come"));
}

// The text the file chooser shows, in its detail view of `cartella`, in `colonna` of the entry
// `nome` (empty while the entry is not listed).
static QString testoNelDialogo(const QString &cartella, const QString &nome, int colonna)
{
    QFileDialog dialogo(nullptr, "Apri", cartella);
    // The Qt dialog, not the platform's, so its tree view exists to read.
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    ui::dateItalianeNelDialogo(dialogo);
    dialogo.setViewMode(QFileDialog::Detail);
    dialogo.show();
    // Its detail view, found by object name; without it the text is empty.
    auto *vista = dialogo.findChild<QTreeView *>("treeView");
    if (!vista) return QString();
    QString testo;
    const auto trovato = [&] {
        const QAbstractItemModel *m = vista->model();
        // Scans the rows under the view's root for the entry whose first column is the name.
        for (int r = 0; r < m->rowCount(vista->rootIndex()); ++r) {
            if (m->index(r, 0, vista->rootIndex()).data().toString() != nome) continue;
            testo = m->index(r, colonna, vista->rootIndex()).data().toString();
            return true;
        }
        return false;
    };
    // The file system model fills in asynchronously, so the lookup is retried for up to five
    // seconds, after which the result is empty.
    if (!QTest::qWaitFor(trovato, 5000)) return {};
    return testo;
}

// The file chooser's dates as an Italian office writes them, whatever the system's language
// (English month names on a server set to English or to nothing).
void TestStartup::fileChooserDatesInItalian()
{
    QTemporaryDir cartella;
    QFile file(cartella.filePath("fattura.xml"));
    // Written with a little content, then closed.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<x/>");
    file.close();
    // Reopened, as setting the file time needs an open file.
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A fixed modification time, compared below.
    QVERIFY(file.setFileTime(QDateTime(QDate(2026, 3, 15), QTime(10, 30)), QFileDevice::FileModificationTime));
    file.close();
    // The detail view's date column shows day/month/year and 24-hour time.
    QCOMPARE(testoNelDialogo(cartella.path(), "fattura.xml", 3), QStringLiteral("15/03/2026 10:30"));
}

// The chooser's "Tipo" column names a folder in Italian, as every other caption of the dialog.
void TestStartup::fileChooserFolderTypeInItalian()
{
    const QLocale sistema;
    // An English default, as on a system in English, then restored before the comparison.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ui::caricaTraduzioniItaliane();
    QTemporaryDir cartella;
    QVERIFY(QDir(cartella.path()).mkdir("Fatture 2026"));
    // The type column of the folder.
    const QString tipo = testoNelDialogo(cartella.path(), "Fatture 2026", 2);
    QLocale::setDefault(sistema);
    QCOMPARE(tipo, QStringLiteral("Cartella"));
}

#include "moc_tst_startup.cpp"
