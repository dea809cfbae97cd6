/*
 * The cash-book print menu and the four dialogs it opens. The menu prints three reports directly
 * and shows the others as windows of their own. Two are month dialogs, one plain and one per bank,
 * which take month, year and an opening balance that primanota computes on request. The other two
 * are situation dialogs, for customers or for suppliers, which take a period and an optional
 * subject. Each dialog refills its choices from shared datasets every time it is shown, writes
 * what was typed into the global CriteriStampaDigitati and then hands a report code to
 * forms::stampaCodice.
 */
#include "StampePrimaNota.h"
#include "forms/Registro.h"

#include "accounting/services/PrimaNota.h"
#include "accounting/services/RicercaPrimaNota.h"
#include "core/Clock.h"
#include "data/CatalogoStampe.h"
#include "data/DB.h"
#include "forms/MenuStampe.h"
#include "db/Cifre.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "widgets/MaskedDateEdit.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Help context of every dialog here, stored as a property and opened by the situation dialogs'
// help button.
const int kContesto = 6210;
// Caption of the warnings about missing or bad input.
const QString kAvviso = QStringLiteral("Messaggio di avviso!!");

// Fills a choice with the rows of a shared dataset, keeping what was chosen.
void riempi(QComboBox *c, db::Query *q, const QString &chiave, const QString &testo)
{
    // The choice is remembered by its key, not its row, so it survives a reordered or grown
    // dataset; a key no longer present leaves nothing chosen, as findData gives -1.
    const QVariant scelta = c->currentData();
    // The blocker lasts to the end of the function, so the clear, the refill and the restored
    // index fire no index-change signals.
    const QSignalBlocker quiet(c);
    c->clear();
    try {
        // A dataset already open is used as it stands, without re-querying, so the list shows
        // whatever it last read.
        if (!q->isActive()) q->open();
        const int k = q->fieldIndex(chiave), t = q->fieldIndex(testo);
        // Rows are read by index with valueAt; the key column goes into the item data and the text
        // column is shown.
        for (int r = 0; r < q->recordCount(); ++r) c->addItem(q->valueAt(r, t).toString(), q->valueAt(r, k));
    } catch (const db::DbError &) {
        // An unreadable list offers nothing; printing without a choice still works.
    }
    c->setCurrentIndex(scelta.isValid() ? c->findData(scelta) : -1);
}

} // namespace

TfrmStampaPrimNota::TfrmStampaPrimNota(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStampaPrimNota"));
    setWindowTitle(QStringLiteral("Prima nota"));
    setProperty("helpContext", kContesto);
    // No close box: "Indietro" closes the menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *g = new QGridLayout(this);
    SpeedButton1 = forms::pulsanteMenu(this, "SpeedButton1", "Prima Nota", "document-print");
    SpeedButton2 = forms::pulsanteMenu(this, "SpeedButton2", "Clienti", "document-print");
    SpeedButton3 = forms::pulsanteMenu(this, "SpeedButton3", "Fornitori", "document-print");
    SpeedButton4 = forms::pulsanteMenu(this, "SpeedButton4", "Situazione Clienti", "system-users");
    SpeedButton5 = forms::pulsanteMenu(this, "SpeedButton5", "Situazione Fornitori", "system-users");
    SpeedButton6 = forms::pulsanteMenu(this, "SpeedButton6", "Mese per Mese", "x-office-calendar");
    SpeedButton7 = forms::pulsanteMenu(this, "SpeedButton7", "per Mese e per Banca", "x-office-calendar");
    spdIndietro = ui::pulsanteIndietro(this);
    forms::posaInDueColonne(g, {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6, SpeedButton7});
    g->addWidget(spdIndietro, 4, 1);
    // The first three reports need no input and print at once: codes 9, 10 and 11.
    connect(SpeedButton1, &QToolButton::clicked, this, [] { forms::stampaCodice(9); });
    connect(SpeedButton2, &QToolButton::clicked, this, [] { forms::stampaCodice(10); });
    connect(SpeedButton3, &QToolButton::clicked, this, [] { forms::stampaCodice(11); });
    // A dialog that was not created is skipped; one already open is brought to the front rather
    // than opened twice.
    auto mostra = [](QWidget *w) {
        if (!w) return;
        w->show();
        w->raise();
        w->activateWindow();
    };
    connect(SpeedButton4, &QToolButton::clicked, this, [mostra] { mostra(frmStampaPrimaNotaSituazioneClienti); });
    connect(SpeedButton5, &QToolButton::clicked, this, [mostra] { mostra(frmStampaPrimaNotaSituazioneFornitori); });
    // Each press resets the year to today's and the opening balance to 0, replacing what was typed
    // in an earlier opening.
    connect(SpeedButton6, &QToolButton::clicked, this, [mostra] {
        if (!frmPrimaNotaStampaMese) return;
        frmPrimaNotaStampaMese->prepara(core::Clock::instance().today().year());
        mostra(frmPrimaNotaStampaMese);
    });
    connect(SpeedButton7, &QToolButton::clicked, this, [mostra] {
        if (!frmPrimaNotaStampaBanca) return;
        frmPrimaNotaStampaBanca->prepara(core::Clock::instance().today().year());
        mostra(frmPrimaNotaStampaBanca);
    });
    connect(spdIndietro, &QToolButton::clicked, this, &QDialog::close);
}

