/*
 * The shared editor of purchase documents, built on forms::EditorDocumento from a purchase kind
 * (TipoAcquisto) that documentoAcquisto turns into the frame's declaration. The constructor lays
 * out the header page, then the rows page, then hooks focus-leave checks on number, date,
 * progressive and withholding. Every header action reads and writes the frame's dataset() in
 * place: picking a supplier copies its name, id and payment method and resaves the instalments,
 * while the duplicate checks only warn. apri positions that dataset on an id before showing, and
 * the rows page refuses to open until number and progressive are filled.
 */
#include "EditorAcquisto.h"

#include "ImmagineDocumento.h"
#include "common/GridLayouts.h"
#include "common/RecordHelpers.h"
#include "core/Clock.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/DatiCollegati.h"
#include "forms/Family.h"
#include "forms/Impaginazione.h"
#include "forms/ListForm.h"
#include "forms/Registro.h"
#include "purchases/services/Fatture.h"
#include "purchases/services/Numerazione.h"
#include "forms/PagineDocumento.h"
#include "forms/SalvataggioRighe.h"
#include "documenti/services/Scadenze.h"
#include "documenti/services/SalvaRighe.h"
#include "documenti/services/Totali.h"
#include "db/Cifre.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/EditingHelper.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace acquisti {

namespace {


// The frame's declaration of a purchase kind: its instalments, payment method, cash-book row
// and rows page.
forms::EditorDocumento::Tipo documentoAcquisto(EditorAcquisto::TipoAcquisto t)
{
    // d refers into t, which is a copy taken by value, so every change below lands in the
    // declaration returned at the end.
    forms::EditorDocumento::Tipo &d = t.documento;
    d.scadenze = forms::scadenzeDocumento();
    const documenti::TipoDocumento &k = documenti::tipoDocumento(d.documento);
    d.pagamento = forms::pagamentoDocumento(k.documento, k.nome);
    // Instalments and payment method come from the declaration of the document kind the frame
    // carries, looked up once through documenti::tipoDocumento.
    d.testataAperta = true;
    // The default columns apply only when the kind declares none; each entry gives the field, its
    // heading and width, so "Descrizione" is headed "Articolo" and is the widest at 295.
    if (d.righe.colonne.isEmpty())
        d.righe.colonne = {{QStringLiteral("Descrizione"), QStringLiteral("Articolo"), 295},
                           {QStringLiteral("um"), QStringLiteral("Quantita"), 74},
                           {QStringLiteral("ValoreUnitario"), QStringLiteral("Valore Unitario"), 104},
                           {QStringLiteral("Sconto"), QStringLiteral("Sconto"), 44},
                           {QStringLiteral("TotaleImponibile"), QStringLiteral("Imponibile"), 93},
                           {QStringLiteral("AliquotaIva"), QStringLiteral("Iva"), 40},
                           {QStringLiteral("PrezzoCompleto"), QStringLiteral("Prezzo Finale"), 85},
                           {QStringLiteral("Imputazione"), QStringLiteral("Imputazione"), 78},
                           {QStringLiteral("Note"), QStringLiteral("Note"), 139}};
    forms::EditorDocumento::PaginaRighe &p = d.paginaRighe;
    p.riquadro = false;
    // The order is the toolbar's order: delete, add, transport costs, collection costs, edit. The
    // names "SpeedButton9" and "SpeedButton3" are the ones creaPaginaRighe later asks r.pulsante
    // for, so they must stay in step.
    p.pulsanti = {forms::pulsanteElimina(),
                  forms::pulsanteAggiungi(QStringLiteral("spdInserisciDett"), QStringLiteral("Aggiungi"), "document-new",
                                          QStyle::SP_FileIcon),
                  forms::pulsanteSpeseTrasporto(QStringLiteral("SpeedButton9")),
                  forms::pulsanteSpeseIncasso(QStringLiteral("SpeedButton3")),
                  {QStringLiteral("spdAvantiDett"), QStringLiteral("Modifica"), QStringLiteral("Modifica il record corrente"),
                   "document-properties", QStyle::SP_FileDialogDetailedView}};
    // For the invoice kind this gives "frmCarico_DBGrid1", the layout key the form registers for
    // its rows grid.
    p.chiaveLayout = t.nome + QStringLiteral("_DBGrid1");
    p.ordinaPerInserimento = t.ordinaPerInserimento;
    p.ordinaDescrizione = t.ordinaDescrizione;
    p.editorRiga = t.editorRiga;
    return d;
}

// A null field gives an invalid QDate, which the duplicate checks receive as it is instead of a
// date.
QDate dataDi(db::Query *q, const char *campo)
{
    const db::Field f = q->fieldByName(QLatin1String(campo));
    return f.isNull() ? QDate() : f.asDateTime().date();
}

} // namespace

