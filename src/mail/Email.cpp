/*
 * Three email dialogs and the entry points that fill and open them. TfrmEmail composes a message
 * and sends a separate copy to each recipient, TfrmInsEmail asks for one address, and
 * TfrmIndirizziEmail shows a list of addresses for copying. posta::componiEmail fills the
 * registered frmEmail and runs it modally. preparaIndirizzi fills frmIndirizziEmail in parts
 * inside a db::Attesa wait that can be interrupted, and mostraIndirizzi turns an interruption into
 * a notice. Each entry point returns quietly when its dialog instance is null. The recipient and
 * address boxes empty themselves when hidden and hand the freed memory back.
 */
#include "Email.h"

#include "data/DB.h"
#include "data/services/Posta.h"
#include "db/Attesa.h"
#include "db/DbError.h"
#include "forms/Registro.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Caption shared by the warnings and notices of these dialogs.
const QString kAvviso = QStringLiteral("Messaggio di Avviso");

// The hourglass for as long as a send runs.
struct Clessidra {
    // RAII: the destructor restores the cursor even if the send throws, so the wait cursor cannot
    // stay on.
    Clessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Clessidra() { QApplication::restoreOverrideCursor(); }
};

// The buttons take no focus, so clicking one leaves the caret in the recipients list or text where
// it was.
QToolButton *piccolo(QWidget *parent, const QString &nome, const QString &suggerimento, const char *icona,
                     QStyle::StandardPixmap riserva)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(nome);
    b->setToolTip(suggerimento);
    b->setIcon(ui::iconaTema(QLatin1String(icona), riserva, parent));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void rimuoviSelezionata(QListWidget *l)
{
    // Deletes only when the current item is also selected; deleting a QListWidgetItem removes it
    // from its list.
    if (QListWidgetItem *i = l->currentItem(); i && i->isSelected()) delete i;
}

// Lines put in a box a part at a time: the window handles its events between two.
constexpr qsizetype kRighePerParte = 2000;

// The memory of a long list just dropped given back to the system: it lay among blocks still in
// use, and the allocator would keep its pages.
void restituisciMemoria()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace

