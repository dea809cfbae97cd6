/*
 * Builds and runs the staff editor on the current row of TablePersonale. The constructor fills
 * three field pages through the add helpers and then adds three grid sub-pages (deadlines, costs,
 * salaries) through sottoPagina, wiring each button to a slot. spdSalvaClick is the single save
 * path: it checks the name and the nation, writes the "Annullato" check box, then posts through
 * personale::salva inside masterdata::salvaRiga. Leaving, switching to a sub-page and printing all
 * pass through spdSalvaClick when the row is modified. They share the flags DatiModificati,
 * NominativoModificato and SalvataggioFallito. The sub-page buttons open the small row editors on
 * their own tables, tying new rows to idPersonale().
 */
#include "PersonaleDettaglio.h"
#include "GrigliaPersonale.h"
#include "PersonaleCosti.h"
#include "PersonaleScadenze.h"
#include "PersonaleStipendi.h"

#include "common/RecordHelpers.h"
#include "common/TextUtils.h"
#include "SottoRiga.h"
#include "data/DB.h"
#include "db/DataSource.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "forms/Impaginazione.h"
#include "forms/Registro.h"
#include "masterdata/DettaglioAnagrafica.h"
#include "operations/services/Personale.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/EditingHelper.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {


// The last `n` rows of a page's form laid in a group box of their own, which takes their place.
QGroupBox *raggruppa(QWidget *pagina, const QString &nome, const QString &titolo, int n)
{
    // The page's layout is taken as a form layout; the rows to move are its last n, so this must
    // run right after those n rows are added.
    auto *f = qobject_cast<QFormLayout *>(pagina->layout());
    auto *g = new QGroupBox(titolo, pagina);
    g->setObjectName(nome);
    auto *interno = new QFormLayout(g);
    // Example: with 16 rows and n = 4, primo is 12; each takeRow(12) removes row 12 and shifts the
    // rest up, so four takes move rows 12 to 15 in their order.
    const int primo = f->rowCount() - n;
    for (int i = 0; i < n; ++i) {
        const QFormLayout::TakeRowResult r = f->takeRow(primo);
        QWidget *etichetta = r.labelItem ? r.labelItem->widget() : nullptr;
        QWidget *campo = r.fieldItem ? r.fieldItem->widget() : nullptr;
        // takeRow hands the layout items to the caller; deleting a widget item does not delete its
        // widget, which lives on in the new layout.
        delete r.labelItem;
        delete r.fieldItem;
        // A row with no label (a field spanning the row) is added back the same way, as a spanning
        // row.
        if (etichetta) interno->addRow(etichetta, campo);
        else interno->addRow(campo);
    }
    // Added as the last row, the box sits exactly where the moved rows were, since they were the
    // last.
    f->addRow(g);
    return g;
}

} // namespace

