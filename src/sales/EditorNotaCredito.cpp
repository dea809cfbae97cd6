/*
 * Edits one sales credit note. tipoNotaCredito declares its kind: header TableNotaCredito, rows
 * TableNCRighe, help 5700, instalments, row saving and payment. The constructor lays out the tool
 * bar, Testata, Righe, Accompagnatoria, Allegati and Altro before completa and the editing
 * exceptions. Choosing the payment method stores it with its schedule and leaves the note
 * modified, and choosing a customer runs that same step. The save checks date, payment method,
 * number and customer in that order and writes only a modified note. Moving past Testata warns,
 * without saving, when the note is unsaved or lacks a number, date or customer, and then hides the
 * rows group.
 */
#include "EditorNotaCredito.h"
#include "forms/PagineDocumento.h"
#include "forms/SalvataggioRighe.h"

#include "common/RecordHelpers.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/DatiCollegati.h"
#include "forms/Family.h"
#include "forms/ListForm.h"
#include "forms/Impaginazione.h"
#include "forms/Registro.h"
#include "sales/services/Fatture.h"
#include "sales/services/NoteCredito.h"
#include "documenti/services/Scadenze.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBText.h"
#include "widgets/EditingHelper.h"
#include "widgets/FieldLink.h"
#include "widgets/ToolButton.h"
#include "masterdata/services/Clienti.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <tuple>

namespace {

using forms::creata;
using forms::soloNumeri;
using forms::piccolo;


// Every choice specific to the credit note is gathered in one value. From it the base builds the
// header, the rows grid DBGrid1 on TableNCRighe, whose columns are given as field, title and
// width, and the services.
forms::EditorDocumento::Tipo tipoNotaCredito()
{
    forms::EditorDocumento::Tipo t = forms::EditorDocumento::tipoDocumento(
        documenti::Documento::NotaCreditoVendita, QStringLiteral("frmNotaCredito"), QStringLiteral("Note di Credito"), 5700,
        form_DB->TableNotaCredito, form_DB->SourceNotaCredito,
        {QStringLiteral("DBGrid1"), form_DB->TableNCRighe, form_DB->SourceNCRighe, {},
         {{QStringLiteral("Um"), QStringLiteral("Quantita"), 61},
          {QStringLiteral("Codice"), QStringLiteral("Codice"), 80},
          {QStringLiteral("Descrizione"), QStringLiteral("Articolo"), 400},
          {QStringLiteral("ValoreUnitario"), QStringLiteral("Valore Unitario"), 104},
          {QStringLiteral("AliquotaIva"), QStringLiteral("Iva"), 50},
          {QStringLiteral("Sconto"), QStringLiteral("Sconto"), 50},
          {QStringLiteral("ValoreTotale"), QStringLiteral("Totale"), 90},
          {QStringLiteral("NumeroRiga"), QStringLiteral("N° Riga"), 50}}});
    t.dettaglio.annulla = forms::DetailForm::Annulla::TramiteLista;
    t.scadenze = forms::scadenzeDocumento();
    // Rows, instalments and payment all use the NotaCreditoVendita kind; the payment also gets the
    // kind's name from documenti::tipoDocumento.
    t.salvaRighe = forms::salvataggioRighe(documenti::Documento::NotaCreditoVendita);
    t.pagamento = forms::pagamentoDocumento(documenti::Documento::NotaCreditoVendita, documenti::tipoDocumento(t.documento).nome);
    forms::EditorDocumento::PaginaRighe &p = t.paginaRighe;
    // These are the rows page's buttons. Here the transport-costs button is named SpeedButton11
    // and the collection-costs button SpeedButton25.
    p.pulsanti = {forms::pulsanteElimina(),
                  forms::pulsanteAggiungi(QStringLiteral("spdInserisciDett"), QStringLiteral("Aggiungi"), "document-new",
                                          QStyle::SP_FileIcon),
                  forms::pulsanteSpeseTrasporto(QStringLiteral("SpeedButton11")),
                  forms::pulsanteSpeseIncasso(QStringLiteral("SpeedButton25")),
                  forms::pulsanteArticoloNonArchivio(),
                  forms::pulsanteModifica(QStringLiteral("Modifica"), "document-properties", QStyle::SP_FileDialogDetailedView)};
    // This must equal the key registered at the end of the file, so that both refer to the same
    // saved grid layout.
    p.chiaveLayout = QStringLiteral("frmNotaCreditoDBGrid1");
    p.descrizioneBreve = true;
    // The form name of the row editor that the rows page opens.
    p.editorRiga = QStringLiteral("frmModificaNotaCreditoRighe");
    return t;
}

// A text bound to one column of the credit note's own source, 90 wide, used for the referenced
// invoice's data.
ui::DBText *testoRiferimento(QWidget *parent, const char *nome, const QString &campo)
{
    return forms::testoIncassato(parent, nome, form_DB->SourceNotaCredito, campo, 90);
}

} // namespace

