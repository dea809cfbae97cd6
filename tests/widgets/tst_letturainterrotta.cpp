#include "tst_letturainterrotta.h"

#include "db/Attesa.h"
#include "db/DataSource.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "support/TestSupport.h"
#include "widgets/DBGrid.h"

#include <QScopeGuard>
#include <QTest>
#include <functional>
#include <memory>
#include <utility>

using namespace testing_support;

namespace letturainterrotta {

constexpr int kClientiInterrotti = 730; // the pages 200, 200, then 400 of which 330 remain

// The customers' list read by pages in a grid.
struct ElencoInterrotto {
    ElencoInterrotto()
    {
        database.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                     "INSERT INTO Clienti (NominativoVisualizzato, Citta) SELECT 'Cliente ' || ((i * 389) % %1), "
                                     "CASE WHEN i % 20 = 0 THEN NULL ELSE 'Citta ' || (i % 37) END FROM n")
                          .arg(kClientiInterrotti));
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
    // The keys of the rows the list holds, in the order it shows them.
    QList<qint64> chiaviTenute()
    {
        QList<qint64> out;
        const int id = clienti.fieldIndex("ID");
        for (int i = 0; i < clienti.righeInVista(); ++i) out << clienti.valueAt(i, id).toLongLong();
        return out;
    }
    void mostra(const QString &ordine)
    {
        clienti.open();
        if (!ordine.isEmpty()) clienti.setSort(ordine);
        griglia.setDataSource(&source);
        griglia.resize(500, 300);
        griglia.show();
    }

    Seams seams;
    TestDatabase database{TestDatabase::WithSchema};
    QString sql = QStringLiteral("select * from Clienti order by NominativoVisualizzato"); // the shared customers' list
    db::Query clienti{&database.conn()};
    db::DataSource source{&clienti};
    ui::DBGrid griglia;
};
std::unique_ptr<ElencoInterrotto> g_elenco;

// "Annulla" on the note of a long read, given as soon as the read is told to the window (at its
// first count of rows, db::AttesaFlusso): the read ends part way, whatever the machine's speed.
// `guarda` looks at the window first, as a repaint during the wait does.
class AnnullaLaLettura final : public db::OsservatoreAttesa {
public:
    explicit AnnullaLaLettura(std::function<void()> guarda) : m_guarda(std::move(guarda)) {}
    void inizio(db::MotivoAttesa motivo) override { m_lettura = motivo == db::MotivoAttesa::Lettura; }
    void passo() override
    {
        if (!m_lettura) return;
        if (m_guarda) m_guarda();
        db::richiediFineAttesa();
    }
    void fine() override { m_lettura = false; }

private:
    std::function<void()> m_guarda;
    bool m_lettura = false;
};

// What `leggi` was refused with, the read ended by the user. A wait of the same action is told
// first, so that the read is told at once rather than after its first moment.
QString annullataDurante(const std::function<void()> &leggi, std::function<void()> guarda = {})
{
    AnnullaLaLettura nota(std::move(guarda));
    db::setOsservatoreAttesa(&nota);
    const auto togli = qScopeGuard([] { db::setOsservatoreAttesa(nullptr); });
    db::AmbitoAttesa azione;
    db::pausa(db::Attesa::kPrimoIstanteMs + 50, db::MotivoAttesa::Server);
    return erroreDi(leggi);
}

} // namespace letturainterrotta

using namespace letturainterrotta;

void TestLetturaInterrotta::init() { g_elenco = std::make_unique<ElencoInterrotto>(); }

void TestLetturaInterrotta::cleanup()
{
    if (g_elenco) QVERIFY2(g_elenco->seams.dialogs.clean(), qPrintable(g_elenco->seams.dialogs.report()));
    g_elenco.reset();
}

void TestLetturaInterrotta::paginaInterrotta_data()
{
    QTest::addColumn<QString>("ordine");
    QTest::addColumn<bool>("indietro");
    QTest::newRow("next page") << QString() << false;
    QTest::newRow("next page, sorted by city") << "Citta DESC" << false;
    QTest::newRow("page before, after Ctrl+End") << QString() << true;
    QTest::newRow("page before, after Ctrl+End, sorted by city") << "Citta DESC" << true;
}

