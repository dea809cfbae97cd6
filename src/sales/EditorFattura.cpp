/*
 * The sales invoice editor: TForm7 specialises vendite::EditorVendita with the document
 * description from tipoFattura (rows grid, buttons, schedule, row saving, payment), then builds
 * its tool bar and pages in a fixed order. Header lookups set DatiModificati on a pick or a clear.
 * The event filter remembers that flag before a Backspace in the series, so clearing the series
 * restores it instead of marking the invoice. Changing page saves pending edits and falls back to
 * the header page when the save fails. At static initialisation the form registers itself with the
 * saved layouts of its two grids.
 */
#include "EditorFattura.h"
#include "forms/PagineDocumento.h"
#include "forms/SalvataggioRighe.h"

#include "common/RecordHelpers.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "forms/ListForm.h"
#include "forms/Impaginazione.h"
#include "forms/Registro.h"
#include "sales/services/Fatture.h"
#include "documenti/services/Scadenze.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/EditingHelper.h"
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

using forms::rigaAccanto;
using forms::soloNumeri;
using forms::piccolo;
using forms::tastoCancella;


forms::EditorDocumento::Tipo tipoFattura()
{
    // Each column entry gives the dataset field, the grid caption and the width in pixels. The
    // rows grid is DBGrid2 over Table4/Source4, and the header is on Table3/Source3.
    forms::EditorDocumento::Tipo t = forms::EditorDocumento::tipoDocumento(
        documenti::Documento::FatturaVendita, QStringLiteral("Form7"), QStringLiteral("Fatturazione"), 5500, form_DB->Table3, form_DB->Source3,
        {QStringLiteral("DBGrid2"), form_DB->Table4, form_DB->Source4, {},
         {{QStringLiteral("Targa1"), QStringLiteral("Mezzo"), 96},
          {QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 417},
          {QStringLiteral("Um"), QStringLiteral("Quantità"), 61},
          {QStringLiteral("ValoreUnitario"), QStringLiteral("Valore Unitario"), 104},
          {QStringLiteral("Sconto"), QStringLiteral("Sconto"), 50},
          {QStringLiteral("RIFDDT"), QStringLiteral("Rif. Doc."), 105},
          {QStringLiteral("DataDDT"), QStringLiteral("Data Doc."), 84},
          {QStringLiteral("NumeroRiga"), QStringLiteral("N° riga"), 50},
          {QStringLiteral("Note"), QStringLiteral("Note"), 210}}});
    // Moving to another page saves the invoice; PageControl1Change below relies on this when
    // DatiModificati is set.
    t.dettaglio.salvaCambiandoPagina = true;
    t.dettaglio.annulla = forms::DetailForm::Annulla::TramiteLista;
    t.scadenze = forms::scadenzeDocumento();
    // Rows, schedule and payment are all built for documenti::Documento::FatturaVendita, the same
    // kind the description declares.
    t.salvaRighe = forms::salvataggioRighe(documenti::Documento::FatturaVendita);
    t.pagamento = forms::pagamentoDocumento(documenti::Documento::FatturaVendita, documenti::tipoDocumento(t.documento).nome);
    t.testataAperta = true;
    forms::EditorDocumento::PaginaRighe &p = t.paginaRighe;
    // The buttons appear on the rows page's tool bar in this order: delete, the two add buttons,
    // transport and collection costs, the non-archive article, then edit.
    p.pulsanti = {forms::pulsanteElimina(),
                  forms::pulsanteAggiungi(QStringLiteral("spdInserisciSupplementi"), QStringLiteral("Aggiungi Supplemento"), "list-add",
                                          QStyle::SP_FileDialogNewFolder),
                  forms::pulsanteAggiungi(QStringLiteral("spdInserisciDett"), QStringLiteral("Aggiungi Tariffa"), "document-new",
                                          QStyle::SP_FileIcon),
                  forms::pulsanteSpeseTrasporto(QStringLiteral("SpeedButton1")),
                  forms::pulsanteSpeseIncasso(QStringLiteral("SpeedButton25")),
                  forms::pulsanteArticoloNonArchivio(),
                  forms::pulsanteModifica(QStringLiteral("Modifica"), "document-properties", QStyle::SP_FileDialogDetailedView)};
    p.suggerimentoGriglia = QStringLiteral("Puoi modificare i dati anche dalla griglia o cliccando il Pulsante Destro del Mouse");
    // This key must match the DBGrid2 entry registered at the end of the file, or the grid's saved
    // layout is not found.
    p.chiaveLayout = QStringLiteral("Form7_DBGrid2");
    p.descrizioneBreve = true;
    // Editing a row opens the form registered as frmModificaFatture.
    p.editorRiga = QStringLiteral("frmModificaFatture");
    return t;
}

} // namespace

