/*
 * Builds the customer detail editor on `Table7`: toolbar buttons, a general page and an
 * e-invoicing page, then compact rows and the signal links. `collegaSegnali` comes last because it
 * needs every widget. A save commits what is being typed, recomputes the display names if a name
 * changed, and stores through `clienti::salva` inside `masterdata::salvaRiga`, then reloads the
 * datasets that show customer names. "Indietro" first validates what is on screen with
 * `clienti::valida`. The colour box is written to `NumeroColore` only by `scriviColore`, which
 * "Indietro" and "Stampa" call before saving. `DatiModificati`, `NominativoModificato` and
 * `SalvataggioFallito` carry state between these steps.
 */
#include "ClientiDett.h"
#include "DettaglioAnagrafica.h"
#include "forms/Family.h"
#include "forms/Impaginazione.h"
#include "forms/ListForm.h"
#include "forms/Registro.h"

#include "common/RecordHelpers.h"
#include "common/TextUtils.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "widgets/ColorBox.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBMemo.h"
#include "widgets/EditingHelper.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QDialog>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

// Shown when the VAT number or the fiscal code matches another customer.
const QString kGiaPresente = QStringLiteral("Attenzione si è caricato un cliente già presente in archivio");

// Returns the live instance of a registered form, or null when the name has no entry or the entry
// has no `corrente` function.
QWidget *creata(const char *nome)
{
    const forms::VoceForm *v = forms::Registro::istanza().voce(QLatin1String(nome));
    return v && v->corrente ? v->corrente() : nullptr;
}

} // namespace

TfrmClientiDett::TfrmClientiDett(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmClientiDett");
              c.titolo = QStringLiteral("Clienti");
              c.helpContext = 2700;
              c.dataset = form_DB->Table7;
              c.source = form_DB->Source7;
              c.conAiuto = true;
              return c;
          }(),
          parent)
{
    // Each step adds to the widgets of the one before, so the order of these calls is fixed.
    creaPulsantiBarra();
    creaPaginaGenerale();
    creaPaginaFatturazioneElettronica();
    compattaRighe();
    collegaSegnali();
}

void TfrmClientiDett::creaPulsantiBarra()
{
    // Between "Aiuto" and "Indietro": the finder of public administrations and the print.
    spdTrovaPa = ui::toolButton(this, QStringLiteral("spdTrovaPa"), QStringLiteral("Trova P.A."),
                                QStringLiteral("Trova il cliente tra l'archivio della pubblica amministrazione"), "edit-find",
                                QStyle::SP_FileDialogContentsView);
    spdStampa = ui::toolButton(this, QStringLiteral("spdStampa"), QStringLiteral("Stampa"), QStringLiteral("Stampa il documento"),
                               "document-print", QStyle::SP_FileIcon);
    // If `spdIndietro` has no action on the toolbar, `indietro` stays null and the two buttons are
    // appended at the end instead.
    QAction *indietro = nullptr;
    for (QAction *a : ToolBar2->actions())
        if (ToolBar2->widgetForAction(a) == spdIndietro) indietro = a;
    // Both are inserted before the same action, so they keep this order: "Trova P.A." then
    // "Stampa".
    ToolBar2->insertWidget(indietro, spdTrovaPa);
    ToolBar2->insertWidget(indietro, spdStampa);
}

void TfrmClientiDett::creaPaginaGenerale()
{
    // Generale: two columns of fields, in the order Enter walks them.
    TabSheet1 = aggiungiPagina(QStringLiteral("TabSheet1"), QStringLiteral("  Generale "));
    QFormLayout *sx = nullptr;
    QFormLayout *dx = nullptr;
    // `sx` and `dx` receive the form layouts of the left and right columns inside the widget
    // returned.
    QWidget *colonne = forms::colonne(TabSheet1, sx, dx);
    creaColonnaAnagrafica(sx);
    creaColonnaPagamento(colonne, dx);
    // The whole two-column widget takes one unlabelled row of the page.
    aggiungiRiga(QString(), colonne);
}

