#include "tst_importafatturapa.h"

#include "accounting/services/Bilancio.h"
#include "accounting/services/ChiusuraIva.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/Transaction.h"
#include "einvoice/services/FatturaPA.h"
#include "einvoice/services/ImportazioneFatturaPA.h"
#include "einvoice/services/RegistrazioneFatturaPA.h"
#include "common/LineArithmetic.h"
#include "purchases/services/Fatture.h"
#include "purchases/services/NoteCredito.h"
#include "purchases/services/Righe.h"
#include "documenti/services/Scadenze.h"
#include "documenti/services/Totali.h"
#include "support/PianiIstruzioni.h"
#include "support/TestCore.h"

#include <QDir>
#include <QLocale>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <tuple>
#include <thread>

using namespace testing_support;
using namespace importazione_fatturapa;
using common::Decimale;

namespace {

QString fixtureImporta(const QString &nome) { return QStringLiteral(PELLA_FIXTURE_FATTURAPA "/") + nome; }

// An amount as a reader of Italian expects it, by Qt's own locale: "9.999,99".
QString italiano(const Decimale &d) { return QLocale(QLocale::Italian).toString(d.toDouble(), 'f', 2); }

QByteArray contenuto(const QString &percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) qFatal("fixture mancante: %s", qPrintable(percorso));
    return f.readAll();
}

bool scriviImporta(const QString &percorso, const QByteArray &dati)
{
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly) && f.write(dati) == dati.size();
}

int eseguiImporta(const QString &programma, const QStringList &argomenti, QByteArray *uscita = nullptr)
{
    QProcess p;
    p.start(programma, argomenti);
    p.waitForFinished(-1); // no bound of its own: the test's limit ends a hang, never a busy run
    if (uscita) *uscita = p.readAllStandardOutput() + p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// What the file says, read by Python's XML parser and the openssl command.
QStringList riassuntoIndipendente(const QString &percorso)
{
    QByteArray uscita;
    const int rc = eseguiImporta(QStringLiteral("/usr/bin/python3"), {QStringLiteral(PELLA_RIASSUNTO_FATTURAPA), percorso}, &uscita);
    if (rc != 0) qWarning("%s", uscita.constData());
    return QString::fromUtf8(uscita).split(u'\n', Qt::SkipEmptyParts);
}

QString num(const Decimale &d) { return d.isZero() ? QStringLiteral("0") : d.testoEsatto(); }
QString num(const std::optional<Decimale> &d) { return d ? num(*d) : QString(); }
QString numDb(const QVariant &v) { return num(Decimale::daVariant(v)); }

// The same lines from the program's reading.
QStringList riassuntoModello(const Documento &d)
{
    QStringList r;
    if (d.intestazionePresente) {
        const Soggetto &s = d.intestazione.cedente;
        const QString nome = s.denominazione.isEmpty() ? QString(s.cognome + u' ' + s.nome).trimmed() : s.denominazione;
        r << QStringList{"cedente", s.idFiscalePresente ? s.idPaese : QString(), s.idCodice, s.codiceFiscale, nome, s.comune, s.cap}.join(u'|');
        r << QStringList{"cessionario", d.intestazione.cessionarioIdCodice, d.intestazione.cessionarioCodiceFiscale}.join(u'|');
    }
    for (const Corpo &b : d.corpi) {
        r << QStringList{"corpo", b.tipoDocumento, b.data.toString(Qt::ISODate), b.numero, num(b.totaleRitenute)}.join(u'|');
        r << QStringLiteral("totale|") + num(b.importoTotale);
        for (const Linea &k : b.contributi)
            r << QStringList{"cassa", k.descrizione.mid(QStringLiteral("Contributo ").size()), num(k.prezzoTotale), num(k.aliquotaIva), k.natura,
                             k.ritenuta ? QStringLiteral("SI") : QString()}
                     .join(u'|');
        for (const Linea &l : b.linee)
            r << QStringList{"linea",          l.numeroLinea ? QString::number(*l.numeroLinea) : QString(),
                             l.descrizione,    num(l.quantita.value_or(Decimale(1))),
                             num(l.prezzoUnitario), num(l.prezzoTotale),
                             num(l.aliquotaIva), l.natura}
                     .join(u'|');
        for (const Riepilogo &s : b.riepiloghi)
            r << QStringList{"riepilogo", num(s.aliquotaIva), s.natura, num(s.imponibile), num(s.imposta), s.esigibilita}.join(u'|');
        for (const DatiPagamento &p : b.pagamenti)
            for (const DettaglioPagamento &x : p.dettagli)
                r << QStringList{"pagamento", p.condizioni, x.modalita, x.scadenza.toString(Qt::ISODate), num(x.importo)}.join(u'|');
    }
    return r;
}

const QStringList kFileDiRiferimento = {
    "samples/IT01234567890_FPA01.xml",         "samples/IT01234567890_FPA02.xml",
    "samples/IT01234567890_FPA03.xml",         "samples/IT01234567890_FPR01.xml",
    "samples/IT01234567890_FPR02.xml",         "samples/IT01234567890_FPR03.xml",
    "p7m/IT01234567890_FPR03.xml.p7m",         "p7m/IT01234567890_FPR03.base64.xml.p7m",
    "p7m/IT01234567890_FPR04.base64.xml.p7m",  "p7m/IT02182030391_31.xml.p7m",
    "p7m/IT02182030391_31.Base64.CRLF.xml.p7m", "p7m/IT02182030391_32.windows-1252.xml",
    "p7m/IT01234567890_FPR03.pem.xml.p7m",
};

// Suppliers' files of the kinds that carry more than lines: withholding, fund contributions,
// discounts as amounts, five discounts, a total the supplier rounded, UTF-16.
const QStringList kFileAcquisto = {
    "acquisti/professionista_ritenuta.xml", "acquisti/professionista_cassa_ritenuta.xml",
    "acquisti/professionista_cassa.xml",    "acquisti/sconto_importo.xml",
    "acquisti/cinque_sconti.xml",           "acquisti/professionista_cassa_ritenuta.utf16.xml",
};

// Suppliers' files whose rows or summary need more than folding: prices with five or six
// decimals, kWh and kg, a contribution the summary leaves out, a rounding in the summary, a
// foreign currency, no payment data, malformed unused namespace declarations.
const QStringList kFileCasiDifficili = {
    "acquisti/ivato_cinque_decimali.xml", "acquisti/energia_kwh.xml", "acquisti/cassa_fuori_riepilogo.xml",
    "acquisti/arrotondamento.xml",        "acquisti/dollari.xml",     "acquisti/senza_pagamento.xml",
    "acquisti/spazio_nomi_malformato.xml",
};

// A small supplier's file; `prefisso` is the root's ("p:", "ns2:", "" for the default namespace).
QString fatturaImporta(const QString &prefisso = QStringLiteral("p:"))
{
    const QString ns = prefisso.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefisso.chopped(1);
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<%1FatturaElettronica versione="FPR12" %2="http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2">
  <FatturaElettronicaHeader>
    <DatiTrasmissione>
      <IdTrasmittente><IdPaese>IT</IdPaese><IdCodice>01234567897</IdCodice></IdTrasmittente>
      <ProgressivoInvio>00001</ProgressivoInvio>
      <FormatoTrasmissione>FPR12</FormatoTrasmissione>
      <CodiceDestinatario>ABC1234</CodiceDestinatario>
    </DatiTrasmissione>
    <CedentePrestatore>
      <DatiAnagrafici>
        <IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>01234567897</IdCodice></IdFiscaleIVA>
        <Anagrafica><Denominazione>Società Àlfa Ricambi</Denominazione></Anagrafica>
        <RegimeFiscale>RF20</RegimeFiscale>
      </DatiAnagrafici>
      <Sede><Indirizzo>Via Pò 1</Indirizzo><CAP>20121</CAP><Comune>Milano</Comune><Provincia>MI</Provincia><Nazione>IT</Nazione></Sede>
    </CedentePrestatore>
    <CessionarioCommittente>
      <DatiAnagrafici>
        <IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>09876543210</IdCodice></IdFiscaleIVA>
        <Anagrafica><Denominazione>Soccorso Stradale Srl</Denominazione></Anagrafica>
      </DatiAnagrafici>
      <Sede><Indirizzo>Via Roma 1</Indirizzo><CAP>20100</CAP><Comune>Milano</Comune><Nazione>IT</Nazione></Sede>
    </CessionarioCommittente>
  </FatturaElettronicaHeader>
  <FatturaElettronicaBody>
    <DatiGenerali>
      <DatiGeneraliDocumento>
        <TipoDocumento>TD01</TipoDocumento><Divisa>EUR</Divisa><Data>2025-03-01</Data><Numero>FT/12</Numero>
      </DatiGeneraliDocumento>
    </DatiGenerali>
    <DatiBeniServizi>
      <DettaglioLinee>
        <NumeroLinea>1</NumeroLinea><Descrizione>Cinghia è nuova</Descrizione><Quantita>2.00</Quantita>
        <PrezzoUnitario>12.50</PrezzoUnitario><PrezzoTotale>25.00</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA>
      </DettaglioLinee>
      <DettaglioLinee>
        <NumeroLinea>2</NumeroLinea><Descrizione>Trasporto</Descrizione><Quantita>1.00</Quantita>
        <PrezzoUnitario>10.00</PrezzoUnitario><PrezzoTotale>10.00</PrezzoTotale><AliquotaIVA>0.00</AliquotaIVA><Natura>N3.1</Natura>
      </DettaglioLinee>
      <DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA><ImponibileImporto>25.00</ImponibileImporto><Imposta>5.50</Imposta></DatiRiepilogo>
      <DatiRiepilogo><AliquotaIVA>0.00</AliquotaIVA><Natura>N3.1</Natura><ImponibileImporto>10.00</ImponibileImporto><Imposta>0.00</Imposta></DatiRiepilogo>
    </DatiBeniServizi>
    <DatiPagamento>
      <CondizioniPagamento>TP01</CondizioniPagamento>
      <DettaglioPagamento><ModalitaPagamento>MP05</ModalitaPagamento><DataScadenzaPagamento>2025-03-31</DataScadenzaPagamento><ImportoPagamento>20.25</ImportoPagamento></DettaglioPagamento>
      <DettaglioPagamento><ModalitaPagamento>MP05</ModalitaPagamento><DataScadenzaPagamento>2025-04-30</DataScadenzaPagamento><ImportoPagamento>20.25</ImportoPagamento></DettaglioPagamento>
    </DatiPagamento>
  </FatturaElettronicaBody>
</%1FatturaElettronica>
)")
        .arg(prefisso, ns);
}

QByteArray sostituisci(QByteArray b, const char *da, const char *a) { return b.replace(da, a); }
QByteArray sostituisci(QByteArray b, const char *da, const QByteArray &a) { return b.replace(da, a); }

int contaImporta(db::Connection &c, const QString &sql) { return c.scalar(sql).toInt(); }

// The rows an import may write, counted: a refused import leaves them all as they were.
QList<int> conteggi(db::Connection &c)
{
    QList<int> r;
    for (const char *t : {"fattura", "Fornitor", "Movimenti", "NotaCreditoCaricoRighe", "FatturaScadenze", "Iva", "Comuni"})
        r << contaImporta(c, QStringLiteral("select count(*) from %1").arg(QLatin1String(t)));
    return r;
}

// The company of the tests, to whom the small file is addressed by its VAT number.
void ditta(db::Connection &c, bool aggiorna = true)
{
    preparaDati(c, "update ditta set PIva = '09876543210', CodFisc = null, Pec = null, CodiceSdi = null, RagSoc = 'Soccorso Stradale Srl'");
    preparaDati(c, "update opzioni set AggiornaAutomaticamenteInformazioniDaXml = :a", {{":a", aggiorna}});
}

struct DomandeImporta {
    bool risposta = true;
    QStringList fatte;
    Domanda funzione()
    {
        return [this](const QString &d) {
            fatte << d;
            return risposta;
        };
    }
};

Risultato importaTesto(db::Connection &c, const QByteArray &xml, DomandeImporta &domande) { return importa(c, xml, domande.funzione()); }

} // namespace

void TestServiziImportaFatturaPA::fileDiRiferimento_data()
{
    QTest::addColumn<QString>("file");
    for (const QString &f : kFileDiRiferimento + kFileAcquisto + kFileCasiDifficili) QTest::newRow(qPrintable(f)) << f;
}

// Every reference file read by the program says what Python's parser and openssl read in it.
void TestServiziImportaFatturaPA::fileDiRiferimento()
{
    QFETCH(QString, file);
    const QStringList atteso = riassuntoIndipendente(fixtureImporta(file));
    QVERIFY(atteso.size() > 4);
    QString errore;
    const Documento d = leggiFile(fixtureImporta(file), &errore);
    QCOMPARE(errore, QString());
    QCOMPARE(riassuntoModello(d), atteso);
}

void TestServiziImportaFatturaPA::formeReali_data()
{
    QTest::addColumn<QByteArray>("xml");
    const QByteArray base = fatturaImporta().toUtf8();
    const QByteArray latino = fatturaImporta().toLatin1();
    QTest::newRow("UTF-8 dichiarato") << base;
    QTest::newRow("senza dichiarazione") << base.mid(base.indexOf('\n') + 1);
    QTest::newRow("radice ns2:") << fatturaImporta(QStringLiteral("ns2:")).toUtf8();
    QTest::newRow("spazio dei nomi predefinito") << fatturaImporta(QString()).toUtf8();
    QTest::newRow("BOM e CR LF") << QByteArray("\xEF\xBB\xBF") + QByteArray(base).replace("\n", "\r\n");
    QTest::newRow("commento prima della radice") << sostituisci(base, "?>\n", "?>\n<!-- inviato dal gestionale -->\n");
    QTest::newRow("ISO-8859-1") << sostituisci(latino, "UTF-8", "ISO-8859-1");
    const QString utf16 = fatturaImporta().replace(QStringLiteral("UTF-8"), QStringLiteral("UTF-16"));
    QByteArray le, be;
    for (const QChar ch : utf16) {
        le += char(ch.unicode() & 0xFF);
        le += char(ch.unicode() >> 8);
        be += char(ch.unicode() >> 8);
        be += char(ch.unicode() & 0xFF);
    }
    QTest::newRow("UTF-16 con BOM") << QByteArray("\xFF\xFE") + le;
    QTest::newRow("UTF-16 big-endian con BOM") << QByteArray("\xFE\xFF") + be;
    QTest::newRow("UTF-16 senza BOM") << le;
    QTest::newRow("windows-1252") << sostituisci(latino, "UTF-8", "windows-1252");
    QTest::newRow("date con fuso orario") << sostituisci(sostituisci(base, "<Data>2025-03-01</Data>", "<Data>2025-03-01+01:00</Data>"),
                                                         "2025-03-31<", "2025-03-31T00:00:00<");
    QTest::newRow("spazi di riempimento") << sostituisci(sostituisci(sostituisci(base, "<Numero>FT/12</Numero>", "<Numero> FT/12  </Numero>"),
                                                                     "<IdCodice>01234567897</IdCodice></IdFiscaleIVA>\n        <Anagrafica><Denominazione>",
                                                                     "<IdCodice> 01234567897 </IdCodice></IdFiscaleIVA>\n        <Anagrafica><Denominazione>"),
                                                         "<PrezzoTotale>25.00</PrezzoTotale>", "<PrezzoTotale>\n 25.00 </PrezzoTotale>");
    // Spaces that are no ASCII (a no-break space, an em space) are blanks too.
    QTest::newRow("spazi non ASCII di riempimento") << sostituisci(base, "<Numero>FT/12</Numero>", "<Numero>\xC2\xA0" "FT/12 \xE2\x80\x83</Numero>");
}

// The forms real files come in all read the same document, accents included.
void TestServiziImportaFatturaPA::formeReali()
{
    QFETCH(QByteArray, xml);
    QString errore;
    const Documento d = leggi(xml, &errore);
    QCOMPARE(errore, QString());
    QCOMPARE(d.versione, QString("FPR12"));
    QCOMPARE(d.intestazione.cedente.denominazione, QString("Società Àlfa Ricambi"));
    QCOMPARE(d.intestazione.cedente.idCodice, QString("01234567897"));
    QCOMPARE(d.intestazione.cedente.indirizzo, QString("Via Pò 1"));
    QCOMPARE(d.corpi.size(), 1);
    const Corpo &b = d.corpi.first();
    QVERIFY(b.documento == documenti::Documento::FatturaAcquisto);
    QCOMPARE(b.data, QDate(2025, 3, 1));
    QCOMPARE(b.numero, QString("FT/12"));
    QCOMPARE(b.linee.size(), 2);
    QCOMPARE(b.linee[0].descrizione, QString("Cinghia è nuova"));
    QCOMPARE(b.linee[0].prezzoTotale, Decimale::daScala(2500, 2));
    QCOMPARE(b.linee[0].quantitaRiga, Decimale(2));
    QCOMPARE(b.linee[1].natura, QString("N3.1"));
    QCOMPARE(b.pagamenti.first().dettagli.size(), 2);
    QCOMPARE(b.pagamenti.first().dettagli[0].scadenza, QDate(2025, 3, 31));
}

// A file signed here (DER, the XML with accents, CR LF and a byte-order mark inside) comes out
// of its envelope byte for byte: no letter is lost.
void TestServiziImportaFatturaPA::bustaFirmataConAccenti()
{
    QTemporaryDir cartella;
    const QString xml = cartella.filePath("f.xml"), chiave = cartella.filePath("k.pem"), cert = cartella.filePath("c.pem");
    QVERIFY(scriviImporta(xml, QByteArray("\xEF\xBB\xBF") + fatturaImporta().toUtf8().replace("\n", "\r\n")));
    QCOMPARE(eseguiImporta("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", chiave, "-out", cert, "-subj",
                                "/CN=Fornitore di prova", "-days", "2"}),
             0);
    for (const bool ber : {false, true}) {
        const QString busta = cartella.filePath(ber ? "ber.xml.p7m" : "der.xml.p7m");
        QStringList arg{"cms", "-sign", "-nodetach", "-binary", "-in", xml, "-signer", cert, "-inkey", chiave, "-outform", "DER", "-out", busta};
        if (ber) arg << "-stream"; // indefinite lengths
        QCOMPARE(eseguiImporta("openssl", arg), 0);
        QString errore;
        const QByteArray dentro = apriBusta(contenuto(busta), &errore);
        QCOMPARE(errore, QString());
        QCOMPARE(dentro, contenuto(xml));
        const Documento d = leggiFile(busta, &errore);
        QCOMPARE(errore, QString());
        QCOMPARE(d.intestazione.cedente.denominazione, QString("Società Àlfa Ricambi"));
        QCOMPARE(d.corpi.first().linee.first().descrizione, QString("Cinghia è nuova"));
    }
}