// Each aggiungiPagina is followed by the rows of that page, so the order of the calls below is the
// order of the rows on screen.
TfrmPersonaleDettaglio::TfrmPersonaleDettaglio(QWidget *parent)
    : DettaglioTitolare(configTitolare("frmPersonaleDettaglio", "Personale", 2100, form_DB->TablePersonale,
                                       form_DB->SourcePersonale),
                        parent)
{
    // Sets the smallest size the editor can be shrunk to.
    setMinimumSize(900, 600);
    SpeedButton1 = ui::toolButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("Stampa"),
                                  QStringLiteral("Visualizza l'anteprima di Stampa del Documento"), "document-print",
                                  QStyle::SP_FileIcon);
    // Puts the print button in the form's toolbar.
    inBarra({SpeedButton1});
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmPersonaleDettaglio::SpeedButton1Click);

    // Object and field names are converted as Latin-1, labels as UTF-8, because labels such as
    // "N°" hold non-ASCII text.
    auto edit = [this](const char *nome, const char *etichetta, const char *campo) {
        return aggiungiEdit(QString::fromLatin1(nome), QString::fromUtf8(etichetta), QString::fromLatin1(campo));
    };
    // Same conversions for a lookup: the list source, its key field and the field it shows.
    auto lookup = [this](const char *nome, const char *etichetta, const char *campo, db::DataSource *lista, const char *chiave,
                         const char *campoLista) {
        return aggiungiLookup(QString::fromLatin1(nome), QString::fromUtf8(etichetta), QString::fromLatin1(campo), lista,
                              QString::fromLatin1(chiave), QString::fromLatin1(campoLista));
    };

    QWidget *generale = aggiungiPagina(QStringLiteral("TabSheet1"), QStringLiteral("  Generale  "));
    DBEdit1 = edit("DBEdit1", "Cod. Operatore", "Id");
    // The employee's Id is shown but never typed.
    DBEdit1->setReadOnly(true);
    // NoFocus also keeps the read-only Id out of the tab order.
    DBEdit1->setFocusPolicy(Qt::NoFocus);
    DBEdit3 = edit("DBEdit3", "Codice", "Codice");
    DBEdit4 = edit("DBEdit4", "Rag. Sociale Descrizione", "Personale");
    DBEdit5 = edit("DBEdit5", "Cognome", "Cognome");
    DBEdit6 = edit("DBEdit6", "Nome", "Nome");
    DBEdit7 = edit("DBEdit7", "Titolo", "Titolo");
    // Category lookup with its edit and add buttons; the helper fills the two button pointers it
    // is given.
    DBLookupComboBox4 = lookupConPulsanti("DBLookupComboBox4", "Categoria", "CategoriaPersonale_ID", form_DB->SourceCategoriePersonale,
                                          "Id", "Descrizione", "frmGrigliaCategoriePersonale", "SpeedButton7", "SpeedButton10",
                                          "la Categoria", &SpeedButton7, &SpeedButton10);
    DBEdit8 = edit("DBEdit8", "Indirizzo", "Indirizzo");
    DBEdit9 = edit("DBEdit9", "N°", "Numero");
    // The town lookup; its pick also copies the postcode (see DBLookupComboBox1Click).
    DBLookupComboBox1 = lookupConPulsanti("DBLookupComboBox1", "Comune", "Comune_Id", form_DB->Source8, "Id", "COMUNE",
                                          "frmGrigliaComuni", "SpeedButton8", "SpeedButton9", "il Comune", &SpeedButton8, &SpeedButton9);
    DBEdit10 = edit("DBEdit10", "Cap", "Cap");
    // Nation is stored as the SIGLA code while DENOMINAZ is shown; spdSalvaClick refuses a save
    // when nothing is shown here.
    DBLookupComboBox2 = lookup("DBLookupComboBox2", "Nazione", "IdPaese", form_DB->SourceNazioni, "SIGLA", "DENOMINAZ");
    DBEdit11 = edit("DBEdit11", "Telefono", "Tel");
    DBEdit12 = edit("DBEdit12", "Telefono2", "Telefono2");
    DBEdit13 = edit("DBEdit13", "Fax", "Fax");
    DBEdit14 = edit("DBEdit14", "Cellulare", "Cell");
    DBEdit15 = edit("DBEdit15", "Email", "Email");
    DBEdit16 = edit("DBEdit16", "Skype", "Skype");
    DBEdit17 = edit("DBEdit17", "Partita iva", "Iva");
    DBEdit18 = edit("DBEdit18", "Cod. Fiscale", "CodFisc");
    DBEdit19 = edit("DBEdit19", "Cod. Eori", "CodEORI");
    DBEdit20 = edit("DBEdit20", "Note", "Note");
    // The work folder with its two buttons on one row.
    DBEdit21 = edit("DBEdit21", "Cartella Dati", "CartellaServer");
    // The connects below use the two button pointers set by this call, so they must follow it.
    cartellaDati(DBEdit21, "SpeedButton11", "SpeedButton12", SpeedButton11, SpeedButton12);
    connect(SpeedButton11, &QToolButton::clicked, this, &TfrmPersonaleDettaglio::SpeedButton11Click);
    connect(SpeedButton12, &QToolButton::clicked, this, &TfrmPersonaleDettaglio::SpeedButton12Click);
    // The check box's value is also written by hand into "Annullato" at each save.
    DBCheckBox1 = aggiungiCheck(QStringLiteral("DBCheckBox1"), QStringLiteral("Annullato"), QStringLiteral("Annullato"));
    DBCheckBox2 = aggiungiCheck(QStringLiteral("DBCheckBox2"), QStringLiteral("Consenso Privacy"), QStringLiteral("PrivacyFirmata"));
    forms::dueColonne(generale, 13);

    // The economic page; its three amount fields are marked as amounts in showEvent.
    aggiungiPagina(QStringLiteral("TabSheet2"), QStringLiteral("  Dati Economici  "));
    DBEdit22 = edit("DBEdit22", "Paga mensile", "PagaMensile");
    // Adds a "Calcola" button beside the field on the row rigaConPulsanti returns; NoFocus keeps
    // tabbing on the edits.
    auto conCalcola = [](ui::DBEdit *campo, const char *nome) {
        QHBoxLayout *h = rigaConPulsanti(campo);
        auto *b = new QPushButton(QStringLiteral("Calcola"), h->parentWidget());
        b->setObjectName(QString::fromLatin1(nome));
        b->setFocusPolicy(Qt::NoFocus);
        h->addWidget(b);
        return b;
    };
    DBEdit23 = edit("DBEdit23", "Tariffa Giornaliera", "TariffaGiornaliera");
    Button1 = conCalcola(DBEdit23, "Button1");
    DBEdit24 = edit("DBEdit24", "Tariffa Oraria", "TariffaOraria");
    Button2 = conCalcola(DBEdit24, "Button2");
    DBEdit25 = edit("DBEdit25", "Iban", "Iban");
    DBEdit26 = edit("DBEdit26", "Banca", "DescBanca");
    // Button1 derives the daily rate from the monthly pay, Button2 the hourly rate from the daily
    // rate.
    connect(Button1, &QPushButton::clicked, this, &TfrmPersonaleDettaglio::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmPersonaleDettaglio::Button2Click);

    QWidget *documenti = aggiungiPagina(QStringLiteral("TabSheet3"), QStringLiteral("  Documenti  "));
    DBEdit27 = edit("DBEdit27", "Data Assunzione", "DataAssunzione");
    DBEdit28 = edit("DBEdit28", "Data fine rapporto", "DataFineRapporto");
    // The document type stores the description text itself: key and shown field are both
    // Descrizione.
    DBLookupComboBox3 = lookupConPulsanti("DBLookupComboBox3", "Tipo Documento", "DocTipo", form_DB->SourceTipoDocumenti,
                                          "Descrizione", "Descrizione", "frmGrigliaTipoDocumenti", "SpeedButton4", "SpeedButton5",
                                          "il Tipo Documento", &SpeedButton4, &SpeedButton5);
    DBEdit29 = edit("DBEdit29", "n° Documento", "Documento");
    DBEdit30 = edit("DBEdit30", "N° Licenza guida", "NumeroLicenzaGuida");
    DBEdit31 = edit("DBEdit31", "CQC", "CQC");
    DBEdit32 = edit("DBEdit32", "Tachigrafo", "Tachigrafo");
    DBEdit33 = edit("DBEdit33", "Data Nascita", "DataNascita");
    DBLookupComboBox5 = lookup("DBLookupComboBox5", "Luogo di Nascita", "LuogoNascita_id", form_DB->Source8, "Id", "COMUNE");
    DBLookupComboBox6 = lookup("DBLookupComboBox6", "Stato Nascita", "StatoNascita", form_DB->SourceNazioni, "SIGLA", "DENOMINAZ");
    DBLookupComboBox7 = lookup("DBLookupComboBox7", "Cittadinanza", "Cittadinanza", form_DB->SourceNazioni, "SIGLA", "DENOMINAZ");
    DBEdit34 = edit("DBEdit34", "Questura di", "PermSogg_Questura");
    DBEdit35 = edit("DBEdit35", "Numero", "PermSogg_Numero");
    DBEdit36 = edit("DBEdit36", "Data", "PermSogg_Data");
    DBEdit37 = edit("DBEdit37", "Scadenza", "PermSogg_Scadenza");
    // The four rows taken are the residence-permit edits just added (Questura, Numero, Data,
    // Scadenza), so this must stay between DBEdit37 and DBEdit38.
    GroupBox5 = raggruppa(documenti, QStringLiteral("GroupBox5"), QStringLiteral("Permesso di soggiorno"), 4);
    DBEdit38 = edit("DBEdit38", "Passap. Numero", "Passaporto_Numero");
    DBEdit39 = edit("DBEdit39", "Data Rilascio", "Passaporto_DataRilascio");
    forms::dueColonne(documenti, 8);

    // Picks and emptied lookups are changes; the residence town brings its postcode.
    connect(DBLookupComboBox1, &ui::DBLookupComboBox::picked, this, &TfrmPersonaleDettaglio::DBLookupComboBox1Click);
    // DBLookupComboBox1 is in the first list only; its pick goes to DBLookupComboBox1Click, which
    // sets DatiModificati itself.
    modificaSeSvuotati({DBLookupComboBox1, DBLookupComboBox2, DBLookupComboBox3, DBLookupComboBox4, DBLookupComboBox5,
                        DBLookupComboBox6, DBLookupComboBox7},
                       {DBLookupComboBox2, DBLookupComboBox3, DBLookupComboBox4, DBLookupComboBox5, DBLookupComboBox6,
                        DBLookupComboBox7});
    // Sends DBEdit4's events to eventFilter, which sets NominativoModificato.
    DBEdit4->installEventFilter(this);

    // The three sub-pages.
    using F = TfrmPersonaleDettaglio;
    // Button names, pointers and slots all follow one order: delete, insert, print, edit; a grid
    // double-click edits.
    sottoPagina({"TabSheet4", "  Scadenze  ", "GroupBox2", "DBGrid2", form_DB->SourcePersonaleScadenze,
                 {"spdEliminaDett", "spdInserisciDett", "SpeedButton6", "spdAvantiDett"},
                 "Stampa le Scadenze del Personale",
                 {{"Tipologia", "Tipologia", 140},
                  {"Descrizione", "Scadenza", 220},
                  {"DataScadenza", "Data Scadenza", 110},
                  {"DataAvviso", "Data Avviso", 110},
                  {"Note", "Note", 240}}},
                {GroupBox2, DBGrid2, spdEliminaDett, spdInserisciDett, &SpeedButton6, spdAvantiDett}, &F::spdEliminaDettClick,
                &F::spdInserisciDettClick, &F::SpeedButton6Click, &F::DBGrid2DblClick);
    // A deadline not done whose notice date is before today (or missing) is painted red.
    coloraScadenze(DBGrid2, form_DB->TablePersonaleScadenze, true);
    // Costs: same layout and order as the deadlines, on TablePersonaleCosti.
    sottoPagina({"TabSheet5", "  Costi  ", "GroupBox4", "DBGrid4", form_DB->SourcePersonaleCosti,
                 {"SpeedButton18", "SpeedButton19", "SpeedButton23", "SpeedButton21"},
                 "Stampa i costi del Personale",
                 {{"Data", "Data", 110}, {"TipologiaCosto", "Tipologia", 180}, {"Importo", "Importo", 100}, {"Note", "Note", 260}}},
                {GroupBox4, DBGrid4, SpeedButton18, SpeedButton19, &SpeedButton23, SpeedButton21}, &F::SpeedButton18Click,
                &F::SpeedButton19Click, &F::SpeedButton23Click, &F::DBGrid4DblClick);
    // Salaries have no print button. The name, the pointer and the slot are null, the slot cast so
    // the null has the slot's type, and the tooltip is empty.
    sottoPagina({"TabSheet6", "  Stipendi  ", "GroupBox1", "DBGrid1", form_DB->SourcePersonaleStipendi,
                 {"SpeedButton13", "SpeedButton14", nullptr, "SpeedButton16"},
                 "",
                 // Every amount, the partial total last, in sight at 1024x768 without scrolling.
                 {{"Anno", "Anno", 50}, {"Mese", "Mese", 45}, {"ImportoBonifico", "Importo Bonifico", 110},
                  {"DataPagamento", "Data Pag.", 80}, {"Giorni", "Giorni", 50}, {"Trasferta", "Trasferta", 80},
                  {"Base", "Base", 80}, {"Assegni", "Assegni f.", 80}, {"Addebiti", "Addebiti", 80},
                  {"Accrediti", "Accrediti", 80}, {"TotaleParziale", "Tot.Parz.", 90}, {"Note", "Note", 200}}},
                {GroupBox1, DBGrid1, SpeedButton13, SpeedButton14, nullptr, SpeedButton16}, &F::SpeedButton13Click,
                &F::SpeedButton14Click, static_cast<void (F::*)()>(nullptr), &F::DBGrid1DblClick);

    // Every tab change goes to PageControl1Change, which may save before a sub-page is shown.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfrmPersonaleDettaglio::PageControl1Change);
}

