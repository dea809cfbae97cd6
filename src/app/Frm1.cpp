/*
 * Builds and runs the program's main window: a header with the company name, a tab bar of menu
 * buttons built from two tables, and a bottom row with help, database choice and exit. The
 * start-up runs from the first activation. FormActivate calls AvvioCompleto, which finds the
 * database path in percorso.txt, opens and upgrades the database, binds this workstation's
 * queries, restores grids and asks for the password. Until that succeeds, menu buttons needing a
 * database stay disabled. btnLavoraReteClick switches database and either reruns the start-up or
 * rebinds the queries. The remaining handlers each open one form, setting shared dataset filters
 * before and after it.
 */
#include "Frm1.h"

#include "common/Dates.h"
#include "common/SqlText.h"
#include "data/DB.h"
#include "db/Command.h"
#include "db/DateTimeText.h"
#include "db/DbError.h"
#include "db/Schema.h"
#include "data/services/AggiornamentoArchivio.h"
#include "data/services/Postazione.h"
#include "data/services/Storico.h"
#include "accounting/CassaPrimaNota.h"
#include "accounting/services/RicercaPrimaNota.h"
#include "forms/Family.h"
#include "BottoniMenu.h"
#include "MenuStampe.h"
#include "common/GridLayouts.h"
#include "forms/Registro.h"
#include "widgets/DBGrid.h"
#include "accounting/ArchivioContabilita.h"
#include "accounting/GrigliaContabilitaChiusuraIva.h"
#include "accounting/GrigliaIva.h"
#include "accounting/PromemoriaScadenze.h"
#include "accounting/services/Promemoria.h"
#include "accounting/Scadenziario.h"
#include "masterdata/ArchivioTipologie.h"
#include "masterdata/Banche.h"
#include "masterdata/Colori.h"
#include "masterdata/AvvisiClienti.h"
#include "masterdata/Clienti.h"
#include "masterdata/TestiAvvisi.h"
#include "masterdata/Comuni.h"
#include "masterdata/Fornitori.h"
#include "masterdata/EntiSequestratori.h"
#include "masterdata/Modelli.h"
#include "masterdata/ModPagamento.h"
#include "masterdata/MostraLista.h"
#include "masterdata/Province.h"
#include "masterdata/Reparti.h"
#include "masterdata/Tariffe.h"
#include "masterdata/TariffeDett.h"
#include "masterdata/UnitaMisura.h"
#include "sales/GrigliaFatture.h"
#include "purchases/GrigliaNoteCreditoFornitori.h"
#include "sales/GrigliaNoteCredito.h"
#include "purchases/GrigliaCarico.h"
#include "sales/GrigliaPreventivi.h"
#include "operations/Vetture.h"
#include "operations/GrigliaCalendario.h"
#include "operations/GrigliaPersonale.h"
#include "operations/StampaPersonale.h"
#include "settings/Ditta.h"
#include "operations/Carburanti.h"
#include "operations/Cisterne.h"
#include "operations/Rifornimenti.h"
#include "operations/GrigliaSequestri.h"
#include "operations/services/Sequestri.h"
#include "sales/services/TotaleImponibile.h"
#include "common/RecordHelpers.h"
#include "db/Query.h"
#include "settings/Opzioni.h"
#include "settings/Password.h"
#include "settings/Realizzazione.h"
#include "einvoice/ErroriFatturazioneElettronica.h"
#include "widgets/MaskedDateEdit.h"
#include "widgets/Seams.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using common::DataSql;
using common::RaddoppiaApici;