// The base is built before m_tipo whatever the initialiser order, so documentoAcquisto gets its
// copy of tipo while tipo is still whole, and only then is tipo moved into the member.
EditorAcquisto::EditorAcquisto(TipoAcquisto tipo, QWidget *parent)
    : forms::EditorDocumento(documentoAcquisto(tipo), parent),
      m_tipo(std::move(tipo))
{
    // DBEdit9Exit calls both hooks without checking them, so a kind that leaves them empty gets
    // the shared purchase versions here.
    if (!m_tipo.stessoProgressivo) m_tipo.stessoProgressivo = acquisti::stessoProgressivo;
    if (!m_tipo.avvisoProgressivo) m_tipo.avvisoProgressivo = acquisti::avvisoProgressivo;
    aggiungiInBarra({creaPrimaNota()});

    // Header first, then rows: the header ends up as tab 0, which PageControl1Change relies on
    // when it sends the user back.
    creaTestata();
    aggiungiPagina(QStringLiteral("TabSheet2"), QStringLiteral("   Righe   "));
    creaPaginaRighe();
    // The rows page is reached only once the document has its number and progressive.
    connect(PageControl1, &QTabWidget::currentChanged, this, &EditorAcquisto::PageControl1Change);
    completa();
    // Withholding, taxable, tax, total and split VAT are handled as amounts by the editing helper.
    for (ui::DBEdit *w : {DBEdit7, DBEdit5, DBEdit4, DBEdit1, DBEditIvaScissione}) m_editing->markAmountField(w);
    // Figures the user reads, never types: no field of the record's editing.
    m_editing->release(EditNettoAPagare);
    // Number, date, progressive and withholding are watched so eventFilter can run their checks
    // when the user leaves them.
    for (QWidget *w : {static_cast<QWidget *>(DBEdit2), static_cast<QWidget *>(DBEdit3), static_cast<QWidget *>(DBEdit9),
                       static_cast<QWidget *>(DBEdit7)})
        w->installEventFilter(this);
    resize(1100, 640);
}