namespace {

struct Ostile {
    const char *nome;
    QByteArray dati;
    QString messaggio;
};

// Hostile and broken files, each with a part of the message it must get.
QList<Ostile> ostili()
{
    QList<Ostile> r;
    const QByteArray base = fatturaImporta().toUtf8();
    const QByteArray der = contenuto(fixtureImporta("p7m/IT01234567890_FPR03.xml.p7m"));
    QByteArray alterata = der;
    const int i = alterata.indexOf("SOCIETA' ALPHA");
    if (i < 0) qFatal("busta di prova senza il testo atteso");
    alterata[i] = 'Z';
    const QString dtd = "dichiarazione DTD";
    r << Ostile{"vuoto", QByteArray(), QString("vuoto")};
    r << Ostile{"due byte di scarto", contenuto(fixtureImporta("p7m/IT05979361218_fake.xml.p7m")), QString("vuoto")};
    r << Ostile{"testo qualunque", QByteArray("Gentile cliente, in allegato la fattura."), QString("né un documento XML né una busta")};
    r << Ostile{"busta alterata", alterata, QString("alterato")};
    r << Ostile{"busta base64 alterata", alterata.toBase64(), QString("alterato")};
    r << Ostile{"busta troncata", der.left(der.size() / 2), QString("non è leggibile")};
    r << Ostile{"billion laughs", QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">"
                                                  "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>\n"
                                                  "<p:FatturaElettronica xmlns:p=\"x\"><FatturaElettronicaHeader>&c;</FatturaElettronicaHeader>"
                                                  "</p:FatturaElettronica>"), dtd};
    r << Ostile{"entità esterna", sostituisci(base, "?>\n", "?>\n<!DOCTYPE p:FatturaElettronica [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n")
                                              .replace("Cinghia è nuova", "&x;"), dtd};
    r << Ostile{"DTD dalla rete", sostituisci(base, "?>\n", "?>\n<!doctype p:FatturaElettronica SYSTEM \"http://127.0.0.1:9/x.dtd\">\n"), dtd};
    r << Ostile{"XML rotto", base.left(base.size() - 40), QString("non è un documento XML leggibile")};
    r << Ostile{"altra radice", QByteArray("<?xml version=\"1.0\"?><html><body/></html>"), QString("non è una fattura elettronica")};
    r << Ostile{"quantità con la virgola", sostituisci(base, "<Quantita>2.00<", "<Quantita>2,00<"), QString("Quantita non è un numero")};
    r << Ostile{"importo con parole", sostituisci(base, "<ImportoPagamento>20.25<", "<ImportoPagamento>venti<"), QString("ImportoPagamento non è un numero")};
    r << Ostile{"data impossibile", sostituisci(base, "<Data>2025-03-01<", "<Data>2025-02-30<"), QString("Data non è una data")};
    r << Ostile{"numero di linea", sostituisci(base, "<NumeroLinea>2<", "<NumeroLinea>II<"), QString("NumeroLinea non è un numero intero")};
    r << Ostile{"UTF-8 dichiarato, scritto in Latin-1", fatturaImporta().toLatin1(), QString("codifica dichiarata")};
    r << Ostile{"busta senza certificato", contenuto(fixtureImporta("p7m/senza_certificato.xml.p7m")), QString("non contiene il certificato")};
    r << Ostile{"firma separata", contenuto(fixtureImporta("p7m/firma_separata.xml.p7m")), QString("contiene solo la firma")};
    r << Ostile{"PEM alterato", QByteArray("-----BEGIN CMS-----\n") + alterata.toBase64() + "\n-----END CMS-----\n", QString("alterato")};
    // Files that are not invoices say what they are.
    const QString ricevuta = "è una ricevuta del Sistema di Interscambio, non una fattura";
    r << Ostile{"fattura semplificata", contenuto(fixtureImporta("non_fatture/semplificata.xml")), QString("è una fattura semplificata: il programma non la registra")};
    r << Ostile{"archivio ZIP", contenuto(fixtureImporta("non_fatture/fatture.zip")), QString("è un archivio compresso: estrarre i file .xml o .p7m e importarli")};
    r << Ostile{"ricevuta di consegna", contenuto(fixtureImporta("non_fatture/IT03456789012_00101_RC_001.xml")), ricevuta};
    r << Ostile{"notifica di scarto", contenuto(fixtureImporta("non_fatture/IT03456789012_00101_NS_001.xml")), ricevuta};
    r << Ostile{"metadati", contenuto(fixtureImporta("non_fatture/IT03456789012_00101_MT_001.xml")), QString("è il file dei metadati del Sistema di Interscambio")};
    // Tags no invoice has, generated: each is refused before parsing, where the stream reader
    // spent minutes on them.
    const QByteArray mega(1024 * 1024, 'A');
    r << Ostile{"attributo di 15 MB", sostituisci(base, "<Descrizione>Trasporto<", "<Descrizione x=\"" + mega.repeated(15) + "\">Trasporto<"),
                QString("contiene l'elemento <Descrizione> con un attributo \"x\" di 15,0 MB")};
    r << Ostile{"attributo di 30 MB", sostituisci(base, "<Descrizione>Trasporto<", "<Descrizione y='" + mega.repeated(30) + "'>Trasporto<"),
                QString("contiene l'elemento <Descrizione> con un attributo \"y\" di 30,0 MB")};
    r << Ostile{"nome di 15 MB", sostituisci(base, "<Descrizione>Trasporto</Descrizione>", "<" + mega.repeated(15) + "/>"),
                QString("contiene un elemento con un nome di 15,0 MB, e una fattura elettronica non ne ha di così lunghi.")};
    r << Ostile{"commento di 15 MB", sostituisci(base, "<DatiBeniServizi>", "<DatiBeniServizi><!--" + mega.repeated(15) + "-->"),
                QString("contiene un commento di 15,0 MB, e una fattura elettronica non ne ha di così lunghi.")};
    r << Ostile{"CDATA di 15 MB", sostituisci(base, "<Descrizione>Trasporto<", "<Descrizione><![CDATA[" + mega.repeated(15) + "]]><"),
                QString("contiene una sezione CDATA di 15,0 MB, e una fattura elettronica non ne ha di così lunghe.")};
    r << Ostile{"istruzione di elaborazione di 15 MB",
                sostituisci(base, "<DatiBeniServizi>", "<DatiBeniServizi><?nota " + mega.repeated(15) + "?>"),
                QString("contiene un'istruzione di elaborazione (<?...?>) di 15,0 MB, e una fattura elettronica non ne ha di così lunghe.")};
    QByteArray attributi;
    for (int k = 0; k < 200000; ++k) attributi += " a" + QByteArray::number(k) + "=\"\"";
    r << Ostile{"duecentomila attributi", sostituisci(base, "<Descrizione>Trasporto<", "<Descrizione" + attributi + ">Trasporto<"),
                QString("contiene l'elemento <Descrizione> con 2,")};
    return r;
}

} // namespace

void TestServiziImportaFatturaPA::fileOstili_data()
{
    QTest::addColumn<QByteArray>("dati");
    QTest::addColumn<QString>("messaggio");
    for (const Ostile &o : ostili()) QTest::newRow(o.nome) << o.dati << o.messaggio;
}

// A hostile or broken file gets its Italian message and an empty document.
void TestServiziImportaFatturaPA::fileOstili()
{
    QFETCH(QByteArray, dati);
    QFETCH(QString, messaggio);
    QString errore;
    const Documento d = leggi(dati, &errore);
    QVERIFY2(errore.contains(messaggio), qPrintable(errore));
    // Italian only, and it says what to do: no parser's or OpenSSL's own words.
    for (const char *inglese : {"error", "Error", "routines", "Input", "failure", "proper", "parser"})
        QVERIFY2(!errore.contains(QLatin1String(inglese)), qPrintable(errore));
    bool diceCosaFare = false;
    for (const char *verbo : {"chiedi", "controlla", "registrala", "estrarre", "importa il"})
        diceCosaFare = diceCosaFare || errore.contains(QLatin1String(verbo), Qt::CaseInsensitive);
    QVERIFY2(diceCosaFare, qPrintable(errore));
    QVERIFY(d.corpi.isEmpty());
    QVERIFY(!d.intestazionePresente);
}

// Imported, each of them writes nothing and asks nothing (one archive for them all).
void TestServiziImportaFatturaPA::ostiliNonScrivono()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    ditta(db.conn());
    const QList<int> prima = conteggi(db.conn());
    const QString percorso = db.folder() + "/ostile.xml.p7m";
    for (const Ostile &o : ostili()) {
        QVERIFY(scriviImporta(percorso, o.dati));
        DomandeImporta domande;
        const Risultato r = importaFile(db.conn(), percorso, domande.funzione());
        QVERIFY2(!r.riuscito, o.nome);
        QVERIFY2(r.messaggio.contains(o.messaggio), qPrintable(QString(o.nome) + ": " + r.messaggio));
        QCOMPARE(conteggi(db.conn()), prima);
        QVERIFY(domande.fatte.isEmpty());
    }
}

void TestServiziImportaFatturaPA::registrazione_data()
{
    QTest::addColumn<QString>("file");
    for (const QString &f : kFileDiRiferimento) QTest::newRow(qPrintable(f)) << f;
}

// Every reference file booked into a new archive: one document per invoice or credit-note body,
// its rows and instalments what the file says, its totals the sum of its lines.
void TestServiziImportaFatturaPA::registrazione()
{
    QFETCH(QString, file);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    ditta(c);
    DomandeImporta domande;
    const Risultato r = importaFile(c, fixtureImporta(file), domande.funzione());
    QVERIFY2(r.riuscito, qPrintable(r.messaggio));

    // What the file says, grouped by body, for the bodies the program books.
    const QStringList riassunto = riassuntoIndipendente(fixtureImporta(file));
    QString cedente;
    struct Atteso {
        QString tipo, data, numero;
        QStringList linee, pagamenti;
        Decimale imponibile;
    };
    QList<Atteso> attesi;
    for (const QString &riga : riassunto) {
        const QStringList p = riga.split(u'|');
        if (p[0] == "cedente") cedente = p[2];
        if (p[0] == "corpo") attesi << Atteso{p[1], p[2], p[3], {}, {}, {}};
        if (p[0] == "linea") attesi.last().linee << QStringList{p[1], p[2].left(100), p[3], p[4], p[5], p[6]}.join(u'|');
        if (p[0] == "riepilogo") attesi.last().imponibile += *Decimale::daTesto(p[3]);
        if (p[0] == "pagamento") attesi.last().pagamenti << p[3] + u'|' + p[4];
    }
    attesi.removeIf([](const Atteso &a) { return !documenti::documentoRicevuto(a.tipo) || a.linee.isEmpty(); });

    // A file that books nothing (only TD06 bodies) does not add its supplier either.
    const qint64 fornitore = c.scalar("select Id from Fornitor where Iva = :iva", {{":iva", cedente}}).toLongLong();
    QCOMPARE(fornitore > 0, !attesi.isEmpty());
    QCOMPARE(r.idFornitore, fornitore);
    if (attesi.isEmpty()) QCOMPARE(contaImporta(c, "select count(*) from Fornitor"), 0);
    db::Query doc(&c);
    doc.setSql("select * from fattura where Carico = true order by ID");
    doc.open();
    QCOMPARE(doc.recordCount(), attesi.size());
    int progressivo = 0;
    for (const Atteso &a : attesi) {
        const qint64 id = doc.fieldByName("ID").asLargeInt();
        QCOMPARE(doc.fieldByName("Fornitore_ID").asLargeInt(), fornitore);
        QCOMPARE(doc.fieldByName("NumeroCarico").asString(), a.numero);
        QCOMPARE(doc.fieldByName("Data").asDateTime().date().toString(Qt::ISODate), a.data);
        QCOMPARE(doc.fieldByName("FattNota").asBoolean(), a.tipo == "TD04");
        QVERIFY(doc.fieldByName("ImportatoXml").asBoolean());
        QCOMPARE(doc.fieldByName("ProgressivoCarico").asInteger(), ++progressivo);
        QCOMPARE(doc.fieldByName("DataRegistrazione").asDateTime().date(), QDate(2026, 3, 15));
        QCOMPARE(numDb(doc.fieldByName("TotImponibile").value()), num(a.imponibile.centesimi()));

        db::Query righe(&c);
        // The file's lines; the rows past them hold what the summary holds beyond the lines.
        righe.setSql("select * from Movimenti where Fattura_ID = :id and NumeroRiga < :aggiunte order by NumeroRiga");
        righe.bind(":id", id);
        righe.bind(":aggiunte", kPrimaRigaAggiunta);
        righe.open();
        QStringList lette;
        for (righe.first(); !righe.eof(); righe.next())
            lette << QStringList{righe.fieldByName("NumeroRiga").asString(), righe.fieldByName("Descrizione").asString(),
                                 numDb(righe.fieldByName("Um").value()), numDb(righe.fieldByName("ValoreUnitario").value()),
                                 numDb(righe.fieldByName("TotaleImponibile").value()), numDb(righe.fieldByName("AliquotaIva").value())}
                         .join(u'|');
        QCOMPARE(lette, a.linee);

        db::Query scadenze(&c);
        scadenze.setSql("select * from FatturaScadenze where Fattura_ID = :id order by Numero");
        scadenze.bind(":id", id);
        scadenze.open();
        QStringList rate;
        Decimale somma;
        for (scadenze.first(); !scadenze.eof(); scadenze.next()) {
            rate << scadenze.fieldByName("DataScadenza").asDateTime().date().toString(Qt::ISODate) + u'|' +
                        numDb(scadenze.fieldByName("Importo").value());
            somma += Decimale::daVariant(scadenze.fieldByName("Importo").value());
            QCOMPARE(scadenze.fieldByName("Tipo").asString(), QString("C"));
            QVERIFY(!scadenze.fieldByName("Pagato").asBoolean());
        }
        // The instalments add up to what the document leaves to pay; where the file's own
        // amounts say otherwise (a file that contradicts itself), the last one takes the
        // difference and the closing message says so.
        if (!a.pagamenti.isEmpty()) QCOMPARE(numDb(c.scalar("select TotFattura from fattura where ID = :id", {{":id", id}})), num(somma));
        Decimale dalFile;
        for (const QString &x : a.pagamenti) dalFile += *Decimale::daTesto(x.section(u'|', 1));
        QStringList attese = a.pagamenti;
        if (dalFile != somma) {
            attese.last() = attese.last().section(u'|', 0, 0) + u'|' + num(*Decimale::daTesto(attese.last().section(u'|', 1)) + somma - dalFile);
            QVERIFY2(messaggioChiusura(r).contains("le rate del file sommano " + dalFile.testo(2).replace(u'.', u',')), qPrintable(messaggioChiusura(r)));
        }
        QCOMPARE(rate, attese);
        doc.next();
    }
}

// The same file again adds nothing and leaves a paid instalment paid.
void TestServiziImportaFatturaPA::secondaImportazione()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    ditta(c);
    DomandeImporta domande;
    const QString file = fixtureImporta("samples/IT01234567890_FPR03.xml");
    const Risultato prima = importaFile(c, file, domande.funzione());
    QVERIFY2(prima.riuscito, qPrintable(prima.messaggio));
    QCOMPARE(prima.documentiCreati.size(), 2);
    preparaDati(c, "update FatturaScadenze set Pagato = true, DataPagamento = #3/10/2026#");
    const QList<int> conti = conteggi(c);
    const Risultato seconda = importaFile(c, file, domande.funzione());
    QVERIFY2(seconda.riuscito, qPrintable(seconda.messaggio));
    QCOMPARE(seconda.documentiCreati.size(), 0);
    QCOMPARE(seconda.documentiGiaPresenti, prima.documentiCreati);
    QCOMPARE(conteggi(c), conti);
    QCOMPARE(contaImporta(c, "select count(*) from FatturaScadenze where Pagato = false"), 0);
}

void TestServiziImportaFatturaPA::destinatario_data()
{
    QTest::addColumn<QString>("impostazione");
    QTest::addColumn<bool>("risposta");
    QTest::addColumn<bool>("domanda");
    QTest::addColumn<int>("documenti");
    QTest::newRow("codice SdI") << QString("CodiceSdi = 'abc1234 '") << false << false << 1;
    QTest::newRow("PEC in altre maiuscole") << QString("Pec = 'Ufficio@PEC.it'") << false << false << 1;
    QTest::newRow("partita IVA con spazi") << QString("PIva = ' 09876543210'") << false << false << 1;
    QTest::newRow("nulla corrisponde, No") << QString("PIva = '11111111111', CodFisc = 'RSSMRA80A01F205X'") << false << true << 0;
    QTest::newRow("nulla corrisponde, Sì") << QString("PIva = '11111111111'") << true << true << 1;
    QTest::newRow("ditta senza dati, No") << QString("PIva = null") << false << true << 0;
}

// The question about a file addressed to someone else comes before any write; a No writes
// nothing at all, supplier included.
void TestServiziImportaFatturaPA::destinatario()
{
    QFETCH(QString, impostazione);
    QFETCH(bool, risposta);
    QFETCH(bool, domanda);
    QFETCH(int, documenti);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    ditta(c);
    preparaDati(c, "update ditta set PIva = null, CodFisc = null, Pec = null, CodiceSdi = null");
    preparaDati(c, "update ditta set " + impostazione);
    const QList<int> prima = conteggi(c);
    DomandeImporta domande;
    domande.risposta = risposta;
    const QByteArray xml = sostituisci(fatturaImporta().toUtf8(), "<CodiceDestinatario>ABC1234</CodiceDestinatario>",
                                       "<CodiceDestinatario>ABC1234</CodiceDestinatario><PECDestinatario>ufficio@pec.it</PECDestinatario>");
    const Risultato r = importaTesto(c, xml, domande);
    QCOMPARE(domande.fatte, domanda ? QStringList{domandaDestinatario()} : QStringList());
    QCOMPARE(r.rifiutato, domanda && !risposta);
    QCOMPARE(contaImporta(c, "select count(*) from fattura"), prima[0] + documenti);
    if (documenti == 0) QCOMPARE(conteggi(c), prima);
}

void TestServiziImportaFatturaPA::fornitore_data()
{
    QTest::addColumn<QString>("archivio");
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("aggiorna");
    QTest::addColumn<int>("fornitoreAtteso"); // -1: a new one
    QTest::addColumn<QString>("nomeDocumento");
    const QByteArray base = fatturaImporta().toUtf8();
    const QByteArray senzaIva = sostituisci(base, "<IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>01234567897</IdCodice></IdFiscaleIVA>\n        <Anagrafica>",
                                            "<CodiceFiscale>RSSMRA80A01F205X</CodiceFiscale><Anagrafica>");
    QTest::newRow("partita IVA con spazi in archivio")
        << QString("insert into Fornitor (Id, Fornitore, Iva) values (7, 'Alfa', ' 01234567897 ')") << base << true << 7 << QString("Società Àlfa Ricambi");
    QTest::newRow("senza partita IVA non prende chi non ne ha")
        << QString("insert into Fornitor (Id, Fornitore, Iva) values (7, 'Senza partita', '')") << senzaIva << true << -1 << QString("Società Àlfa Ricambi");
    QTest::newRow("per codice fiscale")
        << QString("insert into Fornitor (Id, Fornitore, Iva, CodFiscale) values (7, 'Rossi', '', 'rssmra80a01f205x')") << senzaIva << true << 7
        << QString("Società Àlfa Ricambi");
    QTest::newRow("opzione spenta, trovato: nulla cambia")
        << QString("insert into Fornitor (Id, Fornitore, Iva) values (7, 'Alfa vecchio', '01234567897')") << base << false << 7 << QString("Società Àlfa Ricambi");
    QTest::newRow("opzione spenta, non trovato, non aggiunto")
        << QString("insert into Fornitor (Id, Fornitore, Iva) values (7, 'Altro', '999')") << base << false << 0 << QString("Società Àlfa Ricambi");
}