namespace {

// Title of the error boxes shown from this window.
const QString kCaptionErrore = QStringLiteral("Messaggio di errore");

// One button of menuLayout; an entry with a null name is a row break, not a button.
struct MenuEntry {
    const char *name;    // component name
    const char *caption;
    const char *icon;    // theme icon
    void (TForm1::*handler)() = nullptr; // its handler (the name followed by Click); none: it waits for its form
};

// The buttons of each tab, in reading order; a null name starts a new row.
const std::vector<std::vector<MenuEntry>> &menuLayout()
{
    // Built once, on the first call. Its outer index must match kTabs entry for entry, because
    // buildMenu reads layout[t] for tab t. That gives nine lists, with empty ones for the tabs
    // whose content comes from their own builders.
    static const std::vector<std::vector<MenuEntry>> tabs = {
        {{"btnArchivioAvvisi", "Avvisi", "mail-message-new", &TForm1::btnArchivioAvvisiClick},
         {"btnBanche", "Banche", "bank", &TForm1::btnBancheClick},
         {"btnCarburanti", "Carburanti", "weather-showers", &TForm1::btnCarburantiClick},
         {"btnCisterne", "Cisterne", "drive-harddisk", &TForm1::btnCisterneClick},
         {"btnClienti", "Clienti", "system-users", &TForm1::btnClientiClick},
         {"btnColori", "Colori", "preferences-desktop-color", &TForm1::btnColoriClick},
         {"btnComuni", "Comuni", "mark-location", &TForm1::btnComuniClick},
         {"btnArchivioContabilita", "Contabilità", "accessories-calculator", &TForm1::btnArchivioContabilitaClick},
         {nullptr, nullptr, nullptr},
         {"BitBtn5", "Enti Sequestratori", "security-high", &TForm1::BitBtn5Click},
         {"btnFornitori", "Fornitori", "system-users", &TForm1::btnFornitoriClick},
         {"btnIva", "Iva", "accessories-calculator", &TForm1::btnIvaClick},
         {"btnMarche", "Marche", "emblem-favorite", &TForm1::btnMarcheClick},
         {"btnModalitaPagamento", "Mododalità Pagamento", "wallet-open", &TForm1::btnModalitaPagamentoClick},
         {"btnPersonale", "Personale", "user-info", &TForm1::btnPersonaleClick},
         {nullptr, nullptr, nullptr},
         {"btnProvince", "Province", "mark-location", &TForm1::btnProvinceClick},
         {"btnReparti", "Reparti", "folder", &TForm1::btnRepartiClick},
         {"btnRifornimenti", "Rifornimenti", "weather-showers", &TForm1::btnRifornimentiClick},
         {"btnTariffe", "Tariffe", "view-list-details", &TForm1::btnTariffeClick},
         {"btnTipologie", "Tipologie", "view-list-icons", &TForm1::btnTipologieClick},
         {"btnUnitaMisura", "Unità di Misura", "measure", &TForm1::btnUnitaMisuraClick},
         {"btnVetture", "Vetture", "applications-system", &TForm1::btnVettureClick}},
        {{"btnAttivitaAvvisiClienti", "Avvisi Clienti", "mail-send", &TForm1::btnAttivitaAvvisiClientiClick},
         {"BitBtn3", "Calendario", "x-office-calendar", &TForm1::BitBtn3Click},
         {"btnAttivitaChiusuraIva", "Chiusura Iva", "accessories-calculator", &TForm1::btnAttivitaChiusuraIvaClick},
         {"btnEsportazioni", "Esportazioni", "document-export", &TForm1::btnEsportazioniClick},
         {"btnFatturaElettronica", "Fattura Elettronica Estesa", "text-xml", &TForm1::btnFatturaElettronicaClick},
         {"btnAttivitaOpzioni", "Opzioni", "preferences-system", &TForm1::btnAttivitaOpzioniClick},
         {"btnAttivitaPrimaNota", "Prima Nota", "accessories-text-editor", &TForm1::btnAttivitaPrimaNotaClick}},
        {{"btnFattureClienti", "Fatture", "x-office-document", &TForm1::btnFattureClientiClick},
         {"btnNoteCreditoClienti", "Note Credito", "edit-undo", &TForm1::btnNoteCreditoClientiClick},
         {"btnPreventivi", "Preventivi", "document-edit", &TForm1::btnPreventiviClick},
         {"btnSequestri", "Sequestri", "emblem-readonly", &TForm1::btnSequestriClick}},
        {{"btnFattureFornitori", "Fatture", "x-office-document", &TForm1::btnFattureFornitoriClick},
         {"spdImportaXml", "Importa fattura elettronica xml", "document-import", &TForm1::spdImportaXmlClick},
         {"btnNoteCreditoFornitori", "Note Credito", "edit-undo", &TForm1::btnNoteCreditoFornitoriClick}},
        {}, // Stampe
        {}, // Storico
        {}, // Scadenziario
        {{"btnUtilityRealizzazione", "Realizzazione", "help-about", &TForm1::btnUtilityRealizzazioneClick},
         {"btnErroriFatturaElettronica", "Errori di scarto Fattura Elettronica", "dialog-error", &TForm1::btnErroriFatturaElettronicaClick}},
        {}, // Video
    };
    return tabs;
}

struct TabDef {
    const char *name;
    const char *caption;
    const char *icon;
    bool grouped; // its buttons sit in a group box
};

// A tab's position here is its index in pgcBarra. buildMenu compares that index with tabStampe,
// tabStorico, tabScadenziario and tabVideo, and the TabIniziale option selects by it.
const TabDef kTabs[] = {
    {"tabArchivio", "Archivio  ", "folder", false},
    {"tabAttivita", "Attività", "system-run", true},
    {"tabDocClienti", "Documenti Clienti  ", "x-office-document", true},
    {"tabDocFornitori", "Documenti Fornitori  ", "document-open", false},
    {"tabStampe", "Stampe  ", "document-print", false},
    {"tabStorico", "Storico  ", "document-open-recent", false},
    {"tabScadenziario", "Scadenziario  ", "x-office-calendar", false},
    {"tabUtility", "Utility", "applications-utilities", false},
    {"tabVideo", "Video", "video-x-generic", false},
};

// Restores the normal cursor however the start-up ends.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Both texts must parse as day-first dates, or a DbError names them; anniDiversi reports whether
// they fall in different years. The clause runs from the first day to 23.59.59 of the last on
// DataRegistrazione or Data, so a range ending on the 31st includes rows timed during that day.
QString FiltroDate(const QString &daData, const QString &aData, bool &anniDiversi, bool dataRegistrazione)
{
    const QDateTime a = db::parseDayFirst(daData);
    const QDateTime b = db::parseDayFirst(aData);
    if (!a.isValid() || !b.isValid())
        throw db::DbError(QStringLiteral("Attenzione data non valida: %1 - %2").arg(daData, aData));
    const QString col = dataRegistrazione ? QStringLiteral("DataRegistrazione") : QStringLiteral("Data");
    anniDiversi = a.date().year() != b.date().year();
    return QStringLiteral("WHERE %1 >= #%2# AND %1 <= #%3 23.59.59#").arg(col, DataSql(daData), DataSql(aData));
}

// Lays out the header, the tab bar and the bottom row only; the database start-up waits for the
// window's activation through changeEvent.
TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Pellavantoria"));
    setProperty("helpContext", 100);
    // As large as the menu wants, within the screen it opens on.
    const QRect schermo = screen() ? screen()->availableGeometry() : QRect(0, 0, 1180, 640);
    resize(qMin(1180, schermo.width() - 8), qMin(640, schermo.height() - 40));
    // Called by termina after the connection is closed; by default it ends the event loop with
    // code 0.
    terminaApplicazione = [] { QCoreApplication::exit(0); };

    auto *central = new QWidget(this);
    auto *lay = new QVBoxLayout(central);
    auto *top = new QHBoxLayout;
    Label1 = new QLabel(central);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont big = Label1->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    Label1->setFont(big);
    Button2 = new QPushButton(QStringLiteral("Carica ditta"), central);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setCursor(Qt::PointingHandCursor);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    top->addWidget(Label1);
    top->addWidget(Button2);
    top->addStretch(1);
    lay->addLayout(top);

    pgcBarra = new QTabWidget(central);
    pgcBarra->setObjectName(QStringLiteral("pgcBarra"));
    pgcBarra->setIconSize(QSize(24, 24));
    QFont tabFont = pgcBarra->font();
    tabFont.setBold(true);
    pgcBarra->setFont(tabFont);
    buildMenu();
    lay->addWidget(pgcBarra, 1);

