#include "tst_longreports.h"

#include "ArchivioStampa.h"
#include "Layout.h"
#include "Program.h"
#include "PreviewWindow.h"
#include "Progress.h"
#include "Request.h"
#include "Template.h"
#include "common/Decimale.h"
#include "data/services/Stampe.h"
#include "db/DbError.h"
#include "db/Connection.h"
#include "db/Engine.h"
#include "db/ViaggiServer.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QPdfWriter>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using namespace testing_support;

namespace {

#define VERIFY_LONG_TEXT(text, part) QVERIFY2((text).contains(part), qPrintable(QStringLiteral("missing \"%1\" in:\n%2").arg(part, text)))

using ArchivioLunghi = ArchivioStampa;
std::unique_ptr<ArchivioLunghi> aLunghi;

QString euro(const common::Decimale &d)
{
    static const QLocale it(QLocale::Italian, QLocale::Italy);
    return it.toString(d.toDouble(), 'f', 2);
}

// A report of the template `text` on `rows` of the columns named, every column a text but
// `Importo` (an amount) and `Progressivo` (a whole number).
stampa::ReportData righe(const QStringList &columns, const QList<QVariantList> &rows)
{
    stampa::ReportData d;
    d.header = false;
    d.printDate = QDate(2026, 3, 15);
    d.main.present = true;
    for (const QString &c : columns)
        d.main.addColumn(c, c == u"Importo" ? db::FieldType::Float : c == u"Progressivo" ? db::FieldType::Integer : db::FieldType::Text);
    for (const QVariantList &r : rows) d.main.rows.emplace_back(std::vector<QVariant>(r.begin(), r.end()));
    return d;
}

// The point size each text is laid out with (the last time it appears), page by page.
QHash<QString, double> dimensioni(const stampa::Template &t, const stampa::ReportData &d)
{
    QTemporaryDir dir;
    QPdfWriter device(dir.filePath(QStringLiteral("misura.pdf")));
    stampa::setupDevice(&device, t);
    QHash<QString, double> out;
    stampa::layoutReport(t, d, &device, [&](const stampa::Page &page, int, int) {
        for (const stampa::PageItem &i : page.items)
            if (i.kind == stampa::PageItem::Text) out.insert(i.text, i.font.pointSizeF());
    });
    return out;
}

// ---- every template filled with rows whose amounts are in the hundreds of millions ----

void partsFields(const std::vector<stampa::TextTemplate::Part> &parts, QHash<QString, stampa::Format> &out)
{
    for (const auto &p : parts) {
        if (p.kind == stampa::TextTemplate::Part::Field && !out.contains(p.text.toLower())) out.insert(p.text.toLower(), p.format.kind);
        partsFields(p.parts, out);
    }
}

// What each field a template names is for, and so which value it gets.
struct Ruoli {
    QHash<QString, stampa::Format> formati; // lower-case field -> a format it is printed with
    QStringList totali, gruppi, collegamenti, soloSe, escludiSe, documento, calcoli, nomiCalcoli;
    // Fields given a value of their own in place of the one their role or format gives.
    QHash<QString, std::pair<QVariant, db::FieldType>> propri;

    explicit Ruoli(const stampa::Template &t)
    {
        auto low = [](const QStringList &l) {
            QStringList o;
            for (const QString &s : l) o << s.toLower();
            return o;
        };
        for (const stampa::Calc &c : t.calcs) {
            calcoli << low(c.expression.names());
            nomiCalcoli << c.name.toLower();
        }
        documento = low(t.documentBy.fields());
        for (const stampa::Block &b : t.blocks) {
            for (const stampa::Column &c : b.columns) {
                const QString bare = c.value.bareField().toLower();
                if (!bare.isEmpty() && c.format.kind != stampa::Format::Auto) formati.insert(bare, c.format.kind);
                partsFields(c.value.parts, formati);
            }
            for (const stampa::Entry &e : b.entries) partsFields(e.text.parts, formati);
            totali << low(b.totals);
            gruppi << low(b.groupBy.fields());
            if (!b.linkParent.isEmpty()) collegamenti << b.linkParent.toLower() << b.linkChild.toLower();
            if (!b.onlyIf.isEmpty()) soloSe << b.onlyIf.toLower();
            if (!b.skipIf.isEmpty()) escludiSe << b.skipIf.toLower();
        }
    }

    // The amount of total `k`: each total column its own, so that one whole number cannot
    // stand for another broken one.
    static common::Decimale importo(int k)
    {
        return *common::Decimale::daTesto(QStringLiteral("329218107.03")) - common::Decimale(qint64(k)) * *common::Decimale::daTesto(QStringLiteral("1111111.11"));
    }

