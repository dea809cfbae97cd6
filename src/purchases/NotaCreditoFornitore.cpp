#include "NotaCreditoFornitore.h"

#include "GrigliaNoteCreditoFornitori.h"
#include "ImmagineDocumento.h"
#include "ModificaNotaCreditoFornitoreRighe.h"
#include "common/GridLayouts.h"
#include "common/RecordHelpers.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/DatiCollegati.h"
#include "forms/Family.h"
#include "forms/Impaginazione.h"
#include "forms/ListForm.h"
#include "forms/Registro.h"
#include "purchases/services/NoteCredito.h"
#include "sales/PagineDocumento.h"
#include "sales/services/PreventiFattura.h"
#include "sales/services/Scadenze.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBText.h"
#include "widgets/EditingHelper.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using forms::creata;

const QString kErrore = QStringLiteral("Messaggio di errore");
const QString kId = QStringLiteral("Id");
const QString kIdx = QStringLiteral("IDX");
const QString kGrigliaRighe = QStringLiteral("frmNotaCreditoFornitore_DBGrid1");
const QString kGrigliaScadenze = QStringLiteral("frmNotaCreditoFornitore_DBGrid3");

forms::EditorDocumento::Tipo tipoNotaCreditoFornitore()
{
    forms::EditorDocumento::Tipo t;
    t.dettaglio.nome = QStringLiteral("frmNotaCreditoFornitore");
    t.dettaglio.titolo = QStringLiteral("Note di Credito Fornitori");
    t.dettaglio.helpContext = 9800;
    t.dettaglio.dataset = form_DB->TableNotaCreditoFornitore;
    t.dettaglio.source = form_DB->SourceNotaCreditoFornitore;
    t.dettaglio.conAiuto = true;
    t.dettaglio.annulla = forms::DetailForm::Annulla::TramiteLista;
    t.righe.griglia = QStringLiteral("DBGrid1");
    t.righe.dataset = form_DB->TableNotaCreditoRigheFornitori;
    t.righe.source = form_DB->SourceNotaCreditoRigheFornitori;
    t.righe.sql = [](qint64 id) {
        return QStringLiteral("select * from NotaCreditoCaricoRighe where NotaCredito_ID = %1 order by NumeroRiga").arg(id);
    };
    t.scadenze = vendite::scadenzeDocumento();
    t.chiaveRighe = kIdx;
    t.salvaRighe = [](qint64 id, const std::function<bool()> &scrivi) {
        const vendite::EsitoRighe e = acquisti::salvaRigheNotaCredito(form_DB->Connessione, id, scrivi);
        forms::EditorDocumento::EsitoRighe esito;
        esito.salvato = e.salvato;
        if (e.documentoMancante) esito.errore = vendite::messaggioDocumentoMancante();
        if (e.scadenze.pagateNonRipartibili) esito.avviso = scadenze::avvisoScadenzeNonAggiornate(e.scadenze);
        esito.primaNota = e.scadenze.rigaDocumento > 0;
        return esito;
    };
    return t;
}

ui::DBText *testoRiferimento(QWidget *parent, const char *nome, const char *campo)
{
    auto *t = new ui::DBText(parent);
    t->setObjectName(QLatin1String(nome));
    t->setDataSource(form_DB->SourceNotaCreditoFornitore);
    t->setDataField(QLatin1String(campo));
    t->setMinimumWidth(90);
    t->setFrameShape(QFrame::Panel);
    t->setFrameShadow(QFrame::Sunken);
    return t;
}

QPushButton *pulsante(QWidget *parent, const char *nome, const char *testo)
{
    auto *b = new QPushButton(QString::fromUtf8(testo), parent);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The grid's layout menu: "Salva Griglia", "Elimina Colonna", "Reset Griglia".
QMenu *menuGriglia(QWidget *form, ui::DBGrid *griglia, const QString &chiave)
{
    auto *m = new QMenu(form);
    QObject::connect(m->addAction(QStringLiteral("Salva Griglia")), &QAction::triggered, form, [griglia, chiave] {
        common::SalvaGriglia(chiave, *griglia, *form_DB->TableGriglie, false, NomeComputerLocale);
    });
    QObject::connect(m->addAction(QStringLiteral("Elimina Colonna")), &QAction::triggered, form, [griglia] {
        const int col = griglia->selectedColumn();
        if (col >= 0) griglia->removeColumn(col);
    });
    QObject::connect(m->addAction(QStringLiteral("Reset Griglia")), &QAction::triggered, form, [griglia, chiave] {
        common::CaricaGriglia(chiave, *griglia, *form_DB->TableGriglie, true, false, NomeComputerLocale);
        common::SalvaGriglia(chiave, *griglia, *form_DB->TableGriglie, false, NomeComputerLocale);
    });
    griglia->setPopupMenu(m);
    return m;
}

} // namespace

TfrmNotaCreditoFornitore::TfrmNotaCreditoFornitore(QWidget *parent) : forms::EditorDocumento(tipoNotaCreditoFornitore(), parent)
{
    creaBarra();
    creaTestata();
    aggiungiPagina(QStringLiteral("TabSheet2"), QStringLiteral("  Righe  "));
    creaPaginaRighe();
    completa();
    for (QWidget *w : {DBEdit7, DBEdit5, DBEdit4, DBEdit1}) m_editing->markAmountField(w);
    DBEdit9->installEventFilter(this);
    disconnect(spdSalva, nullptr, this, nullptr);
    connect(spdSalva, &QToolButton::clicked, this, &TfrmNotaCreditoFornitore::spdSalvaClick);
    setMinimumSize(900, 640);
    resize(1100, 720);
}