// The supplier of a file: found by VAT number or tax code without padding blanks, never by an
// empty VAT number; created or refreshed only with the option on.
void TestServiziImportaFatturaPA::fornitore()
{
    QFETCH(QString, archivio);
    QFETCH(QByteArray, xml);
    QFETCH(bool, aggiorna);
    QFETCH(int, fornitoreAtteso);
    QFETCH(QString, nomeDocumento);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    ditta(c, aggiorna);
    preparaDati(c, archivio);
    const QString nomePrima = c.scalar("select Fornitore from Fornitor where Id = 7").toString();
    const int fornitoriPrima = contaImporta(c, "select count(*) from Fornitor");
    DomandeImporta domande;
    domande.risposta = false; // a supplier not in the archive is not added
    const Risultato r = importaTesto(c, xml, domande);
    QVERIFY2(r.riuscito, qPrintable(r.messaggio));
    const qint64 atteso = fornitoreAtteso >= 0 ? fornitoreAtteso : c.scalar("select Id from Fornitor where Id <> 7").toLongLong();
    if (fornitoreAtteso < 0) QVERIFY(atteso > 0);
    QCOMPARE(contaImporta(c, "select count(*) from Fornitor"), fornitoriPrima + (fornitoreAtteso < 0 ? 1 : 0));
    QCOMPARE(c.scalar("select Fornitore_ID from fattura where Carico = true").toLongLong(), atteso);
    QCOMPARE(c.scalar("select Fornitore from fattura where Carico = true").toString(), nomeDocumento);
    QCOMPARE(c.scalar("select Fornitore from Fornitor where Id = 7").toString(), aggiorna && atteso == 7 ? nomeDocumento : nomePrima);
    if (aggiorna) {
        QCOMPARE(c.scalar("select VIA from Fornitor where Id = :id", {{":id", atteso}}).toString(), QString("Via Pò 1"));
        QVERIFY(c.scalar("select ImportatoXml from Fornitor where Id = :id", {{":id", atteso}}).toBool());
    }
}

void TestServiziImportaFatturaPA::generi_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("fatture");
    QTest::addColumn<int>("note");
    QTest::newRow("TD01") << "TD01" << 1 << 0;
    QTest::newRow("TD24 differita") << "TD24" << 1 << 0;
    QTest::newRow("TD29 della versione 1.2.3") << "TD29" << 1 << 0;
    QTest::newRow("TD04 nota di credito") << "TD04" << 0 << 1;
    QTest::newRow("TD02 acconto: non registrato") << "TD02" << 0 << 0;
    QTest::newRow("td01 in minuscolo: non registrato") << "td01" << 0 << 0;
}

// The kinds of document booked as a purchase invoice or a supplier credit note, their rows on
// the options' default account of their kind; the others write nothing.
void TestServiziImportaFatturaPA::generi()
{
    QFETCH(QString, tipo);
    QFETCH(int, fatture);
    QFETCH(int, note);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    ditta(c);
    preparaDati(c, "update opzioni set conto_ID_Predefinito_su_FattureAcquisto_Generale = 201, "
              "conto_ID_Predefinito_su_NoteCreditoAcquisto_Generale = 202, conto_ID_Predefinito_su_FattureVendita_Generale = 203, "
              "conto_ID_Predefinito_su_NoteCreditoVendita_Generale = 204");
    DomandeImporta domande;
    const QByteArray xml = fatturaImporta().toUtf8().replace("<TipoDocumento>TD01<", QByteArray("<TipoDocumento>" + tipo.toLatin1() + "<"));
    const Risultato r = importaTesto(c, xml, domande);
    QVERIFY2(r.riuscito, qPrintable(r.messaggio));
    QCOMPARE(contaImporta(c, "select count(*) from fattura where Carico = true and FattNota = false"), fatture);
    QCOMPARE(contaImporta(c, "select count(*) from fattura where Carico = true and FattNota = true"), note);
    QCOMPARE(contaImporta(c, "select count(*) from Movimenti"), 2 * fatture);
    QCOMPARE(contaImporta(c, "select count(*) from NotaCreditoCaricoRighe"), 2 * note);
    QCOMPARE(contaImporta(c, "select count(*) from Movimenti where ContabilitaConti_ID = 201"), 2 * fatture);
    QCOMPARE(contaImporta(c, "select count(*) from NotaCreditoCaricoRighe where ContabilitaConti_ID = 202"), 2 * note);
    QCOMPARE(r.corpiSaltati, fatture + note ? 0 : 1);
    // The closing message says why nothing was booked.
    if (r.corpiSaltati)
        QCOMPARE(messaggioChiusura(r), QString("Termine importazione documento\nDocumenti registrati: 0.\nParti del file non registrate: 1 "
                                               "(il tipo documento %1 non è una fattura né una nota di credito di acquisto).")
                                           .arg(tipo));
}

// Discounts, surcharges, article codes and VAT codes made once for a new rate and a nature.
void TestServiziImportaFatturaPA::scontiECodici()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    ditta(c);
    QCOMPARE(contaImporta(c, "select count(*) from Iva where Iva = 5.5"), 0);
    // Without a code for the nature, the import makes one with the nature's own description.
    preparaDati(c, "delete from Iva where Pa_Natura_Codice = 'N2.2'");
    QByteArray xml = fatturaImporta().toUtf8();
    const QByteArray linee = R"(<DettaglioLinee>
        <NumeroLinea>1</NumeroLinea>
        <CodiceArticolo><CodiceTipo>EAN13</CodiceTipo><CodiceValore>8001234567890</CodiceValore></CodiceArticolo>
        <CodiceArticolo><CodiceTipo>CodiceInterno</CodiceTipo><CodiceValore>CNG-40</CodiceValore></CodiceArticolo>
        <Descrizione>Cinghia</Descrizione><PrezzoUnitario>100.00</PrezzoUnitario>
        <ScontoMaggiorazione><Tipo>SC</Tipo><Percentuale>10.00</Percentuale></ScontoMaggiorazione>
        <ScontoMaggiorazione><Tipo>MG</Tipo><Importo>3.00</Importo></ScontoMaggiorazione>
        <ScontoMaggiorazione><Tipo>SC</Tipo><Importo>2.00</Importo></ScontoMaggiorazione>
        <ScontoMaggiorazione><Tipo>SC</Tipo><Percentuale>5.00</Percentuale></ScontoMaggiorazione>
        <PrezzoTotale>88.06</PrezzoTotale><AliquotaIVA>5.50</AliquotaIVA>
      </DettaglioLinee>
      <DettaglioLinee><NumeroLinea>2</NumeroLinea><Descrizione>Olio</Descrizione><PrezzoUnitario>10.00</PrezzoUnitario>
        <ScontoMaggiorazione><Tipo>MG</Tipo><Percentuale>10.00</Percentuale></ScontoMaggiorazione>
        <PrezzoTotale>11.00</PrezzoTotale><AliquotaIVA>5.5</AliquotaIVA></DettaglioLinee>
      <DettaglioLinee><NumeroLinea>3</NumeroLinea><Descrizione>Bollo</Descrizione><PrezzoUnitario>2.00</PrezzoUnitario>
        <PrezzoTotale>2.00</PrezzoTotale><AliquotaIVA>0.00</AliquotaIVA><Natura>N2.2</Natura></DettaglioLinee>
      <DettaglioLinee><NumeroLinea>4</NumeroLinea><Descrizione>Marca</Descrizione><PrezzoUnitario>1.00</PrezzoUnitario>
        <PrezzoTotale>1.00</PrezzoTotale><AliquotaIVA>0.00</AliquotaIVA><Natura>N2.2</Natura></DettaglioLinee>
      <DatiRiepilogo><AliquotaIVA>5.50</AliquotaIVA><ImponibileImporto>99.06</ImponibileImporto><Imposta>5.45</Imposta></DatiRiepilogo>
      <DatiRiepilogo><AliquotaIVA>0.00</AliquotaIVA><Natura>N2.2</Natura><ImponibileImporto>3.00</ImponibileImporto><Imposta>0.00</Imposta></DatiRiepilogo>
    </DatiBeniServizi>)";
    const int da = xml.indexOf("<DettaglioLinee>"), a = xml.indexOf("</DatiBeniServizi>");
    xml.replace(da, a - da + int(strlen("</DatiBeniServizi>")), linee);
    DomandeImporta domande;
    const Risultato r = importaTesto(c, xml, domande);
    QVERIFY2(r.riuscito, qPrintable(r.messaggio));
    db::Query q(&c);
    q.setSql("select Movimenti.*, Iva.Descrizione as Codice_Iva, Iva.ImportatoXml as IvaImportata from Movimenti "
             "left join Iva on Iva.Id = Movimenti.Iva_ID order by NumeroRiga");
    q.open();
    QStringList righe;
    for (q.first(); !q.eof(); q.next())
        righe << QStringList{q.fieldByName("Codice").asString(),   numDb(q.fieldByName("Um").value()),
                             numDb(q.fieldByName("ValoreUnitario").value()), numDb(q.fieldByName("Sconto").value()),
                             numDb(q.fieldByName("Sconto2").value()), numDb(q.fieldByName("Sconto3").value()),
                             numDb(q.fieldByName("PrezzoCompleto").value()), q.fieldByName("Codice_Iva").asString()}
                     .join(u'|');
    // The first line's discount of 2.00 has no percentage column: the row is stored at its net.
    QCOMPARE(righe, (QStringList{"CNG-40|1|88.06|0|0|0|92.9|5,5 %", "|1|11|0|0|0|11.61|5,5 %",
                                 "|1|2|0|0|0|2|non soggette - altri casi", "|1|1|0|0|0|1|non soggette - altri casi"}));
    QCOMPARE(contaImporta(c, "select count(*) from Iva where Iva = 5.5 and ImportatoXml = true"), 1);
    QCOMPARE(contaImporta(c, "select count(*) from Iva where Pa_Natura_Codice = 'N2.2' and ImportatoXml = true"), 1);
    // Totals per rate: 99.06 at 5.5% gives 5.45; 3.00 without VAT.
    QCOMPARE(numDb(c.scalar("select TotImponibile from fattura")), QString("102.06"));
    QCOMPARE(numDb(c.scalar("select TotImposta from fattura")), QString("5.45"));
    QCOMPARE(numDb(c.scalar("select TotFattura from fattura")), QString("107.51"));
}

// A credit note linked to the invoice booked before it, numbered on its own, rows and
// instalments of its own kind.
void TestServiziImportaFatturaPA::notaDiCredito()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    ditta(c);
    DomandeImporta domande;
    const Risultato f = importaTesto(c, fatturaImporta().toUtf8(), domande);
    QVERIFY2(f.riuscito, qPrintable(f.messaggio));
    QByteArray nota = sostituisci(sostituisci(fatturaImporta().toUtf8(), "<TipoDocumento>TD01<", "<TipoDocumento>TD04<"), "<Numero>FT/12<", "<Numero>NC/1<");
    nota.replace("</DatiGeneraliDocumento>", "<DatiRitenuta><TipoRitenuta>RT02</TipoRitenuta><ImportoRitenuta>2.00</ImportoRitenuta>"
                                             "<AliquotaRitenuta>20.00</AliquotaRitenuta><CausalePagamento>A</CausalePagamento></DatiRitenuta>"
                                             "<DatiRitenuta><TipoRitenuta>RT01</TipoRitenuta><ImportoRitenuta>0.50</ImportoRitenuta>"
                                             "<AliquotaRitenuta>4.00</AliquotaRitenuta><CausalePagamento>A</CausalePagamento></DatiRitenuta>"
                                             "</DatiGeneraliDocumento><DatiFattureCollegate><IdDocumento>FT/12</IdDocumento>"
                                             "<Data>2025-03-01</Data></DatiFattureCollegate>");
    const Risultato n = importaTesto(c, nota, domande);
    QVERIFY2(n.riuscito, qPrintable(n.messaggio));
    QCOMPARE(n.documentiCreati.size(), 1);
    const qint64 id = n.documentiCreati.first();
    db::Query q(&c);
    q.setSql("select * from fattura where ID = :id");
    q.bind(":id", id);
    q.open();
    QVERIFY(q.fieldByName("FattNota").asBoolean());
    QCOMPARE(q.fieldByName("NCFattIDRif").asLargeInt(), f.documentiCreati.first());
    QCOMPARE(q.fieldByName("NCFattNumRifCarico").asString(), QString("FT/12"));
    QCOMPARE(q.fieldByName("NCFattDataRif").asDateTime().date(), QDate(2025, 3, 1));
    // Only the reference's columns its kind declares: the sales notes' number column keeps its
    // default, not the purchase's Num (1 on every purchase).
    QCOMPARE(q.fieldByName("NCFattNumRif").asLargeInt(), qint64(0));
    QCOMPARE(q.fieldByName("ProgressivoCarico").asInteger(), 1);
    QCOMPARE(numDb(q.fieldByName("RitenutaAcconto").value()), QString("2.5"));
    QCOMPARE(contaImporta(c, QString("select count(*) from NotaCreditoCaricoRighe where NotaCredito_ID = %1").arg(id)), 2);
    QCOMPARE(numDb(c.scalar(QString("select ValoreTotale from NotaCreditoCaricoRighe where NotaCredito_ID = %1 and NumeroRiga = 1").arg(id))),
             QString("30.5"));
    QCOMPARE(contaImporta(c, QString("select count(*) from FatturaScadenze where Fattura_ID = %1 and Tipo = 'B'").arg(id)), 2);
}

// A sales invoice exported by the program, read back by its customer as a supplier's file:
// rows, totals and instalments are the same.
void TestServiziImportaFatturaPA::giroCompleto()
{
    CoreSeams seams;
    TestDatabase vendita(TestDatabase::WithSchema);
    auto &v = vendita.conn();
    preparaDati(v, "update ditta set IdPaese = 'IT', PIva = '01234567897', CodFisc = '01234567897', RagSoc = 'Traino & Soccorso Srl', "
              "Via = 'Via Roma', Numero = '1', Cap = '20100', Comune = 'Milano', Provincia = 'MI', RegimeFiscale = 'RF01'");
    preparaDati(v, "insert into ModPagamento (Id, Descrizione, NumeroScadenze, PA_ModalitaPagamento_Codice) values (50, 'Bonifico 30 60', 2, 'MP05')");
    preparaDati(v, "insert into Clienti (Id, Cliente, Iva, CodFiscale, IdPaese, Codice, Via, Cap, Citta, Provincia) values "
              "(1, 'Officina Bianchi Snc', '01879020517', '01879020517', 'IT', 'ABC1234', 'Via Verdi 3', '20121', 'Milano', 'MI')");
    preparaDati(v, "insert into fattura (ID, Num, Data, Cliente_ID, FattNota, Carico, Storico, DatiTrasmissione_FormatoTrasmissione, "
              "DatiTrasmissione_ProgressivoInvio, ModPagamento_Id) values (1, 12, #3/5/2026#, 1, false, false, false, 'FPR12', '7', 50)");
    const qint64 iva22 = v.scalar("select min(ID) from Iva where Iva = 22").toLongLong();
    const qint64 iva10 = v.scalar("select min(ID) from Iva where Iva = 10").toLongLong();
    const qint64 esente = v.scalar("select min(ID) from Iva where Pa_Natura_Codice = 'N4'").toLongLong();
    QVERIFY(iva22 > 0 && iva10 > 0 && esente > 0);
    const struct {
        const char *descrizione;
        double q, prezzo, sconto, aliquota;
        qint64 iva;
    } righe[] = {{"Traino veicolo", 2, 12.5, 10, 22, iva22}, {"Deposito giornaliero", 3, 33.33, 0, 10, iva10},
                 {"Custodia esente", 1, 50, 0, 0, esente}};
    int n = 0;
    for (const auto &r : righe)
        preparaDati(v, "insert into fattdett (NumFatt, NumeroRiga, TipoRiga, Descrizione, Um, ValoreUnitario, Sconto, AliquotaIva, Iva_ID, "
                  "TotaleImponibile) values (1, :n, 'N', :d, :q, :p, :s, :a, :iva, :t)",
                  {{":n", ++n}, {":d", r.descrizione}, {":q", r.q}, {":p", r.prezzo}, {":s", r.sconto}, {":a", r.aliquota},
                   {":iva", r.iva}, {":t", (Decimale::daDouble(r.q) * Decimale::daDouble(r.prezzo)).toDouble() * (100 - r.sconto) / 100}});
    const documenti::Totali totali = documenti::aggiornaTotali(v, documenti::Documento::FatturaVendita, 1);
    preparaDati(v, "insert into FatturaScadenze (Fattura_ID, Numero, DataScadenza, Importo, ModPagamento_Id) values "
              "(1, 1, #4/4/2026#, 100, 50), (1, 2, #5/4/2026#, :resto, 50)",
              {{":resto", (Decimale::daDouble(totali.totale) - Decimale(100)).toDouble()}});
    fatturapa::Esito rifiuto;
    const QByteArray xml = fatturapa::costruisci(v, 1, &rifiuto);
    QVERIFY2(!xml.isEmpty(), qPrintable(rifiuto.messaggio));

    TestDatabase acquisto(TestDatabase::WithSchema);
    auto &c = acquisto.conn();
    preparaDati(c, "update ditta set PIva = '01879020517', RagSoc = 'Officina Bianchi Snc'");
    preparaDati(c, "update opzioni set AggiornaAutomaticamenteInformazioniDaXml = true");
    DomandeImporta domande;
    const Risultato r = importaTesto(c, xml, domande);
    QVERIFY2(r.riuscito, qPrintable(r.messaggio));
    QVERIFY(domande.fatte.isEmpty());
    QCOMPARE(r.documentiCreati.size(), 1);
    const qint64 id = r.documentiCreati.first();

    auto elenco = [](db::Connection &conn, const QString &sql, const QStringList &colonne, qint64 doc) {
        db::Query q(&conn);
        q.setSql(sql);
        q.bind(":id", doc);
        q.open();
        QStringList r;
        for (q.first(); !q.eof(); q.next()) {
            QStringList riga;
            for (const QString &col : colonne) {
                const QVariant x = q.fieldByName(col).value();
                riga << (x.typeId() == QMetaType::QString ? x.toString() : numDb(x));
            }
            r << riga.join(u'|');
        }
        return r;
    };
    const QStringList colonne{"NumeroRiga", "Descrizione", "Um", "ValoreUnitario", "Sconto", "AliquotaIva", "TotaleImponibile"};
    QCOMPARE(elenco(c, "select * from Movimenti where Fattura_ID = :id order by NumeroRiga", colonne, id),
             elenco(v, "select * from fattdett where NumFatt = :id order by NumeroRiga", colonne, 1));
    const QStringList tot{"TotImponibile", "TotImposta", "TotFattura"};
    QCOMPARE(elenco(c, "select TotImponibile, TotImposta, TotFattura from fattura where ID = :id", tot, id),
             elenco(v, "select TotImponibile, TotImposta, TotFattura from fattura where ID = :id", tot, 1));
    QCOMPARE(c.scalar("select NumeroCarico from fattura").toString(), QString("12"));
    QCOMPARE(elenco(c, "select Importo, DataScadenza from FatturaScadenze where Fattura_ID = :id order by Numero", {"Importo", "DataScadenza"}, id),
             elenco(v, "select Importo, DataScadenza from FatturaScadenze where Fattura_ID = :id order by Numero", {"Importo", "DataScadenza"}, 1));
    QCOMPARE(c.scalar("select Fornitore from Fornitor").toString(), QString("Traino & Soccorso Srl"));
}