TfrmEmail::TfrmEmail(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEmail"));
    setWindowTitle(QStringLiteral("Email"));
    setProperty("helpContext", 18100);
    resize(760, 560);

    auto *barra = new QToolBar(this);
    spdEmail = ui::toolButton(this, QStringLiteral("spdEmail"), QStringLiteral("Invia"), QStringLiteral("Invia l'email"),
                              "mail-send", QStyle::SP_ArrowForward);
    BitBtn1 = ui::toolButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Azzera"),
                             QStringLiteral("Svuota destinatari, oggetto, testo e allegati"), "edit-clear", QStyle::SP_DialogResetButton);
    spdHelp = ui::toolButton(this, QStringLiteral("spdHelp"), QStringLiteral("Aiuto"), QStringLiteral("Guida in linea del programma"),
                             "help-browser", QStyle::SP_DialogHelpButton);
    spdIndietro = ui::pulsanteIndietro(this);
    for (QToolButton *b : {spdEmail, BitBtn1, spdHelp, spdIndietro}) barra->addWidget(b);

    txtDestinatario = new QListWidget(this);
    txtDestinatario->setObjectName(QStringLiteral("txtDestinatario"));
    // One line each: a whole archive's recipients are not measured one by one.
    txtDestinatario->setUniformItemSizes(true);
    txtOggetto = new QLineEdit(this);
    txtOggetto->setObjectName(QStringLiteral("txtOggetto"));
    txtTesto = new QTextEdit(this);
    txtTesto->setObjectName(QStringLiteral("txtTesto"));
    // Pasted text stays plain, matching the toPlainText read at send time.
    txtTesto->setAcceptRichText(false);
    txtAllegati = new QListWidget(this);
    txtAllegati->setObjectName(QStringLiteral("txtAllegati"));

    spdInserisciPiccolo = piccolo(this, QStringLiteral("spdInserisciPiccolo"), QStringLiteral("Aggiungi un destinatario"),
                                  "list-add", QStyle::SP_FileDialogNewFolder);
    spdEliminaPiccolo = piccolo(this, QStringLiteral("spdEliminaPiccolo"), QStringLiteral("Elimina il destinatario selezionato"),
                                "list-remove", QStyle::SP_TrashIcon);
    SpeedButton6 = piccolo(this, QStringLiteral("SpeedButton6"), QStringLiteral("Elimina tutti i destinatari"), "edit-clear",
                           QStyle::SP_DialogDiscardButton);
    SpeedButton1 = piccolo(this, QStringLiteral("SpeedButton1"), QStringLiteral("Aggiungi il testo standard"), "insert-text",
                           QStyle::SP_FileDialogContentsView);
    SpeedButton5 = piccolo(this, QStringLiteral("SpeedButton5"), QStringLiteral("Allega un file"), "mail-attachment",
                           QStyle::SP_DirOpenIcon);
    SpeedButton4 = piccolo(this, QStringLiteral("SpeedButton4"), QStringLiteral("Elimina l'allegato selezionato"), "list-remove",
                           QStyle::SP_TrashIcon);
    SpeedButton3 = piccolo(this, QStringLiteral("SpeedButton3"), QStringLiteral("Elimina tutti gli allegati"), "edit-clear",
                           QStyle::SP_DialogDiscardButton);

    auto colonna = [this](std::initializer_list<QToolButton *> bs) {
        auto *w = new QWidget(this);
        auto *l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        for (QToolButton *b : bs) l->addWidget(b);
        l->addStretch();
        return w;
    };
    auto *griglia = new QGridLayout;
    griglia->addWidget(new QLabel(QStringLiteral("Destinatari"), this), 0, 0, Qt::AlignTop);
    griglia->addWidget(txtDestinatario, 0, 1);
    griglia->addWidget(colonna({spdInserisciPiccolo, spdEliminaPiccolo, SpeedButton6}), 0, 2);
    griglia->addWidget(new QLabel(QStringLiteral("Oggetto"), this), 1, 0);
    griglia->addWidget(txtOggetto, 1, 1);
    griglia->addWidget(new QLabel(QStringLiteral("Testo"), this), 2, 0, Qt::AlignTop);
    griglia->addWidget(txtTesto, 2, 1);
    griglia->addWidget(colonna({SpeedButton1}), 2, 2);
    griglia->addWidget(new QLabel(QStringLiteral("Allegati"), this), 3, 0, Qt::AlignTop);
    griglia->addWidget(txtAllegati, 3, 1);
    griglia->addWidget(colonna({SpeedButton5, SpeedButton4, SpeedButton3}), 3, 2);
    // Spare height is shared 1:3:1 among recipients, text and attachments; the subject row keeps
    // its own height.
    griglia->setRowStretch(0, 1);
    griglia->setRowStretch(2, 3);
    griglia->setRowStretch(3, 1);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(barra);
    lay->addLayout(griglia);
    setTabOrder(txtDestinatario, txtOggetto);
    setTabOrder(txtOggetto, txtTesto);
    setTabOrder(txtTesto, txtAllegati);

    connect(spdEmail, &QToolButton::clicked, this, &TfrmEmail::spdEmailClick);
    // "Azzera" clears all four inputs at once; the per-list buttons clear one list each.
    connect(BitBtn1, &QToolButton::clicked, this, [this] {
        txtAllegati->clear();
        txtDestinatario->clear();
        txtOggetto->clear();
        txtTesto->clear();
    });
    connect(SpeedButton3, &QToolButton::clicked, txtAllegati, &QListWidget::clear);
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { rimuoviSelezionata(txtAllegati); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] {
        const QString f = ui::Dialogs::instance().openFile(this, QStringLiteral("Allega File"), QString(), QString());
        // A cancelled dialog returns an empty name, and nothing is added. Otherwise the absolute
        // path is stored.
        if (!f.isEmpty()) txtAllegati->addItem(QFileInfo(f).absoluteFilePath());
    });
    connect(SpeedButton6, &QToolButton::clicked, txtDestinatario, &QListWidget::clear);
    connect(spdEliminaPiccolo, &QToolButton::clicked, this, [this] { rimuoviSelezionata(txtDestinatario); });
    connect(spdInserisciPiccolo, &QToolButton::clicked, this, [this] {
        // The address dialog is cleared before exec so it never shows the previous entry. The
        // trimmed text is added whatever exec returned, but blanks are ignored.
        if (!frmInsEmail) return;
        frmInsEmail->txtEmail->clear();
        frmInsEmail->exec();
        const QString a = frmInsEmail->txtEmail->text().trimmed();
        if (!a.isEmpty()) txtDestinatario->addItem(a);
    });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        if (!form_DB) return;
        // The standard text is appended after what is already typed, not put in its place.
        txtTesto->setPlainText(txtTesto->toPlainText() + posta::testoPredefinito(form_DB->Connessione));
    });
    connect(spdHelp, &QToolButton::clicked, this, [] { ui::apriGuida(18100); });
    connect(spdIndietro, &QToolButton::clicked, this, &QDialog::reject);
}

