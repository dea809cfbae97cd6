// The round trips of booking a supplier's FatturaPA file: the statements `importa` sends for a
// file of --righe lines (4 and 40 by default) over three rates, booked once and then found booked
// already, counted through the engine's statement observer, on a new SQLite file and, when
// PELLA_PG names a server, on a new database there (dropped at the end); with the time those
// statements add on a link of 5 ms each way (round trips x 10 ms) and the time measured here. The
// transaction's own BEGIN and COMMIT are two more round trips on the server.
// Usage: bench_registrazione [--righe 4,40]     (PELLA_PG="host=... port=... user=...")
#include "common/Decimale.h"
#include "common/LineArithmetic.h"
#include "DueMotori.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Schema.h"
#include "einvoice/services/RegistrazioneFatturaPA.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

using common::Decimale;

// A supplier's file of `righe` lines: 22%, 10% and 0% (N4) in turn, one summary block each, one
// instalment without an amount.
QByteArray file(int righe, int numero)
{
    QString linee, blocchi;
    Decimale netti[3];
    const char *aliquote[] = {"22.00", "10.00", "0.00"};
    for (int i = 0; i < righe; ++i) {
        netti[i % 3] += Decimale(10 + i);
        linee += QStringLiteral("<DettaglioLinee><NumeroLinea>%1</NumeroLinea><Descrizione>Ricambio %1</Descrizione><Quantita>1.00</Quantita>"
                                "<PrezzoUnitario>%2.00</PrezzoUnitario><PrezzoTotale>%2.00</PrezzoTotale><AliquotaIVA>%3</AliquotaIVA>%4"
                                "</DettaglioLinee>")
                     .arg(i + 1)
                     .arg(10 + i)
                     .arg(QLatin1String(aliquote[i % 3]), i % 3 == 2 ? QStringLiteral("<Natura>N4</Natura>") : QString());
    }
    for (int k = 0; k < 3; ++k) {
        if (netti[k].isZero()) continue;
        const Decimale iva = common::ImpostaSu(netti[k], Decimale::daDouble(QString::fromLatin1(aliquote[k]).toDouble())).centesimi();
        blocchi += QStringLiteral("<DatiRiepilogo><AliquotaIVA>%1</AliquotaIVA>%2<ImponibileImporto>%3</ImponibileImporto><Imposta>%4"
                                  "</Imposta><EsigibilitaIVA>I</EsigibilitaIVA></DatiRiepilogo>")
                       .arg(QLatin1String(aliquote[k]), k == 2 ? QStringLiteral("<Natura>N4</Natura>") : QString(), netti[k].testo(2),
                            iva.testo(2));
    }
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
               "<p:FatturaElettronica versione=\"FPR12\" xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\">"
               "<FatturaElettronicaHeader><DatiTrasmissione><IdTrasmittente><IdPaese>IT</IdPaese><IdCodice>03456789012</IdCodice>"
               "</IdTrasmittente><ProgressivoInvio>%1</ProgressivoInvio><FormatoTrasmissione>FPR12</FormatoTrasmissione>"
               "<CodiceDestinatario>ABC1234</CodiceDestinatario></DatiTrasmissione><CedentePrestatore><DatiAnagrafici><IdFiscaleIVA>"
               "<IdPaese>IT</IdPaese><IdCodice>03456789012</IdCodice></IdFiscaleIVA><Anagrafica><Denominazione>Ricambi Verdi Srl"
               "</Denominazione></Anagrafica><RegimeFiscale>RF01</RegimeFiscale></DatiAnagrafici><Sede><Indirizzo>Via Emilia 40"
               "</Indirizzo><CAP>40127</CAP><Comune>Bologna</Comune><Provincia>BO</Provincia><Nazione>IT</Nazione></Sede>"
               "</CedentePrestatore><CessionarioCommittente><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>09876543210"
               "</IdCodice></IdFiscaleIVA><Anagrafica><Denominazione>Soccorso Stradale Srl</Denominazione></Anagrafica>"
               "</DatiAnagrafici><Sede><Indirizzo>Via Roma 1</Indirizzo><CAP>20100</CAP><Comune>Milano</Comune><Nazione>IT</Nazione>"
               "</Sede></CessionarioCommittente></FatturaElettronicaHeader><FatturaElettronicaBody><DatiGenerali>"
               "<DatiGeneraliDocumento><TipoDocumento>TD01</TipoDocumento><Divisa>EUR</Divisa><Data>2026-03-17</Data><Numero>%1/2026"
               "</Numero></DatiGeneraliDocumento></DatiGenerali><DatiBeniServizi>%2%3</DatiBeniServizi><DatiPagamento>"
               "<CondizioniPagamento>TP02</CondizioniPagamento><DettaglioPagamento><ModalitaPagamento>MP05</ModalitaPagamento>"
               "<DataScadenzaPagamento>2026-04-30</DataScadenzaPagamento></DettaglioPagamento></DatiPagamento>"
               "</FatturaElettronicaBody></p:FatturaElettronica>")
        .arg(numero)
        .arg(linee, blocchi)
        .toUtf8();
}

void misura(const char *motore, db::Connection &c, const QList<int> &dimensioni)
{
    c.execute(QStringLiteral("update ditta set CodiceSdi = 'ABC1234', PIva = '09876543210'"));
    c.execute(QStringLiteral("insert into Fornitor (Fornitore, Iva) values ('Ricambi Verdi Srl', '03456789012')"));
    // A first file, not counted: what a connection reads once (a table's columns) is not the action's.
    int numero = 0;
    importazione_fatturapa::importa(c, file(1, ++numero), [](const QString &) { return true; });
    std::printf("%s:\n", motore);
    for (const int righe : dimensioni) {
        const QByteArray xml = file(righe, ++numero);
        for (const char *volta : {"registrato", "trovato già registrato"}) {
            int istruzioni = 0;
            const auto prima = db::osservaIstruzioni([&istruzioni](const QString &, const QVariantList &) { ++istruzioni; });
            QElapsedTimer t;
            t.start();
            const importazione_fatturapa::Risultato r = importazione_fatturapa::importa(c, xml, [](const QString &) { return true; });
            const double ms = t.nsecsElapsed() / 1e6;
            db::osservaIstruzioni(prima);
            if (!r.riuscito) throw db::DbError(r.messaggio);
            std::printf("  %3d righe, %-24s %4d istruzioni (+2 BEGIN/COMMIT)  a 5 ms per verso: +%5d ms   qui: %7.1f ms\n", righe,
                        volta, istruzioni, (istruzioni + 2) * 10, ms);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> dimensioni{4, 40};
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--righe") == 0) {
            dimensioni.clear();
            for (const QString &n : QString::fromLocal8Bit(argv[i + 1]).split(u',', Qt::SkipEmptyParts))
                dimensioni << std::max(1, n.toInt());
        }
    return bench::suDueMotori("registrazione", [&](const char *motore, db::Connection &c) { misura(motore, c, dimensioni); });
}
