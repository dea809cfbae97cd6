// The reading of 1,000 suppliers' FatturaPA files (the program's own export of the latest sales
// invoices of the generated database, so files of real shape) beside xmllint parsing the same
// files in one process; then the booking of the same files as purchase documents, one
// transaction each, on a copy of the cached database.
// The files are then imported again, all already booked (median of the runs).
// With --file, only the reading of that one file, with its time and the process's peak memory
// (the reading is a stream: a file at the size cap must stay far below the memory of its tree).
// The reading and xmllint are timed on the wall clock and in user CPU; where valgrind is
// installed, both are also counted in instructions under callgrind (once: the count does not
// move with the machine's load, as times do): this program again with --leggi, collecting only
// inside the reading of the files, and xmllint whole.
// With --generati, the reading of files generated in memory: tags no invoice has (an attribute
// of 10, 15 and 30 MB, a name of 15 MB, 200,000 attributes), a comment and a CDATA section of
// 15 MB, refused at once, and a 40 MB attachment, read.
// Usage: bench_importafatturapa [--scala X] [--runs N] [--fatture N] | --file PATH | --generati [--runs N]
//        | --leggi LIST (the files named in LIST, one a line, read once: the process callgrind counts)
#include "BenchData.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "einvoice/services/FatturaPA.h"
#include "einvoice/services/ImportazioneFatturaPA.h"
#include "einvoice/services/RegistrazioneFatturaPA.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <vector>