void EditorAcquisto::creaTestata()
{
    // Each aggiungiEdit or aggiungiCheck below appends a row to this page's form layout, so the
    // call order is the order on screen.
    QWidget *pagina = aggiungiPagina(QStringLiteral("TabSheet1"), QStringLiteral("   Testata   "));
    DBEdit9 = aggiungiEdit(QStringLiteral("DBEdit9"), QStringLiteral("Progressivo"), QStringLiteral("ProgressivoCarico"));
    DBEdit10 = aggiungiEdit(QStringLiteral("DBEdit10"), QStringLiteral("Data Registrazione"), QStringLiteral("DataRegistrazione"));
    DBCheckBox2 = aggiungiCheck(QStringLiteral("DBCheckBox2"), QStringLiteral("importato da xml"), QStringLiteral("ImportatoXml"));
    DBEdit2 = aggiungiEdit(QStringLiteral("DBEdit2"), QStringLiteral("N° Fattura"), QStringLiteral("NumeroCarico"));
    DBEdit3 = aggiungiEdit(QStringLiteral("DBEdit3"), QStringLiteral("Data"), QStringLiteral("Data"));
    DBEdit8 = aggiungiEdit(QStringLiteral("DBEdit8"), QStringLiteral("Immagine"), QStringLiteral("Immagine"));
    // The image path edit gets a row of its own with the browse, scan and view buttons beside it.
    QHBoxLayout *immagine = forms::rigaAccanto(pagina, DBEdit8);
    SpeedButton15 = ui::toolButton(this, QStringLiteral("SpeedButton15"), QString(), QStringLiteral("Cerca l'immagine della fattura"),
                                   "document-open", QStyle::SP_DirOpenIcon);
    forms::piccolo(SpeedButton15);
    Button6 = new QPushButton(QStringLiteral("Scanner"), this);
    Button6->setObjectName(QStringLiteral("Button6"));
    Button7 = new QPushButton(QStringLiteral("Vedi"), this);
    Button7->setObjectName(QStringLiteral("Button7"));
    // With autoDefault off, neither button becomes the default button that Enter would press while
    // typing in a field.
    for (QPushButton *b : {Button6, Button7}) b->setAutoDefault(false);
    immagine->addWidget(SpeedButton15);
    immagine->addWidget(Button6);
    immagine->addWidget(Button7);

    DBLookupComboBox10 = aggiungiLookup(QStringLiteral("DBLookupComboBox10"), QStringLiteral("Autista"), QStringLiteral("Personale_ID"),
                                        form_DB->SourcePersonale, QStringLiteral("ID"), QStringLiteral("Personale"));
    // The lookup comes back with its edit and add buttons, which open the "frmVetture" form.
    const auto vettura = aggiungiLookup(QStringLiteral("DBLookupComboBox5"), QStringLiteral("Vettura"), QStringLiteral("Vettura_ID"),
                                        form_DB->SourceVetture, QStringLiteral("Id"), QStringLiteral("Targa"),
                                        {QStringLiteral("frmVetture"),
                                         {QStringLiteral("SpeedButton11"), QStringLiteral("Modifica la vettura")},
                                         {QStringLiteral("SpeedButton10"), QStringLiteral("Aggiungi una vettura")}});
    DBLookupComboBox5 = vettura.lookup;
    SpeedButton11 = vettura.modifica;
    SpeedButton10 = vettura.aggiungi;

    // gruppoPagamenti creates the payment group and fills this pointer with its form layout.
    QFormLayout *pagamenti = nullptr;
    // 8454016 as the office knows it: light green.
    GroupBox1 = gruppoPagamenti(pagina, QColor(128, 255, 128), pagamenti);
    const auto fornitore = aggiungiLookup(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Fornitore"), QStringLiteral("Fornitore_ID"),
                                          form_DB->Source9, QStringLiteral("Id"), QStringLiteral("Fornitore"),
                                          {QStringLiteral("Fornitori"),
                                           {QStringLiteral("SpeedButton4"), QStringLiteral("Modifica il fornitore")},
                                           {QStringLiteral("SpeedButton2"), QStringLiteral("Aggiungi un fornitore")}});
    // The supplier row, added last to the page, is moved into the payments group.
    forms::spostaUltimaRiga(pagina, pagamenti);
    DBLookupComboBox2 = fornitore.lookup;
    SpeedButton4 = fornitore.modifica;
    SpeedButton2 = fornitore.aggiungi;
    // The search button joins the supplier lookup's row, after its edit and add buttons.
    SpeedButton8 = ui::toolButton(fornitore.lookup->parentWidget(), QStringLiteral("SpeedButton8"), QString(),
                                  QStringLiteral("Cerca il fornitore nell'elenco"), "edit-find", QStyle::SP_FileDialogContentsView);
    qobject_cast<QHBoxLayout *>(fornitore.lookup->parentWidget()->layout())->addWidget(SpeedButton8);
    // The first block describes the payment-method lookup and its buttons, the second the
    // instalments grid (column widths, tooltip, button names, layout key); assegna hands back the
    // four buttons created.
    aggiungiPagamenti(
        pagina, pagamenti,
        {QStringLiteral("Mod. Pagam."), QStringLiteral("SpeedButton1"), QStringLiteral("SpeedButton5"), QStringLiteral("SpeedButton6"),
         QStringLiteral("SpeedButton7"), true},
        // "Operazione" narrower than its usual 360: in the right half of a 1024x768 window the
        // due date and the amount (as wide as the largest one, see ui::DBGrid) show without
        // scrolling.
        {{140, 80, 100},
         QStringLiteral("Modifica e visualizza le date relative alla scadenza dei pagamenti"),
         {QStringLiteral("spdEliminaPiccolo"), QStringLiteral("spdInserisciPiccolo"), QStringLiteral("spdModificaPiccolo")},
         m_tipo.nome + QStringLiteral("_DBGrid3")})
        .assegna(SpeedButton1, SpeedButton5, SpeedButton6, SpeedButton7);
    auto *campi = qobject_cast<QFormLayout *>(pagina->layout());
    // Remembers where the group's row lands, so it can be taken out again once the totals are
    // placed.
    const int rigaPagamenti = campi->rowCount();
    aggiungiRiga(QString(), GroupBox1);

    DBEdit7 = aggiungiEdit(QStringLiteral("DBEdit7"), QStringLiteral("Ritenuta d'acconto"), QStringLiteral("RitenutaAcconto"));
    DBEdit5 = aggiungiEdit(QStringLiteral("DBEdit5"), QStringLiteral("Totale Imponibile"), QStringLiteral("TotImponibile"));
    DBEdit4 = aggiungiEdit(QStringLiteral("DBEdit4"), QStringLiteral("Totale Imposta"), QStringLiteral("TotImposta"));
    DBEdit1 = aggiungiEdit(QStringLiteral("DBEdit1"), QStringLiteral("Totale Fattura"), QStringLiteral("TotFattura"));
    // The invoice total's label is shown in red.
    if (auto *f = qobject_cast<QFormLayout *>(pagina->layout()))
        if (auto *etichetta = qobject_cast<QLabel *>(f->labelForField(DBEdit1))) etichetta->setStyleSheet(QStringLiteral("color: red;"));
    DBEditIvaScissione = aggiungiEdit(QStringLiteral("DBEditIvaScissione"), QStringLiteral("IVA in scissione"), QStringLiteral("IvaScissione"));
    // The net amount is not bound to any field; only mostraScissione writes it.
    EditNettoAPagare = new QLineEdit(this);
    EditNettoAPagare->setObjectName(QStringLiteral("EditNettoAPagare"));
    aggiungiRiga(QStringLiteral("Netto a pagare"), EditNettoAPagare);
    // Through the field's own link, which decides whether its box is editable.
    DBEditIvaScissione->setReadOnly(true);
    EditNettoAPagare->setReadOnly(true);
    // Each box and its label go into m_scissione so mostraScissione shows or hides them together;
    // a missing label is stored as null and skipped there.
    for (QLineEdit *e : {static_cast<QLineEdit *>(DBEditIvaScissione), EditNettoAPagare}) {
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(DBEdit1->alignment());
        m_scissione << e;
        if (auto *f = qobject_cast<QFormLayout *>(pagina->layout())) m_scissione << f->labelForField(e);
    }
    DBEdit6 = aggiungiEdit(QStringLiteral("DBEdit6"), QStringLiteral("Note"), QStringLiteral("Note"));
    // The button stays hidden; its check runs from eventFilter when the number or the date is
    // left.
    Button1 = new QPushButton(QStringLiteral("controlloFattura"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->hide();
    // Two columns, so the header fits a small screen: the document on the left, the payments
    // on the right.
    const QFormLayout::TakeRowResult r = campi->takeRow(rigaPagamenti);
    // takeRow hands the layout items to the caller; deleting them frees only the items, while
    // GroupBox1 itself survives and is added back as the last row.
    delete r.labelItem;
    delete r.fieldItem;
    campi->addRow(GroupBox1);
    // rowCount() - 1 is the index of the group just re-added.
    forms::dueColonne(pagina, campi->rowCount() - 1);

    for (QToolButton *b : {SpeedButton2, SpeedButton4, SpeedButton8, SpeedButton1, SpeedButton5, SpeedButton6, SpeedButton7,
                           SpeedButton10, SpeedButton11})
        forms::piccolo(b);
    // The progressive accepts digits only, and the four totals accept numbers with their own flag.
    forms::soloNumeri(DBEdit9, false, false);
    for (QLineEdit *e : {static_cast<QLineEdit *>(DBEdit7), static_cast<QLineEdit *>(DBEdit5), static_cast<QLineEdit *>(DBEdit4),
                         static_cast<QLineEdit *>(DBEdit1)})
        forms::soloNumeri(e, true);

    // The save's checks, in this order, each on what its control shows.
    richiesto(DBEdit3, QStringLiteral("Attenzione manca la data"));
    richiesto(DBEdit2, QStringLiteral("Attenzione manca il numero di fattura"));
    richiesto(DBEdit10, QStringLiteral("Attenzione manca la data di registrazione"));
    richiesto(DBEdit9, QStringLiteral("Attenzione manca il numero Progressivo"));
    richiesto(DBLookupComboBox2, QStringLiteral("Attenzione manca il Fornitore della fattura"));
    richiesto(DBLookupComboBox6, QStringLiteral("Attenzione manca la Modalità di pagamento"));

    connect(SpeedButton15, &QToolButton::clicked, this, &EditorAcquisto::SpeedButton15Click);
    connect(Button6, &QPushButton::clicked, this, &EditorAcquisto::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &EditorAcquisto::Button7Click);
    connect(Button1, &QPushButton::clicked, this, &EditorAcquisto::Button1Click);
    connect(SpeedButton8, &QToolButton::clicked, this, &EditorAcquisto::SpeedButton8Click);
    // Picking a supplier copies its data into the header; clearing the box empties both the
    // supplier's id and its name.
    connect(DBLookupComboBox2, &ui::DBLookupComboBox::picked, this, &EditorAcquisto::DBLookupComboBox2Click);
    connect(DBLookupComboBox2, &ui::DBLookupComboBox::cleared, this, &EditorAcquisto::DBLookupComboBox2KeyDown);
    connect(DBLookupComboBox6, &ui::DBLookupComboBox::picked, this, &EditorAcquisto::DBLookupComboBox6Click);
    // Driver and vehicle need no copying: picking or clearing them only marks the record as
    // changed.
    for (ui::DBLookupComboBox *l : {DBLookupComboBox10, DBLookupComboBox5}) {
        connect(l, &ui::DBLookupComboBox::picked, this, [this] { DatiModificati = true; });
        connect(l, &ui::DBLookupComboBox::cleared, this, [this] { DatiModificati = true; });
    }
    connect(DBCheckBox2, &QCheckBox::clicked, this, [this] { DatiModificati = true; });
    db::Query *testata = dataset();
    // The split-VAT view follows every move, reset, open and field change of the header dataset.
    for (auto segnale : {&db::Query::currentChanged, &db::Query::layoutReset, &db::Query::afterOpen})
        connect(testata, segnale, this, &EditorAcquisto::mostraScissione);
    connect(testata, &db::Query::fieldChanged, this, &EditorAcquisto::mostraScissione);
    // At construction the editor is still hidden, so this call returns at once; showEvent repeats
    // it once the editor is shown.
    mostraScissione();
}

void EditorAcquisto::mostraScissione()
{
    // A hidden editor shows nothing: it reads no row of the shared dataset (a list given back its
    // rows would be read again whole). Shown, it looks again.
    if (!isVisible()) return;
    db::Query *q = dataset();
    const documenti::TipoDocumento &tipo = dichiarazione();
    common::Decimale scissa, dovuto;
    // With the dataset closed or empty, or a kind that declares no split-VAT total, both figures
    // stay as constructed, so the net shows that value and the split-VAT boxes hide.
    if (q->isActive() && !q->isEmpty() && !tipo.totali.ivaScissa.isEmpty()) {
        const documenti::CifreTestata cifre = documenti::cifreTestata(*q, tipo);
        scissa = cifre.ivaScissa;
        // The net due comes from the document kind's own rule applied to the header's figures, not
        // from a subtraction done here.
        dovuto = documenti::dovuto(tipo, cifre);
    }
    EditNettoAPagare->setText(db::testoImporto(dovuto.toDouble()));
    // The split-VAT box, the net box and their labels show only when the split VAT is not zero.
    for (QWidget *w : m_scissione)
        if (w) w->setVisible(!scissa.isZero());
}

void EditorAcquisto::creaPaginaRighe()
{
    const Righe r = EditorDocumento::creaPaginaRighe();
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Found by the object names given in documentoAcquisto's button list.
    SpeedButton9 = r.pulsante(QStringLiteral("SpeedButton9"));
    SpeedButton3 = r.pulsante(QStringLiteral("SpeedButton3"));
    // DBGrid1 is only another name for the frame's rows grid.
    DBGrid1 = grigliaRighe;
    QFont grassetto = DBGrid1->horizontalHeader()->font();
    grassetto.setBold(true);
    DBGrid1->horizontalHeader()->setFont(grassetto);
    connect(spdInserisciDett, &QToolButton::clicked, this, &EditorAcquisto::spdInserisciDettClick);
    connect(SpeedButton9, &QToolButton::clicked, this, &EditorAcquisto::SpeedButton9Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &EditorAcquisto::SpeedButton3Click);
}

// Returns 0 when no header row has the id, otherwise whatever mostra returns.
int EditorAcquisto::apri(qint64 id, bool nuovo)
{
    db::Query *q = dataset();
    if (!q->isActive()) q->open();
    // When the current row already is the document, nothing moves. Otherwise the loaded rows are
    // searched first, and a requery follows only when that fails, so an invoice inserted elsewhere
    // since the open is found on the second try.
    if (idDocumento() != id && !q->locate(QStringLiteral("ID"), id)) {
        q->requery();
        if (!q->locate(QStringLiteral("ID"), id)) return 0;
    }
    // Rows and instalments are reread so they follow the header row just reached.
    righe->rileggi();
    if (scadenze) scadenze->rileggi();
    // A new document counts as changed from the start, and any earlier failed save is forgotten.
    DatiModificati = nuovo;
    SalvataggioFallito = false;
    return mostra(nuovo);
}

void EditorAcquisto::showEvent(QShowEvent *e)
{
    // Buttons that reach forms not in this program yet stay off.
    abilitaSeCreata({SpeedButton2, SpeedButton4, SpeedButton8}, "Fornitori");
    abilitaSeCreata({SpeedButton1, SpeedButton5}, "frmGrigliaBanche");
    abilitaSeCreata({SpeedButton6, SpeedButton7}, "frmModPagam");
    abilitaSeCreata({SpeedButton10, SpeedButton11}, "frmVetture");
    forms::EditorDocumento::showEvent(e);
    // Repeated after the base class has shown the editor, because while hidden mostraScissione
    // returned at once.
    mostraScissione();
}

bool EditorAcquisto::eventFilter(QObject *watched, QEvent *e)
{
    // Only when the user leaves a watched box: number or date run the duplicate check if the kind
    // asks for it, the progressive runs its own check, and the withholding recalculates the totals
    // only after a change and only for kinds that want it. Every event is still passed on to the
    // base class.
    if (ui::uscitaUtente(e)) {
        if ((watched == DBEdit2 || watched == DBEdit3) && m_tipo.controllaDuplicati) Button1Click();
        else if (watched == DBEdit9) DBEdit9Exit();
        else if (watched == DBEdit7 && DatiModificati && m_tipo.ricalcolaRitenuta) RicalcolaTotaliCarico();
    }
    return forms::EditorDocumento::eventFilter(watched, e);
}

// An empty argument to aggiornaDocumento recalculates the document with nothing else changed.
void EditorAcquisto::RicalcolaTotaliCarico() { aggiornaDocumento({}); }

bool EditorAcquisto::salvaConScadenze()
{
    // The result is the save's own; putting the header back into edit afterwards does not change
    // it.
    const bool salvato = cambiaPagamento();
    // The header stays open for editing.
    db::Query *testata = dataset();
    if (!testata->isEmpty() && !testata->isEditing()) testata->edit();
    return salvato;
}

void EditorAcquisto::DBLookupComboBox2Click()
{
    // The supplier comes from the current row of form_DB->Table9, which the lookup or
    // SpeedButton8Click has positioned.
    db::Query *q = dataset();
    db::Query *fornitori = form_DB->Table9;
    if (q->isEmpty()) return;
    // updateRecord pushes what the controls show into the record before any field is read or
    // written.
    Q_EMIT q->updateRecord();
    if (!q->isEditing()) q->edit();
    // Without a supplier row, or with a null Id, only the supplier name is cleared; no check, copy
    // or save follows.
    if (fornitori->isEmpty() || fornitori->fieldByName(QStringLiteral("Id")).isNull()) {
        q->fieldByName(QStringLiteral("Fornitore")).clear();
        DatiModificati = true;
        return;
    }
    q->fieldByName(QStringLiteral("Fornitore")).setAsString(fornitori->fieldByName(QStringLiteral("Fornitore")).asString());
    const qint64 fornitore = fornitori->fieldByName(QStringLiteral("Id")).asLargeInt();
    q->fieldByName(QStringLiteral("Fornitore_ID")).setAsInteger(fornitore);
    // The number-per-supplier check runs only when both number and date are typed. A database
    // error is reported, and the rest of the pick still goes on.
    if (m_tipo.controllaDuplicati && !DBEdit2->text().isEmpty() && !DBEdit3->text().isEmpty()) {
        const QString numero = q->fieldByName(QStringLiteral("NumeroCarico")).asString();
        try {
            const int quanti = stessoNumeroDelFornitore(form_DB->Connessione, idDocumento(), numero, dataDi(q, "Data"), fornitore);
            if (quanti > 0) {
                const Avviso a = avvisoNumeroDelFornitore(numero, quanti);
                forms::avvisa(this, a.testo, a.titolo);
            }
        } catch (const db::DbError &e) {
            ui::reportDbError(e, this);
        }
    }
    // The supplier's payment method replaces the document's only when it is set and not 0;
    // otherwise the document keeps its own.
    const db::Field pagamento = fornitori->fieldByName(QStringLiteral("Pagamento_ID"));
    if (!pagamento.isNull() && pagamento.asLargeInt() != 0)
        q->fieldByName(QStringLiteral("ModPagamento_Id")).setAsInteger(pagamento.asLargeInt());
    // Saving now regenerates the instalments for the new supplier and payment method.
    salvaConScadenze();
    DatiModificati = true;
}

void EditorAcquisto::DBLookupComboBox2KeyDown()
{
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("Fornitore_ID")).clear();
    q->fieldByName(QStringLiteral("Fornitore")).clear();
    DatiModificati = true;
}

void EditorAcquisto::SpeedButton8Click()
{
    // Without the supplier list form, or without a header row, nothing happens.
    auto *lista = qobject_cast<forms::ListForm *>(forms::creata("Fornitori"));
    if (!lista || dataset()->isEmpty()) return;
    // The list offers only suppliers that are not cancelled and returns the chosen Id, or nothing
    // when cancelled.
    const std::optional<qint64> scelto = lista->scegli(QStringLiteral("Annullato = 0"), QStringLiteral("Id"));
    // The supplier table's filter is emptied whatever the choice; the pick goes on as a lookup
    // click only when the chosen Id is found.
    form_DB->Table9->setFilter(QString());
    if (scelto && form_DB->Table9->locate(QStringLiteral("Id"), *scelto)) DBLookupComboBox2Click();
}

void EditorAcquisto::DBLookupComboBox6Click()
{
    // Changed is set both before and after the save, so the record still counts as changed once
    // the new payment method's instalments are written.
    DatiModificati = true;
    salvaConScadenze();
    DatiModificati = true;
}

void EditorAcquisto::Button1Click()
{
    // Skipped in history mode, with no header row, or when number or date is blank.
    if (ModalitaStorico) return;
    db::Query *q = dataset();
    if (q->isEmpty() || DBEdit2->text().isEmpty() || DBEdit3->text().isEmpty()) return;
    Q_EMIT q->updateRecord();
    const QString numero = q->fieldByName(QStringLiteral("NumeroCarico")).asString();
    try {
        // Counts documents with the same number and date, passing this document's id. A positive
        // count only warns and never blocks the save.
        const int quanti = stessoNumeroEData(form_DB->Connessione, idDocumento(), numero, dataDi(q, "Data"));
        if (quanti > 0) {
            const Avviso a = avvisoNumeroEData(numero, quanti);
            forms::avvisa(this, a.testo, a.titolo);
        }
    } catch (const db::DbError &e) {
        ui::reportDbError(e, this);
    }
}

void EditorAcquisto::DBEdit9Exit()
{
    db::Query *q = dataset();
    // A blank box or a null field after updateRecord means there is nothing to check.
    if (q->isEmpty() || DBEdit9->text().isEmpty()) return;
    Q_EMIT q->updateRecord();
    const db::Field progressivo = q->fieldByName(QStringLiteral("ProgressivoCarico"));
    if (progressivo.isNull()) return;
    try {
        // The progressive is checked against the registration date through the kind's own hook, so
        // another purchase kind can number differently.
        const int quanti =
            m_tipo.stessoProgressivo(form_DB->Connessione, idDocumento(), progressivo.asLargeInt(), dataDi(q, "DataRegistrazione"));
        if (quanti > 0) {
            const Avviso a = m_tipo.avvisoProgressivo(progressivo.asLargeInt(), quanti);
            forms::avvisa(this, a.testo, a.titolo);
        }
    } catch (const db::DbError &e) {
        ui::reportDbError(e, this);
    }
}

void EditorAcquisto::impostaImmagine(const QString &percorso)
{
    db::Query *q = dataset();
    // An empty path, as a cancelled file dialog gives, leaves the record untouched.
    if (q->isEmpty() || percorso.isEmpty()) return;
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("Immagine")).setAsString(percorso);
    DatiModificati = true;
}