void TfrmEmail::hideEvent(QHideEvent *e)
{
    QDialog::hideEvent(e);
    // Only the recipients are emptied on hide; subject, text and attachments stay for the next
    // opening.
    if (txtDestinatario->count() == 0) return;
    txtDestinatario->clear();
    restituisciMemoria();
}

QStringList TfrmEmail::righe(QListWidget *l) const
{
    QStringList r;
    for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
    return r;
}

// The mail settings are read anew on each call. The hourglass scope ends before any message box,
// so the user is not left looking at a wait cursor.
bool TfrmEmail::InviaMail(const QStringList &destinatari, const QStringList &cc, const QString &oggetto, const QString &testo,
                          const QStringList &allegati)
{
    if (!form_DB) return false;
    const posta::Impostazioni imp = posta::leggiImpostazioni(form_DB->Connessione);
    posta::Esito e;
    {
        Clessidra c;
        e = posta::invia(imp, destinatari, cc, oggetto, testo, allegati);
    }
    if (!e.inviato && !e.messaggio.isEmpty()) {
        // A missing host or sender is a settings problem and gets a warning; any other message is
        // an error. A failure with no message shows nothing here.
        const bool impostazione = e.messaggio == QString::fromUtf8(posta::MancaHost) ||
                                  e.messaggio == QString::fromUtf8(posta::MancaMittente);
        if (impostazione) ui::showWarning(e.messaggio, kAvviso, this);
        else ui::showError(e.messaggio, QStringLiteral("Errore"), this);
    }
    return e.inviato;
}

void TfrmEmail::spdEmailClick()
{
    if (txtDestinatario->count() == 0) {
        ui::showWarning(QStringLiteral("Manca il destinatario"), kAvviso, this);
        return;
    }
    // Attachments, subject and text are read once and used for every recipient.
    const QStringList allegati = righe(txtAllegati);
    const QString oggetto = txtOggetto->text();
    const QString testo = txtTesto->toPlainText();
    // Blank entries are skipped. A failed send shows one notice with the address and the loop goes
    // on. The closing notice always follows: with 3 recipients and 1 failure, the user sees two
    // notices.
    for (const QString &a : righe(txtDestinatario)) {
        if (a.trimmed().isEmpty()) continue;
        // each recipient gets a message of its own and never sees the other addresses
        if (!InviaMail({a}, {}, oggetto, testo, allegati))
            ui::showInformation(QStringLiteral("Messaggio Non inviato a : ") + a, kAvviso, this);
    }
    ui::showInformation(QStringLiteral("Termine Invio Messaggi !"), kAvviso, this);
}