// Gives 0 when the table has no row; the sub-row inserts pass this as the owner.
qint64 TfrmPersonaleDettaglio::idPersonale() const
{
    db::Query *q = form_DB->TablePersonale;
    return q->isEmpty() ? 0 : q->fieldByName(QStringLiteral("Id")).asLargeInt();
}

void TfrmPersonaleDettaglio::showEvent(QShowEvent *e)
{
    // Read before the base showEvent runs, so the amount fields are marked only on the show where
    // m_editing first becomes set.
    const bool prima = m_editing == nullptr;
    // Enables or disables the lookup buttons again on each show.
    abilitaPulsantiLookup();
    // Every group box in m_gruppi is made visible again on each show.
    for (QGroupBox *g : m_gruppi) g->setVisible(true);
    // Whoever opens the editor (the list, or another form on the employee it names), its three
    // sub-pages show the rows of the employee shown.
    if (frmGrigliaPersonale) frmGrigliaPersonale->btnRequeryClick();
    // The base showEvent runs after the requery, so the form shows with the sub-page rows already
    // reloaded.
    forms::DetailForm::showEvent(e);
    if (prima && m_editing)
        for (QWidget *w : {DBEdit22, DBEdit23, DBEdit24}) m_editing->markAmountField(w);
}

bool TfrmPersonaleDettaglio::eventFilter(QObject *watched, QEvent *e)
{
    // Typing into the name, or its menu (a paste), changes the name the calendar copies.
    if (watched == DBEdit4 && masterdata::modificaNome(e)) NominativoModificato = true;
    // Always passed on to the base filter, so the event is never swallowed here.
    return forms::DetailForm::eventFilter(watched, e);
}