void TfrmNotaCreditoFornitore::creaBarra()
{
    spdPrimaNota = ui::toolButton(this, QStringLiteral("spdPrimaNota"), QStringLiteral("prima nota"),
                                  QStringLiteral("Visualizza in prima nota"), "accessories-text-editor", QStyle::SP_FileDialogListView);
    SpeedButton8 = ui::toolButton(this, QStringLiteral("SpeedButton8"), QStringLiteral("Totali"), QString(), "document-save",
                                  QStyle::SP_DialogSaveButton);
    spdSalva->setText(QStringLiteral("salva"));
    spdSalva->setToolTip(QStringLiteral("Sava le modifiche effettuate"));
    QAction *indietro = nullptr;
    for (QAction *a : ToolBar2->actions())
        if (ToolBar2->widgetForAction(a) == spdIndietro) indietro = a;
    ToolBar2->insertWidget(indietro, spdPrimaNota);
    ToolBar2->insertWidget(indietro, SpeedButton8)->setVisible(false);
    connect(spdPrimaNota, &QToolButton::clicked, this, &TfrmNotaCreditoFornitore::spdPrimaNotaClick);
    connect(SpeedButton8, &QToolButton::clicked, this, &TfrmNotaCreditoFornitore::SpeedButton8Click);
}

void TfrmNotaCreditoFornitore::creaTestata()
{
    QWidget *pagina = aggiungiPagina(QStringLiteral("TabSheet1"), QStringLiteral("  Testata  "));
    auto *testata = new QGroupBox(pagina);
    testata->setObjectName(QStringLiteral("GroupBox2"));
    auto *campi = new QFormLayout(testata);
    const auto inTestata = [&](QWidget *) { forms::spostaUltimaRiga(pagina, campi); };
    DBEdit9 = aggiungiEdit(QStringLiteral("DBEdit9"), QStringLiteral("Progressivo"), QStringLiteral("ProgressivoCarico"));
    inTestata(DBEdit9);
    DBEdit10 = aggiungiEdit(QStringLiteral("DBEdit10"), QStringLiteral("Data Registrazione"), QStringLiteral("DataRegistrazione"));
    inTestata(DBEdit10);
    DBCheckBox2 = aggiungiCheck(QStringLiteral("DBCheckBox2"), QStringLiteral("importato da xml"), QStringLiteral("ImportatoXml"));
    inTestata(DBCheckBox2);
    DBEdit2 = aggiungiEdit(QStringLiteral("DBEdit2"), QStringLiteral("N° Nota di Credito"), QStringLiteral("NumeroCarico"));
    inTestata(DBEdit2);
    DBEdit3 = aggiungiEdit(QStringLiteral("DBEdit3"), QStringLiteral("Data"), QStringLiteral("Data"));
    inTestata(DBEdit3);
    const auto fornitore = aggiungiLookup(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Fornitore"), QStringLiteral("Fornitore_ID"),
                                          form_DB->Source9, kId, QStringLiteral("Fornitore"),
                                          {QStringLiteral("Fornitori"),
                                           {QStringLiteral("SpeedButton4"), QStringLiteral("Modifica il fornitore")},
                                           {QStringLiteral("SpeedButton1"), QStringLiteral("Aggiungi un fornitore")}});
    inTestata(fornitore.lookup);
    DBLookupComboBox2 = fornitore.lookup;
    SpeedButton4 = fornitore.modifica;
    SpeedButton1 = fornitore.aggiungi;
    SpeedButton7 = ui::toolButton(fornitore.lookup->parentWidget(), QStringLiteral("SpeedButton7"), QString(),
                                  QStringLiteral("Cerca il fornitore nell'elenco"), "edit-find", QStyle::SP_FileDialogContentsView);
    qobject_cast<QHBoxLayout *>(fornitore.lookup->parentWidget()->layout())->insertWidget(1, SpeedButton7);
    // The purchase invoice the note corrects.
    auto *riferimento = new QWidget(testata);
    auto *h = new QHBoxLayout(riferimento);
    h->setContentsMargins(0, 0, 0, 0);
    Button1 = pulsante(riferimento, "Button1", "Trova Fattura");
    btnImporta = pulsante(riferimento, "btnImporta", "Importa Righe");
    DBText2 = testoRiferimento(riferimento, "DBText2", "NCFattNumRifCarico");
    DBText4 = testoRiferimento(riferimento, "DBText4", "NCFattDataRif");
    h->addWidget(DBText2);
    h->addWidget(new QLabel(QStringLiteral("Data"), riferimento));
    h->addWidget(DBText4);
    h->addStretch(1);
    campi->addRow(QStringLiteral("Fattura di Riferimento"), riferimento);
    auto *pulsantiRiferimento = new QHBoxLayout;
    pulsantiRiferimento->addWidget(Button1);
    pulsantiRiferimento->addWidget(btnImporta);
    pulsantiRiferimento->addStretch(1);
    campi->addRow(QString(), pulsantiRiferimento);

    GroupBox1 = new QGroupBox(QStringLiteral("Pagamenti"), pagina);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setStyleSheet(QStringLiteral("QGroupBox#GroupBox1 { background-color: rgb(128, 255, 128); }"));
    auto *pagamenti = new QFormLayout(GroupBox1);
    DBLookupComboBox4 = aggiungiLookup(QStringLiteral("DBLookupComboBox4"), QStringLiteral("Banca"), QStringLiteral("Banca_ID"),
                                       form_DB->Source5, QStringLiteral("ID"), QStringLiteral("Banca"));
    forms::spostaUltimaRiga(pagina, pagamenti);
    const auto modalita = aggiungiLookup(QStringLiteral("DBLookupComboBox6"), QStringLiteral("Modalità di  Pagamento"),
                                         QStringLiteral("ModPagamento_Id"), form_DB->SourceModPaga, kId, QStringLiteral("Descrizione"),
                                         {QStringLiteral("frmModPagam"),
                                          {QStringLiteral("SpeedButton3"), QStringLiteral("Modifica la modalità di pagamento")},
                                          {QStringLiteral("SpeedButton5"), QStringLiteral("Aggiungi una modalità di pagamento")}});
    forms::spostaUltimaRiga(pagina, pagamenti);
    DBLookupComboBox6 = modalita.lookup;
    SpeedButton3 = modalita.modifica;
    SpeedButton5 = modalita.aggiungi;
    pagamenti->addRow(creaGrigliaScadenze());
    QWidget *totali = creaTotali();
    // The header and the totals side by side, the payments below them.
    auto *sopra = new QWidget(pagina);
    auto *affiancati = new QHBoxLayout(sopra);
    affiancati->setContentsMargins(0, 0, 0, 0);
    affiancati->addWidget(testata, 3);
    affiancati->addWidget(totali, 2);
    aggiungiRiga(QString(), sopra);
    aggiungiRiga(QString(), GroupBox1);

    for (QToolButton *b : {SpeedButton1, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton7}) forms::piccolo(b);
    forms::soloNumeri(DBEdit9, false, false);
    for (QLineEdit *e : {static_cast<QLineEdit *>(DBEdit7), static_cast<QLineEdit *>(DBEdit5), static_cast<QLineEdit *>(DBEdit4),
                         static_cast<QLineEdit *>(DBEdit1)})
        forms::soloNumeri(e, true);
    // The supplier's buttons do what this note says, not the family's defaults.
    disconnect(SpeedButton4, nullptr, this, nullptr);
    disconnect(SpeedButton3, nullptr, this, nullptr);
    connect(SpeedButton4, &QToolButton::clicked, this, &TfrmNotaCreditoFornitore::SpeedButton4Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TfrmNotaCreditoFornitore::SpeedButton3Click);
    connect(SpeedButton7, &QToolButton::clicked, this, &TfrmNotaCreditoFornitore::SpeedButton7Click);
    connect(DBLookupComboBox2, &ui::DBLookupComboBox::picked, this, &TfrmNotaCreditoFornitore::DBLookupComboBox2Click);
    connect(DBLookupComboBox4, &ui::DBLookupComboBox::picked, this, &TfrmNotaCreditoFornitore::DBLookupComboBox4Click);
    connect(DBLookupComboBox6, &ui::DBLookupComboBox::picked, this, &TfrmNotaCreditoFornitore::DBLookupComboBox6Click);
    connect(DBLookupComboBox2, &ui::DBLookupComboBox::cleared, this, &TfrmNotaCreditoFornitore::DBLookupComboBox2KeyDown);
    connect(DBLookupComboBox4, &ui::DBLookupComboBox::cleared, this, &TfrmNotaCreditoFornitore::DBLookupComboBox4KeyDown);
    connect(DBLookupComboBox6, &ui::DBLookupComboBox::cleared, this, &TfrmNotaCreditoFornitore::DBLookupComboBox6KeyDown);
    connect(DBCheckBox2, &QAbstractButton::clicked, this, [this] { DatiModificati = true; });
    connect(Button1, &QPushButton::clicked, this, &TfrmNotaCreditoFornitore::Button1Click);
    connect(btnImporta, &QPushButton::clicked, this, &TfrmNotaCreditoFornitore::btnImportaClick);
}

