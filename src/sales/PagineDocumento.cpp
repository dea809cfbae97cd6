/*
 * Shared building blocks for the sales and purchase document editors. Free functions build the
 * common widgets (grids, small icon buttons, a side group with its tool bar, the instalment grid,
 * the "Dati Trasporto" group) and perform the common record actions (linked rows, deletion after a
 * question, new and deleted instalments, the price-list pick). `EditorConScadenze` uses
 * `grigliaScadenze` and the editor core's bank and payment-method lookups inside
 * `aggiungiPagamenti`, which must run before the editor is shown so that `showEvent` finds the
 * instalment buttons. Instalment actions all work on the shared `form_DB->TableFatturaScadenze`
 * and open the program-wide "frmScadenziarioDettaglio" detail form.
 */
#include "PagineDocumento.h"

#include "common/RecordHelpers.h"
#include "core/Clock.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "forms/Registro.h"
#include "masterdata/Tariffe.h"
#include "sales/services/PreventiFattura.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/ToolButton.h"

#include <QFormLayout>
#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QScopeGuard>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <tuple>

namespace vendite {

// Gives 0 on an empty query, so callers can treat "no rows" and "key 0" alike; otherwise the
// column's value on the current row.
qint64 chiave(db::Query *q, const QString &campo) { return q->isEmpty() ? 0 : q->fieldByName(campo).asLargeInt(); }

// A `DetailForm` is shown through its own `mostra`, which receives `nuovo`; a plain `QDialog` is
// run with `exec` and `nuovo` is ignored; any other widget is left unshown.
void mostraModale(QWidget *w, bool nuovo)
{
    if (auto *d = qobject_cast<forms::DetailForm *>(w)) d->mostra(nuovo);
    else if (auto *dialogo = qobject_cast<QDialog *>(w)) dialogo->exec();
}

// Columns are added in list order; each tuple is field, title and width, e.g. {"Importo",
// "Importo", 80}.
ui::DBGrid *nuovaGriglia(QWidget *parent, const QString &nome, db::DataSource *source,
                         const QList<std::tuple<QString, QString, int>> &colonne)
{
    auto *g = new ui::DBGrid(parent);
    g->setObjectName(nome);
    g->setDataSource(source);
    for (const auto &[campo, titolo, larghezza] : colonne) g->addColumn(campo, titolo, larghezza);
    return g;
}

QToolButton *pulsantePiccolo(QWidget *parent, const QString &nome, const QString &suggerimento, const char *icona,
                             QStyle::StandardPixmap riserva)
{
    // The empty text passed here, together with the style set next, leaves only the icon, or the
    // `riserva` pixmap, on the button.
    QToolButton *b = ui::toolButton(parent, nome, QString(), suggerimento, icona, riserva);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return b;
}

// `pulsanti.value(i)` yields an empty name when the list is shorter than three, so the buttons are
// still built, just unnamed.
GruppoConBarra gruppoConBarra(QWidget *parent, const QString &nome, const QString &titolo, const QString &barra, const QStringList &pulsanti,
                              const QString &griglia, db::DataSource *source, const QList<std::tuple<QString, QString, int>> &colonne,
                              const GruppoConBarra::Azioni &azioni)
{
    GruppoConBarra g;
    g.gruppo = new QGroupBox(titolo, parent);
    g.gruppo->setObjectName(nome);
    auto *v = new QVBoxLayout(g.gruppo);
    g.barra = new QToolBar(g.gruppo);
    g.barra->setObjectName(barra);
    v->addWidget(g.barra);
    g.elimina = ui::toolButton(g.gruppo, pulsanti.value(0), QStringLiteral("Elimina"), QStringLiteral("Elimina il record corrente "),
                               "edit-delete", QStyle::SP_TrashIcon);
    g.aggiungi = ui::toolButton(g.gruppo, pulsanti.value(1), QStringLiteral("Aggiungi"), QStringLiteral("Inserisce un nuovo Record"),
                                "list-add", QStyle::SP_FileDialogNewFolder);
    g.modifica = ui::toolButton(g.gruppo, pulsanti.value(2), QStringLiteral("Modifica"), QStringLiteral("Sava le modifiche effettuate"),
                                "document-edit", QStyle::SP_FileDialogDetailedView);
    // The bar order is fixed: delete, add, modify, whatever order `pulsanti` lists the names in.
    for (QToolButton *b : {g.elimina, g.aggiungi, g.modifica}) g.barra->addWidget(b);
    g.griglia = nuovaGriglia(g.gruppo, griglia, source, colonne);
    v->addWidget(g.griglia);
    // Using the group as the connection context cuts these connections when the group is
    // destroyed, so the stored actions are never run on a dead group.
    QObject::connect(g.elimina, &QToolButton::clicked, g.gruppo, azioni.elimina);
    QObject::connect(g.aggiungi, &QToolButton::clicked, g.gruppo, azioni.aggiungi);
    QObject::connect(g.modifica, &QToolButton::clicked, g.gruppo, azioni.modifica);
    QObject::connect(g.griglia, &ui::DBGrid::doubleClicked, g.gruppo, azioni.modifica);
    QObject::connect(g.griglia, &ui::DBGrid::titleClicked, g.gruppo, azioni.ordina);
    return g;
}

// Steps: append, link to the document, let `valori` fill the rest, then post at once under key
// `chiave`.
bool nuovaRigaCollegata(db::Query *q, const QString &campo, qint64 id, const QString &chiave, const std::function<void(db::Query *)> &valori)
{
    q->append();
    q->fieldByName(campo).setAsInteger(id);
    if (valori) valori(q);
    if (common::SalvaNuovoRecord(*q, chiave)) return true;
    // On a refused post the appended row is cancelled, so the query is not left in insert state
    // for the next action.
    if (q->isEditing()) q->cancel();
    return false;
}

void eliminaChiedendo(QWidget *finestra, db::Query *q, const QString &domanda, const QString &chiave)
{
    // Returns before asking, so no question is shown for an empty table.
    if (q->recordCount() < 1) return;
    if (forms::chiedi(finestra, domanda)) common::EliminaRecord(*q, chiave);
}

using Pulsante = forms::EditorDocumento::Pulsante;

// The name is always "spdEliminaDett"; only the caption varies between kinds.
Pulsante pulsanteElimina(const QString &testo)
{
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

// Like the delete button, the name is fixed ("spdAvantiDett") while the caption and icon vary.
Pulsante pulsanteModifica(const QString &testo, const char *icona, QStyle::StandardPixmap riserva)
{
    return {QStringLiteral("spdAvantiDett"), testo, QStringLiteral("Sava le modifiche effettuate"), icona, riserva};
}

bool nuovaScadenza(forms::EditorDocumento *editore, const QString &tipo, const QString &campoParte)
{
    const qint64 id = editore->idDocumento();
    // A document that is not yet stored (id 0 or less) gets no instalment, and the table is left
    // untouched.
    if (id <= 0) return false;
    db::Query *s = form_DB->TableFatturaScadenze;
    db::Query *f = editore->dataset();
    // Clearing the filter makes `recordCount` count every loaded instalment. With three of them,
    // for example, the new one is number 4.
    s->setFilter(QString());
    const int numero = s->recordCount() + 1;
    s->append();
    s->fieldByName(QStringLiteral("Numero")).setAsInteger(numero);
    s->fieldByName(QStringLiteral("Fattura_ID")).setAsInteger(id);
    s->fieldByName(QStringLiteral("DataScadenza")).setValue(core::Clock::instance().now().date());
    s->fieldByName(QStringLiteral("Tipo")).setAsString(tipo);
    s->fieldByName(QStringLiteral("Pagato")).setAsBoolean(false);
    // Each of the three columns is copied from the header under the same name, so `campoParte`
    // must exist in both the header and FatturaScadenze.
    for (const QString &campo : {QStringLiteral("ModPagamento_Id"), QStringLiteral("Banca_ID"), campoParte})
        s->fieldByName(campo).setAsInteger(f->fieldByName(campo).asLargeInt());
    s->fieldByName(QStringLiteral("Importo")).setAsFloat(0);
    if (!common::SalvaNuovoRecord(*s, QStringLiteral("Id"))) {
        // The insert is cancelled when the post fails, as in `nuovaRigaCollegata`.
        if (s->isEditing()) s->cancel();
        return false;
    }
    return true;
}

void eliminaScadenzaCorrente(QWidget *finestra)
{
    db::Query *s = form_DB->TableFatturaScadenze;
    if (s->recordCount() < 1) return;
    if (!forms::chiedi(finestra, QStringLiteral("Sei sicuro di voler eliminare il Record?"))) return;
    // The position is taken before deletion because the requery resets it.
    const int riga = s->currentIndex();
    try {
        // With the cash-book mirror, the instalment's payment row goes with it.
        eliminaScadenza(form_DB->Connessione, s->fieldByName(QStringLiteral("Id")).asLargeInt());
    } catch (const db::DbError &e) {
        // On a database error the message is shown and the grid keeps its rows, without a requery.
        forms::avvisa(finestra, e.message(), QStringLiteral("Messaggio di errore"));
        return;
    }
    s->requery();
    // The row above the deleted one becomes current, bounded to the new range. Deleting row 0 of 3
    // gives qBound(0, -1, 1) = 0; deleting row 2 of 3 gives row 1.
    if (!s->isEmpty()) s->setCurrentIndex(qBound(0, riga - 1, s->recordCount() - 1));
}

forms::EditorDocumento::Collegate scadenzeDocumento()
{
    forms::EditorDocumento::Collegate c;
    c.griglia = QStringLiteral("DBGrid3");
    c.dataset = form_DB->TableFatturaScadenze;
    c.source = form_DB->SourceFatturaScadenze;
    // The SQL is built per document id and ordered by due date, then by number for equal dates.
    c.sql = [](qint64 id) {
        return QStringLiteral("select * from FatturaScadenze where Fattura_ID = %1 order by DataScadenza,Numero").arg(id);
    };
    return c;
}

DatiTrasporto creaDatiTrasporto(QWidget *parent, db::DataSource *source, const QString &nomeAggiungiPorto)
{
    DatiTrasporto t;
    QGroupBox *gruppo = t.GroupBox4 = new QGroupBox(QStringLiteral("Dati Trasporto"), parent);
    gruppo->setObjectName(QStringLiteral("GroupBox4"));
    auto *campi = new QFormLayout(gruppo);
    // Captures the group, the form and `source` by reference; it is only called inside this
    // function, so they outlive every call.
    auto lookup = [&](const QString &nome, const QString &etichetta, const QString &campo, db::DataSource *lista,
                      const QString &chiaveLista, const QString &campoLista, QToolButton **aggiungi, const QString &nomeAggiungi,
                      QToolButton **modifica, const QString &nomeModifica) {
        auto *l = new ui::DBLookupComboBox(gruppo);
        l->setObjectName(nome);
        l->setListSource(lista);
        l->setKeyField(chiaveLista);
        l->setListField(campoLista);
        l->setDataSource(source);
        l->setDataField(campo);
        // With no "+" pointer (the kind of transport), the combo goes straight into the form, with
        // no buttons.
        if (!aggiungi) {
            campi->addRow(etichetta, l);
            return l;
        }
        auto *riga = new QWidget(gruppo);
        auto *h = new QHBoxLayout(riga);
        h->setContentsMargins(0, 0, 0, 0);
        // The combo moves into the row widget so that it sits before its two buttons.
        l->setParent(riga);
        *aggiungi = pulsantePiccolo(riga, nomeAggiungi, QStringLiteral("Aggiungi"), "list-add", QStyle::SP_FileDialogNewFolder);
        (*aggiungi)->setText(QStringLiteral("+"));
        (*aggiungi)->setToolButtonStyle(Qt::ToolButtonTextOnly);
        *modifica = pulsantePiccolo(riga, nomeModifica, QStringLiteral("Modifica"), "document-edit",
                                    QStyle::SP_FileDialogDetailedView);
        // Stretch 1 gives the combo all spare width, and the buttons keep their size.
        h->addWidget(l, 1);
        h->addWidget(*aggiungi);
        h->addWidget(*modifica);
        campi->addRow(etichetta, riga);
        return l;
    };
    t.porto = lookup(QStringLiteral("DBLookupComboBox7"), QStringLiteral("Porto"), QStringLiteral("Porto_ID"), form_DB->SourcePorto,
                     QStringLiteral("ID"), QStringLiteral("Descrizione"), &t.aggiungiPorto, nomeAggiungiPorto, &t.modificaPorto,
                     QStringLiteral("SpeedButton19"));
    t.aspetto = lookup(QStringLiteral("DBLookupComboBox9"), QStringLiteral("Aspetto esteriore"), QStringLiteral("Aspetto_ID"),
                       form_DB->SourceAspetto, QStringLiteral("Id"), QStringLiteral("Descrizione"), &t.aggiungiAspetto,
                       QStringLiteral("SpeedButton21"), &t.modificaAspetto, QStringLiteral("SpeedButton22"));
    t.tipoTrasporto = lookup(QStringLiteral("DBLookupComboBox11"), QStringLiteral("Tipo di trasporto"), QStringLiteral("Vettore_ID"),
                             form_DB->SourceVettore, QStringLiteral("ID"), QStringLiteral("Descrizione"), nullptr, QString(),
                             nullptr, QString());
    t.vettore = lookup(QStringLiteral("DBLookupComboBox10"), QStringLiteral("Vettore"), QStringLiteral("Personale_ID"),
                       form_DB->SourcePersonale, QStringLiteral("ID"), QStringLiteral("Personale"), &t.aggiungiVettore,
                       QStringLiteral("SpeedButton23"), &t.modificaVettore, QStringLiteral("SpeedButton24"));
    // "Includi in xml" beside the carrier.
    t.includiXml = new ui::DBCheckBox(QStringLiteral("Includi in xml"), gruppo);
    t.includiXml->setObjectName(QStringLiteral("DBCheckBox5"));
    t.includiXml->setDataSource(source);
    t.includiXml->setDataField(QStringLiteral("DatiAnagraficiVettore"));
    // Relies on the carrier having been built with buttons: its edit button's parent is the row
    // widget whose layout `lookup` made a `QHBoxLayout`. For that reason this line must follow the
    // `t.vettore` call.
    static_cast<QHBoxLayout *>(t.modificaVettore->parentWidget()->layout())->addWidget(t.includiXml);
    t.colli = new ui::DBEdit(gruppo);
    t.colli->setObjectName(QStringLiteral("DBEdit11"));
    t.colli->setDataSource(source);
    t.colli->setDataField(QStringLiteral("Colli"));
    campi->addRow(QStringLiteral("N° Colli"), t.colli);
    t.dataTrasporto = new ui::DBEdit(gruppo);
    t.dataTrasporto->setObjectName(QStringLiteral("DBEdit10"));
    t.dataTrasporto->setDataSource(source);
    t.dataTrasporto->setDataField(QStringLiteral("datatrasporto"));
    campi->addRow(QStringLiteral("Data e ora trasporto"), t.dataTrasporto);
    return t;
}

namespace {

// The instalments drawn as the office reads them: a paid one filled aqua, the others on the
// grid's own background (the selection's included); the text black on both.
class DelegatoScadenze : public QStyledItemDelegate {
public:
    // `q` must be the query the grid shows, because grid rows are read from it by index.
    DelegatoScadenze(db::Query *q, QObject *parent) : QStyledItemDelegate(parent), m_q(q) {}

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &indice) const override
    {
        QStyleOptionViewItem opzione = option;
        // Fills `opzione.text` from the model; it is kept in `testo` because the unpaid branch
        // clears it.
        initStyleOption(&opzione, indice);
        const QString testo = opzione.text;
        const int col = m_q->fieldIndex(QStringLiteral("DataPagamento"));
        // If the query has no "DataPagamento" column, every row counts as unpaid.
        const QVariant v = col >= 0 ? m_q->valueAt(indice.row(), col) : QVariant();
        p->save();
        // An instalment counts as paid when its payment date is non-null and not blank after
        // trimming.
        if (!v.isNull() && !v.toString().trimmed().isEmpty()) {
            p->fillRect(opzione.rect, QColor(0, 255, 255));
        } else {
            // The style draws the background and any selection without text, so the text is drawn
            // once, below, in black for both branches.
            opzione.text.clear();
            const QWidget *w = opzione.widget;
            QStyle *stile = w ? w->style() : nullptr;
            if (stile) stile->drawControl(QStyle::CE_ItemViewItem, &opzione, p, w);
        }
        p->setPen(Qt::black);
        // A 2-pixel inset on the left, top and right; text wider than the area is cut with an
        // ellipsis on the right.
        const QRect area = opzione.rect.adjusted(2, 2, -2, 0);
        p->drawText(area, Qt::AlignLeft | Qt::AlignTop, opzione.fontMetrics.elidedText(testo, Qt::ElideRight, area.width()));
        p->restore();
    }

private:
    db::Query *m_q;
};

} // namespace

GrigliaScadenze grigliaScadenze(QWidget *parent, const QList<int> &larghezze, const QString &suggerimento, const QStringList &ordine)
{
    GrigliaScadenze g;
    g.contenitore = new QWidget(parent);
    auto *riga = new QHBoxLayout(g.contenitore);
    riga->setContentsMargins(0, 0, 0, 0);
    g.pulsanti = new QVBoxLayout;
    // All three buttons are children of the container, but only those whose object names appear in
    // `ordine` go into the column, in `ordine`'s order.
    g.elimina = pulsantePiccolo(g.contenitore, QStringLiteral("spdEliminaPiccolo"), QStringLiteral("Elimina la scadenza"), "list-remove",
                                QStyle::SP_TrashIcon);
    g.inserisci = pulsantePiccolo(g.contenitore, QStringLiteral("spdInserisciPiccolo"), QStringLiteral("Inserisce una scadenza"),
                                  "list-add", QStyle::SP_FileDialogNewFolder);
    g.modifica = pulsantePiccolo(g.contenitore, QStringLiteral("spdModificaPiccolo"), QStringLiteral("Modifica la scadenza"),
                                 "document-edit", QStyle::SP_FileDialogDetailedView);
    for (const QString &nome : ordine)
        for (QToolButton *b : {g.elimina, g.inserisci, g.modifica})
            if (b->objectName() == nome) g.pulsanti->addWidget(b);
    // The stretch keeps the buttons at the top; an editor that adds its own buttons inserts them
    // before it.
    g.pulsanti->addStretch(1);
    riga->addLayout(g.pulsanti);
    auto *colonna = new QVBoxLayout;
    colonna->addWidget(new QLabel(QStringLiteral("Scadenza Pagamenti"), g.contenitore));
    // `larghezze.value(i)` gives 0 for a missing width.
    g.griglia = nuovaGriglia(g.contenitore, QStringLiteral("DBGrid3"), form_DB->SourceFatturaScadenze,
                             {{QStringLiteral("Operazione"), QStringLiteral("Operazione"), larghezze.value(0)},
                              {QStringLiteral("DataScadenza"), QStringLiteral("Data Scadenza"), larghezze.value(1)},
                              {QStringLiteral("Importo"), QStringLiteral("Importo"), larghezze.value(2)}});
    g.griglia->setToolTip(suggerimento);
    // The delegate is owned by the grid, so it goes away with it; it reads the shared instalment
    // table that the grid's source shows.
    g.griglia->setItemDelegate(new DelegatoScadenze(form_DB->TableFatturaScadenze, g.griglia));
    g.griglia->setMinimumHeight(110);
    colonna->addWidget(g.griglia, 1);
    riga->addLayout(colonna, 1);
    return g;
}

// ---------------------------------------------------------------- documents with a schedule

EditorConScadenze::EditorConScadenze(Tipo tipo, Scadenze scadenze, QWidget *parent)
    : forms::EditorDocumento(std::move(tipo), parent), m_scadenze(std::move(scadenze))
{
}

// Must run while building the editor: it fills the members that the handlers and `showEvent` use,
// and makes every connection except the payment method's pick.
EditorConScadenze::Pagamenti EditorConScadenze::aggiungiPagamenti(QWidget *pagina, QFormLayout *campi, const NomiPagamenti &nomi,
                                                                 const Griglia &g)
{
    Pagamenti p;
    std::tie(p.banca, p.modalita) = aggiungiBancaEModalita(pagina, campi, nomi);
    DBLookupComboBox4 = p.banca.lookup;
    DBLookupComboBox6 = p.modalita.lookup;
    // Qualified because the member `grigliaScadenze`, assigned below, hides the free function
    // inside this class's scope.
    p.griglia = vendite::grigliaScadenze(this, g.larghezze, g.suggerimento, g.ordine);
    spdEliminaPiccolo = p.griglia.elimina;
    spdInserisciPiccolo = p.griglia.inserisci;
    spdModificaPiccolo = p.griglia.modifica;
    DBGrid3 = p.griglia.griglia;
    grigliaScadenze = DBGrid3;
    // Adding the container to the form reparents it from the editor into the group's layout.
    campi->addRow(p.griglia.contenitore);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    PopupMenu2->addAction(QStringLiteral("Salva Griglia"), this, &EditorConScadenze::MenuItem1Click)->setObjectName(QStringLiteral("MenuItem1"));
    PopupMenu2->addAction(QStringLiteral("Elimina Colonna"), this, &EditorConScadenze::MenuItem2Click)->setObjectName(QStringLiteral("MenuItem2"));
    PopupMenu2->addAction(QStringLiteral("Reset Griglia"), this, &EditorConScadenze::MenuItem3Click)->setObjectName(QStringLiteral("MenuItem3"));
    // The menu saves, trims or resets the grid layout, using the kind's `chiaveLayout` for saving
    // and resetting.
    DBGrid3->setPopupMenu(PopupMenu2);

    connect(spdEliminaPiccolo, &QToolButton::clicked, this, &EditorConScadenze::spdEliminaPiccoloClick);
    connect(spdInserisciPiccolo, &QToolButton::clicked, this, &EditorConScadenze::spdInserisciPiccoloClick);
    connect(spdModificaPiccolo, &QToolButton::clicked, this, &EditorConScadenze::spdModificaPiccoloClick);
    connect(DBGrid3, &ui::DBGrid::doubleClicked, this, &EditorConScadenze::spdModificaPiccoloClick);
    connect(DBGrid3, &ui::DBGrid::titleClicked, this, &EditorConScadenze::DBGrid3TitleClick);
    // Picking a bank runs `cambiaBanca()`, and clearing it runs `cambiaBanca(true)`; only clearing
    // the method is handled here.
    connect(DBLookupComboBox4, &ui::DBLookupComboBox::picked, this, &EditorConScadenze::DBLookupComboBox4Click);
    connect(DBLookupComboBox4, &ui::DBLookupComboBox::cleared, this, &EditorConScadenze::DBLookupComboBox4KeyDown);
    connect(DBLookupComboBox6, &ui::DBLookupComboBox::cleared, this, &EditorConScadenze::DBLookupComboBox6KeyDown);
    return p;
}

void EditorConScadenze::showEvent(QShowEvent *e)
{
    // Stored only when its detail can show it, so no instalment is made that nobody fills.
    if (spdInserisciPiccolo) abilitaSeCreata({spdInserisciPiccolo, spdModificaPiccolo}, "frmScadenziarioDettaglio");
    forms::EditorDocumento::showEvent(e);
}

void EditorConScadenze::mostraScadenza(bool nuova)
{
    QWidget *dettaglio = forms::creata("frmScadenziarioDettaglio");
    // Without the detail form, nothing is shown.
    if (!dettaglio) return;
    // The instalment detail serves customers and suppliers: it names this document's party.
    const bool fornitore = m_scadenze.parte == QLatin1String("Fornitore");
    if (auto *l = dettaglio->findChild<QLabel *>(QStringLiteral("Label2"))) l->setText(m_scadenze.parte);
    if (auto *w = dettaglio->findChild<QWidget *>(QStringLiteral("LookFornitori"))) w->setVisible(fornitore);
    if (auto *w = dettaglio->findChild<QWidget *>(QStringLiteral("LookClienti"))) w->setVisible(!fornitore);
    mostraModale(dettaglio, nuova);
}

void EditorConScadenze::spdInserisciPiccoloClick()
{
    // Checked before `nuovaScadenza`, so a row is stored only when the detail can open on it right
    // after.
    if (!forms::creata("frmScadenziarioDettaglio")) return;
    if (nuovaScadenza(this, m_scadenze.tipo, m_scadenze.campoParte)) mostraScadenza(true);
}

void EditorConScadenze::spdModificaPiccoloClick()
{
    // With no instalments, the detail is not opened.
    if (form_DB->TableFatturaScadenze->recordCount() < 1) return;
    mostraScadenza(false);
}

void EditorConScadenze::spdEliminaPiccoloClick() { eliminaScadenzaCorrente(this); }

void EditorConScadenze::DBGrid3TitleClick(const QString &campo) { forms::ordinaPerColonna(form_DB->TableFatturaScadenze, campo); }

void EditorConScadenze::MenuItem1Click() { forms::salvaLayoutGriglia(DBGrid3, m_scadenze.chiaveLayout); }

void EditorConScadenze::MenuItem2Click() { forms::eliminaColonnaGriglia(DBGrid3); }

void EditorConScadenze::MenuItem3Click() { forms::resetLayoutGriglia(DBGrid3, m_scadenze.chiaveLayout); }

void EditorConScadenze::DBLookupComboBox4Click() { cambiaBanca(); }

void EditorConScadenze::DBLookupComboBox4KeyDown() { cambiaBanca(true); }

void EditorConScadenze::DBLookupComboBox6KeyDown() { svuotaPagamento(); }

QList<qint64> tariffeDalListino(db::Query *testata, const QString &opzioneCliente, bool perTipo, bool supplementi,
                                bool tutteLeCaselle)
{
    QList<qint64> tariffe;
    // Without the price-list form `Form2`, an empty list is returned and no filter is touched.
    if (!Form2) return tariffe;
    db::Query *opzioni = form_DB->TableOpzioni;
    if (!opzioni->isActive()) opzioni->open();
    QString filtro = QStringLiteral("annullato = false");
    // The customer restriction applies only when the options table has a row and `opzioneCliente`
    // is true there.
    if (!opzioni->isEmpty() && opzioni->fieldByName(opzioneCliente).asBoolean())
        filtro += QStringLiteral(" and Cliente_ID = %1").arg(testata->fieldByName(QStringLiteral("Cliente_ID")).asLargeInt());
    if (perTipo) {
        const qint64 tipoTariffa = testata->fieldByName(QStringLiteral("TipoTariffa_Id")).asLargeInt();
        // With `supplementi` the tariff type is fixed to 5, whatever the document's own type;
        // otherwise the document's type is used only when positive.
        if (supplementi) filtro += QStringLiteral(" and TipoTariffa_Id = 5");
        else if (tipoTariffa > 0) filtro += QStringLiteral(" and TipoTariffa_Id = %1").arg(tipoTariffa);
        const qint64 tipoFatturazione = testata->fieldByName(QStringLiteral("TipoFatturazione_Id")).asLargeInt();
        // Example: option set, customer 12, `perTipo`, type 3, billing 2 gives "annullato = false
        // and Cliente_ID = 12 and TipoTariffa_Id = 3 and TipoFatturazione_Id = 2".
        if (tipoFatturazione > 0) filtro += QStringLiteral(" and TipoFatturazione_Id = %1").arg(tipoFatturazione);
    }
    db::Query *listino = form_DB->Table1;
    listino->setFilter(filtro);
    // `FiltroTariffe` holds the filter only while the list is open, and it is cleared right after
    // `exec`.
    FiltroTariffe = filtro;
    // Reset before `exec`, so a closed list with no pick is not read as a pick.
    Form2->SceltaEffettuata = false;
    Form2->exec();
    FiltroTariffe.clear();
    // The list is left as every other caller finds it, whatever happens to the pick.
    const auto ripristina = qScopeGuard([listino, tutteLeCaselle] {
        listino->setFilter(QStringLiteral("Annullato = false"));
        Form2->svuotaCaselle(tutteLeCaselle);
    });
    if (!Form2->SceltaEffettuata || TariffeScelte.isEmpty()) return tariffe;
    // The rows follow the order the price list showed.
    db::Query scelte(&form_DB->Connessione);
    // `TariffeScelte` is appended as the rest of the statement after the table name.
    scelte.setSql(QStringLiteral("SELECT * FROM prezziar ") + TariffeScelte);
    scelte.open();
    // Uses the list's own sort, or "Descrizione ASC" when it has none, so the ids come back in the
    // order the user saw.
    scelte.setSort(listino->sort().isEmpty() ? QStringLiteral("Descrizione ASC") : listino->sort());
    for (scelte.first(); !scelte.eof(); scelte.next()) {
        const db::Field tariffa = scelte.fieldByName(QStringLiteral("Id"));
        // Rows with a null id are skipped, so the result may hold fewer ids than the rows picked.
        if (!tariffa.isNull()) tariffe << tariffa.asLargeInt();
    }
    return tariffe;
}

} // namespace vendite