// One class serves both month reports: conBanca adds the bank choice, uses the per-bank opening
// balance and prints code 24 instead of 27.
StampaPrimaNotaMese::StampaPrimaNotaMese(bool conBanca, QWidget *parent) : QDialog(parent), m_conBanca(conBanca)
{
    setObjectName(conBanca ? QStringLiteral("frmPrimaNotaStampaBanca") : QStringLiteral("frmPrimaNotaStampaMese"));
    setWindowTitle(conBanca ? QStringLiteral("Prima nota Stampa per Banca") : QStringLiteral("Stampa Prima Nota per mese"));
    setProperty("helpContext", kContesto);
    auto *v = new QVBoxLayout(this);
    auto *barra = new QToolBar(this);
    spdIndietro = ui::pulsanteIndietro(this);
    barra->addWidget(spdIndietro);
    v->addWidget(barra);
    auto *f = new QFormLayout;
    DBLookupComboBox2 = new QComboBox(this);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    f->addRow(QStringLiteral("Mese"), DBLookupComboBox2);
    // The bank combo exists only with conBanca; elsewhere a null pointer marks the plain month
    // dialog.
    if (conBanca) {
        DBLookupComboBox4 = new QComboBox(this);
        DBLookupComboBox4->setObjectName(QStringLiteral("DBLookupComboBox4"));
        f->addRow(QStringLiteral("Banca"), DBLookupComboBox4);
    }
    txtAnno = new QLineEdit(this);
    txtAnno->setObjectName(QStringLiteral("txtAnno"));
    // Four characters at most; only CalcolaClick checks that the value is a year.
    txtAnno->setMaxLength(4);
    f->addRow(QStringLiteral("Anno"), txtAnno);
    txtSaldoIniziale = new QLineEdit(this);
    txtSaldoIniziale->setObjectName(QStringLiteral("txtSaldoIniziale"));
    Calcola = forms::pulsanteMenu(this, "Calcola", "Calcola", "accessories-calculator");
    auto *saldo = new QHBoxLayout;
    saldo->addWidget(txtSaldoIniziale, 1);
    saldo->addWidget(Calcola);
    f->addRow(QStringLiteral("Saldo Iniziale"), saldo);
    v->addLayout(f);
    SpeedButton6 = forms::pulsanteMenu(this, "SpeedButton6", conBanca ? "per Mese e per Banca" : "Mese per Mese", "document-print");
    v->addWidget(SpeedButton6);
    connect(Calcola, &QToolButton::clicked, this, &StampaPrimaNotaMese::CalcolaClick);
    connect(SpeedButton6, &QToolButton::clicked, this, &StampaPrimaNotaMese::SpeedButton6Click);
    connect(spdIndietro, &QToolButton::clicked, this, &QDialog::close);
}

void StampaPrimaNotaMese::showEvent(QShowEvent *e)
{
    // Reloaded on each show, keeping the chosen month and bank: months are keyed by Numero, banks
    // by ID.
    riempi(DBLookupComboBox2, form_DB->TableMesi, QStringLiteral("Numero"), QStringLiteral("Mese"));
    if (DBLookupComboBox4) riempi(DBLookupComboBox4, form_DB->Table5, QStringLiteral("ID"), QStringLiteral("Banca"));
    QDialog::showEvent(e);
}