QWidget *TfrmNotaCreditoFornitore::creaTotali()
{
    QWidget *pagina = PageControl1->widget(0);
    auto *box = new QGroupBox(pagina);
    box->setObjectName(QStringLiteral("GroupBox4"));
    auto *campi = new QFormLayout(box);
    DBEdit7 = aggiungiEdit(QStringLiteral("DBEdit7"), QStringLiteral("Ritenuta d'acconto"), QStringLiteral("RitenutaAcconto"));
    forms::spostaUltimaRiga(pagina, campi);
    DBEdit5 = aggiungiEdit(QStringLiteral("DBEdit5"), QStringLiteral("Totale Imponibile"), QStringLiteral("TotImponibile"));
    forms::spostaUltimaRiga(pagina, campi);
    DBEdit4 = aggiungiEdit(QStringLiteral("DBEdit4"), QStringLiteral("Totale Imposta"), QStringLiteral("TotImposta"));
    forms::spostaUltimaRiga(pagina, campi);
    DBEdit1 = aggiungiEdit(QStringLiteral("DBEdit1"), QStringLiteral("Totale Nota Cred."), QStringLiteral("TotFattura"));
    forms::spostaUltimaRiga(pagina, campi);
    if (auto *etichetta = qobject_cast<QLabel *>(campi->labelForField(DBEdit1))) etichetta->setStyleSheet(QStringLiteral("color: red;"));
    DBEdit8 = aggiungiEdit(QStringLiteral("DBEdit8"), QStringLiteral("Immagine"), QStringLiteral("Immagine"));
    forms::spostaUltimaRiga(pagina, campi);
    QHBoxLayout *immagine = forms::rigaAccanto(box, DBEdit8);
    Button4 = pulsante(box, "Button4", "Trova");
    Button6 = pulsante(box, "Button6", "Scanner");
    Button7 = pulsante(box, "Button7", "Vedi");
    for (QPushButton *b : {Button4, Button6, Button7}) immagine->addWidget(b);
    DBEdit6 = aggiungiEdit(QStringLiteral("DBEdit6"), QStringLiteral("Note"), QStringLiteral("Note"));
    forms::spostaUltimaRiga(pagina, campi);
    connect(Button4, &QPushButton::clicked, this, &TfrmNotaCreditoFornitore::Button4Click);
    connect(Button6, &QPushButton::clicked, this, &TfrmNotaCreditoFornitore::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &TfrmNotaCreditoFornitore::Button7Click);
    return box;
}