void TfrmClientiDett::creaColonnaAnagrafica(QFormLayout *sx)
{
    // `aggiungiLookup` adds its row to the page's own layout; `sposta` then moves that last row
    // into the left column, so it must follow before any other row is added to the page.
    const auto categoria = aggiungiLookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Categoria"),
                                          QStringLiteral("Categoria_ID"), form_DB->SourceCategoriaClienti, QStringLiteral("ID"),
                                          QStringLiteral("Descrizione"),
                                          {QStringLiteral("frmCategorieClienti_Griglia"),
                                           {QStringLiteral("SpeedButton5"), QStringLiteral("Modifica la categoria"), [this] { SpeedButton5Click(); }},
                                           {QStringLiteral("SpeedButton3"), QStringLiteral("Aggiungi una categoria")}});
    sposta(TabSheet1, sx);
    DBLookupComboBox1 = categoria.lookup;
    SpeedButton5 = categoria.modifica;
    SpeedButton3 = categoria.aggiungi;
    // The helpers below bind each widget to `Source7` and add it to the column in call order;
    // widgets not kept in a member are reached only by object name.
    DBCheckBox1 = check(sx, "DBCheckBox1", QStringLiteral("Annullato"), "Annullato");
    DBCheckBox2 = check(sx, "DBCheckBox2", QStringLiteral("Consenso Privacy"), "PrivacyFirmata");
    DBEdit1 = edit(sx, "DBEdit1", QStringLiteral("Ragione soci."), "Cliente");
    DBEdit2 = edit(sx, "DBEdit2", QStringLiteral("Cognome"), "Cognome");
    DBEdit3 = edit(sx, "DBEdit3", QStringLiteral("Nome"), "Nome");
    edit(sx, "DBEdit4", QStringLiteral("Titolo"), "Titolo");
    edit(sx, "DBEdit5", QStringLiteral("Cod. Eori"), "CodEORI");
    // The lookup stores the country's `SIGLA` in `IdPaese` and shows its `DENOMINAZ`.
    DBLookupComboBox2 = lookup(sx, "DBLookupComboBox2", QStringLiteral("Nazione"), "IdPaese", form_DB->SourceNazioni, "SIGLA",
                               "DENOMINAZ");
    DBEdit9 = edit(sx, "DBEdit9", QStringLiteral("Partita iva"), "Iva");
    DBEdit11 = edit(sx, "DBEdit11", QStringLiteral("Codice Fiscale"), "CodFiscale");
    edit(sx, "DBEdit6", QStringLiteral("Telefono"), "Telefono");
    edit(sx, "DBEdit7", QStringLiteral("2° Telefono"), "Telefono2");
    edit(sx, "DBEdit8", QStringLiteral("Contatto"), "Contatto");
    edit(sx, "DBEdit10", QStringLiteral("Fax"), "Fax");
}

void TfrmClientiDett::creaColonnaPagamento(QWidget *colonne, QFormLayout *dx)
{
    edit(dx, "DBEdit12", QStringLiteral("Banca"), "DescBanca");
    edit(dx, "DBEdit13", QStringLiteral("Iban"), "Iban");
    const auto pagamento = aggiungiLookup(QStringLiteral("DBLookupComboBox3"), QStringLiteral("Modalità di Pagamento"),
                                          QStringLiteral("Pagamento_ID"), form_DB->SourceModPaga, QStringLiteral("Id"),
                                          QStringLiteral("Descrizione"),
                                          {QStringLiteral("frmModPagam"),
                                           {QStringLiteral("SpeedButton8"), QStringLiteral("Modifica la modalità di pagamento")},
                                           {QStringLiteral("SpeedButton9"), QStringLiteral("Aggiungi una modalità di pagamento")}});
    // Moves the payment-method row, just added to the page, into the right column.
    sposta(TabSheet1, dx);
    DBLookupComboBox3 = pagamento.lookup;
    SpeedButton8 = pagamento.modifica;
    SpeedButton9 = pagamento.aggiungi;
    edit(dx, "DBEdit14", QStringLiteral("Cellulare"), "Cellulare");
    edit(dx, "DBEdit15", QStringLiteral("Email"), "EMail");
    edit(dx, "DBEdit16", QStringLiteral("Skype"), "Skype");
    edit(dx, "DBEdit17", QStringLiteral("Km traino"), "Km");
    edit(dx, "DBEdit18", QStringLiteral("Saldo iniziale"), "SaldoInizioAnno");
    DBEdit19 = edit(dx, "DBEdit19", QStringLiteral("Sconto"), "Sconto");
    DBEdit19->setToolTip(QStringLiteral("E' la percentuale di sconto che verrà applicata nei preventivi, fatture, ecc.ecc."));
    edit(dx, "DBEdit20", QStringLiteral("Internet"), "Internet");
    // The memo is bound to `DestinazioneMerce` and kept at most 70 pixels high so the column stays
    // compact.
    DBMemo1 = new ui::DBMemo(colonne);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(form_DB->Source7);
    DBMemo1->setDataField(QStringLiteral("DestinazioneMerce"));
    DBMemo1->setMaximumHeight(70);
    dx->addRow(QStringLiteral("Destinazione Merce"), DBMemo1);
    edit(dx, "DBEdit21", QStringLiteral("Note"), "Note");
    btnAssegnoFornitori = new QPushButton(QStringLiteral("Paga fatture"), colonne);
    btnAssegnoFornitori->setObjectName(QStringLiteral("btnAssegnoFornitori"));
    // With auto-default off, Enter in a field does not press this button.
    btnAssegnoFornitori->setAutoDefault(false);
    dx->addRow(QString(), btnAssegnoFornitori);
    // Not bound to a field: `coloreDaArchivio` fills it from `NumeroColore` and `scriviColore`
    // writes it back.
    ColorBox1 = new ui::ColorBox(colonne);
    ColorBox1->setObjectName(QStringLiteral("ColorBox1"));
    dx->addRow(QStringLiteral("Colore visualizzazione"), ColorBox1);
}

