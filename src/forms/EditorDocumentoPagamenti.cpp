// The "Pagamenti" group the frame gives a kind with a schedule (EditorDocumento.h): the bank,
// the payment method, the instalment grid with its buttons, layout menu and handlers.
#include "EditorDocumento.h"

#include "Family.h"
#include "PagineDocumento.h"
#include "Registro.h"
#include "common/RecordHelpers.h"
#include "core/Clock.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "documenti/services/Scadenze.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

namespace forms {

namespace {

// The instalments drawn as the office reads them: a paid one filled aqua, the others on the
// grid's own background (the selection's included); the text black on both.
class DelegatoScadenze : public QStyledItemDelegate {
public:
    DelegatoScadenze(db::Query *q, QObject *parent) : QStyledItemDelegate(parent), m_q(q) {}

    // The cell's text is taken from the styled option before any background is drawn. It is then
    // drawn once, in black, over either background, elided at the right to fit the cell inset 2 px
    // on the left, top and right.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &indice) const override
    {
        QStyleOptionViewItem opzione = option;
        initStyleOption(&opzione, indice);
        const QString testo = opzione.text;
        // The paid state is read straight from the query at the grid's row index, so grid row n is
        // taken as query row n. Without a DataPagamento column every instalment is drawn as
        // unpaid.
        const int col = m_q->fieldIndex(QStringLiteral("DataPagamento"));
        const QVariant v = col >= 0 ? m_q->valueAt(indice.row(), col) : QVariant();
        p->save();
        // Paid means DataPagamento is non-null and not only blanks; a value of "  " is drawn as
        // unpaid.
        if (!v.isNull() && !v.toString().trimmed().isEmpty()) {
            p->fillRect(opzione.rect, QColor(0, 255, 255));
        } else {
            // The text is cleared so the style paints only the background and selection; the text
            // is drawn once, below, for both cases.
            opzione.text.clear();
            const QWidget *w = opzione.widget;
            QStyle *stile = w ? w->style() : nullptr;
            // Without a widget there is no style, so an unpaid cell gets no background at all.
            if (stile) stile->drawControl(QStyle::CE_ItemViewItem, &opzione, p, w);
        }
        p->setPen(Qt::black);
        const QRect area = opzione.rect.adjusted(2, 2, -2, 0);
        p->drawText(area, Qt::AlignLeft | Qt::AlignTop, opzione.fontMetrics.elidedText(testo, Qt::ElideRight, area.width()));
        p->restore();
    }

private:
    db::Query *m_q;
};

// What grigliaScadenze builds: one container holding the button column and the grid, which
// aggiungiPagamenti places in the form and copies into the editor's members.
struct GrigliaScadenze {
    QWidget *contenitore = nullptr;
    ui::DBGrid *griglia = nullptr;
    QToolButton *elimina = nullptr, *inserisci = nullptr, *modifica = nullptr;
};

// The instalment grid DBGrid3 under the caption "Scadenza Pagamenti", its columns "Operazione",
// "Data Scadenza", "Importo" `larghezze` wide; beside it the three small buttons, top to bottom
// in `ordine`'s order of their names.
GrigliaScadenze grigliaScadenze(QWidget *parent, const QList<int> &larghezze, const QString &suggerimento, const QStringList &ordine)
{
    GrigliaScadenze g;
    g.contenitore = new QWidget(parent);
    auto *riga = new QHBoxLayout(g.contenitore);
    riga->setContentsMargins(0, 0, 0, 0);
    auto *pulsanti = new QVBoxLayout;
    // The three buttons are created here, but only those named in `ordine` are put in the column.
    g.elimina = pulsantePiccolo(g.contenitore, QStringLiteral("spdEliminaPiccolo"), QStringLiteral("Elimina la scadenza"), "list-remove",
                                QStyle::SP_TrashIcon);
    g.inserisci = pulsantePiccolo(g.contenitore, QStringLiteral("spdInserisciPiccolo"), QStringLiteral("Inserisce una scadenza"),
                                  "list-add", QStyle::SP_FileDialogNewFolder);
    g.modifica = pulsantePiccolo(g.contenitore, QStringLiteral("spdModificaPiccolo"), QStringLiteral("Modifica la scadenza"),
                                 "document-edit", QStyle::SP_FileDialogDetailedView);
    // The buttons are placed in the order of `ordine`'s names; a name matching none of the three
    // adds nothing.
    for (const QString &nome : ordine)
        for (QToolButton *b : {g.elimina, g.inserisci, g.modifica})
            if (b->objectName() == nome) pulsanti->addWidget(b);
    pulsanti->addStretch(1);
    riga->addLayout(pulsanti);
    auto *colonna = new QVBoxLayout;
    colonna->addWidget(new QLabel(QStringLiteral("Scadenza Pagamenti"), g.contenitore));
    // A width missing from `larghezze` comes out 0, since QList::value gives a default int past
    // its end; with two widths, "Importo" gets 0.
    g.griglia = nuovaGriglia(g.contenitore, QStringLiteral("DBGrid3"), form_DB->SourceFatturaScadenze,
                             {{QStringLiteral("Operazione"), QStringLiteral("Operazione"), larghezze.value(0)},
                              {QStringLiteral("DataScadenza"), QStringLiteral("Data Scadenza"), larghezze.value(1)},
                              {QStringLiteral("Importo"), QStringLiteral("Importo"), larghezze.value(2)}});
    g.griglia->setToolTip(suggerimento);
    g.griglia->setImportiInteri(true);
    // The delegate is parented to the grid, so it goes with it. It reads TableFatturaScadenze, not
    // the grid's source.
    g.griglia->setItemDelegate(new DelegatoScadenze(form_DB->TableFatturaScadenze, g.griglia));
    g.griglia->setMinimumHeight(110);
    colonna->addWidget(g.griglia, 1);
    riga->addLayout(colonna, 1);
    return g;
}

// A new instalment of the editor's document, stored: the next number, due today, `tipo`, no
// payment, amount 0, and the header's payment method, bank and party (`campoParte`). False
// (nothing stored) without a document or when the post is refused.
bool nuovaScadenza(EditorDocumento *editore, const QString &tipo, const QString &campoParte)
{
    const qint64 id = editore->idDocumento();
    // Without a saved document nothing is appended, so no instalment is made without a Fattura_ID.
    if (id <= 0) return false;
    db::Query *s = form_DB->TableFatturaScadenze;
    db::Query *f = editore->dataset();
    // The filter is cleared before counting, so the number is one past the rows the query then
    // holds. With 3 rows, the new one gets Numero 4.
    s->setFilter(QString());
    const int numero = s->recordCount() + 1;
    s->append();
    s->fieldByName(QStringLiteral("Numero")).setAsInteger(numero);
    s->fieldByName(QStringLiteral("Fattura_ID")).setAsInteger(id);
    s->fieldByName(QStringLiteral("DataScadenza")).setValue(core::Clock::instance().now().date());
    s->fieldByName(QStringLiteral("Tipo")).setAsString(tipo);
    s->fieldByName(QStringLiteral("Pagato")).setAsBoolean(false);
    // The payment method, bank and party are copied from the header as integers; `campoParte` is
    // the kind's party column.
    for (const QString &campo : {QStringLiteral("ModPagamento_Id"), QStringLiteral("Banca_ID"), campoParte})
        s->fieldByName(campo).setAsInteger(f->fieldByName(campo).asLargeInt());
    s->fieldByName(QStringLiteral("Importo")).setAsFloat(0);
    if (!common::SalvaNuovoRecord(*s, QStringLiteral("Id"))) {
        // On a refused post, the pending append is dropped so the table is not left in insert.
        if (s->isEditing()) s->cancel();
        return false;
    }
    return true;
}

// Deletes the current instalment through the scadenze service rather than the dataset. On a
// DbError the message is shown and the table is not read again.
void eliminaScadenzaCorrente(QWidget *finestra)
{
    db::Query *s = form_DB->TableFatturaScadenze;
    if (s->recordCount() < 1) return;
    if (!chiedi(finestra, QStringLiteral("Sei sicuro di voler eliminare il Record?"))) return;
    const int riga = s->currentIndex();
    try {
        // With the cash-book mirror, the instalment's payment row goes with it.
        scadenze::eliminaScadenza(form_DB->Connessione, s->fieldByName(QStringLiteral("Id")).asLargeInt());
    } catch (const db::DbError &e) {
        avvisa(finestra, e.message(), QStringLiteral("Messaggio di errore"));
        return;
    }
    s->requery();
    // After the requery, the row before the deleted one becomes current, bounded to the rows left.
    // Deleting row 0 of 3 gives 0; deleting row 2 of 3 gives 1.
    if (!s->isEmpty()) s->setCurrentIndex(qBound(0, riga - 1, s->recordCount() - 1));
}

} // namespace

EditorDocumento::Pagamenti EditorDocumento::aggiungiPagamenti(QWidget *pagina, QFormLayout *campi, const NomiPagamenti &nomi,
                                                             const GrigliaRate &g)
{
    // A kind without a schedule has no instalment dataset for this group, so the program stops
    // here instead of building it.
    if (!haScadenze()) qFatal("Il gruppo Pagamenti è di un documento con scadenze: il tipo non le dichiara");
    // Kept for MenuItem1Click and MenuItem3Click, which save and reset DBGrid3's layout under this
    // key.
    m_layoutScadenze = g.chiaveLayout;
    Pagamenti p;
    std::tie(p.banca, p.modalita) = aggiungiBancaEModalita(pagina, campi, nomi);
    DBLookupComboBox4 = p.banca.lookup;
    DBLookupComboBox6 = p.modalita.lookup;
    // The grid's container is parented to the editor, then handed to the form by addRow.
    const GrigliaScadenze griglia = grigliaScadenze(this, g.larghezze, g.suggerimento, g.ordine);
    spdEliminaPiccolo = griglia.elimina;
    spdInserisciPiccolo = griglia.inserisci;
    spdModificaPiccolo = griglia.modifica;
    DBGrid3 = griglia.griglia;
    campi->addRow(griglia.contenitore);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // The actions get the component names MenuItem1 to MenuItem3, matching their handlers.
    PopupMenu2->addAction(QStringLiteral("Salva Griglia"), this, &EditorDocumento::MenuItem1Click)->setObjectName(QStringLiteral("MenuItem1"));
    PopupMenu2->addAction(QStringLiteral("Elimina Colonna"), this, &EditorDocumento::MenuItem2Click)->setObjectName(QStringLiteral("MenuItem2"));
    PopupMenu2->addAction(QStringLiteral("Reset Griglia"), this, &EditorDocumento::MenuItem3Click)->setObjectName(QStringLiteral("MenuItem3"));
    DBGrid3->setPopupMenu(PopupMenu2);

    connect(spdEliminaPiccolo, &QToolButton::clicked, this, &EditorDocumento::spdEliminaPiccoloClick);
    connect(spdInserisciPiccolo, &QToolButton::clicked, this, &EditorDocumento::spdInserisciPiccoloClick);
    connect(spdModificaPiccolo, &QToolButton::clicked, this, &EditorDocumento::spdModificaPiccoloClick);
    // A double click on an instalment does what "Modifica" does.
    connect(DBGrid3, &ui::DBGrid::doubleClicked, this, &EditorDocumento::spdModificaPiccoloClick);
    connect(DBGrid3, &ui::DBGrid::titleClicked, this, &EditorDocumento::DBGrid3TitleClick);
    // Only the bank's pick is connected. The payment method's pick is left to the kind; only its
    // clearing is handled here.
    connect(DBLookupComboBox4, &ui::DBLookupComboBox::picked, this, &EditorDocumento::DBLookupComboBox4Click);
    connect(DBLookupComboBox4, &ui::DBLookupComboBox::cleared, this, &EditorDocumento::DBLookupComboBox4KeyDown);
    connect(DBLookupComboBox6, &ui::DBLookupComboBox::cleared, this, &EditorDocumento::DBLookupComboBox6KeyDown);
    return p;
}

void EditorDocumento::showEvent(QShowEvent *e)
{
    // Stored only when its detail can show it, so no instalment is made that nobody fills.
    if (spdInserisciPiccolo) abilitaSeCreata({spdInserisciPiccolo, spdModificaPiccolo}, "frmScadenziarioDettaglio");
    DetailForm::showEvent(e);
}

void EditorDocumento::mostraScadenza(bool nuova)
{
    // Without the instalment detail form, nothing is shown.
    QWidget *dettaglio = creata("frmScadenziarioDettaglio");
    if (!dettaglio) return;
    // The instalment detail serves customers and suppliers: it names this document's party.
    const QString &parte = documenti::tipoDocumento(m_tipo.documento).parte;
    // Any party other than "Fornitore" shows the customers' lookup.
    const bool fornitore = parte == QLatin1String("Fornitore");
    // The label and lookups are found by name; any the detail lacks are skipped.
    if (auto *l = dettaglio->findChild<QLabel *>(QStringLiteral("Label2"))) l->setText(parte);
    if (auto *w = dettaglio->findChild<QWidget *>(QStringLiteral("LookFornitori"))) w->setVisible(fornitore);
    if (auto *w = dettaglio->findChild<QWidget *>(QStringLiteral("LookClienti"))) w->setVisible(!fornitore);
    mostraModale(dettaglio, nuova);
}

void EditorDocumento::spdInserisciPiccoloClick()
{
    // The detail form is checked before storing, so no instalment is added that cannot then be
    // opened.
    if (!creata("frmScadenziarioDettaglio")) return;
    const documenti::TipoDocumento &k = documenti::tipoDocumento(m_tipo.documento);
    // The new instalment's type and party column come from the kind's declaration. It opens as
    // new, with "Annulla".
    if (nuovaScadenza(this, k.tipoRata, k.colonnaParte)) mostraScadenza(true);
}

void EditorDocumento::spdModificaPiccoloClick()
{
    // "Modifica" needs at least one instalment to be current.
    if (form_DB->TableFatturaScadenze->recordCount() < 1) return;
    mostraScadenza(false);
}

void EditorDocumento::spdEliminaPiccoloClick() { eliminaScadenzaCorrente(this); }

// Sorts the instalments' table query by the clicked column, descending when the current sort is
// ascending.
void EditorDocumento::DBGrid3TitleClick(const QString &campo) { ordinaPerColonna(form_DB->TableFatturaScadenze, campo); }

void EditorDocumento::MenuItem1Click() { salvaLayoutGriglia(DBGrid3, m_layoutScadenze); }

void EditorDocumento::MenuItem2Click() { eliminaColonnaGriglia(DBGrid3); }

void EditorDocumento::MenuItem3Click() { resetLayoutGriglia(DBGrid3, m_layoutScadenze); }

void EditorDocumento::DBLookupComboBox4Click() { cambiaBanca(); }

// The bank's clearing goes through the same save as a pick, with the bank emptied on every
// instalment.
void EditorDocumento::DBLookupComboBox4KeyDown() { cambiaBanca(true); }

// The payment method's clearing re-makes the schedule (svuotaPagamento). A pick is handled by the
// kind.
void EditorDocumento::DBLookupComboBox6KeyDown() { svuotaPagamento(); }

} // namespace forms
