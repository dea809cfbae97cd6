/*
 * Tests the template side of the stampa library with Qt Test. parseTemplate and loadTemplate turn
 * .rpt text into a Template of blocks, columns and calculations; formatValue renders one value by
 * a FieldFormat; TextTemplate expands placeholders against a Scope; Expression parses and
 * evaluates arithmetic over rows. The helper errorOf turns a parse into its error message, and
 * oneRow builds a single-row DataSet. Each slot named with _data supplies rows that its partner
 * reads with QFETCH.
 */
#include "tst_templates.h"

#include "Fields.h"
#include "Request.h"
#include "Template.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace stampa;

namespace {

// Returns the message of the ReportError that parseTemplate throws, or an empty QString when the
// text parses. The file name "Prova.rpt" is passed so that rejectsBrokenTemplates can expect it in
// the message prefix. Other exception types are not caught.
QString errorOf(const QString &text)
{
    try {
        parseTemplate(text, QStringLiteral("Prova.rpt"));
    } catch (const ReportError &e) {
        return e.message();
    }
    return QString();
}

// Precondition: columns, values and types have the same length. types is indexed by the column
// position, so a shorter types list runs out of range.
DataSet oneRow(const QStringList &columns, const QVariantList &values, const QList<db::FieldType> &types)
{
    DataSet s;
    s.present = true;
    for (int i = 0; i < columns.size(); ++i) s.addColumn(columns[i], types[i]);
    // The single row copies values in column order and becomes row 0, the row a Scope built on
    // this set points at.
    s.rows.emplace_back(std::vector<QVariant>(values.begin(), values.end()));
    return s;
}

} // namespace

void TestTemplates::readsAListTemplate()
{
    // A line starting with '#' is skipped, sections are bracketed, and each colonna is split on
    // '|' into value, caption, width and format. The second column's value is a text with an
    // optional part rather than a bare name.
    const Template t = parseTemplate(QStringLiteral("# elenco\n"
                                                    "[report]\n"
                                                    "titolo = Elenco fatture\n"
                                                    "orientamento = orizzontale\n"
                                                    "\n"
                                                    "[tabella]\n"
                                                    "raggruppa = Cliente\n"
                                                    "intestazione = Cliente: {Cliente}\n"
                                                    "colonna = DataFattura | Data | 10 | data\n"
                                                    "colonna = {Numero}[[/{SerieFatturazione}]] | Numero | 8\n"
                                                    "colonna = TotFattura | Totale | 12 | valuta\n"
                                                    "colonna = FattNota | Tipo | 8 | sino=Nota/Fattura\n"
                                                    "totali = TotFattura\n"),
                                     QStringLiteral("FattureLista.rpt"));
    // The value "orizzontale" of orientamento gives Landscape.
    QCOMPARE(t.orientation, QPageLayout::Landscape);
    // Only [tabella] becomes a block; the [report] section sets template-wide values and adds
    // none.
    QCOMPARE(t.blocks.size(), size_t(1));
    const Block &b = t.blocks.front();
    QCOMPARE(b.kind, Block::Table);
    QCOMPARE(b.columns.size(), size_t(4));
    // A column value that is a single name gives that name back through bareField.
    QCOMPARE(b.columns[0].value.bareField(), QStringLiteral("DataFattura"));
    QCOMPARE(b.columns[0].format.kind, Format::Date);
    QCOMPARE(b.columns[1].value.bareField(), QString()); // a text with two fields
    QCOMPARE(b.columns[1].value.fields(), QStringList({"Numero", "SerieFatturazione"}));
    QCOMPARE(b.columns[2].caption, QStringLiteral("Totale"));
    QCOMPARE(b.columns[2].width, 12.0);
    // "sino=Nota/Fattura" splits on '/' into the word for true and the word for false.
    QCOMPARE(b.columns[3].format.yes, QStringLiteral("Nota"));
    QCOMPARE(b.columns[3].format.no, QStringLiteral("Fattura"));
    QCOMPARE(b.groupBy.bareField(), QStringLiteral("Cliente"));
    QCOMPARE(b.totals, QStringList{"TotFattura"});
}