// Shows the error, marks the save as failed, returns to the first page and focuses the offending
// field; always returns false.
bool TfrmPersonaleDettaglio::fallito(QWidget *campo, const QString &messaggio)
{
    forms::avvisa(this, messaggio, forms::kErrore);
    SalvataggioFallito = true;
    {
        // Without the blocker, changing the page would fire currentChanged and PageControl1Change
        // during a failed save; the blocker ends at the brace.
        const QSignalBlocker quiet(PageControl1);
        PageControl1->setCurrentIndex(0);
    }
    // Focus is set after the page switch so the field is on the visible page.
    campo->setFocus();
    return false;
}

void TfrmPersonaleDettaglio::spdSalvaClick()
{
    // Cleared first so callers such as SpeedButton1Click read the result of this call only.
    SalvataggioFallito = false;
    db::Query *q = dataset();
    // With no row there is nothing to save; SalvataggioFallito stays false.
    if (q->isEmpty()) return;
    // When consegnaPerSalvare refuses, the save stops without setting SalvataggioFallito.
    if (!consegnaPerSalvare()) return;
    if (DBEdit4->text().isEmpty()) {
        fallito(DBEdit4, QStringLiteral("Attenzione manca il nominativo !"));
        return;
    }
    // The nation is checked on the text the lookup shows, not on the stored code.
    if (DBLookupComboBox2->testoMostrato().isEmpty()) {
        fallito(DBLookupComboBox2, QStringLiteral("Attenzione manca la nazione !"));
        return;
    }
    // The row is put in edit so the check box value can be written before the post.
    q->edit();
    q->fieldByName(QStringLiteral("Annullato")).setAsBoolean(DBCheckBox1->isChecked());
    // Id and the name flag are taken before the post, so the lambda works on the values of the row
    // as it was opened.
    const qint64 id = idPersonale();
    const bool nome = NominativoModificato;
    // The post and the name into the calendar are one unit of work: a database error leaves
    // neither, shown, with what the user typed kept.
    personale::EsitoSalvataggio esito;
    // salvaRiga runs the lambda, which returns whether personale::salva stored the row; the post
    // itself goes through SalvaRecord on the Id key.
    const bool ok = masterdata::salvaRiga(this, q, id, [&] {
        esito = personale::salva(form_DB->Connessione, id, nome, [q] { return common::SalvaRecord(*q, QStringLiteral("Id")); });
        return esito.salvato;
    });
    // On failure the flags DatiModificati and NominativoModificato stay set, so a later save tries
    // again.
    if (!ok) {
        SalvataggioFallito = true;
        return;
    }
    // Only after a successful save with a changed name is the flag cleared and the calendar
    // reloaded, and only if it is open.
    if (nome) {
        NominativoModificato = false;
        if (form_DB->TableCalendario->isActive()) common::RicaricaDataset(*form_DB->TableCalendario, QStringLiteral("ID"));
    }
    // Reached only on success, so a failed save leaves the row marked modified.
    DatiModificati = false;
}