// Two workstations import two files of one new supplier at the same moment: one supplier,
// two documents with their own progressives.
void TestServiziImportaFatturaPA::dueImportazioniInsieme()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    ditta(db.conn());
    std::atomic<int> pronte{0};
    QString errori[2];
    Risultato esiti[2];
    auto postazione = [&](int k) {
        try {
            db::Connection c;
            if (!c.open(db.path())) throw db::DbError(c.error());
            const QByteArray xml = sostituisci(fatturaImporta().toUtf8(), "<Numero>FT/12<", k ? "<Numero>FT/13<" : "<Numero>FT/14<");
            QString errore;
            const Documento d = leggi(xml, &errore);
            ++pronte;
            while (pronte < 2) std::this_thread::yield();
            esiti[k] = registra(c, d, [](const QString &) { return true; });
        } catch (const std::exception &e) {
            ++pronte;
            errori[k] = QString::fromUtf8(e.what());
        }
    };
    std::thread a(postazione, 0), b(postazione, 1);
    a.join();
    b.join();
    QVERIFY2(errori[0].isEmpty() && errori[1].isEmpty(), qPrintable(errori[0] + errori[1]));
    QVERIFY(esiti[0].riuscito && esiti[1].riuscito);
    auto &c = db.conn();
    QCOMPARE(contaImporta(c, "select count(*) from Fornitor where Iva = '01234567897'"), 1);
    QCOMPARE(contaImporta(c, "select count(distinct ProgressivoCarico) from fattura where Carico = true"), 2);
    QCOMPARE(contaImporta(c, "select count(*) from Movimenti"), 4);
    QCOMPARE(contaImporta(c, "select count(*) from FatturaScadenze"), 4);
}

namespace {

// The archive the files of the amounts' tests are booked in: the company, the cash book kept with
// the documents, a payment method the files name and one of three instalments, which the supplier
// of the new files pays with when the file says nothing.
void archivioDeiFile(db::Connection &c)
{
    ditta(c);
    preparaDati(c, "update opzioni set DuplicaFatturazioneInPrimaNota = true");
    preparaDati(c, "insert into ModPagamento (Id, Descrizione, NumeroScadenze, GG1Scadenza, PA_ModalitaPagamento_Codice) "
              "values (60, 'Bonifico 30 gg', 1, 30, 'MP05')");
    preparaDati(c, "insert into ModPagamento (Id, Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza, GG3Scadenza) "
              "values (61, 'Rimessa 30 60 90', 3, 30, 60, 90)");
    preparaDati(c, "insert into Fornitor (Id, Fornitore, Iva, Pagamento_ID) values (5, 'Stazione di Servizio Verdi Srl', '03456789012', 61)");
}

// What a document shows the user: its totals, its rows with their amounts, its instalments and
// its cash-book rows.
QStringList fotografia(db::Connection &c, qint64 id)
{
    QStringList r;
    auto righe = [&](const QString &sql, const QStringList &colonne) {
        db::Query q(&c);
        q.setSql(sql);
        q.bind(":id", id);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            QStringList riga;
            for (const QString &col : colonne) {
                const QVariant x = q.fieldByName(col).value();
                if (col.startsWith("Data"))
                    riga << q.fieldByName(col).asDateTime().date().toString(Qt::ISODate);
                else
                    riga << (x.typeId() == QMetaType::QString ? x.toString() : numDb(x));
            }
            r << riga.join(u'|');
        }
    };
    righe("select * from fattura where ID = :id", {"TotImponibile", "TotImposta", "TotFattura", "RitenutaAcconto", "ModPagamento_Id"});
    righe("select * from Movimenti where Fattura_ID = :id order by NumeroRiga",
          {"NumeroRiga", "Descrizione", "Um", "ValoreUnitario", "Sconto", "Sconto2", "Sconto3", "Sconto4", "TotaleImponibile", "PrezzoCompleto"});
    righe("select * from FatturaScadenze where Fattura_ID = :id order by Numero", {"Numero", "Importo", "DataScadenza", "Operazione", "Pagato"});
    righe("select * from finanzia where Fattura_ID = :id order by ID", {"Tipo", "Entrata", "Uscita", "Operazione"});
    return r;
}

} // namespace

void TestServiziImportaFatturaPA::importiDelFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("piegate");  // lines booked at their net, not as written
    QTest::addColumn<QStringList>("esclusi");  // fund contributions the summary leaves out
    QTest::addColumn<QStringList>("aggiunte"); // rows for what the summary holds beyond the lines
    QTest::addColumn<QStringList>("rate");     // without DatiPagamento: the method's instalments
    QTest::addColumn<QStringList>("avvisi");   // what the closing message names
    const QStringList no;
    for (const QString &f : kFileAcquisto + QStringList{"samples/IT01234567890_FPA01.xml", "samples/IT01234567890_FPR01.xml"})
        if (!f.contains("sconti") && !f.contains("sconto")) QTest::newRow(qPrintable(f)) << f << no << no << no << no << no;
    // A discount as an amount, and a fifth discount: those lines cannot give their own total; a
    // surcharge raises the price.
    QTest::newRow("acquisti/sconto_importo.xml") << "acquisti/sconto_importo.xml" << QStringList{"1", "2", "3"} << no << no << no << no;
    QTest::newRow("acquisti/cinque_sconti.xml") << "acquisti/cinque_sconti.xml" << QStringList{"1"} << no << no << no << no;
    QTest::newRow("prezzi IVA inclusa a cinque decimali") << "acquisti/ivato_cinque_decimali.xml" << no << no << no << no << no;
    QTest::newRow("kWh e chilogrammi") << "acquisti/energia_kwh.xml" << no << no << no << no << no;
    QTest::newRow("contributo fuori dal riepilogo")
        << "acquisti/cassa_fuori_riepilogo.xml" << no << QStringList{"TC22"} << no << no
        << QStringList{"N° 7/2026 del 02/03/2026: il contributo cassa al 22% di 0,88 non è compreso nel riepilogo IVA del file e non è registrato."};
    QTest::newRow("arrotondamento nel riepilogo") << "acquisti/arrotondamento.xml" << no << no << QStringList{"Arrotondamento|0.01|0"} << no << no;
    QTest::newRow("dollari") << "acquisti/dollari.xml" << no << no << no << no
                             << QStringList{"N° US-88 del 06/03/2026: è in USD: importi registrati come scritti, senza conversione in euro."};
    QTest::newRow("senza DatiPagamento") << "acquisti/senza_pagamento.xml" << no << no << no << QStringList{"34", "34", "34"} << no;
    QTest::newRow("spazi dei nomi malformati") << "acquisti/spazio_nomi_malformato.xml" << no << no << no << no << no;
    // The VAT the supplier declared is the one booked: a cent above taxable x rate (lines whose
    // VAT the supplier summed) on a row of its own, unnamed; far above it, named too.
    QTest::newRow("IVA un centesimo sopra") << "acquisti/iva_un_centesimo.xml" << no << no
                                            << QStringList{"Differenza IVA dal riepilogo del file: 0,01|0|0.01"} << no << no;
    QTest::newRow("IVA lontana") << "acquisti/iva_lontana.xml" << no << no << QStringList{"Differenza IVA dal riepilogo del file: 1,50|0|1.5"}
                                 << no
                                 << QStringList{"N° 62/2026 del 12/03/2026: l'IVA al 22% del riepilogo del file è 7,00, mentre l'imponibile "
                                                "25,00 ne dà 5,50: registrata quella del file."};
    // The official sample whose summary holds 27.00 and 5.95 for lines worth 25.00.
    QTest::newRow("samples/IT01234567890_FPR02.xml")
        << "samples/IT01234567890_FPR02.xml" << no << no
        << QStringList{"Differenza dal riepilogo IVA del file|2|0", "Differenza IVA dal riepilogo del file: 0,01|0|0.01"} << no
        << QStringList{"N° 123 del 18/12/2014: le righe al 22% danno 25,00, il riepilogo IVA del file 27,00: la differenza è una riga "
                       "\"Differenza dal riepilogo IVA del file\"."};
    // A line whose rate the summary lacks: its block balanced to nothing, the summary's block
    // booked from it.
    QTest::newRow("riga senza blocco nel riepilogo")
        << "acquisti/riga_senza_riepilogo.xml" << no << no
        << QStringList{"Differenza dal riepilogo IVA del file|5|0", "Differenza dal riepilogo IVA del file|-120|0"} << no
        << QStringList{"N° 63/2026 del 13/03/2026: le righe al 22% danno 0,00, il riepilogo IVA del file 5,00: la differenza è una riga "
                       "\"Differenza dal riepilogo IVA del file\".",
                       "N° 63/2026 del 13/03/2026: le righe al 10% (120,00) non compaiono nel riepilogo IVA del file: una riga "
                       "\"Differenza dal riepilogo IVA del file\" di -120,00 le annulla, controlla con il fornitore."};
    // Split payment: the supplier is owed the net, with or without payment data.
    QTest::newRow("scissione dei pagamenti") << "acquisti/scissione_pagamenti.xml" << no << no << no << no << no;
    QTest::newRow("scissione senza DatiPagamento") << "acquisti/scissione_senza_pagamento.xml" << no << no << no
                                                   << QStringList{"33.33", "33.33", "33.34"} << no;
    // One block under split payment beside ordinary ones: the supplier is owed the total less
    // that block's VAT alone, with or without payment data.
    QTest::newRow("scissione su un blocco") << "acquisti/scissione_mista.xml" << no << no << no << no << no;
    QTest::newRow("scissione su un blocco senza DatiPagamento") << "acquisti/scissione_mista_senza_pagamento.xml" << no << no << no
                                                                << QStringList{"774.8", "774.8", "774.8"} << no;
    // A total that disagrees, beside payment data that agree with the document.
    QTest::newRow("ImportoTotaleDocumento sbagliato") << "acquisti/totale_sbagliato.xml" << no << no << no << no
                                                      << QStringList{"N° 66/2026 del 16/03/2026: l'importo totale del file è 9.999,99, il "
                                                                     "documento registrato dal riepilogo IVA 32,94."};
}

// Each document booked with the file's own figures, against Python's reading of the file:
// taxable, VAT (the supplier's, as declared) and total (less the withholding) of its VAT summary,
// block by block; every line as written (quantity, unit price with all its decimals) unless it
// cannot give its own total; each fund contribution and adjustment as a row, with the VAT it
// carries; the instalments of the file, or of the payment method when it has none, adding up to
// what the supplier is owed (less the VAT of split-payment blocks). Then a save of every row
// unchanged, with the totals and instalments that follow, changes nothing.
void TestServiziImportaFatturaPA::importiDelFile()
{
    QFETCH(QString, file);
    QFETCH(QStringList, piegate);
    QFETCH(QStringList, esclusi);
    QFETCH(QStringList, aggiunte);
    QFETCH(QStringList, rate);
    QFETCH(QStringList, avvisi);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    archivioDeiFile(c);
    DomandeImporta domande;
    const Risultato r = importaFile(c, fixtureImporta(file), domande.funzione());
    QVERIFY2(r.riuscito, qPrintable(r.messaggio));
    QCOMPARE(r.avvisi, avvisi);

    struct Atteso {
        Decimale ritenute;
        std::optional<Decimale> totale; // without ImportoTotaleDocumento, its summary's
        Decimale imponibile, imposta, ivaScissione;
        QStringList linee, riepilogo, pagamenti;
        QList<QPair<QString, QString>> contributi;
    };
    QList<Atteso> attesi;
    for (const QString &riga : riassuntoIndipendente(fixtureImporta(file))) {
        const QStringList p = riga.split(u'|');
        const auto dec = [](const QString &t) { return t.isEmpty() ? Decimale() : *Decimale::daTesto(t); };
        if (p[0] == "corpo") attesi << Atteso{dec(p[4]), {}, {}, {}, {}, {}, {}, {}, {}};
        if (p[0] == "totale") attesi.last().totale = p[1].isEmpty() ? std::optional<Decimale>() : dec(p[1]);
        if (p[0] == "cassa" && !esclusi.contains(p[1])) attesi.last().contributi << qMakePair("Contributo " + p[1], p[2]);
        if (p[0] == "linea") attesi.last().linee << riga;
        if (p[0] == "pagamento") attesi.last().pagamenti << p[4];
        if (p[0] == "riepilogo") {
            attesi.last().imponibile += dec(p[3]);
            attesi.last().imposta += dec(p[4]);
            if (p[5] == "S") attesi.last().ivaScissione += dec(p[4]);
            attesi.last().riepilogo << QStringList{p[1], p[2], p[3], p[4]}.join(u'|');
        }
    }
    QCOMPARE(r.documentiCreati.size(), attesi.size());
    for (int i = 0; i < attesi.size(); ++i) {
        Atteso &a = attesi[i];
        const qint64 id = r.documentiCreati[i];
        QCOMPARE(numDb(c.scalar("select TotImponibile from fattura where ID = :id", {{":id", id}})), num(a.imponibile));
        QCOMPARE(numDb(c.scalar("select TotImposta from fattura where ID = :id", {{":id", id}})), num(a.imposta));
        // The summary rules; an ImportoTotaleDocumento that disagrees is named (`avvisi`).
        const Decimale totale = a.imponibile + a.imposta - a.ritenute;
        QCOMPARE(numDb(c.scalar("select TotFattura from fattura where ID = :id", {{":id", id}})), num(totale));
        if (a.totale && *a.totale != a.imponibile + a.imposta)
            QVERIFY2(r.avvisi.join(u'\n').contains(QStringLiteral("l'importo totale del file è %1, il documento registrato dal riepilogo IVA %2")
                                                       .arg(italiano(*a.totale), italiano(a.imponibile + a.imposta))),
                     qPrintable(r.avvisi.join(u'\n')));
        const Decimale dovuto = totale - a.ivaScissione;

        // Every row: its stored net is what its quantity, price and discounts give.
        db::Query q(&c);
        q.setSql("select * from Movimenti where Fattura_ID = :id order by NumeroRiga");
        q.bind(":id", id);
        q.open();
        QHash<int, QStringList> righe; // NumeroRiga: description, quantity, price, exact net
        QStringList oltre;
        for (q.first(); !q.eof(); q.next()) {
            const auto d = [&](const char *col) { return Decimale::daVariant(q.fieldByName(col).value()); };
            const Decimale netto = common::NettoRiga(d("Um"), d("ValoreUnitario"), d("Sconto"), d("Sconto2"), d("Sconto3"), d("Sconto4"));
            QCOMPARE(num(d("TotaleImponibile")), num(netto));
            const int n = q.fieldByName("NumeroRiga").asInteger();
            righe[n] = QStringList{q.fieldByName("Descrizione").asString(), num(d("Um")), num(d("ValoreUnitario")), num(netto)};
            if (n >= kPrimaRigaAggiunta)
                oltre << QStringList{q.fieldByName("Descrizione").asString(), num(netto), num(d("RettificaIva"))}.join(u'|');
        }
        // The lines: as written, or at their net when they cannot give it themselves.
        for (const QString &riga : a.linee) {
            const QStringList p = riga.split(u'|');
            const QStringList b = righe.value(p[1].toInt());
            QVERIFY2(!b.isEmpty(), qPrintable(riga));
            if (piegate.contains(p[1])) {
                QCOMPARE(Decimale::daTesto(b[3])->centesimi(), *Decimale::daTesto(p[5]));
                QVERIFY(b.mid(1, 2) != (QStringList{p[3], p[4]}));
            } else {
                QCOMPARE(b.mid(1, 2), (QStringList{p[3], p[4]}));
                QCOMPARE(Decimale::daTesto(b[3])->centesimi(), *Decimale::daTesto(p[5]));
            }
        }
        QStringList attese;
        for (const auto &k : a.contributi) attese << k.first + u'|' + k.second + QStringLiteral("|0");
        QCOMPARE(oltre, attese + aggiunte);

        QStringList riepilogo;
        for (const documenti::RiepilogoIva &b : acquisti::calcolaTotali(c, id).riepilogo) {
            const QString blocco = QStringList{num(Decimale::daDouble(b.aliquota)), b.natura, num(Decimale::daDouble(b.imponibile)),
                                               num(Decimale::daDouble(b.imposta))}
                                       .join(u'|');
            // A block the summary lacks is there only balanced to nothing.
            if (blocco.endsWith("|0|0") && !a.riepilogo.contains(blocco)) continue;
            riepilogo << blocco;
        }
        riepilogo.sort();
        a.riepilogo.sort();
        QCOMPARE(riepilogo, a.riepilogo);

        // The instalments: the file's, else those of the payment method; they add up to what is due.
        QStringList importi;
        Decimale somma;
        db::Query s(&c);
        s.setSql("select Importo from FatturaScadenze where Fattura_ID = :id order by Numero");
        s.bind(":id", id);
        s.open();
        for (s.first(); !s.eof(); s.next()) {
            importi << numDb(s.field(0).value());
            somma += Decimale::daVariant(s.field(0).value());
        }
        QCOMPARE(importi, a.pagamenti.isEmpty() ? rate : a.pagamenti);
        QCOMPARE(num(somma), num(dovuto));

        const QStringList prima = fotografia(c, id);
        const documenti::EsitoRighe salva = acquisti::salvaRighe(c, id, [&] {
            db::Query righe(&c);
            righe.setSql("select ID from Movimenti where Fattura_ID = :id");
            righe.bind(":id", id);
            righe.open();
            for (righe.first(); !righe.eof(); righe.next()) acquisti::aggiornaImportiRiga(c, righe.field(0).asLargeInt());
            return true;
        });
        QVERIFY(salva.salvato);
        QCOMPARE(fotografia(c, id), prima);
    }
}

void TestServiziImportaFatturaPA::fornitoreNonInArchivio_data()
{
    QTest::addColumn<bool>("aggiungi");
    QTest::newRow("Sì: aggiunto dai dati del file") << true;
    QTest::newRow("No: registrato senza fornitore") << false;
}