void TestTemplates::readsADocumentTemplate()
{
    // A document template: [calcoli] defines named expressions, each [riquadro] is a box of
    // entries, [tabella] reads a subreport and [dettaglio] is tied to the rows above it through
    // collega.
    const Template t = parseTemplate(QStringLiteral("[report]\n"
                                                    "titolo = Fattura n. {Num} del {FatturaData:data}\n"
                                                    "[calcoli]\n"
                                                    "Netto = Um * ValoreUnitario * (100 - max(Sconto, 0)) / 100\n"
                                                    "[riquadro]\n"
                                                    "larghezza = 50\n"
                                                    "grande = {Cliente}\n"
                                                    "campo = Targa | {Targa}\n"
                                                    "[riquadro]\n"
                                                    "larghezza = 50\n"
                                                    "allinea = destra\n"
                                                    "bordo = no\n"
                                                    "totale = Totale | {TotFattura:valuta}\n"
                                                    "[tabella]\n"
                                                    "sorgente = sottoreport1\n"
                                                    "escludi se = NonVisualizzareStampa\n"
                                                    "colonna = Importo | Importo | 10 | valuta\n"
                                                    "[dettaglio]\n"
                                                    "sorgente = sottoreport2\n"
                                                    "collega = Fattura_ID = Fattura_ID\n"
                                                    "colonna = Note | Note\n"),
                                     QStringLiteral("Fatture.rpt"));
    // No orientamento key gives Portrait.
    QCOMPARE(t.orientation, QPageLayout::Portrait);
    // Fields come out in order of appearance, and the ":data" format suffix is not part of the
    // name.
    QCOMPARE(t.title.fields(), QStringList({"Num", "FatturaData"}));
    QCOMPARE(t.calcs.size(), size_t(1));
    // names() lists the variables in order of appearance; the function max and the numbers 100 and
    // 0 are left out.
    QCOMPARE(t.calcs[0].expression.names(), QStringList({"Um", "ValoreUnitario", "Sconto"}));
    // Two boxes, the table and the detail make four blocks; [report] and [calcoli] add none.
    QCOMPARE(t.blocks.size(), size_t(4));
    // Both grande and campo become entries of the first box; campo becomes an Entry::Field whose
    // label is the text before '|'.
    QCOMPARE(t.blocks[0].entries.size(), size_t(2));
    QCOMPARE(t.blocks[0].entries[1].kind, Entry::Field);
    QCOMPARE(t.blocks[0].entries[1].label, QStringLiteral("Targa"));
    QVERIFY(t.blocks[1].alignRight);
    QVERIFY(!t.blocks[1].border);
    // "sottoreport1" selects Source::Sub1.
    QCOMPARE(t.blocks[2].source, Source::Sub1);
    QCOMPARE(t.blocks[2].skipIf, QStringLiteral("NonVisualizzareStampa"));
    QCOMPARE(t.blocks[3].kind, Block::Detail);
    QCOMPARE(t.blocks[3].linkParent, QStringLiteral("Fattura_ID"));
    QCOMPARE(t.blocks[3].columns[0].width, 10.0); // the default
}

// Each row pairs a broken template with a fragment that its error message must contain.
void TestTemplates::rejectsBrokenTemplates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString table = QStringLiteral("[tabella]\ncolonna = A | A\n");
    // A template with only [report] has nothing to print and is rejected.
    QTest::newRow("nothing to print") << "[report]\ntitolo = Vuoto\n" << "non contiene riquadri";
    QTest::newRow("unknown section") << "[tabelle]\n" << "riga 1): sezione sconosciuta [tabelle]";
    QTest::newRow("unknown key") << table + "colore = rosso\n" << "riga 3): chiave sconosciuta \"colore\"";
    QTest::newRow("line without key") << table + "solo testo\n" << "riga 3): riga non valida";
    QTest::newRow("key outside a section") << "titolo = X\n" << "fuori da ogni sezione";
    QTest::newRow("unknown format") << "[tabella]\ncolonna = A | A | 10 | euro\n" << "formato sconosciuto \"euro\"";
    QTest::newRow("unclosed placeholder") << "[riquadro]\nriga = Totale {TotFattura\n" << "manca '}'";
    QTest::newRow("unclosed optional part") << "[riquadro]\nriga = [[Fax {Fax}\n" << "manca ']]'";
    QTest::newRow("bad field name") << "[riquadro]\nriga = {Tot Fattura}\n" << "nome di campo non valido";
    QTest::newRow("table without columns") << "[tabella]\ntitolo = X\n" << "riga 1): la tabella non ha colonne";
    QTest::newRow("total without its column") << table + "totali = B\n" << "il totale \"B\" non ha una colonna";
    QTest::newRow("bad width") << "[tabella]\ncolonna = A | A | largo\n" << "atteso un numero";
    QTest::newRow("bad orientation") << "[report]\norientamento = obliquo\n" + table << "atteso verticale o orizzontale";
    // [dettaglio] is rejected unless a [tabella] comes before it.
    QTest::newRow("detail first") << "[dettaglio]\ncollega = A = B\n" << "deve seguire una [tabella]";
    QTest::newRow("detail without link") << table + "[dettaglio]\nsorgente = sottoreport1\ncolonna = B | B\n"
                                         << "senza \"collega";
    QTest::newRow("bad calculation") << "[calcoli]\nNetto = Um * \n" + table << "calcolo \"Netto\"";
    // An [etichette] section cannot be combined with a [tabella].
    QTest::newRow("labels with a table") << "[etichette]\nriga = {A}\n" + table << "non si combina";
    QTest::newRow("bad yes/no") << "[riquadro]\nbordo = forse\nriga = x\n" << "atteso \"si\" o \"no\"";
}