void TfrmPersonaleDettaglio::spdIndietroClick()
{
    // A modified row goes through salvaPerUscire with spdSalvaClick; when it returns false the
    // editor stays open.
    if (DatiModificati && !salvaPerUscire([this] { spdSalvaClick(); })) return;
    // Cleared before the base leave, so the row is not offered for saving again.
    DatiModificati = false;
    forms::DetailForm::spdIndietroClick();
}

void TfrmPersonaleDettaglio::PageControl1Change()
{
    // Only tabs from index 3 on (the three sub-pages) ask for a save, and only while visible and
    // modified.
    salvaPerSottoPagina(PageControl1->currentIndex() >= 3 && isVisible() && DatiModificati, [this] { spdSalvaClick(); });
}

void TfrmPersonaleDettaglio::DBLookupComboBox1Click()
{
    // The postcode comes from the current row of Table8, the table behind the town list.
    db::Query *q = dataset();
    const db::Field cap = form_DB->Table8->fieldByName(QStringLiteral("Cap"));
    // The postcode is copied only when a town is shown and its Cap is not null; an existing Cap is
    // kept otherwise.
    if (!DBLookupComboBox1->currentText().isEmpty() && !cap.isNull()) {
        q->edit();
        q->fieldByName(QStringLiteral("Cap")).setAsString(cap.asString());
    }
    // Set in every case, also when the pick empties the town.
    DatiModificati = true;
}

