/*
 * Builds and drives two dialogs for paying several open invoice instalments of one party at once.
 * The selection dialog shows the party's open instalments in one grid and this workstation's
 * chosen instalments in the other. Its add and remove buttons call the pagamenti service, re-read
 * both shared form_DB queries and recompute the totals in exact decimals. `prepara` must run
 * before the dialog is shown, and `apri` keeps that order. The payment dialog collects date,
 * method, bank and details, calls `pagamenti::paga`, refreshes the schedule search list and then
 * calls `pagamentoRegistrato` on the selection dialog so it shows what is left.
 */
#include "PagaFatture.h"

#include "common/Decimale.h"
#include "core/Clock.h"
#include "data/DB.h"
#include "db/Cifre.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "forms/Registro.h"
#include "widgets/DBGrid.h"
#include "widgets/FieldLink.h"
#include "widgets/MaskedDateEdit.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shared by both dialogs' helpContext property and by their help buttons, so each opens the same
// help page.
const int kContestoGuida = 9000;
// Hides the rows already moved into the selection. `prepara` applies it only after the total is
// taken, so "Totale fatture" covers every row the new query returns.
const QString kFiltroAperte = QStringLiteral("TemporaneaSelezionata=false");

// Both grids are bound to the data sources of these two shared queries, so anything done to the
// queries is what the grids show.
db::Query *aperte() { return form_DB->TableScadenzeCumulative; }
db::Query *selezione() { return form_DB->TableTempScadenzeCumulative; }

// The instalments' amounts of the rows the dataset shows, added at their decimal value and
// rounded to the cent once: a double sum of 6.61 and 19.365 reads 25.97 instead of 25.98.
common::Decimale sommaImporti(db::Query *q)
{
    const int colonna = q->fieldIndex(QStringLiteral("Importo"));
    common::Decimale totale;
    for (int r = 0; r < q->recordCount(); ++r) totale += common::Decimale::daVariant(q->valueAt(r, colonna));
    return totale.centesimi();
}

QPushButton *pulsante(QWidget *parent, const QString &nome, const QString &testo)
{
    auto *b = new QPushButton(testo, parent);
    b->setObjectName(nome);
    // In a QDialog an auto-default button becomes the default on focus, so Enter would fire it;
    // with this off, Enter never triggers "Togli" or "Paga fatture" by accident.
    b->setAutoDefault(false);
    return b;
}

ui::DBGrid *griglia(QWidget *parent, const QString &nome, db::DataSource *sorgente)
{
    auto *g = new ui::DBGrid(parent);
    g->setObjectName(nome);
    g->setDataSource(sorgente);
    // The three columns fit the grid's half of a 1024x768 screen: the amount is read whole
    // beside the description, without scrolling.
    g->addColumn(QStringLiteral("DataScadenza"), QStringLiteral("Data Scad."), 90);
    g->addColumn(QStringLiteral("Operazione"), QStringLiteral("Operazione"), 205);
    g->addColumn(QStringLiteral("Importo"), QStringLiteral("Importo"), 90);
    return g;
}

