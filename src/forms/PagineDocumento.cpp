/*
 * Holds helpers that document editors share. They build grids from (field, title, width) tuples,
 * icon-only buttons, and a group whose tool bar buttons and grid are wired to caller-given
 * actions. They store or delete side-table rows and describe the rows pages' buttons as Pulsante
 * values. Pulsante values are filled in the order name, caption, tooltip, theme icon, fallback
 * pixmap.
 */
#include "PagineDocumento.h"

#include "Family.h"
#include "common/RecordHelpers.h"
#include "data/DB.h"
#include "db/Query.h"
#include "widgets/DBGrid.h"
#include "widgets/ToolButton.h"

#include <QDialog>
#include <QGroupBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace forms {

qint64 chiave(db::Query *q, const QString &campo) { return q->isEmpty() ? 0 : q->fieldByName(campo).asLargeInt(); }

void mostraModale(QWidget *w, bool nuovo)
{
    // A DetailForm is shown through mostra with nuovo. Any other QDialog runs exec and ignores
    // nuovo, and a widget of neither kind is not shown.
    if (auto *d = qobject_cast<DetailForm *>(w)) d->mostra(nuovo);
    else if (auto *dialogo = qobject_cast<QDialog *>(w)) dialogo->exec();
}

ui::DBGrid *nuovaGriglia(QWidget *parent, const QString &nome, db::DataSource *source,
                         const QList<std::tuple<QString, QString, int>> &colonne)
{
    auto *g = new ui::DBGrid(parent);
    g->setObjectName(nome);
    g->setDataSource(source);
    // Columns are added in list order, each from its field, title and width.
    for (const auto &[campo, titolo, larghezza] : colonne) g->addColumn(campo, titolo, larghezza);
    return g;
}

QToolButton *pulsantePiccolo(QWidget *parent, const QString &nome, const QString &suggerimento, const char *icona,
                             QStyle::StandardPixmap riserva)
{
    QToolButton *b = ui::toolButton(parent, nome, QString(), suggerimento, icona, riserva);
    // The caption is empty, so the tooltip alone names the button.
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return b;
}

GruppoConBarra gruppoConBarra(QWidget *parent, const QString &nome, const QString &titolo, const QString &barra, const GruppoConBarra::Pulsanti &pulsanti,
                              const QString &griglia, db::DataSource *source, const QList<std::tuple<QString, QString, int>> &colonne,
                              const GruppoConBarra::Azioni &azioni)
{
    GruppoConBarra g;
    // The group is owned by parent; the bar, buttons and grid are its children.
    g.gruppo = new QGroupBox(titolo, parent);
    g.gruppo->setObjectName(nome);
    auto *v = new QVBoxLayout(g.gruppo);
    g.barra = new QToolBar(g.gruppo);
    g.barra->setObjectName(barra);
    v->addWidget(g.barra);
    g.elimina = ui::toolButton(g.gruppo, pulsanti.elimina, QStringLiteral("Elimina"), QStringLiteral("Elimina il record corrente "),
                               "edit-delete", QStyle::SP_TrashIcon);
    g.aggiungi = ui::toolButton(g.gruppo, pulsanti.aggiungi, QStringLiteral("Aggiungi"), QStringLiteral("Inserisce un nuovo Record"),
                                "list-add", QStyle::SP_FileDialogNewFolder);
    g.modifica = ui::toolButton(g.gruppo, pulsanti.modifica, QStringLiteral("Modifica"), QStringLiteral("Sava le modifiche effettuate"),
                                "document-edit", QStyle::SP_FileDialogDetailedView);
    for (QToolButton *b : {g.elimina, g.aggiungi, g.modifica}) g.barra->addWidget(b);
    g.griglia = nuovaGriglia(g.gruppo, griglia, source, colonne);
    v->addWidget(g.griglia);
    // The group is the context of every connection, so they go away with it.
    QObject::connect(g.elimina, &QToolButton::clicked, g.gruppo, azioni.elimina);
    QObject::connect(g.aggiungi, &QToolButton::clicked, g.gruppo, azioni.aggiungi);
    QObject::connect(g.modifica, &QToolButton::clicked, g.gruppo, azioni.modifica);
    // A double click on the grid runs the same action as "Modifica".
    QObject::connect(g.griglia, &ui::DBGrid::doubleClicked, g.gruppo, azioni.modifica);
    QObject::connect(g.griglia, &ui::DBGrid::titleClicked, g.gruppo, azioni.ordina);
    return g;
}

bool nuovaRigaCollegata(db::Query *q, const QString &campo, qint64 id, const QString &chiave, const std::function<void(db::Query *)> &valori)
{
    // The steps run as append, link field, then the caller's values, then save. Without valori,
    // only the link is set.
    q->append();
    q->fieldByName(campo).setAsInteger(id);
    if (valori) valori(q);
    if (common::SalvaNuovoRecord(*q, chiave)) return true;
    // A refused save cancels the insert, so the dataset is not left in edit.
    if (q->isEditing()) q->cancel();
    return false;
}

void eliminaChiedendo(QWidget *finestra, db::Query *q, const QString &domanda, const QString &chiave)
{
    // An empty dataset asks nothing.
    if (q->recordCount() < 1) return;
    if (chiedi(finestra, domanda)) common::EliminaRecord(*q, chiave);
}

using Pulsante = EditorDocumento::Pulsante;

Pulsante pulsanteElimina(const QString &testo)
{
    // Every delete button shares the name spdEliminaDett; only its caption varies.
    return {QStringLiteral("spdEliminaDett"), testo, QStringLiteral("Elimina il record corrente "), "edit-delete", QStyle::SP_TrashIcon};
}

Pulsante pulsanteAggiungi(const QString &nome, const QString &testo, const char *icona, QStyle::StandardPixmap riserva)
{
    return {nome, testo, QStringLiteral("Inserisce un nuovo Record"), icona, riserva};
}

Pulsante pulsanteSpeseTrasporto(const QString &nome)
{
    return {nome, QStringLiteral("Spese di Trasporto"), QString(), "go-next", QStyle::SP_ArrowRight};
}

Pulsante pulsanteSpeseIncasso(const QString &nome)
{
    return {nome, QStringLiteral("Spese di Incasso"), QString(), "accessories-calculator", QStyle::SP_DialogApplyButton};
}

Pulsante pulsanteArticoloNonArchivio()
{
    return {QStringLiteral("spdArticoloNonArchivio"), QStringLiteral("Articolo non in archivio"),
            QStringLiteral("Inserisci un articolo non codificato nel tariffario"), "document-edit", QStyle::SP_FileDialogContentsView};
}

Pulsante pulsanteModifica(const QString &testo, const char *icona, QStyle::StandardPixmap riserva)
{
    // Every "Modifica" variant shares the name spdAvantiDett.
    return {QStringLiteral("spdAvantiDett"), testo, QStringLiteral("Sava le modifiche effettuate"), icona, riserva};
}

EditorDocumento::Collegate scadenzeDocumento()
{
    EditorDocumento::Collegate c;
    c.griglia = QStringLiteral("DBGrid3");
    c.dataset = form_DB->TableFatturaScadenze;
    c.source = form_DB->SourceFatturaScadenze;
    // The SQL is built per document; id 12 selects the instalments with Fattura_ID = 12, by due
    // date then number.
    c.sql = [](qint64 id) {
        return QStringLiteral("select * from FatturaScadenze where Fattura_ID = %1 order by DataScadenza,Numero").arg(id);
    };
    return c;
}

} // namespace forms