void EditorAcquisto::SpeedButton15Click()
{
    // Only the path is kept: the file itself is neither copied nor converted.
    impostaImmagine(ui::Dialogs::instance().openFile(this, QString(), QString(), filtroImmagini()));
}

void EditorAcquisto::Button6Click()
{
    const QImage scansione = scansiona(this);
    if (scansione.isNull()) return;
    // The scan is kept in Image1 even if the save below is cancelled or fails.
    Image1 = scansione;
    const QString nome = ui::Dialogs::instance().saveFile(this, QString(), QString(), filtroImmagini());
    if (nome.isEmpty()) return;
    // What is stored is the path salvaScansione returns, which may differ from the name typed; an
    // empty return means the file was not written.
    const QString percorso = salvaScansione(Image1, nome);
    if (percorso.isEmpty()) {
        ui::showError(QStringLiteral("Attenzione non è stato possibile salvare l'immagine: ") + nome, forms::kErrore, this);
        return;
    }
    impostaImmagine(percorso);
}

void EditorAcquisto::Button7Click()
{
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    Q_EMIT q->updateRecord();
    const QString percorso = q->fieldByName(QStringLiteral("Immagine")).asString();
    // A non-empty warning from avvisoImmagine stops the opening, and the warning is shown instead.
    const QString avviso = avvisoImmagine(percorso);
    if (!avviso.isEmpty()) {
        forms::avvisa(this, avviso, forms::kErrore);
        return;
    }
    ui::Launcher::instance().open(percorso);
}