    // Row `r` (of three) of field `name`: `grandi` gives the amounts a calculation reads big ones.
    QVariant valore(const QString &name, int r, bool grandi, db::FieldType *type) const
    {
        const QString n = name.toLower();
        const stampa::Format f = formati.value(n, stampa::Format::Auto);
        *type = db::FieldType::Text;
        if (f == stampa::Format::YesNo) {
            *type = db::FieldType::Boolean;
            return 0;
        }
        // Two groups, the first of two rows; a detail's rows linked alike.
        if (gruppi.contains(n) || collegamenti.contains(n)) return r < 2 ? QStringLiteral("Gruppo A") : QStringLiteral("Gruppo B");
        if (soloSe.contains(n)) return QStringLiteral("X");
        if (escludiSe.contains(n)) return QVariant();
        if (documento.contains(n)) return QStringLiteral("Documento");
        if (propri.contains(n)) {
            *type = propri.value(n).second;
            return propri.value(n).first;
        }
        if (totali.contains(n)) {
            *type = db::FieldType::Float;
            return importo(int(totali.indexOf(n))).toDouble();
        }
        if (calcoli.contains(n) || f == stampa::Format::Money || f == stampa::Format::Number || f == stampa::Format::Price) {
            *type = db::FieldType::Float;
            return grandi ? importo(0).toDouble() : 2.0;
        }
        if (f == stampa::Format::Date) return QStringLiteral("2026-03-10 00:00:00");
        return QStringLiteral("Testo");
    }
};

// The data sets the template reads: every field it names (asked of the program's own check, one
// at a time), three rows each.
stampa::ReportData datiPer(const stampa::Template &t, const Ruoli &ruoli, bool grandi)
{
    QStringList campi[3];
    QStringList ditta;
    bool presenti[3] = {true, false, false};
    static const QRegularExpression manca(QStringLiteral("usa il campo \"([^\"]+)\", che (.+) non contiene"));
    static const QRegularExpression sorgente(QStringLiteral("stampa (.+), ma la richiesta"));
    auto indice = [](const QString &s) { return s.contains(QStringLiteral("sottoreport 1")) ? 1 : s.contains(QStringLiteral("sottoreport 2")) ? 2 : 0; };
    stampa::ReportData d;
    for (int guard = 0; guard < 300; ++guard) {
        d = stampa::ReportData();
        d.header = false;
        d.printDate = QDate(2026, 3, 15);
        stampa::DataSet *sets[3] = {&d.main, &d.sub1, &d.sub2};
        for (int s = 0; s < 3; ++s) {
            sets[s]->present = presenti[s];
            std::vector<QVariant> rows[3];
            for (const QString &c : campi[s]) {
                db::FieldType type = db::FieldType::Text;
                for (int r = 0; r < 3; ++r) rows[r].push_back(ruoli.valore(c, r, grandi, &type));
                sets[s]->addColumn(c, type);
            }
            if (presenti[s])
                for (auto &r : rows) sets[s]->rows.emplace_back(r);
        }
        for (const QString &c : ditta) d.company.insert(c, QStringLiteral("Testo"));
        try {
            stampa::checkFields(t, d);
            return d;
        } catch (const stampa::ReportError &e) {
            const auto m = manca.match(e.message());
            const auto s = sorgente.match(e.message());
            if (m.hasMatch() && m.captured(1).startsWith(QStringLiteral("ditta."), Qt::CaseInsensitive)) ditta << m.captured(1).mid(6).toLower();
            else if (m.hasMatch()) campi[indice(m.captured(2))] << m.captured(1);
            else if (s.hasMatch()) presenti[indice(s.captured(1))] = true;
            else throw;
        }
    }
    return d;
}

// The value of field `name` in every row: the query's or, for a calculation, computed on the
// rows' values (all rows alike but for their group); empty when it is no amount to look for.
std::optional<common::Decimale> valoreRiga(const stampa::Template &t, const Ruoli &ruoli, const QString &name, bool grandi)
{
    QHash<QString, double> v;
    v.insert(QStringLiteral("parametro"), 0); // the request's, none here
    if (!ruoli.nomiCalcoli.contains(name.toLower())) {
        db::FieldType type;
        const QVariant x = ruoli.valore(name, 0, grandi, &type);
        if (type != db::FieldType::Float || x.toDouble() == 0) return std::nullopt;
        return common::Decimale::daDouble(x.toDouble());
    }
    for (const stampa::Calc &c : t.calcs) {
        stampa::Expression::Context ctx;
        ctx.rows = 3;
        ctx.value = [&](const QString &n, int) {
            if (v.contains(n.toLower())) return v.value(n.toLower());
            db::FieldType type;
            return ruoli.valore(n, 0, grandi, &type).toDouble();
        };
        v.insert(c.name.toLower(), c.expression.evaluate(ctx, 0));
    }
    const double x = v.value(name.toLower());
    // Past a double's exact cents, or nothing to see: not looked for.
    if (x == 0 || std::fabs(x) >= 1e12) return std::nullopt;
    return common::Decimale::daDouble(x).centesimi();
}

// The totals and subtotals a template's tables print for those rows, formatted as amounts.
QStringList totaliAttesi(const stampa::Template &t, const Ruoli &ruoli, bool grandi)
{
    QStringList attesi;
    auto blank = [&](const QString &f) {
        db::FieldType type;
        const QVariant x = ruoli.valore(f, 0, grandi, &type);
        return x.isNull() || x.toString().isEmpty() || x.toString() == u"0";
    };
    for (const stampa::Block &b : t.blocks) {
        if (b.totals.isEmpty() || !b.vatFields.isEmpty()) continue;
        // Rows the table leaves out leave no total to look for.
        if ((!b.onlyIf.isEmpty() && blank(b.onlyIf)) || (!b.skipIf.isEmpty() && !blank(b.skipIf))) continue;
        // Two groups when its key takes two values (a yes/no key takes one: its total is the grand
        // total); a detail prints under each row or group of its parent, linked alike.
        bool twoGroups = b.kind == stampa::Block::Detail;
        for (const QString &g : b.groupBy.fields()) {
            db::FieldType type;
            twoGroups = twoGroups || ruoli.valore(g, 0, grandi, &type) != ruoli.valore(g, 2, grandi, &type);
        }
        for (const QString &f : b.totals) {
            bool money = false;
            for (const stampa::Column &c : b.columns)
                money = money || (c.value.bareField().compare(f, Qt::CaseInsensitive) == 0 && c.format.kind == stampa::Format::Money);
            const auto v = valoreRiga(t, ruoli, f, grandi);
            if (!money || !v) continue;
            if (twoGroups) attesi << euro(*v * 2) << euro(*v);
            if (b.kind != stampa::Block::Detail && (!twoGroups || !b.summary)) attesi << euro(*v * 3);
        }
    }
    // Boxes: an amount of the rows (a document's total), or a calculation's.
    for (const stampa::Block &b : t.blocks)
        for (const stampa::Entry &e : b.entries) {
            if (e.kind != stampa::Entry::Total && e.kind != stampa::Entry::Field) continue;
            const QString f = e.text.bareField();
            const auto &p = e.text.parts;
            const bool money = p.size() == 1 && (p[0].kind == stampa::TextTemplate::Part::Field ? p[0].format.kind : p[0].parts.empty() ? stampa::Format::Auto : p[0].parts[0].format.kind) == stampa::Format::Money;
            if (f.isEmpty() || !money) continue;
            if (const auto v = valoreRiga(t, ruoli, f, grandi)) attesi << euro(*v);
        }
    attesi.removeDuplicates();
    return attesi;
}

// ---- every template's numbers, codes, plates and dates at the size of a large archive ----

void campiColonna(const std::vector<stampa::TextTemplate::Part> &parts, stampa::Format colonna, QList<std::pair<QString, stampa::Format>> &out)
{
    for (const auto &p : parts) {
        if (p.kind == stampa::TextTemplate::Part::Field) out.append({p.text, p.format.kind == stampa::Format::Auto ? colonna : p.format.kind});
        campiColonna(p.parts, colonna, out);
    }
}

// The values a large archive puts in the table columns of template `t` that must never break:
// protocols and whole numbers of seven digits, document numbers ("FV2026/000123"), plates,
// fourteen-letter codes, dates and amounts in the tens of millions, each field its own, given
// to `ruoli`. Returns each value as printed, with the field it is of.
QList<std::pair<QString, QString>> valoriLunghi(const stampa::Template &t, Ruoli &ruoli)
{
    static const QLocale it(QLocale::Italian, QLocale::Italy);
    QList<std::pair<QString, QString>> attesi;
    int k = 0;
    for (const stampa::Block &b : t.blocks) {
        if (b.kind != stampa::Block::Table && b.kind != stampa::Block::Detail) continue;
        for (const stampa::Column &c : b.columns) {
            QList<std::pair<QString, stampa::Format>> campi;
            campiColonna(c.value.parts, c.format.kind, campi);
            for (const auto &[nome, formato] : campi) {
                const QString n = nome.toLower();
                // The fields that shape the report keep the values that give it its groups and rows.
                if (n.startsWith(QStringLiteral("ditta.")) || ruoli.propri.contains(n) || ruoli.gruppi.contains(n)
                    || ruoli.collegamenti.contains(n) || ruoli.soloSe.contains(n) || ruoli.escludiSe.contains(n)
                    || ruoli.documento.contains(n) || ruoli.totali.contains(n) || ruoli.nomiCalcoli.contains(n))
                    continue;
                QVariant v;
                QString stampato;
                db::FieldType tipo = db::FieldType::Text;
                if (formato == stampa::Format::Date) {
                    const QDate d = QDate(2026, 3, 10).addDays(k);
                    v = d.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
                    stampato = d.toString(QStringLiteral("dd/MM/yyyy"));
                } else if (formato == stampa::Format::Money || formato == stampa::Format::Price) {
                    const double x = 99999999.99 - k;
                    v = x;
                    tipo = db::FieldType::Float;
                    stampato = it.toString(x, 'f', 2);
                } else if (formato == stampa::Format::Number) {
                    v = 1048576.0 + k;
                    tipo = db::FieldType::Float;
                    stampato = it.toString(qlonglong(1048576 + k));
                } else if (formato == stampa::Format::YesNo) {
                    continue;
                } else if (n.contains(QStringLiteral("targa"))) {
                    stampato = QStringLiteral("AB%1CD").arg(123 + k);
                } else if (n.contains(QStringLiteral("progressivo")) || n == u"numeroregistrazione" || n.contains(QStringLiteral("protocollo"))) {
                    v = qlonglong(1048576 + k);
                    tipo = db::FieldType::Integer;
                    stampato = QString::number(1048576 + k);
                } else if (n.startsWith(QStringLiteral("cod")) || n == u"partitaiva" || n == u"iva" || n == u"matricola" || n == u"pin"
                           || n == u"numtelaio") {
                    stampato = QStringLiteral("ART-%1").arg(12345678 + k, 10, 10, QChar(u'0'));
                } else if (n.startsWith(QStringLiteral("num")) || n.endsWith(QStringLiteral("numero"))) {
                    stampato = QStringLiteral("FV2026/%1").arg(123 + k, 6, 10, QChar(u'0'));
                } else {
                    continue;
                }
                if (!v.isValid()) v = stampato;
                ruoli.propri.insert(n, {v, tipo});
                attesi.append({stampato, nome});
                ++k;
            }
        }
    }
    return attesi;
}

// What the user met while a report ran with a display: the progress window's text, caption and
// button when "Annulla" was pressed on it, and whether a preview was shown (closed here at once,
// so that the test goes on).
struct Annullamento {
    int code = 0;
    QString seen, title, button;
    QString after;               // what the window says once "Annulla" was pressed
    bool buttonEnabledAfter = true;
    bool visibleAfter = false;
    bool previewShown = false;
};

// Runs the requested report with a display, pressing "Annulla" on the progress window the first
// time `quando` holds for its text.
Annullamento annullaQuando(const std::function<bool(const QString &)> &quando)
{
    Annullamento r;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible()) continue;
            if (auto *p = qobject_cast<QProgressDialog *>(w)) {
                if (!r.seen.isEmpty() || !quando(p->labelText())) continue;
                r.seen = p->labelText();
                r.title = p->windowTitle();
                if (auto *cancel = p->findChild<QAbstractButton *>()) {
                    r.button = cancel->text();
                    cancel->click();
                    r.after = p->labelText();
                    r.buttonEnabledAfter = cancel->isEnabled();
                    r.visibleAfter = p->isVisible();
                }
            } else if (auto *preview = qobject_cast<stampa::PreviewWindow *>(w)) {
                r.previewShown = true;
                preview->reject();
            }
        }
    });
    watch.start();
    r.code = aLunghi->run(true);
    watch.stop();
    return r;
}

} // namespace

