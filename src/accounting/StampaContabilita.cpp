/*
 * Two print dialogs for the accounts. The first holds the period in two date fields. It prints the
 * balance once calcolaBilancio has filled this workstation's rows of TempBilancio, and it prints
 * the VAT closing. It also opens the second dialog modally for an account statement. The second
 * picks an account from the chart, reads the period back from the first dialog's fields through
 * the global frmStampaContabilita, fills TempContabilitaConto through calcolaSituazioneConto and
 * prints code 28. The first opens the second only after both dates are set and the chart of
 * accounts is found not empty.
 */
#include "StampaContabilita.h"

#include "GrigliaContabilitaConti.h"
#include "accounting/services/Bilancio.h"
#include "accounting/services/PianoDeiConti.h"
#include "data/DB.h"
#include "forms/MenuStampe.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "forms/Registro.h"
#include "widgets/MaskedDateEdit.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Caption of the warnings about the date fields; the other warnings use forms::kAvviso.
const QString kAvvisoDate = QStringLiteral("Messaggio di avviso!!");

// A date field counts as empty when its text is blank once its slashes are removed. A field
// showing only its separators is empty, while a half-typed date such as "12/0" is not, and is left
// to periodo() to reject.
bool vuota(const ui::MaskedDateEdit *e)
{
    QString t = e->text();
    t.remove(u'/');
    return t.trimmed().isEmpty();
}

// The period of the two date fields; a date that is not a real one says so and gives nothing.
std::optional<contabilita::PeriodoStampa> periodo(QWidget *parent)
{
    // Both fields are read from the global frmStampaContabilita whatever the parent, so the
    // account dialog uses the period typed here. Each must parse as a real dd/MM/yyyy date:
    // 31/02/2024 gives nothing and the warning.
    const auto p = contabilita::periodoStampa(frmStampaContabilita->maskDa->text(), frmStampaContabilita->maskA->text());
    if (!p) forms::avvisa(parent, QStringLiteral("Attenzione la data indicata non è valida"), kAvvisoDate);
    return p;
}

// A new archive's chart of accounts is empty: the balance and the statement would have no
// account to file anything under, so the user is told where to fill it first.
bool pianoVuoto(QWidget *parent)
{
    if (!contabilita::pianoDeiContiVuoto(form_DB->Connessione)) return false;
    forms::avvisa(parent,
                  QStringLiteral("Attenzione il piano dei conti è vuoto: non ci sono conti su cui riportare i movimenti.\n"
                                 "Inserire classi, raggruppamenti e conti dalla scheda Archivio, pulsante \"Contabilità\" "
                                 "(\"Classi\", \"Raggruppamenti\", \"Conti\"), indicare i conti nelle righe dei documenti e "
                                 "della prima nota, poi ripetere la stampa."),
                  forms::kAvviso);
    return true;
}

// Toolbar carrying the help and back buttons, used by both dialogs' layouts.
QToolBar *barra(QWidget *parent, QToolButton *aiuto, QToolButton *indietro)
{
    auto *t = new QToolBar(parent);
    t->addWidget(aiuto);
    t->addWidget(indietro);
    return t;
}

} // namespace

