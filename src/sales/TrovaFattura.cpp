/*
 * An invoice finder over a query that its caller has already set up and opened in the shared
 * finder table. The search boxes' criteria go to filtroTrovaFattura, and applicaFiltro puts the
 * result on the query; grid title clicks change its sort. "Avanti" or a double click accepts only
 * when the list has a row, leaving the choice as the query's current row. "Indietro" and Escape
 * reject with RicercaAnnullata set. Filter and sort stay on the query between showings until
 * "reset" clears them.
 */
#include "TrovaFattura.h"

#include "data/DB.h"
#include "db/DataSource.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/CaselleRicerca.h"
#include "forms/Family.h"
#include "forms/Registro.h"
#include "sales/services/TrovaFattura.h"
#include "widgets/DBGrid.h"
#include "widgets/LookupModel.h"
#include "widgets/MaskedDateEdit.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {


// Every slot reaches the finder query through this accessor, so each one acts on the query form_DB
// holds at the moment of the call.
db::Query *trova() { return form_DB->TableTrovaFattura; }

} // namespace

TfrmTrovaFattura::TfrmTrovaFattura(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTrovaFattura"));
    setWindowTitle(QStringLiteral("Trova Fattura"));
    setProperty("helpContext", 6000);
    // Left only through "Avanti" (or a double click) and "Indietro".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(900, 600);
    auto *layout = new QVBoxLayout(this);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    spdHelp = ui::pulsanteAiuto(this);
    spdIndietro = ui::pulsanteIndietro(this);
    spdAvanti = ui::toolButton(this, QStringLiteral("spdAvanti"), QStringLiteral("Avanti"), QStringLiteral("Sceglie la fattura"),
                               "go-next", QStyle::SP_ArrowForward);
    for (QToolButton *b : {spdHelp, spdIndietro, spdAvanti}) ToolBar1->addWidget(b);
    layout->addWidget(ToolBar1);

    // No columns of its own: the grid shows the caller's query as it is.
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(form_DB->SourceTrovaFattura);
    layout->addWidget(DBGrid1, 1);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setStyleSheet(QStringLiteral("QGroupBox#GroupBox1 { background-color: rgb(128, 255, 128); }"));
    auto *g = new QGridLayout(GroupBox1);
    // The boxes on one row, captions above, walked by the keys in this order.
    const forms::PannelloRicerca pannello(GroupBox1, g, this, m_caselle);
    // col counts grid columns and each widget takes the next one. The six boxes get columns 0 to
    // 5, "reset" 6, "cerca" 7, and column 8 takes the stretch that pushes them left.
    int col = 0;
    txtDaNumero = pannello.casella("txtDaNumero", "Dal numero", 0, col++);
    txtANumero = pannello.casella("txtANumero", "al numero", 0, col++);
    txtSerie = new QLineEdit(GroupBox1);
    txtSerie->setObjectName(QStringLiteral("txtSerie"));
    lblSerie = pannello.posa(txtSerie, QStringLiteral("Serie"), 0, col++);
    lblSerie->setObjectName(QStringLiteral("lblSerie"));
    maskDaData = pannello.data("maskDaData", "Dalla Data", 0, col++);
    maskAData = pannello.data("maskAData", "alla Data", 0, col++);
    DBLookupComboBox1 = new QComboBox(GroupBox1);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setMinimumWidth(240);
    pannello.posa(DBLookupComboBox1, QStringLiteral("Cliente"), 0, col++);
    BitBtn3 = ui::toolButton(GroupBox1, QStringLiteral("BitBtn3"), QStringLiteral("reset"), QString(), "edit-clear",
                             QStyle::SP_DialogResetButton);
    // The two buttons sit on row 1 of the grid, in their own columns after the boxes.
    g->addWidget(BitBtn3, 1, col++);
    Filtra = ui::toolButton(GroupBox1, QStringLiteral("Filtra"), QStringLiteral("cerca"), QString(), "edit-find",
                            QStyle::SP_FileDialogContentsView);
    g->addWidget(Filtra, 1, col++);
    // Both search buttons get red text through their palette, leaving the rest of their look to
    // the style.
    for (QToolButton *b : {BitBtn3, Filtra}) {
        QPalette p = b->palette();
        p.setColor(QPalette::ButtonText, Qt::red);
        b->setPalette(p);
    }
    g->setColumnStretch(col, 1);
    layout->addWidget(GroupBox1);

    connect(spdHelp, &QToolButton::clicked, this, &TfrmTrovaFattura::spdHelpClick);
    connect(spdIndietro, &QToolButton::clicked, this, &TfrmTrovaFattura::spdIndietroClick);
    connect(spdAvanti, &QToolButton::clicked, this, &TfrmTrovaFattura::spdAvantiClick);
    connect(DBGrid1, &ui::DBGrid::doubleClicked, this, &TfrmTrovaFattura::DBGrid1DblClick);
    connect(DBGrid1, &ui::DBGrid::titleClicked, this, &TfrmTrovaFattura::DBGrid1TitleClick);
    connect(BitBtn3, &QToolButton::clicked, this, &TfrmTrovaFattura::BitBtn3Click);
    connect(Filtra, &QToolButton::clicked, this, &TfrmTrovaFattura::FiltraClick);
}