TfrmNotaCredito::TfrmNotaCredito(QWidget *parent)
    : vendite::EditorVendita(tipoNotaCredito(), parent)
{
    // The row-insertion settings are filled in before any page is built.
    righeVendita.opzioneCliente = QStringLiteral("Inserimento_articoli_FiltraTuttiDocumenti_per_cliente");
    righeVendita.perTipo = false;
    righeVendita.apreUltima = true;
    // Left-over texts in the other boxes would hide tariffs from the next search anywhere.
    righeVendita.tutteLeCaselle = true;
    // Both services are called with the credit-note kind and the note's id: one makes rows from
    // the picked tariffs, the other makes one special row of the given type.
    righeVendita.daTariffe = [](qint64 id, const QList<qint64> &tariffe) {
        return vendite::righeDaTariffe(form_DB->Connessione, documenti::Documento::NotaCreditoVendita, id, tariffe);
    };
    righeVendita.speciale = [](qint64 id, vendite::RigaSpeciale tipo) {
        return vendite::rigaSpeciale(form_DB->Connessione, documenti::Documento::NotaCreditoVendita, id, tipo);
    };
    // Order matters here. Each aggiungiPagina makes the page that the next builder lays out, so a
    // page is added just before its builder; creaTestata and creaAltro add their own pages.
    creaBarra();
    creaTestata();
    aggiungiPagina(QStringLiteral("TabSheet2"), QStringLiteral("  Righe  "));
    creaPaginaRighe();
    aggiungiPagina(QStringLiteral("TabSheet3"), QStringLiteral("  Accompagnatoria  "));
    creaPaginaAccompagnatoria();
    aggiungiPagina(QStringLiteral("TabSheet4"), QStringLiteral("  Allegati  "));
    creaPaginaAllegati(500);
    creaAltro();
    completa();
    eccezioniEditing();
    // The page change warns; it never saves.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfrmNotaCredito::PageControl1Change);
    setMinimumSize(900, 640);
    resize(1100, 700);
}

void TfrmNotaCredito::creaBarra()
{
    // Stampa, Esporta xml and Totali, each given as name, text, tooltip, theme icon and fallback
    // icon; the xml button calls spdFatturaElettronicaClick.
    const Barra b = creaBarraVendita(
        {{QStringLiteral("SpeedButton8"), QStringLiteral("Stampa"), QStringLiteral("Visualizza l'anteprima di Stampa del Documento"),
          "document-print", QStyle::SP_FileIcon},
         {QStringLiteral("spdFatturaElettronica"), QStringLiteral("Esporta xml"), QStringLiteral("Fattura Elettronica"), "text-xml",
          QStyle::SP_DriveNetIcon},
         {QStringLiteral("SpeedButton10"), QStringLiteral("Totali"), QString(), "document-save", QStyle::SP_DialogSaveButton},
         true,
         4,
         [this] { spdFatturaElettronicaClick(); },
         true});
    // The helper's three buttons are stored in this class's members.
    std::tie(SpeedButton8, spdFatturaElettronica, SpeedButton10) = std::tuple(b.stampa, b.xml, b.totali);
    spdSalva->setToolTip(QStringLiteral("Sava le modifiche effettuate"));
}