// Sorts a grid's dataset by a clicked title: descending when the current sort, whatever column
// it names, is ascending; ascending otherwise.
void ordina(db::Query *q, const QString &campo)
{
    // A closed query has no rows to sort, so the click is ignored.
    if (!q->isActive()) return;
    // For example, with the sort at "Importo ASC", a click on "DataScadenza" gives "DataScadenza
    // DESC". With no sort, or a sort ending in DESC, the click gives "DataScadenza ASC".
    q->setSort(campo + (q->sort().endsWith(QLatin1String("ASC")) ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
}

// Lets callers refresh a shared query without knowing whether some earlier step already opened it.
void apriORileggi(db::Query *q)
{
    if (q->isActive())
        q->requery();
    else
        q->open();
}

} // namespace

TfrmPagaFatture::TfrmPagaFatture(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPagaFatture"));
    setWindowTitle(QStringLiteral("Paga fatture"));
    setProperty("helpContext", kContestoGuida);
    resize(1000, 560);
    auto *layout = new QVBoxLayout(this);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    spdHelp = ui::pulsanteAiuto(this);
    spdIndietro = ui::pulsanteIndietro(this);
    ToolBar1->addWidget(spdHelp);
    ToolBar1->addWidget(spdIndietro);
    layout->addWidget(ToolBar1);

    auto *griglie = new QHBoxLayout;
    auto *gruppo1 = new QGroupBox(QStringLiteral("Scadenze fatture"), this);
    auto *l1 = new QVBoxLayout(gruppo1);
    DBGrid1 = griglia(gruppo1, QStringLiteral("DBGrid1"), form_DB->SourceScadenzeCumulative);
    l1->addWidget(DBGrid1);
    // Both group boxes take stretch 1, so the two grids share the width equally while the button
    // column between them keeps its natural size.
    griglie->addWidget(gruppo1, 1);

    auto *pulsanti = new QVBoxLayout;
    SpeedButton2 = pulsante(this, QStringLiteral("SpeedButton2"), QStringLiteral("Aggiungi"));
    SpeedButton5 = pulsante(this, QStringLiteral("SpeedButton5"), QStringLiteral("Aggiungi Tutte"));
    SpeedButton3 = pulsante(this, QStringLiteral("SpeedButton3"), QStringLiteral("Togli"));
    SpeedButton4 = pulsante(this, QStringLiteral("SpeedButton4"), QStringLiteral("Togli tutte"));
    // The stretches above and below the four buttons centre them vertically beside the grids.
    pulsanti->addStretch(1);
    for (QPushButton *b : {SpeedButton2, SpeedButton5, SpeedButton3, SpeedButton4}) pulsanti->addWidget(b);
    pulsanti->addStretch(1);
    griglie->addLayout(pulsanti);

    auto *gruppo2 = new QGroupBox(QStringLiteral("Scadenze in pagamento"), this);
    auto *l2 = new QVBoxLayout(gruppo2);
    DBGrid2 = griglia(gruppo2, QStringLiteral("DBGrid2"), form_DB->SourceTempScadenzeCumulative);
    l2->addWidget(DBGrid2);
    griglie->addWidget(gruppo2, 1);
    layout->addLayout(griglie, 1);

    auto *totali = new QFormLayout;
    // The labels read "0" only until `prepara` shows the party's totals.
    lblTotaleFatture = new QLabel(QStringLiteral("0"), this);
    lblTotaleFatture->setObjectName(QStringLiteral("lblTotaleFatture"));
    lblTotaleInPagamento = new QLabel(QStringLiteral("0"), this);
    lblTotaleInPagamento->setObjectName(QStringLiteral("lblTotaleInPagamento"));
    lblTotaleDaPagare = new QLabel(QStringLiteral("0"), this);
    lblTotaleDaPagare->setObjectName(QStringLiteral("lblTotaleDaPagare"));
    totali->addRow(QStringLiteral("Totale fatture:"), lblTotaleFatture);
    totali->addRow(QStringLiteral("Totale in pagamento:"), lblTotaleInPagamento);
    totali->addRow(QStringLiteral("Totale da pagare:"), lblTotaleDaPagare);
    auto *basso = new QHBoxLayout;
    basso->addLayout(totali);
    basso->addStretch(1);
    SpeedButton1 = pulsante(this, QStringLiteral("SpeedButton1"), QStringLiteral("Paga fatture"));
    basso->addWidget(SpeedButton1);
    layout->addLayout(basso);

    connect(spdHelp, &QToolButton::clicked, this, &TfrmPagaFatture::spdHelpClick);
    connect(spdIndietro, &QToolButton::clicked, this, &TfrmPagaFatture::spdIndietroClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmPagaFatture::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TfrmPagaFatture::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TfrmPagaFatture::SpeedButton3Click);
    connect(SpeedButton4, &QPushButton::clicked, this, &TfrmPagaFatture::SpeedButton4Click);
    connect(SpeedButton5, &QPushButton::clicked, this, &TfrmPagaFatture::SpeedButton5Click);
    connect(DBGrid1, &ui::DBGrid::doubleClicked, this, &TfrmPagaFatture::DBGrid1DblClick);
    connect(DBGrid2, &ui::DBGrid::doubleClicked, this, &TfrmPagaFatture::DBGrid2DblClick);
    connect(DBGrid1, &ui::DBGrid::titleClicked, this, &TfrmPagaFatture::DBGrid1TitleClick);
    connect(DBGrid2, &ui::DBGrid::titleClicked, this, &TfrmPagaFatture::DBGrid2TitleClick);
}

bool TfrmPagaFatture::esegui(const std::function<void()> &passo)
{
    // Runs one database step. A DbError is reported, both grids are re-read and false is returned.
    try {
        passo();
        return true;
    } catch (const db::DbError &e) {
        ui::reportDbError(e, this);
        // What the database holds now is what the grids must show.
        try {
            // An error during this re-read is swallowed, so one failure produces a single report.
            rileggi();
        } catch (const db::DbError &) {
        }
        return false;
    }
}

bool TfrmPagaFatture::prepara(pagamenti::Parte parte, qint64 idParte)
{
    // The totals are reset first, so an empty or failed preparation never leaves the previous
    // party's numbers behind.
    TotaleFatture = TotaleInPagamento = TotaleDaPagare = 0;
    bool trovate = false;
    esegui([&] {
        // The selection is prepared before the open instalments are listed, so the list's filter
        // reads the cleared marks.
        pagamenti::preparaSelezione(form_DB->Connessione, NomeComputerLocale, parte, idParte);
        apriORileggi(selezione());
        db::Query *q = aperte();
        // The query is closed before its SQL changes. The filter is then cleared so that the
        // emptiness check and the sum see every row of the new statement.
        q->close();
        q->setFilter(QString());
        q->setSql(pagamenti::sqlScadenzeAperte(parte));
        q->bind(QStringLiteral(":parte"), idParte);
        q->open();
        // When an earlier step throws, this line is never reached and `trovate` stays false. The
        // caller then shows the "no instalments" notice after the error report.
        trovate = !q->isEmpty();
        if (!trovate) return;
        TotaleFatture = sommaImporti(q).toDouble();
        q->setFilter(kFiltroAperte);
        // Puts the cursor on the first visible row, where "Aggiungi" reads its Id.
        q->first();
    });
    if (!trovate) {
        forms::avvisa(this, QStringLiteral("Non sono presenti scadenze non pagate"), forms::kAvviso);
        return false;
    }
    // "Totale da pagare" starts at the whole sum: nothing is in payment yet.
    TotaleDaPagare = TotaleFatture;
    mostraTotali();
    return true;
}

void TfrmPagaFatture::apri(bool fornitore, qlonglong idParte)
{
    // `exec` runs only when there is something to pay, so the party without open instalments sees
    // only the notice.
    if (prepara(fornitore ? pagamenti::Parte::Fornitore : pagamenti::Parte::Cliente, idParte)) exec();
}

void TfrmPagaFatture::rileggi()
{
    apriORileggi(selezione());
    // The open-instalment query is re-read only if `prepara` has already opened it on a party.
    if (aperte()->isActive()) aperte()->requery();
}

void TfrmPagaFatture::mostraTotali()
{
    // Amounts as every grid and print shows them.
    lblTotaleFatture->setText(db::testoImporto(TotaleFatture));
    lblTotaleInPagamento->setText(db::testoImporto(TotaleInPagamento));
    lblTotaleDaPagare->setText(db::testoImporto(TotaleDaPagare));
}

// Example: with Totale fatture 25.98 and a selection summing 6.61, in payment is 6.61 and to pay
// is 25.98 − 6.61 = 19.37. The difference is computed in Decimale, not in double.
void TfrmPagaFatture::totaleDellaSelezione()
{
    // What is in payment is what the selection holds: an instalment the service skipped (paid
    // or chosen meanwhile) is not counted.
    db::Query *q = selezione();
    // A closed selection query counts as nothing in payment.
    const common::Decimale inPagamento = q->isActive() ? sommaImporti(q) : common::Decimale();
    TotaleInPagamento = inPagamento.toDouble();
    TotaleDaPagare = (common::Decimale::daDouble(TotaleFatture) - inPagamento).toDouble();
}

void TfrmPagaFatture::cambiaSelezione(const std::function<void()> &servizio)
{
    esegui([&] {
        servizio();
        rileggi();
        totaleDellaSelezione();
    });
    // Called outside `esegui`, so the labels refresh even after an error. In that case they still
    // show the values the totals held before the failed step.
    mostraTotali();
}

void TfrmPagaFatture::SpeedButton2Click()
{
    db::Query *q = aperte();
    // Nothing is current to add when the list is closed or empty.
    if (!q->isActive() || q->isEmpty()) return;
    const qint64 id = q->fieldByName(QStringLiteral("Id")).asLargeInt();
    cambiaSelezione([&] { pagamenti::aggiungi(form_DB->Connessione, NomeComputerLocale, {id}); });
}

void TfrmPagaFatture::SpeedButton5Click()
{
    db::Query *q = aperte();
    if (!q->isActive() || q->isEmpty()) return;
    QList<qint64> ids;
    // Walks every row the query yields and leaves its cursor at the end. The re-read after the
    // service call repositions it.
    for (q->first(); !q->eof(); q->next()) ids << q->fieldByName(QStringLiteral("Id")).asLargeInt();
    // All or none: the service adds them in one transaction.
    cambiaSelezione([&] { pagamenti::aggiungi(form_DB->Connessione, NomeComputerLocale, ids); });
}

void TfrmPagaFatture::SpeedButton3Click()
{
    db::Query *q = selezione();
    if (!q->isActive() || q->isEmpty()) return;
    // Passes the selection row's own "id" field, read from the current row of the in-payment grid.
    const qint64 riga = q->fieldByName(QStringLiteral("id")).asLargeInt();
    cambiaSelezione([&] { pagamenti::togli(form_DB->Connessione, NomeComputerLocale, riga); });
}

void TfrmPagaFatture::SpeedButton4Click()
{
    db::Query *q = selezione();
    if (!q->isActive() || q->isEmpty()) return;
    // The service empties this workstation's whole selection; the emptiness check only spares a
    // needless call.
    cambiaSelezione([&] { pagamenti::togliTutte(form_DB->Connessione, NomeComputerLocale); });
}

void TfrmPagaFatture::SpeedButton1Click()
{
    db::Query *q = selezione();
    if (!q->isActive() || q->isEmpty()) {
        forms::avvisa(this, QStringLiteral("Attenzione è necessario scegliere una scadenza in pagamento prima di proseguire!"),
                      forms::kAvviso);
        return;
    }
    // With the payment form not registered, the click does nothing.
    if (!frmPagaFattureModPagamento) return;
    // Only the date is reset on each opening. Method, bank and details keep what the previous
    // payment used.
    frmPagaFattureModPagamento->maskData->setDate(core::Clock::instance().today());
    frmPagaFattureModPagamento->exec();
}

void TfrmPagaFatture::pagamentoRegistrato()
{
    esegui([this] {
        rileggi();
        // The filter is set again after the re-read, so rows just paid or still marked stay out of
        // the open grid.
        aperte()->setFilter(kFiltroAperte);
    });
    // The selection is empty: what is still due is every instalment left open (none: nothing).
    db::Query *q = aperte();
    const bool restano = q->isActive() && !q->isEmpty();
    // The new "Totale fatture" is the sum of the rows still shown. When none are left, all three
    // totals end at zero through `totaleDellaSelezione`.
    TotaleFatture = restano ? sommaImporti(q).toDouble() : 0;
    if (restano) q->first();
    totaleDellaSelezione();
    mostraTotali();
}

// Double-clicking a row in either grid does what "Aggiungi" or "Togli" does.
void TfrmPagaFatture::DBGrid1DblClick() { SpeedButton2Click(); }
void TfrmPagaFatture::DBGrid2DblClick() { SpeedButton3Click(); }
void TfrmPagaFatture::DBGrid1TitleClick(const QString &campo) { ordina(aperte(), campo); }
void TfrmPagaFatture::DBGrid2TitleClick(const QString &campo) { ordina(selezione(), campo); }
// Closes the dialog with accept, which ends the modal `exec` started in `apri`.
void TfrmPagaFatture::spdIndietroClick() { accept(); }
void TfrmPagaFatture::spdHelpClick() { ui::apriGuida(kContestoGuida); }

TfrmPagaFattureModPagamento::TfrmPagaFattureModPagamento(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPagaFattureModPagamento"));
    setWindowTitle(QStringLiteral("Paga fatture"));
    setProperty("helpContext", kContestoGuida);
    setMinimumWidth(480);
    auto *layout = new QVBoxLayout(this);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    spdHelp = ui::pulsanteAiuto(this);
    spdIndietro = ui::pulsanteIndietro(this);
    ToolBar1->addWidget(spdHelp);
    ToolBar1->addWidget(spdIndietro);
    layout->addWidget(ToolBar1);

    auto *campi = new QFormLayout;
    maskData = new ui::MaskedDateEdit(this);
    maskData->setObjectName(QStringLiteral("maskData"));
    Button1 = pulsante(this, QStringLiteral("Button1"), QStringLiteral("Oggi"));
    auto *data = new QHBoxLayout;
    data->addWidget(maskData);
    data->addWidget(Button1);
    data->addStretch(1);
    campi->addRow(QStringLiteral("Data Pagamento effettuato"), data);
    DBLookupComboBox1 = new QComboBox(this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    campi->addRow(QStringLiteral("Modalità di pagamento"), DBLookupComboBox1);
    DBLookupComboBox2 = new QComboBox(this);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    campi->addRow(QStringLiteral("Banca"), DBLookupComboBox2);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The field accepts at most 150 characters of details.
    Edit1->setMaxLength(150);
    campi->addRow(QStringLiteral("Dettagli pagamento"), Edit1);
    layout->addLayout(campi);
    SpeedButton1 = pulsante(this, QStringLiteral("SpeedButton1"), QStringLiteral("Paga fatture"));
    layout->addWidget(SpeedButton1, 0, Qt::AlignRight);

    connect(spdHelp, &QToolButton::clicked, this, &TfrmPagaFattureModPagamento::spdHelpClick);
    connect(spdIndietro, &QToolButton::clicked, this, &TfrmPagaFattureModPagamento::spdIndietroClick);
    connect(Button1, &QPushButton::clicked, this, &TfrmPagaFattureModPagamento::Button1Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmPagaFattureModPagamento::SpeedButton1Click);
}

void TfrmPagaFattureModPagamento::riempiListe()
{
    // The first entry is "none": each instalment then keeps its own method or bank.
    const auto riempi = [](QComboBox *box, db::Query *q, const QString &campo) {
        // The current choice is remembered by Id so it survives the refill. If that Id is gone,
        // the box falls back to the empty first entry.
        const QVariant scelto = box->currentData();
        box->clear();
        // Id 0 is what `SpeedButton1Click` passes for "none" when the empty first entry is chosen.
        box->addItem(QString(), qint64(0));
        try {
            if (!q->isActive()) q->open();
            // The dataset's current row is saved and restored, so other forms bound to the same
            // query are not moved by the filling.
            const int corrente = q->currentIndex();
            for (q->first(); !q->eof(); q->next())
                box->addItem(q->fieldByName(campo).asString(), q->fieldByName(QStringLiteral("Id")).asLargeInt());
            if (corrente >= 0) q->setCurrentIndex(corrente);
        } catch (const db::DbError &e) {
            // After a reported error the box may hold only the empty entry and the rows read
            // before the failure.
            ui::reportDbError(e, box);
        }
        const int i = box->findData(scelto);
        box->setCurrentIndex(i < 0 ? 0 : i);
    };
    riempi(DBLookupComboBox1, form_DB->TableModPaga, QStringLiteral("Descrizione"));
    riempi(DBLookupComboBox2, form_DB->Table5, QStringLiteral("Banca"));
}

void TfrmPagaFattureModPagamento::showEvent(QShowEvent *e)
{
    // The lists are rebuilt on every showing, so methods or banks added since the last payment
    // appear.
    riempiListe();
    QDialog::showEvent(e);
    // Focus is set after the base `showEvent`, so typing starts in the date field.
    maskData->setFocus();
}

void TfrmPagaFattureModPagamento::Button1Click() { maskData->setDate(core::Clock::instance().today()); }

void TfrmPagaFattureModPagamento::SpeedButton1Click()
{
    // An empty box and one holding an impossible date (31/02) are refused alike.
    const QDate data = maskData->date();
    if (!data.isValid()) {
        forms::avvisa(this, QStringLiteral("Attenzione E' necessario definire la data pagamento..."),
                      QStringLiteral("Messaggio di avviso!!"));
        return;
    }
    if (!forms::chiedi(this, QStringLiteral("Sei sicuro di voler pagare le scadenze ?"))) return;
    pagamenti::Pagamento p;
    p.data = data;
    p.modPagamento = DBLookupComboBox1->currentData().toLongLong();
    p.banca = DBLookupComboBox2->currentData().toLongLong();
    p.dettagli = Edit1->text();
    pagamenti::Esito esito;
    try {
        esito = pagamenti::paga(form_DB->Connessione, NomeComputerLocale, p);
        // When any instalment was already paid, the outcome is shown and the method returns. The
        // form stays open, and neither the schedule list nor the selection dialog is refreshed.
        if (!esito.giaPagate.isEmpty()) {
            forms::avvisa(this, pagamenti::messaggioEsito(esito), QStringLiteral("Messaggio di avviso!!"));
            return;
        }
    } catch (const db::DbError &e) {
        // Nothing was written: the form stays open on the same data and the same selection.
        ui::reportDbError(e, this);
        return;
    }
    // The schedule list, when open, shows the payment on the row it stood on.
    db::Query *cerca = form_DB->TableCercaFattureScadenze;
    // The search query is re-read only when it is active and `isArmed` reports false.
    if (cerca->isActive() && !cerca->isArmed()) {
        try {
            // The Id of the current TableFatturaScadenze row is taken before the re-read and
            // located afterwards. When that table has no current row, the QVariant stays invalid
            // and no locate is made.
            const QVariant corrente = form_DB->TableFatturaScadenze->isActive() && !form_DB->TableFatturaScadenze->isEmpty()
                                          ? form_DB->TableFatturaScadenze->fieldByName(QStringLiteral("Id")).value()
                                          : QVariant();
            cerca->requery();
            if (corrente.isValid()) cerca->locate(QStringLiteral("Id"), corrente);
        } catch (const db::DbError &e) {
            ui::reportDbError(e, this);
        }
    }
    // Paid or not, the selection the archive holds is empty: both forms show what it holds, and
    // the message says what happened (success only for instalments paid now).
    if (frmPagaFatture) frmPagaFatture->pagamentoRegistrato();
    forms::avvisa(this, pagamenti::messaggioEsito(esito), forms::kAvviso);
    // Closes the payment form. `SpeedButton1Click` of the selection dialog then returns from
    // `exec` with the dialog already showing the totals of what is left.
    accept();
}

void TfrmPagaFattureModPagamento::spdIndietroClick() { reject(); }
void TfrmPagaFattureModPagamento::spdHelpClick() { ui::apriGuida(kContestoGuida); }


namespace {
// Created once at start-up, in the program's order.
const bool frmPagaFattureRegistrato = forms::registra(frmPagaFatture, "frmPagaFatture") &&
                        forms::registra(frmPagaFattureModPagamento, "frmPagaFattureModPagamento");
} // namespace

#include "moc_PagaFatture.cpp"