void TestLongReports::init() { aLunghi = std::make_unique<ArchivioLunghi>(); }

void TestLongReports::cleanup()
{
    QVERIFY2(aLunghi->seams.dialogs.clean(), qPrintable(aLunghi->seams.dialogs.report()));
    aLunghi.reset();
}

// Code 9 sums receipts and payments over the whole book: on 50.000 rows the report ends (each
// sum is added up once, not once per row) and prints the exact sums and the closing balance.
void TestLongReports::cashBookOfManyRowsSumsEveryRow()
{
    aLunghi->cashBook(50000);
    aLunghi->request(9, true, 1000);
    QCOMPARE(aLunghi->run(false), 0);
    const QString text = testoPdf(aLunghi->pdf());
    VERIFY_LONG_TEXT(text, "Movimento 50000");
    VERIFY_LONG_TEXT(text, "12.500.250,00"); // 0,01 + 0,02 + ... + 500,00
    VERIFY_LONG_TEXT(text, "27.750,00");     // 25.000 x 1,11
    VERIFY_LONG_TEXT(text, "1.000,00");      // the opening balance
    VERIFY_LONG_TEXT(text, "12.473.500,00"); // 1.000 + 12.500.250 - 27.750
}

void TestLongReports::namesakesEachPrintOneGroup_data()
{
    QTest::addColumn<int>("codice");
    QTest::newRow("7 customers") << 7;
    QTest::newRow("17 suppliers") << 17;
}