void TfrmNotaCredito::creaTestata()
{
    // The fields added next land on this page until another page is added.
    QWidget *pagina = aggiungiPagina(QStringLiteral("TabSheet1"), QStringLiteral("  Testata  "));
    DBEdit1 = aggiungiEdit(QStringLiteral("DBEdit1"), QStringLiteral("Data"), QStringLiteral("Data"));
    DBEdit2 = aggiungiEdit(QStringLiteral("DBEdit2"), QStringLiteral("Numero nota credito"), QStringLiteral("Num"));
    DBEdit3 = aggiungiEdit(QStringLiteral("DBEdit3"), QStringLiteral("Serie"), QStringLiteral("SerieFatturazione"));
    aggiungiCampiTrasmissione();
    const Cliente cliente = aggiungiCliente(QStringLiteral("DBLookupComboBox3"), QStringLiteral("SpeedButton4"),
                                            QStringLiteral("Modifica il cliente"), QStringLiteral("SpeedButton2"), QStringLiteral("SpeedButton7"), 1);
    // The four customer widgets go to their members in this order: lookup, edit, add and search.
    std::tie(DBLookupComboBox3, SpeedButton4, SpeedButton2, SpeedButton7) = std::tuple(cliente.lookup, cliente.modifica, cliente.aggiungi, cliente.cerca);

    // gruppoPagamenti fills this with the payments group's form layout, which aggiungiPagamenti
    // then fills in turn.
    QFormLayout *pagamenti = nullptr;
    GroupBox1 = gruppoPagamenti(pagina, QColor(255, 255, 128), pagamenti);
    // Passed in order: the label, the names of the four buttons, the instalment grid's column
    // widths, the tooltip, the names of the three small buttons, and the grid layout key
    // registered at the end of the file. assegna hands the four buttons back to the members.
    aggiungiPagamenti(
        pagina, pagamenti,
        {QStringLiteral("Mod. Pagam."), QStringLiteral("SpeedButton1"), QStringLiteral("SpeedButton3"), QStringLiteral("SpeedButton5"),
         QStringLiteral("SpeedButton6")},
        {{450, 101, 123},
         QStringLiteral("Modifica e visualizza le date relative alla scadenza dei pagamenti"),
         {QStringLiteral("spdModificaPiccolo"), QStringLiteral("spdInserisciPiccolo"), QStringLiteral("spdEliminaPiccolo")},
         QStringLiteral("frmNotaCreditoDBGrid3")})
        .assegna(SpeedButton1, SpeedButton3, SpeedButton5, SpeedButton6);
    // The payments group becomes one unlabelled row of the header page.
    aggiungiRiga(QString(), GroupBox1);

    TotImp = aggiungiEdit(QStringLiteral("TotImp"), QStringLiteral("Totale Imponibile"), QStringLiteral("TotImponibile"));
    TotImposta = aggiungiEdit(QStringLiteral("TotImposta"), QStringLiteral("Totale Imposta"), QStringLiteral("TotImposta"));
    TotFattura = aggiungiEdit(QStringLiteral("TotFattura"), QStringLiteral("Totale Nota Credito"), QStringLiteral("TotFattura"));

    // The invoice the credit note corrects.
    auto *riferimento = new QGroupBox(pagina);
    riferimento->setObjectName(QStringLiteral("GroupBox3"));
    auto *h = new QHBoxLayout(riferimento);
    btnImporta = new QPushButton(QStringLiteral("Importa Righe"), riferimento);
    btnImporta->setObjectName(QStringLiteral("btnImporta"));
    Button3 = new QPushButton(QStringLiteral("Trova Fattura"), riferimento);
    Button3->setObjectName(QStringLiteral("Button3"));
    // These buttons are neither auto-default nor focusable, so clicking them leaves the focus in
    // the field being edited.
    for (QPushButton *b : {btnImporta, Button3}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    // The kind must declare a riferimento; its column names give the number, series and date of
    // the corrected invoice.
    const documenti::Riferimento &colonne = *documenti::tipoDocumento(documenti::Documento::NotaCreditoVendita).riferimento;
    DBText1 = testoRiferimento(riferimento, "DBText1", colonne.numeroNota);
    DBText2 = testoRiferimento(riferimento, "DBText2", colonne.serieNota);
    DBText3 = testoRiferimento(riferimento, "DBText3", colonne.dataNota);
    h->addWidget(btnImporta);
    h->addWidget(Button3);
    h->addWidget(new QLabel(QStringLiteral("Fattura di Riferimento"), riferimento));
    h->addWidget(DBText1);
    h->addWidget(new QLabel(QStringLiteral("Serie"), riferimento));
    h->addWidget(DBText2);
    h->addWidget(new QLabel(QStringLiteral("Data"), riferimento));
    h->addWidget(DBText3);
    h->addStretch(1);
    aggiungiRiga(QString(), riferimento);

    // The seven header tool buttons are made small.
    for (QToolButton *b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6, SpeedButton7})
        piccolo(b);
    // The number and two further fields, and then the three totals, are limited to numbers through
    // the shared helper, with the flag false for the first group and true for the totals.
    for (QLineEdit *e : {static_cast<QLineEdit *>(DBEdit2), static_cast<QLineEdit *>(DBEdit13), static_cast<QLineEdit *>(DBEdit12)})
        soloNumeri(e, false);
    for (QLineEdit *e : {static_cast<QLineEdit *>(TotImp), static_cast<QLineEdit *>(TotImposta), static_cast<QLineEdit *>(TotFattura)})
        soloNumeri(e, true);

    // Wires the customer and payment-method picks, the invoice finder and the row import to their
    // slots.
    connect(DBLookupComboBox3, &ui::DBLookupComboBox::picked, this, &TfrmNotaCredito::DBLookupComboBox3Click);
    connect(DBLookupComboBox6, &ui::DBLookupComboBox::picked, this, &TfrmNotaCredito::DBLookupComboBox6Click);
    connect(Button3, &QPushButton::clicked, this, &TfrmNotaCredito::Button3Click);
    connect(btnImporta, &QPushButton::clicked, this, &TfrmNotaCredito::btnImportaClick);
}