void TestTemplates::rejectsBrokenTemplates()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    const QString error = errorOf(text);
    // Every parse error starts with the same Italian prefix followed by the file name given to
    // parseTemplate; the row's fragment is then looked for anywhere in the message.
    QVERIFY2(error.startsWith(QStringLiteral("Modello di report non valido (Prova.rpt")), qPrintable(error));
    QVERIFY2(error.contains(message), qPrintable(error));
}

void TestTemplates::missingTemplateFileIsReported()
{
    // A fresh temporary directory is empty, so Manca.rpt never exists in it.
    QTemporaryDir dir;
    try {
        loadTemplate(dir.filePath(QStringLiteral("Manca.rpt")));
        QFAIL("a missing file was read");
    } catch (const ReportError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Modello di report non trovato")), qPrintable(e.message()));
    }
    try {
        // findTemplate, given a name and a directory, must fail with a message that names the file
        // it looked for.
        findTemplate(dir.filePath(QStringLiteral("Manca.rpt")), dir.path());
        QFAIL("a missing template was found");
    } catch (const ReportError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("Manca.rpt")), qPrintable(e.message()));
    }
}

void TestTemplates::formatsValuesInItalian_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    // The field type goes through the data table as an int and is cast back at the end of
    // formatsValuesInItalian, so the table needs no metatype for db::FieldType.
    const int real = int(db::FieldType::Float), text = int(db::FieldType::Text), date = int(db::FieldType::DateTime);
    const int integer = int(db::FieldType::Integer), yesNo = int(db::FieldType::Boolean);
    // valuta prints two decimals with ',' for decimals and '.' for thousands, rounding: 1234.567
    // becomes 1.234,57.
    QTest::newRow("money with thousands") << QVariant(1234.56) << real << "valuta" << "1.234,56";
    QTest::newRow("money rounds to cents") << QVariant(1234.567) << real << "valuta" << "1.234,57";
    QTest::newRow("money of a whole number") << QVariant(1000000) << integer << "valuta" << "1.000.000,00";
    QTest::newRow("negative money") << QVariant(-45.5) << real << "valuta" << "-45,50";
    QTest::newRow("money zero") << QVariant(0.0) << real << "valuta" << "0,00";
    // A null value prints as an empty string, not as 0,00.
    QTest::newRow("money null") << QVariant() << real << "valuta" << "";
    // prezzo keeps from two to four decimals: 1.005 stays 1,005, 10.118937 becomes 10,1189, and 12
    // becomes 12,00.
    QTest::newRow("price keeps its decimals") << QVariant(1.005) << real << "prezzo" << "1,005";
    QTest::newRow("price to four decimals") << QVariant(10.118937) << real << "prezzo" << "10,1189";
    QTest::newRow("price at least two") << QVariant(1234.5) << real << "prezzo" << "1.234,50";
    QTest::newRow("price whole") << QVariant(12) << integer << "prezzo" << "12,00";
    QTest::newRow("negative price") << QVariant(-0.12345) << real << "prezzo" << "-0,1235";
    QTest::newRow("price zero") << QVariant(0.0) << real << "prezzo" << "0,00";
    // numero drops trailing zeros, and a whole number keeps the thousands dot but loses the comma:
    // 12345.0 becomes 12.345.
    QTest::newRow("number trims zeros") << QVariant(1.5) << real << "numero" << "1,5";
    QTest::newRow("number whole") << QVariant(12345.0) << real << "numero" << "12.345";
    // Dates stored as "yyyy-MM-dd hh:mm:ss" text print as dd/MM/yyyy, and the data format drops
    // the time.
    QTest::newRow("date of a stored date") << QVariant("2026-03-05 00:00:00") << date << "data" << "05/03/2026";
    QTest::newRow("date drops the time") << QVariant("2026-03-05 14:30:00") << date << "data" << "05/03/2026";
    // With no format a date keeps its time, unless the time is midnight.
    QTest::newRow("automatic date keeps the time") << QVariant("2026-03-05 14:30:00") << date << "" << "05/03/2026 14:30:00";
    QTest::newRow("automatic midnight") << QVariant("2026-03-05 00:00:00") << date << "" << "05/03/2026";
    QTest::newRow("date of a bare stored day") << QVariant("2026-03-05") << date << "data" << "05/03/2026";
    QTest::newRow("date of a day") << QVariant(QDate(2026, 3, 5)) << date << "data" << "05/03/2026";
    QTest::newRow("date of a date and time") << QVariant(QDateTime(QDate(2026, 3, 5), QTime(23, 59))) << date << "data" << "05/03/2026";
    // A text that is not a valid date is printed unchanged rather than rejected.
    QTest::newRow("date not a date is printed as it is") << QVariant("31/02/2026") << date << "data" << "31/02/2026";
    QTest::newRow("automatic real") << QVariant(2.25) << real << "" << "2,25";
    // With no format an integer has no thousands separator, unlike numero.
    QTest::newRow("automatic integer has no separator") << QVariant(2026) << integer << "" << "2026";
    // sino prints "Sì" or "No", and sino=A/B prints A for a true value.
    QTest::newRow("yes") << QVariant(1) << yesNo << "sino" << "Sì";
    QTest::newRow("no") << QVariant(0) << yesNo << "sino" << "No";
    QTest::newRow("own words") << QVariant(1) << yesNo << "sino=Acquisti/Vendite" << "Acquisti";
    QTest::newRow("automatic yes/no") << QVariant(0) << yesNo << "" << "No";
    QTest::newRow("text") << QVariant("Via Roma") << text << "testo" << "Via Roma";
}