    auto *bottom = new QHBoxLayout;
    btnHelp = bigButton(central, QStringLiteral("btnHelp"), QStringLiteral("Aiuto"), themeIcon("help-contents", QStyle::SP_DialogHelpButton));
    connect(btnHelp, &QToolButton::clicked, this, [] { ui::apriGuida(100); });
    btnLavoraRete = bigButton(central, QStringLiteral("btnLavoraRete"), QStringLiteral("Lavora in Rete"),
                              themeIcon("network-workgroup", QStyle::SP_DriveNetIcon));
    // Shows the database address through indirizzoVisibile. Its focus colour and key handling come
    // from eventFilter.
    Memo1 = new QPlainTextEdit(central);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setToolTip(QStringLiteral("Percorso di rete"));
    Memo1->setMaximumHeight(80);
    Memo1->installEventFilter(this);
    btnEsci = bigButton(central, QStringLiteral("btnEsci"), QStringLiteral("Esci"), themeIcon("application-exit", QStyle::SP_DialogCloseButton));
    Button1 = new QPushButton(QStringLiteral("totale Imponibile"), central);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Hidden until F2 is pressed in Memo1, which toggles it together with Button3.
    Button1->setVisible(false);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    Button3 = new QPushButton(QStringLiteral("Collega targhe sequestri"), central);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setVisible(false);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    Image1 = new QLabel(central);
    Image1->setPixmap(themeIcon("applications-office", QStyle::SP_ComputerIcon).pixmap(64, 64));
    bottom->addWidget(btnHelp);
    bottom->addWidget(btnLavoraRete);
    bottom->addWidget(Memo1, 1);
    bottom->addWidget(btnEsci);
    bottom->addWidget(Button1);
    bottom->addWidget(Button3);
    bottom->addWidget(Image1);
    lay->addLayout(bottom);
    setCentralWidget(central);
    // Creates the window's status bar.
    statusBar();

    // Lets Enter press these bottom buttons too, as buildMenu does for the menu's own buttons.
    for (QToolButton *b : {btnHelp, btnLavoraRete, btnEsci}) b->installEventFilter(this);
    connect(btnLavoraRete, &QToolButton::clicked, this, &TForm1::btnLavoraReteClick);
    connect(btnEsci, &QToolButton::clicked, this, &TForm1::btnEsciClick);
}

// For each tab of kTabs, lays its menuLayout buttons in a grid, row by row and left to right. A
// button with a handler is connected to it; one without is marked waiting and stays disabled,
// which impostaFunzioniArchivio respects.
void TForm1::buildMenu()
{
    const auto &layout = menuLayout();
    for (int t = 0; t < int(std::size(kTabs)); ++t) {
        auto *page = new QWidget(pgcBarra);
        page->setObjectName(QString::fromLatin1(kTabs[t].name));
        auto *outer = new QVBoxLayout(page);
        QWidget *holder = page;
        if (kTabs[t].grouped) {
            auto *box = new QGroupBox(page);
            outer->addWidget(box);
            holder = box;
        }
        auto *grid = new QGridLayout;
        int row = 0, col = 0;
        for (const MenuEntry &e : layout[t]) {
            // A null entry moves to column 0 of the next row. The Archivio tab's 21 buttons become
            // rows of 8, 6 and 7.
            if (!e.name) {
                ++row;
                col = 0;
                continue;
            }
            QToolButton *b = bigButton(holder, QString::fromLatin1(e.name), QString::fromUtf8(e.caption),
                                       themeIcon(e.icon, QStyle::SP_FileIcon));
            if (QLatin1String(e.name) == QLatin1String("spdImportaXml"))
                b->setToolTip(QStringLiteral("importa documento da un file XML"));
            if (e.handler) connect(b, &QToolButton::clicked, this, e.handler);
            else segnaInAttesa(b);
            // Flagged so that it stays enabled with no database open.
            if (QLatin1String(e.name) == QLatin1String("btnUtilityRealizzazione")) b->setProperty("senzaArchivio", true);
            grid->addWidget(b, row, col++);
        }
        if (holder != page) holder->setLayout(grid);
        else outer->addLayout(grid);
        // These tabs get their extra content below the grid, before the closing stretch.
        if (t == tabStampe) costruisciMenuStampe(page, outer);
        if (t == tabStorico) costruisciMenuStorico(this, page, outer);
        if (t == tabScadenziario) costruisciMenuScadenziario(this, page, outer);
        if (t == tabVideo) costruisciMenuVideo(page, outer);
        outer->addStretch(1);
        pgcBarra->addTab(page, themeIcon(kTabs[t].icon, QStyle::SP_DirIcon), QString::fromUtf8(kTabs[t].caption));
    }
    // Enter on a focused menu button presses it, as Space does.
    for (QToolButton *b : pgcBarra->findChildren<QToolButton *>()) b->installEventFilter(this);
    // Its focus-out is caught in eventFilter, which proposes the end date through maskDaExit.
    maskDa->installEventFilter(this);
}

// Buttons waiting for a form and those marked senzaArchivio are left as they are. The bottom row
// sits outside pgcBarra, so help, Lavora in Rete and Esci are never touched.
void TForm1::impostaFunzioniArchivio(bool abilita)
{
    for (QToolButton *b : pgcBarra->findChildren<QToolButton *>())
        if (!b->property("inAttesa").toBool() && !b->property("senzaArchivio").toBool()) b->setEnabled(abilita);
}

// Once the start date has 8 digits after removing slashes and spaces, an empty end box gets 31/12
// of the same year. From 15/04/yyyy the end becomes 31/12/yyyy; mid(6, 4) takes the year from the
// dd/MM/yyyy text.
void TForm1::maskDaExit()
{
    const QString da = maskDa->text();
    QString cifre = da;
    cifre.remove(u'/').remove(u' ');
    if (cifre.size() < 8) return; // an incomplete date proposes nothing
    QString fine = maskA->text();
    if (!fine.remove(u'/').remove(u' ').isEmpty()) return; // an end already typed is never changed
    maskA->setText(QStringLiteral("31/12/") + da.mid(6, 4));
}

// Returns the first button on that tab whose text equals the caption, or nullptr for a tab out of
// range or no match.
QToolButton *TForm1::menuButton(int tab, const QString &caption) const
{
    if (tab < 0 || tab >= pgcBarra->count()) return nullptr;
    for (QToolButton *b : pgcBarra->widget(tab)->findChildren<QToolButton *>())
        if (b->text() == caption) return b;
    return nullptr;
}

