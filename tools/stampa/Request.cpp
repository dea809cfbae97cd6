#include "Request.h"

#include "Progress.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "core/Clock.h"
#include "core/Workstation.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>

namespace stampa {

QString workstationName()
{
    const QString name = core::Workstation::instance().computerName();
    return name.isEmpty() ? QStringLiteral("SenzaNome") : name;
}

ReportError erroreArchivio(const QString &cosa, const db::DbError &e)
{
    // Not "stampa: ": those lines are the message the program shows the user.
    std::fprintf(stderr, "stampa [archivio]: %s %s\n", cosa.toUtf8().constData(),
                 (e.detail().isEmpty() || e.message().endsWith(e.detail()) ? e.message() : e.message() + u'\n' + e.detail())
                     .toUtf8()
                     .constData());
    // The engine's Italian sentence, without its own words (the detail, which the message ends
    // with on a file): empty when it had none.
    QString frase = e.message();
    if (!e.detail().isEmpty() && frase.endsWith(e.detail())) frase.chop(e.detail().size());
    frase = frase.trimmed();
    return ReportError(cosa + QStringLiteral("\n\n")
                       + (frase.isEmpty() ? QStringLiteral("L'archivio non l'ha accettata: nomina un dato che l'archivio non ha, o "
                                                           "non è scritta per intero. Nulla è stato stampato: avvisare "
                                                           "l'assistenza, che trova il dettaglio nei messaggi del programma di "
                                                           "stampa.")
                                          : frase));
}

DataSet runQuery(db::Connection &conn, const QString &accessSql, const QString &what)
{
    DataSet set;
    set.present = true;
    db::Query q(&conn);
    avanzamento().passo(Fase::Lettura);
    // While the engine works on the query (a sort, a join over years of rows) the window stays
    // alive, and "Annulla" stops the query at once.
    struct Ascolto {
        db::Connection &conn;
        explicit Ascolto(db::Connection &c) : conn(c) { conn.setInterruzione(avanzamento().interruzione()); }
        ~Ascolto() { conn.setInterruzione({}); }
    };
    try {
        const Ascolto ascolto(conn);
        q.setSql(accessSql);
        q.open();
    } catch (const db::DbError &e) {
        if (e.kind() == db::DbError::Kind::Interrotta) throw Annullata{};
        throw erroreArchivio(QStringLiteral("La %1 del report non può essere eseguita.").arg(what), e);
    }
    // SQLite 3.40 names a column "Data:1" when a RIGHT JOIN over a nested join also has a
    // "Data" (the quote's query): the template knows it as "Data".
    static const QRegularExpression suffix(QStringLiteral(":\\d+$"));
    for (int c = 0; c < q.fieldCount(); ++c) set.addColumn(q.fieldNameAt(c).remove(suffix), q.fieldTypeAt(c));
    avanzamento().passo(Fase::Lettura, q.righeLette());
    // The rows as the query packed them, taken over: held once for the whole report.
    set.rows = q.prendiRighe();
    return set;
}

Request readRequest(db::Connection &conn, const QString &computer)
{
    QString literal = computer;
    literal.replace(u'\'', QStringLiteral("''"));
    const DataSet set = runQuery(conn, QStringLiteral("select * from TempStampa where NomeComputer = '%1' order by Id desc").arg(literal),
                                 QStringLiteral("lettura della richiesta"));
    if (set.rows.empty())
        throw ReportError(QStringLiteral("Nessuna richiesta di stampa per la postazione \"%1\".").arg(computer));
    auto value = [&](const char *name) {
        const int c = set.indexOf(QString::fromLatin1(name));
        return c < 0 ? QVariant() : set.value(0, c);
    };
    auto text = [&](const char *name) { return value(name).toString().trimmed(); };
    Request r;
    r.computer = computer;
    r.report = text("NomeReport");
    r.reportLandscape = text("NomeReportLandscape");
    r.query = text("Query");
    r.subQuery1 = text("QuerySottoreport1");
    r.subQuery2 = text("QuerySottoreport2");
    r.parametro = value("Parametro");
    r.setup = toNumber(value("Setup")) != 0;
    r.header = toNumber(value("PresenzaTestata")) != 0;
    r.exportMode = toNumber(value("Esportazione")) != 0;
    r.exportFile = text("FileEsportazione");
    r.exportType = int(toNumber(value("TipoEsportazione")));
    return r;
}

ReportData fetchData(db::Connection &conn, const Request &request, bool principale)
{
    if (request.query.isEmpty()) throw ReportError(QStringLiteral("La richiesta di stampa non contiene la query del report."));
    // A report reads the whole archive (the server may sort years of rows before the first one
    // comes): the long jobs' bound, and "Annulla" stops the queries before it.
    const db::AttesaLunga attesa(conn);
    ReportData d;
    if (principale) d.main = runQuery(conn, request.query, QStringLiteral("query"));
    else d.main.present = true;
    if (!request.subQuery1.isEmpty()) d.sub1 = runQuery(conn, request.subQuery1, QStringLiteral("query del sottoreport 1"));
    if (!request.subQuery2.isEmpty()) d.sub2 = runQuery(conn, request.subQuery2, QStringLiteral("query del sottoreport 2"));
    const DataSet company = runQuery(conn, QStringLiteral("select * from ditta order by Id"), QStringLiteral("lettura dei dati della ditta"));
    for (int c = 0; c < company.columns.size(); ++c)
        d.company.insert(company.columns[c].toLower(), company.rows.empty() ? QVariant() : company.value(0, c));
    d.parametro = request.parametro;
    d.header = request.header;
    d.printDate = core::Clock::instance().today();
    return d;
}

QString findTemplate(const QString &requested, const QString &installFolder)
{
    if (requested.isEmpty()) throw ReportError(QStringLiteral("La richiesta di stampa non indica il modello del report."));
    if (QFileInfo(requested).isFile()) return requested;
    // The request names the program's folder; the templates travel in its reports folder.
    const QString name = QFileInfo(QString(requested).replace(u'\\', u'/')).fileName();
    const QString beside = QDir(installFolder).filePath(QStringLiteral("reports/") + name);
    if (QFileInfo(beside).isFile()) return beside;
    throw ReportError(QStringLiteral("Modello di report non trovato: %1\n(cercato in %2 e in %3)")
                          .arg(name, QDir::toNativeSeparators(requested), QDir::toNativeSeparators(beside)));
}

} // namespace stampa