namespace {

// The reading of every file, as the office imports them: what callgrind counts in this program
// (kept a function of its own, by that name).
__attribute__((noinline)) int leggiTutti(const QStringList &file, int *righe)
{
    int letti = 0;
    for (const QString &f : file) {
        QString errore;
        const importazione_fatturapa::Documento d = importazione_fatturapa::leggiFile(f, &errore);
        if (errore.isEmpty()) ++letti;
        for (const auto &b : d.corpi) *righe += int(b.linee.size());
    }
    return letti;
}

int leggiElenco(const char *elenco)
{
    QFile f(QString::fromLocal8Bit(elenco));
    if (!f.open(QIODevice::ReadOnly)) return 1;
    const QStringList file = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    int righe = 0;
    const int letti = leggiTutti(file, &righe);
    std::printf("%d letti, %d righe\n", letti, righe);
    return letti == int(file.size()) ? 0 : 1;
}

// The user CPU time of this process and of its children waited for, in milliseconds.
double cpuUtente(int chi)
{
    rusage uso{};
    getrusage(chi, &uso);
    return double(uso.ru_utime.tv_sec) * 1e3 + double(uso.ru_utime.tv_usec) / 1e3;
}

// The instructions callgrind counted running `programma` with `argomenti` (its collection as the
// options say); -1 when it could not run.
qint64 istruzioni(const QString &cartella, const QString &nome, const QStringList &opzioni, const QString &programma,
                  const QStringList &argomenti)
{
    const QString uscita = QDir(cartella).filePath(nome + QStringLiteral(".callgrind"));
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(QStringLiteral("valgrind"), QStringList{QStringLiteral("--tool=callgrind"), QStringLiteral("--callgrind-out-file=") + uscita}
                                            + opzioni + QStringList{programma} + argomenti);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return -1;
    QFile f(uscita);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    static const QRegularExpression totale(QStringLiteral("^(?:totals|summary): (\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = totale.match(QString::fromUtf8(f.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

int leggiUnFile(const char *percorso)
{
    QElapsedTimer t;
    t.start();
    QString errore;
    const importazione_fatturapa::Documento d = importazione_fatturapa::leggiFile(QString::fromLocal8Bit(percorso), &errore);
    const qint64 ms = t.elapsed();
    int righe = 0;
    for (const auto &b : d.corpi) righe += int(b.linee.size());
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    std::printf("file %s: %lld ms, %d corpi, %d righe, memoria massima %ld MB%s%s\n", percorso, static_cast<long long>(ms),
                int(d.corpi.size()), righe, uso.ru_maxrss / 1024, errore.isEmpty() ? "" : ", rifiutato: ", qPrintable(errore));
    return 0;
}

// Files generated in memory around one small invoice: tags no invoice has (a huge attribute, a
// huge name, thousands of attributes), which must be refused at once, and a large attachment,
// which must be read. Each read `runs` times, the median and the largest printed.
int generati(int runs)
{
    const QByteArray base = R"(<?xml version="1.0" encoding="UTF-8"?>
<p:FatturaElettronica versione="FPR12" xmlns:p="http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2">
<FatturaElettronicaHeader><CedentePrestatore><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>01234567897</IdCodice>
</IdFiscaleIVA></DatiAnagrafici></CedentePrestatore></FatturaElettronicaHeader>
<FatturaElettronicaBody><DatiGenerali><DatiGeneraliDocumento><TipoDocumento>TD01</TipoDocumento><Divisa>EUR</Divisa>
<Data>2025-03-01</Data><Numero>1</Numero></DatiGeneraliDocumento></DatiGenerali><DatiBeniServizi><DettaglioLinee>
<NumeroLinea>1</NumeroLinea><Descrizione>Trasporto</Descrizione><PrezzoUnitario>10.00</PrezzoUnitario>
<PrezzoTotale>10.00</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee><DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA>
<ImponibileImporto>10.00</ImponibileImporto><Imposta>2.20</Imposta></DatiRiepilogo></DatiBeniServizi>ALLEGATI</FatturaElettronicaBody>
</p:FatturaElettronica>
)";
    const QByteArray mega(1024 * 1024, 'A');
    const auto conDescrizione = [&](const QByteArray &tag) {
        return QByteArray(base).replace(QByteArray("<Descrizione>Trasporto</Descrizione>"), tag).replace("ALLEGATI", "");
    };
    QByteArray attributi;
    for (int k = 0; k < 200000; ++k) attributi += " a" + QByteArray::number(k) + "=\"\"";
    const QByteArray allegato = "<Allegati><NomeAttachment>a.pdf</NomeAttachment><Attachment>" + mega.repeated(40) + "</Attachment></Allegati>";
    const struct {
        const char *nome;
        QByteArray xml;
    } casi[] = {
        {"attribute of 10 MB", conDescrizione("<Descrizione x=\"" + mega.repeated(10) + "\">Trasporto</Descrizione>")},
        {"attribute of 15 MB", conDescrizione("<Descrizione x=\"" + mega.repeated(15) + "\">Trasporto</Descrizione>")},
        {"attribute of 30 MB", conDescrizione("<Descrizione x=\"" + mega.repeated(30) + "\">Trasporto</Descrizione>")},
        {"element name of 15 MB", conDescrizione("<" + mega.repeated(15) + "/>")},
        {"comment of 15 MB", conDescrizione("<!--" + mega.repeated(15) + "--><Descrizione>Trasporto</Descrizione>")},
        {"CDATA section of 15 MB", conDescrizione("<Descrizione><![CDATA[" + mega.repeated(15) + "]]></Descrizione>")},
        {"200,000 attributes (2 MB)", conDescrizione("<Descrizione" + attributi + ">Trasporto</Descrizione>")},
        {"attachment of 40 MB (read)", QByteArray(base).replace("ALLEGATI", allegato)},
    };
    std::printf("%-30s %10s %10s  %s\n", "generated file", "median", "largest", "outcome");
    for (const auto &caso : casi) {
        std::vector<double> tempi;
        QString errore;
        int corpi = 0;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer t;
            t.start();
            corpi = int(importazione_fatturapa::leggi(caso.xml, &errore).corpi.size());
            tempi.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("%-30s %7.1f ms %7.1f ms  %s\n", caso.nome, bench::median(tempi), *std::max_element(tempi.begin(), tempi.end()),
                    errore.isEmpty() ? qPrintable(QStringLiteral("read, %1 body").arg(corpi)) : qPrintable(u"refused: " + errore.left(90)));
    }
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--file") == 0) return leggiUnFile(argv[i + 1]);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--generati") == 0) return generati(bench::runsArg(argc, argv, 5));
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--leggi") == 0) return leggiElenco(argv[i + 1]);
    const double scala = bench::scalaArg(argc, argv, 1);
    const int runs = bench::runsArg(argc, argv, 5);
    int quante = 1000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--fatture") == 0) quante = std::atoi(argv[i + 1]);
    try {
        QTemporaryDir cartella;
        const QString copia = cartella.filePath("archivio.db");
        QFile::copy(bench::database(scala), copia);
        db::Connection c;
        if (!c.open(copia)) throw db::DbError(c.error());
        db::Query q(&c);
        q.setSql(QStringLiteral("select top %1 ID from fattura where Carico = false and FattNota = false and ID in "
                                "(select NumFatt from fattdett) order by ID desc").arg(quante));
        q.open();
        QStringList file;
        for (q.first(); !q.eof(); q.next()) {
            const qint64 id = q.fieldByName(QStringLiteral("ID")).asLargeInt();
            const QByteArray xml = fatturapa::costruisci(c, id, nullptr);
            if (xml.isEmpty()) continue;
            const QString percorso = cartella.filePath(QStringLiteral("%1.xml").arg(id));
            QFile f(percorso);
            if (!f.open(QIODevice::WriteOnly)) throw db::DbError(QStringLiteral("non scrivibile: ") + percorso);
            f.write(xml);
            file << percorso;
        }

        std::vector<double> nostri, xmllint, nostriCpu, xmllintCpu;
        int letti = 0, righe = 0;
        const QStringList xmllintArgomenti = QStringList{QStringLiteral("--noout"), QStringLiteral("--nonet")} + file;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer t;
            t.start();
            righe = 0;
            double cpu = cpuUtente(RUSAGE_SELF);
            letti = leggiTutti(file, &righe);
            nostriCpu.push_back(cpuUtente(RUSAGE_SELF) - cpu);
            nostri.push_back(t.nsecsElapsed() / 1e6);
            QProcess p;
            p.setStandardOutputFile(QProcess::nullDevice());
            p.setStandardErrorFile(QProcess::nullDevice());
            cpu = cpuUtente(RUSAGE_CHILDREN);
            t.restart();
            p.start(QStringLiteral("xmllint"), xmllintArgomenti);
            p.waitForFinished(-1);
            xmllint.push_back(t.nsecsElapsed() / 1e6);
            xmllintCpu.push_back(cpuUtente(RUSAGE_CHILDREN) - cpu);
            if (p.exitCode() != 0) std::printf("xmllint refused some files (exit %d)\n", p.exitCode());
        }
        // The same reading counted in instructions, once.
        qint64 nostreIstruzioni = -1, xmllintIstruzioni = -1;
        if (!QStandardPaths::findExecutable(QStringLiteral("valgrind")).isEmpty()) {
            const QString elenco = cartella.filePath(QStringLiteral("elenco.txt"));
            QFile e(elenco);
            if (e.open(QIODevice::WriteOnly)) e.write(file.join(u'\n').toUtf8());
            e.close();
            nostreIstruzioni = istruzioni(cartella.path(), QStringLiteral("nostri"),
                                          {QStringLiteral("--collect-atstart=no"), QStringLiteral("--toggle-collect=*leggiTutti*")},
                                          QCoreApplication::applicationFilePath(), {QStringLiteral("--leggi"), elenco});
            xmllintIstruzioni = istruzioni(cartella.path(), QStringLiteral("xmllint"), {}, QStringLiteral("xmllint"), xmllintArgomenti);
        }
        // The booking, once: each file one transaction, as the office imports them one by one.
        QElapsedTimer t;
        t.start();
        int registrati = 0;
        for (const QString &f : file) {
            const auto r = importazione_fatturapa::importaFile(c, f, [](const QString &) { return true; });
            registrati += r.riuscito;
        }
        const double registrazione = t.nsecsElapsed() / 1e6;
        // The same files again, each found already booked: the supplier and document lookups
        // with nothing written, as an office re-importing a folder meets them.
        std::vector<double> ripetute;
        int giaPresenti = 0;
        for (int run = 0; run < runs; ++run) {
            giaPresenti = 0;
            t.restart();
            for (const QString &f : file) {
                const auto r = importazione_fatturapa::importaFile(c, f, [](const QString &) { return true; });
                giaPresenti += int(r.documentiGiaPresenti.size());
            }
            ripetute.push_back(t.nsecsElapsed() / 1e6);
        }

        const double a = bench::median(nostri), b = bench::median(xmllint);
        std::printf("FatturaPA import of %lld files (%d read, %d lines), median of %d\n", static_cast<long long>(file.size()), letti, righe,
                    runs);
        std::printf("%-44s %10.1f ms %10.1f ms %6.2f\n", "reading (envelope test, parse, model) / xmllint", a, b, b > 0 ? a / b : 0);
        const double ac = bench::median(nostriCpu), bc = bench::median(xmllintCpu);
        std::printf("%-44s %10.1f ms %10.1f ms %6.2f\n", "  in user CPU", ac, bc, bc > 0 ? ac / bc : 0);
        if (nostreIstruzioni > 0 && xmllintIstruzioni > 0)
            std::printf("%-44s %10.1f M  %10.1f M  %6.2f\n", "  in instructions (callgrind, one run)", double(nostreIstruzioni) / 1e6,
                        double(xmllintIstruzioni) / 1e6, double(nostreIstruzioni) / double(xmllintIstruzioni));
        else
            std::printf("%-44s\n", "  in instructions: not counted (valgrind not installed, or it failed)");
        std::printf("%-44s %10.1f ms (%d booked)\n", "booking, one transaction per file", registrazione, registrati);
        const double r = bench::median(ripetute);
        std::printf("%-44s %10.1f ms, %.3f ms a file (%d already booked)\n", "re-importing the booked files", r,
                    file.isEmpty() ? 0 : r / double(file.size()), giaPresenti);
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