TfrmInsEmail::TfrmInsEmail(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInsEmail"));
    setWindowTitle(QStringLiteral("Inserisci Email"));
    setProperty("helpContext", 18110);
    auto *barra = new QToolBar(this);
    spdIndietro = ui::pulsanteIndietro(this);
    barra->addWidget(spdIndietro);
    txtEmail = new QLineEdit(this);
    txtEmail->setObjectName(QStringLiteral("txtEmail"));
    txtEmail->setMinimumWidth(320);
    auto *riga = new QHBoxLayout;
    riga->addWidget(new QLabel(QStringLiteral("email"), this));
    riga->addWidget(txtEmail);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(barra);
    lay->addLayout(riga);
    // Both "Indietro" and Enter accept, so the caller reads txtEmail either way.
    connect(spdIndietro, &QToolButton::clicked, this, &QDialog::accept);
    connect(txtEmail, &QLineEdit::returnPressed, this, &QDialog::accept);
}

TfrmIndirizziEmail::TfrmIndirizziEmail(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmIndirizziEmail"));
    setWindowTitle(QStringLiteral("Indirizzi Email"));
    setProperty("helpContext", 9400);
    setWindowState(Qt::WindowMaximized);
    auto *barra = new QToolBar(this);
    spdHelp = ui::toolButton(this, QStringLiteral("spdHelp"), QStringLiteral("Aiuto"), QStringLiteral("Guida in linea del programma"),
                             "help-browser", QStyle::SP_DialogHelpButton);
    spdIndietro = ui::pulsanteIndietro(this);
    barra->addWidget(spdHelp);
    barra->addWidget(spdIndietro);
    RichEdit1 = new QPlainTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    // The custom menu replaces the standard one with the two copy actions below.
    RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(barra);
    lay->addWidget(RichEdit1);
    connect(RichEdit1, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu m(this);
        m.addAction(QStringLiteral("Copia Tutto"), this, &TfrmIndirizziEmail::copiaTutto);
        m.addAction(QStringLiteral("Copia"), this, &TfrmIndirizziEmail::copia);
        m.exec(RichEdit1->mapToGlobal(p));
    });
    connect(spdHelp, &QToolButton::clicked, this, [] { ui::apriGuida(9400); });
    connect(spdIndietro, &QToolButton::clicked, this, &QDialog::reject);
}

void TfrmIndirizziEmail::copiaTutto()
{
    // selectAll is left in place after copying, so the whole text stays highlighted.
    RichEdit1->selectAll();
    RichEdit1->copy();
}

void TfrmIndirizziEmail::copia() { RichEdit1->copy(); }

void TfrmIndirizziEmail::hideEvent(QHideEvent *e)
{
    QDialog::hideEvent(e);
    // An empty box is left alone, so no trim runs on every hide.
    if (RichEdit1->document()->isEmpty()) return;
    RichEdit1->clear();
    restituisciMemoria();
}