QWidget *TfrmNotaCreditoFornitore::creaGrigliaScadenze()
{
    auto *contenitore = new QWidget(this);
    auto *riga = new QHBoxLayout(contenitore);
    riga->setContentsMargins(0, 0, 0, 0);
    auto *pulsanti = new QVBoxLayout;
    spdEliminaPiccolo = vendite::pulsantePiccolo(contenitore, QStringLiteral("spdEliminaPiccolo"), QStringLiteral("Elimina la scadenza"),
                                                 "list-remove", QStyle::SP_TrashIcon);
    spdInserisciPiccolo = vendite::pulsantePiccolo(contenitore, QStringLiteral("spdInserisciPiccolo"),
                                                   QStringLiteral("Inserisce una scadenza"), "list-add", QStyle::SP_FileDialogNewFolder);
    spdModificaPiccolo = vendite::pulsantePiccolo(contenitore, QStringLiteral("spdModificaPiccolo"),
                                                  QStringLiteral("Modifica la scadenza"), "document-edit",
                                                  QStyle::SP_FileDialogDetailedView);
    for (QToolButton *b : {spdModificaPiccolo, spdInserisciPiccolo, spdEliminaPiccolo}) pulsanti->addWidget(b);
    pulsanti->addStretch(1);
    riga->addLayout(pulsanti);
    DBGrid3 = vendite::nuovaGriglia(contenitore, QStringLiteral("DBGrid3"), form_DB->SourceFatturaScadenze,
                                    {{QStringLiteral("Operazione"), QStringLiteral("Operazione"), 360},
                                     {QStringLiteral("DataScadenza"), QStringLiteral("Data Scadenza"), 80},
                                     {QStringLiteral("Importo"), QStringLiteral("Importo"), 60}});
    DBGrid3->setToolTip(QStringLiteral("Modifica e visualizza le date relative alla scadenza dei pagamenti"));
    DBGrid3->setMinimumHeight(110);
    riga->addWidget(DBGrid3, 1);
    grigliaScadenze = DBGrid3;
    PopupMenu2 = menuGriglia(this, DBGrid3, kGrigliaScadenze);
    connect(spdEliminaPiccolo, &QToolButton::clicked, this, &TfrmNotaCreditoFornitore::spdEliminaPiccoloClick);
    connect(spdInserisciPiccolo, &QToolButton::clicked, this, &TfrmNotaCreditoFornitore::spdInserisciPiccoloClick);
    connect(spdModificaPiccolo, &QToolButton::clicked, this, &TfrmNotaCreditoFornitore::spdModificaPiccoloClick);
    connect(DBGrid3, &ui::DBGrid::doubleClicked, this, &TfrmNotaCreditoFornitore::spdModificaPiccoloClick);
    return contenitore;
}

void TfrmNotaCreditoFornitore::creaPaginaRighe()
{
    GroupBox3 = new QGroupBox(this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto *layout = new QVBoxLayout(GroupBox3);
    auto *barra = new QToolBar(GroupBox3);
    barra->setObjectName(QStringLiteral("ToolBar1"));
    spdEliminaDett = ui::toolButton(GroupBox3, QStringLiteral("spdEliminaDett"), QStringLiteral("Elimina"),
                                    QStringLiteral("Elimina il record corrente "), "edit-delete", QStyle::SP_TrashIcon);
    spdInserisciDett = ui::toolButton(GroupBox3, QStringLiteral("spdInserisciDett"), QStringLiteral("Aggiungi"),
                                      QStringLiteral("Inserisce un nuovo Record"), "document-new", QStyle::SP_FileIcon);
    SpeedButton11 = ui::toolButton(GroupBox3, QStringLiteral("SpeedButton11"), QStringLiteral("Spese di Trasporto"), QString(),
                                   "go-next", QStyle::SP_ArrowRight);
    SpeedButton25 = ui::toolButton(GroupBox3, QStringLiteral("SpeedButton25"), QStringLiteral("Spese di Incasso"), QString(),
                                   "accessories-calculator", QStyle::SP_DialogApplyButton);
    spdAvantiDett = ui::toolButton(GroupBox3, QStringLiteral("spdAvantiDett"), QStringLiteral("Modifica"),
                                   QStringLiteral("Sava le modifiche effettuate"), "document-properties",
                                   QStyle::SP_FileDialogDetailedView);
    for (QToolButton *b : {spdEliminaDett, spdInserisciDett, SpeedButton11, SpeedButton25, spdAvantiDett}) barra->addWidget(b);
    layout->addWidget(barra);
    DBGrid1 = vendite::nuovaGriglia(GroupBox3, QStringLiteral("DBGrid1"), form_DB->SourceNotaCreditoRigheFornitori,
                                    {{QStringLiteral("um"), QStringLiteral("Quantita"), 55},
                                     {QStringLiteral("Codice"), QStringLiteral("Codice"), 98},
                                     {QStringLiteral("Descrizione"), QStringLiteral("Articolo"), 354},
                                     {QStringLiteral("ValoreUnitario"), QStringLiteral("Valore Unitario"), 112},
                                     {QStringLiteral("AliquotaIva"), QStringLiteral("Iva"), 61},
                                     {QStringLiteral("Sconto"), QStringLiteral("Sconto"), 55},
                                     {QStringLiteral("ValoreTotale"), QStringLiteral("Totale"), 100},
                                     {QStringLiteral("Note"), QStringLiteral("Note"), 157}});
    QFont grassetto = DBGrid1->horizontalHeader()->font();
    grassetto.setBold(true);
    DBGrid1->horizontalHeader()->setFont(grassetto);
    grigliaRighe = DBGrid1;
    layout->addWidget(DBGrid1, 1);
    PopupMenu1 = menuGriglia(this, DBGrid1, kGrigliaRighe);
    aggiungiRiga(QString(), GroupBox3);
    connect(spdEliminaDett, &QToolButton::clicked, this, &TfrmNotaCreditoFornitore::spdEliminaDettClick);
    connect(spdInserisciDett, &QToolButton::clicked, this, &TfrmNotaCreditoFornitore::spdInserisciDettClick);
    connect(SpeedButton11, &QToolButton::clicked, this, &TfrmNotaCreditoFornitore::SpeedButton11Click);
    connect(SpeedButton25, &QToolButton::clicked, this, &TfrmNotaCreditoFornitore::SpeedButton25Click);
    connect(spdAvantiDett, &QToolButton::clicked, this, &TfrmNotaCreditoFornitore::spdAvantiDettClick);
    connect(DBGrid1, &ui::DBGrid::doubleClicked, this, &TfrmNotaCreditoFornitore::spdAvantiDettClick);
    connect(DBGrid1, &ui::DBGrid::titleClicked, this, &TfrmNotaCreditoFornitore::DBGrid1TitleClick);
}

void TfrmNotaCreditoFornitore::showEvent(QShowEvent *e)
{
    SpeedButton7->setEnabled(creata("Fornitori") != nullptr);
    Button1->setEnabled(creata("frmTrovaFatturaAcquisto") != nullptr);
    const bool dettaglioScadenze = creata("frmScadenziarioDettaglio") != nullptr;
    spdInserisciPiccolo->setEnabled(dettaglioScadenze);
    spdModificaPiccolo->setEnabled(dettaglioScadenze);
    GroupBox3->setVisible(true);
    // The rows grid shows the description's first 100 characters.
    form_DB->TableNotaCreditoRigheFornitori->setDisplayHook(QStringLiteral("Descrizione"),
                                                            [](const QVariant &v) { return Tform_DB::ConvertiMemo(v); });
    forms::EditorDocumento::showEvent(e);
}

bool TfrmNotaCreditoFornitore::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == DBEdit9 && e->type() == QEvent::FocusOut) {
        const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) DBEdit9Exit();
    }
    return forms::EditorDocumento::eventFilter(watched, e);
}