void TfrmNotaCredito::creaAltro()
{
    // The fields added below land on this new page.
    aggiungiPagina(QStringLiteral("TabSheet5"), QStringLiteral("  Altro  "));
    DBEdit5 = aggiungiEdit(QStringLiteral("DBEdit5"), QStringLiteral("Causale"), QStringLiteral("Causale"));
    DBCheckBox4 = aggiungiCheck(QStringLiteral("DBCheckBox4"), QStringLiteral("Scissione pagamenti"), QStringLiteral("ScissionePagamenti"));
    DBEdit14 = aggiungiEdit(QStringLiteral("DBEdit14"), QStringLiteral("Note"), QStringLiteral("Note"));
}

void TfrmNotaCredito::eccezioniEditing()
{
    // Leaving the date, the number or the series of a changed credit note checks the previous one.
    verificaAllUscita({DBEdit1, DBEdit2, DBEdit3}, [this] { VerificaDataPrecedente(); });
    // The three totals are marked as amount fields for the editing behaviour.
    for (QWidget *w : {TotImp, TotImposta, TotFattura}) m_editing->markAmountField(w);
    // The payment method keeps its keys (no Enter/Down/Up navigation): any key but Tab marks
    // the credit note modified.
    senzaNavigazione({DBLookupComboBox6}, true);
    // A pick with the mouse in a transport lookup changes its column without marking the credit
    // note modified; a key pressed in it does (the editing behaviour's filter stays).
    for (ui::DBLookupComboBox *l : {DBLookupComboBox7, DBLookupComboBox9, DBLookupComboBox11, DBLookupComboBox10})
        m_editing->notModifying(l);
}

// Each showing enables a button only when the form it opens exists: the customer buttons need
// frmClienti, the bank buttons frmGrigliaBanche, the payment-method buttons frmModPagam, and the
// others frmTrovaFattura, frmPorto and Form2.
void TfrmNotaCredito::showEvent(QShowEvent *e)
{
    abilitaSeCreata({SpeedButton2, SpeedButton4, SpeedButton7}, "frmClienti");
    abilitaSeCreata({SpeedButton1, SpeedButton3}, "frmGrigliaBanche");
    abilitaSeCreata({SpeedButton5, SpeedButton6}, "frmModPagam");
    Button3->setEnabled(creata("frmTrovaFattura"));
    SpeedButton9->setEnabled(creata("frmPorto") != nullptr);
    spdInserisciDett->setEnabled(creata("Form2") != nullptr);
    // A page-change warning may have hidden the rows group, so each showing makes it visible
    // again.
    if (GroupBox2) GroupBox2->setVisible(true);
    vendite::EditorVendita::showEvent(e);
}

// Each pair names a field and the message shown when that field is empty.
void TfrmNotaCredito::spdSalvaClick()
{
    // The credit note's own order of checks; only a modified credit note is written.
    salvaSeModificato({{DBEdit1, QStringLiteral("Attenzione manca la data")},
                       {DBLookupComboBox6, QStringLiteral("Attenzione manca la Modalità di pagamento")},
                       {DBEdit2, QStringLiteral("Attenzione manca il numero di nota credito")},
                       {DBLookupComboBox3, QStringLiteral("Attenzione manca il Cliente")}});
}

// Indietro leaves through this class's own save, so the same checks apply.
void TfrmNotaCredito::spdIndietroClick() { esciSalvando([this] { spdSalvaClick(); }); }

void TfrmNotaCredito::DBLookupComboBox6Click()
{
    // With no record, there is nothing to store.
    if (dataset()->isEmpty()) return;
    // The method and its schedule stored together; the credit note stays marked modified.
    cambiaPagamento();
    // Edit mode is entered again only when the record has left it.
    if (!dataset()->isEditing()) dataset()->edit();
    DatiModificati = true;
}