void TestTemplates::formatsValuesInItalian()
{
    QFETCH(QVariant, value);
    QFETCH(int, type);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    FieldFormat fieldFormat;
    // An empty format leaves fieldFormat default-constructed, which is the automatic case;
    // parseFormat returns false on a format name it does not know.
    if (!format.isEmpty()) QVERIFY(parseFormat(format, &fieldFormat));
    QCOMPARE(formatValue(value, db::FieldType(type), fieldFormat), expected);
}

void TestTemplates::optionalPartsVanishWhenEmpty()
{
    // Every column but Via is empty in a different way: Numero is null, Fax an empty string, Km
    // the float zero and Nota a false boolean.
    const DataSet s = oneRow({"Via", "Numero", "Fax", "Km", "Nota"}, {QStringLiteral("Via Roma"), QVariant(), QString(), 0.0, 0},
                             {db::FieldType::Text, db::FieldType::Text, db::FieldType::Text, db::FieldType::Float,
                              db::FieldType::Boolean});
    // The key is lower-case "ragsoc", yet {ditta.RagSoc} finds it, so company fields match
    // whatever their case.
    QHash<QString, QVariant> company{{"ragsoc", QStringLiteral("Soccorso Rossi")}};
    // The Scope holds the data set, row 0, the company fields and the value that {Parametro}
    // prints.
    const Scope scope{&s, 0, &company, QVariant(150.0)};
    // A parse error comes back as "<message>", so a failed parse shows in the QCOMPARE output
    // instead of stopping the test.
    auto run = [&](const QString &text) -> QString {
        QString error;
        const TextTemplate t = TextTemplate::parse(text, &error);
        if (!error.isEmpty()) return QStringLiteral("<") + error + u'>';
        return expand(t, scope);
    };
    // An optional part [[...]] vanishes when all its fields are empty, taking its literal text
    // with it: the null Numero removes the space as well.
    QCOMPARE(run("{Via}[[ {Numero}]]"), QStringLiteral("Via Roma"));
    QCOMPARE(run("[[Fax {Fax}]]"), QString());
    QCOMPARE(run("[[Km {Km}]]"), QString()); // zero counts as not given
    QCOMPARE(run("[[Nota di credito {Nota}]]"), QString());
    QCOMPARE(run("[[{Via}, {Fax}]]"), QStringLiteral("Via Roma, ")); // one value is enough
    QCOMPARE(run("{ditta.RagSoc} - {Parametro:valuta}"), QStringLiteral("Soccorso Rossi - 150,00"));
    // A backslash followed by n in the template text becomes a real newline.
    QCOMPARE(run("riga 1\\nriga 2"), QStringLiteral("riga 1\nriga 2"));
    try {
        // An unknown field is only found at expansion time and throws a ReportError that names the
        // field in quotes.
        run("{Telefono}");
        QFAIL("an unknown field was printed");
    } catch (const ReportError &e) {
        QVERIFY(e.message().contains(QStringLiteral("\"Telefono\"")));
    }
}