// ---------------------------------------------------------------- save and ways out

void TfrmNotaCreditoFornitore::spdSalvaClick()
{
    db::Query *q = dataset();
    SalvataggioFallito = false;
    if (!SalvataggioSenzaControlli) {
        // This note's own order of checks.
        const std::pair<QWidget *, QString> controlli[] = {
            {DBEdit3, QStringLiteral("Attenzione manca la data")},
            {DBEdit10, QStringLiteral("Attenzione manca la data di Registrazione")},
            {DBEdit9, QStringLiteral("Attenzione manca il numero Progressivo")},
            {DBEdit2, QStringLiteral("Attenzione manca il numero di Nota di Credito")},
            {DBLookupComboBox2, QStringLiteral("Attenzione manca il Fornitore della fattura")},
            {DBLookupComboBox6, QStringLiteral("Attenzione manca la Modalità di pagamento")}};
        for (const auto &[campo, messaggio] : controlli) {
            const auto *lookup = qobject_cast<ui::DBLookupComboBox *>(campo);
            const QString testo = lookup ? lookup->currentText() : static_cast<QLineEdit *>(campo)->text();
            if (!testo.trimmed().isEmpty() && testo.trimmed() != QLatin1String("/  /")) continue;
            forms::avvisa(this, messaggio, kErrore);
            SalvataggioFallito = true;
            {
                const QSignalBlocker quiet(PageControl1);
                PageControl1->setCurrentIndex(0);
            }
            campo->setFocus();
            return;
        }
    }
    if (!DatiModificati || q->isEmpty()) return;
    Q_EMIT q->updateRecord();
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("Carico")).setAsBoolean(true);
    q->fieldByName(QStringLiteral("FattNota")).setAsBoolean(true);
    // A refused post says so; the form stays open with what the user typed.
    if (!common::SalvaRecord(*q, kId)) {
        SalvataggioFallito = true;
        return;
    }
    common::RicaricaDataset(*q, kId);
    DatiModificati = false;
}

void TfrmNotaCreditoFornitore::spdIndietroClick()
{
    SalvataggioSenzaControlli = false;
    if (DatiModificati) spdSalvaClick();
    if (SalvataggioFallito) return;
    accept();
}

void TfrmNotaCreditoFornitore::PageControl1Change()
{
    GroupBox3->setVisible(true);
    if (PageControl1->currentIndex() <= 0) return;
    if (DatiModificati) spdSalvaClick();
    if (SalvataggioFallito) GroupBox3->setVisible(false);
}

bool TfrmNotaCreditoFornitore::postaTestata()
{
    db::Query *q = dataset();
    if (q->isEmpty()) return false;
    Q_EMIT q->updateRecord();
    if (!q->isEditing() || q->post()) return true;
    forms::avvisa(this, q->lastError(), kErrore);
    return false;
}

void TfrmNotaCreditoFornitore::rileggi()
{
    db::Query *q = dataset();
    if (q->isEditing()) q->cancel();
    common::RicaricaDataset(*q, kId);
    righe->rileggi();
    if (scadenze) scadenze->rileggi();
}

void TfrmNotaCreditoFornitore::ricostruisciScadenze()
{
    const qint64 id = idDocumento();
    if (id <= 0) return;
    db::Query *q = dataset();
    const auto posta = [q] { return !q->isEditing() || q->post(); };
    try {
        // The header chosen and the schedule that follows it: one transaction.
        acquisti::EsitoTestata e = acquisti::salvaTestataNotaCredito(form_DB->Connessione, id, posta, true);
        if (e.pagateConservate
            && forms::chiedi(this, QStringLiteral("Attenzione la nota di credito ha delle scadenze già pagate: ricalcolando le "
                                                  "scadenze i pagamenti registrati verranno eliminati. Vuoi proseguire ?")))
            e = acquisti::salvaTestataNotaCredito(form_DB->Connessione, id, posta, true, true);
        if (e.rifiutato) {
            forms::avvisa(this, q->lastError(), kErrore);
            return;
        }
        if (e.documentoMancante) {
            forms::avvisa(this, vendite::messaggioDocumentoMancante(), kErrore);
            return;
        }
    } catch (const db::DbError &e) {
        ui::reportDbError(e, this);
        return;
    }
    // The header holds the cash-book link the schedule wrote.
    rileggi();
}