// Two customers (suppliers) of one name whose documents' dates cross: each is one group of its own
// documents with its cash-book rows once, on both engines, not pieces wherever the dates cross.
void TestLongReports::namesakesEachPrintOneGroup()
{
    QFETCH(int, codice);
    if (codice == 7) {
        aLunghi->database.exec("insert into clienti (id, nominativodocumenti, nominativovisualizzato, saldoinizioanno, annullato) values "
                         "(1, 'Rossi Mario', 'Rossi Mario', 10, 0), (2, 'Rossi Mario', 'Rossi Mario', 20, 0)");
        aLunghi->database.exec("insert into fattura (id, cliente_id, num, data, carico, fattnota, totfattura) values "
                         "(1, 1, 101, '2026-01-10 00:00:00', 0, 0, 100), (2, 2, 102, '2026-02-10 00:00:00', 0, 0, 200), "
                         "(3, 1, 103, '2026-03-10 00:00:00', 0, 0, 300), (4, 2, 104, '2026-03-10 00:00:00', 0, 0, 400)");
        aLunghi->database.exec("insert into finanzia (id, data, operazione, entrata, uscita, cliente_id, fornitore_id, tipologia_id) values "
                         "(1, '2026-01-15 00:00:00', 'Movimento del primo', 100, 0, 1, 0, 1), "
                         "(2, '2026-02-15 00:00:00', 'Movimento del secondo', 200, 0, 2, 0, 1)");
    } else {
        aLunghi->database.exec("insert into fornitor (id, fornitore, saldoinizioanno, annullato) values "
                         "(1, 'Rossi Mario', 10, 0), (2, 'Rossi Mario', 20, 0)");
        aLunghi->database.exec("insert into fattura (id, fornitore_id, numerocarico, data, dataregistrazione, carico, fattnota, totfattura) "
                         "values (1, 1, '101', '2026-01-10 00:00:00', '2026-01-10 00:00:00', 1, 0, 100), "
                         "(2, 2, '102', '2026-02-10 00:00:00', '2026-02-10 00:00:00', 1, 0, 200), "
                         "(3, 1, '103', '2026-03-10 00:00:00', '2026-03-10 00:00:00', 1, 0, 300), "
                         "(4, 2, '104', '2026-03-10 00:00:00', '2026-03-10 00:00:00', 1, 0, 400)");
        aLunghi->database.exec("insert into finanzia (id, data, operazione, entrata, uscita, cliente_id, fornitore_id, tipologia_id) values "
                         "(1, '2026-01-15 00:00:00', 'Movimento del primo', 0, 100, 0, 1, 1), "
                         "(2, '2026-02-15 00:00:00', 'Movimento del secondo', 0, 200, 0, 2, 1)");
    }
    aLunghi->request(codice, true);
    QCOMPARE(aLunghi->run(false), 0);
    const QString text = testoPdf(aLunghi->pdf());
    // Each group closes with its total.
    QCOMPARE(text.count(QStringLiteral("Totale Rossi Mario")), 2);
    QCOMPARE(text.count(QStringLiteral("Movimento del primo")), 1);
    QCOMPARE(text.count(QStringLiteral("Movimento del secondo")), 1);
    // The first one's documents, then its row; the second one's, then its row.
    const qsizetype d101 = text.indexOf(QStringLiteral("n. 101")), d103 = text.indexOf(QStringLiteral("n. 103")),
                    primo = text.indexOf(QStringLiteral("Movimento del primo")), d102 = text.indexOf(QStringLiteral("n. 102")),
                    d104 = text.indexOf(QStringLiteral("n. 104")), secondo = text.indexOf(QStringLiteral("Movimento del secondo"));
    QVERIFY2(d101 >= 0 && d101 < d103 && d103 < primo && primo < d102 && d102 < d104 && d104 < secondo, qPrintable(text));
}

// Cash-book rows of one day and one description print in the order they were entered, whatever
// order the engine keeps them in (here written last to first).
void TestLongReports::cashBookRowsOfOneDayInTheOrderEntered()
{
    for (int id = 3; id >= 1; --id)
        aLunghi->database.exec(QStringLiteral("insert into finanzia (id, data, operazione, entrata, uscita, tipologia_id, note) values "
                                        "(%1, '2026-03-02 00:00:00', 'Incasso contanti', %1, 0, 1, 'Inserito per %2')")
                             .arg(id)
                             .arg(QStringList{"primo", "secondo", "terzo"}[id - 1]));
    aLunghi->request(9, true);
    QCOMPARE(aLunghi->run(false), 0);
    const QString text = testoPdf(aLunghi->pdf());
    const qsizetype primo = text.indexOf(QStringLiteral("Inserito per primo")), secondo = text.indexOf(QStringLiteral("Inserito per secondo")),
                    terzo = text.indexOf(QStringLiteral("Inserito per terzo"));
    QVERIFY2(primo >= 0 && primo < secondo && secondo < terzo, qPrintable(text));
}

void TestLongReports::everyTotalPrintsWholeOnItsLine_data()
{
    QTest::addColumn<QString>("file");
    const QDir dir(QStringLiteral(REPORTS_DIR));
    int n = 0;
    for (const QString &f : dir.entryList({QStringLiteral("*.rpt")}, QDir::Files, QDir::Name)) {
        const stampa::Template t = stampa::loadTemplate(dir.filePath(f));
        bool totals = false;
        for (const stampa::Block &b : t.blocks) totals = totals || !b.totals.isEmpty();
        for (const stampa::Block &b : t.blocks)
            for (const stampa::Entry &e : b.entries) totals = totals || e.kind == stampa::Entry::Total;
        if (!totals) continue;
        QTest::newRow(qPrintable(f)) << dir.filePath(f);
        ++n;
    }
    QVERIFY(n >= 40); // the lists, documents and cash-book prints, portrait and landscape
}