void TfrmClientiDett::creaPaginaFatturazioneElettronica()
{
    // Fatturazione Elettronica: the codes, the head office, the permanent establishment and
    // the fiscal representative.
    TabSheet2 = aggiungiPagina(QStringLiteral("TabSheet2"), QStringLiteral("  Fatturazione Elettronica"));
    auto *gruppi = new QWidget(TabSheet2);
    auto *g = new QGridLayout(gruppi);
    g->setContentsMargins(0, 0, 0, 0);
    // A 2×2 grid: the untitled codes group at (0,0), head office at (0,1), permanent establishment
    // at (1,0) and fiscal representative at (1,1). The stretch on row 2 keeps the groups at the
    // top.
    creaCodiciFatturazione(gruppoFatturazione(g, QString(), 0, 0));
    creaSede(gruppi, gruppoFatturazione(g, QStringLiteral("Sede"), 0, 1));
    creaStabileOrganizzazione(gruppoFatturazione(g, QStringLiteral("Stabile  organizzazione"), 1, 0));
    creaRappresentanteFiscale(gruppoFatturazione(g, QStringLiteral("Rappresentante fiscale"), 1, 1));
    g->setRowStretch(2, 1);
    aggiungiRiga(QString(), gruppi);
}

QFormLayout *TfrmClientiDett::gruppoFatturazione(QGridLayout *g, const QString &titolo, int riga, int col)
{
    // The group box is a child of the grid's widget, and the form layout returned lets the helpers
    // add their rows inside it.
    auto *box = new QGroupBox(titolo, g->parentWidget());
    auto *f = new QFormLayout(box);
    g->addWidget(box, riga, col);
    return f;
}

void TfrmClientiDett::creaCodiciFatturazione(QFormLayout *codici)
{
    DBEdit22 = edit(codici, "DBEdit22", QStringLiteral("Codice sdi"), "Codice");
    DBEdit23 = edit(codici, "DBEdit23", QStringLiteral("Codice Univoco Pubblica Amm."), "CodiceUnivocoUfficio");
    // `labelForField` may give no label or a widget of another type; `qobject_cast` gives null
    // then and no tooltip is set.
    if (auto *etichetta = qobject_cast<QLabel *>(codici->labelForField(DBEdit23)))
        etichetta->setToolTip(QStringLiteral("Il codice dell'ufficio si trova nell'Indice delle Pubbliche Amministrazioni "
                                             "(www.indicepa.gov.it)"));
    check(codici, "DBCheckBox3", QStringLiteral("Scissione pagamenti"), "ScissionePagamenti");
    DBCheckBox4 = check(codici, "DBCheckBox4", QStringLiteral("Pubblica Amministrazione"), "PubblicaAmministrazione");
    edit(codici, "DBEdit24", QStringLiteral("Pec"), "Pec");
}

