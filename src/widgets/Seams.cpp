/*
 * Supplies the real implementations behind the replaceable Dialogs, Launcher and workstation
 * seams, plus the message helpers, the help key and the Italian texts. Dialogs::instance() chooses
 * who answers: while db::attesaInCorso() holds, DialogsInAttesa defers or cancels; otherwise an
 * object given to setInstance(), else RealDialogs. Launcher::instance() makes the same choice
 * without the wait case. showInformation, showWarning, showError and askYesNo all go through
 * Dialogs::instance(), so the wait rule applies to them too. caricaTraduzioniItaliane() and
 * installaTastoGuida() hang their objects on qApp and install them only once.
 */
#include "Seams.h"
#include "AttesaVisibile.h"
#include "ErroriMostrati.h"

#include "db/Attesa.h"

#include <QButtonGroup>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QSpacerItem>
#include <QTreeView>
#include <QInputDialog>
#include <QApplication>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QHash>
#include <QPointer>
#include <QTranslator>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QUrl>

#include <bit>

namespace ui {

// The base implementation, which RealDialogs does not override. QPrintDialog writes the chosen
// settings into printer; the result is true only when the user accepts.
bool Dialogs::printSetup(QWidget *parent, const QString &caption, QPrinter *printer)
{
    QPrintDialog dialog(printer, parent);
    dialog.setObjectName(QStringLiteral("dialogoStampa"));
    dialog.setWindowTitle(caption);
    return dialog.exec() == QDialog::Accepted;
}

// Returns the index of the checked option, or -1. A current outside the options checks no button,
// so OK pressed without a click also gives -1: for options {"A","B"} and current 5, checkedId() is
// -1.
int Dialogs::choose(QWidget *parent, const QString &caption, const QString &prompt, const QStringList &options, int current)
{
    QDialog d(parent);
    d.setWindowTitle(caption);
    auto *layout = new QVBoxLayout(&d);
    layout->addWidget(new QLabel(prompt, &d));
    auto *gruppo = new QButtonGroup(&d);
    for (int i = 0; i < options.size(); ++i) {
        auto *r = new QRadioButton(options[i], &d);
        r->setChecked(i == current);
        gruppo->addButton(r, i);
        layout->addWidget(r);
    }
    auto *bottoni = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    bottoni->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
    QObject::connect(bottoni, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(bottoni, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    layout->addWidget(bottoni);
    // Cancel and closing the window give the same -1 as "nothing chosen".
    if (d.exec() != QDialog::Accepted) return -1;
    return gruppo->checkedId();
}

// One line edit per label, filled from values by position; values.value(i) gives an empty text
// where values is shorter. OK replaces values with exactly labels.size() texts, and Cancel leaves
// it untouched. For 3 labels and values {"x"}, OK returns three texts.
bool Dialogs::inputFields(QWidget *parent, const QString &caption, const QString &prompt, const QStringList &labels,
                          QStringList &values)
{
    QDialog d(parent);
    d.setWindowTitle(caption);
    auto *layout = new QVBoxLayout(&d);
    if (!prompt.isEmpty()) {
        auto *testo = new QLabel(prompt, &d);
        testo->setWordWrap(true);
        layout->addWidget(testo);
    }
    // Created without a parent; addLayout() below makes it a child of the dialog's layout.
    auto *campi = new QFormLayout;
    QList<QLineEdit *> edit;
    for (int i = 0; i < labels.size(); ++i) {
        auto *e = new QLineEdit(values.value(i), &d);
        e->setMinimumWidth(280);
        campi->addRow(labels[i], e);
        edit << e;
    }
    layout->addLayout(campi);
    auto *bottoni = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    bottoni->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
    QObject::connect(bottoni, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(bottoni, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    layout->addWidget(bottoni);
    if (d.exec() != QDialog::Accepted) return false;
    values.clear();
    for (QLineEdit *e : edit) values << e->text();
    return true;
}

namespace {

// Overrides the message box, the file and folder choosers and the text input; choose, inputFields
// and printSetup come from the Dialogs versions above.
class RealDialogs : public Dialogs {
public:
    QMessageBox::StandardButton message(QWidget *parent, const QString &text, const QString &caption,
                                        QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton def) override
    {
        QMessageBox box(icon, caption, text, buttons, parent);
        box.setDefaultButton(def);
        // A box is as wide as its text, and its title would be cut short in the title bar.
        if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
            QFont titolo = box.font();
            titolo.setBold(true);
            // The spacer spans every column of a new last row, so the box is never narrower than
            // the bold caption plus 120 pixels: a caption 200 pixels wide gives a minimum of 320.
            const int larghezza = QFontMetrics(titolo).horizontalAdvance(caption) + 120;
            grid->addItem(new QSpacerItem(larghezza, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                          grid->columnCount());
        }
        // The buttons speak Italian whatever translation Qt found.
        const auto testo = [&box](QMessageBox::StandardButton b, const QString &t) {
            if (QAbstractButton *p = box.button(b)) p->setText(t);
        };
        testo(QMessageBox::Yes, QStringLiteral("Sì"));
        testo(QMessageBox::No, QStringLiteral("No"));
        testo(QMessageBox::Cancel, QStringLiteral("Annulla"));
        // exec() returns the standard button pressed, which is cast back to its enum.
        return QMessageBox::StandardButton(box.exec());
    }
    QString openFile(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) override
    {
        return scegliFile(parent, caption, dir, filter, QFileDialog::AcceptOpen);
    }
    QString saveFile(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) override
    {
        return scegliFile(parent, caption, dir, filter, QFileDialog::AcceptSave);
    }
    QString saveFileNoConfirm(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) override
    {
        return scegliFile(parent, caption, dir, filter, QFileDialog::AcceptSave, QFileDialog::DontConfirmOverwrite);
    }

private:
    // Shared by the three file choosers. Opening accepts only an existing file, while saving
    // accepts any name. The result is the first selected path, or an empty string on cancel or an
    // empty selection.
    static QString scegliFile(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                              QFileDialog::AcceptMode modo, QFileDialog::Options opzioni = {})
    {
        QFileDialog d(parent, caption, dir, filter);
        dateItalianeNelDialogo(d);
        d.setOptions(d.options() | opzioni);
        d.setAcceptMode(modo);
        d.setFileMode(modo == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        // Qt's own chooser opens small, with its detail columns cut: give them their room.
        d.resize(860, 480);
        // The name column stretches and the others fit their contents; the code skips this when
        // the dialog holds no tree view.
        if (auto *vista = d.findChild<QTreeView *>()) {
            vista->header()->setSectionResizeMode(0, QHeaderView::Stretch);
            for (int c = 1; c < vista->header()->count(); ++c)
                vista->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        }
        return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().constFirst() : QString();
    }

public:
    QString folder(QWidget *parent, const QString &caption, const QString &dir) override
    {
        return QFileDialog::getExistingDirectory(parent, caption, dir);
    }
    // value changes only when the user confirms. The password mode hides the typed characters.
    bool inputText(QWidget *parent, const QString &caption, const QString &prompt, QString &value, bool password) override
    {
        bool ok = false;
        const QString v = QInputDialog::getText(parent, caption, prompt, password ? QLineEdit::Password : QLineEdit::Normal,
                                                value, &ok);
        if (ok) value = v;
        return ok;
    }
};

class RealLauncher : public Launcher {
public:
    // Without wait, the program runs detached, the result only says whether it started, and
    // exitCode is left alone. With wait, this blocks with no time limit and writes exitCode even
    // after a crash. It returns true only for a normal exit, whatever the code. A program that
    // fails to start returns false and leaves exitCode unwritten.
    bool start(const QString &program, const QStringList &args, bool wait, int *exitCode) override
    {
        if (!wait) return QProcess::startDetached(program, args);
        QProcess p;
        p.start(program, args);
        if (!p.waitForStarted()) return false;
        p.waitForFinished(-1);
        if (exitCode) *exitCode = p.exitCode();
        return p.exitStatus() == QProcess::NormalExit;
    }
    // A program that cannot start gives a default FineProgramma; fine() is the only code shown
    // that sets avviato.
    FineProgramma esegui(const QString &program, const QStringList &args, const QByteArray &ingresso) override
    {
        QProcess p;
        p.start(program, args);
        if (!p.waitForStarted()) return {};
        dai(p, ingresso);
        p.waitForFinished(-1);
        return fine(p);
    }
    // The result only says whether the program started: allaFine is called later, from the
    // finished signal. A program that fails to start is deleted at once, returns false, and
    // allaFine is never called.
    bool avvia(const QString &program, const QStringList &args, const QByteArray &ingresso,
               std::function<void(const FineProgramma &)> allaFine) override
    {
        // Kept, not detached, to learn how it ends; without a parent and never destroyed while it
        // runs, so that it outlives this program as a detached one would.
        auto *p = new QProcess;
        // Its standard output is discarded, so only standard error reaches
        // FineProgramma::messaggi.
        p->setStandardOutputFile(QProcess::nullDevice());
        // Connected before start(), so a program that ends at once still reports.
        QObject::connect(p, &QProcess::finished, p, [p, allaFine = std::move(allaFine)] {
            const FineProgramma f = fine(*p);
            // deleteLater rather than delete, because this runs inside the process's own signal.
            p->deleteLater();
            if (allaFine) allaFine(f);
        });
        p->start(program, args);
        if (!p->waitForStarted()) {
            delete p;
            return false;
        }
        dai(*p, ingresso);
        return true;
    }
    // Three cases: a string starting with "file:" is parsed as an address and keeps its "#..."
    // part, as apriGuida needs. An existing path becomes a local file address. Anything else goes
    // through fromUserInput, which also accepts a web address typed without a scheme.
    bool open(const QString &pathOrUrl) override
    {
        // A file address keeps its fragment; a plain path is made one.
        const QUrl url = pathOrUrl.startsWith(QLatin1String("file:")) ? QUrl(pathOrUrl)
            : QFileInfo::exists(pathOrUrl)                           ? QUrl::fromLocalFile(pathOrUrl)
                                                                     : QUrl::fromUserInput(pathOrUrl);
        return QDesktopServices::openUrl(url);
    }
private:
    // Its standard input: `ingresso`, then its end. A few hundred bytes fit the pipe whether
    // or not the program has begun reading.
    static void dai(QProcess &p, const QByteArray &ingresso)
    {
        // Nothing is written for empty input; the channel is closed all the same.
        if (!ingresso.isEmpty()) {
            p.write(ingresso);
            p.waitForBytesWritten();
        }
        // Closing gives the program end-of-input, so one that reads to the end does not wait for
        // ever.
        p.closeWriteChannel();
    }
    static FineProgramma fine(QProcess &p)
    {
        FineProgramma f;
        f.avviato = true;
        // A crash sets segnale; a normal exit with a non-zero code does not.
        f.segnale = p.exitStatus() == QProcess::CrashExit;
        f.codice = p.exitCode(); // the signal's number after a crash
        // Standard error is decoded as UTF-8; standard output is not read.
        f.messaggi = QString::fromUtf8(p.readAllStandardError());
        return f;
    }
};

class RealWorkstation : public core::SystemWorkstation {
public:
    // True when at least one printer name is installed on the system.
    bool hasPrinter() const override { return !QPrinterInfo::availablePrinterNames().isEmpty(); }
};

// One static pointer per T, shared by instance() and setInstance(). Null means the real object
// answers, and the pointed object is not owned.
template <typename T> T *&slot()
{
    static T *p = nullptr;
    return p;
}

// The dialogs asked for while the program waits on the archive, by a window's handler the wait
// lets run (its painting): none opens in the middle of the wait, where its keys and clicks would be
// dropped and nobody could close it. A message is shown once the wait is over; a question, a
// chooser or an input box cannot wait for their answer and are taken as cancelled.
class DialogsInAttesa final : public Dialogs {
public:
    // A box with exactly one button only informs: it is shown after the wait and that button is
    // returned at once (Ok alone returns Ok). Otherwise the first of Cancel, No, Abort and Close
    // among the buttons is returned, else def. So Yes|No returns No, and askYesNo gives false
    // without a box.
    QMessageBox::StandardButton message(QWidget *parent, const QString &text, const QString &caption, QMessageBox::Icon icon,
                                        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton def) override
    {
        if (std::popcount(unsigned(buttons.toInt())) == 1) {
            // The deferred call asks Dialogs::instance() again, so the box comes from the real or
            // installed object once the wait is over. QPointer turns a parent closed meanwhile
            // into null instead of a dangling pointer.
            dopoLAttesa(qApp, [parent = QPointer<QWidget>(parent), text, caption, icon, buttons, def] {
                Dialogs::instance().message(parent, text, caption, icon, buttons, def);
            });
            return QMessageBox::StandardButton(buttons.toInt());
        }
        for (QMessageBox::StandardButton annulla : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Abort, QMessageBox::Close})
            if (buttons.testFlag(annulla)) return annulla;
        return def;
    }
    // Every chooser and input answers as if cancelled: an empty path, false, or -1.
    QString openFile(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileNoConfirm(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString folder(QWidget *, const QString &, const QString &) override { return {}; }
    bool inputText(QWidget *, const QString &, const QString &, QString &, bool) override { return false; }
    int choose(QWidget *, const QString &, const QString &, const QStringList &, int) override { return -1; }
    bool inputFields(QWidget *, const QString &, const QString &, const QStringList &, QStringList &) override { return false; }
    bool printSetup(QWidget *, const QString &, QPrinter *) override { return false; }
};

} // namespace

// The wait is checked before the installed object, so even an object given to setInstance() is
// bypassed during a wait.
Dialogs &Dialogs::instance()
{
    static RealDialogs real;
    static DialogsInAttesa inAttesa;
    if (db::attesaInCorso()) return inAttesa;
    return slot<Dialogs>() ? *slot<Dialogs>() : real;
}
// Passing null restores RealDialogs.
void Dialogs::setInstance(Dialogs *d) { slot<Dialogs>() = d; }

Launcher &Launcher::instance()
{
    static RealLauncher real;
    return slot<Launcher>() ? *slot<Launcher>() : real;
}
void Launcher::setInstance(Launcher *l) { slot<Launcher>() = l; }

// The workstation object is static, so the pointer given to setDefault stays valid until the
// program ends.
void installaPostazioneReale()
{
    static RealWorkstation real;
    Workstation::setDefault(&real);
}

void showInformation(const QString &text, const QString &caption, QWidget *parent)
{
    Dialogs::instance().message(parent, text, caption, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok);
}
void showWarning(const QString &text, const QString &caption, QWidget *parent)
{
    Dialogs::instance().message(parent, text, caption, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok);
}
namespace {
// Counts the error boxes asked for by showError, including those deferred by a wait; cancellation
// notices are not counted.
quint64 g_erroriMostrati = 0;
} // namespace

quint64 erroriMostrati() { return g_erroriMostrati; }

QString messaggioAnnullamento()
{
    return QStringLiteral("L'operazione è stata annullata, come richiesto: nell'archivio non è cambiato nulla e quanto "
                          "scritto nella finestra è ancora lì. Ripeterla quando si vuole.");
}

// A match on containment, not equality, so a longer message that includes the archive's
// cancellation text also becomes the calm notice instead of an error.
bool annullamentoRichiesto(const QString &text, QWidget *parent)
{
    if (!text.contains(db::messaggioAttesaAnnullata())) return false;
    showInformation(messaggioAnnullamento(), QStringLiteral("Informazione"), parent);
    return true;
}

void showError(const QString &text, const QString &caption, QWidget *parent)
{
    if (annullamentoRichiesto(text, parent)) return;
    ++g_erroriMostrati;
    Dialogs::instance().message(parent, text, caption, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok);
}
// No is the default button. During a wait there is no box, and the result is false.
bool askYesNo(const QString &text, const QString &caption, QWidget *parent)
{
    return Dialogs::instance().message(parent, text, caption, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                                       QMessageBox::No)
        == QMessageBox::Yes;
}

// The page lies under the installation folder. A contesto above zero adds a fragment: 12 opens
// "…/aiuto/index.html#contesto12", while zero or less opens the top of the page. A missing page is
// reported as an error.
void apriGuida(int contesto)
{
    const QString pagina = QDir(Workstation::instance().installFolder()).filePath(QStringLiteral("aiuto/index.html"));
    if (!QFileInfo::exists(pagina)) {
        showError(QStringLiteral("Attenzione: la guida in linea non è stata trovata (%1).\n"
                                 "Reinstallare il programma per ripristinarla.")
                      .arg(QDir::toNativeSeparators(pagina)),
                  QStringLiteral("Messaggio di errore"));
        return;
    }
    // A path with "#..." appended would name no file: the fragment belongs to a file address.
    QUrl url = QUrl::fromLocalFile(pagina);
    if (contesto > 0) url.setFragment(QStringLiteral("contesto%1").arg(contesto));
    // The address is passed as a string starting with "file:", so Launcher::open keeps its
    // fragment.
    Launcher::instance().open(url.toString());
}

namespace {
// Installed on the application, so it sees the key presses of every object before they are
// delivered.
class TastoGuida : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Every other event passes through untouched.
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(e)->key() != Qt::Key_F1) return false;
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || !w->isWindow()) {
            // The key reaches the focused child first; act once, on behalf of its window.
            if (!w) return false;
            w = w->window();
        }
        // Walks from the window up through its parents; the first helpContext found opens the
        // guide and consumes the key. With none found, the key goes on as usual.
        for (QWidget *p = w; p; p = p->parentWidget()) {
            const QVariant c = p->property("helpContext");
            if (c.isValid()) {
                apriGuida(c.toInt());
                return true;
            }
        }
        return false;
    }
};
} // namespace

namespace {
// The chooser's dates written by the program's locale, not the system's.
class DateItaliane : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Only the display text of column 3 of a QFileSystemModel, its modification time, is rewritten
    // as "dd/MM/yyyy HH:mm" in the default locale. An invalid time shows empty, and every other
    // cell is passed through.
    QVariant data(const QModelIndex &index, int role) const override
    {
        auto *file = qobject_cast<QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || index.column() != 3 || !file) return QIdentityProxyModel::data(index, role);
        const QDateTime quando = file->lastModified(mapToSource(index));
        return quando.isValid() ? QLocale().toString(quando, QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
    }
};
} // namespace

// The proxy is a child of the dialog, so it is destroyed with it.
void dateItalianeNelDialogo(QFileDialog &dialogo) { dialogo.setProxyModel(new DateItaliane(&dialogo)); }

namespace {
// Texts of Qt's own windows that the Italian catalogue shipped with Qt lacks, which stayed English
// beside Italian captions: the file chooser's "Tipo" column (folders, drives, links, from Qt's file
// icon provider) and, in the printer's dialog and its properties, the page list ("Pages" beside
// "Stampa tutto" and "Pagine da ... a"), the two-sided printing, the advanced tab and the messages
// about them. A catalogue that has them is asked first.
class TestiMancanti : public QTranslator {
public:
    using QTranslator::QTranslator;
    // It loads no file, and an empty translator would not be asked, so it always reports that it
    // has texts.
    bool isEmpty() const override { return false; }
    // Looks up by context, then by source text; disambiguation and plural count are ignored. An
    // unknown text returns an empty string, which Qt treats as "not translated here".
    QString translate(const char *contesto, const char *testo, const char *, int) const override
    {
        static const QHash<QByteArray, QHash<QByteArray, QString>> italiano = {
            {"QAbstractFileIconProvider",
             {{"Folder", QStringLiteral("Cartella")},
              {"File Folder", QStringLiteral("Cartella")},
              {"Drive", QStringLiteral("Unità")},
              {"Shortcut", QStringLiteral("Collegamento")},
              {"Alias", QStringLiteral("Collegamento")},
              {"%1 File", QStringLiteral("File %1")}}},
            {"QPrintSettingsOutput",
             {{"Pages", QStringLiteral("Pagine")},
              {"Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. "
               "E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
               QStringLiteral("Pagine o intervalli separati da virgole; un intervallo è dato da due numeri separati da un "
                              "trattino. Ad esempio 3,5-7,9 stampa le pagine 3, 5, 6, 7 e 9.")},
              {"Double Sided Printing", QStringLiteral("Stampa fronte/retro")},
              {"Off", QStringLiteral("Solo fronte")},
              {"Long side binding", QStringLiteral("Rilegatura sul lato lungo")},
              {"Short side binding", QStringLiteral("Rilegatura sul lato corto")}}},
            {"QPrintPropertiesWidget",
             {{"Advanced", QStringLiteral("Avanzate")},
              {"There are conflicts in some options. Please fix them.",
               QStringLiteral("Alcune opzioni sono in conflitto tra loro: correggerle prima di stampare.")}}},
            {"QPrintDialog",
             {{"Invalid Pages Definition", QStringLiteral("Pagine non valide")},
              {"%1 does not follow the correct syntax. Please use ',' to separate ranges and pages, '-' to define ranges and "
               "make sure ranges do not intersect with each other.",
               QStringLiteral("\"%1\" non è un elenco di pagine valido: separare pagine e intervalli con la virgola, scrivere "
                              "un intervallo con il trattino (ad esempio 3,5-7,9) e non sovrapporre gli intervalli.")},
              {"Duplex Settings Conflicts", QStringLiteral("Stampa fronte/retro in conflitto")},
              {"There are conflicts in duplex settings. Do you want to fix them?",
               QStringLiteral("La stampa fronte/retro scelta è in conflitto con altre opzioni della stampante. Correggerla?")}}},
            {"QPrintPropertiesDialog",
             {{"Page Setup Conflicts", QStringLiteral("Impostazioni della pagina in conflitto")},
              {"There are conflicts in page setup options. Do you want to fix them?",
               QStringLiteral("Alcune impostazioni della pagina sono in conflitto tra loro. Correggerle?")},
              {"Advanced Option Conflicts", QStringLiteral("Opzioni avanzate in conflitto")},
              {"There are conflicts in some advanced options. Do you want to fix them?",
               QStringLiteral("Alcune opzioni avanzate sono in conflitto tra loro. Correggerle?")}}},
        };
        const auto c = italiano.constFind(QByteArray(contesto));
        return c == italiano.constEnd() ? QString() : c->value(QByteArray(testo));
    }
};
} // namespace

// The default locale is set on every call; the two translators are installed only on the first
// call made after the application object exists.
void caricaTraduzioniItaliane()
{
    // The calendar's months and days, the file dialogs and the numbers Qt writes speak Italian
    // whatever the system's language.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // The static pointer doubles as the once-only flag. It is set even when Qt's catalogue fails
    // to load, so a second call adds no second TestiMancanti.
    static QTranslator *qt = nullptr;
    if (qt || !qApp) return;
    // Installed first, asked last: Qt's own catalogue wins wherever it has the text.
    qApp->installTranslator(new TestiMancanti(qApp));
    qt = new QTranslator(qApp);
    const QString cartella = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Without Qt's catalogue, only TestiMancanti answers, and every other text stays as Qt wrote
    // it.
    if (qt->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qt"), QStringLiteral("_"), cartella))
        qApp->installTranslator(qt);
}

// The filter is installed once, as a child of qApp; a call made before the application exists does
// nothing.
void installaTastoGuida()
{
    static TastoGuida *filtro = nullptr;
    if (filtro || !qApp) return;
    filtro = new TastoGuida(qApp);
    qApp->installEventFilter(filtro);
}

} // namespace ui
