/*
 * Tests the FatturaPA export from start to finish: building the XML of an invoice or credit note,
 * checking it, naming and writing its file, and marking the document EsportatoXml. Each test
 * creates an Esportazione, which owns a temporary folder, CoreSeams and a database that
 * archivioFatturaPA fills with one company, four customers and seven documents whose totals are
 * stored by documenti::aggiornaTotali. The tests then alter rows or the produced XML and call
 * esporta, esportaTutti, verifica, nomeFile or the checks, comparing messages, folder contents and
 * marked rows. External programs run through esegui. The write hook and umask are process-wide
 * state, and each test puts them back.
 */
#include "tst_fatturapa.h"

#include "common/LineArithmetic.h"
#include "einvoice/services/FatturaPA.h"
#include "documenti/services/Totali.h"
#include "db/Transaction.h"
#include "support/TestCore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>

using namespace testing_support;

namespace {

// Documents of the fixture set: their fattura ID.
enum : qint64 {
    // The values are the fattura IDs inserted by archivioFatturaPA. Queries in the tests use them
    // as literals, as in ID in (101, 103).
    kAzienda = 101,      // business, several rates and discounts, two natures, transport and
                         // collection rows, stamp duty, instalments with bank, an attachment
    kPrivato = 102,      // private person (tax code only), attachment without instalments
    kPA = 103,           // public administration, split payment, office code, order with CIG
    kEstero = 104,       // foreign customer, intra-EU nature
    kNotaRif = 105,      // credit note with its reference
    kNotaSenzaRif = 106, // credit note without reference
    kDueCodici = 107,    // two VAT codes at 22
};

// Runs a query that yields one value and reads it as an int, for the count(*) checks on marked
// documents.
int contaFatturaPA(db::Connection &c, const QString &sql) { return c.scalar(sql).toInt(); }

// Inserts one row of a document: into NotaCreditoRighe, linked by NotaCredito_ID, for a credit
// note, and into fattdett, linked by NumFatt, otherwise. The quantity is stored in the Um column.
// TotaleImponibile is computed with common::TotaleRigaNetto from quantity, price and discount, so
// the stored total agrees with the line arithmetic. tipo defaults to N, and the fixture passes T
// and S for the transport and collection rows.
void rigaFatturaPA(db::Connection &c, qint64 doc, bool nota, int numero, const QString &descrizione, double q, double prezzo,
          double sconto, double aliquota, qint64 iva, const QString &tipo = QStringLiteral("N"))
{
    const QString tabella = nota ? QStringLiteral("NotaCreditoRighe") : QStringLiteral("fattdett");
    const QString legame = nota ? QStringLiteral("NotaCredito_ID") : QStringLiteral("NumFatt");
    preparaDati(c, QStringLiteral("insert into %1 (%2, NumeroRiga, TipoRiga, Descrizione, Um, ValoreUnitario, Sconto, AliquotaIva, "
                             "Iva_ID, TotaleImponibile) values (:doc, :n, :tipo, :descr, :q, :p, :s, :a, :iva, :tot)")
                  .arg(tabella, legame),
              {{":doc", doc}, {":n", numero}, {":tipo", tipo}, {":descr", descrizione}, {":q", q}, {":p", prezzo},
               {":s", sconto}, {":a", aliquota}, {":iva", iva},
               {":tot", common::TotaleRigaNetto(false, q, prezzo, sconto, 0, 0, 0)}});
}

// Finds the VAT code that carries a given nature code. The fixture inserts no such codes, so the
// natures used must already be present in Iva.
qint64 ivaDi(db::Connection &c, const QString &natura)
{
    return c.scalar(QStringLiteral("select ID from Iva where Pa_Natura_Codice = :n"), {{":n", natura}}).toLongLong();
}
// Takes the lowest ID among the codes at a rate, so code 900, added later at 22, is never returned
// here. kDueCodici sets 900 on its second row explicitly.
qint64 ivaAl(db::Connection &c, double aliquota)
{
    return c.scalar(QStringLiteral("select min(ID) from Iva where Iva = :a"), {{":a", aliquota}}).toLongLong();
}

// The company, four customers and the seven documents above, totals from the one totals function.
void archivioFatturaPA(db::Connection &c, const QString &cartella)
{
    // Company data. The & in the name must reach the file as &amp;, and the share capital of 10000
    // appears as 10000.00 in contenuto.
    preparaDati(c, "update ditta set IdPaese = 'IT', PIva = '01234567897', CodFisc = '01234567897', RagSoc = 'Soccorso & Traino Srl', "
              "Via = 'Via Roma', Numero = '1', Cap = '20100', Comune = 'Milano', Provincia = 'MI', RegimeFiscale = 'RF01', "
              "Tel = '021234567', Email = 'ufficio@traino.it', FatturaAnno = true, FatturazioneMultipla = true, "
              "Iscrizione_REA = true, Iscrizione_REA_Ufficio = 'MI', Iscrizione_REA_NumeroREA = '123456', "
              "Iscrizione_REA_CapitaleSociale = 10000, Iscrizione_REA_SocioUnico = 'SU', Iscrizione_REA_StatoLiquidazione = 'LN'");
    // Bank 1 is the default bank of every document, and its IBAN shows in the payment details.
    preparaDati(c, "insert into Bank (Id, Banca, Iban, Beneficiario) values (1, 'Banca Uno', 'IT60X0542811101000000123456', 'Soccorso Srl')");
    // Method 1 has two instalments with code MP05 and is given to the business invoice. Method 2
    // has none and is the default of every other document, so those carry no DatiPagamento.
    preparaDati(c, "insert into ModPagamento (Id, Descrizione, NumeroScadenze, PA_ModalitaPagamento_Codice) values "
              "(1, 'Bonifico 30 60', 2, 'MP05'), (2, 'Contanti', 0, 'MP01')");
    // Customer 1 is a business with a VAT number, a tax code and a destination code. Customer 2 is
    // a private person with a tax code and a PEC only.
    preparaDati(c, "insert into Clienti (Id, Cliente, Iva, CodFiscale, IdPaese, Codice, Via, Numero, Cap, Citta, Provincia) values "
              "(1, 'Autofficina Bianchi Snc', '01879020517', '01879020517', 'IT', 'ABC1234XYZ', 'Via Verdi', '3', '20121', 'Milano', 'MI')");
    preparaDati(c, "insert into Clienti (Id, Nome, Cognome, CodFiscale, IdPaese, Via, Cap, Citta, Provincia, Pec) values "
              "(2, 'Mario', 'Rossi', 'rssmra80a01h501u', 'IT', 'Via Po', '00100', 'Roma', 'RM', 'mario@pec.it')");
    // Customer 3 is a public administration with a six-character office code.
    preparaDati(c, "insert into Clienti (Id, Cliente, Iva, CodFiscale, IdPaese, PubblicaAmministrazione, CodiceUnivocoUfficio, Via, Cap, "
              "Citta, Provincia) values (3, 'Comune di Lodi', '80012345676', '80012345676', 'IT', true, 'UFY9MH', 'Piazza Broletto', "
              "'26900', 'Lodi', 'LO')");
    // A foreign customer carries the exchange system's code of foreign addressees.
    preparaDati(c, "insert into Clienti (Id, Cliente, Iva, IdPaese, Codice, Via, Cap, Citta) values "
              "(4, 'Abschlepp GmbH', '123456789', 'DE', 'XXXXXXX', 'Hauptstrasse 5', '10115', 'Berlin')");

    // Inserts a sales document of series B for a customer, with its transmission format and
    // progressive, method 2 and bank 1. altro is a raw SET list applied after the insert, so a
    // document can override those defaults or set more fields. The date is a #m/d/yyyy# literal:
    // 3/5/2024 is 5 March 2024.
    auto documento = [&](qint64 id, int num, const QString &data, qint64 cliente, bool nota, const QString &formato,
                         const QString &progressivo, const QString &altro = QString()) {
        preparaDati(c, QStringLiteral("insert into fattura (ID, Num, Data, Cliente_ID, FattNota, Carico, Storico, SerieFatturazione, "
                                 "DatiTrasmissione_FormatoTrasmissione, DatiTrasmissione_ProgressivoInvio, ModPagamento_Id, Banca_ID) "
                                 "values (:id, :num, #%1#, :cli, :nota, false, false, 'B', :fmt, :prog, 2, 1)")
                      .arg(data),
                  {{":id", id}, {":num", num}, {":cli", cliente}, {":nota", nota}, {":fmt", formato}, {":prog", progressivo}});
        if (!altro.isEmpty()) preparaDati(c, QStringLiteral("update fattura set %1 where ID = %2").arg(altro).arg(id));
    };
    // Method 1 replaces the default here, giving this invoice the two instalments below, and the
    // stamp duty of 2 is written as 2.00.
    documento(kAzienda, 12, "3/5/2024", 1, false, "FPR12", "7", "ImportoMarcaBollo = 2, ModPagamento_Id = 1, Causale = 'Traino del 4/3'");
    // Two units at 12.5 with a 10% discount: 1.25 off each unit, which is the ScontoMaggiorazione
    // amount contenuto checks, and a net of 22.50.
    rigaFatturaPA(c, kAzienda, false, 1, "Traino veicolo", 2, 12.5, 10, 22, ivaAl(c, 22));
    rigaFatturaPA(c, kAzienda, false, 2, "Deposito giornaliero", 3, 33.33, 0, 10, ivaAl(c, 10));
    // With rows 3 and 4 also at 22%, that block's taxable is 22.50 + 20.49 + 4.10 = 47.09 and its
    // VAT is 47.09 × 22% = 10.3598, written as 10.36.
    rigaFatturaPA(c, kAzienda, false, 3, "Spese di Trasporto", 1, 20.49, 0, 22, ivaAl(c, 22), "T");
    rigaFatturaPA(c, kAzienda, false, 4, "Spese di Incasso", 1, 4.1, 0, 22, ivaAl(c, 22), "S");
    // Rows 5 and 6 carry natures N1 and N4. Together with the 22% and 10% rates, they give the
    // four summary blocks contenuto counts.
    rigaFatturaPA(c, kAzienda, false, 5, "Anticipazione bolli", 1, 16, 0, 0, ivaDi(c, "N1"));
    rigaFatturaPA(c, kAzienda, false, 6, "Custodia esente", 1, 50, 0, 0, ivaDi(c, "N4"));
    // The two instalments of 101, both under method 1; the first names bank 0 and the second bank
    // 1.
    preparaDati(c, "insert into FatturaScadenze (Fattura_ID, Numero, DataScadenza, Importo, ModPagamento_Id, Banca_ID) values "
              "(101, 1, #4/4/2024#, 80, 1, 0), (101, 2, #5/4/2024#, 79.74, 1, 1)");
    // verbale.txt for 101 and foto.txt for 102 both point at the file scriviAllegato wrote. 101's
    // third row has an empty path and no format, and contenuto still finds a single Allegati block
    // in 101's file.
    preparaDati(c, QStringLiteral("insert into Fattura_Allegati (Fattura_Id, NomeAttachment, FormatoAttachment, DescrizioneAttachment, "
                             "PercorsoCompleto) values (101, 'verbale.txt', 'TXT', 'Verbale di traino', :p), "
                             "(102, 'foto.txt', 'TXT', 'Foto', :p), (101, 'vuoto', null, null, '')"),
              {{":p", QString(cartella + "/verbale.txt")}});

    // Private person's invoice, number 13 of 6 March 2024; most rows of rifiuti alter this
    // document and expect that number and date in the message.
    documento(kPrivato, 13, "3/6/2024", 2, false, "FPR12", "8");
    rigaFatturaPA(c, kPrivato, false, 1, "Soccorso stradale", 1, 100, 0, 22, ivaAl(c, 22));

    // Split payment on the public administration's document; contenuto expects EsigibilitaIVA S
    // and format FPA12.
    documento(kPA, 14, "3/7/2024", 3, false, "FPA12", "9", "ScissionePagamenti = true");
    rigaFatturaPA(c, kPA, false, 1, "Rimozione veicolo", 1, 250, 0, 22, ivaAl(c, 22));
    // The order's CIG must reach CodiceCIG in the file.
    preparaDati(c, "insert into OrdiniClienti (Fattura_ID, Numero, Data, CodiceCig) values (103, 'DET-45', #2/1/2024#, 'Z1234567AB')");
    // One instalment of 250 for the whole document, with method and bank 0.
    preparaDati(c, "insert into FatturaScadenze (Fattura_ID, Numero, DataScadenza, Importo, ModPagamento_Id, Banca_ID) values "
              "(103, 1, #4/7/2024#, 250, 0, 0)");

    // Foreign customer; its rows carry the intra-EU nature N3.2.
    documento(kEstero, 15, "3/8/2024", 4, false, "FPR12", "10");
    rigaFatturaPA(c, kEstero, false, 1, "Recupero veicolo", 1, 400, 0, 0, ivaDi(c, "N3.2"));
    // A unit discount whose double carries noise beyond the schema's eight decimals.
    rigaFatturaPA(c, kEstero, false, 2, "Custodia", 1, 84.21, 10, 0, ivaDi(c, "N3.2"));

    // Credit note 1 of 15 January 2025 refers to invoice 101, number 12 of series B dated 5 March
    // 2024. That invoice appears in DatiFattureCollegate as 12/2024/B and 2024-03-05.
    documento(kNotaRif, 1, "1/15/2025", 1, true, "FPR12", "11",
              "NCFattIDRif = 101, NCFattNumRif = 12, NCFatSerieRif = 'B', NCFattDataRif = #3/5/2024#");
    rigaFatturaPA(c, kNotaRif, true, 1, "Storno traino", 1, 10, 0, 22, ivaAl(c, 22));
    // A credit note with no reference fields set; contenuto checks that no linked-document block
    // and no placeholder date appear.
    documento(kNotaSenzaRif, 2, "1/16/2025", 2, true, "FPR12", "12");
    rigaFatturaPA(c, kNotaSenzaRif, true, 1, "Abbuono", 1, 5, 0, 22, ivaAl(c, 22));

    // A second code at 22%, added after the fixture's first, used by kDueCodici's second row.
    preparaDati(c, "insert into Iva (ID, Iva, Descrizione) values (900, 22, 'Iva 22% seconda')");
    documento(kDueCodici, 16, "3/9/2024", 1, false, "FPR12", "13");
    // 10.10 + 20.20 = 30.30 in a single block; 30.30 × 22% = 6.666, rounded once to 6.67.
    rigaFatturaPA(c, kDueCodici, false, 1, "Prima", 1, 10.10, 0, 22, ivaAl(c, 22));
    rigaFatturaPA(c, kDueCodici, false, 2, "Seconda", 1, 20.20, 0, 22, 900);

    // The totals are stored by the totals service, sales invoices first and then credit notes, so
    // the coherence check starts from values that agree.
    for (qint64 id : {kAzienda, kPrivato, kPA, kEstero, kDueCodici}) documenti::aggiornaTotali(c, documenti::Documento::FatturaVendita, id);
    for (qint64 id : {kNotaRif, kNotaSenzaRif}) documenti::aggiornaTotali(c, documenti::Documento::NotaCreditoVendita, id);
}

// Writes the file that the attachment rows point at; its bytes are the ones contenuto expects in
// base64.
void scriviAllegato(const QString &cartella)
{
    // The file is closed when f goes out of scope at the end of the function.
    QFile f(cartella + "/verbale.txt");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Verbale: veicolo trainato il 4 marzo.\n");
}

// All seven documents in enum order; fileValidi and contenuto export each of them.
const QList<qint64> kDocumenti = {kAzienda, kPrivato, kPA, kEstero, kNotaRif, kNotaSenzaRif, kDueCodici};

// Runs a program, returning its exit code and, in `uscita`, what it wrote.
int esegui(const QString &programma, const QStringList &argomenti, QString *uscita = nullptr,
           const QProcessEnvironment &ambiente = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(ambiente);
    // Standard output and standard error are merged, so uscita shows everything the program
    // printed.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programma, argomenti);
    // Waits up to two minutes; a program that does not finish in time gives -1 and leaves uscita
    // untouched.
    if (!p.waitForFinished(120000)) return -1;
    if (uscita) *uscita = QString::fromUtf8(p.readAll());
    // A crash also gives -1, so 0 only means a normal exit with status 0.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Reads a file as UTF-8; a file that is missing or unreadable yields an empty string, which then
// fails the callers' comparisons.
QString leggi(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The text of the first element `nome` after the text `dopo` (or from the start).
QString elemento(const QString &xml, const QString &nome, const QString &dopo = QString())
{
    // Starts at the first occurrence of dopo. When dopo is absent, indexOf gives -1 and qMax turns
    // that into 0, which means a search from the start.
    const qsizetype da = dopo.isEmpty() ? 0 : xml.indexOf(dopo);
    // [^<]* only matches text with no nested element, so the first leaf element named nome at or
    // after da is taken.
    const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(nome));
    const QRegularExpressionMatch m = re.match(xml, qMax<qsizetype>(0, da));
    // <assente> can never be captured by this pattern, since it contains '<', so a missing element
    // never equals an expected value.
    return m.hasMatch() ? m.captured(1) : QStringLiteral("<assente>");
}

// Fixture owned by one test. Members are built in declaration order, so the temporary folder
// exists before the database is filled with paths into it, and all of it is removed when the
// fixture goes out of scope.
struct Esportazione {
    QTemporaryDir cartella;
    CoreSeams seams;
    TestDatabase db{TestDatabase::WithSchema};
    Esportazione()
    {
        // The attachment is written before the fixture data, so the paths stored in
        // Fattura_Allegati name an existing file.
        scriviAllegato(cartella.path());
        archivioFatturaPA(db.conn(), cartella.path());
    }
    // The document's standard file name, placed inside the temporary folder.
    QString percorso(qint64 id) { return cartella.filePath(fatturapa::nomeFile(db.conn(), id)); }
    // Exports one document to its standard path in the folder.
    fatturapa::Esito esporta(qint64 id) { return fatturapa::esporta(db.conn(), id, percorso(id)); }
};

} // namespace

void TestServiziFatturaPA::fileValidi()
{
    Esportazione e;
    QStringList file;
    // Each document must export and leave its file, and all the paths are collected for the
    // validators.
    for (qint64 id : kDocumenti) {
        const fatturapa::Esito esito = e.esporta(id);
        QVERIFY2(esito.riuscito, qPrintable(esito.messaggio));
        QVERIFY(QFile::exists(e.percorso(id)));
        file << e.percorso(id);
    }
    // Every successful export marks its document: 7 rows.
    QCOMPARE(contaFatturaPA(e.db.conn(), "select count(*) from fattura where EsportatoXml = true"), kDocumenti.size());
    // No temporary file is left beside them.
    QCOMPARE(QDir(e.cartella.path()).entryList(QDir::Files).size(), kDocumenti.size() + 1);

    // XML_CATALOG_FILES makes libxml2 resolve the schema's imports through the local catalog, and
    // --nonet stops xmllint from fetching anything over the network.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("XML_CATALOG_FILES", QStringLiteral(PELLA_SCHEMA_FATTURAPA "/catalog.xml"));
    QString uscita;
    // All files are validated against the schema in one call; uscita carries xmllint's complaints
    // into the failure message.
    const int xmllint = esegui("xmllint", QStringList{"--noout", "--nonet", "--schema",
                                                      PELLA_XSD_FATTURAPA_122} + file,
                               &uscita, ambiente);
    QVERIFY2(xmllint == 0, qPrintable(uscita));
    // A second checker, run with python3 over the same files, must also exit with 0.
    const int a38 = esegui("/usr/bin/python3", QStringList{PELLA_A38_VERIFICA} + file, &uscita);
    QVERIFY2(a38 == 0, qPrintable(uscita));
}

void TestServiziFatturaPA::contenuto()
{
    Esportazione e;
    for (qint64 id : kDocumenti) QVERIFY(e.esporta(id).riuscito);
    const QString azienda = leggi(e.percorso(kAzienda));
    // The file opens with the UTF-8 declaration and ends with the closing tag of the root element.
    QVERIFY(azienda.startsWith(R"(<?xml version="1.0" encoding="UTF-8"?>)"));
    QVERIFY(azienda.contains(R"(<p:FatturaElettronica versione="FPR12")"));
    QVERIFY(azienda.trimmed().endsWith("</p:FatturaElettronica>"));
    // The & of the company name is escaped.
    QCOMPARE(elemento(azienda, "Denominazione"), QString("Soccorso &amp; Traino Srl"));
    // Of the stored code ABC1234XYZ only the first seven characters appear.
    QCOMPARE(elemento(azienda, "CodiceDestinatario"), QString("ABC1234"));
    // The document number is searched for after DatiGeneraliDocumento, so that the first Numero
    // element elsewhere in the file is not taken; Num 12, year 2024 and series B give 12/2024/B.
    QCOMPARE(elemento(azienda, "Numero", "<DatiGeneraliDocumento>"), QString("12/2024/B"));
    QCOMPARE(elemento(azienda, "ImportoBollo"), QString("2.00"));
    // The per-unit discount: 10% of 12.5 is 1.25.
    QCOMPARE(elemento(azienda, "Importo", "<ScontoMaggiorazione>"), QString("1.25"));
    QCOMPARE(elemento(azienda, "CapitaleSociale"), QString("10000.00"));
    // One summary block per rate and nature, the zero rates each with its nature.
    QCOMPARE(azienda.count("<DatiRiepilogo>"), 4);
    QVERIFY(azienda.contains("<Natura>N1</Natura>"));
    QVERIFY(azienda.contains("<Natura>N4</Natura>"));
    // Captures the taxable and the VAT of the 22% block, which the fixture makes 47.09 and 10.36.
    const QRegularExpression blocco22(R"(<AliquotaIVA>22.00</AliquotaIVA>\s*<ImponibileImporto>([^<]*)</ImponibileImporto>\s*<Imposta>([^<]*)<)");
    QCOMPARE(blocco22.match(azienda).captured(1), QString("47.09"));
    QCOMPARE(blocco22.match(azienda).captured(2), QString("10.36"));
    // One DettaglioPagamento for each of 101's two instalments.
    QCOMPARE(azienda.count("<DettaglioPagamento>"), 2);
    // With the instalments of method 1, the condition written is TP01.
    QCOMPARE(elemento(azienda, "CondizioniPagamento"), QString("TP01"));
    QCOMPARE(elemento(azienda, "IBAN"), QString("IT60X0542811101000000123456"));
    // Of 101's attachment rows, only verbale.txt is written; the row with an empty path and no
    // format does not give a second block.
    QCOMPARE(azienda.count("<Allegati>"), 1);
    // The attachment's bytes, base64-encoded, read from the file on disk.
    QCOMPARE(elemento(azienda, "Attachment"), QString::fromLatin1(QByteArray("Verbale: veicolo trainato il 4 marzo.\n").toBase64()));

    // A private person: tax code upper-cased, no VAT identity, the PEC with the code of zeros;
    // the attachment kept without instalments.
    const QString privato = leggi(e.percorso(kPrivato));
    // The match relies on the exact line breaks and indentation of the writer's output.
    QVERIFY(!privato.contains("<CessionarioCommittente>\n    <DatiAnagrafici>\n      <IdFiscaleIVA>"));
    QCOMPARE(elemento(privato, "CodiceFiscale", "<CessionarioCommittente>"), QString("RSSMRA80A01H501U"));
    // A private person with a PEC gets the code of seven zeros, and the PEC goes into
    // PECDestinatario.
    QCOMPARE(elemento(privato, "CodiceDestinatario"), QString("0000000"));
    QCOMPARE(elemento(privato, "PECDestinatario"), QString("mario@pec.it"));
    // Method 2 has no instalments, so no payment block is written.
    QVERIFY(!privato.contains("<DatiPagamento>"));
    QCOMPARE(privato.count("<Allegati>"), 1);

    // The public administration's document uses format FPA12, its office code as destination,
    // exigibility S for split payment, and the order's CIG.
    const QString pa = leggi(e.percorso(kPA));
    QVERIFY(pa.contains(R"(versione="FPA12")"));
    QCOMPARE(elemento(pa, "CodiceDestinatario"), QString("UFY9MH"));
    QCOMPARE(elemento(pa, "EsigibilitaIVA"), QString("S"));
    QCOMPARE(elemento(pa, "CodiceCIG"), QString("Z1234567AB"));

    const QString estero = leggi(e.percorso(kEstero));
    QCOMPARE(elemento(estero, "IdPaese", "<CessionarioCommittente>"), QString("DE"));
    QCOMPARE(elemento(estero, "Natura"), QString("N3.2"));
    // 84.21 × 10% = 8.421, written with three decimals; the extra digits of the row's double do
    // not show.
    QCOMPARE(elemento(estero, "Importo", "<ScontoMaggiorazione>"), QString("8.421"));

    const QString notaRif = leggi(e.percorso(kNotaRif));
    // A credit note has type TD04; the invoices have TD01, which codiciVersione123 replaces on the
    // exported bytes.
    QCOMPARE(elemento(notaRif, "TipoDocumento"), QString("TD04"));
    QCOMPARE(elemento(notaRif, "IdDocumento", "<DatiFattureCollegate>"), QString("12/2024/B"));
    QCOMPARE(elemento(notaRif, "Data", "<DatiFattureCollegate>"), QString("2024-03-05"));
    // The credit note's own number: Num 1, year 2025, series B.
    QCOMPARE(elemento(notaRif, "Numero", "<DatiGeneraliDocumento>"), QString("1/2025/B"));
    // Without a reference: no linked-document block, no number 0 nor date of 1899.
    const QString notaSenza = leggi(e.percorso(kNotaSenzaRif));
    QVERIFY(!notaSenza.contains("DatiFattureCollegate"));
    QVERIFY(!notaSenza.contains("1899"));

    // Two VAT codes at one rate and no nature: one block of both rows, counted once.
    const QString dueCodici = leggi(e.percorso(kDueCodici));
    QCOMPARE(dueCodici.count("<DatiRiepilogo>"), 1);
    QCOMPARE(elemento(dueCodici, "ImponibileImporto"), QString("30.30"));
    // 6.67 is 30.30 × 22% = 6.666, rounded once on the single block.
    QCOMPARE(elemento(dueCodici, "Imposta", "<DatiRiepilogo>"), QString("6.67"));
}

// A text as the file carries it: markup characters as entities, tab and line ends as they are,
// Latin-1 letters in UTF-8, a control character (which XML cannot carry) left out.
void TestServiziFatturaPA::testoNelFile_data()
{
    QTest::addColumn<QString>("descrizione");
    QTest::addColumn<QByteArray>("nelFile");
    // Only &, <, > and the double quote become entities; the single quote stays as it is.
    QTest::newRow("markup characters") << "A & B <c> \"d\" 'e'" << QByteArray("A &amp; B &lt;c&gt; &quot;d&quot; 'e'");
    QTest::newRow("tab and line end") << "Traino\tnotturno\nA1" << QByteArray("Traino\tnotturno\nA1");
    // The expected value is raw bytes, so the check covers the file's encoding and not only the
    // text.
    QTest::newRow("Latin-1 letters") << QString::fromUtf8("Città più ©") << QByteArray("Citt\xc3\xa0 pi\xc3\xb9 \xc2\xa9");
    // QChar(1) is dropped and the two spaces around it stay, which leaves "Traino urgente" with a
    // single space.
    QTest::newRow("a control character") << QString("Traino%1 urgente").arg(QChar(1)) << QByteArray("Traino urgente");
}

void TestServiziFatturaPA::testoNelFile()
{
    QFETCH(QString, descrizione);
    QFETCH(QByteArray, nelFile);
    Esportazione e;
    // Replaces the description of 102's only row with the case's text.
    preparaDati(e.db.conn(), "update fattdett set Descrizione = :d where NumFatt = 102", {{":d", descrizione}});
    const fatturapa::Esito esito = e.esporta(kPrivato);
    QVERIFY2(esito.riuscito, qPrintable(esito.messaggio));
    QFile f(e.percorso(kPrivato));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Compared as bytes, so an escaping or encoding difference in the file cannot be hidden by
    // decoding.
    const QByteArray xml = f.readAll();
    const QByteArray atteso = "<Descrizione>" + nelFile + "</Descrizione>";
    QVERIFY2(xml.contains(atteso), xml.constData());
}

void TestServiziFatturaPA::rifiuti_data()
{
    // Rows with an empty codice are refused by the program's own checks and have no element path;
    // the other rows expect the element path and the exchange system's rejection code.
    QTest::addColumn<qint64>("documento");
    QTest::addColumn<QString>("modifica");
    QTest::addColumn<QString>("elemento");
    QTest::addColumn<QString>("messaggio");
    QTest::addColumn<QString>("codice"); // the exchange system's rejection code
    // Code 901 at rate 0 with no nature, set on 102's row.
    QTest::newRow("zero rate without nature")
        << qint64(kPrivato) << "insert into Iva (ID, Iva, Descrizione) values (901, 0, 'Zero'); update fattdett set AliquotaIva = 0, Iva_ID = 901 where NumFatt = 102"
        << "FatturaElettronicaBody/DatiBeniServizi/DettaglioLinee/Natura" << "Correggere la natura del codice IVA della riga (finestra \"Iva\")" << "00400";
    // A zero-rate code with the nature N2; the message asks for a code of detail.
    QTest::newRow("generic nature")
        << qint64(kPrivato) << "insert into Iva (ID, Iva, Descrizione, Pa_Natura_Codice) values (902, 0, 'Vecchia', 'N2'); update fattdett set AliquotaIva = 0, Iva_ID = 902 where NumFatt = 102"
        << "FatturaElettronicaBody/DatiBeniServizi/DettaglioLinee/Natura" << "codice di dettaglio" << "00445";
    QTest::newRow("customer without address")
        << qint64(kPrivato) << "update Clienti set Via = '' where Id = 2"
        << "FatturaElettronicaHeader/CessionarioCommittente/Sede/Indirizzo"
        << "Indirizzo è vuoto.\nCorreggere il campo \"Indirizzo\" della sede nella scheda del Cliente" << "00200";
    // A CAP of three characters, which does not match the required format.
    QTest::newRow("postal code of three digits")
        << qint64(kPrivato) << "update Clienti set Cap = '153' where Id = 2"
        << "FatturaElettronicaHeader/CessionarioCommittente/Sede/CAP"
        << "il valore \"153\" di CAP non è nel formato richiesto.\nCorreggere il campo \"Cap\" della sede" << "00200";
    // A company name of 81 characters against the limit of 80, which the message states as such.
    QTest::newRow("company name over 80 characters")
        << qint64(kPrivato) << "update ditta set RagSoc = '" + QString(81, u'S') + "'"
        << "FatturaElettronicaHeader/CedentePrestatore/DatiAnagrafici/Anagrafica/Denominazione"
        << "è troppo lungo (81 caratteri, al massimo 80).\nCorreggere il campo \"Ragione Sociale\" nella finestra \"Ditta\""
        << "00200";
    QTest::newRow("customer without tax id")
        << qint64(kPrivato) << "update Clienti set CodFiscale = '' where Id = 2"
        << "FatturaElettronicaHeader/CessionarioCommittente/DatiAnagrafici/CodiceFiscale" << "né la partita IVA né il codice fiscale" << "00417";
    // The message names the refused character by its code 8364.
    QTest::newRow("euro sign in a description")
        << qint64(kPrivato) << QString::fromUtf8("update fattdett set Descrizione = 'Traino 100 €' where NumFatt = 102")
        << "FatturaElettronicaBody/DatiBeniServizi/DettaglioLinee/Descrizione" << "8364" << "00200";
    QTest::newRow("curly quote in the company name")
        << qint64(kPrivato) << QString::fromUtf8("update ditta set RagSoc = 'L’Officina'")
        << "FatturaElettronicaHeader/CedentePrestatore/DatiAnagrafici/Anagrafica/Denominazione" << "8217" << "00200";
    // The stored total of 99.98 against 1 × 100 is off by more than a cent.
    QTest::newRow("line total off by more than a cent")
        << qint64(kPrivato) << "update fattdett set TotaleImponibile = 99.98 where NumFatt = 102"
        << "FatturaElettronicaBody/DatiBeniServizi/DettaglioLinee/PrezzoTotale" << "non è il prezzo per la quantità" << "00423";
    // A credit note's refusal names it as its kind is named.
    QTest::newRow("credit note's line total off by more than a cent")
        << qint64(kNotaRif) << "update NotaCreditoRighe set TotaleImponibile = 9.98 where NotaCredito_ID = 105"
        << "FatturaElettronicaBody/DatiBeniServizi/DettaglioLinee/PrezzoTotale" << "non è il prezzo per la quantità" << "00423";
    // Zeroing row 2's total places the error on the second line, so the path carries the index
    // [2].
    QTest::newRow("summary without its lines")
        << qint64(kDueCodici) << "update fattdett set TotaleImponibile = 0 where NumFatt = 107 and NumeroRiga = 2"
        << "FatturaElettronicaBody/DatiBeniServizi/DettaglioLinee[2]/PrezzoTotale" << "non è il prezzo per la quantità" << "00423";
    // Quantity -1 with a total of -100 keeps quantity times price consistent, so only the negative
    // quantity is refused.
    QTest::newRow("negative quantity")
        << qint64(kPrivato) << "update fattdett set Um = -1, TotaleImponibile = -100 where NumFatt = 102"
        << "FatturaElettronicaBody/DatiBeniServizi/DettaglioLinee/Quantita" << "Correggere la quantità della riga" << "00200";
    // A missing attachment file and a customer removed from the archive give neither an element
    // path nor a code.
    QTest::newRow("missing attachment")
        << qint64(kPrivato) << "update Fattura_Allegati set PercorsoCompleto = '/non/esiste/foto.txt' where Fattura_Id = 102"
        << "" << "Attenzione non è più presente il file allegato : /non/esiste/foto.txt" << "";
    QTest::newRow("customer no longer in the archive")
        << qint64(kPrivato) << "delete from Clienti where Id = 2" << "" << "non è presente in archivio" << "";
}

void TestServiziFatturaPA::rifiuti()
{
    QFETCH(qint64, documento);
    QFETCH(QString, modifica);
    QFETCH(QString, elemento);
    QFETCH(QString, messaggio);
    QFETCH(QString, codice);
    Esportazione e;
    // The path is taken before the changes are applied.
    const QString percorso = e.percorso(documento);
    // A case can hold several statements separated by "; ", which are run one at a time.
    for (const QString &istruzione : modifica.split("; ")) preparaDati(e.db.conn(), istruzione);
    const fatturapa::Esito esito = e.esporta(documento);
    QVERIFY(!esito.riuscito);
    QVERIFY2(esito.messaggio.contains(messaggio), qPrintable(esito.messaggio));
    QCOMPARE(esito.elemento, elemento);
    // No sentence ends twice (a full stop of libxml2's words and one of ours).
    QVERIFY2(!esito.messaggio.contains(QRegularExpression("[^.]\\.\\.([^.]|$)")), qPrintable(esito.messaggio));
    // Only rows that have a code expect the sentence that names it.
    if (!codice.isEmpty()) QVERIFY2(esito.messaggio.contains("con il codice " + codice), qPrintable(esito.messaggio));
    if (!elemento.isEmpty()) {
        // The technical detail comes after the Italian text, with the element's path.
        QVERIFY2(esito.messaggio.indexOf("Dettaglio tecnico: elemento " + elemento) > esito.messaggio.indexOf(messaggio),
                 qPrintable(esito.messaggio));
        // Messages name the document by kind, number and date. kPrivato, number 13 of 06/03/2024,
        // is the fallback for every row not listed here.
        const QHash<qint64, QString> nomi = {{kDueCodici, "la fattura numero 16 del 09/03/2024"},
                                             {kNotaRif, "la nota di credito numero 1 del 15/01/2025"}};
        QVERIFY2(esito.messaggio.contains(nomi.value(documento, "la fattura numero 13 del 06/03/2024")), qPrintable(esito.messaggio));
    }
    // Nothing is left and nothing is marked.
    QVERIFY(!QFile::exists(percorso));
    // Only the attachment source remains in the folder: no final file and no hidden temporary.
    QCOMPARE(QDir(e.cartella.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"verbale.txt"});
    // A refused export marks nothing.
    QCOMPARE(contaFatturaPA(e.db.conn(), "select count(*) from fattura where EsportatoXml = true"), 0);
}

// The documents the exchange system would reject for what the program can see in the file, each
// refused before it is marked, in a lot whose good document is still written and marked.
void TestServiziFatturaPA::scarti_data()
{
    QTest::addColumn<qint64>("documento");
    // A value of 0 means there is no second document.
    QTest::addColumn<qint64>("buono"); // a document of the same lot that still goes
    QTest::addColumn<QString>("modifica");
    QTest::addColumn<QString>("codice");
    QTest::addColumn<QString>("messaggio");
    // A business with a six-character destination code, where seven are required.
    QTest::newRow("business with an SdI code of 6")
        << qint64(kAzienda) << qint64(kPrivato) << "update Clienti set Codice = 'ABC123' where Id = 1" << "00427"
        << "il codice destinatario ABC123 di un cliente privato deve avere 7 caratteri.\nCorreggere il campo \"Codice sdi\"";
    // A public administration with an office code of seven characters, where six are required.
    QTest::newRow("public administration with an office code of 7")
        << qint64(kPA) << qint64(kPrivato) << "update Clienti set CodiceUnivocoUfficio = 'UFY9MH1' where Id = 3" << "00427"
        << "il codice univoco ufficio UFY9MH1 della pubblica amministrazione deve avere 6 caratteri";
    // A reverse-charge nature N6.1 on a document with split payment.
    QTest::newRow("split payment with reverse charge")
        << qint64(kPA) << qint64(kPrivato)
        << "insert into Iva (ID, Iva, Descrizione, Pa_Natura_Codice) values (903, 0, 'Reverse charge', 'N6.1'); "
           "update fattdett set AliquotaIva = 0, Iva_ID = 903 where NumFatt = 103"
        << "00420" << "la natura N6.1 (inversione contabile) non è ammessa con la scissione dei pagamenti";
    // The same VAT number with the last digit changed, so its check digit no longer matches.
    QTest::newRow("customer VAT number with a wrong check digit")
        << qint64(kAzienda) << qint64(kPrivato) << "update Clienti set Iva = '01879020518' where Id = 1" << "00305"
        << "la partita IVA 01879020518 del cliente non è valida (11 cifre con la cifra di controllo esatta).\n"
           "Correggere il campo \"Partita iva\" nella scheda del Cliente";
    // kPrivato is the refused document here, so kAzienda plays the good one of the lot.
    QTest::newRow("customer tax code with a wrong check character")
        << qint64(kPrivato) << qint64(kAzienda) << "update Clienti set CodFiscale = 'RSSMRA80A01H501X' where Id = 2" << "00306"
        << "il codice fiscale RSSMRA80A01H501X del cliente non è valido.\nCorreggere il campo \"Codice Fiscale\"";
    QTest::newRow("customer's fiscal representative with a wrong VAT number")
        << qint64(kAzienda) << qint64(kPrivato)
        << "update Clienti set RappresentanteFiscale = true, RappresentanteFiscale_Nazione = 'IT', "
           "RappresentanteFiscale_IdCodice = '12345678901', RappresentanteFiscale_Denominazione = 'Rappresentanze Srl' where Id = 1"
        << "00303" << "la partita IVA 12345678901 del rappresentante fiscale del cliente non è valida";
    // The refusal depends on 16 March 2026 coming after the date the export uses as today.
    QTest::newRow("invoice dated after today")
        << qint64(kAzienda) << qint64(kPrivato) << "update fattura set Data = #3/16/2026# where ID = 101" << "00403"
        << "la data del documento (16/03/2026) è successiva a oggi";
    // The referenced invoice's date moves to 1 February 2025, after the note's own 15 January
    // 2025.
    QTest::newRow("credit note dated before its invoice")
        << qint64(kNotaRif) << qint64(kPrivato) << "update fattura set NCFattDataRif = #2/1/2025# where ID = 105" << "00418"
        << "la nota di credito (15/01/2025) è datata prima della fattura che corregge (01/02/2025)";
    // The customer's VAT number is set to the company's own.
    QTest::newRow("invoice to the company itself")
        << qint64(kAzienda) << qint64(kPrivato) << "update Clienti set Iva = '01234567897' where Id = 1" << "00471"
        << "il cliente della fattura è la ditta stessa";
    // With the company changed, no other document of the lot could go either, so buono is 0 and
    // the lot folder must stay empty.
    QTest::newRow("company and customer both foreign")
        << qint64(kEstero) << qint64(0) << "update ditta set IdPaese = 'FR', PIva = '40303265045'" << "00476"
        << "la ditta (FR) e il cliente (DE) non possono essere entrambi esteri";
    QTest::newRow("company VAT number with a wrong check digit")
        << qint64(kPrivato) << qint64(0) << "update ditta set PIva = '01234567890'" << "00301"
        << "la partita IVA 01234567890 della ditta non è valida (11 cifre con la cifra di controllo esatta).\n"
           "Correggere il campo \"P.Iva\" nella finestra \"Ditta\"";
    // With Trasmissione_CodFisc set, the transmitter's code is the tax code, here with its last
    // character changed.
    QTest::newRow("transmitter's tax code with a wrong check character")
        << qint64(kPrivato) << qint64(0) << "update ditta set Trasmissione_CodFisc = true, CodFisc = 'RSSMRA80A01H501X'" << "00300"
        << "il codice RSSMRA80A01H501X del trasmittente non è una partita IVA né un codice fiscale valido";
    QTest::newRow("company's fiscal representative with a wrong VAT number")
        << qint64(kPrivato) << qint64(0)
        << "update ditta set RappresentanteFiscale = true, RappresentanteFiscale_DatiAnagrafici_IdPaese = 'IT', "
           "RappresentanteFiscale_DatiAnagrafici_IdCodice = '12345678901', "
           "RappresentanteFiscale_DatiAnagrafici_Denominazione = 'Rappresentanze Srl'"
        << "00303" << "la partita IVA 12345678901 del rappresentante fiscale della ditta non è valida";
}

void TestServiziFatturaPA::scarti()
{
    QFETCH(qint64, documento);
    QFETCH(qint64, buono);
    QFETCH(QString, modifica);
    QFETCH(QString, codice);
    QFETCH(QString, messaggio);
    Esportazione e;
    for (const QString &istruzione : modifica.split("; ")) preparaDati(e.db.conn(), istruzione);
    const QString uscita = e.cartella.filePath("lotto");
    QVERIFY(QDir().mkpath(uscita));
    // The refused document goes first, so esiti[0] is its outcome and esiti[1] the good one's.
    QList<qint64> ids{documento};
    if (buono) ids << buono;
    const QList<fatturapa::Esito> esiti = fatturapa::esportaTutti(e.db.conn(), ids, uscita);
    QVERIFY(!esiti[0].riuscito);
    QVERIFY2(esiti[0].messaggio.contains(messaggio), qPrintable(esiti[0].messaggio));
    // Refusals that the exchange system would give carry its code in this sentence.
    QVERIFY2(esiti[0].messaggio.contains("Il Sistema di Interscambio scarterebbe il file con il codice " + codice),
             qPrintable(esiti[0].messaggio));
    QCOMPARE(contaFatturaPA(e.db.conn(), QString("select count(*) from fattura where EsportatoXml = true and ID = %1").arg(documento)), 0);
    QVERIFY(!QFile::exists(QDir(uscita).filePath(fatturapa::nomeFile(e.db.conn(), documento))));
    if (buono) {
        QVERIFY2(esiti[1].riuscito, qPrintable(esiti[1].messaggio));
        // The listing includes hidden files, so a temporary left behind would also fail this
        // check.
        QCOMPARE(QDir(uscita).entryList(QDir::Files | QDir::Hidden), QStringList{fatturapa::nomeFile(e.db.conn(), buono)});
        QCOMPARE(contaFatturaPA(e.db.conn(), "select count(*) from fattura where EsportatoXml = true"), 1);
    } else {
        QCOMPARE(QDir(uscita).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

// The rules no stored document of the program breaks today, decided on a good file altered.
void TestServiziFatturaPA::regoleDelFile_data()
{
    QTest::addColumn<qint64>("documento");
    QTest::addColumn<QString>("cerca");
    QTest::addColumn<QString>("sostituisci");
    QTest::addColumn<QString>("codice");
    QTest::addColumn<QString>("parola"); // in the message too, when given
    // The declared format changed to FPA12 in a file of the other version.
    QTest::newRow("format against version") << qint64(kPrivato) << "<FormatoTrasmissione>FPR12<" << "<FormatoTrasmissione>FPA12<"
                                            << "00428" << "";
    // A document number with no digits.
    QTest::newRow("number without digits") << qint64(kPrivato) << "<Numero>13/2024/B</Numero>" << "<Numero>B</Numero>" << "00425" << "";
    // A rate written as a fraction instead of a percentage.
    QTest::newRow("rate not in percent")
        << qint64(kPrivato) << "<AliquotaIVA>22.00</AliquotaIVA>" << "<AliquotaIVA>0.22</AliquotaIVA>" << "00424" << "";
    // A discount block with a type and neither percentage nor amount.
    QTest::newRow("line discount without value")
        << qint64(kPrivato) << "<PrezzoTotale>" << "<ScontoMaggiorazione><Tipo>SC</Tipo></ScontoMaggiorazione><PrezzoTotale>" << "00438" << "";
    // The summary's rate moved to 10%, so the 22% lines have no summary block.
    QTest::newRow("lines' rate without its summary")
        << qint64(kPrivato) << "<AliquotaIVA>22.00</AliquotaIVA>\n        <ImponibileImporto>"
        << "<AliquotaIVA>10.00</AliquotaIVA>\n        <ImponibileImporto>" << "00419" << "";
    QTest::newRow("lines' nature without its summary")
        << qint64(kEstero) << "<Natura>N3.2</Natura>\n        <ImponibileImporto>" << "<Natura>N3.1</Natura>\n        <ImponibileImporto>"
        << "00444" << "";
    // Appends a summary block for nature N4 that no line uses.
    QTest::newRow("a summary block no line has")
        << qint64(kPrivato) << "</DatiRiepilogo>"
        << "</DatiRiepilogo><DatiRiepilogo><AliquotaIVA>0.00</AliquotaIVA><Natura>N4</Natura><ImponibileImporto>5.00</ImponibileImporto>"
           "<Imposta>0.00</Imposta><EsigibilitaIVA>I</EsigibilitaIVA></DatiRiepilogo>"
        << "00443" << "";
    // The VAT of the summary off by two cents against 100 × 22% = 22.00.
    QTest::newRow("VAT of a summary off by two cents")
        << qint64(kPrivato) << "<Imposta>22.00</Imposta>" << "<Imposta>22.02</Imposta>" << "00421" << "";
    // A description of 5 × 1024 × 1024 characters pushes the file over the size limit.
    QTest::newRow("a file over 5 MB")
        << qint64(kPrivato) << "</NomeAttachment>"
        << "</NomeAttachment><DescrizioneAttachment>" + QString(5 * 1024 * 1024, u'x') + "</DescrizioneAttachment>" << "00003" << "";
    // A character reference brings in what the bytes alone do not show: the text is read.
    QTest::newRow("a euro sign by its reference")
        << qint64(kPrivato) << "<Descrizione>Soccorso stradale<" << "<Descrizione>Soccorso &#8364; stradale<" << "00200"
        << "(codice 8364)";
}

void TestServiziFatturaPA::regoleDelFile()
{
    QFETCH(qint64, documento);
    QFETCH(QString, cerca);
    QFETCH(QString, sostituisci);
    QFETCH(QString, codice);
    QFETCH(QString, parola);
    Esportazione e;
    // Starts from a real export, so the altered file differs from a valid one only by the
    // substitution.
    QVERIFY(e.esporta(documento).riuscito);
    QString xml = leggi(e.percorso(documento));
    // If cerca were not in the file, the replacement below would change nothing; this check
    // reports that cause directly.
    QVERIFY2(xml.contains(cerca), qPrintable(xml));
    // The unaltered file passes with the same name and date, so the refusal below comes from the
    // substitution alone.
    QVERIFY(fatturapa::verifica(xml.toUtf8(), "la prova", QDate(2026, 3, 15)).riuscito);
    xml.replace(cerca, sostituisci);
    const fatturapa::Esito esito = fatturapa::verifica(xml.toUtf8(), "la prova", QDate(2026, 3, 15));
    QVERIFY(!esito.riuscito);
    QVERIFY2(esito.messaggio.contains("con il codice " + codice), qPrintable(esito.messaggio));
    // An empty parola is contained in any message, so rows without one check only the code.
    QVERIFY2(esito.messaggio.contains(parola), qPrintable(esito.messaggio));
}

void TestServiziFatturaPA::nomeFile_data()
{
    QTest::addColumn<QString>("ditta");
    QTest::addColumn<QString>("progressivo");
    QTest::addColumn<QString>("atteso");
    // The name is the country, the VAT number, an underscore and the progressive, zero-padded to
    // five characters.
    QTest::newRow("VAT number, padded progressive") << "" << "7" << "IT01234567897_00007.xml";
    QTest::newRow("the last of five digits") << "" << "99999" << "IT01234567897_99999.xml";
    QTest::newRow("10000 keeps its name") << "" << "10000" << "IT01234567897_10000.xml";
    // Above 99999 the name uses a letter and four base-36 digits: 123456 - 100000 = 23456 = 18 ×
    // 1296 + 3 × 36 + 20, so the digits are 0, I, 3, K, giving A0I3K. 100000 + 36^4 - 1 = 1779615
    // is AZZZZ, and 100000 + 26 × 36^4 - 1 = 43770015 is ZZZZZ.
    QTest::newRow("100000: a letter and four base-36 digits") << "" << "100000" << "IT01234567897_A0000.xml";
    QTest::newRow("123456") << "" << "123456" << "IT01234567897_A0I3K.xml";
    QTest::newRow("the last with A") << "" << "1779615" << "IT01234567897_AZZZZ.xml";
    QTest::newRow("the first with B") << "" << "1779616" << "IT01234567897_B0000.xml";
    QTest::newRow("the last of all") << "" << "43770015" << "IT01234567897_ZZZZZ.xml";
    // The server's column holds numbers only.
    if (!suServer()) QTest::newRow("not a number: its first five characters") << "" << "ABCDEF" << "IT01234567897_ABCDE.xml";
    // With Trasmissione_CodFisc set, the tax code replaces the VAT number in the name,
    // upper-cased.
    QTest::newRow("tax code upper-cased") << "Trasmissione_CodFisc = true, CodFisc = 'vrdgpp80a01h501u'" << "42"
                                          << "ITVRDGPP80A01H501U_00042.xml";
}

void TestServiziFatturaPA::nomeFile()
{
    QFETCH(QString, ditta);
    QFETCH(QString, progressivo);
    QFETCH(QString, atteso);
    Esportazione e;
    // The row's extra company fields are spliced into an UPDATE of ditta.
    if (!ditta.isEmpty()) preparaDati(e.db.conn(), "update ditta set " + ditta);
    preparaDati(e.db.conn(), "update fattura set DatiTrasmissione_ProgressivoInvio = :p where ID = 102", {{":p", progressivo}});
    // nomeFile and the export must agree: the file appears under the expected name.
    QCOMPARE(fatturapa::nomeFile(e.db.conn(), kPrivato), atteso);
    QVERIFY(e.esporta(kPrivato).riuscito);
    QVERIFY(QFile::exists(e.cartella.filePath(atteso)));
    // The file still carries the progressive as stored, such as 100000, not its coded form A0000.
    QCOMPARE(elemento(leggi(e.cartella.filePath(atteso)), "ProgressivoInvio"), progressivo);
}

void TestServiziFatturaPA::cartellaNonScrivibile()
{
    Esportazione e;
    // The subfolder manca does not exist, so the write fails.
    const QString percorso = e.cartella.filePath("manca/IT01234567897_00008.xml");
    const fatturapa::Esito esito = fatturapa::esporta(e.db.conn(), kPrivato, percorso);
    QVERIFY(!esito.riuscito);
    QVERIFY2(esito.messaggio.contains("non è stato scritto"), qPrintable(esito.messaggio));
    // A failed write marks nothing.
    QCOMPARE(contaFatturaPA(e.db.conn(), "select count(*) from fattura where EsportatoXml = true"), 0);
    // An existing file is replaced whole.
    QFile vecchio(e.percorso(kPrivato));
    // A 7-byte file stands where the export will write.
    QVERIFY(vecchio.open(QIODevice::WriteOnly));
    vecchio.write("vecchio");
    vecchio.close();
    QVERIFY(e.esporta(kPrivato).riuscito);
    // The old bytes are gone: the file now ends with the closing tag of the root element.
    QVERIFY(leggi(e.percorso(kPrivato)).contains("</p:FatturaElettronica>"));
    // Replacing an existing file still marks the document.
    QCOMPARE(contaFatturaPA(e.db.conn(), "select count(*) from fattura where EsportatoXml = true and ID = 102"), 1);
}

void TestServiziFatturaPA::foglioDiStile()
{
    Esportazione e;
    QVERIFY(e.esporta(kAzienda).riuscito);
    QString html;
    // xsltproc applies the stylesheet to the exported file, and the resulting HTML is searched as
    // plain text.
    QCOMPARE(esegui("xsltproc", {PELLA_FOGLIO_FATTURAPA, e.percorso(kAzienda)}, &html), 0);
    // The rendering shows the invoice's total and the summary's taxable and VAT per rate.
    const documenti::Totali t = documenti::calcolaTotali(e.db.conn(), documenti::Documento::FatturaVendita, kAzienda);
    // Amounts are formatted with a dot and two decimals, the form looked for in the HTML.
    auto testo = [](double v) { return QString::number(v, 'f', 2); };
    QVERIFY2(html.contains(testo(t.totale)), qPrintable(testo(t.totale)));
    for (const documenti::RiepilogoIva &r : t.riepilogo) {
        QVERIFY2(html.contains(testo(r.imponibile)), qPrintable(testo(r.imponibile)));
        // A VAT of zero, as in the nature blocks, is not searched for.
        if (r.imposta != 0) QVERIFY2(html.contains(testo(r.imposta)), qPrintable(testo(r.imposta)));
    }
    // The stored total equals the one calcolaTotali gives, tying the HTML to the archive.
    QCOMPARE(e.db.scalar("select TotFattura from fattura where ID = 101").toDouble(), t.totale);
}

void TestServiziFatturaPA::coerenza()
{
    Esportazione e;
    // An empty string means no incoherence was found.
    QCOMPARE(fatturapa::verificaCoerenza(e.db.conn(), kAzienda), QString());
    // Row total 10 instead of 100, and an invoice total of 1234.5 instead of 122, which is the 100
    // plus 22% VAT.
    preparaDati(e.db.conn(), "update fattdett set TotaleImponibile = 10 where NumFatt = 102");
    preparaDati(e.db.conn(), "update fattura set TotFattura = 1234.5 where ID = 102");
    const QString m = fatturapa::verificaCoerenza(e.db.conn(), kPrivato);
    // Amounts as the grids show them.
    QCOMPARE(m, QString("La riga numero:1 ha un imponibile di : 10,00 diverso da quello calcolato: 100,00\n"
                        "Il totale della fattura: ha un valore di : 1.234,50 diverso da quello calcolato: 122,00\n"));

    // Totals stored by the one totals rule are coherent: 10.05 at 10% and 30.25 at 22% have VAT
    // 1.01 and 6.66 (7.67), where one sum of the rows' VAT rounded once gives 7.66.
    preparaDati(e.db.conn(), "delete from fattdett where NumFatt = 102");
    // 10.05 at 10% and 30.25 at 22% replace 102's row; 10.05 + 30.25 = 40.30 is the taxable used
    // by the checks below.
    rigaFatturaPA(e.db.conn(), kPrivato, false, 1, "Deposito", 1, 10.05, 0, 10, ivaAl(e.db.conn(), 10));
    rigaFatturaPA(e.db.conn(), kPrivato, false, 2, "Traino", 1, 30.25, 0, 22, ivaAl(e.db.conn(), 22));
    documenti::aggiornaTotali(e.db.conn(), documenti::Documento::FatturaVendita, kPrivato);
    QCOMPARE(e.db.scalar("select TotImposta from fattura where ID = 102").toDouble(), 7.67);
    QCOMPARE(fatturapa::verificaCoerenza(e.db.conn(), kPrivato), QString());

    // Totals are compared to the cent: one stored as a binary sum is not "40,3 diverso da 40,3",
    // a cent off still is.
    preparaDati(e.db.conn(), "update fattura set TotImponibile = :v where ID = 102", {{":v", std::nextafter(40.30, 41.0)}});
    // The value set just before is the next double above 40.30; it differs from 40.30 only in its
    // last bit and must still count as equal.
    QCOMPARE(fatturapa::verificaCoerenza(e.db.conn(), kPrivato), QString());
    preparaDati(e.db.conn(), "update fattura set TotImponibile = 40.31 where ID = 102");
    // 40.31 is a whole cent off and is reported, with amounts in the Italian form.
    QCOMPARE(fatturapa::verificaCoerenza(e.db.conn(), kPrivato),
             QString("Il totale imponibile della fattura: ha un imponibile di : 40,31 diverso da quello calcolato: 40,30\n"));
}

void TestServiziFatturaPA::clienteControlli_data()
{
    QTest::addColumn<QString>("modifica");
    QTest::addColumn<QString>("messaggio");
    // An empty expected message means controllaCliente must return an empty string.
    QTest::newRow("business with code") << "" << "";
    QTest::newRow("business without code nor PEC") << "update Clienti set Codice = '' where Id = 1" << "la pec o il codice sdi";
    // A business with a PEC alone passes.
    QTest::newRow("business with PEC only") << "update Clienti set Codice = '', Pec = 'a@pec.it' where Id = 1" << "";
    // A public administration with no office code is refused.
    QTest::newRow("public administration without office") << "update Clienti set PubblicaAmministrazione = true, CodiceUnivocoUfficio = '' where Id = 1"
                                                          << "Codice Univoco Ufficio";
    // Customer 99 does not exist in the archive.
    QTest::newRow("missing customer") << "update fattura set Cliente_ID = 99 where ID = 101" << "non è presente in archivio";
}

void TestServiziFatturaPA::clienteControlli()
{
    QFETCH(QString, modifica);
    QFETCH(QString, messaggio);
    Esportazione e;
    if (!modifica.isEmpty()) preparaDati(e.db.conn(), modifica);
    const QString m = fatturapa::controllaCliente(e.db.conn(), kAzienda);
    if (messaggio.isEmpty()) QCOMPARE(m, QString());
    else QVERIFY2(m.contains(messaggio), qPrintable(m));
}

// The codes of the schema in force since April 2025: a company under the cross-border
// franchise regime exports, and a document of type TD29 passes the check.
void TestServiziFatturaPA::codiciVersione123()
{
    Esportazione e;
    // The regime table must already hold RF20.
    QCOMPARE(contaFatturaPA(e.db.conn(), "select count(*) from PA_RegimeFiscale where Codice = 'RF20'"), 1);
    preparaDati(e.db.conn(), "update ditta set RegimeFiscale = 'RF20'");
    const fatturapa::Esito esito = e.esporta(kPrivato);
    QVERIFY2(esito.riuscito, qPrintable(esito.messaggio));
    const QString xml = leggi(e.percorso(kPrivato));
    // The company's regime reaches RegimeFiscale in the file.
    QCOMPARE(elemento(xml, "RegimeFiscale"), QString("RF20"));
    QByteArray td29 = xml.toUtf8();
    // TD01 is turned into TD29 in the bytes, which are then checked without writing a file.
    td29.replace("<TipoDocumento>TD01</TipoDocumento>", "<TipoDocumento>TD29</TipoDocumento>");
    QVERIFY(td29.contains("TD29"));
    const fatturapa::Esito controllo = fatturapa::verifica(td29, QStringLiteral("la prova"));
    QVERIFY2(controllo.riuscito, qPrintable(controllo.messaggio));
    // An unknown code is still refused by the schema.
    td29.replace("TD29", "TD30");
    QVERIFY(!fatturapa::verifica(td29, QStringLiteral("la prova")).riuscito);
}

// Several documents at once: each under its standard name and marked; a refused document is
// reported alone and the others still go; an unwritable folder writes and marks nothing.
void TestServiziFatturaPA::esportaTutti()
{
    Esportazione e;
    preparaDati(e.db.conn(), "update Clienti set Via = '' where Id = 2"); // the private person's invoice is refused
    const QString uscita = e.cartella.filePath("lotto");
    QVERIFY(QDir().mkpath(uscita));
    const QList<qint64> ids{kAzienda, kPrivato, kPA};
    // One outcome per id, in the order of the ids.
    const QList<fatturapa::Esito> esiti = fatturapa::esportaTutti(e.db.conn(), ids, uscita);
    QCOMPARE(esiti.size(), 3);
    QVERIFY2(esiti[0].riuscito, qPrintable(esiti[0].messaggio));
    QVERIFY(!esiti[1].riuscito);
    // The refusal carries the element path of the empty address.
    QCOMPARE(esiti[1].elemento, QString("FatturaElettronicaHeader/CessionarioCommittente/Sede/Indirizzo"));
    QVERIFY(esiti[2].riuscito);
    // Only 101's and 103's files are in the lot folder, listed in name order.
    QCOMPARE(QDir(uscita).entryList(QDir::Files),
             (QStringList{fatturapa::nomeFile(e.db.conn(), kAzienda), fatturapa::nomeFile(e.db.conn(), kPA)}));
    QCOMPARE(contaFatturaPA(e.db.conn(), "select count(*) from fattura where EsportatoXml = true"), 2);
    QCOMPARE(contaFatturaPA(e.db.conn(), "select count(*) from fattura where EsportatoXml = true and ID in (101, 103)"), 2);
    QString uscitaLint;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("XML_CATALOG_FILES", QStringLiteral(PELLA_SCHEMA_FATTURAPA "/catalog.xml"));
    // The PA file written in the lot is validated against the schema too.
    QCOMPARE(esegui("xmllint", QStringList{"--noout", "--nonet", "--schema", PELLA_XSD_FATTURAPA_122,
                                           QDir(uscita).filePath(fatturapa::nomeFile(e.db.conn(), kPA))},
                    &uscitaLint, ambiente),
             0);

    // Marks are cleared, so the second lot starts from unmarked documents.
    preparaDati(e.db.conn(), "update fattura set EsportatoXml = false");
    // The target folder manca does not exist, so each document fails with its own write message.
    const QList<fatturapa::Esito> falliti = fatturapa::esportaTutti(e.db.conn(), {kAzienda, kPA}, e.cartella.filePath("manca"));
    QCOMPARE(falliti.size(), 2);
    for (const fatturapa::Esito &f : falliti) {
        QVERIFY(!f.riuscito);
        QVERIFY2(f.messaggio.contains("non è stato scritto"), qPrintable(f.messaggio));
    }
    QCOMPARE(contaFatturaPA(e.db.conn(), "select count(*) from fattura where EsportatoXml = true"), 0);
    // A lot that fails does not create the missing folder.
    QVERIFY(!QDir(e.cartella.filePath("manca")).exists());
}

// Two documents never share a file: 10000 and 100000 have names of their own; two documents of
// one progressive in a lot give one file, the first's, and the other is refused; a file of the
// folder that holds another document is not replaced.
void TestServiziFatturaPA::nomiUnici()
{
    Esportazione e;
    const QString uscita = e.cartella.filePath("lotto");
    QVERIFY(QDir().mkpath(uscita));
    // 10000 keeps five digits and 100000 becomes A0000, so the two names differ.
    preparaDati(e.db.conn(), "update fattura set DatiTrasmissione_ProgressivoInvio = '10000' where ID = 101");
    preparaDati(e.db.conn(), "update fattura set DatiTrasmissione_ProgressivoInvio = '100000' where ID = 103");
    QList<fatturapa::Esito> esiti = fatturapa::esportaTutti(e.db.conn(), {kAzienda, kPA}, uscita);
    QVERIFY2(esiti[0].riuscito && esiti[1].riuscito, qPrintable(esiti[0].messaggio + esiti[1].messaggio));
    QCOMPARE(QDir(uscita).entryList(QDir::Files), (QStringList{"IT01234567897_10000.xml", "IT01234567897_A0000.xml"}));
    QCOMPARE(elemento(leggi(QDir(uscita).filePath("IT01234567897_A0000.xml")), "ProgressivoInvio"), QString("100000"));

    preparaDati(e.db.conn(), "update fattura set EsportatoXml = false");
    // '007' and '7' both pad to 00007, so 102 and 104 would share IT01234567897_00007.xml; 102,
    // first in the lot, is written.
    preparaDati(e.db.conn(), "update fattura set DatiTrasmissione_ProgressivoInvio = '007' where ID = 102");
    preparaDati(e.db.conn(), "update fattura set DatiTrasmissione_ProgressivoInvio = '7' where ID = 104");
    esiti = fatturapa::esportaTutti(e.db.conn(), {kPrivato, kEstero}, uscita);
    QVERIFY2(esiti[0].riuscito, qPrintable(esiti[0].messaggio));
    QVERIFY(!esiti[1].riuscito);
    QVERIFY2(esiti[1].messaggio.contains("Attenzione la fattura numero 15 del 08/03/2024 avrebbe lo stesso nome di file "
                                         "IT01234567897_00007.xml della fattura numero 13 del 06/03/2024"),
             qPrintable(esiti[1].messaggio));
    QCOMPARE(elemento(leggi(QDir(uscita).filePath("IT01234567897_00007.xml")), "Numero", "<DatiGeneraliDocumento>"), QString("13/2024/B"));
    QCOMPARE(contaFatturaPA(e.db.conn(), "select count(*) from fattura where EsportatoXml = true"), 1);

    // The next lot: the name is taken by the private person's invoice, so the other is refused again.
    esiti = fatturapa::esportaTutti(e.db.conn(), {kEstero}, uscita);
    // The folder's file holds another document, identified from its contents, so it is not
    // replaced.
    QVERIFY(!esiti[0].riuscito);
    QVERIFY2(esiti[0].messaggio.contains("contiene già un altro documento (TD01 numero 13/2024/B del 2024-03-06)"),
             qPrintable(esiti[0].messaggio));
    QCOMPARE(elemento(leggi(QDir(uscita).filePath("IT01234567897_00007.xml")), "Numero", "<DatiGeneraliDocumento>"), QString("13/2024/B"));
    // The refused document stays unmarked.
    QCOMPARE(contaFatturaPA(e.db.conn(), "select count(*) from fattura where EsportatoXml = true and ID = 104"), 0);
}

// A new file gets the mode the user's umask gives, so a colleague can read it; a file replaced
// keeps its mode.
void TestServiziFatturaPA::modoDelFile()
{
    Esportazione e;
    // umask is process-wide. It is set to 022 here and put back right after the second export.
    const mode_t prima = ::umask(022);
    const fatturapa::Esito esito = e.esporta(kPrivato);
    // With 022 a new file is rw-r--r--; Qt reports the owner's bits twice, as Owner and as User,
    // since the test process owns the file.
    QFile::Permissions permessi = QFile::permissions(e.percorso(kPrivato));
    // Sets rw-rw---- so the second export shows that a replaced file keeps its mode instead of
    // taking the umask's.
    QVERIFY(QFile::setPermissions(e.percorso(kPrivato), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup));
    const fatturapa::Esito ancora = e.esporta(kPrivato);
    ::umask(prima);
    QVERIFY2(esito.riuscito, qPrintable(esito.messaggio));
    QCOMPARE(permessi, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
    QVERIFY(ancora.riuscito);
    QCOMPARE(QFile::permissions(e.percorso(kPrivato)),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup | QFile::WriteGroup);
}

// A lot whose process dies at each step of the writing, then exported again: no temporary is
// left, every document is marked and every file holds its document, and an interrupted lot
// never marks a document whose file is not in place.
void TestServiziFatturaPA::interruzioni_data()
{
    // fase names the step after which the child process crashes, and indice the document of the
    // lot, or -1 for a step of the whole lot.
    QTest::addColumn<QString>("fase");
    QTest::addColumn<int>("indice");
    QTest::addColumn<int>("temporanei");  // left by the dead process
    QTest::addColumn<int>("finali");      // final files left by it
    QTest::addColumn<int>("segnati");     // documents it marked
    // After temporary 0 one hidden temporary exists, and after temporary 2 there are three.
    QTest::newRow("after the first temporary") << "temporaneo" << 0 << 1 << 0 << 0;
    QTest::newRow("after the last temporary") << "temporaneo" << 2 << 3 << 0 << 0;
    // After rename 0 one file is final and two are still temporary. After all the renames, three
    // are final.
    QTest::newRow("after the first rename") << "rinominato" << 0 << 2 << 1 << 0;
    QTest::newRow("after the renames") << "rinominato" << 2 << 0 << 3 << 0;
    // Nothing is marked until the marking step, so a crash after the folder's flush leaves three
    // files and no marks.
    QTest::newRow("after the folder's flush") << "durevole" << -1 << 0 << 3 << 0;
    QTest::newRow("after the marks") << "segnato" << -1 << 0 << 3 << 3;
}

void TestServiziFatturaPA::interruzioni()
{
    QFETCH(QString, fase);
    QFETCH(int, indice);
    QFETCH(int, temporanei);
    QFETCH(int, finali);
    QFETCH(int, segnati);
    Esportazione e;
    const QString uscita = e.cartella.filePath("lotto");
    QVERIFY(QDir().mkpath(uscita));
    const QList<qint64> ids{kAzienda, kPrivato, kPA};
    QProcess figlio;
    figlio.setProcessChannelMode(QProcess::MergedChannels);
    // The child opens the same database and lot folder and crashes at the chosen step; the
    // trailing ids are the documents of the lot.
    figlio.start(PELLA_ESPORTAZIONE_INTERROTTA, {e.db.path(), uscita, fase, QString::number(indice), "101", "102", "103"});
    QVERIFY(figlio.waitForFinished(120000));
    // A crash exit shows the child stopped where it was told to, not at a normal end.
    QCOMPARE(figlio.exitStatus(), QProcess::CrashExit);

    const QDir d(uscita);
    // Temporaries are hidden files named .pellavantoria-*, so QDir::Hidden is needed to count
    // them.
    QCOMPARE(d.entryList({".pellavantoria-*"}, QDir::Files | QDir::Hidden).size(), temporanei);
    QCOMPARE(d.entryList({"*.xml"}, QDir::Files).size(), finali);
    QCOMPARE(contaFatturaPA(e.db.conn(), "select count(*) from fattura where EsportatoXml = true"), segnati);

    // Exporting the same lot again must succeed, whatever the crash left.
    const QList<fatturapa::Esito> esiti = fatturapa::esportaTutti(e.db.conn(), ids, uscita);
    for (const fatturapa::Esito &esito : esiti) QVERIFY2(esito.riuscito, qPrintable(esito.messaggio));
    QStringList attesi;
    // One Lotto is shared by the three costruisci calls; each file must equal the bytes built for
    // its document.
    fatturapa::Lotto lotto;
    for (qint64 id : ids) {
        attesi << fatturapa::nomeFile(e.db.conn(), id);
        QFile f(d.filePath(attesi.last()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), fatturapa::costruisci(e.db.conn(), id, nullptr, lotto));
    }
    attesi.sort();
    // The folder lists only the three names, so no temporary survives the second export.
    QCOMPARE(d.entryList(QDir::Files | QDir::Hidden), attesi);
    QCOMPARE(contaFatturaPA(e.db.conn(), "select count(*) from fattura where EsportatoXml = true"), 3);
}

// In a lot each document that cannot be written gets its own message, in Italian, and the
// others are written and marked.
void TestServiziFatturaPA::scritturaPerDocumento()
{
    Esportazione e;
    const QString uscita = e.cartella.filePath("lotto");
    QVERIFY(QDir().mkpath(uscita));
    // A folder stands where the private person's file goes.
    QVERIFY(QDir(uscita).mkpath(fatturapa::nomeFile(e.db.conn(), kPrivato) + "/dentro"));
    const QList<fatturapa::Esito> esiti = fatturapa::esportaTutti(e.db.conn(), {kAzienda, kPrivato, kPA}, uscita);
    QVERIFY(esiti[0].riuscito);
    QVERIFY(!esiti[1].riuscito);
    // The message starts with the full path and the document, then gives the reason in Italian.
    QVERIFY2(esiti[1].messaggio.startsWith("Attenzione il file " + QDir(uscita).filePath(fatturapa::nomeFile(e.db.conn(), kPrivato))
                                           + " della fattura numero 13 del 06/03/2024 non è stato scritto: al suo posto c'è una cartella"),
             qPrintable(esiti[1].messaggio));
    QVERIFY(esiti[2].riuscito);
    QCOMPARE(contaFatturaPA(e.db.conn(), "select count(*) from fattura where EsportatoXml = true and ID in (101, 103)"), 2);
    QCOMPARE(contaFatturaPA(e.db.conn(), "select count(*) from fattura where EsportatoXml = true and ID = 102"), 0);
    // No temporary of the refused file is left.
    QCOMPARE(QDir(uscita).entryList({".pellavantoria-*"}, QDir::Files | QDir::Hidden), QStringList());
}

// The reasons of a failed write, as the user reads them.
void TestServiziFatturaPA::motiviDiScrittura_data()
{
    QTest::addColumn<int>("errore");
    QTest::addColumn<QString>("testo");
    QTest::newRow("permission") << int(EACCES) << "permesso negato";
    QTest::newRow("disk full") << int(ENOSPC) << "disco pieno";
    // A quota exceeded reads as a full disk, like ENOSPC.
    QTest::newRow("quota") << int(EDQUOT) << "disco pieno";
    QTest::newRow("read-only disk") << int(EROFS) << "il disco è di sola lettura";
    QTest::newRow("no folder") << int(ENOENT) << "la cartella non esiste";
}

void TestServiziFatturaPA::motiviDiScrittura()
{
    QFETCH(int, errore);
    QFETCH(QString, testo);
    // Maps an errno value to its reason in Italian.
    const QString m = fatturapa::motivoScrittura(errore);
    QVERIFY2(m.startsWith(testo), qPrintable(m));
    // Italian only: the system's own (English) words never reach the user.
    QVERIFY2(!m.contains(QString::fromLocal8Bit(std::strerror(errore))), qPrintable(m));
}

// Rows kept at the default number 1 give lines 1..n, in the rows' order.
void TestServiziFatturaPA::numeriDiLinea()
{
    Esportazione e;
    // All six rows of 101 are set to number 1, the default.
    preparaDati(e.db.conn(), "update fattdett set NumeroRiga = 1 where NumFatt = 101");
    QVERIFY(e.esporta(kAzienda).riuscito);
    const QString xml = leggi(e.percorso(kAzienda));
    const QRegularExpression numero("<NumeroLinea>([0-9]+)</NumeroLinea>");
    QStringList numeri;
    // Collects every NumeroLinea value in file order.
    for (auto it = numero.globalMatch(xml); it.hasNext();) numeri << it.next().captured(1);
    QCOMPARE(numeri, (QStringList{"1", "2", "3", "4", "5", "6"}));
}

namespace {

// Every file under `cartella`, hidden ones too, with the folders.
QStringList tuttiIFile(const QString &cartella)
{
    QStringList r;
    // Lists files and folders recursively, hidden and system entries included, so anything a
    // refused export creates shows up.
    QDirIterator it(cartella, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) r << it.next();
    // Sorted, so that two snapshots can be compared directly.
    r.sort();
    return r;
}

} // namespace

// The name is made of the company's and the document's data: one the exchange system would not
// take (a VAT number holding "../", which would name a file outside the chosen folder) is refused
// before anything is written, by the name, the export and the lot, naming the field to correct.
void TestServiziFatturaPA::nomeFuoriStandard_data()
{
    QTest::addColumn<QString>("ditta");
    QTest::addColumn<QString>("progressivo");
    QTest::addColumn<QString>("campo");
    // Each row breaks one field that goes into the file name; campo is that field as the refusal
    // names it, value quoted.
    QTest::newRow("a VAT number climbing out of the folder")
        << "PIva = '../../fuori'" << "" << "la partita IVA della ditta (\"../../fuori\")";
    // The message shows the tax code upper-cased, as the name would use it.
    QTest::newRow("a tax code with a slash")
        << "Trasmissione_CodFisc = true, CodFisc = 'rss/../x'" << "" << "il codice fiscale della ditta (\"RSS/../X\")";
    // A VAT number of 29 characters is refused.
    QTest::newRow("a VAT number of 29 characters")
        << "PIva = '" + QString(29, u'1') + "'" << "" << "la partita IVA della ditta (\"" + QString(29, u'1') + "\")";
    // An empty VAT number is refused too.
    QTest::newRow("an empty VAT number") << "PIva = ''" << "" << "la partita IVA della ditta (\"\")";
    // A lower-case country code is refused.
    QTest::newRow("a country in lower case") << "IdPaese = 'it'" << "" << "il codice del paese della ditta (\"it\")";
    // The server's column holds numbers only.
    if (!suServer())
        QTest::newRow("a progressive climbing out") << "" << "../x" << "il progressivo di trasmissione \"../x\"";
}

void TestServiziFatturaPA::nomeFuoriStandard()
{
    QFETCH(QString, ditta);
    QFETCH(QString, progressivo);
    QFETCH(QString, campo);
    Esportazione e;
    auto &c = e.db.conn();
    if (!ditta.isEmpty()) preparaDati(c, "update ditta set " + ditta);
    if (!progressivo.isEmpty())
        preparaDati(c, "update fattura set DatiTrasmissione_ProgressivoInvio = :p where ID = 102", {{":p", progressivo}});
    // A folder two levels down, with the folder a name starting "IT.." would pass through.
    const QString uscita = e.cartella.filePath("lotto/dentro");
    // Creates lotto/dentro/IT.. inside the temporary folder.
    QVERIFY(QDir().mkpath(uscita + "/IT.."));
    // Snapshot of every path under the temporary folder, compared at the end to show that nothing
    // was created.
    const QStringList prima = tuttiIFile(e.cartella.path());

    QString rifiuto;
    // The refused name comes back empty, with the reason in rifiuto.
    QCOMPARE(fatturapa::nomeFile(c, kPrivato, &rifiuto), QString());
    QVERIFY2(rifiuto.contains(campo), qPrintable(rifiuto));
    QVERIFY2(rifiuto.contains("della fattura numero 13 del 06/03/2024"), qPrintable(rifiuto));
    // The message asks for the fix either in the company card or on the progressive, depending on
    // the field.
    QVERIFY2(rifiuto.contains("nella scheda \"Ditta\"") || rifiuto.contains("Correggere il progressivo"), qPrintable(rifiuto));

    // Even with a path chosen by the caller, the export gives the same refusal.
    const fatturapa::Esito esito = fatturapa::esporta(c, kPrivato, QDir(uscita).filePath("scelto.xml"));
    QVERIFY(!esito.riuscito);
    QCOMPARE(esito.messaggio, rifiuto);
    // A lot gives one outcome, with the same refusal.
    const QList<fatturapa::Esito> lotto = fatturapa::esportaTutti(c, {kPrivato}, uscita);
    QCOMPARE(lotto.size(), 1);
    QVERIFY(!lotto[0].riuscito);
    QCOMPARE(lotto[0].messaggio, rifiuto);

    QCOMPARE(tuttiIFile(e.cartella.path()), prima);
    QCOMPARE(contaFatturaPA(c, "select count(*) from fattura where EsportatoXml = true"), 0);
}

namespace {

// Step and document index at which guasto throws, set by GuastoFatturaPA.
fatturapa::Fase g_faseGuasta = fatturapa::Fase::Verifica;
int g_indiceGuasto = 0;
// Selects std::bad_alloc instead of std::runtime_error.
bool g_senzaMemoria = false;

// Throws on the step and document chosen, as a fault of the program on a worker thread would.
void guasto(fatturapa::Fase fase, int indice)
{
    // Registered with osservaScrittura; it throws only when both the step and the index match the
    // chosen ones.
    if (fase != g_faseGuasta || indice != g_indiceGuasto) return;
    if (g_senzaMemoria) throw std::bad_alloc();
    throw std::runtime_error("worker failed");
}

// Sets the globals and installs guasto for its lifetime; the destructor passes nullptr to remove
// the hook. The globals are shared, so only one instance may be alive at a time.
struct GuastoFatturaPA {
    GuastoFatturaPA(fatturapa::Fase fase, int indice, bool memoria)
    {
        g_faseGuasta = fase;
        g_indiceGuasto = indice;
        g_senzaMemoria = memoria;
        fatturapa::osservaScrittura(guasto);
    }
    ~GuastoFatturaPA() { fatturapa::osservaScrittura(nullptr); }
};

} // namespace

// An exception on one of the export's worker threads (a check, a file's flush) is that
// document's refusal in Italian: its file is not written and it is not marked, the others of the
// lot go on, and the program goes on.
void TestServiziFatturaPA::erroreSuUnFilo_data()
{
    // fase is stored as an int and converted back to fatturapa::Fase in the test.
    QTest::addColumn<int>("fase");
    QTest::addColumn<bool>("memoria");
    QTest::addColumn<QString>("atteso");
    QTest::newRow("a check throws") << int(fatturapa::Fase::Verifica) << false
                                    << "la verifica della fattura numero 13 del 06/03/2024 si è interrotta (errore imprevisto del "
                                       "programma: riprovare";
    QTest::newRow("a check runs out of memory") << int(fatturapa::Fase::Verifica) << true
                                                << "si è interrotta (memoria insufficiente: chiudere altri programmi e riprovare)";
    // A failure while the file is being flushed is reported as a write that did not happen.
    QTest::newRow("a flush throws") << int(fatturapa::Fase::FileDurevole) << false
                                    << "della fattura numero 13 del 06/03/2024 non è stato scritto: errore imprevisto del programma";
}

void TestServiziFatturaPA::erroreSuUnFilo()
{
    QFETCH(int, fase);
    QFETCH(bool, memoria);
    QFETCH(QString, atteso);
    Esportazione e;
    auto &c = e.db.conn();
    const QString uscita = e.cartella.filePath("lotto");
    QVERIFY(QDir().mkpath(uscita));
    {
        // Index 1 is kPrivato, the second document of the lot. The block ends this hook before the
        // second one is installed.
        const GuastoFatturaPA g(fatturapa::Fase(fase), 1, memoria);
        const QList<fatturapa::Esito> esiti = fatturapa::esportaTutti(c, {kAzienda, kPrivato, kPA}, uscita);
        QCOMPARE(esiti.size(), 3);
        QVERIFY2(esiti[0].riuscito && esiti[2].riuscito, qPrintable(esiti[0].messaggio + esiti[2].messaggio));
        QVERIFY(!esiti[1].riuscito);
        QVERIFY2(esiti[1].messaggio.contains(atteso), qPrintable(esiti[1].messaggio));
        // The exceptions' own English text must not leak into the message.
        QVERIFY2(!esiti[1].messaggio.contains("failed") && !esiti[1].messaggio.contains("alloc"), qPrintable(esiti[1].messaggio));
    }
    // Only the two good files are in the folder, with no temporary of the refused one.
    QCOMPARE(QDir(uscita).entryList(QDir::Files | QDir::Hidden),
             (QStringList{fatturapa::nomeFile(c, kAzienda), fatturapa::nomeFile(c, kPA)}));
    QCOMPARE(contaFatturaPA(c, "select count(*) from fattura where EsportatoXml = true and ID in (101, 103)"), 2);
    QCOMPARE(contaFatturaPA(c, "select count(*) from fattura where EsportatoXml = true and ID = 102"), 0);

    // One document exported by itself, the same step failing: refused, nothing written or marked.
    const GuastoFatturaPA g(fatturapa::Fase(fase), 0, memoria);
    // Exported alone, kPrivato is at index 0.
    const fatturapa::Esito esito = e.esporta(kPrivato);
    QVERIFY(!esito.riuscito);
    QVERIFY2(esito.messaggio.contains(atteso), qPrintable(esito.messaggio));
    QVERIFY(!QFile::exists(e.percorso(kPrivato)));
    QCOMPARE(QDir(e.cartella.path()).entryList({".pellavantoria-*"}, QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(contaFatturaPA(c, "select count(*) from fattura where EsportatoXml = true and ID = 102"), 0);
}

// Another workstation holds the document while the export marks it: the mark waits for it with
// no serializable transaction open (on the server no predicate lock of the export's while it
// waits), and is stored once the document is free, the file in its place.
void TestServiziFatturaPA::segnoAttendeDocumentoTenuto()
{
    Esportazione e;
    // A second connection to the same database stands for the other workstation.
    db::Connection tiene;
    QVERIFY2(tiene.open(e.db.path()), qPrintable(tiene.error()));
    std::optional<db::Transaction> tenuta;
    // The optional lets the helper roll the transaction back and the second callable destroy it.
    tenuta.emplace(tiene);
    // The update takes document 102's row and holds it until the rollback.
    tiene.execute("update fattura set Note = 'tiene' where ID = :f", {{":f", kPrivato}});
    // On the server, the backend pid of the test's connection lets the helper watch that session's
    // lock waits; elsewhere the value is unused.
    const qint64 pid = suServer() ? e.db.scalar("select pg_backend_pid()").toLongLong() : 0;
    AttesaVista vista;
    // The helper waits, either watching the locks on the server or sleeping for a second, then
    // rolls back, which frees the row for the mark.
    FiloDiProva libera(
        [&](std::stop_token fermo) {
            // A file's writer waits at its BEGIN: held a second there.
            if (suServer()) vista = osservaAttesaDiBlocco(e.db.path(), pid, 1500, fermo);
            else std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            tenuta->rollback();
        },
        [&] { tenuta.reset(); });
    fatturapa::Esito esito;
    // erroreDi returns the text of any exception the export throws, so an empty errore means it
    // returned normally.
    const QString errore = erroreDi([&] { esito = e.esporta(kPrivato); });
    // Joined before the checks, so the helper's own error is read once it has finished.
    libera.join();
    QVERIFY2(libera.errore().isEmpty(), qPrintable(libera.errore()));
    QVERIFY2(errore.isEmpty(), qPrintable(errore));
    if (suServer()) {
        QVERIFY2(vista.attese > 0, "the mark was not seen waiting for the document");
        QVERIFY2(vista.conPredicati == 0,
                 qPrintable(QStringLiteral("the mark waited for the document inside a serializable transaction (%1 looks of %2)")
                                .arg(vista.conPredicati)
                                .arg(vista.attese)));
    }
    QVERIFY2(esito.riuscito, qPrintable(esito.messaggio));
    // The mark is stored once the row is free, and the file is in place.
    QCOMPARE(contaFatturaPA(e.db.conn(), "select count(*) from fattura where EsportatoXml = true and ID = 102"), 1);
    QVERIFY(QFile::exists(e.percorso(kPrivato)));
}

namespace {

// Every file under `cartella`, hidden ones too, by name, with its bytes.
QMap<QString, QByteArray> contenutiDi(const QString &cartella)
{
    QMap<QString, QByteArray> r;
    // Files only, hidden and system ones included, found recursively and keyed by their path.
    QDirIterator it(cartella, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        // An unreadable file is given marker bytes instead of being skipped, so it still takes
        // part in the comparison.
        r.insert(f.fileName(), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(illeggibile)"));
    }
    return r;
}

} // namespace

void TestServiziFatturaPA::segnoRifiutato_data()
{
    QTest::addColumn<bool>("lotto");       // with the others of a lot, else by itself
    QTest::addColumn<bool>("giaPresente"); // the folder holds an earlier file of the same document
    QTest::newRow("by itself, a new file") << false << false;
    QTest::newRow("by itself, its earlier file in the folder") << false << true;
    QTest::newRow("in a lot, its earlier file in the folder") << true << true;
}

// The archive refuses the marks (a rule's trigger): the export is refused in the rule's words,
// nothing is marked, and the folder is byte for byte as before the export: the files it put in
// place removed, an earlier file of the same document it had replaced back as it was.
void TestServiziFatturaPA::segnoRifiutato()
{
    QFETCH(bool, lotto);
    QFETCH(bool, giaPresente);
    Esportazione e;
    auto &c = e.db.conn();
    const QString percorso = e.percorso(kPrivato);
    if (giaPresente) {
        // Exported before, and changed since: the file in the folder is not what the export writes now.
        const fatturapa::Esito prima = e.esporta(kPrivato);
        QVERIFY2(prima.riuscito, qPrintable(prima.messaggio));
        // The document is unmarked again, so the refused mark below falls on it.
        preparaDati(c, "update fattura set EsportatoXml = false where ID = 102");
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::Append));
        // The appended comment makes the old file differ from what the export writes now, so a
        // replacement left in place would be seen.
        QVERIFY(f.write("<!-- la versione mandata il mese scorso -->\n") > 0);
    }
    // The bytes of every file before the refused export.
    const QMap<QString, QByteArray> prima = contenutiDi(e.cartella.path());
    QCOMPARE(prima.contains(percorso), giaPresente);
    // From here on every update of fattura fails with the text segno rifiutato, which refuses the
    // marks.
    rifiutaScrittura(c, "fattura", "update", "segno rifiutato");
    const QString errore = erroreDi([&] {
        // In the lot case, all three documents are written into the temporary folder itself,
        // beside verbale.txt.
        if (lotto) fatturapa::esportaTutti(c, {kAzienda, kPrivato, kPA}, e.cartella.path());
        else fatturapa::esporta(c, kPrivato, percorso);
    });
    // The refusal surfaces as an exception that carries the rule's words.
    QVERIFY2(errore.contains("segno rifiutato"), qPrintable(errore));
    const QMap<QString, QByteArray> dopo = contenutiDi(e.cartella.path());
    // Each file afterwards must have its earlier bytes: a changed file or a new one fails, naming
    // its path.
    for (auto it = dopo.cbegin(); it != dopo.cend(); ++it)
        QVERIFY2(prima.value(it.key()) == it.value(),
                 qPrintable((prima.contains(it.key()) ? QStringLiteral("changed by the refused export: ")
                                                      : QStringLiteral("left by the refused export: "))
                            + it.key()));
    // The same set of names before and after: nothing added and nothing removed.
    QCOMPARE(dopo.keys(), prima.keys());
    QCOMPARE(contaFatturaPA(c, "select count(*) from fattura where EsportatoXml = true"), 0);
}

#include "moc_tst_fatturapa.cpp"