// Suppliers are not created by themselves (a new archive's default): the question comes before
// anything is written. Two suppliers' invoices with the same number and date are two
// documents; the same file again is found already present.
void TestServiziImportaFatturaPA::fornitoreNonInArchivio()
{
    QFETCH(bool, aggiungi);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    ditta(c, false);
    const QByteArray alfa = fatturaImporta().toUtf8();
    const QByteArray beta = sostituisci(sostituisci(alfa, "<IdCodice>01234567897</IdCodice></IdFiscaleIVA>\n        <Anagrafica><Denominazione>Società Àlfa Ricambi",
                                                    "<IdCodice>05555555555</IdCodice></IdFiscaleIVA>\n        <Anagrafica><Denominazione>Beta Gomme Srl"),
                                        "<IdCodice>01234567897</IdCodice></IdTrasmittente>", "<IdCodice>05555555555</IdCodice></IdTrasmittente>");
    QString errore;
    const Soggetto sAlfa = leggi(alfa, &errore).intestazione.cedente, sBeta = leggi(beta, &errore).intestazione.cedente;
    QCOMPARE(sBeta.denominazione, QString("Beta Gomme Srl"));
    QStringList conteggiAllaDomanda;
    Domanda chiedi = [&](const QString &d) {
        conteggiAllaDomanda << QString::number(contaImporta(c, "select count(*) from fattura")) + u'|' + QString::number(contaImporta(c, "select count(*) from Fornitor")) + u'|' + d;
        return aggiungi;
    };
    const Risultato ra = importa(c, alfa, chiedi);
    const Risultato rb = importa(c, beta, chiedi);
    QVERIFY2(ra.riuscito && rb.riuscito, qPrintable(ra.messaggio + rb.messaggio));
    QCOMPARE(conteggiAllaDomanda, (QStringList{"0|0|" + domandaFornitore(sAlfa), "1|" + QString::number(aggiungi ? 1 : 0) + "|" + domandaFornitore(sBeta)}));
    QVERIFY(domandaFornitore(sBeta).contains("Beta Gomme Srl\" (partita IVA 05555555555) non è in archivio"));
    QCOMPARE(ra.documentiCreati.size(), 1);
    QCOMPARE(rb.documentiCreati.size(), 1);
    QCOMPARE(contaImporta(c, "select count(*) from fattura where Carico = true and NumeroCarico = 'FT/12'"), 2);
    QCOMPARE(contaImporta(c, "select count(*) from Movimenti"), 4);
    QCOMPARE(contaImporta(c, "select count(*) from FatturaScadenze"), 4);
    if (aggiungi) {
        QCOMPARE(contaImporta(c, "select count(*) from Fornitor"), 2);
        QCOMPARE(contaImporta(c, "select count(distinct Fornitore_ID) from fattura where Fornitore_ID > 0"), 2);
        QCOMPARE(c.scalar("select Fornitore from Fornitor where Iva = '05555555555'").toString(), QString("Beta Gomme Srl"));
        QVERIFY(ra.senzaFornitore.isEmpty());
        QVERIFY(!messaggioChiusura(ra).contains("senza fornitore"));
    } else {
        QCOMPARE(contaImporta(c, "select count(*) from Fornitor"), 0);
        QCOMPARE(contaImporta(c, "select count(*) from fattura where Fornitore_ID = 0"), 2);
        QCOMPARE(ra.documentiSenzaFornitore, ra.documentiCreati);
        QCOMPARE(messaggioChiusura(ra), QString("Termine importazione documento\nDocumenti registrati: 1.\nRegistrati senza fornitore: "
                                                "N° FT/12 del 01/03/2025. Apri il documento e scegli il fornitore per poterlo pagare."));
    }
    const QList<int> prima = conteggi(c);
    const Risultato ancora = importa(c, alfa, chiedi);
    QVERIFY2(ancora.riuscito, qPrintable(ancora.messaggio));
    QCOMPARE(conteggi(c), prima);
    QCOMPARE(ancora.documentiGiaPresenti, ra.documentiCreati);
    QCOMPARE(messaggioChiusura(ancora), QString("Termine importazione documento\nDocumenti registrati: 0.\n"
                                                "Già presenti in archivio, non registrati di nuovo: 1 (N° FT/12 del 01/03/2025)."));
}

// With the documents mirrored in the cash book, an imported invoice gets its cash-book row and
// every instalment its text as a typed one; the instalment amounts stay the file's.
void TestServiziImportaFatturaPA::primaNotaERate()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    ditta(c);
    preparaDati(c, "update opzioni set DuplicaFatturazioneInPrimaNota = true");
    preparaDati(c, "insert into ModPagamento (Id, Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza, PA_ModalitaPagamento_Codice) "
              "values (60, 'Bonifico 30 60', 2, 30, 60, 'MP05')");
    const QByteArray xml = sostituisci(sostituisci(fatturaImporta().toUtf8(), "2025-03-31</DataScadenzaPagamento><ImportoPagamento>20.25",
                                                   "2025-03-31</DataScadenzaPagamento><ImportoPagamento>30.00"),
                                       "2025-04-30</DataScadenzaPagamento><ImportoPagamento>20.25", "2025-04-30</DataScadenzaPagamento><ImportoPagamento>10.50");
    DomandeImporta domande;
    const Risultato r = importaTesto(c, xml, domande);
    QVERIFY2(r.riuscito, qPrintable(r.messaggio));
    const qint64 id = r.documentiCreati.first();
    QCOMPARE(fotografia(c, id).mid(3), (QStringList{"1|30|2025-03-31|1° Rata fattura di acquisto N° FT/12  Data: 01/03/2025 |0",
                                                    "2|10.5|2025-04-30|2° Rata fattura di acquisto N° FT/12  Data: 01/03/2025 |0",
                                                    "3|40.5|0|fattura numero FT/12  Data: 01/03/2025 "}));
    QCOMPARE(c.scalar("select Finanzia_id from fattura where ID = :id", {{":id", id}}).toLongLong(),
             c.scalar("select ID from finanzia where Tipo = '3' and Fattura_ID = :id", {{":id", id}}).toLongLong());
    QCOMPARE(c.scalar("select Fornitore_id from finanzia where Fattura_ID = :id", {{":id", id}}).toLongLong(), r.idFornitore);
}

void TestServiziImportaFatturaPA::divisaEstera_data()
{
    QTest::addColumn<bool>("risposta");
    QTest::newRow("Sì: registrato come scritto") << true;
    QTest::newRow("No: nulla registrato") << false;
}

// A document in dollars: the question comes before anything is written; a No writes nothing, a
// Yes books the amounts as written and the closing message says so.
void TestServiziImportaFatturaPA::divisaEstera()
{
    QFETCH(bool, risposta);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    ditta(c);
    const QList<int> prima = conteggi(c);
    QStringList domande;
    bool scrittoPrima = false;
    const Risultato r = importaFile(c, fixtureImporta("acquisti/dollari.xml"), [&](const QString &d) {
        domande << d;
        scrittoPrima = scrittoPrima || conteggi(c) != prima;
        return risposta;
    });
    QVERIFY(!scrittoPrima);
    QCOMPARE(domande, QStringList{"Il documento è in USD: gli importi saranno registrati così come sono scritti, senza conversione in "
                                  "euro. Continuare?"});
    QCOMPARE(r.rifiutato, !risposta);
    if (!risposta) {
        QCOMPARE(conteggi(c), prima);
        return;
    }
    QCOMPARE(numDb(c.scalar("select TotFattura from fattura where Carico = true")), QString("122"));
    QVERIFY2(messaggioChiusura(r).endsWith("Da controllare:\nN° US-88 del 06/03/2026: è in USD: importi registrati come scritti, senza "
                                           "conversione in euro."),
             qPrintable(messaggioChiusura(r)));
}

namespace {
// The small file sent again with a third line of 5.00 at 22%, its summary and instalments to match.
QByteArray rinviata()
{
    return sostituisci(sostituisci(sostituisci(sostituisci(fatturaImporta().toUtf8(), "      <DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA><ImponibileImporto>25.00",
                                                           "      <DettaglioLinee>\n        <NumeroLinea>3</NumeroLinea><Descrizione>Tappo serbatoio</Descrizione>"
                                                           "<Quantita>1.00</Quantita><PrezzoUnitario>5.00</PrezzoUnitario><PrezzoTotale>5.00</PrezzoTotale>"
                                                           "<AliquotaIVA>22.00</AliquotaIVA>\n      </DettaglioLinee>\n"
                                                           "      <DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA><ImponibileImporto>30.00"),
                                               "<Imposta>5.50</Imposta>", "<Imposta>6.60</Imposta>"),
                                   "2025-03-31</DataScadenzaPagamento><ImportoPagamento>20.25", "2025-03-31</DataScadenzaPagamento><ImportoPagamento>23.30"),
                       "2025-04-30</DataScadenzaPagamento><ImportoPagamento>20.25", "2025-04-30</DataScadenzaPagamento><ImportoPagamento>23.30");
}
} // namespace

void TestServiziImportaFatturaPA::fileRinviato_data()
{
    QTest::addColumn<bool>("pagata");
    QTest::newRow("nessuna rata pagata: righe, totali e rate seguono") << false;
    QTest::newRow("una rata pagata: nulla aggiunto") << true;
}

// A supplier sends a booked invoice again with one more line: the row is added and the totals
// and instalments follow it in the same import; with an instalment already paid nothing is added
// and the closing message names the file and the document.
void TestServiziImportaFatturaPA::fileRinviato()
{
    QFETCH(bool, pagata);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    ditta(c);
    const QString primo = db.folder() + "/IT01234567897_00001.xml", secondo = db.folder() + "/IT01234567897_00002.xml";
    QVERIFY(scriviImporta(primo, fatturaImporta().toUtf8()));
    QVERIFY(scriviImporta(secondo, rinviata()));
    DomandeImporta domande;
    const Risultato r1 = importaFile(c, primo, domande.funzione());
    QVERIFY2(r1.riuscito, qPrintable(r1.messaggio));
    const qint64 id = r1.documentiCreati.first();
    if (pagata) preparaDati(c, "update FatturaScadenze set Pagato = true, DataPagamento = #3/31/2025# where Numero = 1");
    const QStringList prima = fotografia(c, id);
    const Risultato r2 = importaFile(c, secondo, domande.funzione());
    QVERIFY2(r2.riuscito, qPrintable(r2.messaggio));
    QVERIFY(r2.documentiCreati.isEmpty());
    if (pagata) {
        QCOMPARE(fotografia(c, id), prima);
        QCOMPARE(r2.documentiGiaPresenti, QList<qint64>{id});
        QCOMPARE(r2.avvisi, QStringList{"Il file \"IT01234567897_00002.xml\" ha righe che il documento N° FT/12 del 01/03/2025 già "
                                        "registrato non ha (1), ma il documento ha rate pagate: nessuna riga aggiunta. Confronta il "
                                        "documento con il file e correggilo a mano."});
        return;
    }
    QCOMPARE(r2.documentiAggiornati, QList<qint64>{id});
    QCOMPARE(fotografia(c, id).mid(0, 4),
             (QStringList{"40|6.6|46.6|0|0", "1|Cinghia è nuova|2|12.5|0|0|0|0|25|30.5", "2|Trasporto|1|10|0|0|0|0|10|10",
                          "3|Tappo serbatoio|1|5|0|0|0|0|5|6.1"}));
    QCOMPARE(fotografia(c, id).mid(4), (QStringList{"1|23.3|2025-03-31|1° Rata fattura di acquisto N° FT/12  Data: 01/03/2025 |0",
                                                    "2|23.3|2025-04-30|2° Rata fattura di acquisto N° FT/12  Data: 01/03/2025 |0"}));
    QVERIFY2(messaggioChiusura(r2).contains("Già presenti, con le righe nuove del file aggiunte e totali e rate aggiornati: 1 (N° FT/12 "
                                            "del 01/03/2025)."),
             qPrintable(messaggioChiusura(r2)));
    // The same file once more adds nothing.
    const QStringList dopo = fotografia(c, id);
    const Risultato r3 = importaFile(c, secondo, domande.funzione());
    QCOMPARE(r3.documentiGiaPresenti, QList<qint64>{id});
    QCOMPARE(fotografia(c, id), dopo);
}

// The instalments of a document sent again refused by the database: neither the new row nor
// the new totals stay, and the error reaches the caller (the window shows it).
void TestServiziImportaFatturaPA::rinvioRifiutato()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    ditta(c);
    DomandeImporta domande;
    const Risultato r1 = importa(c, fatturaImporta().toUtf8(), domande.funzione());
    QVERIFY2(r1.riuscito, qPrintable(r1.messaggio));
    const qint64 id = r1.documentiCreati.first();
    const QStringList prima = fotografia(c, id);
    const QList<int> conti = conteggi(c);
    if (suServer()) {
        db.exec("CREATE FUNCTION rifiuta_rata() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'rata rifiutata'; END $$ LANGUAGE plpgsql");
        db.exec("CREATE TRIGGER rifiuta BEFORE INSERT ON fatturascadenze FOR EACH ROW EXECUTE FUNCTION rifiuta_rata()");
    } else {
        db.exec("CREATE TRIGGER rifiuta BEFORE INSERT ON FatturaScadenze BEGIN SELECT RAISE(ABORT, 'rata rifiutata'); END");
    }
    bool rifiutata = false;
    try {
        importa(c, rinviata(), domande.funzione());
    } catch (const db::DbError &e) {
        rifiutata = e.message().contains("rata rifiutata");
    }
    QVERIFY(rifiutata);
    QCOMPARE(fotografia(c, id), prima);
    QCOMPARE(conteggi(c), conti);
}

// A file above the cap is refused before it is read, with nothing written.
void TestServiziImportaFatturaPA::fileTroppoGrande()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    ditta(c);
    const QList<int> prima = conteggi(c);
    QByteArray grande = fatturaImporta().toUtf8();
    grande.append(QByteArray(kDimensioneMassima + 1 - grande.size(), ' '));
    const QString percorso = db.folder() + "/grande.xml";
    QVERIFY(scriviImporta(percorso, grande));
    DomandeImporta domande;
    const Risultato r = importaFile(c, percorso, domande.funzione());
    QVERIFY(!r.riuscito);
    QVERIFY2(r.messaggio.startsWith("Il file è troppo grande (50,0 MB): una fattura elettronica non supera i 50 MB."), qPrintable(r.messaggio));
    QCOMPARE(conteggi(c), prima);
    QVERIFY(domande.fatte.isEmpty());
    // One byte less is read as the invoice it is.
    grande.chop(1);
    QString errore;
    QCOMPARE(leggi(grande, &errore).corpi.size(), 1);
    QCOMPARE(errore, QString());
}

// A large attachment is a text node, not an attribute: a file with 20 MB of Base64 in its
// Attachment (above libxml2's usual limit on one text) is read and booked.
void TestServiziImportaFatturaPA::allegatoGrande()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    ditta(c);
    QByteArray pdf(15 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < pdf.size(); ++i) pdf[i] = char(i * 7919 % 251);
    const QByteArray xml = sostituisci(fatturaImporta().toUtf8(), "</DatiPagamento>",
                                       "</DatiPagamento><Allegati><NomeAttachment>verbale.pdf</NomeAttachment><Attachment>"
                                           + pdf.toBase64() + "</Attachment></Allegati>");
    QVERIFY(xml.size() > 20 * 1024 * 1024);
    QString errore;
    const Documento d = leggi(xml, &errore);
    QCOMPARE(errore, QString());
    QCOMPARE(d.corpi.size(), 1);
    QCOMPARE(d.corpi[0].linee.size(), 2);
    const int fatture = contaImporta(c, "select count(*) from fattura");
    DomandeImporta domande;
    const Risultato r = importaTesto(c, xml, domande);
    QVERIFY2(r.riuscito, qPrintable(r.messaggio));
    QCOMPARE(contaImporta(c, "select count(*) from fattura"), fatture + 1);
}

// A file of many documents already booked: ten named, the rest counted.
void TestServiziImportaFatturaPA::chiusuraLunga()
{
    Risultato r;
    for (int i = 1; i <= 12; ++i) r.giaPresenti << QString("N° %1 del 01/03/2025").arg(i);
    QCOMPARE(messaggioChiusura(r), QString("Termine importazione documento\nDocumenti registrati: 0.\nGià presenti in archivio, non "
                                           "registrati di nuovo: 12 (N° 1 del 01/03/2025, N° 2 del 01/03/2025, N° 3 del 01/03/2025, "
                                           "N° 4 del 01/03/2025, N° 5 del 01/03/2025, N° 6 del 01/03/2025, N° 7 del 01/03/2025, "
                                           "N° 8 del 01/03/2025, N° 9 del 01/03/2025, N° 10 del 01/03/2025, e altri 2)."));
}

// The VAT a supplier declared a cent above taxable x rate is what every reader of the document
// finds: its totals and instalment, its cash-book row, the VAT settlement of the quarter and of
// the month, the balance. A later change of a line keeps the declared difference on its own row
// (the VAT follows the new net plus that cent); deleting that row drops it.
void TestServiziImportaFatturaPA::ivaDichiarata()
{
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    ditta(c);
    preparaDati(c, "update opzioni set DuplicaFatturazioneInPrimaNota = true, conto_ID_Predefinito_su_FattureAcquisto_Generale = 201");
    preparaDati(c, "insert into ContabilitaConti (ID, Descrizione) values (201, 'Ricambi')");
    DomandeImporta domande;
    const Risultato r = importaFile(c, fixtureImporta("acquisti/iva_un_centesimo.xml"), domande.funzione());
    QVERIFY2(r.riuscito, qPrintable(r.messaggio));
    QVERIFY(r.avvisi.isEmpty());
    const qint64 id = r.documentiCreati.first();
    const auto documento = [&](const char *colonna) {
        return numDb(c.scalar(QStringLiteral("select %1 from fattura where ID = :id").arg(QLatin1String(colonna)), {{":id", id}}));
    };
    QCOMPARE(documento("TotImponibile"), QString("25"));
    QCOMPARE(documento("TotImposta"), QString("5.51"));
    QCOMPARE(documento("TotFattura"), QString("30.51"));
    QCOMPARE(numDb(c.scalar("select sum(Importo) from FatturaScadenze where Fattura_ID = :id", {{":id", id}})), QString("30.51"));
    QCOMPARE(numDb(c.scalar("select Entrata from finanzia where Tipo = '3' and Fattura_ID = :id", {{":id", id}})), QString("30.51"));

    // The settlements and the balance of the period carry the supplier's VAT.
    const qint64 trimestre = contabilita::nuovoPeriodo(c, contabilita::Periodicita::Trimestrale, 2026);
    const qint64 mese = contabilita::nuovoPeriodo(c, contabilita::Periodicita::Mensile, 2026);
    const auto registri = [&] {
        QStringList r;
        for (const auto &[p, idChiusura, numero] : {std::tuple{contabilita::Periodicita::Trimestrale, trimestre, 1},
                                                    std::tuple{contabilita::Periodicita::Mensile, mese, 3}}) {
            contabilita::calcolaChiusura(c, p, idChiusura, 2026, numero);
            const contabilita::TabelleChiusura &t = contabilita::tabelle(p);
            r << numDb(c.scalar(QStringLiteral("select AcquistiImponibile from %1 where Id = :id").arg(t.testata), {{":id", idChiusura}})) + u'|' +
                     numDb(c.scalar(QStringLiteral("select AcquistiImposta from %1 where Id = :id").arg(t.testata), {{":id", idChiusura}})) + u'|' +
                     numDb(c.scalar(QStringLiteral("select sum(TotaleIva) from %1 where Carico = true and %2 = :id").arg(t.righe, t.legame),
                                    {{":id", idChiusura}}));
        }
        const auto periodo = contabilita::periodoStampa("01/01/2026", "31/12/2026");
        contabilita::calcolaBilancio(c, "PC", *periodo);
        r << numDb(c.scalar("select TotaleImponibile from TempBilancio where NomeComputer = 'PC' and ContabilitaConti_ID = 201")) + u'|' +
                 numDb(c.scalar("select TotaleIva from TempBilancio where NomeComputer = 'PC' and ContabilitaConti_ID = 201"));
        return r;
    };
    QCOMPARE(registri(), (QStringList{"25|5.51|5.51", "25|5.51|5.51", "-25|-5.51"}));

    // A line changed: the declared cent stays, on its own row.
    const qint64 riga = c.scalar("select ID from Movimenti where Fattura_ID = :id and NumeroRiga = 1", {{":id", id}}).toLongLong();
    QVERIFY(acquisti::salvaRighe(c, id, [&] {
                preparaDati(c, "update Movimenti set Um = 4 where ID = :r", {{":r", riga}});
                return acquisti::aggiornaImportiRiga(c, riga);
            }).salvato);
    QCOMPARE(documento("TotImponibile"), QString("29.1"));
    QCOMPARE(documento("TotImposta"), QString("6.41")); // 29.10 x 22% = 6.40, and the supplier's cent
    QCOMPARE(registri(), (QStringList{"29.1|6.41|6.41", "29.1|6.41|6.41", "-29.1|-6.41"}));
    // Its row deleted: the VAT is the rows' own.
    QVERIFY(acquisti::salvaRighe(c, id, [&] {
                preparaDati(c, "delete from Movimenti where Fattura_ID = :id and RettificaIva <> 0", {{":id", id}});
                return true;
            }).salvato);
    QCOMPARE(documento("TotImposta"), QString("6.4"));
    QCOMPARE(registri(), (QStringList{"29.1|6.4|6.4", "29.1|6.4|6.4", "-29.1|-6.4"}));
}