void TfrmNotaCreditoFornitore::SpeedButton8Click() { aggiornaDocumento({}); }

void TfrmNotaCreditoFornitore::DBEdit9Exit()
{
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    Q_EMIT q->updateRecord();
    const db::Field progressivo = q->fieldByName(QStringLiteral("ProgressivoCarico"));
    if (progressivo.isNull()) return;
    const db::Field registrazione = q->fieldByName(QStringLiteral("DataRegistrazione"));
    const QDate data = registrazione.isNull() ? QDate() : registrazione.asDateTime().date();
    try {
        const int quanti = acquisti::stessoProgressivoNotaCredito(form_DB->Connessione, idDocumento(), progressivo.asLargeInt(), data);
        if (quanti > 0) {
            const acquisti::Avviso a = acquisti::avvisoProgressivoNotaCredito(progressivo.asLargeInt(), quanti);
            forms::avvisa(this, a.testo, a.titolo);
        }
    } catch (const db::DbError &e) {
        ui::reportDbError(e, this);
    }
}

// ---------------------------------------------------------------- supplier, bank, payment method

void TfrmNotaCreditoFornitore::DBLookupComboBox2Click()
{
    db::Query *q = dataset();
    db::Query *fornitori = form_DB->Table9;
    if (q->isEmpty()) return;
    if (!q->isEditing()) q->edit();
    if (fornitori->isEmpty() || fornitori->fieldByName(kId).isNull()) {
        q->fieldByName(QStringLiteral("Fornitore")).clear();
    } else {
        q->fieldByName(QStringLiteral("Fornitore")).setAsString(fornitori->fieldByName(QStringLiteral("Fornitore")).asString());
        q->fieldByName(QStringLiteral("Fornitore_ID")).setValue(fornitori->fieldByName(kId).value());
        const db::Field pagamento = fornitori->fieldByName(QStringLiteral("Pagamento_ID"));
        if (!pagamento.isNull() && pagamento.asLargeInt() != 0)
            q->fieldByName(QStringLiteral("ModPagamento_Id")).setValue(pagamento.value());
        ricostruisciScadenze();
    }
    if (!q->isEmpty() && !q->isEditing()) q->edit();
    DatiModificati = true;
}

void TfrmNotaCreditoFornitore::SpeedButton7Click()
{
    auto *lista = qobject_cast<forms::ListForm *>(creata("Fornitori"));
    if (!lista || dataset()->isEmpty()) return;
    const std::optional<qint64> scelto = lista->scegli(QStringLiteral("Annullato = 0"), kId);
    if (scelto && form_DB->Table9->locate(kId, *scelto)) DBLookupComboBox2Click();
}

void TfrmNotaCreditoFornitore::SpeedButton4Click()
{
    const qint64 fornitore = dataset()->isEmpty() ? 0 : dataset()->fieldByName(QStringLiteral("Fornitore_ID")).asLargeInt();
    auto *dettaglio = qobject_cast<forms::DetailForm *>(creata("frmFornitDett"));
    if (fornitore < 1 || !dettaglio) return;
    if (form_DB->Table9->locate(kId, fornitore)) dettaglio->mostra(false);
}

void TfrmNotaCreditoFornitore::SpeedButton3Click()
{
    const qint64 metodo = dataset()->isEmpty() ? 0 : dataset()->fieldByName(QStringLiteral("ModPagamento_Id")).asLargeInt();
    if (metodo > 0) form_DB->TableModPaga->locate(kId, metodo);
    if (auto *dettaglio = qobject_cast<forms::DetailForm *>(creata("frmModPagamDett"))) dettaglio->mostra(false);
}

void TfrmNotaCreditoFornitore::DBLookupComboBox4Click()
{
    const qint64 id = idDocumento();
    if (id > 0) form_DB->AggiornaBancaScadenze(form_DB->Table5->fieldByName(QStringLiteral("ID")).asInteger(), int(id));
    if (scadenze) scadenze->rileggi();
    DatiModificati = true;
}

void TfrmNotaCreditoFornitore::DBLookupComboBox6Click()
{
    if (dataset()->isEmpty()) return;
    DatiModificati = true;
    ricostruisciScadenze();
    SalvataggioSenzaControlli = true;
    spdSalvaClick();
    SalvataggioSenzaControlli = false;
}

void TfrmNotaCreditoFornitore::DBLookupComboBox2KeyDown()
{
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("Fornitore_ID")).clear();
    q->fieldByName(QStringLiteral("Fornitore")).clear();
    DatiModificati = true;
}

void TfrmNotaCreditoFornitore::DBLookupComboBox4KeyDown()
{
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("Banca_ID")).clear();
    form_DB->AggiornaBancaScadenze(0, int(idDocumento()));
    if (scadenze) scadenze->rileggi();
    DatiModificati = true;
}

void TfrmNotaCreditoFornitore::DBLookupComboBox6KeyDown()
{
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("ModPagamento_Id")).clear();
    DatiModificati = true;
    const qint64 id = idDocumento();
    try {
        // Paid instalments are never dropped without the user's word.
        if (scadenze::eliminaScadenze(form_DB->Connessione, id).pagateConservate
            && forms::chiedi(this, QStringLiteral("Attenzione la nota di credito ha delle scadenze già pagate: eliminando le "
                                                  "scadenze i pagamenti registrati verranno eliminati. Vuoi proseguire ?")))
            scadenze::eliminaScadenze(form_DB->Connessione, id, true);
    } catch (const db::DbError &e) {
        ui::reportDbError(e, this);
    }
    if (scadenze) scadenze->rileggi();
}

// ---------------------------------------------------------------- reference invoice