void TfrmPersonaleDettaglio::calcola(const QString &da, const QString &a, std::optional<double> (*tariffa)(double),
                                     const QString &messaggio, QWidget *campoDa)
{
    db::Query *q = dataset();
    // With no row, nothing is computed and no message is shown.
    if (q->isEmpty()) return;
    // Pushes what is typed in the edits into the fields, so the source value read next is the
    // current one.
    Q_EMIT q->updateRecord();
    const auto valore = tariffa(q->fieldByName(da).asFloat());
    // An empty result from tariffa shows the message and sends the focus back to the source field;
    // the target is left as it was.
    if (!valore) {
        forms::avvisa(this, messaggio, forms::kErrore);
        campoDa->setFocus();
        return;
    }
    // The target is written only when a value came back, and the row is then marked modified.
    q->edit();
    q->fieldByName(a).setAsFloat(*valore);
    DatiModificati = true;
}

void TfrmPersonaleDettaglio::Button1Click()
{
    // Monthly pay into the daily rate; on failure the focus goes to the monthly pay edit.
    calcola(QStringLiteral("PagaMensile"), QStringLiteral("TariffaGiornaliera"), personale::tariffaGiornaliera,
            QStringLiteral("Attenzione Inserisci la paga mensile per poter calcolare la tariffa giornaliera!"), DBEdit22);
}

void TfrmPersonaleDettaglio::Button2Click()
{
    // Daily rate into the hourly rate; on failure the focus goes to the daily rate edit.
    calcola(QStringLiteral("TariffaGiornaliera"), QStringLiteral("TariffaOraria"), personale::tariffaOraria,
            QStringLiteral("Attenzione Inserisci la Tariffa giornaliera per poter calcolare la tariffa Oraria!"), DBEdit23);
}

// Chooses the work folder for DBEdit21.
void TfrmPersonaleDettaglio::SpeedButton11Click() { scegliCartella(); }

// Opens the work folder named in DBEdit21.
void TfrmPersonaleDettaglio::SpeedButton12Click() { apriCartella(); }

void TfrmPersonaleDettaglio::SpeedButton1Click()
{
    // No employee, no print.
    if (form_DB->TablePersonale->isEmpty()) return;
    // The sheet is printed from the archive: what was typed is stored first.
    if (DatiModificati) {
        spdSalvaClick();
        // A failed save stops the print, so an unsaved row is never printed.
        if (SalvataggioFallito) return;
    }
    // The print code is set on the form before form_DB->Button2Click starts the print.
    CodiceStampa = 60;
    form_DB->Button2Click();
}