void TfrmTrovaFattura::riempiClienti()
{
    // Item data is the customer's Id and item text is NominativoVisualizzato; FiltraClick reads
    // both back.
    ui::offriRighe(DBLookupComboBox1, form_DB->Table7, QStringLiteral("Id"), QStringLiteral("NominativoVisualizzato"));
}

void TfrmTrovaFattura::showEvent(QShowEvent *e)
{
    // The customer list is refilled on each showing, so it follows Table7 as it is then.
    riempiClienti();
    setWindowState(windowState() | Qt::WindowMaximized);
    QDialog::showEvent(e);
}

bool TfrmTrovaFattura::eventFilter(QObject *watched, QEvent *e)
{
    // The start date's focus-out is handled first and is not consumed, so the key handling below
    // still sees the event.
    if (watched == maskDaData && e->type() == QEvent::FocusOut) maskDaDataExit();
    forms::TastiRicerca tasti;
    tasti.invioCerca = true;
    tasti.biancoSenzaFuoco = true;
    // tastoRicerca handles the boxes' keys with these options, with txtDaNumero as the box it
    // returns to and FiltraClick as the search; an event it handles stops here.
    if (forms::tastoRicerca(m_caselle, watched, e, tasti, txtDaNumero, [this] { FiltraClick(); })) return true;
    return QDialog::eventFilter(watched, e);
}

void TfrmTrovaFattura::FiltraClick()
{
    db::Query *q = trova();
    vendite::CriteriTrovaFattura k;
    k.daData = maskDaData->text();
    k.aData = maskAData->text();
    k.daNumero = txtDaNumero->text();
    k.aNumero = txtANumero->text();
    k.serie = txtSerie->text();
    // Index -1 means no customer is picked, so the criteria carry no customer at all.
    if (DBLookupComboBox1->currentIndex() >= 0) {
        k.cliente = DBLookupComboBox1->currentData().toLongLong();
        k.nomeCliente = DBLookupComboBox1->currentText();
    }
    // The customer-by-id flag is true only when the query is open and has a Cliente_ID column; a
    // closed query or one without it gives false.
    k.clientePerId = q->isActive() && q->fieldIndex(QStringLiteral("Cliente_ID")) >= 0;
    const vendite::FiltroTrovaFattura f = vendite::filtroTrovaFattura(k);
    // A box whose column the caller's query lacks (the series of a list of quotes) is refused
    // by the dataset.
    forms::applicaFiltro(this, q, f);
}

void TfrmTrovaFattura::BitBtn3Click()
{
    db::Query *q = trova();
    // Clearing the filter alone does not search again; the grid shows the whole query once the
    // dataset applies the empty filter.
    q->setFilter(QString());
    // A sort by a column of one caller's query must not stop the next caller's query opening.
    q->setSort(QString());
    // The casts give the initializer list one element type, so the date boxes can be cleared in
    // the same loop as the plain text boxes.
    for (QLineEdit *e : {txtDaNumero, txtANumero, static_cast<QLineEdit *>(maskDaData), static_cast<QLineEdit *>(maskAData), txtSerie})
        e->clear();
    DBLookupComboBox1->setCurrentIndex(-1);
}

void TfrmTrovaFattura::spdAvantiClick()
{
    // Nothing to choose: the caller must never read a choice that is not there.
    if (trova()->recordCount() < 1) return;
    // The flag is set before accept, so the caller reads it already updated when exec returns.
    RicercaAnnullata = false;
    accept();
}

// A double click follows the same rule as "Avanti", including doing nothing on an empty list.
void TfrmTrovaFattura::DBGrid1DblClick() { spdAvantiClick(); }

void TfrmTrovaFattura::spdIndietroClick()
{
    RicercaAnnullata = true;
    // The base reject is called directly: calling this class's reject would come back here and
    // never end.
    QDialog::reject();
}

// Escape and any other reject go through here, so RicercaAnnullata is set the same way as with
// "Indietro".
void TfrmTrovaFattura::reject() { spdIndietroClick(); }

void TfrmTrovaFattura::spdHelpClick() { ui::apriGuida(6000); }

void TfrmTrovaFattura::DBGrid1TitleClick(const QString &campo)
{
    // For example, a previous sort "Data ASC" and a click on Numero give "Numero DESC", while an
    // empty or descending previous sort gives " ASC".
    db::Query *q = trova();
    // The direction follows the previous sort, whatever column it named.
    q->setSort(campo + (q->sort().endsWith(QLatin1String("ASC")) ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
}

void TfrmTrovaFattura::maskDaDataExit()
{
    // Only the digits are kept, so the mask's separators and any blank places do not count.
    QString cifre;
    for (const QChar c : maskDaData->text())
        if (c.isDigit()) cifre += c;
    // Fewer than eight digits means the start date is not complete, and nothing is proposed.
    if (cifre.size() < 8) return;
    for (const QChar c : maskAData->text())
        if (c.isDigit()) return; // an end date already typed is never changed
    // Typed as dd/mm/yyyy, the date's digits are ddmmyyyy, so characters 4 to 7 are the year that
    // ends up after "31/12/".
    maskAData->setText(QStringLiteral("31/12/") + cifre.mid(4, 4));
}

namespace {
// Created once at start-up, in the program's order.
const bool frmTrovaFatturaRegistrato = forms::registra(frmTrovaFattura, "frmTrovaFattura");
} // namespace

#include "moc_TrovaFattura.cpp"