void TestTemplates::fieldsFoundWhateverTheirCase()
{
    // Two columns whose names differ only in case: the first is the field's, however it is written.
    DataSet s;
    s.addColumn(QStringLiteral("Data"), db::FieldType::DateTime);
    s.addColumn(QStringLiteral("Importo"), db::FieldType::Float);
    s.addColumn(QStringLiteral("DATA"), db::FieldType::DateTime);
    QCOMPARE(s.indexOf(QStringLiteral("Data")), 0);
    QCOMPARE(s.indexOf(QStringLiteral("DATA")), 0);
    QCOMPARE(s.indexOf(QStringLiteral("data")), 0);
    QCOMPARE(s.indexOf(QStringLiteral("importo")), 1);
    QCOMPARE(s.indexOf(QStringLiteral("Importo")), 1);
    // A name matching no column, in any case, gives -1.
    QCOMPARE(s.indexOf(QStringLiteral("Totale")), -1);
}

void TestTemplates::computesExpressions_data()
{
    QTest::addColumn<QString>("text");
    // The row at which evaluate is called.
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("expected");
    // Row 0: 2 * 50 * (100 - 10) / 100 = 90.
    QTest::newRow("row net with discount") << "Um * ValoreUnitario * (100 - max(Sconto, 0)) / 100" << 0 << 90.0;
    // Row 1: max(-5, 0) = 0, so 1 * 30 * 100 / 100 = 30.
    QTest::newRow("negative discount ignored") << "Um * ValoreUnitario * (100 - max(Sconto, 0)) / 100" << 1 << 30.0;
    // Multiplication and division bind first: 2 + 12 - 2 = 12.
    QTest::newRow("precedence") << "2 + 3 * 4 - 10 / 5" << 0 << 12.0;
    QTest::newRow("unary minus") << "-Um + 1" << 0 << -1.0;
    // somma adds over all ctx.rows whatever row is asked: 2 * 50 + 1 * 30 = 130.
    QTest::newRow("sum over the rows") << "somma(Um * ValoreUnitario)" << 1 << 130.0;
    // Um - Um is 0, and the division yields 0 rather than an infinity.
    QTest::newRow("division by zero prints zero") << "ValoreUnitario / (Um - Um)" << 0 << 0.0;
    // '.' is the decimal point in expressions: 50 * 0.22 = 11.
    QTest::newRow("decimal number") << "ValoreUnitario * 0.22" << 0 << 11.0;
}

void TestTemplates::computesExpressions()
{
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(double, expected);
    // Two rows: quantity 2 at 50 with 10% discount; quantity 1 at 30 with a negative discount.
    const double rows[2][3] = {{2, 50, 10}, {1, 30, -5}};
    // The context gives the row count that somma runs over and a callback that returns a
    // variable's value at a row.
    Expression::Context ctx;
    ctx.rows = 2;
    ctx.value = [&](const QString &name, int r) {
        // Any name other than Um and ValoreUnitario reads column 2, the discount.
        const int c = name == u"Um" ? 0 : name == u"ValoreUnitario" ? 1 : 2;
        return rows[r][c];
    };
    QString error;
    const Expression e = Expression::parse(text, &error);
    // A failed parse shows as an invalid Expression, with the reason written to error.
    QVERIFY2(e.isValid(), qPrintable(error));
    QCOMPARE(e.evaluate(ctx, row), expected);
}

