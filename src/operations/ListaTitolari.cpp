/*
 * Helpers shared by lists whose current row owns rows in other tables. ripunta re-points the owned
 * datasets by rewriting their SQL. pulsanteRequery exposes that as a hidden button. apriNuovo,
 * apri and eliminaCorrente wrap store-then-open, open and delete-then-reposition around a list
 * dataset.
 */
#include "ListaTitolari.h"

#include "common/RecordHelpers.h"
#include "db/Query.h"
#include "forms/DetailForm.h"
#include "forms/Family.h"
#include "widgets/ToolButton.h"

#include <QToolButton>

namespace titolari {

void ripunta(qint64 id, const char *colonna, std::initializer_list<SottoDataset> sotto)
{
    // The id goes into the SQL as decimal text, so only a numeric key can reach the statement.
    const QString chiave = QString::number(id);
    for (const SottoDataset &s : sotto) {
        // The filter is cleared and the query closed before its SQL changes, so a filter from the
        // previous owner cannot hide the new owner's rows.
        s.q->setFilter(QString());
        s.q->close();
        s.q->setSql(QStringLiteral("select * from ") + QString::fromLatin1(s.tabella) + QStringLiteral(" where ")
                    + QString::fromLatin1(colonna) + QStringLiteral(" = ") + chiave + QStringLiteral(" order by ")
                    + QString::fromLatin1(s.ordine));
        s.q->open();
    }
}

QToolButton *pulsanteRequery(QWidget *lista, const std::function<void()> &ripunta)
{
    QToolButton *b = ui::toolButton(lista, QStringLiteral("btnRequery"), QStringLiteral("REquery"), QString(), "view-refresh",
                                    QStyle::SP_BrowserReload);
    b->setVisible(false);
    // Connected with the list as context, so the button's clicks stop reaching the callback once
    // the list is gone.
    QObject::connect(b, &QToolButton::clicked, lista, ripunta);
    return b;
}

void apriNuovo(db::Query *q, forms::DetailForm *editor, const std::function<void()> &prima)
{
    if (!common::SalvaNuovoRecord(*q, QStringLiteral("Id"))) {
        if (q->isEditing()) q->cancel();
        return;
    }
    if (!editor) return;
    editor->DatiModificati = true;
    // prima runs only after the row is stored, so it can read the new id.
    prima();
    editor->mostra(true);
}

void apri(db::Query *q, forms::DetailForm *editor, const std::function<void()> &prima)
{
    if (q->recordCount() < 1 || !editor) return;
    prima();
    editor->mostra(false);
}

bool eliminaCorrente(QWidget *finestra, db::Query *q, bool senzaConferma, const QString &domanda,
                     const std::function<void(qint64)> &elimina)
{
    if (!senzaConferma) {
        if (q->recordCount() < 1) return false;
        if (!forms::chiedi(finestra, domanda)) return false;
    }
    if (q->isEmpty()) return false;
    if (q->isEditing()) q->cancel();
    // The key is read from "ID", which must be that dataset's key column name.
    const qint64 id = q->fieldByName(QStringLiteral("ID")).asLargeInt();
    const int posizione = q->currentIndex();
    elimina(id);
    q->requery();
    if (!q->isEmpty()) q->setCurrentIndex(qBound(0, posizione - 1, q->recordCount() - 1));
    return true;
}

} // namespace titolari