namespace posta {

void componiEmail(QStringList destinatari, const QStringList &allegati, const QString &oggetto, const QString &testo)
{
    if (!frmEmail) return;
    // Both lists are emptied first, so nothing from an earlier message is carried over.
    frmEmail->txtDestinatario->clear();
    frmEmail->txtAllegati->clear();
    frmEmail->txtOggetto->setText(oggetto);
    frmEmail->txtTesto->setPlainText(testo);
    {
        // A part at a time, each a slice of a wait the window shows: a whole archive's recipients.
        db::Attesa attesa(db::MotivoAttesa::Lettura);
        // Trimmed addresses go in parts of kRighePerParte, each followed by a wait step. For
        // example, 4500 addresses give parts of 2000, 2000 and 500, which is three steps.
        QStringList parte;
        const auto aggiungi = [&] {
            frmEmail->txtDestinatario->addItems(parte);
            parte.clear();
            attesa.passo();
        };
        for (const QString &a : destinatari) {
            if (a.trimmed().isEmpty()) continue;
            parte << a.trimmed();
            if (parte.size() == kRighePerParte) aggiungi();
        }
        if (!parte.isEmpty()) aggiungi();
        // The parameter is a by-value copy; emptying it drops this function's share of the list
        // before the modal exec.
        destinatari = QStringList();
    }
    for (const QString &f : allegati)
        if (!f.trimmed().isEmpty()) frmEmail->txtAllegati->addItem(f);
    frmEmail->exec();
}

void preparaIndirizzi(const QStringList &indirizzi)
{
    if (!frmIndirizziEmail) return;
    QPlainTextEdit *box = frmIndirizziEmail->RichEdit1;
    // The box emptied of what it held and filled: one wait of the window's.
    db::Attesa attesa(db::MotivoAttesa::Lettura, true);
    box->clear();
    // Filled as setPlainText fills it: nothing for "undo" to take back.
    box->document()->setUndoRedoEnabled(false);
    const auto dopo = qScopeGuard([box] { box->document()->setUndoRedoEnabled(true); });
    // A few thousand lines a part: the window handles its events between two (a box filled at once
    // with a whole archive's addresses held it for most of a second). The lines go a few dozen to a
    // paragraph, apart by the line separator (the text copied has a line feed there, as between
    // paragraphs): a paragraph each would cost the box a block and, at every change of its width, a
    // layout each (a whole archive's: seconds and a hundred megabytes).
    constexpr int kRigheInParagrafo = 64;
    // The cursor is moved to the end before each insert, so parts are always appended in order.
    QTextCursor fine(box->document());
    QString parte;
    qsizetype righe = 0, inParte = 0;
    const auto aggiungi = [&] {
        fine.movePosition(QTextCursor::End);
        fine.insertText(parte);
        parte.clear();
        inParte = 0;
        attesa.passo();
        // Called after each part, this is where an interruption of the wait surfaces as an
        // exception.
        db::controllaFineAttesa();
    };
    try {
        for (const QString &a : indirizzi) {
            const QString indirizzo = a.trimmed();
            if (indirizzo.isEmpty()) continue;
            // The separator comes before every address but the first. With righe at 64 (the 65th
            // address), a paragraph break is used; otherwise a line separator is used.
            if (righe > 0) parte += righe % kRigheInParagrafo == 0 ? QChar(u'\n') : QChar(QChar::LineSeparator);
            parte += indirizzo;
            // Every address, including the last, is followed by ", ".
            parte += QLatin1String(", ");
            ++righe;
            if (++inParte == kRighePerParte) aggiungi();
        }
        if (inParte > 0) aggiungi();
    } catch (...) {
        // On any exception, the box is emptied before rethrowing, so the dialog never holds a
        // partial list.
        box->clear(); // nothing half copied
        throw;
    }
    // The caret is put back at the start, so the dialog opens at the top of the list.
    box->moveCursor(QTextCursor::Start);
}

void apriIndirizzi()
{
    if (frmIndirizziEmail) frmIndirizziEmail->exec();
}

void mostraIndirizzi(const QStringList &indirizzi)
{
    try {
        preparaIndirizzi(indirizzi);
    } catch (const db::DbError &e) {
        // Only an interrupted wait is handled here: the user is told and the dialog is not opened.
        // Other database errors go to the caller.
        if (e.kind() != db::DbError::Kind::Interrotta) throw;
        ui::showInformation(QStringLiteral("La preparazione degli indirizzi è stata annullata: nessun indirizzo è stato copiato."), kAvviso);
        return;
    }
    apriIndirizzi();
}

} // namespace posta

namespace {
// Runs during static initialisation. With &&, a later form is registered only if the earlier
// registrations returned true.
const bool frmEmailRegistrato = forms::registra(frmEmail, "frmEmail") && forms::registra(frmInsEmail, "frmInsEmail") &&
                        forms::registra(frmIndirizziEmail, "frmIndirizziEmail");
} // namespace

#include "moc_Email.cpp"
