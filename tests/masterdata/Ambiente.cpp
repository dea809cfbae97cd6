#include "Ambiente.h"

#include <QUrl>

#include "app/Forms.h"
#include "app/Frm1.h"
#include "data/DB.h"
#include "db/Query.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <memory>

using namespace testing_support;

namespace ambiente {

namespace {

std::unique_ptr<QTemporaryDir> g_cartella;
std::unique_ptr<Seams> g_seams;
std::unique_ptr<TestDatabase> g_server; // the program's database on the tests' server
int g_chiusureForzate = 0;


} // namespace

void avvia()
{
    g_seams.reset(); // a cleanup that stopped early leaves its doubles installed
    g_cartella = std::make_unique<QTemporaryDir>();
    g_seams = std::make_unique<Seams>(g_cartella->path());
    g_chiusureForzate = 0;
    QDir(g_cartella->path()).mkpath(QStringLiteral("aiuto"));
    QFile pagina(QDir(g_cartella->path()).filePath(QStringLiteral("aiuto/index.html")));
    QVERIFY(pagina.open(QIODevice::WriteOnly));
    pagina.close();
    // The program's own database is there already, as the user finds it after the first start:
    // a copy of the template, not a new schema per test. On the server, a database made from it
    // that percorso.txt names, as "Lavora in Rete" leaves it.
    g_server.reset();
    if (suServer()) {
        g_server = std::make_unique<TestDatabase>(TestDatabase::WithSchema);
        g_server->conn().close();
        QFile percorso(QDir(g_cartella->path()).filePath(QStringLiteral("percorso.txt")));
        QVERIFY(percorso.open(QIODevice::WriteOnly));
        percorso.write(g_server->path().toUtf8() + '\n');
    } else {
        QVERIFY(QFile::copy(percorsoModello(), QDir(g_cartella->path()).filePath(QStringLiteral("archivio.db"))));
    }
    AvvioCompletato = false;
    CreaForms();
    sorvegliaTransazioni(&form_DB->Connessione);
    Form1->terminaApplicazione = [] {};
    Form1->FormActivate();
    QVERIFY(AvvioCompletato);
}

void chiudi()
{
    sorvegliaTransazioni(nullptr);
    DistruggiForms();
    const bool pulito = g_seams->dialogs.clean();
    const QString resoconto = g_seams->dialogs.report();
    g_seams.reset();
    g_cartella.reset();
    g_server.reset();
    QVERIFY2(pulito, qPrintable(resoconto));
    QCOMPARE(g_chiusureForzate, 0);
}

ScriptedDialogs &dialoghi() { return g_seams->dialogs; }
int chiusureForzate() { return g_chiusureForzate; }
ScriptedLauncher &launcher() { return g_seams->launcher; }

QVariant valore(const QString &sql) { return form_DB->Connessione.scalar(sql); }
void esegui(const QString &sql) { preparaDati(form_DB->Connessione, sql); }

void conModale(const std::function<void()> &apri, const std::function<void(QWidget *)> &azione)
{
    QObject contesto; // a window that never opened must not leave the action to a later test
    bool eseguita = false;
    // A window the action left open is closed (counted when the test had not failed already),
    // never one the action is still driving however long it takes.
    ModaliAbbandonate salvagente;
    QTimer::singleShot(0, &contesto, [&] {
        eseguita = true;
        const ModaliAbbandonate::Azione inCorso(salvagente);
        QWidget *w = QApplication::activeModalWidget();
        QVERIFY2(w, "nessuna finestra modale aperta");
        azione(w);
    });
    apri();
    g_chiusureForzate += salvagente.chiuse();
    QVERIFY2(eseguita, "la finestra modale non si è aperta");
}

QStringList didascalie(QToolBar *barra, bool soloVisibili)
{
    QStringList testi;
    for (QAction *a : barra->actions()) {
        auto *b = qobject_cast<QToolButton *>(barra->widgetForAction(a));
        if (b && (!soloVisibili || a->isVisible())) testi << b->text();
    }
    return testi;
}

QString guida(int contesto)
{
    QUrl url = QUrl::fromLocalFile(QDir(g_cartella->path()).filePath(QStringLiteral("aiuto/index.html")));
    if (contesto > 0) url.setFragment(QStringLiteral("contesto%1").arg(contesto));
    return url.toString();
}

} // namespace ambiente

void ambiente::scegliVoce(QComboBox *box, const QString &testo)
{
    const int i = box->findText(testo);
    QVERIFY2(i >= 0, qPrintable(testo));
    box->setCurrentIndex(i);
    Q_EMIT box->activated(i);
}

void ambiente::scriviEEsci(QLineEdit *box, const QString &testo)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, testo);
    QTest::keyClick(box, Qt::Key_Tab);
}

bool ambiente::scegliComune(QComboBox *lookup, const QString &comune, const QString &provincia)
{
    db::Query *comuni = form_DB->Table8;
    for (int i = 0; i < lookup->count(); ++i) {
        if (lookup->itemText(i) != comune || comuni->valueAt(i, comuni->fieldIndex("Provincia")).toString() != provincia) continue;
        lookup->setCurrentIndex(i);
        Q_EMIT lookup->activated(i);
        return true;
    }
    return false;
}