// Every total and subtotal of every template, portrait and landscape, in the hundreds of
// millions: found whole on one line of the page (`pdftotext -layout`), never "1." / "264.854,5".
void TestLongReports::everyTotalPrintsWholeOnItsLine()
{
    QFETCH(QString, file);
    const stampa::Template t = stampa::loadTemplate(file);
    const Ruoli ruoli(t);
    QStringList attesi;
    QString error;
    bool written = false;
    // Calculations read big amounts when their results stay within what the program holds.
    for (bool grandi : {true, false}) {
        try {
            const stampa::ReportData d = datiPer(t, ruoli, grandi);
            attesi = totaliAttesi(t, ruoli, grandi);
            QFile::remove(aLunghi->pdf());
            written = stampa::writePdf(t, d, aLunghi->pdf(), &error);
        } catch (const db::DbError &) {
            written = false;
        }
        if (written) break;
    }
    QVERIFY2(written, qPrintable(error));
    QVERIFY2(!attesi.isEmpty(), "no total to look for");
    const QString text = testoPdf(aLunghi->pdf());
    for (const QString &s : attesi) VERIFY_LONG_TEXT(text, s);
}

void TestLongReports::numbersAndCodesPrintWholeInEveryTemplate_data()
{
    QTest::addColumn<QString>("file");
    const QDir dir(QStringLiteral(REPORTS_DIR));
    int n = 0;
    for (const QString &f : dir.entryList({QStringLiteral("*.rpt")}, QDir::Files, QDir::Name)) {
        const stampa::Template t = stampa::loadTemplate(dir.filePath(f));
        Ruoli ruoli(t);
        if (valoriLunghi(t, ruoli).isEmpty()) continue;
        QTest::newRow(qPrintable(f)) << dir.filePath(f);
        ++n;
    }
    QVERIFY(n >= 80); // lists, documents, cash books, portrait and landscape
}

// Every template, portrait and landscape, its tables filled with the numbers, codes, plates,
// dates and amounts of a large archive: each value found whole on one line of the page
// (`pdftotext -layout`), never "FV2026/0001" above "23".
void TestLongReports::numbersAndCodesPrintWholeInEveryTemplate()
{
    if (suServer()) QSKIP("the layout reads no archive: runs as TestLongReports");
    QFETCH(QString, file);
    const stampa::Template t = stampa::loadTemplate(file);
    Ruoli ruoli(t);
    const QList<std::pair<QString, QString>> attesi = valoriLunghi(t, ruoli);
    QVERIFY(!attesi.isEmpty());
    QString error;
    const stampa::ReportData d = datiPer(t, ruoli, false);
    QVERIFY2(stampa::writePdf(t, d, aLunghi->pdf(), &error), qPrintable(error));
    const QString text = testoPdf(aLunghi->pdf());
    QStringList rotti;
    for (const auto &[valore, campo] : attesi)
        if (!text.contains(valore)) rotti << QStringLiteral("%1 (%2)").arg(valore, campo);
    QVERIFY2(rotti.isEmpty(), qPrintable(QStringLiteral("not whole: %1 in:\n%2").arg(rotti.join(QStringLiteral(", ")), text)));
}

void TestLongReports::progressWindowStopsTheReport_data()
{
    QTest::addColumn<bool>("exporting");
    QTest::addColumn<QString>("phase"); // what the window says when "Annulla" is pressed
    QTest::newRow("export, reading") << true << "Lettura dei dati";
    QTest::newRow("export, layout") << true << "Impaginazione: riga";
    QTest::newRow("export, writing") << true << "Preparazione delle pagine:";
    // Before its first page is whole: the preview then opens on it (TestPreview stops it there).
    QTest::newRow("preview, layout") << false << "Impaginazione: riga";
}

// A long report shows at once a small window saying how far it is; "Annulla" stops it: no
// file, no preview, no message, and the program says it was stopped by its exit code.
void TestLongReports::progressWindowStopsTheReport()
{
    QFETCH(bool, exporting);
    QFETCH(QString, phase);
    aLunghi->cashBook(3000);
    aLunghi->request(9, exporting);

    const Annullamento r = annullaQuando([&](const QString &testo) { return testo.contains(phase); });
    QVERIFY2(!r.seen.isEmpty(), qPrintable(QStringLiteral("the window never said \"%1\"").arg(phase)));
    QCOMPARE(r.title, QStringLiteral("Stampa"));
    QCOMPARE(r.button, QStringLiteral("Annulla"));
    VERIFY_LONG_TEXT(r.seen, "Preparazione della stampa in corso");
    // The stop is taken at once: the window stays, saying so, and cannot be pressed again.
    QCOMPARE(r.after, QStringLiteral("Annullamento in corso..."));
    QVERIFY(r.visibleAfter);
    QVERIFY(!r.buttonEnabledAfter);
    QCOMPARE(r.code, stampa::Cancelled);
    QVERIFY(!r.previewShown);
    QVERIFY(!QFile::exists(aLunghi->pdf()));
}

void TestLongReports::programStoppedByTheUserEndsAtOnce_data()
{
    QTest::addColumn<bool>("exporting");
    QTest::addColumn<QString>("phase");   // what the window says when "Annulla" is pressed
    QTest::addColumn<QString>("message"); // what the program says on standard error
    // The request itself is still being read: the program does not yet know it is an export.
    QTest::newRow("export, reading") << true << "Lettura dei dati" << "stampa: stampa annullata.";
    QTest::newRow("export, layout") << true << "Impaginazione: riga" << "stampa: esportazione annullata.";
    QTest::newRow("export, writing") << true << "Preparazione delle pagine:" << "stampa: esportazione annullata.";
    QTest::newRow("preview, layout") << false << "Impaginazione: riga" << "stampa: stampa annullata.";
    // The preview open on the pages laid out so far, its own "Annulla" pressed.
    QTest::newRow("preview, pages") << false << "Impaginazione in corso: pagina" << "stampa: stampa annullata.";
}