void StampaPrimaNotaMese::prepara(int anno)
{
    // Called by the menu before showing; the balance starts at 0 until Calcola works it out.
    txtAnno->setText(QString::number(anno));
    txtSaldoIniziale->setText(QStringLiteral("0"));
}

bool StampaPrimaNotaMese::controlla(bool saldo)
{
    // Each missing field warns and takes the focus. The checks stop at the first missing field, in
    // the order month, bank, year, balance.
    auto manca = [this](QWidget *campo, const QString &testo) {
        forms::avvisa(this, QStringLiteral("Attenzione E' necessario definire %1...").arg(testo), kAvviso);
        campo->setFocus();
        return false;
    };
    if (DBLookupComboBox2->currentText().isEmpty()) return manca(DBLookupComboBox2, QStringLiteral("il mese"));
    if (DBLookupComboBox4 && DBLookupComboBox4->currentText().isEmpty()) return manca(DBLookupComboBox4, QStringLiteral("la Banca"));
    if (txtAnno->text().isEmpty()) return manca(txtAnno, QStringLiteral("l'anno"));
    // Calcola passes false: the balance is the field it fills in, so it may still be empty.
    if (saldo && txtSaldoIniziale->text().isEmpty()) return manca(txtSaldoIniziale, QStringLiteral("il Saldo Iniziale"));
    return true;
}

void StampaPrimaNotaMese::CalcolaClick()
{
    if (!controlla(false)) return;
    bool ok = false;
    // The year must be an integer that makes a real first day with the chosen month. "20x4" fails
    // toInt, and "0" parses but QDate has no year 0, so both get the warning.
    const int anno = txtAnno->text().trimmed().toInt(&ok);
    const QDate primo(anno, DBLookupComboBox2->currentData().toInt(), 1);
    if (!ok || !primo.isValid()) {
        forms::avvisa(this, QStringLiteral("'%1' non è un anno valido").arg(txtAnno->text()), kAvviso);
        txtAnno->setFocus();
        return;
    }
    try {
        // The opening balance as at the first of the chosen month, for the chosen bank's ID when
        // m_conBanca is set. testoImporto formats it into the field, and the print then takes that
        // text as it stands.
        const double saldo = m_conBanca ? primanota::saldoInizialeBanca(form_DB->Connessione, DBLookupComboBox4->currentData().toLongLong(), primo)
                                        : primanota::saldoIniziale(form_DB->Connessione, primo);
        txtSaldoIniziale->setText(db::testoImporto(saldo));
    } catch (const db::DbError &e) {
        // A database error is only reported; the field keeps its earlier value.
        forms::avvisa(this, e.message(), QStringLiteral("Messaggio di errore"));
    }
}

void StampaPrimaNotaMese::SpeedButton6Click()
{
    if (!controlla(true)) return;
    // The criteria are global and shared with the situation dialogs, so they are cleared first: a
    // subject or dates from an earlier print cannot leak into this one.
    CriteriStampaDigitati = {};
    // The month goes as its Numero key and the bank as its ID, both as text; year and balance go
    // as typed.
    CriteriStampaDigitati.mese = DBLookupComboBox2->currentData().toString();
    CriteriStampaDigitati.anno = txtAnno->text();
    if (DBLookupComboBox4) CriteriStampaDigitati.banca = DBLookupComboBox4->currentData().toString();
    CriteriStampaDigitati.saldoIniziale = txtSaldoIniziale->text();
    forms::stampaCodice(m_conBanca ? 24 : 27);
}

