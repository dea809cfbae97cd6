/*
 * Implements the test doubles declared in TestSupport.h. ScriptedDialogs answers each kind of
 * dialog from its own queue and records what was asked and what came with no queued answer. It
 * also fails the running test when a dialog opens while the watched connection holds a
 * transaction. ScriptedLauncher records each start and takes its end from `fine` or `behaviour`.
 * Seams installs these doubles as the program's instances and sets them back to null on
 * destruction. The rest watches waits and modal windows: ModaliAbbandonate polls every 100 ms,
 * while SondaAttesa and AnnullaSullaNota press the wait note's "Annulla" through the event loop.
 */
#include "TestSupport.h"

#include "db/Attesa.h"
#include "db/Engine.h"
#include "widgets/AttesaVisibile.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <utility>

namespace testing_support {

namespace {
// Set by sorvegliaTransazioni and not owned; while it is null, every scripted dialog skips the
// transaction check.
const db::Connection *g_programma = nullptr;
} // namespace

void sorvegliaTransazioni(const db::Connection *programma) { g_programma = programma; }

void ScriptedDialogs::fuoriTransazione(const QString &dialogo)
{
    // A depth of zero means no transaction is open, so the dialog passes without a trace.
    if (!g_programma || g_programma->transactionDepth() == 0) return;
    const QString errore = QStringLiteral("dialog shown with a transaction of the program's connection open: ") + dialogo;
    m_unexpected << errore;
    // qFail marks the current test function failed, and the same text kept in m_unexpected makes
    // clean() false and shows up in report().
    QTest::qFail(qPrintable(errore), __FILE__, __LINE__);
}

void ScriptedDialogs::expectMessage(const QString &textPart, QMessageBox::StandardButton answer)
{
    // Expectations are consumed strictly in order, because message() only ever looks at the front
    // one.
    m_expect.emplace_back(textPart, answer);
}

QStringList ScriptedDialogs::messageTexts() const
{
    QStringList out;
    for (const AskedMessage &m : m_messages) out << m.text;
    return out;
}

QString ScriptedDialogs::report() const
{
    QStringList lines;
    for (const QString &u : m_unexpected) lines << QStringLiteral("unexpected message: ") + u;
    for (const auto &e : m_expect) lines << QStringLiteral("expected but not asked: ") + e.first;
    return lines.join(u'\n');
}

void ScriptedDialogs::clear()
{
    m_expect.clear();
    m_files.clear();
    m_inputs.clear();
    m_choices.clear();
    m_fields.clear();
    m_prints.clear();
    m_messages.clear();
    m_unexpected.clear();
}

QMessageBox::StandardButton ScriptedDialogs::message(QWidget *, const QString &text, const QString &caption,
                                                     QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                                     QMessageBox::StandardButton def)
{
    fuoriTransazione(caption + QStringLiteral(": ") + text);
    m_messages << AskedMessage{text, caption, icon, buttons};
    if (m_onMessage) m_onMessage(text);
    // Only the front expectation is tried, and an empty part matches any text. Example: with
    // "Salvare" then "" queued, "Salvare le modifiche?" takes the first and any next box takes the
    // second. A box that does not match leaves the queue untouched, so the expectation is later
    // reported as not asked.
    if (!m_expect.empty() && (m_expect.front().first.isEmpty() || text.contains(m_expect.front().first))) {
        const QMessageBox::StandardButton answer = m_expect.front().second;
        m_expect.pop_front();
        return answer;
    }
    m_unexpected << caption + QStringLiteral(": ") + text;
    // An unexpected box gets the caller's default, else Ok when Ok is among the buttons, else No
    // even when No is not offered.
    if (def != QMessageBox::NoButton) return def;
    return buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::No;
}

bool ScriptedDialogs::inputText(QWidget *, const QString &caption, const QString &prompt, QString &value, bool)
{
    fuoriTransazione(caption + QStringLiteral(": ") + prompt);
    if (m_inputs.empty()) {
        m_unexpected << QStringLiteral("input box ") + caption + QStringLiteral(": ") + prompt;
        return false;
    }
    // `auto` copies the pair, which pop_front on the next line would otherwise destroy.
    const auto [text, ok] = m_inputs.front();
    m_inputs.pop_front();
    // A cancelled answer (ok false) leaves the caller's value as it was.
    if (ok) value = text;
    return ok;
}

int ScriptedDialogs::choose(QWidget *, const QString &caption, const QString &prompt, const QStringList &, int)
{
    fuoriTransazione(caption + QStringLiteral(": ") + prompt);
    if (m_choices.empty()) {
        m_unexpected << QStringLiteral("choice ") + caption + QStringLiteral(": ") + prompt;
        return -1;
    }
    const int c = m_choices.front();
    m_choices.pop_front();
    return c;
}

bool ScriptedDialogs::inputFields(QWidget *, const QString &caption, const QString &prompt, const QStringList &,
                                  QStringList &values)
{
    fuoriTransazione(caption + QStringLiteral(": ") + prompt);
    // Recorded before the queue check, so lastFieldsShown() holds the form's texts even when the
    // form came unexpected.
    m_lastFields = values;
    if (m_fields.empty()) {
        m_unexpected << QStringLiteral("form ") + caption + QStringLiteral(": ") + prompt;
        return false;
    }
    const auto [answer, ok] = m_fields.front();
    m_fields.pop_front();
    if (ok) values = answer;
    return ok;
}

bool ScriptedDialogs::printSetup(QWidget *, const QString &caption, QPrinter *printer)
{
    fuoriTransazione(caption);
    if (m_prints.empty()) {
        m_unexpected << QStringLiteral("printer dialog ") + caption;
        return false;
    }
    const Stampa s = m_prints.front();
    m_prints.pop_front();
    // The page range is set only when `a` is positive, so the queued (0, 0) leaves every page
    // printed into the PDF.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(s.pdf);
    if (s.a > 0) {
        printer->setPrintRange(QPrinter::PageRange);
        printer->setFromTo(s.da, s.a);
    }
    return true;
}

QString ScriptedDialogs::nextFile()
{
    // Open, save and folder dialogs all draw from this one queue, so their answers must be queued
    // in the order the dialogs appear.
    if (m_files.empty()) {
        m_unexpected << QStringLiteral("file dialog with no queued answer");
        return QString();
    }
    const QString f = m_files.front();
    m_files.pop_front();
    return f;
}

bool ScriptedLauncher::start(const QString &program, const QStringList &args, bool wait, int *exitCode)
{
    // Recorded before the startable check, so a refused start still shows in `started`.
    started << Started{program, args, wait, {}};
    if (!startable) return false;
    const int code = behaviour ? behaviour(program, args) : 0;
    if (exitCode) *exitCode = code;
    return true;
}

ui::FineProgramma ScriptedLauncher::esegui(const QString &program, const QStringList &args, const QByteArray &ingresso)
{
    started << Started{program, args, true, ingresso};
    if (!startable) return {};
    // When `fine` is set it decides the whole end, and `behaviour` is not called.
    if (fine) return fine(program, args);
    ui::FineProgramma f;
    f.avviato = true;
    f.codice = behaviour ? behaviour(program, args) : 0;
    return f;
}

bool ScriptedLauncher::avvia(const QString &program, const QStringList &args, const QByteArray &ingresso,
                             std::function<void(const ui::FineProgramma &)> allaFine)
{
    started << Started{program, args, false, ingresso};
    if (!startable) return false;
    ui::FineProgramma f;
    if (fine) {
        f = fine(program, args);
    } else {
        f.avviato = true;
        f.codice = behaviour ? behaviour(program, args) : 0;
    }
    // The end is reported synchronously, before avvia returns true.
    if (allaFine) allaFine(f);
    return true;
}

Seams::Seams(const QString &programFolder, const QDateTime &now) : clock(now)
{
    workstation.folder = programFolder;
    // These instances are global, so the Seams must outlive every use; the destructor sets them
    // back to null.
    ui::Dialogs::setInstance(&dialogs);
    ui::Launcher::setInstance(&launcher);
    core::Clock::setInstance(&clock);
    core::Workstation::setInstance(&workstation);
}

Seams::~Seams()
{
    ui::Dialogs::setInstance(nullptr);
    ui::Launcher::setInstance(nullptr);
    core::Clock::setInstance(nullptr);
    core::Workstation::setInstance(nullptr);
}

void chiudiModali()
{
    // The bound of ten passes ends the loop even when a window remains the active modal one after
    // being closed.
    for (int i = 0; i < 10; ++i) {
        QWidget *w = QApplication::activeModalWidget();
        if (!w) break;
        if (auto *d = qobject_cast<QDialog *>(w)) d->done(QDialog::Rejected);
        else w->hide();
    }
}

int limiteModaleAbbandonata()
{
    bool ok = false;
    const int funzione = qEnvironmentVariableIntValue("QTEST_FUNCTION_TIMEOUT", &ok);
    // Example: with the variable unset, 300000 / 2 gives 150000 ms; with 60000 it gives 30000;
    // zero or a non-number falls back to 300000.
    return (ok && funzione > 0 ? funzione : 300000) / 2;
}

ModaliAbbandonate::ModaliAbbandonate()
{
    // How often the windows are looked at, not a bound.
    m_battito.setInterval(100);
    // The timer fires from the event loop that a modal exec() keeps spinning, so guarda runs while
    // the window waits.
    QObject::connect(&m_battito, &QTimer::timeout, [this] { guarda(); });
    m_battito.start();
}

void ModaliAbbandonate::guarda()
{
    // With no modal window, the timing is reset so that the next window is measured from scratch.
    if (!QApplication::activeModalWidget()) {
        m_aperta.invalidate();
        return;
    }
    // Once the verdict is given, windows are closed at once and not counted in m_chiuse.
    if (QTest::currentTestFailed()) {
        chiudiModali();
        return;
    }
    // The timing is reset during every Azione, so the limit runs from the end of the test's last
    // action.
    if (m_azioni > 0) {
        m_aperta.invalidate();
        return;
    }
    // The first tick with a window open starts timing, and a later tick past the limit closes the
    // window and counts it.
    if (!m_aperta.isValid()) m_aperta.start();
    else if (m_aperta.hasExpired(limiteModaleAbbandonata())) {
        ++m_chiuse;
        chiudiModali();
        m_aperta.invalidate();
    }
}

void SondaAttesa::paintEvent(QPaintEvent *)
{
    // update() schedules the next paint, so the probe keeps painting for as long as it is shown.
    QPainter(this).fillRect(rect(), Qt::white);
    update();
    // Only paints under the wait cursor count, and none count after the click was taken.
    if (premuto || !QApplication::overrideCursor() || QApplication::overrideCursor()->shape() != Qt::WaitCursor) return;
    ++dipintiInAttesa;
    if (durante) durante();
    if (!premiAnnulla || m_cliccato) return;
    QWidget *nota = ui::avvisoAttesa();
    auto *annulla = nota ? nota->findChild<QPushButton *>(QStringLiteral("annullaAttesa")) : nullptr;
    if (!annulla || !annulla->isVisible()) {
        // The sleep blocks the GUI thread on the first counted paint only; later paints return
        // until the button is visible.
        if (dipintiInAttesa == 1) QThread::msleep(ui::kAvvisoAttesaMs + 100); // the user looks on for a while
        return;
    }
    // The user's click comes from the window system when the program next handles its events,
    // not in the middle of this painting.
    m_cliccato = true;
    // m_cliccato is set before queuing, so later paints do not queue a second click.
    QMetaObject::invokeMethod(this, [this] { premuto = premiAnnullaSullaNota(); }, Qt::QueuedConnection);
}

bool premiAnnullaSullaNota()
{
    QWidget *nota = ui::avvisoAttesa();
    auto *annulla = nota ? nota->findChild<QPushButton *>(QStringLiteral("annullaAttesa")) : nullptr;
    // The click goes to the note's QWindow, so a note without a native window cannot be clicked.
    if (!annulla || !annulla->isVisible() || !nota->windowHandle()) return false;
    // The button's centre is mapped into the note's coordinates, because the click is delivered to
    // the note's window rather than to the button itself.
    QTest::mouseClick(nota->windowHandle(), Qt::LeftButton, Qt::NoModifier, annulla->mapTo(nota, annulla->rect().center()));
    return db::fineAttesaRichiesta();
}

FinestraVietata::FinestraVietata(QWidget *finestra) : m_finestra(finestra) { m_finestra->installEventFilter(this); }

FinestraVietata::~FinestraVietata() { m_finestra->removeEventFilter(this); }

bool FinestraVietata::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_finestra && e->type() == QEvent::Show) {
        aperta = true;
        // The close is queued so that it runs after the Show event is delivered, and returning
        // false lets the event go on.
        QMetaObject::invokeMethod(m_finestra, "close", Qt::QueuedConnection);
    }
    return false;
}

AnnullaSullaNota::AnnullaSullaNota()
{
    ui::installaAttesaVisibile();
    sonda.premiAnnulla = true;
    sonda.resize(50, 50);
    sonda.show();
    // The returned observer is kept and put back by fine(), and std::exchange makes only the first
    // statement sleep twice kPrimoIstanteMs.
    m_prima = db::osservaIstruzioni([this](const QString &, const QVariantList &) {
        if (!std::exchange(m_rallentata, true)) QThread::msleep(2 * db::Attesa::kPrimoIstanteMs);
    });
}

AnnullaSullaNota::~AnnullaSullaNota()
{
    // The archive's pace is restored before the visible waits are removed.
    fine();
    ui::rimuoviAttesaVisibile();
}

bool AnnullaSullaNota::mostrata() { return QTest::qWaitForWindowExposed(&sonda); }

void AnnullaSullaNota::fine()
{
    // std::exchange makes a second call do nothing, so an explicit fine() followed by the
    // destructor restores the observer once.
    if (std::exchange(m_finita, true)) return;
    db::osservaIstruzioni(m_prima);
}

} // namespace testing_support