void TestServiziImportaFatturaPA::scissioneDeiPagamenti_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("ivaScissa");
    QTest::addColumn<QString>("dovuto");
    QTest::addColumn<QString>("registri");
    QTest::newRow("un blocco su tre") << "acquisti/scissione_mista.xml" << "147.4" << "2324.4" << "2180|291.8|291.8";
    QTest::newRow("un blocco su tre, senza DatiPagamento") << "acquisti/scissione_mista_senza_pagamento.xml" << "147.4" << "2324.4"
                                                          << "2180|291.8|291.8";
    QTest::newRow("tutta l'IVA") << "acquisti/scissione_pagamenti.xml" << "22" << "100" << "100|22|22";
    QTest::newRow("tutta l'IVA, senza DatiPagamento") << "acquisti/scissione_senza_pagamento.xml" << "22" << "100" << "100|22|22";
}

// A supplier's file with split-payment blocks: the document keeps their VAT as what the
// supplier is not owed, its instalments and cash-book row cover the rest, the closing message
// has nothing to correct by hand, and the VAT settlement of the month reads every block.
void TestServiziImportaFatturaPA::scissioneDeiPagamenti()
{
    QFETCH(QString, file);
    QFETCH(QString, ivaScissa);
    QFETCH(QString, dovuto);
    QFETCH(QString, registri);
    // Sums to the cent, whatever the engine's own sum of doubles gives.
    const auto somma = [](db::Connection &c, const QString &sql, qint64 id) {
        db::Query q(&c);
        q.setSql(sql);
        q.bind(":id", id);
        q.open();
        Decimale s;
        for (q.first(); !q.eof(); q.next()) s += Decimale::daVariant(q.field(0).value());
        return num(s);
    };
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    archivioDeiFile(c);
    DomandeImporta domande;
    const Risultato r = importaFile(c, fixtureImporta(file), domande.funzione());
    QVERIFY2(r.riuscito, qPrintable(r.messaggio));
    QVERIFY2(r.avvisi.isEmpty(), qPrintable(r.avvisi.join(u'\n')));
    QCOMPARE(messaggioChiusura(r), QString("Termine importazione documento\nDocumenti registrati: 1."));
    const qint64 id = r.documentiCreati.value(0);
    QCOMPARE(numDb(c.scalar("select IvaScissione from fattura where ID = :id", {{":id", id}})), ivaScissa);
    QCOMPARE(somma(c, "select Importo from FatturaScadenze where Fattura_ID = :id", id), dovuto);
    QCOMPARE(numDb(c.scalar("select Entrata from finanzia where Tipo = '3' and Fattura_ID = :id", {{":id", id}})), dovuto);
    // The schedule made again from the document owes the same.
    scadenze::generaScadenze(c, id, documenti::Documento::FatturaAcquisto, true);
    QCOMPARE(somma(c, "select Importo from FatturaScadenze where Fattura_ID = :id", id), dovuto);
    const qint64 mese = contabilita::nuovoPeriodo(c, contabilita::Periodicita::Mensile, 2026);
    contabilita::calcolaChiusura(c, contabilita::Periodicita::Mensile, mese, 2026, 3);
    const contabilita::TabelleChiusura &t = contabilita::tabelle(contabilita::Periodicita::Mensile);
    QCOMPARE(numDb(c.scalar(QStringLiteral("select AcquistiImponibile from %1 where Id = :id").arg(t.testata), {{":id", mese}})) + u'|' +
                 numDb(c.scalar(QStringLiteral("select AcquistiImposta from %1 where Id = :id").arg(t.testata), {{":id", mese}})) + u'|' +
                 somma(c, QStringLiteral("select TotaleIva from %1 where Carico = true and %2 = :id").arg(t.righe, t.legame), mese),
             registri);
}

namespace {

// A supplier's file of split payment as a test needs it: all its VAT split, one block of three
// split, or none; booked as a purchase invoice or as a supplier credit note.
QByteArray fileScissione(const QString &quale, bool notaDiCredito)
{
    QByteArray xml = contenuto(fixtureImporta(quale == QLatin1String("tutta") ? "acquisti/scissione_pagamenti.xml" : "acquisti/scissione_mista.xml"));
    if (quale == QLatin1String("ordinaria"))
        xml.replace("<EsigibilitaIVA>S</EsigibilitaIVA>", "<EsigibilitaIVA>I</EsigibilitaIVA>")
            .replace("<ImportoPagamento>2324.40</ImportoPagamento>", "<ImportoPagamento>2471.80</ImportoPagamento>");
    if (notaDiCredito) xml.replace("<TipoDocumento>TD01</TipoDocumento>", "<TipoDocumento>TD04</TipoDocumento>");
    return xml;
}

// Sums to the cent, whatever the engine's own sum of doubles gives.
QString sommaCentesimi(db::Connection &c, const QString &sql, qint64 id)
{
    db::Query q(&c);
    q.setSql(sql);
    q.bind(":id", id);
    q.open();
    Decimale s;
    for (q.first(); !q.eof(); q.next()) s += Decimale::daVariant(q.field(0).value());
    return num(s);
}

} // namespace

void TestServiziImportaFatturaPA::scissioneSegueLeRighe_data()
{
    QTest::addColumn<bool>("notaDiCredito");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("modifica");
    QTest::addColumn<QString>("ivaScissa");
    QTest::addColumn<QString>("dovuto");
    QTest::addColumn<QString>("totale");
    struct Caso {
        const char *file, *modifica, *ivaScissa, *dovuto, *totale;
    };
    // tutta: 100 at 22% split; mista: 670 at 22% split, 1400 at 10% and 110 at 4% not.
    const Caso casi[] = {
        {"tutta", "riga scissa", "24.2", "110", "134.2"},   // the price 100 -> 110
        {"tutta", "riga aggiunta", "33", "150", "183"},     // + 50 at 22%, split as the rest
        {"tutta", "riga eliminata", "0", "0", "0"},
        {"mista", "riga scissa", "154", "2354.4", "2508.4"}, // 670 -> 700
        {"mista", "riga ordinaria", "147.4", "2368.4", "2515.8"}, // 4 x 350 -> 4 x 360
        {"mista", "riga aggiunta", "147.4", "2385.4", "2532.8"}, // + 50 at 22%, not split
        {"mista", "riga eliminata", "0", "1654.4", "1654.4"},    // the split row
        {"ordinaria", "riga ordinaria", "0", "2515.8", "2515.8"},
        {"ordinaria", "riga aggiunta", "0", "2532.8", "2532.8"},
        {"ordinaria", "riga eliminata", "0", "1654.4", "1654.4"},
    };
    for (const bool nota : {false, true})
        for (const Caso &k : casi)
            QTest::addRow("%s, %s, %s", nota ? "nota di credito" : "fattura", k.file, k.modifica)
                << nota << QString(k.file) << QString(k.modifica) << QString(k.ivaScissa) << QString(k.dovuto) << QString(k.totale);
}

// What a purchase owes under split payment follows its rows through every edit, as its totals
// do: a row keeps whether its VAT is split, a row typed into a document all split is split, one
// typed into a mixed or ordinary document is not; the split VAT, the instalments and the
// document's cash-book row after each edit, to the cent.
void TestServiziImportaFatturaPA::scissioneSegueLeRighe()
{
    QFETCH(bool, notaDiCredito);
    QFETCH(QString, file);
    QFETCH(QString, modifica);
    QFETCH(QString, ivaScissa);
    QFETCH(QString, dovuto);
    QFETCH(QString, totale);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    archivioDeiFile(c);
    preparaDati(c, "update opzioni set AliquotaIva = 22");
    DomandeImporta domande;
    const Risultato r = importa(c, fileScissione(file, notaDiCredito), domande.funzione());
    QVERIFY2(r.riuscito, qPrintable(r.messaggio));
    const qint64 id = r.documentiCreati.value(0);
    QVERIFY(id > 0);
    const documenti::TipoDocumento &tipo =
        documenti::tipoDocumento(notaDiCredito ? documenti::Documento::NotaCreditoAcquisto : documenti::Documento::FatturaAcquisto);
    const documenti::TabellaRighe &t = tipo.righe;
    const auto riga = [&](int numero) {
        return c.scalar(QStringLiteral("select %1 from %2 where %3 = :id and NumeroRiga = :n").arg(t.chiave, t.tabella, t.legame),
                        {{":id", id}, {":n", numero}})
            .toLongLong();
    };
    const auto salva = [&](const std::function<bool()> &scriviImporta) {
        return notaDiCredito ? acquisti::salvaRigheNotaCredito(c, id, scriviImporta) : acquisti::salvaRighe(c, id, scriviImporta);
    };
    const auto prezzo = [&](qint64 idRiga, double valore) {
        preparaDati(c, QStringLiteral("update %1 set ValoreUnitario = :p where %2 = :r").arg(t.tabella, t.chiave), {{":p", valore}, {":r", idRiga}});
        return acquisti::aggiornaImporti(c, t, idRiga);
    };
    documenti::EsitoRighe esito;
    if (modifica == QLatin1String("riga scissa")) {
        esito = salva([&] { return prezzo(riga(1), file == QLatin1String("tutta") ? 110 : 700); });
    } else if (modifica == QLatin1String("riga ordinaria")) {
        esito = salva([&] { return prezzo(riga(2), 360); });
    } else if (modifica == QLatin1String("riga aggiunta")) {
        const qint64 nuova = notaDiCredito ? acquisti::nuovaRigaNotaCredito(c, id, acquisti::TipoRiga::Articolo)
                                           : acquisti::nuovaRiga(c, id, acquisti::TipoRiga::Articolo);
        esito = salva([&] {
            preparaDati(c, QStringLiteral("update %1 set AliquotaIva = 22 where %2 = :r").arg(t.tabella, t.chiave), {{":r", nuova}});
            return prezzo(nuova, 50);
        });
    } else {
        esito = salva([&] {
            preparaDati(c, QStringLiteral("delete from %1 where %2 = :r").arg(t.tabella, t.chiave), {{":r", riga(1)}});
            return true;
        });
    }
    QVERIFY(esito.salvato);
    QCOMPARE(numDb(c.scalar("select TotFattura from fattura where ID = :id", {{":id", id}})), totale);
    QCOMPARE(numDb(c.scalar("select IvaScissione from fattura where ID = :id", {{":id", id}})), ivaScissa);
    QCOMPARE(sommaCentesimi(c, "select Importo from FatturaScadenze where Fattura_ID = :id", id), dovuto);
    QCOMPARE(numDb(c.scalar(QStringLiteral("select %1 from finanzia where Tipo = :t and Fattura_ID = :id").arg(tipo.primaNota.colonnaDocumento),
                            {{":t", tipo.tipoPrimaNota}, {":id", id}})),
             dovuto);
}

void TestServiziImportaFatturaPA::scissioneRegistrataDopo_data()
{
    QTest::addColumn<bool>("risposta");
    QTest::addColumn<int>("pagate");
    QTest::addColumn<QString>("ivaScissa");
    QTest::addColumn<QStringList>("rate");
    QTest::addColumn<QString>("chiusura");
    const QString ricalcolate = "Già presenti, con l'IVA in scissione dei pagamenti registrata e le rate non pagate ricalcolate: 1 "
                                "(N° 67/2026 del 17/03/2026).";
    QTest::newRow("sì, nessuna rata pagata") << true << 0 << "147.4" << QStringList{"774.8", "774.8", "774.8"} << ricalcolate;
    QTest::newRow("sì, la prima rata pagata") << true << 1 << "147.4" << QStringList{"823.93", "750.24", "750.23"} << ricalcolate;
    // Nothing left to share: the instalments stay, and the user is told as the editor tells it.
    QTest::newRow("sì, tutte le rate pagate")
        << true << 3 << "147.4" << QStringList{"823.93", "823.93", "823.94"}
        << "Già presenti, con l'IVA in scissione dei pagamenti registrata e le rate lasciate come sono: 1 (N° 67/2026 del 17/03/2026).\n"
           "Da controllare:\nN° 67/2026 del 17/03/2026: %avviso";
    QTest::newRow("no") << false << 0 << "0" << QStringList{"823.93", "823.93", "823.94"}
                        << "Già presenti in archivio, non registrati di nuovo: 1 (N° 67/2026 del 17/03/2026).";
}

// A mixed file booked before its rows knew their split VAT (none recorded: the document owes its
// total) and imported again: the user is asked once, naming the document and the VAT; a Yes
// records it and shares what is then owed on the unpaid instalments, the paid one kept; a No
// changes nothing.
void TestServiziImportaFatturaPA::scissioneRegistrataDopo()
{
    QFETCH(bool, risposta);
    QFETCH(int, pagate);
    QFETCH(QString, ivaScissa);
    QFETCH(QStringList, rate);
    QFETCH(QString, chiusura);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    archivioDeiFile(c);
    DomandeImporta domande;
    const Risultato prima = importaFile(c, fixtureImporta("acquisti/scissione_mista.xml"), domande.funzione());
    QVERIFY2(prima.riuscito, qPrintable(prima.messaggio));
    const qint64 id = prima.documentiCreati.value(0);
    // As a document booked before: no row split, no split VAT, three instalments of its total.
    preparaDati(c, "update Movimenti set IvaInScissione = false where Fattura_ID = :id", {{":id", id}});
    preparaDati(c, "update fattura set IvaScissione = 0, ModPagamento_Id = 61 where ID = :id", {{":id", id}});
    scadenze::generaScadenze(c, id, documenti::Documento::FatturaAcquisto, false, true);
    const auto importi = [&] {
        QStringList l;
        db::Query q(&c);
        q.setSql("select Importo from FatturaScadenze where Fattura_ID = :id order by Numero");
        q.bind(":id", id);
        q.open();
        for (q.first(); !q.eof(); q.next()) l << numDb(q.field(0).value());
        return l;
    };
    QCOMPARE(importi(), (QStringList{"823.93", "823.93", "823.94"}));
    preparaDati(c, "update FatturaScadenze set DataPagamento = '2026-04-01 00:00:00', Pagato = true where Fattura_ID = :id and Numero <= :n",
                {{":id", id}, {":n", pagate}});

    DomandeImporta seconda;
    seconda.risposta = risposta;
    const Risultato r = importaFile(c, fixtureImporta("acquisti/scissione_mista.xml"), seconda.funzione());
    QVERIFY2(r.riuscito || !risposta, qPrintable(r.messaggio));
    QCOMPARE(seconda.fatte.size(), 1);
    QVERIFY2(seconda.fatte[0].contains("N° 67/2026 del 17/03/2026") && seconda.fatte[0].contains("147,40"), qPrintable(seconda.fatte[0]));
    QVERIFY(r.documentiCreati.isEmpty());
    QCOMPARE(numDb(c.scalar("select IvaScissione from fattura where ID = :id", {{":id", id}})), ivaScissa);
    QCOMPARE(numDb(c.scalar("select TotFattura from fattura where ID = :id", {{":id", id}})), QString("2471.8"));
    QCOMPARE(importi(), rate);
    Decimale dovuto;
    for (const QString &x : rate) dovuto += Decimale::daVariant(x);
    QCOMPARE(numDb(c.scalar("select Entrata from finanzia where Tipo = '3' and Fattura_ID = :id", {{":id", id}})), num(dovuto));
    // The editor's own warning: paid 2.471,80 where 2.324,40 is now owed.
    scadenze::Esito rifiuto;
    rifiuto.pagateNonRipartibili = rifiuto.dovutoNonTotale = true;
    rifiuto.pagatoCentesimi = 247180;
    rifiuto.totaleCentesimi = 232440;
    QCOMPARE(messaggioChiusura(r), "Termine importazione documento\nDocumenti registrati: 0.\n" +
                                       QString(chiusura).replace("%avviso", scadenze::avvisoScadenzeNonAggiornate(rifiuto)));
    if (risposta) {
        QCOMPARE(r.documentiScissione, QList<qint64>{id});
        // A third import finds nothing left to record and asks nothing.
        DomandeImporta terza;
        const Risultato ancora = importaFile(c, fixtureImporta("acquisti/scissione_mista.xml"), terza.funzione());
        QVERIFY(terza.fatte.isEmpty());
        QCOMPARE(ancora.documentiGiaPresenti, QList<qint64>{id});
    }
}