// Deadlines
void TfrmPersonaleDettaglio::spdInserisciDettClick()
{
    // A new deadline is tied to this employee's Id and filled by iniziaScadenza.
    aggiungiSottoRiga(this, form_DB->TablePersonaleScadenze, frmPersonaleScadenze, sottorighe::Titolare::Personale, idPersonale(), iniziaScadenza);
}

// Edits the current deadline row in frmPersonaleScadenze.
void TfrmPersonaleDettaglio::spdAvantiDettClick() { modificaSottoRiga(form_DB->TablePersonaleScadenze, frmPersonaleScadenze); }

void TfrmPersonaleDettaglio::spdEliminaDettClick()
{
    // Deletes the current deadline after the confirmation text given.
    eliminaSottoRiga(form_DB->TablePersonaleScadenze, QStringLiteral("Sei sicuro di voler eliminare la scadenza?"));
}

// Prints the deadlines with the given print code.
void TfrmPersonaleDettaglio::SpeedButton6Click() { stampaSottoRiga(form_DB->TablePersonaleScadenze, 54); }

// Costs
void TfrmPersonaleDettaglio::SpeedButton19Click()
{
    // A new cost is tied to this employee and dated today.
    aggiungiSottoRiga(this, form_DB->TablePersonaleCosti, frmPersonaleCosti, sottorighe::Titolare::Personale, idPersonale(),
                      [](db::Query *q) { q->fieldByName(QStringLiteral("Data")).setValue(oggi()); });
}

// Edits the current cost row in frmPersonaleCosti.
void TfrmPersonaleDettaglio::SpeedButton21Click() { modificaSottoRiga(form_DB->TablePersonaleCosti, frmPersonaleCosti); }

void TfrmPersonaleDettaglio::SpeedButton18Click()
{
    // Deletes the current cost after the confirmation text given.
    eliminaSottoRiga(form_DB->TablePersonaleCosti, QStringLiteral("Sei sicuro di voler eliminare il Costo ?"));
}

// Prints the costs with the given print code.
void TfrmPersonaleDettaglio::SpeedButton23Click() { stampaSottoRiga(form_DB->TablePersonaleCosti, 18); }

// Salaries
void TfrmPersonaleDettaglio::SpeedButton14Click()
{
    // The monthly pay is read before the insert, and is 0 when there is no employee row.
    const double paga = form_DB->TablePersonale->isEmpty()
                            ? 0
                            : form_DB->TablePersonale->fieldByName(QStringLiteral("PagaMensile")).asFloat();
    // The new salary starts with the monthly pay as Base, the current year and today as payment
    // date.
    aggiungiSottoRiga(this, form_DB->TablePersonaleStipendi, frmPersonaleStipendi, sottorighe::Titolare::Personale, idPersonale(), [paga](db::Query *q) {
        q->fieldByName(QStringLiteral("Base")).setAsFloat(paga);
        q->fieldByName(QStringLiteral("Anno")).setAsInteger(ui::Clock::instance().today().year());
        q->fieldByName(QStringLiteral("DataPagamento")).setValue(oggi());
    });
}

// Edits the current salary row in frmPersonaleStipendi.
void TfrmPersonaleDettaglio::SpeedButton16Click() { modificaSottoRiga(form_DB->TablePersonaleStipendi, frmPersonaleStipendi); }

void TfrmPersonaleDettaglio::SpeedButton13Click()
{
    // Deletes the current salary after the confirmation text given.
    eliminaSottoRiga(form_DB->TablePersonaleStipendi, QStringLiteral("Sei sicuro di voler eliminare lo Stipendio ?"));
}

namespace {
// Created once at start-up, in the program's order.
const bool frmPersonaleDettaglioRegistrato = forms::registra(frmPersonaleDettaglio, "frmPersonaleDettaglio",
                                        {.griglie = {{QStringLiteral("frmPersonaleDettaglio_DBGrid1"), QStringLiteral("DBGrid1")},
                                                     {QStringLiteral("frmPersonaleDettaglio_DBGrid2"), QStringLiteral("DBGrid2")},
                                                     {QStringLiteral("frmPersonaleDettaglio_DBGrid4"), QStringLiteral("DBGrid4")}}});
} // namespace

#include "moc_PersonaleDettaglio.cpp"