void TfrmNotaCreditoFornitore::Button1Click()
{
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    if (DBLookupComboBox2->currentText().isEmpty()) {
        forms::avvisa(this, QStringLiteral("Attenzione E' necessario scegliere il Fornitore prima di poter proseguire"), kErrore);
        DBLookupComboBox2->setFocus();
        return;
    }
    auto *finder = qobject_cast<QDialog *>(creata("frmTrovaFatturaAcquisto"));
    if (!finder) return;
    Q_EMIT q->updateRecord();
    db::Query *trova = form_DB->TableCercaFattureAcquisto;
    trova->close();
    // Every purchase invoice of the supplier, of every year, the latest registered first.
    trova->setSql(QStringLiteral("SELECT fattura.ID, fattura.DataRegistrazione, fattura.ProgressivoCarico, fattura.Data, "
                                 "fattura.NumeroCarico, fattura.Fornitore FROM fattura WHERE FattNota=False AND Carico=True AND "
                                 "fattura.Fornitore_ID =%1 ORDER BY fattura.DataRegistrazione DESC,fattura.ProgressivoCarico")
                      .arg(q->fieldByName(QStringLiteral("Fornitore_ID")).asLargeInt()));
    trova->open();
    const int esito = finder->exec();
    const QVariant annullata = finder->property("RicercaAnnullata");
    const bool scelta = annullata.isValid() ? !annullata.toBool() : esito == QDialog::Accepted;
    // A choice on an empty list chooses nothing: the reference stays as it was.
    const qint64 fattura = scelta && !trova->isEmpty() ? trova->fieldByName(QStringLiteral("ID")).asLargeInt() : 0;
    if (fattura > 0) {
        try {
            const auto posta = [q] { return !q->isEditing() || q->post(); };
            if (acquisti::scegliFatturaRiferimento(form_DB->Connessione, idDocumento(), fattura, posta)) rileggi();
            else if (q->isEditing()) forms::avvisa(this, q->lastError(), kErrore);
        } catch (const db::DbError &e) {
            ui::reportDbError(e, this);
        }
        if (!q->isEmpty() && !q->isEditing()) q->edit();
    }
    DatiModificati = true;
}

void TfrmNotaCreditoFornitore::btnImportaClick()
{
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    Q_EMIT q->updateRecord();
    const db::Field riferimento = q->fieldByName(QStringLiteral("NCFattIDRif"));
    if (riferimento.isNull() || riferimento.asLargeInt() <= 0) {
        forms::avvisa(this, QStringLiteral("Attenzione E' necessario trovare e scegliere una fattura prima di poterne importare le righe"),
                      kErrore);
        return;
    }
    try {
        // What the header shows is stored first, in the same transaction as the copy.
        const auto esito =
            acquisti::importaRigheFattura(form_DB->Connessione, idDocumento(), [q] { return !q->isEditing() || q->post(); });
        if (esito.testataRifiutata) {
            forms::avvisa(this, q->lastError(), kErrore);
            return;
        }
        if (esito.fatturaMancante) {
            forms::avvisa(this, QStringLiteral("La fattura di riferimento non esiste più nell'archivio: nessuna riga è stata "
                                               "importata e la nota di credito non è cambiata."),
                          kErrore);
            return;
        }
        if (esito.scadenze.pagateNonRipartibili)
            forms::avvisa(this, scadenze::avvisoScadenzeNonAggiornate(esito.scadenze), QStringLiteral("Attenzione"));
    } catch (const db::DbError &e) {
        ui::reportDbError(e, this);
        return;
    }
    rileggi();
    forms::avvisa(this, QStringLiteral("Importazione avvenuta con successo !"), QStringLiteral("Messaggio di Conferma"));
    DatiModificati = true;
}

void TfrmNotaCreditoFornitore::spdPrimaNotaClick()
{
    const qint64 id = idDocumento();
    if (id <= 0 || dataset()->fieldByName(QStringLiteral("Finanzia_id")).asLargeInt() <= 0) return;
    if (!scadenze::duplicaInPrimaNota(form_DB->Connessione)) return;
    auto *cassa = qobject_cast<forms::DetailForm *>(creata("CassaDettaglio"));
    if (!cassa) return;
    db::Query *t2 = form_DB->Table2;
    t2->close();
    t2->setSql(QStringLiteral("Select * from finanzia where Tipo='4' and Fattura_Id = %1").arg(id));
    t2->open();
    if (t2->isEmpty()) return;
    for (const char *nome : {"DBEdit1", "DBEdit2", "DBEdit3", "DBEdit4", "DBLookupComboBox1", "DBLookupComboBox2"})
        if (auto *w = cassa->findChild<QWidget *>(QLatin1String(nome))) w->setEnabled(true);
    cassa->mostra(false);
}

// ---------------------------------------------------------------- picture

void TfrmNotaCreditoFornitore::immagineScelta(const QString &percorso)
{
    db::Query *q = dataset();
    if (percorso.isEmpty() || q->isEmpty()) return;
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("Immagine")).setAsString(percorso);
    DatiModificati = true;
}

void TfrmNotaCreditoFornitore::Button4Click()
{
    immagineScelta(ui::Dialogs::instance().openFile(this, QString(), QString(), acquisti::filtroImmagini()));
}

void TfrmNotaCreditoFornitore::Button6Click()
{
    const QImage scansione = acquisti::scansiona(this);
    if (scansione.isNull()) return;
    const QString nome = ui::Dialogs::instance().saveFile(this, QString(), QString(), acquisti::filtroImmagini());
    if (nome.isEmpty()) return;
    const QString scritto = acquisti::salvaScansione(scansione, nome);
    if (scritto.isEmpty()) {
        forms::avvisa(this, QStringLiteral("Impossibile salvare l'immagine: %1").arg(nome), kErrore);
        return;
    }
    immagineScelta(scritto);
}

void TfrmNotaCreditoFornitore::Button7Click()
{
    const QString percorso = dataset()->isEmpty() ? QString() : DBEdit8->text().trimmed();
    const QString avviso = acquisti::avvisoImmagine(percorso);
    if (!avviso.isEmpty()) {
        forms::avvisa(this, avviso, kErrore);
        return;
    }
    ui::Launcher::instance().open(percorso);
}