// One class serves both situation reports: fornitori picks the supplier list, the labels and code
// 17 instead of 7.
StampaSituazione::StampaSituazione(bool fornitori, QWidget *parent) : QDialog(parent), m_fornitori(fornitori)
{
    setObjectName(fornitori ? QStringLiteral("frmStampaPrimaNotaSituazioneFornitori") : QStringLiteral("frmStampaPrimaNotaSituazioneClienti"));
    setWindowTitle(fornitori ? QStringLiteral("Stampa Prima Nota Situazione Fornitori")
                             : QStringLiteral("Stampa Situazione Clienti - Prima Nota"));
    setProperty("helpContext", kContesto);
    auto *v = new QVBoxLayout(this);
    auto *barra = new QToolBar(this);
    spdHelp = ui::pulsanteAiuto(this);
    spdIndietro = ui::pulsanteIndietro(this);
    barra->addWidget(spdHelp);
    barra->addWidget(spdIndietro);
    v->addWidget(barra);
    auto *f = new QFormLayout;
    maskDa = new ui::MaskedDateEdit(this);
    maskDa->setObjectName(QStringLiteral("maskDa"));
    maskA = new ui::MaskedDateEdit(this);
    maskA->setObjectName(QStringLiteral("maskA"));
    DBLookupComboBox2 = new QComboBox(this);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    DBLookupComboBox2->setMinimumWidth(260);
    f->addRow(QStringLiteral("Dalla data"), maskDa);
    f->addRow(QStringLiteral("Alla data"), maskA);
    f->addRow(fornitori ? QStringLiteral("Fornitore") : QStringLiteral("Cliente"), DBLookupComboBox2);
    v->addLayout(f);
    SpeedButton4 = forms::pulsanteMenu(this, "SpeedButton4", fornitori ? "Situazione Fornitori" : "Situazione Clienti", "document-print");
    v->addWidget(SpeedButton4);
    // Backspace and Delete on the subject, and Escape on the dates, are handled in eventFilter.
    for (QWidget *w : std::initializer_list<QWidget *>{maskDa, maskA, DBLookupComboBox2}) w->installEventFilter(this);
    connect(SpeedButton4, &QToolButton::clicked, this, &StampaSituazione::SpeedButton4Click);
    connect(spdHelp, &QToolButton::clicked, this, [] { ui::apriGuida(kContesto); });
    connect(spdIndietro, &QToolButton::clicked, this, &QDialog::close);
}

void StampaSituazione::showEvent(QShowEvent *e)
{
    // Suppliers are keyed by Id with their Fornitore name shown; customers are keyed by Id with
    // NominativoVisualizzato shown.
    if (m_fornitori) riempi(DBLookupComboBox2, form_DB->Table9, QStringLiteral("Id"), QStringLiteral("Fornitore"));
    else riempi(DBLookupComboBox2, form_DB->Table7, QStringLiteral("Id"), QStringLiteral("NominativoVisualizzato"));
    QDialog::showEvent(e);
}

bool StampaSituazione::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        // Backspace or Delete drops the chosen subject, so the print then leaves soggetto unset.
        if (watched == DBLookupComboBox2 && (k == Qt::Key_Backspace || k == Qt::Key_Delete)) {
            DBLookupComboBox2->setCurrentIndex(-1);
            return true;
        }
        if ((watched == maskDa || watched == maskA) && k == Qt::Key_Escape) {
            // Escape clears the date and moves the focus to the subject; returning true keeps
            // QDialog from taking Escape as a rejection.
            static_cast<ui::MaskedDateEdit *>(watched)->setDate(QDate());
            DBLookupComboBox2->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void StampaSituazione::SpeedButton4Click()
{
    // Nothing is required here: an empty subject leaves soggetto unset, and the dates go as the
    // fields' raw text, empty fields included.
    CriteriStampaDigitati = {};
    if (!DBLookupComboBox2->currentText().isEmpty()) CriteriStampaDigitati.soggetto = DBLookupComboBox2->currentData().toString();
    CriteriStampaDigitati.daData = maskDa->text();
    CriteriStampaDigitati.aData = maskA->text();
    forms::stampaCodice(m_fornitori ? 17 : 7);
}

namespace {
// Created once at start-up, in the program's order.
const bool frmStampaPrimNotaRegistrato = forms::registra(frmStampaPrimNota, "frmStampaPrimNota")
                        && forms::registra(frmStampaPrimaNotaSituazioneClienti, "frmStampaPrimaNotaSituazioneClienti")
                        && forms::registra(frmStampaPrimaNotaSituazioneFornitori, "frmStampaPrimaNotaSituazioneFornitori")
                        && forms::registra(frmPrimaNotaStampaBanca, "frmPrimaNotaStampaBanca")
                        && forms::registra(frmPrimaNotaStampaMese, "frmPrimaNotaStampaMese");
} // namespace

#include "moc_StampePrimaNota.cpp"