// The program itself, as the print dispatcher starts it, stopped by "Annulla" on its window:
// the window says at once that it is stopping, the program ends with the code of a stopped
// report and says so, and nothing is left in the export's folder, not even a partial file.
void TestLongReports::programStoppedByTheUserEndsAtOnce()
{
    QFETCH(bool, exporting);
    QFETCH(QString, phase);
    QFETCH(QString, message);
    aLunghi->cashBook(3000);
    aLunghi->request(9, exporting, 0, QString(), aLunghi->realComputerName());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A display the program believes it has, drawn nowhere.
    if (env.value(QStringLiteral("DISPLAY")).isEmpty() && env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":99"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(STAMPA_PREMI_ANNULLA));
    env.insert(QStringLiteral("PELLA_PROVA_ANNULLA"), phase);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(STAMPA_EXE), {aLunghi->database.path()});
    if (!p.waitForFinished(-1)) { // no bound of its own: the test's limit ends a hang, never a busy run
        p.kill();
        p.waitForFinished();
        QFAIL("the program did not end");
    }
    const QString errors = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QVERIFY2(p.exitCode() == stampa::Cancelled, qPrintable(QStringLiteral("exit %1:\n%2").arg(p.exitCode()).arg(errors)));
    VERIFY_LONG_TEXT(errors, "prova: Annulla | Annullamento in corso... | disattivo");
    QStringList own;
    for (const QString &line : errors.split(u'\n'))
        if (line.startsWith(QStringLiteral("stampa: "))) own << line;
    QCOMPARE(own, QStringList{message});
    QCOMPARE(QDir(aLunghi->out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList());
}

void TestLongReports::cancelStopsAQueryStillRunning_data()
{
    QTest::addColumn<bool>("exporting");
    QTest::newRow("export") << true;
    QTest::newRow("preview") << false;
}

// While the archive still works on the report's query (three copies of the cash book crossed:
// hours of work, no row back before it ends) the window answers, and "Annulla" stops the query at
// once: no file, no preview, no message, the exit code of a stopped report.
void TestLongReports::cancelStopsAQueryStillRunning()
{
    QFETCH(bool, exporting);
    aLunghi->cashBook(3000);
    aLunghi->request(9, exporting);
    preparaDati(aLunghi->database.conn(), QStringLiteral("UPDATE TempStampa SET Query = :q"),
                               {{QStringLiteral(":q"), QStringLiteral("SELECT finanzia.* FROM finanzia WHERE (SELECT count(*) FROM finanzia "
                                                                      "lunga1, finanzia lunga2, finanzia lunga3) > 0")}});

    // "Annulla" is pressed only once the long query was handed to the engine.
    bool running = false;
    const auto before = db::osservaIstruzioni([&](const QString &sql, const QVariantList &) {
        if (sql.contains(QStringLiteral("lunga3"))) running = true;
    });
    const Annullamento r = annullaQuando([&](const QString &) { return running; });
    db::osservaIstruzioni(before);
    QVERIFY2(running, "the long query never ran");
    VERIFY_LONG_TEXT(r.seen, "Lettura dei dati dall'archivio...");
    QCOMPARE(r.after, QStringLiteral("Annullamento in corso..."));
    QVERIFY(r.visibleAfter);
    QVERIFY(!r.buttonEnabledAfter);
    QCOMPARE(r.code, stampa::Cancelled);
    QVERIFY(!r.previewShown);
    QVERIFY(!QFile::exists(aLunghi->pdf()));
    // The archive is left as it was: the request is still there to be printed again.
    QCOMPARE(aLunghi->database.scalar(QStringLiteral("SELECT count(*) FROM TempStampa")).toInt(), 1);
}

// On the server a report's queries wait as long as the long jobs do, not the 30 seconds of a
// window's statement: sorting years of rows may take longer before the first row comes.
void TestLongReports::reportQueriesWaitAsLongJobsDo()
{
    if (!suServer()) QSKIP("a file has no bound on its answers: runs as TestLongReports.postgres");
    aLunghi->cashBook(10);
    aLunghi->request(9, true);
    db::Connection &c = aLunghi->database.conn();
    const int breve = c.engine().attesaServer().risposta;
    int attesa = 0;
    const auto before = db::osservaIstruzioni([&](const QString &sql, const QVariantList &) {
        if (sql.contains(QStringLiteral("finanzia"), Qt::CaseInsensitive)) attesa = c.engine().attesaServer().risposta;
    });
    stampa::fetchData(c, stampa::readRequest(c, stampa::workstationName()));
    db::osservaIstruzioni(before);
    QCOMPARE(attesa, 600000);
    // The window's bound again afterwards.
    QCOMPARE(c.engine().attesaServer().risposta, breve);
}

void TestLongReports::failingReportIsToldInItalian_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("message");
    QTest::newRow("query refused") << "SELECT finanzia.Nonesiste FROM finanzia" << "La query del report non può essere eseguita.";
    QTest::newRow("query cut short") << "SELECT finanzia.Data FROM finanzia WHERE (finanzia.Entrata > 0"
                                     << "La query del report non può essere eseguita.";
    QTest::newRow("field missing") << "SELECT finanzia.Data, finanzia.Entrata FROM finanzia"
                                   << "Il modello PrimaNota.rpt usa il campo \"Uscita\", che la query del report non contiene.";
}

// A report that fails while it is prepared for the preview says why in a message box, in
// Italian, once the progress window is gone; nothing is shown or written.
void TestLongReports::failingReportIsToldInItalian()
{
    QFETCH(QString, query);
    QFETCH(QString, message);
    aLunghi->cashBook(10);
    aLunghi->request(9, false);
    preparaDati(aLunghi->database.conn(), QStringLiteral("UPDATE TempStampa SET Query = :q"), {{QStringLiteral(":q"), query}});
    aLunghi->seams.dialogs.expectMessage(message);
    QCOMPARE(aLunghi->run(true), 1);
    for (QWidget *w : QApplication::topLevelWidgets()) QVERIFY2(!w->isVisible(), qPrintable(w->metaObject()->className()));
    // The archive's own words (either engine's) stay out of the box.
    const QStringList parole = {QStringLiteral("no such column"), QStringLiteral("incomplete input"), QStringLiteral("syntax error"),
                                QStringLiteral("does not exist"), QStringLiteral("Nonesiste")};
    for (const QString &t : aLunghi->seams.dialogs.messageTexts())
        for (const QString &p : parole) QVERIFY2(!t.contains(p, Qt::CaseInsensitive), qPrintable(t));
}