void TForm1::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    // Every activation runs the pass, not only the first one.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TForm1::FormActivate()
{
    // A failed start-up is shown once: closing its message re-activates this window, and running
    // the pass again would show it again, for ever. It waits for "Lavora in Rete".
    if (m_inActivate || (!AvvioCompletato && m_avvioFallito)) return;
    // The flag is reset by Fine's destructor on every way out, including a return or an exception.
    // A message box that re-activates the window during the pass therefore finds it set and starts
    // no nested pass.
    m_inActivate = true;
    struct Fine {
        bool &flag;
        ~Fine() { flag = false; }
    } fine{m_inActivate};
    try {
        if (!AvvioCompletato) {
            if (!AvvioCompleto()) {
                m_avvioFallito = true;
                impostaFunzioniArchivio(false);
                return;
            }
            AvvioCompletato = true;
            impostaFunzioniArchivio(true);
        }
        // Once the start-up is done, each activation reapplies form_DB's filters, provided a
        // connection is open.
        if (form_DB->Connessione.isOpen()) form_DB->cmdFiltriClick();
    } catch (const std::exception &e) {
        // An exception during the start-up marks it failed and disables the database buttons; an
        // exception after it only shows the message.
        m_avvioFallito = !AvvioCompletato;
        if (m_avvioFallito) impostaFunzioniArchivio(false);
        ui::showError(QString::fromUtf8(e.what()), kCaptionErrore, this);
    }
}

// Reads the path from percorso.txt in the program folder, trimmed. When the file is missing,
// unreadable or empty, archivio.db in that folder is used and written back.
QString TForm1::individuaArchivio()
{
    const QString folder = ui::Workstation::instance().programFolder();
    const QString f = QDir(folder).filePath(QStringLiteral("percorso.txt"));
    QString path;
    QFile file(f);
    if (file.exists() && file.open(QIODevice::ReadOnly)) path = QString::fromUtf8(file.readAll()).trimmed();
    // Written readable by others (by hand, or by an earlier version), it is closed to them: the
    // address it holds may carry the server's password. Its text stays as it is.
    constexpr QFile::Permissions altri = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                       | QFile::WriteOther | QFile::ExeOther;
    // Only the group and other bits are removed; the owner's bits stay as they are.
    if (file.exists() && (file.permissions() & altri)) file.setPermissions(file.permissions() & ~altri);
    if (path.isEmpty()) {
        path = QDir(folder).filePath(QStringLiteral("archivio.db"));
        scriviPercorso(path);
    }
    Memo1->setPlainText(db::indirizzoVisibile(path));
    return path;
}

// QSaveFile writes to a temporary file and replaces percorso.txt only on commit, so a failure
// keeps the old path. The permissions are set before the text goes in, and any failing step throws
// with the device's error string.
void TForm1::scriviPercorso(const QString &path)
{
    // The address may hold the server's password: the file is its owner's alone.
    QSaveFile out(QDir(ui::Workstation::instance().programFolder()).filePath(QStringLiteral("percorso.txt")));
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || out.write((path + u'\n').toUtf8()) < 0 || !out.commit())
        throw db::DbError(QStringLiteral("Impossibile scrivere il file percorso.txt: ") + out.errorString());
}

bool TForm1::apriArchivio(const QString &path, bool creaSeManca)
{
    // A missing file is created only where the program keeps its own database: a path that
    // names a missing file elsewhere (a network folder not reachable) must not start empty.
    // An empty file would become a new, empty company just the same.
    if (!creaSeManca && !db::isServerAddress(path) && (!QFileInfo::exists(path) || QFileInfo(path).size() == 0)) {
        ui::showError(QStringLiteral("Attenzione il database %1 %2.\nScegliere il database con \"Lavora in Rete\".")
                          .arg(db::indirizzoVisibile(path),
                               QFileInfo::exists(path) ? QStringLiteral("è un file vuoto") : QStringLiteral("non esiste")),
                      kCaptionErrore, this);
        return false;
    }
    db::Connection &c = form_DB->Connessione;
    if (!c.open(path)) {
        QString parole;
        // messaggioApertura builds the user's message; any words it returns are written to the
        // failure log.
        const QString messaggio = db::messaggioApertura(path, c.error(), &parole);
        if (!parole.isEmpty()) db::logFailure(parole);
        ui::showError(messaggio, kCaptionErrore, this);
        return false;
    }
    try {
        db::schema::ensureCurrent(c);
    } catch (const db::DbError &e) {
        // A schema that cannot be brought up to date closes the connection again. The error shown
        // has the password removed.
        c.close();
        ui::showError(QStringLiteral("Impossibile preparare il database %1:\n%2").arg(db::indirizzoVisibile(path), db::senzaPassword(e.message(), path)),
                      kCaptionErrore, this);
        return false;
    }
    // Set only once the database has opened and its schema is current.
    StringaConnessione = path;
    // An archive others on this computer can read is told once a run, with how to close it.
    static QSet<QString> avvisati;
    const QString avviso = db::avvisoArchivioAperto(path);
    if (!avviso.isEmpty() && !avvisati.contains(path)) {
        avvisati.insert(path);
        ui::showWarning(avviso, QStringLiteral("Pellavantoria"), this);
    }
    return true;
}

QString TForm1::cartellaArchivio(const QString &archivio)
{
    // A database on a server has no folder of its own: its update script is placed beside the
    // program.
    if (db::isServerAddress(archivio)) return ui::Workstation::instance().programFolder();
    // A file archive's folder is the folder that holds it.
    return QFileInfo(archivio).absolutePath();
}

bool TForm1::AvvioCompleto()
{
    // Returns false without throwing when the database cannot be opened or the password is
    // refused. Later steps may throw, and FormActivate catches them.
    Memo1->clear();
    PercorsoArchivio = individuaArchivio();
    const QString programFolder = ui::Workstation::instance().programFolder();
    // The program makes a missing archive where it keeps its own: beside it, and in the user's
    // data folder, where ./run names it (a clean rebuild removes the build folder, not that).
    const QString archivio = QFileInfo(PercorsoArchivio).absoluteFilePath();
    const QString cartellaDati =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("Pellavantoria"));
    const bool nellaCartellaDati = archivio == QFileInfo(QDir(cartellaDati).filePath(QStringLiteral("archivio.db"))).absoluteFilePath();
    // Only these two default locations may create a missing archive; any other path must already
    // exist.
    const bool predefinito =
        nellaCartellaDati || archivio == QFileInfo(QDir(programFolder).filePath(QStringLiteral("archivio.db"))).absoluteFilePath();
    // The folder is its owner's alone, like the archive it holds.
    if (nellaCartellaDati && !QFileInfo::exists(cartellaDati) && QDir().mkpath(QFileInfo(cartellaDati).absolutePath()))
        QDir().mkdir(cartellaDati, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    PercorsoArchivioMdb = QDir(cartellaArchivio(PercorsoArchivio)).filePath(QStringLiteral("archivio.db"));
    FileHelp = QDir(ui::Workstation::instance().installFolder()).filePath(QStringLiteral("aiuto/index.html"));
    // A missing help file is reported but does not stop the start-up.
    if (!QFileInfo::exists(FileHelp)) ui::showInformation(QStringLiteral("File di Help non Trovato\n") + FileHelp, QStringLiteral("Pellavantoria"), this);
    if (!apriArchivio(PercorsoArchivio, predefinito)) return false;
    // The update script runs before any query is bound by cmdConnessioneClick.
    eseguiSQLAggio();
    // The wait cursor stays from here to the end of the function, whichever return is taken.
    WaitCursor wait;
    cancellaTemporanei();
    AggiornaStorico();
    cmdConnessioneClick();
    mostraRagioneSociale();
    CaricaTutteLeGriglie();
    if (!chiediPassword()) {
        // A wrong password closes the connection and ends the program.
        termina();
        return false;
    }
    const int tab = form_DB->TableOpzioni->fieldByName(QStringLiteral("TabIniziale")).asInteger();
    // A stored TabIniziale outside the tab range leaves the current tab.
    if (tab >= 0 && tab < pgcBarra->count()) pgcBarra->setCurrentIndex(tab);
    if (form_DB->TableOpzioni->fieldByName(QStringLiteral("PromemoriaScadenze")).asBoolean()) PromemoriaScadenze();
    return true;
}