void TestLetturaInterrotta::paginaInterrotta()
{
    QFETCH(QString, ordine);
    QFETCH(bool, indietro);
    ElencoInterrotto &e = *g_elenco;
    const QList<qint64> intere = e.chiaviIntere(ordine);
    QCOMPARE(intere.size(), kClientiInterrotti);
    e.mostra(ordine);
    // Two pages held, at the list's start or (Ctrl+End, then scrolled up) at its end; the next
    // one is of 400 rows, of which 330 remain.
    if (indietro) {
        QTest::keyClick(&e.griglia, Qt::Key_End, Qt::ControlModifier);
        QVERIFY(e.clienti.leggiRighePrecedenti());
    } else {
        QVERIFY(e.clienti.leggiAltreRighe());
    }
    QCOMPARE(e.clienti.righeInVista(), 400);
    const QString rifiuto = annullataDurante([&] { indietro ? e.clienti.leggiRighePrecedenti() : e.clienti.leggiAltreRighe(); });
    QCOMPARE(rifiuto, db::messaggioAttesaAnnullata());
    QVERIFY(!db::fineAttesaRichiesta());
    // The grid shows the rows the list holds, each in its place in the list.
    const QList<qint64> tenute = e.chiaviTenute();
    QCOMPARE(e.griglia.model()->rowCount(), tenute.size());
    const qsizetype inizio = intere.indexOf(tenute.value(0));
    QVERIFY(inizio >= 0);
    QCOMPARE(tenute, intere.mid(inizio, tenute.size()));
    // A row of the page that did not come is read when looked for by its key.
    const qint64 cercata = indietro ? intere.at(inizio - 1) : intere.at(inizio + tenute.size());
    QVERIFY(e.clienti.locate("ID", cercata));
    QCOMPARE(e.clienti.fieldByName("ID").asLargeInt(), cercata);
    // Read on to both ends: every row of the list, once, in the list's order, in the grid too.
    while (e.clienti.restanoInCima()) QVERIFY(e.clienti.leggiRighePrecedenti());
    while (e.clienti.restanoInFondo()) QVERIFY(e.clienti.leggiAltreRighe());
    QCOMPARE(e.chiaviTenute(), intere);
    QCOMPARE(e.griglia.model()->rowCount(), kClientiInterrotti);
}

// A row added while rows remain unread ("Aggiungi") stands after those read and stays the
// current one when the next page ends part way, its rows put before it.
void TestLetturaInterrotta::rigaAggiuntaResta()
{
    ElencoInterrotto &e = *g_elenco;
    e.mostra(QString());
    QVERIFY(e.clienti.leggiAltreRighe());
    e.clienti.append();
    e.clienti.fieldByName("NominativoVisualizzato").setAsString(QStringLiteral("Aggiunto ora"));
    QVERIFY2(e.clienti.post(), qPrintable(e.clienti.lastError()));
    const qint64 nuovo = e.clienti.fieldByName("ID").asLargeInt();
    QVERIFY(e.clienti.correnteInCoda());
    QCOMPARE(annullataDurante([&] { e.clienti.leggiAltreRighe(); }), db::messaggioAttesaAnnullata());
    QVERIFY(e.clienti.righeInVista() > 401);
    QCOMPARE(e.clienti.fieldByName("ID").asLargeInt(), nuovo);
    QCOMPARE(e.clienti.currentIndex(), e.clienti.righeInVista() - 1);
    QCOMPARE(e.griglia.model()->rowCount(), e.clienti.righeInVista());
}

// "Ricarica" of a list the pages cannot hold by key (its SQL names no key: its first page, then
// every row) ended part way: while the read waits the list offers none of the rows it is giving
// up (a window repainted then would read rows gone), and the refusal leaves the list closed, its
// grid empty, until it is read again whole.
void TestLetturaInterrotta::ricaricaInterrotta()
{
    ElencoInterrotto &e = *g_elenco;
    e.clienti.close();
    e.clienti.setSql(QStringLiteral("select NominativoVisualizzato, Citta from Clienti order by NominativoVisualizzato"));
    e.mostra(QString());
    QCOMPARE(e.griglia.model()->rowCount(), kClientiInterrotti);
    int offerte = -1;
    const QString rifiuto = annullataDurante([&] { e.clienti.requery(); }, [&] { offerte = e.clienti.righeInVista(); });
    QCOMPARE(rifiuto, db::messaggioAttesaAnnullata());
    QCOMPARE(offerte, 0);
    QVERIFY(!e.clienti.isActive());
    QCOMPARE(e.griglia.model()->rowCount(), 0);
    e.clienti.requery();
    QCOMPARE(e.clienti.righeInVista(), kClientiInterrotti);
    QCOMPARE(e.griglia.model()->rowCount(), kClientiInterrotti);
}

#include "moc_tst_letturainterrotta.cpp"
