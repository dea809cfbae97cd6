#include "AggiornamentoArchivio.h"

#include "db/AccessSql.h"
#include "db/Command.h"
#include "db/Transaction.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace aggiornamento {

namespace {

const QString kNonEseguito = QStringLiteral("Attenzione l'aggiornamento del database (SQLAggio.sql) non è stato eseguito.\n");

// The first word of a statement, upper case (comments are already gone from script pieces).
QString parolaIniziale(const QString &s)
{
    return s.trimmed().section(QRegularExpression(QStringLiteral("\\s+")), 0, 0).toUpper();
}

Esito rifiutato(const QString &messaggio) { return {Esito::Stato::Rifiutato, messaggio}; }

// The statements to run, or a refusal when one of them would end the transaction half way.
QStringList istruzioni(const QByteArray &contenuto, QString &rifiuto)
{
    QStringList statements = db::AccessSql::splitScript(QString::fromUtf8(contenuto));
    // A script wrapped in BEGIN ... COMMIT is taken whole, as the program applies it anyway.
    if (statements.size() >= 2 && parolaIniziale(statements.first()) == "BEGIN"
        && (parolaIniziale(statements.last()) == "COMMIT" || parolaIniziale(statements.last()) == "END")) {
        statements.removeFirst();
        statements.removeLast();
    }
    for (const QString &s : statements)
        if (db::AccessSql::isTransactionStatement(s)) {
            rifiuto = kNonEseguito
                + QStringLiteral("Lo script contiene l'istruzione di transazione:\n%1\n\n"
                                 "Il programma applica lo script tutto o niente da sé: togliere dallo script "
                                 "BEGIN, COMMIT, ROLLBACK e SAVEPOINT, oppure racchiuderlo per intero tra "
                                 "BEGIN; e COMMIT;.")
                      .arg(s.trimmed());
            return {};
        }
    return statements;
}

} // namespace

QString percorsoScript(const QString &cartella) { return QDir(cartella).filePath(QStringLiteral("SQLAggio.sql")); }

Esito applica(db::Connection &c, const QString &percorso, const QString &postazione, const QDateTime &adesso)
{
    if (!QFileInfo::exists(percorso)) return {};
    // The statement being run, named in the message when the database refuses it.
    QString corrente;
    Esito esito;
    try {
        // The write lock is taken before the file is read: a workstation that starts at the same
        // moment waits here, then finds the script recorded and does not apply it again.
        esito = db::inTransaction(c, [&]() -> Esito {
            corrente.clear();
            QFile f(percorso);
            // Another workstation applied and deleted it meanwhile.
            if (!f.exists()) throw db::Annulla<Esito>{Esito{}};
            if (!f.open(QIODevice::ReadOnly))
                throw db::Annulla<Esito>{rifiutato(QStringLiteral("Impossibile leggere %1\nControllare i permessi del file.").arg(percorso))};
            const QByteArray contenuto = f.readAll();
            f.close();
            const QString impronta = QString::fromLatin1(QCryptographicHash::hash(contenuto, QCryptographicHash::Sha256).toHex());
            if (c.scalar(QStringLiteral("select count(*) from AggiornamentiApplicati where Impronta = :impronta"), {{":impronta", impronta}})
                    .toInt()
                > 0)
                return {Esito::Stato::GiaApplicato, {}};
            QString rifiuto;
            const QStringList statements = istruzioni(contenuto, rifiuto);
            if (!rifiuto.isEmpty()) throw db::Annulla<Esito>{rifiutato(rifiuto)};
            for (const QString &s : statements) {
                corrente = s;
                db::Command::execute(&c, s);
            }
            corrente.clear();
            db::Command::execute(&c,
                                 QStringLiteral("insert into AggiornamentiApplicati (Impronta, NomeFile, DataApplicazione, "
                                                "NomeComputer) values (:impronta, :file, :data, :postazione)"),
                                 {{":impronta", impronta}, {":file", QFileInfo(percorso).fileName()}, {":data", adesso}, {":postazione", postazione}});
            return {Esito::Stato::Applicato, {}};
        });
    } catch (const db::DbError &e) {
        // All or nothing: the database and the file stay as they were. A table read while the
        // undone statements were in force must be read again.
        c.clearMetadataCache();
        return rifiutato(kNonEseguito
                         + QStringLiteral("%1\n\n%2\n\nCorreggere lo script: sarà eseguito di nuovo al prossimo avvio.")
                               .arg(corrente.isEmpty() ? QString() : QStringLiteral("Istruzione non riuscita:\n") + corrente.trimmed(),
                                    e.message()));
    }
    if (esito.stato == Esito::Stato::Assente || esito.stato == Esito::Stato::Rifiutato) return esito;
    // A script recorded as applied is never applied again, so a file that cannot be deleted is
    // only reported once, when it was applied.
    if (!QFile::remove(percorso) && esito.stato == Esito::Stato::Applicato)
        esito.messaggio = QStringLiteral("Aggiornamento eseguito ma impossibile eliminare %1\nEliminare il file a mano.").arg(percorso);
    c.clearMetadataCache();
    return esito;
}

} // namespace aggiornamento