void TForm1::PromemoriaScadenze()
{
    // A failing query stops the start-up like any other step; only the window's own errors
    // are let go, so that the start-up goes on.
    const promemoria::Promemoria p = promemoria::leggi(form_DB->Connessione);
    // The reminders are read even without the window, so a failing query still stops the start-up.
    if (!frmPromemoriaScadenze) return;
    frmPromemoriaScadenze->riempi(p);
    // With nothing to remind, no window is shown.
    if (p.isEmpty()) return;
    raise();
    activateWindow();
    try {
        frmPromemoriaScadenze->exec();
    } catch (...) {
    }
}

// Applies the update script found beside the archive (or beside the program for a server), for
// this computer at the clock's current time. A message from it is shown, but the start-up goes on.
void TForm1::eseguiSQLAggio()
{
    const aggiornamento::Esito esito =
        aggiornamento::applica(form_DB->Connessione, aggiornamento::percorsoScript(cartellaArchivio(PercorsoArchivio)),
                               NomeComputerLocale, ui::Clock::instance().now());
    if (!esito.messaggio.isEmpty()) ui::showError(esito.messaggio, kCaptionErrore, this);
}

void TForm1::cancellaTemporanei() { postazione::cancellaTemporanei(form_DB->Connessione, NomeComputerLocale); }

void TForm1::AggiornaStorico() { storico::aggiorna(form_DB->Connessione, ui::Clock::instance().today()); }

// Closes every query except the five kept open, rebinds this workstation's queries to their SQL,
// empties its label rows, and makes sure TableTempAvvisi holds one row for this computer. The
// queries still closed are then opened on first use.
void TForm1::cmdConnessioneClick()
{
    Tform_DB *m = form_DB;
    const QList<db::Query *> keepOpen = {m->TableTempEtichette, m->TableTrovaFattura, m->TablePersonaleStipendi,
                                         m->TableTempBilancio, m->TableTempScadenzeCumulative};
    for (db::Query *q : m->queries())
        if (!keepOpen.contains(q)) q->close();

    // This workstation's rows only; its label rows are emptied once their query is bound.
    for (const auto &[nome, sql] : postazione::sqlPerPostazione(NomeComputerLocale)) {
        db::Query *q = m->queryByName(nome);
        q->close();
        q->setSql(sql);
        q->open();
        // Rows are deleted one at a time until the query is empty.
        if (q == m->TableTempEtichette)
            while (!q->isEmpty()) q->deleteRecord();
    }
    // A missing row for this computer is inserted, posted, and then left in edit mode.
    if (m->TableTempAvvisi->isEmpty()) {
        m->TableTempAvvisi->insert();
        m->TableTempAvvisi->fieldByName(QStringLiteral("NomeComputer")).setAsString(NomeComputerLocale);
        if (!m->TableTempAvvisi->post()) throw db::DbError(m->TableTempAvvisi->lastError());
        m->TableTempAvvisi->edit();
    }
    // The others are opened on their first use: the start-up reads only what it shows, so ten
    // years of history and lists no one has opened yet cost nothing.
    const QList<db::Query *> staChiusa = {m->TableMovimentiCarico, m->TableTrovaFattura, m->TablePersonaleStipendi};
    for (db::Query *q : m->queries())
        if (!staChiusa.contains(q) && !q->isActive()) q->openOnFirstUse();
}

QList<db::Query *> TForm1::queryDellaFinestra()
{
    // The company and options tables, then each per-workstation query in the order
    // sqlPerPostazione gives them.
    QList<db::Query *> out = {form_DB->Table12, form_DB->TableOpzioni};
    for (const auto &[nome, sql] : postazione::sqlPerPostazione(NomeComputerLocale)) out << form_DB->queryByName(nome);
    return out;
}

void TForm1::mostraRagioneSociale()
{
    // Every database shows its own name; one without a name shows none.
    const db::Field ragSoc = form_DB->Table12->findField(QStringLiteral("RagSoc"));
    RagioneSocialeDitta = ragSoc.isValid() ? ragSoc.asString() : QString();
    Label1->setText(RagioneSocialeDitta);
}

// Only registered grids that really are ui::DBGrid are restored; any other widget is skipped. The
// computer name and postazione::scriviGriglie are handed to CaricaGriglie with them.
void TForm1::CaricaTutteLeGriglie()
{
    // The grids the forms declared when they registered, in the program's restoring order.
    QList<std::pair<QString, ui::DBGrid *>> griglie;
    for (const forms::Registro::Griglia &g : forms::Registro::istanza().griglieCreate())
        if (auto *griglia = qobject_cast<ui::DBGrid *>(g.griglia)) griglie.append({g.chiave, griglia});
    common::CaricaGriglie(griglie, *form_DB->griglie(), NomeComputerLocale, postazione::scriviGriglie);
}

bool TForm1::chiediPassword()
{
    // An empty stored password lets anyone in. Otherwise the dialog's text must match exactly,
    // case included. The box is cleared first, so text left from an earlier prompt cannot pass.
    const QString password = form_DB->TableOpzioni->fieldByName(QStringLiteral("PasswordAmministratore")).asString();
    if (password.isEmpty()) return true;
    frmPass->Edit1->clear();
    frmPass->exec();
    return frmPass->Edit1->text() == password;
}