void TfrmClientiDett::creaSede(QWidget *gruppi, QFormLayout *sede)
{
    DBLookupComboBox4 = lookup(sede, "DBLookupComboBox4", QStringLiteral("Nazione"), "Sede_Nazione", form_DB->SourceNazioni,
                               "SIGLA", "DENOMINAZ");
    DBEdit25 = edit(sede, "DBEdit25", QStringLiteral("Indirizzo"), "Via");
    edit(sede, "DBEdit26", QStringLiteral("N°"), "Numero");
    // The town lookup stores the town's name in `Citta`, with `Comune` as both key and shown field
    // of `Source8`.
    const auto comune = aggiungiLookup(QStringLiteral("DBLookupComboBox5"), QStringLiteral("Comune"), QStringLiteral("Citta"),
                                       form_DB->Source8, QStringLiteral("Comune"), QStringLiteral("Comune"),
                                       {QStringLiteral("frmGrigliaComuni"),
                                        {QStringLiteral("SpeedButton4"), QStringLiteral("Modifica il comune"), [this] { SpeedButton4Click(); }},
                                        {QStringLiteral("SpeedButton2"), QStringLiteral("Aggiungi un comune")},
                                        QStringLiteral("Comune_id")});
    sposta(TabSheet2, sede);
    DBLookupComboBox5 = comune.lookup;
    SpeedButton4 = comune.modifica;
    SpeedButton2 = comune.aggiungi;
    // The postcode edit takes the spare width and the search button sits beside it on one form
    // row.
    auto *riga = new QWidget(gruppi);
    auto *hc = new QHBoxLayout(riga);
    hc->setContentsMargins(0, 0, 0, 0);
    DBEdit27 = new ui::DBEdit(riga);
    DBEdit27->setObjectName(QStringLiteral("DBEdit27"));
    DBEdit27->setDataSource(form_DB->Source7);
    DBEdit27->setDataField(QStringLiteral("Cap"));
    SpeedButton23 = ui::toolButton(riga, QStringLiteral("SpeedButton23"), QString(), QStringLiteral("Trova il Cap"), "edit-find",
                                   QStyle::SP_FileDialogContentsView);
    hc->addWidget(DBEdit27, 1);
    hc->addWidget(SpeedButton23);
    sede->addRow(QStringLiteral("Cap"), riga);
    edit(sede, "DBEdit28", QStringLiteral("Provincia"), "Provincia");
}

void TfrmClientiDett::creaStabileOrganizzazione(QFormLayout *stabile)
{
    DBCheckBox5 = check(stabile, "DBCheckBox5", QStringLiteral("Includi"), "StabileOrganizzazione");
    DBEdit29 = edit(stabile, "DBEdit29", QStringLiteral("Indirizzo"), "StabileOrganizzazione_Indirizzo");
    edit(stabile, "DBEdit30", QStringLiteral("N° Civico"), "StabileOrganizzazione_NumeroCivico");
    // A pick here runs `DBLookupComboBox6Click`, which fills this group's CAP, province and
    // country.
    DBLookupComboBox6 = lookup(stabile, "DBLookupComboBox6", QStringLiteral("Comune"), "StabileOrganizzazione_Comune",
                               form_DB->Source8, "Comune", "Comune");
    DBEdit31 = edit(stabile, "DBEdit31", QStringLiteral("CAP"), "StabileOrganizzazione_CAP");
    // Stores the `PROVINCIA` code and shows the `CAPOLUOGO`.
    DBLookupComboBox7 = lookup(stabile, "DBLookupComboBox7", QStringLiteral("Provincia"), "StabileOrganizzazione_Provincia",
                               form_DB->SourceProvince, "PROVINCIA", "CAPOLUOGO");
    DBLookupComboBox8 = lookup(stabile, "DBLookupComboBox8", QStringLiteral("Nazione"), "StabileOrganizzazione_Nazione",
                               form_DB->SourceNazioni, "SIGLA", "DENOMINAZ");
}

void TfrmClientiDett::creaRappresentanteFiscale(QFormLayout *rappresentante)
{
    DBCheckBox6 = check(rappresentante, "DBCheckBox6", QStringLiteral("Includi"), "RappresentanteFiscale");
    DBLookupComboBox9 = lookup(rappresentante, "DBLookupComboBox9", QStringLiteral("Nazione"), "RappresentanteFiscale_Nazione",
                               form_DB->SourceNazioni, "SIGLA", "DENOMINAZ");
    DBEdit32 = edit(rappresentante, "DBEdit32", QStringLiteral("Rag. Sociale"), "RappresentanteFiscale_Denominazione");
    DBEdit33 = edit(rappresentante, "DBEdit33", QStringLiteral("Cognome"), "RappresentanteFiscale_Cognome");
    DBEdit34 = edit(rappresentante, "DBEdit34", QStringLiteral("Nome"), "RappresentanteFiscale_Nome");
    DBEdit35 = edit(rappresentante, "DBEdit35", QStringLiteral("P.Iva"), "RappresentanteFiscale_IdCodice");
}

void TfrmClientiDett::compattaRighe()
{
    // The buttons beside a field are small, so that the field's row keeps its height.
    for (QToolButton *b : {SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton8, SpeedButton9, SpeedButton23}) {
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setIconSize(QSize(16, 16));
        b->setAutoRaise(true);
    }
    // Labels stay beside their fields however narrow the column gets.
    for (QFormLayout *f : findChildren<QFormLayout *>()) f->setRowWrapPolicy(QFormLayout::DontWrapRows);
}