// ---------------------------------------------------------------- rows

void EditorAcquisto::nuovaRiga(TipoRiga tipo)
{
    const qint64 id = idDocumento();
    // A document with no positive id gets no rows, nor does a kind without a row factory. The
    // factory runs inside aggiungiRigaNuova, which then opens the kind's row editor.
    if (id <= 0 || !m_tipo.nuovaRiga) return;
    aggiungiRigaNuova([&] { return m_tipo.nuovaRiga(form_DB->Connessione, id, tipo); }, editorRiga());
}

// The three add buttons differ only in the kind of row they create: article, transport costs or
// collection costs.
void EditorAcquisto::spdInserisciDettClick() { nuovaRiga(TipoRiga::Articolo); }

void EditorAcquisto::SpeedButton9Click() { nuovaRiga(TipoRiga::SpeseTrasporto); }

void EditorAcquisto::SpeedButton3Click() { nuovaRiga(TipoRiga::SpeseIncasso); }

void EditorAcquisto::DBGrid1TitleClick(const QString &campo) { titoloRighe(campo); }

// ---------------------------------------------------------------- ways out

bool EditorAcquisto::eliminaInserimento()
{
    // The whole document goes through its service, whoever opened the editor.
    const qint64 id = idDocumento();
    try {
        // Without a positive id, or for a kind with no delete hook, nothing is deleted, yet the
        // rereads below still run and the result is true.
        if (id > 0 && m_tipo.elimina) m_tipo.elimina(form_DB->Connessione, id);
    } catch (const db::DbError &e) {
        // Nothing was deleted: the document stays open as it is.
        ui::reportDbError(e, this);
        return false;
    }
    // The header is requeried and rows and instalments reread, so the editor no longer shows the
    // deleted document.
    dataset()->requery();
    righe->rileggi();
    if (scadenze) scadenze->rileggi();
    return true;
}

void EditorAcquisto::PageControl1Change()
{
    // Only leaving the header (tab 0) for another tab is checked.
    if (!PageControl1 || PageControl1->currentIndex() <= 0) return;
    QString messaggio;
    // The number is checked before the progressive. With number "123" and an empty progressive,
    // the progressive message is the one shown.
    if (DBEdit2->text().isEmpty())
        messaggio = QStringLiteral("Attenzione: Prima di inserire le righe è necessario salvare il numero di ") + m_tipo.documentoNelMessaggio
                    + QStringLiteral("!!!");
    else if (DBEdit9->text().isEmpty())
        messaggio = QStringLiteral("Attenzione: Prima di inserire le righe è necessario salvare il numero progressivo !!!");
    if (messaggio.isEmpty()) return;
    forms::avvisa(this, messaggio, QStringLiteral("Messaggio di Avviso!!"));
    // Switching back to the header would fire this slot again; the blocker keeps that from
    // happening.
    const QSignalBlocker quiet(PageControl1);
    PageControl1->setCurrentIndex(0);
}

} // namespace acquisti

#include "moc_EditorAcquisto.cpp"