// Always closes the connection before calling terminaApplicazione.
void TForm1::termina()
{
    form_DB->Connessione.close();
    if (terminaApplicazione) terminaApplicazione();
}

QString TForm1::scegliArchivio()
{
    // Returns a chosen file path, a server address text, or an empty string when the user cancels
    // or the address is refused. The kind of archive in use preselects the choice.
    const bool suServer = db::isServerAddress(PercorsoArchivio);
    const int dove = ui::Dialogs::instance().choose(
        this, QStringLiteral("Lavora in Rete"), QStringLiteral("Su quale archivio si vuole lavorare?"),
        {QStringLiteral("File dell'archivio (archivio.db), per una sola postazione"),
         QStringLiteral("Server PostgreSQL, archivio condiviso da più postazioni")},
        suServer ? 1 : 0);
    if (dove < 0) return {};
    if (dove == 0)
        return ui::Dialogs::instance().openFile(this, QStringLiteral("Lavora in Rete"),
                                                suServer ? ui::Workstation::instance().programFolder()
                                                         : QFileInfo(PercorsoArchivio).absolutePath(),
                                                QStringLiteral("Database (archivio.db)"));
    // The four parts of the address, proposed from the server in use or from the usual values.
    db::ServerAddress a = db::parseServerAddress(PercorsoArchivio);
    if (!suServer) {
        a.host = QStringLiteral("localhost");
        a.port = 5432;
        a.database = QStringLiteral("pellavantoria");
        // The user name is proposed from the USER environment variable.
        a.user = qEnvironmentVariable("USER");
    }
    QStringList valori = {a.host, QString::number(a.port), a.database, a.user};
    if (!ui::Dialogs::instance().inputFields(
            this, QStringLiteral("Lavora in Rete"),
            QStringLiteral("Archivio condiviso su un server PostgreSQL. La password non viene chiesta né salvata: "
                           "il collegamento la legge dal file delle password di PostgreSQL dell'utente (~/.pgpass)."),
            {QStringLiteral("Server"), QStringLiteral("Porta"), QStringLiteral("Database"), QStringLiteral("Utente")}, valori))
        return {};
    bool portaValida = false;
    // The values are trimmed. The port must be a whole number from 1 to 65535, so "0" or "abc" is
    // refused; an empty user is accepted.
    const int porta = valori.value(1).trimmed().toInt(&portaValida);
    a = {valori.value(0).trimmed(), porta, valori.value(2).trimmed(), valori.value(3).trimmed()};
    if (a.host.isEmpty() || a.database.isEmpty() || !portaValida || porta < 1 || porta > 65535) {
        ui::showError(QStringLiteral("Attenzione indicare il server, la porta (un numero da 1 a 65535) e il nome del database."),
                      kCaptionErrore, this);
        return {};
    }
    return db::serverAddressText(a);
}

void TForm1::btnLavoraReteClick()
{
    const QString scelto = scegliArchivio();
    if (scelto.isEmpty()) return;
    const QString precedente = PercorsoArchivio;
    // Every query is closed before the new database is tried, so none stays bound to the old
    // connection.
    for (db::Query *q : form_DB->queries()) q->close();
    // The new path is remembered only once its database has opened; otherwise the program
    // goes back to the database it was using.
    if (!apriArchivio(scelto, false)) {
        // The previous database is reopened only after a completed start-up; its queries are then
        // rebound.
        if (AvvioCompletato && !precedente.isEmpty() && apriArchivio(precedente, false)) cmdConnessioneClick();
        return;
    }
    PercorsoArchivio = scelto;
    Memo1->setPlainText(db::indirizzoVisibile(scelto));
    // For a file the archive is the file itself; for a server it is archivio.db in the program
    // folder.
    PercorsoArchivioMdb = db::isServerAddress(scelto) ? QDir(cartellaArchivio(scelto)).filePath(QStringLiteral("archivio.db")) : scelto;
    // Written only after a successful open; a write failure throws.
    scriviPercorso(scelto);
    if (!AvvioCompletato) {
        // The start-up had stopped: it runs whole on the database just chosen.
        m_avvioFallito = false;
        FormActivate();
        return;
    }
    // Rebinds this workstation's queries to the new connection and shows its company name.
    cmdConnessioneClick();
    mostraRagioneSociale();
}

void TForm1::btnUtilityRealizzazioneClick()
{
    frmRealizzazione->show();
    frmRealizzazione->raise();
    frmRealizzazione->activateWindow();
}

// The rejection codes open with both search boxes empty and every code listed.
void TForm1::btnErroriFatturaElettronicaClick()
{
    masterdata::mostraLista(frmGrigliaErroriFatturazioneElettronica, {}, {QStringLiteral("Edit2"), QStringLiteral("Edit4")}, true);
}

void TForm1::btnEsciClick() { termina(); }

namespace {

// The usual way a menu button shows a list: unfiltered while it is open and after it closes,
// with the named search boxes emptied afterwards.
void mostraLista(forms::ListForm *lista, const QStringList &caselleDopo = {QStringLiteral("Edit1")}, bool filtroPrima = true)
{
    // By default, Edit1 is emptied after the list closes and the filter is cleared before it
    // opens.
    masterdata::mostraLista(lista, caselleDopo, {}, filtroPrima);
}

} // namespace

void TForm1::btnColoriClick() { mostraLista(frmGrigliaColori); }

// The bank accounts' search boxes keep their text between showings.
void TForm1::btnBancheClick() { mostraLista(frmGrigliaBanche, {}); }

void TForm1::Button2Click()
{
    // The company form is opened only with a connection open.
    if (!form_DB->Connessione.isOpen()) return; // no database, no company
    frmDitta->apri();
    // The name heads the window as it was stored.
    mostraRagioneSociale();
}

void TForm1::btnAttivitaOpzioniClick() { frmOpzioni->apri(); }

void TForm1::btnModalitaPagamentoClick() { mostraLista(frmModPagam); }

void TForm1::btnArchivioAvvisiClick() { mostraLista(frmGrigliaAvvisi); }

void TForm1::btnAttivitaAvvisiClientiClick() { frmAvvisiClienti_Campi->exec(); }