TForm7::TForm7(QWidget *parent)
    : vendite::EditorVendita(tipoFattura(), parent)
{
    // The row hooks are set before any page is built, and they go through form_DB's shared
    // connection.
    righeVendita.opzioneCliente = QStringLiteral("Inserimento_articoli_FiltraTuttiDocumenti_per_cliente");
    righeVendita.daTariffe = [](qint64 id, const QList<qint64> &tariffe) {
        return vendite::righeDaTariffe(form_DB->Connessione, id, tariffe);
    };
    righeVendita.speciale = [](qint64 id, vendite::RigaSpeciale tipo) { return vendite::rigaSpeciale(form_DB->Connessione, id, tipo); };
    // The order matters: the header page is created first, so PageControl1Change treats index 0 as
    // the header. completa runs before eccezioniEditing, whose event filter counts on being
    // installed after the editing behaviour.
    creaBarra();
    creaTestata();
    aggiungiPagina(QStringLiteral("TabSheet2"), QStringLiteral("  Righe  "));
    creaPaginaRighe();
    aggiungiPagina(QStringLiteral("TabSheet3"), QStringLiteral("  Ordini  "));
    creaPaginaOrdini();
    aggiungiPagina(QStringLiteral("TabSheet4"), QStringLiteral("  Accompagnatoria  "));
    creaPaginaAccompagnatoria();
    aggiungiPagina(QStringLiteral("TabSheet5"), QStringLiteral("  Importazioni  "));
    creaPaginaImportazioni();
    aggiungiPagina(QStringLiteral("TabSheet6"), QStringLiteral("  Allegati  "));
    creaPaginaAllegati(597);
    creaAltro();
    completa();
    eccezioniEditing();
    setMinimumSize(900, 640);
    // Wide enough for the rows page's whole tool bar and the grid's columns.
    resize(1180, 700);
}

void TForm7::creaBarra()
{
    // Between "Aiuto" and "Indietro": prima nota, Stampa, Esporta xml; the totals' hidden "Salva".
    const Barra b = creaBarraVendita(
        {{QStringLiteral("spdStampa"), QStringLiteral("Stampa"), QStringLiteral("Stampa il documento"), "document-print", QStyle::SP_FileIcon},
         {QStringLiteral("spdFatturaXml"), QStringLiteral("Esporta xml"), QStringLiteral("Esporta la fattura come documento xml"),
          "text-xml", QStyle::SP_DriveNetIcon},
         {QStringLiteral("SpeedButton3"), QStringLiteral("Salva"), QString(), "document-save", QStyle::SP_DialogSaveButton},
         false,
         8,
         [this] { spdFatturaXmlClick(); }});
    // Copies the created buttons into the form's members.
    std::tie(spdStampa, spdFatturaXml, SpeedButton3) = std::tuple(b.stampa, b.xml, b.totali);
}

