#include "CatalogoStampe.h"
#include "DB.h"

#include "common/SqlText.h"
#include "widgets/Seams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <csignal>

namespace {

bool avvisa(const QString &testo)
{
    ui::showError(testo, QStringLiteral("Messaggio di errore"));
    return false;
}

// The report program's own message among what it wrote on standard error: its lines start
// "stampa: " (the rest is the log's and the toolkit's, not the user's).
QString messaggioProprio(const QString &errore)
{
    const QLatin1String prefisso("stampa: ");
    QStringList righe;
    for (const QString &riga : errore.split(u'\n'))
        if (riga.startsWith(prefisso)) righe << riga.mid(prefisso.size()).trimmed();
    return righe.join(u'\n');
}

// What the user is told of how the report program ended, `esito` saying what was lost; empty
// when there is nothing to tell: it ended well, the user stopped it, or (`proprio`) it failed
// and told the user itself.
QString comeEFinito(const ui::FineProgramma &fine, const QString &esito, bool proprio)
{
    const QString ripetere = QStringLiteral("Ripetere la stampa; se si ripete, avvisare l'assistenza.");
    const QString memoria = QStringLiteral("Chiudere gli altri programmi aperti o restringere la stampa (meno righe, un periodo "
                                           "più breve) e riprovare.");
    if (fine.segnale) {
        switch (fine.codice) {
        case SIGKILL:
            // What the system does to a program that filled the memory.
            return QStringLiteral("Attenzione il programma di stampa è stato chiuso dal sistema, di solito per mancanza di "
                                  "memoria: %1. %2")
                .arg(esito, memoria);
        case SIGTERM:
        case SIGINT:
        case SIGHUP:
        case SIGQUIT:
            return QStringLiteral("Attenzione il programma di stampa è stato chiuso da un altro programma o dal sistema "
                                  "(segnale %1): %2. Ripetere la stampa.")
                .arg(fine.codice)
                .arg(esito);
        default:
            return QStringLiteral("Attenzione il programma di stampa si è chiuso per un errore interno (segnale %1): %2. %3")
                .arg(fine.codice)
                .arg(esito, ripetere);
        }
    }
    const QString suo = messaggioProprio(fine.messaggi);
    switch (fine.codice) {
    case stampe::UscitaRiuscita:
    case stampe::UscitaAnnullata: return QString();
    case stampe::UscitaMemoriaEsaurita:
        return QStringLiteral("Attenzione il programma di stampa ha esaurito la memoria del computer: %1. %2").arg(esito, memoria);
    case stampe::UscitaErrore:
        if (proprio) return QString();
        if (!suo.isEmpty()) return QStringLiteral("Attenzione %1:\n\n%2").arg(esito, suo);
        break;
    default: break;
    }
    return QStringLiteral("Attenzione il programma di stampa è terminato con un errore (codice %1): %2.%3")
               .arg(fine.codice)
               .arg(esito, suo.isEmpty() ? QString() : QStringLiteral("\n\n") + suo + u'\n')
        + u' ' + ripetere;
}

// Exporting, the caller attaches the file: it must be this run's, whole. The user's "Annulla"
// is no error, and leaves no file.
bool esportazioneRiuscita(const QString &programma, const QStringList &argomenti, const QByteArray &ingresso, const QString &file)
{
    if (QFileInfo::exists(file) && !QFile::remove(file))
        return avvisa(QStringLiteral("Attenzione impossibile sostituire il file %1").arg(file));
    const ui::FineProgramma fine = ui::Launcher::instance().esegui(programma, argomenti, ingresso);
    const QString esito = QStringLiteral("l'esportazione nel file %1 non è riuscita").arg(file);
    if (!fine.avviato)
        return avvisa(QStringLiteral("Attenzione il programma di stampa %1 non si è avviato: %2.").arg(programma, esito));
    if (!fine.segnale && fine.codice == stampe::UscitaAnnullata) return false;
    const QString messaggio = comeEFinito(fine, esito, false);
    if (!messaggio.isEmpty()) return avvisa(messaggio);
    if (QFileInfo(file).size() <= 0)
        return avvisa(QStringLiteral("Attenzione il programma di stampa non ha creato il file %1").arg(file));
    return true;
}

// The preview runs on its own; its end is heard later: an error it showed itself, or a stop by
// the user, needs no word, any other end is told (never a window that just vanishes).
bool anteprimaAvviata(const QString &programma, const QStringList &argomenti, const QByteArray &ingresso)
{
    return ui::Launcher::instance().avvia(programma, argomenti, ingresso, [](const ui::FineProgramma &fine) {
        const QString messaggio = comeEFinito(fine, QStringLiteral("la stampa si è interrotta"), true);
        if (!messaggio.isEmpty()) avvisa(messaggio);
    });
}

} // namespace

bool Tform_DB::Button2Click()
{
    const QString cartella = ui::Workstation::instance().installFolder();
    const stampe::Esito esito = stampe::preparaRichiesta(CodiceStampa, *this, CriteriStampaDigitati,
                                                         QDir(cartella).filePath(QStringLiteral("reports")));
    if (esito.tipo == stampe::Esito::CriteriNonValidi) return avvisa(esito.messaggio);

    // Only this workstation's request is replaced, even before the start-up has bound the query;
    // committed there, the row is there for the report program at once: no pause needed.
    stampe::Scrittura w;
    w.setup = !EsportaStampa && !stampe::opzione(*this, "StampanteDefault").asBoolean();
    if (EsportaStampa) {
        w.esporta = true;
        w.file = FileEsportazioneStampa;
        w.tipoEsportazione = stampe::opzione(*this, "TipoEsportazione").asInteger();
    }
    const bool stampa = esito.tipo == stampe::Esito::Pronta;
    stampe::scriviRichiesta(Connessione, NomeComputerLocale, stampa ? &esito.richiesta : nullptr, w);
    const QString sql = "select * from TempStampa where NomeComputer ='" + common::RaddoppiaApici(NomeComputerLocale) + "'";
    if (TableTempStampa->sql() != sql) TableTempStampa->setSql(sql);
    if (TableTempStampa->isActive()) TableTempStampa->requery();
    else TableTempStampa->open();
    if (!stampa) return false;

    PercorsoProgrammaStampa = QDir(cartella).filePath(QStringLiteral("stampa"));
    // The report program reads the request from the database this program works on. Its address
    // may hold the server's password: it goes through the program's standard input, never on
    // its command line (every account of the computer reads the list of processes).
    const QStringList argomenti = {QStringLiteral("-")};
    const QByteArray ingresso = Connessione.path().toUtf8() + '\n';
    if (EsportaStampa) return esportazioneRiuscita(PercorsoProgrammaStampa, argomenti, ingresso, FileEsportazioneStampa);
    if (!anteprimaAvviata(PercorsoProgrammaStampa, argomenti, ingresso))
        return avvisa(QStringLiteral("Attenzione impossibile avviare il programma di stampa %1").arg(PercorsoProgrammaStampa));
    return true;
}