void TForm1::btnClientiClick()
{
    frmClienti->BitBtn3Click();
    frmClienti->exec();
    // Other forms list only the customers not withdrawn. The list's rows are given back first,
    // so the filter waits for their next reading instead of running on rows about to be freed.
    frmClienti->liberaRighe();
    form_DB->Table7->setFilter(QStringLiteral("Annullato = 0"));
}

void TForm1::btnFattureClientiClick()
{
    // The list opens and closes with every box and Table3's filter empty.
    frmGrigliaFatture->BitBtn3Click();
    frmGrigliaFatture->exec();
    frmGrigliaFatture->BitBtn3Click();
}

void TForm1::btnNoteCreditoFornitoriClick()
{
    frmGrigliaNoteCreditoFornitori->show();
    frmGrigliaNoteCreditoFornitori->raise();
    frmGrigliaNoteCreditoFornitori->activateWindow();
}

void TForm1::btnFattureFornitoriClick() { frmGrigliaCarico->exec(); }

void TForm1::btnNoteCreditoClientiClick()
{
    // The list opens with no filter and its number and date boxes empty; the series and the
    // customer keep what they held.
    frmGrigliaNoteCredito->preparaDaMenu();
    frmGrigliaNoteCredito->exec();
    for (db::Query *q : {form_DB->Table3, form_DB->Table4, form_DB->TableNotaCredito, form_DB->TableNCRighe})
        q->setFilter(QString());
    // TableFatturaScadenze's filter is cleared only when it holds rows.
    if (form_DB->TableFatturaScadenze->recordCount() > 0) form_DB->TableFatturaScadenze->setFilter(QString());
}

// The supplier list opens with its search reset by BitBtn3Click.
void TForm1::btnFornitoriClick()
{
    Fornitori->BitBtn3Click();
    Fornitori->exec();
    // Other forms list only the suppliers not withdrawn.
    form_DB->Table9->setFilter(QStringLiteral("Annullato = 0"));
}

// Fuel types, own tanks and refuelling points: unfiltered while open and after.
void TForm1::btnCarburantiClick() { mostraLista(frmGrigliaCarburanti); }

void TForm1::btnCisterneClick() { mostraLista(frmGrigliaCisterne); }

void TForm1::btnRifornimentiClick() { mostraLista(frmGrigliaRifornimenti, {QStringLiteral("Edit1"), QStringLiteral("Edit2")}); }

// Both vehicle tables are unfiltered before the form opens, and TableVetture again after it
// closes.
void TForm1::btnVettureClick()
{
    frmVetture->svuotaRicerca();
    form_DB->TableVeicoli->setFilter(QString());
    form_DB->TableVetture->setFilter(QString());
    frmVetture->exec();
    form_DB->TableVetture->setFilter(QString());
}

void TForm1::btnComuniClick()
{
    // Six boxes are emptied afterwards, and no filter is cleared before opening.
    mostraLista(frmGrigliaComuni,
                {QStringLiteral("Edit1"), QStringLiteral("Edit2"), QStringLiteral("Edit3"), QStringLiteral("Edit4"),
                 QStringLiteral("Edit5"), QStringLiteral("txtCap")},
                false);
}

void TForm1::btnTariffeClick()
{
    // Unfiltered while the list is open, so withdrawn tariffs are shown too.
    db::Query *listino = form_DB->Table1;
    listino->setFilter(QString());
    // Set only while the loop runs, and reset before the filter is restored.
    ListinoDaMenu = true;
    // "Avanti" (or a double click) opens the tariff and comes back to the list; "Indietro" ends.
    for (;;) {
        Form2->SceltaEffettuata = false;
        Form2->exec();
        if (!Form2->SceltaEffettuata) break;
        // With an empty list, "Avanti" returns to the list without opening a tariff.
        if (listino->isEmpty()) continue;
        // Form3 opens, and is left, on its first page.
        Form3->PageControl1->setCurrentIndex(0);
        Form3->mostra();
        Form3->PageControl1->setCurrentIndex(0);
    }
    ListinoDaMenu = false;
    // Documents and the calendar pick only tariffs not withdrawn.
    listino->setFilter(QStringLiteral("Annullato = 0"));
    Form2->svuotaCaselle();
}

void TForm1::btnArchivioContabilitaClick()
{
    frmArchivioContabilita->show();
    frmArchivioContabilita->raise();
    frmArchivioContabilita->activateWindow();
}

void TForm1::btnAttivitaChiusuraIvaClick()
{
    // The ChiusuraIvaMensile option selects the monthly list or the other one; if that form is
    // absent, nothing happens.
    TfrmGrigliaContabilitaChiusuraIva *lista = form_DB->TableOpzioni->fieldByName(QStringLiteral("ChiusuraIvaMensile")).asBoolean()
                                                   ? frmGrigliaContabilitaChiusuraIvaMensile
                                                   : frmGrigliaContabilitaChiusuraIva;
    if (lista) lista->apri();
}

void TForm1::btnAttivitaPrimaNotaClick()
{
    // The cash book opens on the current year, taken from the program's clock.
    Form5->impostaElenco(primanota::sqlElencoAnno(ui::Clock::instance().today().year()));
    Form5->BitBtn3Click();
    Form5->show();
    Form5->raise();
    Form5->activateWindow();
}

void TForm1::BitBtn3Click()
{
    // The calendar's search is reset before it opens; TableCalendario is unfiltered after it
    // closes.
    frmGrigliaCalendario->BitBtn3Click();
    frmGrigliaCalendario->exec();
    form_DB->TableCalendario->setFilter(QString());
}

void TForm1::btnIvaClick() { mostraLista(frmGrigliaIva, {}); }

void TForm1::BitBtn5Click() { mostraLista(frmGrigliaEntiSequestratori); }

void TForm1::btnMarcheClick() { mostraLista(frmModelli); }

void TForm1::btnProvinceClick()
{
    mostraLista(frmGrigliaProvince, {QStringLiteral("Edit1"), QStringLiteral("Edit2")}, false);
    // The region choice is reset after the list closes.
    frmGrigliaProvince->impostaRegione(0);
}

void TForm1::btnRepartiClick() { mostraLista(frmReparti); }

void TForm1::btnTipologieClick()
{
    frmArchivioTipologie->show();
    frmArchivioTipologie->raise();
    frmArchivioTipologie->activateWindow();
}

void TForm1::btnUnitaMisuraClick() { mostraLista(frmGrigliaUnitaMisura, {}); }