void TfrmNotaCredito::DBLookupComboBox3Click()
{
    // In every case the schedule follows the method the credit note now has.
    clienteScelto([this] { DBLookupComboBox6Click(); }, true);
}

// The search writes the chosen customer into the customer lookup.
void TfrmNotaCredito::SpeedButton7Click() { cercaCliente(DBLookupComboBox3); }

void TfrmNotaCredito::DBLookupComboBox3KeyDown() { clienteSvuotato(); }

// Compares with the previous credit note using the date and number edits and the series text.
void TfrmNotaCredito::VerificaDataPrecedente() { verificaDataPrecedente(DBEdit1, DBEdit2, DBEdit3->text(), true); }

// The first arg call fills %1 to %7; the chained call fills %8 with the note's own value of the
// kind's party column. For example, with a party value of 42, the finder lists the rows that match
// the filter and whose party column is 42, ordered by date and then by number.
void TfrmNotaCredito::Button3Click()
{
    db::Query *q = dataset();
    // Every year's invoices of the customer, whatever their series; Cliente_ID lets the finder
    // search the customer by key.
    trovaRiferimento(
        DBLookupComboBox3, QStringLiteral("Attenzione E' necessario scegliere il Cliente prima di poter proseguire"), "frmTrovaFattura",
        form_DB->TableTrovaFattura,
        [q](const documenti::TipoDocumento &f, const QString &fatture) {
            // Table and column names come from the kind's declaration, never from a user.
            return QStringLiteral("SELECT %1.ID, %1.Data, %1.%2 AS Numero, %1.%3 AS Serie, %1.%4 AS TotaleFattura, %1.%5, %1.%6 "
                                  "FROM %1 WHERE %7 AND %1.%6 = %8 order by Data, %2")
                .arg(f.testata, f.colonnaNumero, f.colonnaSerie, f.totali.totale, f.parte, f.colonnaParte, fatture)
                .arg(q->fieldByName(f.colonnaParte).asLargeInt());
        });
}

void TfrmNotaCredito::btnImportaClick() { importaRighe(); }

void TfrmNotaCredito::SpeedButton8Click() { stampaDocumento(); }

// GroupBox2 is shown first, so it stays visible unless one of the checks below fails.
void TfrmNotaCredito::PageControl1Change()
{
    if (GroupBox2) GroupBox2->setVisible(true);
    // The first page, Testata, needs no checks.
    if (!PageControl1 || PageControl1->currentIndex() <= 0) return;
    db::Query *q = dataset();
    QString messaggio;
    // The checks run in order and the first failure wins: not stored (no record or a null ID), no
    // number, no date, no customer. For example, a stored note with a number but an empty date
    // gets the date message.
    if (q->isEmpty() || q->fieldByName(QStringLiteral("ID")).isNull())
        messaggio = QStringLiteral("Attenzione: Prima di inserire le righe è necessario salvare la Testata!!!");
    else if (DBEdit2->text().isEmpty())
        messaggio = QStringLiteral("Attenzione: Prima di inserire le righe è necessario salvare il numero di Nota Credito!!!");
    else if (DBEdit1->text().isEmpty())
        messaggio = QStringLiteral("Attenzione: Prima di inserire le righe è necessario salvare la data di Nota Credito!!!");
    else if (DBLookupComboBox3->currentText().isEmpty())
        // The form tests the customer: the message names it.
        messaggio = QStringLiteral("Attenzione: Prima di inserire le righe è necessario scegliere il Cliente!!!");
    if (messaggio.isEmpty()) return;
    forms::avvisa(this, messaggio, QStringLiteral("Messaggio di Avviso!!"));
    // Hiding the rows group keeps rows from being added until the header is complete; the next
    // page change or showing makes it visible again.
    if (GroupBox2) GroupBox2->setVisible(false);
}

namespace {
// The saved layouts of the rows' grid (DBGrid1) and of the instalments' grid (DBGrid3).
const bool frmNotaCreditoRegistrato = forms::registra(frmNotaCredito, "frmNotaCredito",
                                        {.griglie = {{QStringLiteral("frmNotaCreditoDBGrid1"), QStringLiteral("DBGrid1")},
                                                     {QStringLiteral("frmNotaCreditoDBGrid3"), QStringLiteral("DBGrid3")}}});
} // namespace

#include "moc_EditorNotaCredito.cpp"