namespace {

// A purchase of an archive made before its rows told whether their VAT is split, as the tests of
// its upgrade need it: its rows ("descrizione|quantità|prezzo|aliquota"), its stored totals and
// split VAT, and the rates an earlier form of the upgrade marked split.
struct AcquistoVecchio {
    const char *nome;
    bool nota;
    bool scissionePagamenti;
    bool importato;
    QStringList righe;
    const char *imponibile, *imposta, *totale, *ivaScissa;
    QStringList segnateDalPassoVecchio; // rates
    QStringList segnate;                // descriptions after the upgrade; "conservata": kept on its own rows
};

const QList<AcquistoVecchio> &acquistiVecchi()
{
    static const QList<AcquistoVecchio> a = {
        {"tutta in scissione", false, true, true, {"Olio|1|100|22"}, "100", "22", "122", "22", {"22"}, {"Olio"}},
        {"un'aliquota scissa", false, false, true, {"Gru|1|670|22", "Gomme|4|350|10", "Manuale|2|55|4"}, "2180", "291.8", "2471.8",
         "147.4", {"22"}, {"Gru"}},
        {"due aliquote con la stessa IVA", false, false, true, {"Gru|1|670|22", "Gomme|4|368.5|10", "Manuale|2|55|4"}, "2254", "299.2",
         "2553.2", "147.4", {"22", "10"}, {"conservata"}},
        {"IVA scissa su due aliquote", false, false, true, {"Gru|1|670|22", "Gomme|4|350|10", "Manuale|2|55|4"}, "2180", "291.8",
         "2471.8", "287.4", {}, {"conservata"}},
        {"scritta a mano", false, true, false, {"Olio|1|100|22", "Libro|1|50|4"}, "150", "24", "174", "24", {"22", "4"}, {"Libro", "Olio"}},
        {"nota di credito, due aliquote con la stessa IVA", true, false, true, {"Gru|1|670|22", "Gomme|4|368.5|10"}, "2144", "294.8",
         "2438.8", "147.4", {"22", "10"}, {"conservata"}},
    };
    return a;
}

} // namespace

void TestServiziImportaFatturaPA::aggiornamentoConservaIlDovuto_data()
{
    QTest::addColumn<int>("forma");
    QTest::addColumn<bool>("passoVecchio");
    for (int i = 0; i < acquistiVecchi().size(); ++i)
        for (const bool vecchio : {false, true})
            QTest::addRow("%s, %s", acquistiVecchi()[i].nome, vecchio ? "già segnata dal passo di prima" : "da segnare") << i << vecchio;
}

// An archive of before the rows' split mark, or one an earlier form of its upgrade marked (every
// rate whose VAT was the split VAT): after the upgrade the first save with nothing changed
// leaves what each purchase owes, its split VAT and its total as they were; rows are marked
// where one rate alone has the split VAT, else the amount is kept on two rows of its own that
// say so in the editor.
void TestServiziImportaFatturaPA::aggiornamentoConservaIlDovuto()
{
    QFETCH(int, forma);
    QFETCH(bool, passoVecchio);
    const AcquistoVecchio &a = acquistiVecchi()[forma];
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    db.comeVersione(passoVecchio ? 17 : 13);
    const documenti::TipoDocumento &tipo =
        documenti::tipoDocumento(a.nota ? documenti::Documento::NotaCreditoAcquisto : documenti::Documento::FatturaAcquisto);
    const documenti::TabellaRighe &t = tipo.righe;
    preparaDati(c, "insert into fattura (ID, Carico, FattNota, Storico, Data, ScissionePagamenti, TotImponibile, TotImposta, TotFattura, "
              "IvaScissione) values (7, true, :nota, false, '2025-05-06 00:00:00', :s, :i, :iva, :t, :scissa)",
              {{":nota", a.nota}, {":s", a.scissionePagamenti}, {":i", QString(a.imponibile).toDouble()},
               {":iva", QString(a.imposta).toDouble()}, {":t", QString(a.totale).toDouble()}, {":scissa", QString(a.ivaScissa).toDouble()}});
    const qint64 iva22 = c.scalar("select min(ID) from Iva where Iva = 22").toLongLong();
    int numero = 0;
    for (const QString &r : a.righe) {
        const QStringList v = r.split(u'|');
        const double netto = v[1].toDouble() * v[2].toDouble();
        QString sql = QStringLiteral("insert into %1 (%2, NumeroRiga, Descrizione, Um, ValoreUnitario, AliquotaIva, Iva_ID, TotaleImponibile, "
                                     "%3, ImportatoXml%4) values (7, :n, :d, :q, :p, :a, :iva, :netto, :totale, :imp%5)")
                          .arg(t.tabella, t.legame, t.totale, passoVecchio ? QStringLiteral(", IvaInScissione") : QString(),
                               passoVecchio ? QStringLiteral(", :scissa") : QString());
        db::Params p{{":n", ++numero}, {":d", v[0]}, {":q", v[1].toDouble()}, {":p", v[2].toDouble()}, {":a", v[3].toDouble()},
                     {":iva", v[3] == "22" ? iva22 : 0}, {":netto", netto}, {":totale", netto * (1 + v[3].toDouble() / 100)},
                     {":imp", a.importato}};
        if (passoVecchio) p << db::Param{":scissa", a.segnateDalPassoVecchio.contains(v[3])};
        preparaDati(c, sql, p);
    }
    const auto dovuto = [&] { return num(documenti::dovuto(c, tipo, 7)); };
    const QString prima = dovuto();
    db::schema::ensureCurrent(c);
    QCOMPARE(db::schema::version(c), db::schema::currentVersion());
    QCOMPARE(dovuto(), prima);
    // The first save with nothing changed.
    const documenti::EsitoRighe esito = a.nota ? acquisti::salvaRigheNotaCredito(c, 7, {}) : acquisti::salvaRighe(c, 7, {});
    QVERIFY(esito.salvato);
    QCOMPARE(dovuto(), prima);
    QCOMPARE(numDb(c.scalar("select IvaScissione from fattura where ID = 7")), QString(a.ivaScissa));
    QCOMPARE(numDb(c.scalar("select TotImposta from fattura where ID = 7")), QString(a.imposta));
    QCOMPARE(numDb(c.scalar("select TotFattura from fattura where ID = 7")), QString(a.totale));
    QStringList segnate;
    db::Query q(&c);
    q.setSql(QStringLiteral("select Descrizione from %1 where %2 = 7 and IvaInScissione = true order by Descrizione").arg(t.tabella, t.legame));
    q.open();
    for (q.first(); !q.eof(); q.next())
        segnate << (q.field(0).asString().startsWith("IVA in scissione dei pagamenti registrata prima") ? QString("conservata")
                                                                                                         : q.field(0).asString());
    QCOMPARE(segnate, a.segnate);
}

namespace {

// The mixed file of the split-payment tests with other lines ("aliquota|netto", at 0 the nature
// "0|netto|N4"), summary blocks ("aliquota|imponibile|imposta|esigibilità") and withholding: its
// instalment carries no amount, so it takes what the booked document leaves to pay.
QByteArray fileConBlocchi(const QStringList &righe, const QStringList &blocchi, const QString &ritenuta = {})
{
    QByteArray xml = contenuto(fixtureImporta("acquisti/scissione_mista.xml"));
    QByteArray beni = "<DatiBeniServizi>";
    int n = 0;
    for (const QString &r : righe) {
        const QStringList v = r.split(u'|');
        beni += QStringLiteral("<DettaglioLinee><NumeroLinea>%1</NumeroLinea><Descrizione>Riga %1</Descrizione><Quantita>1.00</Quantita>"
                               "<PrezzoUnitario>%2</PrezzoUnitario><PrezzoTotale>%2</PrezzoTotale><AliquotaIVA>%3</AliquotaIVA>%4"
                               "</DettaglioLinee>")
                    .arg(++n)
                    .arg(v[1], v[0], v.size() > 2 ? QStringLiteral("<Natura>%1</Natura>").arg(v[2]) : QString())
                    .toUtf8();
    }
    for (const QString &b : blocchi) {
        const QStringList v = b.split(u'|');
        beni += QStringLiteral("<DatiRiepilogo><AliquotaIVA>%1</AliquotaIVA>%5<ImponibileImporto>%2</ImponibileImporto><Imposta>%3</Imposta>"
                               "<EsigibilitaIVA>%4</EsigibilitaIVA></DatiRiepilogo>")
                    .arg(v[0], v[1], v[2], v[3], v.size() > 4 ? QStringLiteral("<Natura>%1</Natura>").arg(v[4]) : QString())
                    .toUtf8();
    }
    beni += "</DatiBeniServizi>";
    const qsizetype da = xml.indexOf("<DatiBeniServizi>");
    const qsizetype a = xml.indexOf("</DatiBeniServizi>") + qsizetype(strlen("</DatiBeniServizi>"));
    xml.replace(da, a - da, beni);
    xml.replace("<ImportoPagamento>2324.40</ImportoPagamento>", "");
    xml.replace("<ImportoTotaleDocumento>2471.80</ImportoTotaleDocumento>", "");
    if (!ritenuta.isEmpty())
        xml.replace("</DatiGeneraliDocumento>", QStringLiteral("<DatiRitenuta><TipoRitenuta>RT02</TipoRitenuta><ImportoRitenuta>%1"
                                                               "</ImportoRitenuta><AliquotaRitenuta>20.00</AliquotaRitenuta>"
                                                               "<CausalePagamento>A</CausalePagamento></DatiRitenuta></DatiGeneraliDocumento>")
                                                    .arg(ritenuta)
                                                    .toUtf8());
    return xml;
}

} // namespace

void TestServiziImportaFatturaPA::blocchiScissiEOrdinari_data()
{
    QTest::addColumn<QStringList>("righe");
    QTest::addColumn<QStringList>("blocchi");
    QTest::addColumn<QString>("ritenuta");
    QTest::addColumn<QString>("imposta");
    QTest::addColumn<QString>("totale");
    QTest::addColumn<QString>("ivaScissa");
    QTest::addColumn<QString>("dovuto");
    // A real supplier's shape: three blocks at 22%, one split, over five lines, the summary's VAT
    // 8,11 below the lines' (a row of the file's difference), and a withholding.
    QTest::newRow("una aliquota, con differenze")
        << QStringList{"22.00|400.00", "22.00|305.20", "22.00|292.03", "22.00|370.00", "22.00|300.00"}
        << QStringList{"22.00|705.20|149.41|I", "22.00|292.03|61.87|D", "22.00|670.00|147.40|S"} << "4.41" << "358.68" << "2021.5"
        << "147.4" << "1874.1";
    QTest::newRow("una aliquota, senza differenze") << QStringList{"22.00|100.00", "22.00|200.00"}
                                                    << QStringList{"22.00|100.00|22.00|S", "22.00|200.00|44.00|I"} << QString() << "66"
                                                    << "366" << "22" << "344";
    QTest::newRow("due aliquote, senza differenze") << QStringList{"22.00|670.00", "10.00|1400.00"}
                                                    << QStringList{"22.00|670.00|147.40|S", "10.00|1400.00|140.00|I"} << QString()
                                                    << "287.4" << "2357.4" << "147.4" << "2210";
    QTest::newRow("due aliquote, con differenze") << QStringList{"22.00|670.00", "10.00|1400.00"}
                                                  << QStringList{"22.00|670.00|147.41|S", "10.00|1400.00|140.00|I"} << QString()
                                                  << "287.41" << "2357.41" << "147.41" << "2210";
    QTest::newRow("due aliquote, una in parte scissa, con differenze")
        << QStringList{"22.00|100.00", "22.00|200.00", "10.00|50.00"}
        << QStringList{"22.00|100.00|22.00|S", "22.00|200.00|44.50|I", "10.00|50.00|5.00|I"} << QString() << "71.5" << "421.5" << "22"
        << "399.5";
}

// A supplier's file whose split blocks share their rate with ordinary ones, or not, with and
// without rows of the file's own differences: the document owes what the file says (its total
// less the withholding and the split blocks' VAT), its instalments and cash-book row too, the
// first save with nothing changed keeps it, and a second import adds nothing.
void TestServiziImportaFatturaPA::blocchiScissiEOrdinari()
{
    QFETCH(QStringList, righe);
    QFETCH(QStringList, blocchi);
    QFETCH(QString, ritenuta);
    QFETCH(QString, imposta);
    QFETCH(QString, totale);
    QFETCH(QString, ivaScissa);
    QFETCH(QString, dovuto);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    archivioDeiFile(c);
    const QByteArray xml = fileConBlocchi(righe, blocchi, ritenuta);
    DomandeImporta domande;
    const Risultato r = importa(c, xml, domande.funzione());
    QVERIFY2(r.riuscito, qPrintable(r.messaggio));
    const qint64 id = r.documentiCreati.value(0);
    QVERIFY(id > 0);
    const auto controlla = [&] {
        QCOMPARE(numDb(c.scalar("select TotImposta from fattura where ID = :id", {{":id", id}})), imposta);
        QCOMPARE(numDb(c.scalar("select TotFattura from fattura where ID = :id", {{":id", id}})), totale);
        QCOMPARE(numDb(c.scalar("select IvaScissione from fattura where ID = :id", {{":id", id}})), ivaScissa);
        QCOMPARE(sommaCentesimi(c, "select Importo from FatturaScadenze where Fattura_ID = :id", id), dovuto);
        QCOMPARE(numDb(c.scalar("select Entrata from finanzia where Tipo = '3' and Fattura_ID = :id", {{":id", id}})), dovuto);
    };
    controlla();
    if (QTest::currentTestFailed()) return;
    const documenti::EsitoRighe salvato = acquisti::salvaRighe(c, id, {});
    QVERIFY(salvato.salvato);
    controlla();
    if (QTest::currentTestFailed()) return;
    DomandeImporta seconde;
    const Risultato ancora = importa(c, xml, seconde.funzione());
    QVERIFY(seconde.fatte.isEmpty());
    QCOMPARE(ancora.documentiGiaPresenti, QList<qint64>{id});
    controlla();
}

namespace {

// A supplier's file of `righe` lines over three rates (22%, 10%, 0% N4), one block each.
QByteArray fileDiRighe(int righe)
{
    QStringList linee, blocchi;
    Decimale netti[3];
    const char *aliquote[] = {"22.00", "10.00", "0.00"};
    for (int i = 0; i < righe; ++i) {
        const Decimale netto = Decimale(10 + i);
        netti[i % 3] += netto;
        linee << QStringLiteral("%1|%2.00%3").arg(aliquote[i % 3]).arg(10 + i).arg(i % 3 == 2 ? QStringLiteral("|N4") : QString());
    }
    for (int k = 0; k < 3; ++k) {
        const Decimale iva = common::ImpostaSu(netti[k], Decimale::daDouble(QString(aliquote[k]).toDouble())).centesimi();
        blocchi << QStringLiteral("%1|%2|%3|I%4").arg(aliquote[k], netti[k].testo(2), iva.testo(2), k == 2 ? QStringLiteral("|N4") : QString());
    }
    return fileConBlocchi(linee, blocchi);
}

} // namespace

// Booking a supplier's file, and finding it booked already, send as many statements for forty
// lines as for four; the rows stored are the lines, each with its rate's VAT code.
void TestServiziImportaFatturaPA::istruzioniNonCresconoConLeRighe()
{
    CoreSeams seams;
    QList<QList<int>> perDimensione;
    for (const int righe : {4, 40}) {
        TestDatabase db(TestDatabase::WithSchema);
        auto &c = db.conn();
        archivioDeiFile(c);
        const QByteArray xml = fileDiRighe(righe);
        QList<int> istruzioni;
        Risultato r;
        for (int volta = 0; volta < 2; ++volta) {
            int n = 0;
            const auto prima = db::osservaIstruzioni([&n](const QString &, const QVariantList &) { ++n; });
            DomandeImporta domande;
            r = importa(c, xml, domande.funzione());
            db::osservaIstruzioni(prima);
            QVERIFY2(r.riuscito, qPrintable(r.messaggio));
            istruzioni << n;
        }
        const qint64 id = c.scalar("select max(ID) from fattura").toLongLong();
        QCOMPARE(r.documentiGiaPresenti, QList<qint64>{id});
        QCOMPARE(c.scalar("select count(*) from Movimenti where Fattura_ID = :id", {{":id", id}}).toInt(), righe);
        // Every row names the code of its rate (and nature), the one a typed row would take.
        QCOMPARE(c.scalar("select count(*) from Movimenti m join Iva i on i.Id = m.Iva_ID where m.Fattura_ID = :id and i.Iva = m.AliquotaIva "
                          "and (m.AliquotaIva <> 0 or i.Pa_Natura_Codice = 'N4')",
                          {{":id", id}})
                     .toInt(),
                 righe);
        QCOMPARE(sommaCentesimi(c, "select TotaleImponibile from Movimenti where Fattura_ID = :id", id),
                 num(Decimale(10 * righe + righe * (righe - 1) / 2)));
        perDimensione << istruzioni;
    }
    QCOMPARE(perDimensione[1], perDimensione[0]);
}

void TestServiziImportaFatturaPA::conservataFinoAllaNuovaImportazione_data()
{
    QTest::addColumn<bool>("rifiutata");
    QTest::newRow("registrata") << false;
    QTest::newRow("cancellazione rifiutata") << true;
}

// A purchase whose split VAT the upgrade could not place (two rates with the same VAT) keeps it
// on its two rows until its file is imported again: then, with the user's leave, the file's rows
// carry it and the two rows go; what it owes stays. With the two rows' delete refused, nothing
// of it stays and the user is told.
void TestServiziImportaFatturaPA::conservataFinoAllaNuovaImportazione()
{
    QFETCH(bool, rifiutata);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    archivioDeiFile(c);
    const QByteArray xml = fileConBlocchi({"22.00|670.00", "10.00|1474.00", "4.00|110.00"},
                                          {"22.00|670.00|147.40|S", "10.00|1474.00|147.40|I", "4.00|110.00|4.40|I"});
    DomandeImporta domande;
    const qint64 id = importa(c, xml, domande.funzione()).documentiCreati.value(0);
    QVERIFY(id > 0);
    // As an archive of before the rows' split mark, upgraded.
    db.comeVersione(13);
    db::schema::ensureCurrent(c);
    const auto conservate = [&] {
        return c.scalar("select count(*) from Movimenti where Fattura_ID = :id and NumeroRiga >= 20001", {{":id", id}}).toInt();
    };
    const auto dovuto = [&] { return num(documenti::dovuto(c, documenti::tipoDocumento(documenti::Documento::FatturaAcquisto), id)); };
    QCOMPARE(conservate(), 2);
    QCOMPARE(dovuto(), QString("2405.8"));
    const auto segnate = [&] {
        return c.scalar("select count(*) from Movimenti where Fattura_ID = :id and IvaInScissione = true", {{":id", id}}).toInt();
    };
    DomandeImporta seconda;
    if (rifiutata) {
        rifiutaScrittura(c, "Movimenti", "delete");
        QString errore;
        try {
            importa(c, xml, seconda.funzione());
        } catch (const db::DbError &e) {
            errore = e.message();
        }
        QVERIFY2(errore.contains("scrittura rifiutata"), qPrintable(errore));
        QCOMPARE(conservate(), 2);
        QCOMPARE(segnate(), 1); // the split one of the two
        QCOMPARE(numDb(c.scalar("select IvaScissione from fattura where ID = :id", {{":id", id}})), QString("147.4"));
        QCOMPARE(dovuto(), QString("2405.8"));
        return;
    }
    const Risultato r = importa(c, xml, seconda.funzione());
    QCOMPARE(seconda.fatte.size(), 1);
    QCOMPARE(r.documentiScissione, QList<qint64>{id});
    QCOMPARE(conservate(), 0);
    QCOMPARE(segnate(), 1);
    QCOMPARE(numDb(c.scalar("select IvaScissione from fattura where ID = :id", {{":id", id}})), QString("147.4"));
    QCOMPARE(dovuto(), QString("2405.8"));
}