// ---------------------------------------------------------------- rows

void TfrmNotaCreditoFornitore::nuovaRiga(int tipo)
{
    const qint64 id = idDocumento();
    if (id <= 0) return;
    try {
        const qint64 idx = acquisti::nuovaRigaNotaCredito(form_DB->Connessione, id, acquisti::RigaNotaCredito(tipo));
        righe->rileggi();
        posizionaRiga(idx);
    } catch (const db::DbError &e) {
        ui::reportDbError(e, this);
        return;
    }
    // The row editor's save brings the totals; its "Annulla" takes the row away again.
    if (!frmModificaNotaCreditoFornitoreRighe) return;
    frmModificaNotaCreditoFornitoreRighe->DatiModificati = true;
    frmModificaNotaCreditoFornitoreRighe->mostra(true);
}

void TfrmNotaCreditoFornitore::spdInserisciDettClick() { nuovaRiga(int(acquisti::RigaNotaCredito::Articolo)); }

void TfrmNotaCreditoFornitore::SpeedButton11Click() { nuovaRiga(int(acquisti::RigaNotaCredito::SpeseTrasporto)); }

void TfrmNotaCreditoFornitore::SpeedButton25Click() { nuovaRiga(int(acquisti::RigaNotaCredito::SpeseIncasso)); }

void TfrmNotaCreditoFornitore::spdAvantiDettClick()
{
    if (form_DB->TableNotaCreditoRigheFornitori->isEmpty() || !frmModificaNotaCreditoFornitoreRighe) return;
    frmModificaNotaCreditoFornitoreRighe->DatiModificati = false;
    frmModificaNotaCreditoFornitoreRighe->mostra(false);
}

void TfrmNotaCreditoFornitore::spdEliminaDettClick()
{
    db::Query *r = form_DB->TableNotaCreditoRigheFornitori;
    if (r->isEmpty()) return;
    if (!forms::chiedi(this, QStringLiteral("Sei sicuro di voler eliminare il record ?"))) return;
    if (r->isEditing()) r->cancel();
    // The row and the totals it leaves go together.
    aggiornaDocumento([r](QString &) {
        common::EliminaRecord(*r, kIdx);
        return true;
    });
}

void TfrmNotaCreditoFornitore::DBGrid1TitleClick(const QString &campo)
{
    if (campo.isEmpty() || campo.compare(QLatin1String("Descrizione"), Qt::CaseInsensitive) == 0) return;
    db::Query *r = form_DB->TableNotaCreditoRigheFornitori;
    r->setSort(campo + (r->sort().endsWith(QLatin1String("ASC")) ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
}

// ---------------------------------------------------------------- instalments

void TfrmNotaCreditoFornitore::spdInserisciPiccoloClick()
{
    const qint64 id = idDocumento();
    auto *dettaglio = qobject_cast<forms::DetailForm *>(creata("frmScadenziarioDettaglio"));
    // Stored only when its detail can show it, so no instalment is made that nobody fills.
    if (id <= 0 || !dettaglio) return;
    db::Query *s = form_DB->TableFatturaScadenze;
    db::Query *f = dataset();
    s->setFilter(QString());
    const int numero = s->recordCount() + 1;
    s->append();
    s->fieldByName(QStringLiteral("Numero")).setAsInteger(numero);
    s->fieldByName(QStringLiteral("Fattura_ID")).setAsInteger(id);
    s->fieldByName(QStringLiteral("DataScadenza")).setValue(ui::Clock::instance().today());
    s->fieldByName(QStringLiteral("Tipo")).setAsString(QStringLiteral("B"));
    s->fieldByName(QStringLiteral("Pagato")).setAsBoolean(false);
    s->fieldByName(QStringLiteral("ModPagamento_Id")).setAsInteger(f->fieldByName(QStringLiteral("ModPagamento_Id")).asLargeInt());
    s->fieldByName(QStringLiteral("Banca_ID")).setAsInteger(f->fieldByName(QStringLiteral("Banca_ID")).asLargeInt());
    s->fieldByName(QStringLiteral("Fornitore_id")).setAsInteger(f->fieldByName(QStringLiteral("Fornitore_ID")).asLargeInt());
    s->fieldByName(QStringLiteral("Importo")).setAsFloat(0);
    if (!common::SalvaNuovoRecord(*s, kId)) {
        if (s->isEditing()) s->cancel();
        return;
    }
    dettaglio->mostra(true);
}

void TfrmNotaCreditoFornitore::spdModificaPiccoloClick()
{
    auto *dettaglio = qobject_cast<forms::DetailForm *>(creata("frmScadenziarioDettaglio"));
    if (form_DB->TableFatturaScadenze->recordCount() < 1 || !dettaglio) return;
    dettaglio->mostra(false);
}

void TfrmNotaCreditoFornitore::spdEliminaPiccoloClick()
{
    db::Query *s = form_DB->TableFatturaScadenze;
    if (s->recordCount() < 1) return;
    if (!forms::chiedi(this, QStringLiteral("Sei sicuro di voler eliminare il Record?"))) return;
    try {
        // With the cash-book mirror, the instalment's payment row goes with it.
        vendite::eliminaScadenza(form_DB->Connessione, s->fieldByName(kId).asLargeInt());
    } catch (const db::DbError &e) {
        ui::reportDbError(e, this);
        return;
    }
    s->requery();
}

namespace {
// The saved layouts of the rows' grid (DBGrid1) and of the instalments' grid (DBGrid3).
const bool registrato = forms::registra(frmNotaCreditoFornitore, "frmNotaCreditoFornitore",
                                        {.griglie = {{kGrigliaRighe, QStringLiteral("DBGrid1")},
                                                     {kGrigliaScadenze, QStringLiteral("DBGrid3")}}});
} // namespace