void TestLongReports::refusedFileLeavesNothingAndIsTold_data()
{
    QTest::addColumn<QString>("place");    // where the file is asked for, under the test's folder
    QTest::addColumn<QString>("occupied"); // what stands in the way: "file" or "folder" at `place`'s parent or itself
    QTest::addColumn<QString>("reason");
    const QString noFolder = QStringLiteral("la cartella non esiste: crearla o sceglierne un'altra");
    QTest::newRow("a file where its folder should be") << "cartella/stampa.pdf" << "file:cartella" << noFolder;
    QTest::newRow("no such folder") << "manca/stampa.pdf" << "" << noFolder;
    QTest::newRow("a folder in its place") << "stampa.pdf" << "folder:stampa.pdf"
                                           << "al suo posto c'è una cartella: sceglierne un altro nome";
}

// The file cannot be written: nothing of it is left, "Salva PDF" says why in Italian and what to
// do (never the system's English), and an export ends with an error.
void TestLongReports::refusedFileLeavesNothingAndIsTold()
{
    QFETCH(QString, place);
    QFETCH(QString, occupied);
    QFETCH(QString, reason);
    aLunghi->cashBook(300);
    if (occupied.startsWith(QStringLiteral("file:"))) {
        QFile blocker(aLunghi->out.filePath(occupied.mid(5)));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
    } else if (occupied.startsWith(QStringLiteral("folder:"))) {
        QVERIFY(QDir(aLunghi->out.path()).mkdir(occupied.mid(7)));
    }
    const QString target = aLunghi->out.filePath(place);
    const auto everything = [] {
        QStringList all;
        for (QDirIterator it(aLunghi->out.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            all << it.next();
        all.sort();
        return all;
    };
    const QStringList before = everything();

    aLunghi->request(9, false);
    const stampa::Request request = stampa::readRequest(aLunghi->database.conn(), stampa::workstationName());
    const stampa::ReportData data = stampa::fetchData(aLunghi->database.conn(), request);
    stampa::PreviewWindow window(request, stampa::loadTemplate(request.report), data, aLunghi->out.path());
    aLunghi->seams.dialogs.queueSaveFile(target);
    aLunghi->seams.dialogs.expectMessage(QStringLiteral("Impossibile scrivere il file"));
    window.savePdf();
    QCOMPARE(aLunghi->seams.dialogs.messageTexts(), QStringList{QStringLiteral("Impossibile scrivere il file %1: %2.").arg(target, reason)});
    static const QRegularExpression english(QStringLiteral("\\b(permission|denied|directory|such|exists?|space|device|refers|"
                                                           "writable|filename|error)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    QVERIFY2(!aLunghi->seams.dialogs.messageTexts().constFirst().contains(english), qPrintable(aLunghi->seams.dialogs.messageTexts().constFirst()));
    QCOMPARE(everything(), before);

    aLunghi->request(9, true, 0, target);
    QCOMPARE(aLunghi->run(true), 1);
    QCOMPARE(everything(), before);
}

// A large archive's protocol and document numbers, plates and codes in columns laid out for short
// ones: each printed whole on its line at the table's size (the column takes the room from the
// description), the description still breaking between its words.
void TestLongReports::numbersAndCodesPrintWholeInNarrowColumns()
{
    const stampa::Template t = stampa::parseTemplate(QStringLiteral("[tabella]\n"
                                                                    "colonna = Progressivo | Prot. | 3\n"
                                                                    "colonna = Numero | N. | 3\n"
                                                                    "colonna = Targa | Targa | 3\n"
                                                                    "colonna = Codice | Cod. | 3\n"
                                                                    "colonna = Descrizione | Descrizione | 60\n"),
                                                     QStringLiteral("Codici.rpt"));
    const QString lunga = QStringLiteral("Trasporto del veicolo sequestrato dal deposito giudiziario ").repeated(3).trimmed();
    const stampa::ReportData d = righe({"Progressivo", "Numero", "Targa", "Codice", "Descrizione"},
                                       {{346548, "FV2026/000123", "AB123CD", "ART-00012345", lunga},
                                        {1048576, "NC2026/099999", "ZA987XY", "CARB-DIESEL-01", "Breve"}});
    const QStringList valori = {"346548", "1048576", "FV2026/000123", "NC2026/099999", "AB123CD", "ZA987XY", "ART-00012345", "CARB-DIESEL-01"};
    const QHash<QString, double> size = dimensioni(t, d);
    for (const QString &v : valori) QCOMPARE(size.value(v), 8.0);

    QString error;
    QVERIFY2(stampa::writePdf(t, d, aLunghi->pdf(), &error), qPrintable(error));
    const QString text = testoPdf(aLunghi->pdf());
    for (const QString &v : valori) VERIFY_LONG_TEXT(text, v);
    QVERIFY2(!text.contains(lunga), "the description should break between its words");
}

// A total wider than its column's amounts and heading: the column is widened for it, and the
// total prints at the table's size.
void TestLongReports::totalsWidenTheirColumn()
{
    const stampa::Template t = stampa::parseTemplate(QStringLiteral("[tabella]\n"
                                                                    "colonna = Descrizione | Descrizione | 90\n"
                                                                    "colonna = Importo | Imp. | 4 | valuta\n"
                                                                    "totali = Importo\n"),
                                                     QStringLiteral("Totali.rpt"));
    const stampa::ReportData d = righe({"Descrizione", "Importo"}, {{"Prima", 99999999.99}, {"Seconda", 99999999.99}});
    const QHash<QString, double> size = dimensioni(t, d);
    QVERIFY2(size.contains(QStringLiteral("199.999.999,98")), qPrintable(QStringList(size.keys()).join(u'|')));
    QCOMPARE(size.value(QStringLiteral("199.999.999,98")), 8.0);
    QCOMPARE(size.value(QStringLiteral("99.999.999,99")), 8.0);
}

// The sales invoices' list of a company with a long invoice number and series beside a long
// plate and large amounts: the number with its series prints at a size that can be read, whole
// (broken after its "/" when the column cannot hold it on one line), like the plate.
void TestLongReports::numberWithItsSeriesBesideALongPlate()
{
    const stampa::Template t = stampa::loadTemplate(QDir(QStringLiteral(REPORTS_DIR)).filePath(QStringLiteral("FattureLista.rpt")));
    stampa::ReportData d;
    d.header = false;
    d.printDate = QDate(2026, 3, 15);
    d.main.present = true;
    const QStringList testi = {"DataFattura", "Numero", "SerieFatturazione", "Cliente", "CategoriaCliente", "Targa"};
    for (const QString &c : testi) d.main.addColumn(c, db::FieldType::Text);
    for (const char *c : {"TotImponibile", "TotImposta", "TotFattura"}) d.main.addColumn(QString::fromLatin1(c), db::FieldType::Float);
    const QList<QVariantList> righe = {
        {QStringLiteral("2026-03-10 00:00:00"), QStringLiteral("1234567"), QStringLiteral("SERIEB"),
         QStringLiteral("Autotrasporti Bianchi e Figli di Rossi Mario"), QStringLiteral("Privati"),
         QStringLiteral("AB123CD-RIMORCHIO-XY9876"), 12345678.90, 2716049.36, 15061728.26},
        {QStringLiteral("2026-03-11 00:00:00"), QStringLiteral("12"), QString(), QStringLiteral("Verdi"), QString(),
         QStringLiteral("ZA987XY"), 100.0, 22.0, 122.0}};
    for (const QVariantList &r : righe) d.main.rows.emplace_back(std::vector<QVariant>(r.begin(), r.end()));
    const QHash<QString, double> size = dimensioni(t, d);
    const double tabella = size.value(QStringLiteral("Verdi"));
    QVERIFY(tabella > 0);
    for (const QString &v : {QStringLiteral("1234567/SERIEB"), QStringLiteral("AB123CD-RIMORCHIO-XY9876")}) {
        QVERIFY2(size.contains(v), qPrintable(QStringList(size.keys()).join(u'|')));
        QVERIFY2(size.value(v) >= tabella * 0.85, qPrintable(QStringLiteral("%1 at %2 pt beside %3 pt").arg(v).arg(size.value(v)).arg(tabella)));
    }
    QString error;
    QVERIFY2(stampa::writePdf(t, d, aLunghi->pdf(), &error), qPrintable(error));
    const QString text = testoPdf(aLunghi->pdf()).remove(QRegularExpression(QStringLiteral("\\s")));
    for (const QString &v : {QStringLiteral("1234567/SERIEB"), QStringLiteral("AB123CD-RIMORCHIO-XY9876"), QStringLiteral("15.061.728,26")})
        VERIFY_LONG_TEXT(text, v);
}

void TestLongReports::readingProgressCountsInItalian_data()
{
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none yet") << qint64(0) << "Lettura dei dati dall'archivio...";
    QTest::newRow("one") << qint64(1) << "Lettura dei dati: 1 riga letta";
    QTest::newRow("two") << qint64(2) << "Lettura dei dati: 2 righe lette";
    QTest::newRow("thousands") << qint64(12345) << "Lettura dei dati: 12.345 righe lette";
}

// The progress window counts the rows read in Italian, one "riga", more "righe".
void TestLongReports::readingProgressCountsInItalian()
{
    QFETCH(qint64, rows);
    QFETCH(QString, shown);
    QCOMPARE(stampa::testoAvanzamento(stampa::Fase::Lettura, rows, 0, 0), shown);
}

// The cash book's closing balance adds up the receipts and payments of the book: every row's
// balance reads each row's amounts once in all, not once per row.
void TestLongReports::cashBookSumsReadEachRowOnce()
{
    const stampa::Template t = stampa::loadTemplate(QDir(QStringLiteral(REPORTS_DIR)).filePath(QStringLiteral("PrimaNota.rpt")));
    constexpr int rows = 2000;
    qint64 letture = 0;
    stampa::Expression::Context ctx;
    ctx.rows = rows;
    QHash<QString, double> calcolati;
    ctx.value = [&](const QString &name, int) {
        if (calcolati.contains(name)) return calcolati.value(name);
        if (name.compare(QStringLiteral("Parametro"), Qt::CaseInsensitive) == 0) return 1000.0;
        ++letture;
        return 1.0;
    };
    double saldo = 0;
    for (const stampa::Calc &c : t.calcs) {
        double v = 0;
        for (int r = 0; r < rows; ++r) v = c.expression.evaluate(ctx, r);
        calcolati.insert(c.name, v);
        saldo = v;
    }
    QCOMPARE(saldo, 1000.0);
    QCOMPARE(letture, qint64(2 * rows)); // receipts and payments, each row once
}

// The report program takes its rows from the archive as they come, packing each at once: on the
// server the engine never holds the query's whole result beside the report's packed rows (one
// row at a time), on a link opened as the program opens its own; every row is there.
void TestLongReports::reportRowsAreTakenAsTheyCome()
{
    aLunghi->cashBook(5000);
    aLunghi->request(9, true);
    db::Connection c;
    QVERIFY(c.open(aLunghi->database.path()));
    const int righe = c.scalar(QStringLiteral("SELECT count(*) FROM finanzia")).toInt();
    QVERIFY(righe >= 5000);
    db::righeTenuteAlServer();
    const stampa::ReportData d = stampa::fetchData(c, stampa::readRequest(c, stampa::workstationName()));
    const qint64 tenute = db::righeTenuteAlServer();
    QCOMPARE(d.main.rowCount(), righe);
    const int operazione = d.main.indexOf(QStringLiteral("Operazione"));
    QVERIFY(operazione >= 0);
    QStringList viste;
    for (int r : {0, righe - 1}) viste << d.main.value(r, operazione).toString();
    QVERIFY2(viste.contains(QStringLiteral("Movimento 1")) || viste.contains(QStringLiteral("Movimento 5000")), qPrintable(viste.join(u',')));
    QVERIFY2(tenute <= 1, qPrintable(QStringLiteral("%1 righe tenute insieme").arg(tenute)));
}

#include "moc_tst_longreports.cpp"