void TForm1::closeEvent(QCloseEvent *e)
{
    // termina both closes the connection and ends the program; the close is then accepted.
    termina();
    e->accept();
}

bool TForm1::eventFilter(QObject *watched, QEvent *e)
{
    if (auto *b = qobject_cast<QToolButton *>(watched); b && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        // A disabled button ignores Enter, and the key goes on to the normal handling.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && b->isEnabled()) {
            b->animateClick();
            return true;
        }
    }
    if (watched == maskDa && e->type() == QEvent::FocusOut) maskDaExit();
    if (watched == Memo1) {
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
            QPalette p = Memo1->palette();
            // Cyan while Memo1 has focus, white once it loses it.
            p.setColor(QPalette::Base, e->type() == QEvent::FocusIn ? QColor(0, 255, 255) : QColor(Qt::white));
            Memo1->setPalette(p);
        } else if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
                focusNextChild();
                return true;
            }
            if (key == Qt::Key_Up) {
                focusPreviousChild();
                return true;
            }
            if (key == Qt::Key_F2) {
                // F2 toggles Button1; Button3 then takes Button1's new visibility, so both are
                // always shown or hidden together.
                Button1->setVisible(!Button1->isVisible());
                Button3->setVisible(!Button1->isHidden());
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void TForm1::btnSequestriClick()
{
    // For management, also after a document editor used the register as a picker.
    frmGrigliaSequestri->ModalitaScelta = false;
    frmGrigliaSequestri->BitBtn3Click();
    frmGrigliaSequestri->exec();
    form_DB->TableSequestri->setFilter(QString());
}

namespace {

// The programs delivered beside this one: nothing is said when one is missing.
void avviaEsterno(const QString &eseguibile, const QStringList &argomenti)
{
    ui::Launcher::instance().start(QDir(ui::Workstation::instance().installFolder()).filePath(eseguibile), argomenti, false);
}

} // namespace

void TForm1::btnEsportazioniClick() { avviaEsterno(QStringLiteral("Esportazioni"), {}); }

// The argument is passed to the external program as it is.
void TForm1::btnFatturaElettronicaClick() { avviaEsterno(QStringLiteral("FatturaElettronicaEstesa"), {QStringLiteral("2")}); }

void TForm1::Button1Click()
{
    // The totals are recalculated only with a connection open; a DbError shows its message and
    // nothing is reloaded.
    if (!form_DB->Connessione.isOpen()) return;
    int righe = 0;
    try {
        righe = vendite::ricalcolaTotaleImponibileRighe(form_DB->Connessione);
    } catch (const db::DbError &e) {
        forms::avvisa(this, e.message(), kCaptionErrore);
        return;
    }
    // The shared row lists show the new totals at once.
    for (db::Query *q : {form_DB->Table4, form_DB->TableNCRighe})
        if (q->isActive() && !q->isEditing()) q->requery();
    forms::avvisa(this, QStringLiteral("Aggiornamento Avvenuto con successo!\nRighe aggiornate: %1").arg(righe),
                  QStringLiteral("Messaggio di avviso"));
}

void TForm1::Button3Click()
{
    if (!form_DB->Connessione.isOpen()) return;
    sequestri::Abbinamento a;
    try {
        a = sequestri::abbinaTarghe(form_DB->Connessione);
    } catch (const db::DbError &e) {
        forms::avvisa(this, e.message(), kCaptionErrore);
        return;
    }
    db::Query *q = form_DB->TableSequestri;
    // The seizures list is reloaded by Id only when it is open and not being edited; the counts
    // then report the two kinds of link.
    if (q->isActive() && !q->isEditing()) common::RicaricaDataset(*q, QStringLiteral("Id"));
    forms::avvisa(this,
                  QStringLiteral("Aggiornamento Avvenuto con successo!\nSequestri collegati a un preventivo: %1\n"
                                 "Sequestri collegati a una fattura: %2")
                      .arg(a.preventivi)
                      .arg(a.fatture),
                  QStringLiteral("Informazione"));
}

// The staff list: every employee while it is open (withdrawn ones included), then the staff
// lookups of every form again without the withdrawn.
void TForm1::btnPersonaleClick()
{
    // Nothing happens when the staff form was not created.
    if (!frmGrigliaPersonale) return;
    form_DB->TablePersonale->setFilter(QString());
    frmGrigliaPersonale->svuotaRicerca();
    frmGrigliaPersonale->exec();
    form_DB->TablePersonale->setFilter(QStringLiteral("Annullato = false"));
}

// The staff print menu, shown without waiting, centred on the screen.
void TForm1::btnStampePersonaleClick()
{
    if (!frmStampaPersonale) return;
    if (const QScreen *s = screen()) {
        frmStampaPersonale->adjustSize();
        frmStampaPersonale->move(s->availableGeometry().center() - frmStampaPersonale->rect().center());
    }
    frmStampaPersonale->show();
    frmStampaPersonale->raise();
    frmStampaPersonale->activateWindow();
}

void TForm1::btnPreventiviClick()
{
    // Customers unfiltered while the quotes are open; the plate box keeps its text.
    form_DB->Table7->setFilter(QString());
    for (QLineEdit *e : {frmGrigliaPreventivi->Edit1, frmGrigliaPreventivi->Edit2,
                         static_cast<QLineEdit *>(frmGrigliaPreventivi->maskDaData),
                         static_cast<QLineEdit *>(frmGrigliaPreventivi->maskAData)})
        e->clear();
    frmGrigliaPreventivi->exec();
    form_DB->Table7->setFilter(QString());
}

void TForm1::btnScadenziarioScadenzeClientiClick()
{
    // Each of the four schedule buttons opens the shared schedule form on its view, or does
    // nothing when that form is absent.
    if (frmScadenziario) frmScadenziario->mostraVista(scadenziario::Vista::ScadenzeClienti);
}

void TForm1::btnScadenziarioPagamentiClientiClick()
{
    if (frmScadenziario) frmScadenziario->mostraVista(scadenziario::Vista::PagamentiClienti);
}

void TForm1::btnScadenziarioScadenzeFornitoriClick()
{
    if (frmScadenziario) frmScadenziario->mostraVista(scadenziario::Vista::ScadenzeFornitori);
}

void TForm1::btnScadenziarioPagamentiFornitoriClick()
{
    if (frmScadenziario) frmScadenziario->mostraVista(scadenziario::Vista::PagamentiFornitori);
}

#include "moc_Frm1.cpp"