TfrmStampaContabilita::TfrmStampaContabilita(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStampaContabilita"));
    setWindowTitle(QStringLiteral("Stampa Contabilità"));
    // Title bar without a close box: the dialog is left through Indietro.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *v = new QVBoxLayout(this);
    spdHelp = ui::pulsanteAiuto(this);
    spdHelp->setToolTip(QStringLiteral("Guida in linea del programma"));
    spdIndietro = ui::pulsanteIndietro(this);
    spdIndietro->setToolTip(QStringLiteral("Torna indietro"));
    v->addWidget(barra(this, spdHelp, spdIndietro));
    GroupBox1 = new QGroupBox(QStringLiteral("Registri Iva"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // The group box can take the focus; eventFilter moves the focus here after Escape clears a
    // date.
    GroupBox1->setFocusPolicy(Qt::StrongFocus);
    auto *f = new QFormLayout(GroupBox1);
    maskDa = new ui::MaskedDateEdit(GroupBox1);
    maskDa->setObjectName(QStringLiteral("maskDa"));
    maskA = new ui::MaskedDateEdit(GroupBox1);
    maskA->setObjectName(QStringLiteral("maskA"));
    f->addRow(QStringLiteral("Dalla data"), maskDa);
    f->addRow(QStringLiteral("Alla data"), maskA);
    btnContabilita = new QPushButton(QStringLiteral("Bilancio"), GroupBox1);
    btnContabilita->setObjectName(QStringLiteral("btnContabilita"));
    btnStampaSituazioneConto = new QPushButton(QStringLiteral("Situazione Conto"), GroupBox1);
    btnStampaSituazioneConto->setObjectName(QStringLiteral("btnStampaSituazioneConto"));
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(btnContabilita);
    pulsanti->addWidget(btnStampaSituazioneConto);
    f->addRow(pulsanti);
    v->addWidget(GroupBox1);
    SpeedButton1 = new QPushButton(QStringLiteral("Chiusura Iva"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    v->addWidget(SpeedButton1);
    // Focus-out on the start date and Escape on either date are handled in eventFilter.
    for (ui::MaskedDateEdit *m : {maskDa, maskA}) m->installEventFilter(this);
    connect(btnContabilita, &QPushButton::clicked, this, &TfrmStampaContabilita::btnContabilitaClick);
    connect(btnStampaSituazioneConto, &QPushButton::clicked, this, &TfrmStampaContabilita::btnStampaSituazioneContoClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmStampaContabilita::SpeedButton1Click);
    connect(spdHelp, &QToolButton::clicked, this, &TfrmStampaContabilita::spdHelpClick);
    connect(spdIndietro, &QToolButton::clicked, this, &TfrmStampaContabilita::spdIndietroClick);
}

void TfrmStampaContabilita::apri(int anno)
{
    // The period defaults to the whole given year: 2024 gives 01/01/2024 to 31/12/2024.
    maskDa->setDate(QDate(anno, 1, 1));
    maskA->setDate(QDate(anno, 12, 31));
    show();
    raise();
    activateWindow();
}

bool TfrmStampaContabilita::dateIndicate()
{
    if (vuota(maskDa)) {
        forms::avvisa(this, QStringLiteral("Attenzione E' necessario definire la data di inizio..."), kAvvisoDate);
        return false;
    }
    if (vuota(maskA)) {
        forms::avvisa(this, QStringLiteral("Attenzione E' necessario definire la data di fine..."), kAvvisoDate);
        return false;
    }
    return true;
}

void TfrmStampaContabilita::btnContabilitaClick()
{
    // Checks in order: both dates present, chart not empty, dates valid. Each refusal has already
    // warned the user.
    if (!dateIndicate() || pianoVuoto(this)) return;
    const auto p = periodo(this);
    if (!p) return;
    try {
        // Replaces this workstation's rows of TempBilancio in one transaction; a database error
        // shows its message and prints nothing.
        contabilita::calcolaBilancio(form_DB->Connessione, NomeComputerLocale, *p);
    } catch (const db::DbError &e) {
        ui::showError(e.message(), QStringLiteral("Messaggio di errore"), this);
        return;
    }
    // Re-queried so the shared dataset holds the rows just written before report 15 prints.
    form_DB->TableTempBilancio->requery();
    forms::stampaCodice(15);
}

void TfrmStampaContabilita::btnStampaSituazioneContoClick()
{
    if (!dateIndicate() || pianoVuoto(this)) return;
    // No period check here: the account dialog validates the dates itself when printing, and
    // exec() waits until that dialog ends.
    if (frmStampaSituazioneConto) frmStampaSituazioneConto->exec();
}

void TfrmStampaContabilita::SpeedButton1Click()
{
    // The VAT closing report follows the ChiusuraIvaMensile option: 34 when it is true, 16
    // otherwise.
    forms::stampaCodice(form_DB->TableOpzioni->fieldByName(QStringLiteral("ChiusuraIvaMensile")).asBoolean() ? 34 : 16);
}

// Leaving a complete start date with no end date fills in the 31st of December of its year.
void TfrmStampaContabilita::maskDaExit()
{
    // An end date already typed is never overwritten, and a start date that gives no valid date
    // leaves the end untouched.
    if (!vuota(maskA)) return;
    const QDate da = maskDa->date();
    if (da.isValid()) maskA->setDate(QDate(da.year(), 12, 31));
}

bool TfrmStampaContabilita::eventFilter(QObject *watched, QEvent *e)
{
    // FocusOut is still passed on after maskDaExit, so the field keeps its normal focus handling.
    if (watched == maskDa && e->type() == QEvent::FocusOut) maskDaExit();
    if ((watched == maskDa || watched == maskA) && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
        // Escape clears the field instead of reaching the dialog, where it would reject and close
        // it; returning true consumes the key.
        static_cast<ui::MaskedDateEdit *>(watched)->setDate(QDate());
        GroupBox1->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TfrmStampaContabilita::spdHelpClick() { ui::apriGuida(0); }
void TfrmStampaContabilita::spdIndietroClick() { close(); }

TfrmStampaSituazioneConto::TfrmStampaSituazioneConto(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStampaSituazioneConto"));
    setWindowTitle(QStringLiteral("Cerca Conto"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *v = new QVBoxLayout(this);
    spdHelp = ui::pulsanteAiuto(this);
    spdIndietro = ui::pulsanteIndietro(this);
    v->addWidget(barra(this, spdHelp, spdIndietro));
    auto *f = new QFormLayout;
    DBLookupComboBox2 = new QComboBox(this);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    DBLookupComboBox2->setMinimumWidth(300);
    SpeedButton14 = ui::toolButton(this, QStringLiteral("SpeedButton14"), QString(), QStringLiteral("Cerca il tipo di Conto"),
                                   "edit-find", QStyle::SP_FileDialogContentsView);
    SpeedButton14->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto *riga = new QHBoxLayout;
    riga->addWidget(DBLookupComboBox2, 1);
    riga->addWidget(SpeedButton14);
    f->addRow(QStringLiteral("Conto"), riga);
    v->addLayout(f);
    btnStampaSituazioneConto = new QPushButton(QStringLiteral("Situazione Conto"), this);
    btnStampaSituazioneConto->setObjectName(QStringLiteral("btnStampaSituazioneConto"));
    v->addWidget(btnStampaSituazioneConto);
    connect(SpeedButton14, &QToolButton::clicked, this, &TfrmStampaSituazioneConto::SpeedButton14Click);
    connect(btnStampaSituazioneConto, &QPushButton::clicked, this, &TfrmStampaSituazioneConto::btnStampaSituazioneContoClick);
    connect(spdHelp, &QToolButton::clicked, this, &TfrmStampaSituazioneConto::spdHelpClick);
    connect(spdIndietro, &QToolButton::clicked, this, &TfrmStampaSituazioneConto::spdIndietroClick);
}

// The accounts of the chart, in the account list's order; the chosen one stays chosen.
void TfrmStampaSituazioneConto::caricaConti()
{
    // The chosen account's ID is kept across the reload; if that ID is gone, findData gives -1 and
    // no account is chosen.
    const QVariant scelto = DBLookupComboBox2->currentData();
    DBLookupComboBox2->clear();
    db::Query *q = form_DB->TableContabilitaCercaConti;
    // Any filter left on the shared search dataset is cleared, so the list holds the whole chart.
    q->setFilter(QString());
    q->requery();
    for (q->first(); !q->eof(); q->next())
        DBLookupComboBox2->addItem(q->fieldByName(QStringLiteral("Conto")).asString(), q->fieldByName(QStringLiteral("ID")).asLargeInt());
    DBLookupComboBox2->setCurrentIndex(scelto.isValid() ? DBLookupComboBox2->findData(scelto) : -1);
}

void TfrmStampaSituazioneConto::showEvent(QShowEvent *e)
{
    // Reloaded on every show, so accounts added since the last opening appear.
    caricaConti();
    QDialog::showEvent(e);
}

void TfrmStampaSituazioneConto::SpeedButton14Click()
{
    if (!frmGrigliaContabilitaConti) return;
    // The account grid returns the chosen ID; no choice, or an ID of 0 or less, leaves the current
    // choice as it was.
    const std::optional<qint64> id = frmGrigliaContabilitaConti->scegli(QString(), QStringLiteral("ID"));
    if (id && *id > 0) {
        // Reloaded before selecting, so the list is current when the ID is looked up.
        caricaConti();
        DBLookupComboBox2->setCurrentIndex(DBLookupComboBox2->findData(*id));
    }
}

void TfrmStampaSituazioneConto::btnStampaSituazioneContoClick()
{
    // An account is needed both as shown text and as an ID in the item's data.
    if (DBLookupComboBox2->currentText().isEmpty() || !DBLookupComboBox2->currentData().isValid()) {
        forms::avvisa(this, QStringLiteral("Attenzione manca il conto da esaminare"), forms::kAvviso);
        return;
    }
    const auto p = periodo(this);
    if (!p) return;
    try {
        // Writes this workstation's rows of TempContabilitaConto for this one account and period;
        // an error is shown and the print skipped.
        contabilita::calcolaSituazioneConto(form_DB->Connessione, NomeComputerLocale, DBLookupComboBox2->currentData().toLongLong(), *p);
    } catch (const db::DbError &e) {
        ui::showError(e.message(), QStringLiteral("Messaggio di errore"), this);
        return;
    }
    forms::stampaCodice(28);
}

void TfrmStampaSituazioneConto::spdHelpClick() { ui::apriGuida(0); }
// accept() ends the exec() started by the first dialog.
void TfrmStampaSituazioneConto::spdIndietroClick() { accept(); }

namespace {
// Because of &&, the second dialog is registered only if the first registration returns true.
const bool frmStampaContabilitaRegistrato = forms::registra(frmStampaContabilita, "frmStampaContabilita") &&
                        forms::registra(frmStampaSituazioneConto, "frmStampaSituazioneConto");
} // namespace

#include "moc_StampaContabilita.cpp"