void TfrmClientiDett::collegaSegnali()
{
    // The three name edits and the fiscal code feed `NominativoModificato`; the VAT and
    // fiscal-code edits run their checks when the user leaves them.
    for (QWidget *w : {static_cast<QWidget *>(DBEdit1), static_cast<QWidget *>(DBEdit2), static_cast<QWidget *>(DBEdit3),
                       static_cast<QWidget *>(DBEdit9), static_cast<QWidget *>(DBEdit11)})
        w->installEventFilter(this);

    connect(spdTrovaPa, &QToolButton::clicked, this, &TfrmClientiDett::spdTrovaPaClick);
    connect(btnAssegnoFornitori, &QPushButton::clicked, this, &TfrmClientiDett::btnAssegnoFornitoriClick);
    connect(spdStampa, &QToolButton::clicked, this, &TfrmClientiDett::spdStampaClick);
    connect(SpeedButton23, &QToolButton::clicked, this, &TfrmClientiDett::SpeedButton23Click);
    connect(DBLookupComboBox1, &ui::DBLookupComboBox::picked, this, &TfrmClientiDett::DBLookupComboBox1Click);
    connect(DBLookupComboBox5, &ui::DBLookupComboBox::picked, this, &TfrmClientiDett::DBLookupComboBox5Click);
    connect(DBLookupComboBox6, &ui::DBLookupComboBox::picked, this, &TfrmClientiDett::DBLookupComboBox6Click);
    // With no category the customer loses the category's colour, so the list falls back to its own
    // colour or white.
    connect(DBLookupComboBox1, &ui::DBLookupComboBox::cleared, this, [this] {
        dataset()->edit();
        dataset()->fieldByName(QStringLiteral("ColoreCategoria")).clear();
        DatiModificati = true;
    });
    // The town, postcode, province and town id are emptied together, so no postcode or province is
    // left from the old town.
    connect(DBLookupComboBox5, &ui::DBLookupComboBox::cleared, this, [this] {
        db::Query *q = dataset();
        q->edit();
        for (const char *campo : {"Citta", "Cap", "Provincia", "Comune_id"}) q->fieldByName(QLatin1String(campo)).clear();
        DatiModificati = true;
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfrmClientiDett::PageControl1Change);
}

// The edit is a child of the layout's widget, bound to `Source7` and the given field, and added
// with its label.
ui::DBEdit *TfrmClientiDett::edit(QFormLayout *f, const char *nome, const QString &etichetta, const char *campo)
{
    auto *e = new ui::DBEdit(f->parentWidget());
    e->setObjectName(QLatin1String(nome));
    e->setDataSource(form_DB->Source7);
    e->setDataField(QLatin1String(campo));
    f->addRow(etichetta, e);
    return e;
}

ui::DBCheckBox *TfrmClientiDett::check(QFormLayout *f, const char *nome, const QString &etichetta, const char *campo)
{
    // The box carries its own text, so its form row has an empty label.
    auto *c = new ui::DBCheckBox(etichetta, f->parentWidget());
    c->setObjectName(QLatin1String(nome));
    c->setDataSource(form_DB->Source7);
    c->setDataField(QLatin1String(campo));
    f->addRow(QString(), c);
    return c;
}

// `lista` supplies the choices, `chiave` is the value stored in `campo` and `mostrato` is the text
// shown.
ui::DBLookupComboBox *TfrmClientiDett::lookup(QFormLayout *f, const char *nome, const QString &etichetta, const char *campo,
                                              db::DataSource *lista, const char *chiave, const char *mostrato)
{
    auto *l = new ui::DBLookupComboBox(f->parentWidget());
    l->setObjectName(QLatin1String(nome));
    l->setListSource(lista);
    l->setKeyField(QLatin1String(chiave));
    l->setListField(QLatin1String(mostrato));
    l->setDataSource(form_DB->Source7);
    l->setDataField(QLatin1String(campo));
    f->addRow(etichetta, l);
    return l;
}

// Takes the last row of the page's form layout and moves its widgets into `f`. Only the layout
// items are deleted; the widgets survive and are re-added. A row with no label is re-added
// spanning the whole width.
void TfrmClientiDett::sposta(QWidget *pagina, QFormLayout *f)
{
    auto *da = qobject_cast<QFormLayout *>(pagina->layout());
    const QFormLayout::TakeRowResult r = da->takeRow(da->rowCount() - 1);
    QWidget *etichetta = r.labelItem ? r.labelItem->widget() : nullptr;
    QWidget *campo = r.fieldItem ? r.fieldItem->widget() : nullptr;
    delete r.labelItem;
    delete r.fieldItem;
    if (etichetta) f->addRow(etichetta, campo);
    else f->addRow(campo);
}

qint64 TfrmClientiDett::idCorrente()
{
    // Returns 0 when the dataset is empty.
    return dataset()->isEmpty() ? 0 : dataset()->fieldByName(QStringLiteral("Id")).asLargeInt();
}

void TfrmClientiDett::coloreDaArchivio()
{
    // Shows the stored `NumeroColore`, or white when there is no row.
    ColorBox1->setColore(dataset()->isEmpty() ? ui::kBianco
                                              : dataset()->fieldByName(QStringLiteral("NumeroColore")).asLargeInt());
}

void TfrmClientiDett::showEvent(QShowEvent *e)
{
    // The box is reloaded each time the form is shown, so an unsaved colour from an earlier
    // opening does not stay.
    coloreDaArchivio();
    // Buttons that reach forms not in this program yet stay off.
    SpeedButton8->setEnabled(creata("frmModPagam"));
    SpeedButton9->setEnabled(creata("frmModPagam"));
    spdTrovaPa->setEnabled(creata("frmTrovaPA"));
    btnAssegnoFornitori->setEnabled(creata("frmPagaFatture"));
    forms::DetailForm::showEvent(e);
    // Done after the base `showEvent`, which runs first.
    m_editing->markAmountField(DBEdit19);
}

bool TfrmClientiDett::eventFilter(QObject *watched, QEvent *e)
{
    // `masterdata::modificaNome` decides which events count as a change of a name or of the fiscal
    // code; the event always goes on to the base filter.
    if ((watched == DBEdit1 || watched == DBEdit2 || watched == DBEdit3 || watched == DBEdit11) && masterdata::modificaNome(e))
        NominativoModificato = true;
    if (watched == DBEdit9 && ui::uscitaUtente(e)) DBEdit9Exit();
    if (watched == DBEdit11 && ui::uscitaUtente(e)) DBEdit11Exit();
    return forms::DetailForm::eventFilter(watched, e);
}

// Collects what the widgets show, lookups as their shown text, so validation sees unsaved typing
// exactly as the user sees it.
clienti::DatiMostrati TfrmClientiDett::datiMostrati()
{
    clienti::DatiMostrati d;
    d.ragioneSociale = DBEdit1->text();
    d.cognome = DBEdit2->text();
    d.nome = DBEdit3->text();
    d.nazionalita = DBLookupComboBox2->testoMostrato();
    d.sedeNazione = DBLookupComboBox4->testoMostrato();
    d.comune = DBLookupComboBox5->testoMostrato();
    d.cap = DBEdit27->text();
    d.via = DBEdit25->text();
    d.pubblicaAmministrazione = DBCheckBox4->isChecked();
    d.codiceUnivocoUfficio = DBEdit23->text();
    d.partitaIva = DBEdit9->text();
    d.codiceSdi = DBEdit22->text();
    d.stabile = DBCheckBox5->isChecked();
    d.stabileIndirizzo = DBEdit29->text();
    d.stabileCap = DBEdit31->text();
    d.stabileComune = DBLookupComboBox6->testoMostrato();
    d.stabileNazione = DBLookupComboBox8->testoMostrato();
    d.rappresentante = DBCheckBox6->isChecked();
    d.rappresentantePartitaIva = DBEdit35->text();
    d.rappresentanteNazione = DBLookupComboBox9->testoMostrato();
    d.rappresentanteDenominazione = DBEdit32->text();
    d.rappresentanteCognome = DBEdit33->text();
    d.rappresentanteNome = DBEdit34->text();
    return d;
}

void TfrmClientiDett::mostraRegola(const clienti::Regola &r)
{
    // Shows the message, then moves to the rule's page and focuses the widget it names, if that
    // widget exists.
    forms::avvisa(this, r.messaggio, forms::kErrore);
    {
        // A page the program shows runs no check.
        const QSignalBlocker quiet(PageControl1);
        // Signals are blocked so the page change does not run `PageControl1Change` and check the
        // data again.
        PageControl1->setCurrentIndex(r.pagina);
    }
    if (r.fuoco.isEmpty()) return;
    if (auto *w = findChild<QWidget *>(r.fuoco)) w->setFocus(Qt::OtherFocusReason);
}

void TfrmClientiDett::spdSalvaClick()
{
    // Cleared first, so a failure from an earlier save does not carry into this one.
    SalvataggioFallito = false;
    db::Query *q = dataset();
    if (q->isEmpty()) return;
    // What is still being typed belongs to the row.
    if (!consegnaPerSalvare()) return;
    q->edit();
    // The document and display names are recomputed from company name, surname, first name and
    // fiscal code only when one of those changed.
    if (NominativoModificato) {
        const clienti::Nominativi n = clienti::calcolaNominativi(DBEdit1->text(), DBEdit2->text(), DBEdit3->text(), DBEdit11->text());
        q->fieldByName(QStringLiteral("NominativoDocumenti")).setAsString(n.documenti);
        q->fieldByName(QStringLiteral("NominativoVisualizzato")).setAsString(n.visualizzato);
    }
    const qint64 id = idCorrente();
    clienti::EsitoSalvataggio esito;
    // `clienti::salva` gets the id, the public-administration box and the name flag, plus a writer
    // that stores the row by `Id`. `esito` is captured by reference, so its counts can be read
    // after the save.
    const bool riuscito = masterdata::salvaRiga(this, q, id, [&] {
        esito = clienti::salva(form_DB->Connessione, id, DBCheckBox4->isChecked(), NominativoModificato,
                               [q] { return common::SalvaRecord(*q, QStringLiteral("Id")); });
        return esito.salvato;
    });
    if (!riuscito) {
        SalvataggioFallito = true;
        return;
    }
    QList<db::Query *> daRileggere;
    // Invoices and credit notes are reloaded when documents were reformatted; a name change also
    // reloads the calendar and `Table16`/`Table1`.
    if (esito.documentiRiformattati > 0) daRileggere << form_DB->Table3 << form_DB->TableNotaCredito;
    if (NominativoModificato) {
        // Cleared before the reloads, so the next save does not recompute the names again.
        NominativoModificato = false;
        daRileggere << form_DB->Table3 << form_DB->TableNotaCredito << form_DB->TableCalendario << form_DB->Table16
                    << form_DB->Table1;
    }
    QList<db::Query *> fatte;
    // A dataset listed twice is reloaded once, and inactive ones are skipped. When both conditions
    // hold, `Table3` is listed twice and reloaded once.
    for (db::Query *d : daRileggere) {
        if (fatte.contains(d) || !d->isActive()) continue;
        fatte << d;
        common::RicaricaDataset(*d, QStringLiteral("ID"));
    }
    DatiModificati = false;
}

bool TfrmClientiDett::eliminaInserimento()
{
    // A discarded new row leaves no pending name change for the next save.
    NominativoModificato = false;
    return forms::DetailForm::eliminaInserimento();
}

void TfrmClientiDett::spdIndietroClick()
{
    // With nothing changed the form closes without validating.
    if (!DatiModificati) {
        SalvataggioFallito = false;
        accept();
        return;
    }
    // Validation runs on the shown data before saving; a broken rule keeps the form open on the
    // rule's page.
    if (const auto regola = clienti::valida(datiMostrati())) {
        mostraRegola(*regola);
        SalvataggioFallito = true;
        return;
    }
    // The colour and `Annullato` are written before the save; the form closes only when
    // `salvaPerUscire` reports success.
    if (salvaPerUscire([this] {
            scriviColore();
            spdSalvaClick();
        }))
        accept();
}

void TfrmClientiDett::scriviColore()
{
    db::Query *q = dataset();
    q->edit();
    // `Annullato` and `NumeroColore` are both written from the widgets into the row.
    q->fieldByName(QStringLiteral("Annullato")).setAsBoolean(DBCheckBox1->isChecked());
    q->fieldByName(QStringLiteral("NumeroColore")).setAsInteger(ColorBox1->colore());
}

void TfrmClientiDett::PageControl1Change()
{
    // Returning to the first page reloads the stored colour; any other page runs the validation
    // with its second argument set to true.
    if (PageControl1->currentIndex() == 0) {
        // A colour chosen but not saved is forgotten.
        coloreDaArchivio();
        return;
    }
    if (const auto regola = clienti::valida(datiMostrati(), true)) mostraRegola(*regola);
}

void TfrmClientiDett::DBEdit9Exit()
{
    // The duplicate search runs through the callback, excluding the current customer's id.
    masterdata::controllaPartitaIva(
        this, DBEdit9->text(), [this] { return clienti::duplicatiPartitaIva(form_DB->Connessione, DBEdit9->text(), idCorrente()); },
        kGiaPresente);
}

void TfrmClientiDett::DBEdit11Exit()
{
    masterdata::controllaCodiceFiscale(
        this, DBEdit11->text(),
        [this] { return clienti::duplicatiCodiceFiscale(form_DB->Connessione, DBEdit11->text(), idCorrente()); }, kGiaPresente);
}

void TfrmClientiDett::DBLookupComboBox1Click()
{
    DatiModificati = true;
    db::Query *q = dataset();
    q->edit();
    // `TableCategoriaClienti` is on the picked category, so its colour becomes the customer's
    // `ColoreCategoria`, which the list uses when `NumeroColore` gives no valid colour.
    const db::Field colore = form_DB->TableCategoriaClienti->fieldByName(QStringLiteral("ColoreCategoria"));
    q->fieldByName(QStringLiteral("ColoreCategoria")).setValue(colore.value());
}

void TfrmClientiDett::DBLookupComboBox5Click()
{
    DatiModificati = true;
    // Copies the picked town's data into the customer row.
    masterdata::copiaComune(dataset());
}

void TfrmClientiDett::DBLookupComboBox6Click()
{
    db::Query *comuni = form_DB->Table8;
    // Only a current town row (non-null `ID`) fills the establishment's CAP, province and country.
    // A town whose `Nazione_ID` is not found in `TableNazioni` gets "IT". `DatiModificati` is set
    // in either case.
    if (!comuni->fieldByName(QStringLiteral("ID")).isNull()) {
        db::Query *q = dataset();
        q->edit();
        q->fieldByName(QStringLiteral("StabileOrganizzazione_CAP")).setAsString(comuni->fieldByName(QStringLiteral("CAP")).asString());
        q->fieldByName(QStringLiteral("StabileOrganizzazione_Provincia"))
            .setAsString(comuni->fieldByName(QStringLiteral("Provincia")).asString());
        db::Query *nazioni = form_DB->TableNazioni;
        const bool trovata = nazioni->locate(QStringLiteral("Id"), comuni->fieldByName(QStringLiteral("Nazione_ID")).value());
        q->fieldByName(QStringLiteral("StabileOrganizzazione_Nazione"))
            .setAsString(trovata ? nazioni->fieldByName(QStringLiteral("SIGLA")).asString() : QStringLiteral("IT"));
    }
    DatiModificati = true;
}

void TfrmClientiDett::SpeedButton23Click()
{
    // The record counts as changed only when `trovaCap` reports it set something.
    if (masterdata::trovaCap(this, DBLookupComboBox5, DBLookupComboBox5->currentText(), dataset())) DatiModificati = true;
}

void TfrmClientiDett::spdTrovaPaClick()
{
    // Declining the warning leaves the customer untouched.
    if (!forms::chiedi(this, QStringLiteral("Attenzione la ricerca del cliente della pubblica amministrazione potrebbe "
                                            "sovrascrivere i dati di questo cliente ! Vuoi proseguire ?")))
        return;
    if (QWidget *w = creata("frmTrovaPA")) {
        // `BitBtn3Click` is called by name before the form is shown modally, when it is a dialog.
        QMetaObject::invokeMethod(w, "BitBtn3Click");
        if (auto *finestra = qobject_cast<QDialog *>(w)) finestra->exec();
    }
    // `TablePA_fatturazioneElettronica` is closed after the search, whether or not the finder was
    // opened.
    form_DB->TablePA_fatturazioneElettronica->close();
}

void TfrmClientiDett::btnAssegnoFornitoriClick()
{
    // The open instalments of this customer's sales invoices, paid several at once.
    QWidget *w = creata("frmPagaFatture");
    // Nothing happens without the payment form or without a customer row; `apri` is called by name
    // with false and the customer's id.
    if (!w || dataset()->isEmpty()) return;
    QMetaObject::invokeMethod(w, "apri", Q_ARG(bool, false), Q_ARG(qlonglong, idCorrente()));
}

void TfrmClientiDett::spdStampaClick()
{
    // An empty dataset prints nothing.
    if (dataset()->isEmpty()) return;
    if (DatiModificati) {
        // The colour chosen is saved with the rest, as "Indietro" saves it.
        scriviColore();
        spdSalvaClick();
        // What is printed is what is stored.
        if (SalvataggioFallito) return;
    }
    // Print code 58 is set before `form_DB->Button2Click()`, which runs the print.
    CodiceStampa = 58;
    form_DB->Button2Click();
}

void TfrmClientiDett::SpeedButton4Click()
{
    // The town row is located by the customer's `Comune_id` before the town detail opens; an id of
    // 0 leaves `Table8` where it is.
    const qint64 comune = dataset()->isEmpty() ? 0 : dataset()->fieldByName(QStringLiteral("Comune_id")).asLargeInt();
    if (comune > 0) form_DB->Table8->locate(QStringLiteral("ID"), comune);
    if (auto *d = qobject_cast<forms::DetailForm *>(creata("frmComuniDett"))) d->mostra();
}

void TfrmClientiDett::SpeedButton5Click()
{
    // Only a customer with a category id of 1 or more can edit it. The requery afterwards lets the
    // lookup show a changed description.
    if (dataset()->isEmpty() || dataset()->fieldByName(QStringLiteral("Categoria_ID")).asLargeInt() < 1) return;
    modificaDaLookup(DBLookupComboBox1);
    form_DB->TableCategoriaClienti->requery();
}

namespace {
// Created once at start-up, in the program's order.
const bool frmClientiDettRegistrato = forms::registra(frmClientiDett, "frmClientiDett");
} // namespace

#include "moc_ClientiDett.cpp"
