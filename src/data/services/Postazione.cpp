/*
 * Keeps one workstation's rows apart in tables that several workstations share, and every
 * statement here names the workstation. The two writers each run inside one db::inTransaction and
 * bind the name as a parameter. sqlPerPostazione only builds SQL text, placing the name as a
 * quoted literal.
 */
#include "Postazione.h"

#include "common/SqlText.h"
#include "db/Command.h"
#include "db/Transaction.h"

#include <algorithm>

namespace postazione {

// Runs one delete per table, all inside one transaction. The table names come from the fixed list,
// and only the workstation name is bound.
void cancellaTemporanei(db::Connection &c, const QString &nomeComputer)
{
    return db::inTransaction(c, [&] {
        for (const char *tabella : {"TempBilancio", "TempStampa", "TempAvvisi", "TempAvvisiClienti"})
            db::Command::execute(&c, QStringLiteral("delete * from %1 where NomeComputer = :postazione").arg(QLatin1String(tabella)),
                                 {{":postazione", nomeComputer}});
    });
}

void scriviGriglie(db::Connection &c, const QList<ColonneGriglia> &nuove, const QString &nomeComputer)
{
    // Each row has nine placeholders, so 100 rows make the 900 values. Only six distinct values
    // are bound per row.
    constexpr int PerIstruzione = 100; // 900 values, within both engines' limits
    db::inTransaction(c, [&] {
        // Works in chunks of up to 100 rows: 250 layouts give statements of 100, 100 and 50 rows.
        // An empty list runs no statement at all.
        for (qsizetype inizio = 0; inizio < nuove.size(); inizio += PerIstruzione) {
            QString sql = QStringLiteral("insert into griglie (NomeGriglia, NomeComputer, CampiUtente, WidthUtente, CaptionUtente, "
                                         "CampiPredefiniti, WidthPredefiniti, CaptionPredefiniti, TotaleCampiPredefiniti) values ");
            db::Params valori;
            for (qsizetype i = inizio; i < std::min(nuove.size(), inizio + PerIstruzione); ++i) {
                const ColonneGriglia &g = nuove[i];
                // The suffixes come from the index in the whole list, so row 150 binds :g150,
                // :pc150 and so on, and names never clash within a statement.
                const QString n = QString::number(i);
                if (i > inizio) sql += u',';
                // :c, :w and :t each appear twice, so a new row's user columns and default columns
                // start with the same values.
                sql += QStringLiteral("(:g%1, :pc%1, :c%1, :w%1, :t%1, :c%1, :w%1, :t%1, :n%1)").arg(n);
                valori.append({QStringLiteral(":g") + n, g.chiave});
                valori.append({QStringLiteral(":pc") + n, nomeComputer});
                valori.append({QStringLiteral(":c") + n, g.campi});
                valori.append({QStringLiteral(":w") + n, g.larghezze});
                valori.append({QStringLiteral(":t") + n, g.titoli});
                valori.append({QStringLiteral(":n") + n, g.colonne});
            }
            c.execute(sql, valori);
        }
    });
}

QList<std::pair<QString, QString>> sqlPerPostazione(const QString &nomeComputer)
{
    // The name is placed as a literal: its apostrophes are doubled, so any name is safe.
    const QString nome = common::RaddoppiaApici(nomeComputer);
    return {
        {"TableTempEtichette", "select * from TempoEtichette where NomeComputer ='" + nome + "' ORDER BY Descrizione"},
        {"TableTempBilancio", "select * from TempBilancio where NomeComputer ='" + nome + "'"},
        {"TableTempScadenzeCumulative",
         "select FatturaScadenze.Importo, FatturaScadenze.Operazione, FatturaScadenze.DataScadenza, "
         "TempFatturaScadenzeCumulativo.NomeComputer, TempFatturaScadenzeCumulativo.Scadenza_Id, TempFatturaScadenzeCumulativo.id "
         "FROM TempFatturaScadenzeCumulativo INNER JOIN FatturaScadenze ON TempFatturaScadenzeCumulativo.Scadenza_Id = "
         "FatturaScadenze.Id where TempFatturaScadenzeCumulativo.NomeComputer ='" + nome + "'"},
        {"TableGriglie", "select * from Griglie where NomeComputer ='" + nome + "'"},
        {"TableTempStampa", "select * from TempStampa where NomeComputer ='" + nome + "'"},
        {"TableTempAvvisiClienti", "select * from TempAvvisiClienti where NomeComputer ='" + nome + "'"},
        {"TableTempAvvisi", "select top 1 * from TempAvvisi where NomeComputer ='" + nome + "'"},
    };
}

} // namespace postazione