void TestServiziImportaFatturaPA::scissioneCondivisaRegistrataDopo_data()
{
    QTest::addColumn<bool>("conservata"); // the upgrade kept its split VAT on two rows of its own
    QTest::addColumn<bool>("risposta");
    QTest::addColumn<int>("pagate");
    QTest::newRow("no split VAT, yes") << false << true << 0;
    QTest::newRow("no split VAT, no") << false << false << 0;
    QTest::newRow("kept by the upgrade, yes") << true << true << 0;
    QTest::newRow("no split VAT, an instalment paid") << false << true << 1;
    QTest::newRow("kept by the upgrade, an instalment paid") << true << true << 1;
}

void TestServiziImportaFatturaPA::scissioneCondivisaRegistrataDopo()
{
    QFETCH(bool, conservata);
    QFETCH(bool, risposta);
    QFETCH(int, pagate);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    archivioDeiFile(c);
    // A real supplier's shape: three blocks at 22%, one of them split (147,40).
    const QByteArray xml = fileConBlocchi({"22.00|400.00", "22.00|305.20", "22.00|292.03", "22.00|370.00", "22.00|300.00"},
                                          {"22.00|705.20|149.41|I", "22.00|292.03|61.87|D", "22.00|670.00|147.40|S"}, "4.41");
    DomandeImporta domande;
    const qint64 id = importa(c, xml, domande.funzione()).documentiCreati.value(0);
    QVERIFY(id > 0);
    const documenti::TipoDocumento &tipo = documenti::tipoDocumento(documenti::Documento::FatturaAcquisto);
    // What the user sees of the document: totals, split VAT and what is owed, rows, instalments' sum.
    const auto documento = [&] {
        QStringList l;
        db::Query q(&c);
        q.setSql("select TotImponibile, TotImposta, TotFattura, IvaScissione, RitenutaAcconto from fattura where ID = :id");
        q.bind(":id", id);
        q.open();
        for (int i = 0; i < 5; ++i) l << numDb(q.field(i).value());
        l << num(documenti::dovuto(c, tipo, id)) << sommaCentesimi(c, "select Importo from FatturaScadenze where Fattura_ID = :id", id);
        db::Query r(&c);
        r.setSql("select NumeroRiga, Descrizione, TotaleImponibile, AliquotaIva, RettificaIva, IvaInScissione from Movimenti "
                 "where Fattura_ID = :id order by NumeroRiga");
        r.bind(":id", id);
        r.open();
        for (r.first(); !r.eof(); r.next())
            l << QStringList{r.field(0).asString(), r.field(1).asString(), numDb(r.field(2).value()), numDb(r.field(3).value()),
                             numDb(r.field(4).value()), r.field(5).asBoolean() ? "S" : "-"}
                     .join(u'|');
        return l;
    };
    const QStringList intero = documento();
    QCOMPARE(intero.mid(0, 7), (QStringList{"1667.23", "358.68", "2021.5", "147.4", "4.41", "1874.1", "1874.1"}));
    // As booked before its rows told their split VAT: without the two rows that keep it, no row
    // split, three instalments of what it owed then.
    preparaDati(c, "delete from Movimenti where Fattura_ID = :id and (Descrizione like 'IVA in scissione%' or "
                   "Descrizione like 'La stessa IVA in scissione%')",
                {{":id", id}});
    QCOMPARE(documento().size(), intero.size() - 2);
    preparaDati(c, "update Movimenti set IvaInScissione = false where Fattura_ID = :id", {{":id", id}});
    preparaDati(c, "update fattura set ModPagamento_Id = 61 where ID = :id", {{":id", id}});
    if (conservata) {
        // Its split VAT kept, then upgraded: two rows of their own carry it.
        db.comeVersione(13);
        db::schema::ensureCurrent(c);
        QCOMPARE(c.scalar("select count(*) from Movimenti where Fattura_ID = :id and NumeroRiga >= 20001", {{":id", id}}).toInt(), 2);
    } else {
        preparaDati(c, "update fattura set IvaScissione = 0 where ID = :id", {{":id", id}});
    }
    scadenze::generaScadenze(c, id, documenti::Documento::FatturaAcquisto, false, true);
    preparaDati(c, "update FatturaScadenze set DataPagamento = '2026-04-01 00:00:00', Pagato = true where Fattura_ID = :id and Numero <= :n",
                {{":id", id}, {":n", pagate}});
    const QStringList prima = documento();

    DomandeImporta seconda;
    seconda.risposta = risposta;
    const Risultato r = importa(c, xml, seconda.funzione());
    QVERIFY2(r.riuscito, qPrintable(r.messaggio));
    QVERIFY(r.documentiCreati.isEmpty());
    const QString documentoFile = "N° 67/2026 del 17/03/2026";
    if (pagate > 0) {
        // Rows are not added to a document being paid: the user is told which and how much.
        QVERIFY2(seconda.fatte.isEmpty(), qPrintable(seconda.fatte.join(u'\n')));
        QCOMPARE(documento(), prima);
        QCOMPARE(r.avvisi, QStringList{"Il file importato ha righe che il documento " + documentoFile
                                       + " già registrato non ha (2: le righe che portano l'IVA in scissione dei pagamenti di 147,40), "
                                         "ma il documento ha rate pagate: nessuna riga aggiunta. Confronta il "
                                         "documento con il file e correggilo a mano."});
        return;
    }
    // The same question as the shape whose rows lack only their mark.
    QCOMPARE(seconda.fatte, QStringList{domandaScissione({documentoFile + " (IVA in scissione 147,40)"})});
    QVERIFY(seconda.fatte[0].contains("Vuoi registrarla?"));
    if (!risposta) {
        QCOMPARE(documento(), prima);
        QCOMPARE(messaggioChiusura(r), "Termine importazione documento\nDocumenti registrati: 0.\nGià presenti in archivio, non registrati "
                                       "di nuovo: 1 (" + documentoFile + ").");
        return;
    }
    // Booked as the whole file: its rows, totals, split VAT and what is owed, the instalments
    // sharing it.
    QCOMPARE(documento(), intero);
    QCOMPARE(r.documentiScissione, QList<qint64>{id});
    QCOMPARE(messaggioChiusura(r), "Termine importazione documento\nDocumenti registrati: 0.\nGià presenti, con l'IVA in scissione dei "
                                   "pagamenti registrata e le rate non pagate ricalcolate: 1 (" + documentoFile + ").");
    // A third import finds nothing left to record and asks nothing.
    DomandeImporta terza;
    const Risultato ancora = importa(c, xml, terza.funzione());
    QVERIFY(terza.fatte.isEmpty());
    QCOMPARE(ancora.documentiGiaPresenti, QList<qint64>{id});
    QCOMPARE(documento(), intero);
}

void TestServiziImportaFatturaPA::scissioneCorrettaDalFile_data()
{
    QTest::addColumn<bool>("risposta");
    QTest::addColumn<QString>("ivaScissa");
    QTest::addColumn<QString>("dovuto");
    QTest::newRow("sì") << true << "147.4" << "2405.8";
    QTest::newRow("no") << false << "294.8" << "2258.4";
}

// A purchase an earlier upgrade marked wrong (both rates whose VAT was the split VAT) and saved
// since, so that it owes its total less both: importing its file again asks, saying the split VAT
// differs from the file's; a Yes marks its rows as the file says and it owes what the file says,
// a No leaves it as it is.
void TestServiziImportaFatturaPA::scissioneCorrettaDalFile()
{
    QFETCH(bool, risposta);
    QFETCH(QString, ivaScissa);
    QFETCH(QString, dovuto);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    archivioDeiFile(c);
    const QByteArray xml = fileConBlocchi({"22.00|670.00", "10.00|1474.00", "4.00|110.00"},
                                          {"22.00|670.00|147.40|S", "10.00|1474.00|147.40|I", "4.00|110.00|4.40|I"});
    DomandeImporta domande;
    const qint64 id = importa(c, xml, domande.funzione()).documentiCreati.value(0);
    QVERIFY(id > 0);
    preparaDati(c, "update Movimenti set IvaInScissione = true where Fattura_ID = :id and AliquotaIva = 10", {{":id", id}});
    QVERIFY(acquisti::salvaRighe(c, id, {}).salvato);
    const auto dovutoOra = [&] { return num(documenti::dovuto(c, documenti::tipoDocumento(documenti::Documento::FatturaAcquisto), id)); };
    QCOMPARE(dovutoOra(), QString("2258.4"));
    DomandeImporta seconda;
    seconda.risposta = risposta;
    const Risultato r = importa(c, xml, seconda.funzione());
    QCOMPARE(seconda.fatte.size(), 1);
    QVERIFY2(seconda.fatte[0].contains("diversa da quella che il file indica") && seconda.fatte[0].contains("147,40"),
             qPrintable(seconda.fatte[0]));
    QCOMPARE(r.documentiScissione, risposta ? QList<qint64>{id} : QList<qint64>{});
    QCOMPARE(numDb(c.scalar("select IvaScissione from fattura where ID = :id", {{":id", id}})), ivaScissa);
    QCOMPARE(dovutoOra(), dovuto);
    QCOMPARE(sommaCentesimi(c, "select Importo from FatturaScadenze where Fattura_ID = :id", id), dovuto);
}

void TestServiziImportaFatturaPA::fornitorePerChiave_data()
{
    QTest::addColumn<QString>("iva");
    QTest::addColumn<QString>("codiceFiscale");
    QTest::addColumn<qint64>("trovato");
    QTest::newRow("partita IVA") << "03456789012" << "" << qint64(12);
    QTest::newRow("partita IVA e codice fiscale di un altro") << "03456789012" << "VRDGPP70B02F205X" << qint64(12);
    QTest::newRow("codice fiscale scritto con spazi e minuscole") << "" << "RSSMRA80A01H501U" << qint64(13);
    QTest::newRow("nessuno") << "09999999999" << "XXXXXX00X00X000X" << qint64(0);
}

// The supplier of a file is found by key among many, for a VAT number and for a tax code the
// archive keeps with blanks around and in lower case, and so is its document booked before: every
// statement of the lookups reads through an index.
void TestServiziImportaFatturaPA::fornitorePerChiave()
{
    QFETCH(QString, iva);
    QFETCH(QString, codiceFiscale);
    QFETCH(qint64, trovato);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    for (int i = 1; i <= 300; ++i)
        preparaDati(c, "insert into Fornitor (Id, Fornitore, Iva, CodFiscale) values (:id, :n, :iva, :cf)",
                  {{":id", 1000 + i}, {":n", QString("Fornitore %1").arg(i)}, {":iva", QString("0%1").arg(5000000000LL + i)},
                   {":cf", QString("CF%1").arg(i)}});
    preparaDati(c, "insert into Fornitor (Id, Fornitore, Iva, Pagamento_ID) values (12, 'Stazione di Servizio Verdi Srl', ' 03456789012 ', 61)");
    preparaDati(c, "insert into Fornitor (Id, Fornitore, CodFiscale) values (13, 'Mario Rossi', '  rssmra80a01h501u ')");
    preparaDati(c, "insert into Fornitor (Id, Fornitore, CodFiscale) values (14, 'Giuseppe Verdi', 'VRDGPP70B02F205X')");
    Soggetto s;
    s.idCodice = iva;
    s.codiceFiscale = codiceFiscale;
    // A document of the supplier booked before, found again by its number and date.
    preparaDati(c, "insert into fattura (ID, Carico, FattNota, Fornitore_ID, NumeroCarico, Data) values "
              "(40, true, false, :f, '64/2026', '2026-03-14 00:00:00')",
              {{":f", trovato}});
    IstruzioniOsservate osservate;
    qint64 documento = 0;
    const FornitoreTrovato f = db::inTransaction(c, db::Letture::PerChiave, [&] {
        documento = documentoGiaImportato(c, s, documenti::Documento::FatturaAcquisto, "64/2026", QDate(2026, 3, 14));
        return cercaFornitore(c, s);
    });
    osservate.ferma();
    QCOMPARE(documento, trovato ? qint64(40) : qint64(0));
    QCOMPARE(f.id, trovato);
    if (trovato == 12) QCOMPARE(f.pagamentoId, qint64(61));
    QVERIFY(!osservate.istruzioni().isEmpty());
    const QStringList intere = osservate.lettureIntere(c, tabelleCheCrescono());
    QVERIFY2(intere.isEmpty(), qPrintable(intere.join(u'\n')));
    if (!suServer()) {
        const QStringList piani = osservate.piani(c);
        QVERIFY2(piani.join(u'\n').contains(iva.isEmpty() ? "ix_Fornitor_CodFiscale_File" : "ix_Fornitor_Iva_File"),
                 qPrintable(piani.join(u'\n')));
        QVERIFY2(piani.join(u'\n').contains("ix_fattura_NumeroCarico_Data"), qPrintable(piani.join(u'\n')));
    }
}

void TestServiziImportaFatturaPA::senzaDataONumero_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("messaggio");
    const QByteArray base = fatturaImporta().toUtf8();
    QTest::newRow("senza Data") << sostituisci(base, "<Data>2025-03-01</Data>", "")
                                << "Il file non ha la data del documento (l'elemento Data di DatiGeneraliDocumento): senza, il registro IVA "
                                   "non può registrarlo. Chiedi al fornitore il file corretto.";
    QTest::newRow("senza Numero") << sostituisci(base, "<Numero>FT/12</Numero>", "")
                                  << "Il file non ha il numero del documento (l'elemento Numero di DatiGeneraliDocumento): senza, il "
                                     "registro IVA non può registrarlo. Chiedi al fornitore il file corretto.";
    // Two documents, the second without a date: neither is booked.
    const int inizio = base.indexOf("  <FatturaElettronicaBody>"), fine = base.indexOf("</p:FatturaElettronica>");
    QByteArray secondo = base.mid(inizio, fine - inizio);
    secondo.replace("<Data>2025-03-01</Data><Numero>FT/12</Numero>", "<Numero>FT/13</Numero>");
    QTest::newRow("il secondo senza Data") << QByteArray(base).insert(fine, secondo)
                                           << "Il documento 2 del file non ha la data del documento (l'elemento Data di "
                                              "DatiGeneraliDocumento): senza, il registro IVA non può registrarlo. Chiedi al fornitore "
                                              "il file corretto.";
}

// A document the VAT register cannot place (no date) or name (no number) is refused with its
// element named: no question, nothing written.
void TestServiziImportaFatturaPA::senzaDataONumero()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, messaggio);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    ditta(c, false);
    const QList<int> prima = conteggi(c);
    DomandeImporta domande;
    const Risultato r = importaTesto(c, xml, domande);
    QVERIFY(!r.riuscito);
    QCOMPARE(r.messaggio, messaggio);
    QCOMPARE(conteggi(c), prima);
    QCOMPARE(domande.fatte, QStringList());
}

void TestServiziImportaFatturaPA::nullaDaRegistrare_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("aggiorna");   // suppliers created and refreshed from the files by themselves
    QTest::addColumn<bool>("giaImportata"); // the file booked before (without its supplier)
    QTest::addColumn<QString>("chiusura");
    const QByteArray td06 = sostituisci(fatturaImporta().toUtf8(), "<TipoDocumento>TD01<", "<TipoDocumento>TD06<");
    const QString saltata = "Termine importazione documento\nDocumenti registrati: 0.\nParti del file non registrate: 1 (il tipo documento "
                            "TD06 non è una fattura né una nota di credito di acquisto).";
    QTest::newRow("TD06, fornitore nuovo, aggiunto a richiesta") << td06 << false << false << saltata;
    QTest::newRow("TD06, fornitore nuovo, aggiunto da sé") << td06 << true << false << saltata;
    QTest::newRow("già registrata senza fornitore")
        << fatturaImporta().toUtf8() << false << true
        << "Termine importazione documento\nDocumenti registrati: 0.\nGià presenti in archivio, non registrati di nuovo: 1 (N° FT/12 del "
           "01/03/2025).";
}

// A file that books nothing asks nothing (neither the supplier nor the addressee) and writes
// nothing, its supplier included; the closing message says why.
void TestServiziImportaFatturaPA::nullaDaRegistrare()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, aggiorna);
    QFETCH(bool, giaImportata);
    QFETCH(QString, chiusura);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    ditta(c, aggiorna);
    if (giaImportata) {
        DomandeImporta no;
        no.risposta = false;
        QVERIFY(importaTesto(c, xml, no).riuscito);
        QCOMPARE(no.fatte.size(), 1); // the supplier, answered No
    }
    // Not addressed to the company either: no question about it.
    preparaDati(c, "update ditta set PIva = '11111111111'");
    const QList<int> prima = conteggi(c);
    DomandeImporta domande;
    const Risultato r = importaTesto(c, xml, domande);
    QVERIFY2(r.riuscito, qPrintable(r.messaggio));
    QCOMPARE(domande.fatte, QStringList());
    QCOMPARE(conteggi(c), prima);
    QCOMPARE(messaggioChiusura(r), chiusura);
}

// The booking of a file with one of its writes refused by the database: nothing of it stays
// (document, supplier, rows, instalments, cash book) and the database's message reaches the
// caller, which shows it. Its rows refused for a file of a new supplier; its instalments for a
// split-payment file, whose amount owed the schedule works out apart.
void TestServiziImportaFatturaPA::registrazioneRifiutata_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("tabella");
    QTest::addColumn<bool>("fornitoreInArchivio");
    QTest::newRow("righe, nuovo fornitore") << "acquisti/iva_un_centesimo.xml" << "Movimenti" << false;
    QTest::newRow("rate, scissione dei pagamenti") << "acquisti/scissione_mista.xml" << "FatturaScadenze" << true;
}

void TestServiziImportaFatturaPA::registrazioneRifiutata()
{
    QFETCH(QString, file);
    QFETCH(QString, tabella);
    QFETCH(bool, fornitoreInArchivio);
    CoreSeams seams;
    TestDatabase db(TestDatabase::WithSchema);
    auto &c = db.conn();
    ditta(c);
    preparaDati(c, "update opzioni set DuplicaFatturazioneInPrimaNota = true");
    if (fornitoreInArchivio)
        preparaDati(c, "insert into Fornitor (Id, Fornitore, Iva) values (5, 'Stazione di Servizio Verdi Srl', '03456789012')");
    const QList<int> prima = conteggi(c) << contaImporta(c, "select count(*) from finanzia");
    rifiutaScrittura(c, tabella, "insert", "scrittura rifiutata");
    DomandeImporta domande;
    QString errore;
    try {
        importaFile(c, fixtureImporta(file), domande.funzione());
    } catch (const db::DbError &e) {
        errore = e.message();
    }
    QVERIFY2(errore.contains("scrittura rifiutata"), qPrintable(errore));
    QCOMPARE(conteggi(c) << contaImporta(c, "select count(*) from finanzia"), prima);
}

#include "moc_tst_importafatturapa.cpp"