void TestTemplates::rejectsBadExpressions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("dangling operator") << "Um *" << "incompleta";
    QTest::newRow("unclosed parenthesis") << "(Um + 1" << "manca ')'";
    QTest::newRow("unknown function") << "media(Um)" << "funzione sconosciuta 'media'";
    QTest::newRow("stray character") << "Um ; 2" << "carattere inatteso ';'";
}

void TestTemplates::rejectsBadExpressions()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QString error;
    // An invalid parse must also fill error with a message containing the expected fragment.
    QVERIFY(!Expression::parse(text, &error).isValid());
    QVERIFY2(error.contains(message), qPrintable(error));
}

void TestTemplates::everyReportFileExistsAndReads_data()
{
    QTest::addColumn<QString>("name");
    // The report files the program's print requests name, portrait and landscape.
    const QStringList pairs = {
        "Clienti", "Tariffe", "Fornitori", "NoteCredito", "NoteCreditoNoRigaIva", "Preventivi", "PreventiviNoRigaIva",
        "Fatture", "FattureNoRigaIva", "NotaCreditoFornitoreLista", "FattureLista", "CaricoLista", "Avvisi",
        "NoteCreditoLista", "PreventiviLista", "PrivacyClienti", "PrivacyFornitori", "PrimaNotaSituazioneClienti",
        "PrimaNota", "PrimaNotaClienti", "PrimaNotaFornitori", "SituazioneClienti", "SituazioneFornitori", "Bilancio",
        "ChiusuraIva", "PrimaNotaSituazioneFornitori", "Scadenziario", "Pagamenti", "PrimaNotaBanca", "PrimaNotaMese",
        "ContabilitaSituazioneConto", "ChiusuraIvaMensile", "ScadenziarioFornitori", "PagamentiFornitori", "Sequestri",
        "PersonaleCosti", "Cisterne", "Calendario", "Personale", "SequestriNonDissequestrati", "VettureCosti",
        "VettureCarburante", "VettureCostiElenco", "VettureCarburanteElenco", "VettureGenerale", "VettureScadenze",
        "VettureSchede", "VettureScadenzeElenco", "VettureElenco", "PersonaleScadenze", "VettureCaricoRighe",
        "PrivacyPersonale", "PersonaleStipendi", "PersonaleStipendiMese", "PersonaleStipendiDescrizioni"};
    QStringList names;
    // Each base name gives two files: the portrait X.rpt and the landscape XLan.rpt.
    for (const QString &p : pairs) names << p + ".rpt" << p + "Lan.rpt";
    // These files fall outside the pair rule; PreventiviLan2.rpt still contains "Lan", so the
    // orientation check expects it landscape.
    names << "Preventivi2.rpt" << "PreventiviLan2.rpt" << "Etichette.rpt" << "EtichetteClienti.rpt" << "EtichetteAzienda.rpt";
    // The file name also serves as the row's name in the test output.
    for (const QString &n : names) QTest::newRow(qPrintable(n)) << n;
}

void TestTemplates::everyReportFileExistsAndReads()
{
    QFETCH(QString, name);
    // REPORTS_DIR is a string macro set at build time naming the directory that holds the .rpt
    // files.
    const QString path = QDir(QStringLiteral(REPORTS_DIR)).filePath(name);
    try {
        const Template t = loadTemplate(path);
        // The check is case-sensitive: FattureLan.rpt must be Landscape, while Bilancio.rpt, with
        // a lower-case "lan", must be Portrait.
        QCOMPARE(t.orientation, name.contains(QStringLiteral("Lan")) ? QPageLayout::Landscape : QPageLayout::Portrait);
    } catch (const ReportError &e) {
        // A ReportError fails the row with its own message instead of ending the whole test run.
        QFAIL(qPrintable(e.message()));
    }
}

#include "moc_tst_templates.cpp"