void TForm7::creaTestata()
{
    // The first page added, so it sits at index 0.
    QWidget *pagina = aggiungiPagina(QStringLiteral("TabSheet1"), QStringLiteral("  Testata  "));
    DBEdit1 = aggiungiEdit(QStringLiteral("DBEdit1"), QStringLiteral("Data di emissione F."), QStringLiteral("Data"));
    DBEdit2 = aggiungiEdit(QStringLiteral("DBEdit2"), QStringLiteral("Numero fattura"), QStringLiteral("Num"));
    DBSerie = aggiungiLookup(QStringLiteral("DBSerie"), QStringLiteral("Serie"), QStringLiteral("SerieFatturazione"),
                             form_DB->SourceSerieFatturazione, QStringLiteral("Serie"), QStringLiteral("Serie"));
    aggiungiCampiTrasmissione();
    DBLookupComboBox8 = aggiungiLookup(QStringLiteral("DBLookupComboBox8"), QStringLiteral("Tipo Fatturazione"),
                                       QStringLiteral("TipoFatturazione_Id"), form_DB->SourceTipoFatturazione, QStringLiteral("Id"),
                                       QStringLiteral("Descrizione"));
    const Cliente cliente = aggiungiCliente(QStringLiteral("DBLookupComboBox2"), QStringLiteral("SpeedButton4"),
                                            QStringLiteral("Modifica il cliente"), QStringLiteral("SpeedButton2"), QStringLiteral("SpeedButton5"));
    std::tie(DBLookupComboBox2, SpeedButton4, SpeedButton2, SpeedButton5) = std::tuple(cliente.lookup, cliente.modifica, cliente.aggiungi, cliente.cerca);
    // The number of rows before the vehicle fields. dueColonne later uses it to place the rows
    // added after it in a second column.
    const int primaDestra = qobject_cast<QFormLayout *>(pagina->layout())->rowCount();

    DBEdit4 = aggiungiEdit(QStringLiteral("DBEdit4"), QStringLiteral("Targa"), QStringLiteral("Targa"));
    DBLookupComboBox5 = aggiungiLookup(QStringLiteral("DBLookupComboBox5"), QStringLiteral("Tariffa"), QStringLiteral("TipoTariffa_Id"),
                                       form_DB->SourceTipoTariffe, QStringLiteral("Id"), QStringLiteral("Descrizione"));
    DBEdit6 = aggiungiEdit(QStringLiteral("DBEdit6"), QStringLiteral("Data ingres."), QStringLiteral("DataIngressoVeicolo"));
    DBEdit7 = aggiungiEdit(QStringLiteral("DBEdit7"), QStringLiteral("Data uscita"), QStringLiteral("DataUscitaVeicolo"));
    // Keeps the row layout beside the exit date so btnSequestri can join it further down.
    QHBoxLayout *uscita = rigaAccanto(pagina, DBEdit7);
    const auto fermo = aggiungiLookup(QStringLiteral("DBLookupComboBox13"), QStringLiteral("Luogo di fermo"),
                                      QStringLiteral("ComuneFermo_ID"), form_DB->Source8, QStringLiteral("Id"), QStringLiteral("Comune"),
                                      {QStringLiteral("frmGrigliaComuni"),
                                       {QStringLiteral("SpeedButton12"), QStringLiteral("Modifica il comune")},
                                       {QStringLiteral("SpeedButton13"), QStringLiteral("Aggiungi un comune")}});
    DBLookupComboBox13 = fermo.lookup;
    SpeedButton12 = fermo.modifica;
    SpeedButton13 = fermo.aggiungi;
    const auto destinazione = aggiungiLookup(QStringLiteral("DBLookupComboBox12"), QStringLiteral("Destinazione"),
                                             QStringLiteral("ComuneDestinazione_ID"), form_DB->Source8, QStringLiteral("Id"),
                                             QStringLiteral("Comune"),
                                             {QStringLiteral("frmGrigliaComuni"),
                                              {QStringLiteral("SpeedButton16"), QStringLiteral("Modifica il comune")},
                                              {QStringLiteral("SpeedButton17"), QStringLiteral("Aggiungi un comune")}});
    DBLookupComboBox12 = destinazione.lookup;
    SpeedButton16 = destinazione.modifica;
    SpeedButton17 = destinazione.aggiungi;
    DBEdit8 = aggiungiEdit(QStringLiteral("DBEdit8"), QStringLiteral("Km"), QStringLiteral("Km"));
    DBEdit9 = aggiungiEdit(QStringLiteral("DBEdit9"), QStringLiteral("GG"), QStringLiteral("Giorni"));
    Button1 = new QPushButton(QStringLiteral("Calcola"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Without autoDefault the button does not become the dialog's default, so Enter in a field
    // does not run the day calculation.
    Button1->setAutoDefault(false);
    rigaAccanto(pagina, DBEdit9)->addWidget(Button1);
    TotImp = aggiungiEdit(QStringLiteral("TotImp"), QStringLiteral("Totale Imponibile"), QStringLiteral("TotImponibile"));
    TotImposta = aggiungiEdit(QStringLiteral("TotImposta"), QStringLiteral("Totale Imposta"), QStringLiteral("TotImposta"));
    TotFattura = aggiungiEdit(QStringLiteral("TotFattura"), QStringLiteral("Totale Fattura"), QStringLiteral("TotFattura"));
    // Splits the form at primaDestra: the fields from Targa to TotFattura go into the second
    // column.
    forms::dueColonne(pagina, primaDestra);

    QFormLayout *pagamenti = nullptr;
    GroupBox1 = gruppoPagamenti(pagina, QColor(255, 255, 128), pagamenti);
    // Builds the payment method lookup, the bank and method buttons, and the instalments grid
    // DBGrid3 (saved under Form7_DBGrid3) inside the group. assegna fills the four button members.
    aggiungiPagamenti(
        pagina, pagamenti,
        {QStringLiteral("Modalità pagamento"), QStringLiteral("SpeedButton10"), QStringLiteral("SpeedButton11"),
         QStringLiteral("SpeedButton8"), QStringLiteral("SpeedButton9")},
        {{550, 101, 123},
         QStringLiteral("Le righe azzurre sono state già pagate"),
         {QStringLiteral("spdEliminaPiccolo"), QStringLiteral("spdInserisciPiccolo"), QStringLiteral("spdModificaPiccolo")},
         QStringLiteral("Form7_DBGrid3")})
        .assegna(SpeedButton10, SpeedButton11, SpeedButton8, SpeedButton9);
    // The payment group is added as a row of its own, with no caption.
    aggiungiRiga(QString(), GroupBox1);
    // The seizure the invoice bills, beside the exit date.
    btnSequestri = forms::pulsantePiccolo(this, QStringLiteral("btnSequestri"), QStringLiteral("Sequestri"), "system-search",
                                          QStyle::SP_FileDialogContentsView);
    uscita->addWidget(btnSequestri);
    connect(btnSequestri, &QToolButton::clicked, this, &TForm7::btnSequestriClick);

    for (QToolButton *b : {SpeedButton2, SpeedButton4, SpeedButton5, SpeedButton8, SpeedButton9, SpeedButton10, SpeedButton11,
                           SpeedButton12, SpeedButton13, SpeedButton16, SpeedButton17})
        piccolo(b);
    for (QLineEdit *e : {static_cast<QLineEdit *>(DBEdit2), static_cast<QLineEdit *>(DBEdit13), static_cast<QLineEdit *>(DBEdit12),
                         static_cast<QLineEdit *>(DBEdit9)})
        soloNumeri(e, false);
    // The km field and the three totals get the same digits-only restriction with the other flag.
    // eccezioniEditing also marks them as amount fields.
    for (QLineEdit *e : {static_cast<QLineEdit *>(DBEdit8), static_cast<QLineEdit *>(TotImp),
                         static_cast<QLineEdit *>(TotImposta), static_cast<QLineEdit *>(TotFattura)})
        soloNumeri(e, true);

    // The customer is left by the mouse or Tab: the check below has no field to move to.
    richiesto(DBEdit1, QStringLiteral("Attenzione manca la data"));
    richiesto(DBEdit2, QStringLiteral("Attenzione manca il numero di fattura"));
    richiesto(DBLookupComboBox2, QStringLiteral("Attenzione manca il cliente della fattura"), false);
    richiesto(DBLookupComboBox6, QStringLiteral("Attenzione manca la Modalità di pagamento"));

    // The family's buttons open the customer's detail; the invoice's own pick and handlers.
    connect(Button1, &QPushButton::clicked, this, &TForm7::Button1Click);
    connect(DBLookupComboBox2, &ui::DBLookupComboBox::picked, this, &TForm7::DBLookupComboBox2Click);
    connect(DBLookupComboBox6, &ui::DBLookupComboBox::picked, this, &TForm7::DBLookupComboBox6Click);
    // Picking a value in these lookups marks the invoice modified. Clearing one does too, except
    // the series, which is handled just below.
    for (ui::DBLookupComboBox *l : {DBSerie, DBLookupComboBox8, DBLookupComboBox5, DBLookupComboBox13, DBLookupComboBox12})
        connect(l, &ui::DBLookupComboBox::picked, this, [this] { DatiModificati = true; });
    for (ui::DBLookupComboBox *l : {DBLookupComboBox8, DBLookupComboBox5, DBLookupComboBox13, DBLookupComboBox12})
        connect(l, &ui::DBLookupComboBox::cleared, this, [this] { DatiModificati = true; });
    // Backspace in the series does not count as a change of the invoice.
    connect(DBSerie, &ui::DBLookupComboBox::cleared, this, [this] { DatiModificati = m_modificatiPrimaDelTasto; });
}

void TForm7::creaAltro()
{
    QWidget *pagina = aggiungiPagina(QStringLiteral("TabSheet7"), QStringLiteral("  Altro  "));
    GroupBox7 = new QGroupBox(pagina);
    GroupBox7->setObjectName(QStringLiteral("GroupBox7"));
    DBEdit5 = aggiungiEdit(QStringLiteral("DBEdit5"), QStringLiteral("Causale"), QStringLiteral("Causale"));
    DBCheckBox4 = aggiungiCheck(QStringLiteral("DBCheckBox4"), QStringLiteral("Scissione pagamenti"), QStringLiteral("ScissionePagamenti"));
    DBCheckBox4->setFocusPolicy(Qt::ClickFocus);
    DBCheckBox4->setLayoutDirection(Qt::RightToLeft); // caption on the left
    DBCheckBox4->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    DBCheckBox1 = aggiungiCheck(QStringLiteral("DBCheckBox1"), QStringLiteral("Pagamento depositato"), QStringLiteral("Depositata"));
    chkConaiAssolto = aggiungiCheck(QStringLiteral("chkConaiAssolto"), QStringLiteral("Contributo Conai Assolto"),
                                    QStringLiteral("ConaiAssolto"));
    DBEdit3 = aggiungiEdit(QStringLiteral("DBEdit3"), QStringLiteral("Note"), QStringLiteral("Note"));
    // The page's fields go into its group box.
    auto *f = qobject_cast<QFormLayout *>(pagina->layout());
    auto *g = new QFormLayout(GroupBox7);
    while (f->rowCount() > 0) forms::spostaRiga(f, 0, g);
    f->addRow(GroupBox7);
}

void TForm7::eccezioniEditing()
{
    // Installed after the editing behaviour, this form's filter sees the keys first (a
    // Backspace in the series before it marks the invoice modified).
    DBSerie->installEventFilter(this);
    // Leaving the date, the number or the series of a changed invoice checks the previous one.
    verificaAllUscita({DBEdit1, DBEdit2, DBSerie}, [this] { VerificaDataPrecedente(); });
    // "Scissione pagamenti" changes its column without marking the invoice modified.
    m_editing->notModifying(DBCheckBox4);
    // The km field and the three totals are marked as amount fields in the editing behaviour.
    m_editing->markAmountField(DBEdit8);
    for (QWidget *w : {TotImp, TotImposta, TotFattura}) m_editing->markAmountField(w);
    // These keep the keys' own meaning (no Enter/Down/Up navigation).
    senzaNavigazione({DBLookupComboBox2, DBLookupComboBox8, DBLookupComboBox5, DBLookupComboBox13, DBLookupComboBox12}, false);
}

bool TForm7::eventFilter(QObject *watched, QEvent *e)
{
    // Captures DatiModificati before the base filter and the editing behaviour react to the key;
    // the series' cleared handler restores it.
    if (watched == DBSerie && tastoCancella(e)) m_modificatiPrimaDelTasto = DatiModificati;
    return vendite::EditorVendita::eventFilter(watched, e);
}

void TForm7::showEvent(QShowEvent *e)
{
    // Buttons that reach forms not in this program yet stay off.
    abilitaSeCreata({SpeedButton2, SpeedButton4, SpeedButton5}, "frmClienti");
    abilitaSeCreata({SpeedButton10, SpeedButton11}, "frmGrigliaBanche");
    abilitaSeCreata({SpeedButton8, SpeedButton9}, "frmModPagam");
    abilitaSeCreata({SpeedButton12, SpeedButton13, SpeedButton16, SpeedButton17}, "frmGrigliaComuni");
    abilitaPulsantiPagine();
    // The buttons are set before the base show runs.
    vendite::EditorVendita::showEvent(e);
}

void TForm7::DBLookupComboBox6Click()
{
    // The flag is set first, so if cambiaPagamento fails the invoice stays modified and the change
    // is still saved later. On success the method and schedule are already stored, so the flag is
    // cleared.
    DatiModificati = true;
    // The method and its schedule stored together, without the save's checks.
    if (cambiaPagamento()) DatiModificati = false;
}

void TForm7::DBLookupComboBox2Click()
{
    // A customer without a payment method leaves the schedule as it is.
    clienteScelto([this] { DBLookupComboBox6Click(); });
}

void TForm7::SpeedButton5Click() { cercaCliente(DBLookupComboBox2); }

void TForm7::DBLookupComboBox2KeyDown() { clienteSvuotato(); }

// Passes the series text so the previous-invoice check covers the date, the number and the series
// together.
void TForm7::VerificaDataPrecedente() { verificaDataPrecedente(DBEdit1, DBEdit2, DBSerie->currentText(), false); }

void TForm7::Button1Click() { calcolaGiorni(); }

void TForm7::primaDiSalvare()
{
    // Puts the dataset into edit mode so the two writes below land on the row being saved.
    db::Query *q = dataset();
    q->edit();
    // An empty value is saved as false.
    q->fieldByName(QStringLiteral("ConaiAssolto")).setAsBoolean(q->fieldByName(QStringLiteral("ConaiAssolto")).asBoolean());
    // Every invoice saved by this editor is stored with Carico false.
    q->fieldByName(QStringLiteral("Carico")).setAsBoolean(false);
}

void TForm7::PageControl1Change()
{
    // Collects the groups that exist and shows them all again before deciding which page stays.
    QList<QWidget *> gruppi;
    for (const char *nome : {"GroupBox2", "GroupBox3", "GroupBox6", "GroupBox8"})
        if (auto *g = findChild<QWidget *>(QLatin1String(nome))) gruppi << g;
    for (QWidget *g : gruppi) g->setVisible(true);
    const int pagina = PageControl1->currentIndex();
    // The header page (index 0) needs no save and keeps every group visible.
    if (pagina <= 0) return;
    if (DatiModificati) spdSalvaClick();
    // After a failed save the groups are hidden and the header page comes back. The signal blocker
    // stops that index change from running this handler again.
    if (SalvataggioFallito) {
        for (QWidget *g : gruppi) g->setVisible(false);
        const QSignalBlocker quiet(PageControl1);
        PageControl1->setCurrentIndex(0);
        return;
    }
    // Only page index 4 reloads through ricaricaPreventivi when it is entered.
    if (pagina == 4) ricaricaPreventivi();
}

void TForm7::spdStampaClick() { stampaDocumento(); }

namespace {
// The saved layouts of the rows' grid (DBGrid2) and of the instalments' grid (DBGrid3).
const bool Form7Registrato =
    forms::registra(Form7, "Form7", {.griglie = {{QStringLiteral("Form7_DBGrid2"), QStringLiteral("DBGrid2")},
                                                 {QStringLiteral("Form7_DBGrid3"), QStringLiteral("DBGrid3")}}});
} // namespace

#include "moc_EditorFattura.cpp"
