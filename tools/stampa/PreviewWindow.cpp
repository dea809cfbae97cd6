#include "PreviewWindow.h"

#include "Layout.h"
#include "PageView.h"
#include "Progress.h"
#include "Spool.h"
#include "widgets/Seams.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QToolBar>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace stampa {

namespace {
const QString Caption = QStringLiteral("Stampa");
// How often, while the pages are laid out, the new ones are offered and the window answers.
constexpr qint64 IntervalloPagineMs = 50;
// The window was closed while the pages were laid out: the layout stops.
struct Chiusa {};
} // namespace

// The current reporter while the window shows the pages laid out so far.
class PreviewWindow::Impaginazione : public Avanzamento {
public:
    explicit Impaginazione(PreviewWindow &w) : m_window(w), m_corrente(this) { m_window.inCorso(true); }
    ~Impaginazione() override { m_window.inCorso(false); }
    void passo(Fase, qint64 fatti, qint64 totale, qint64 pagine) override
    {
        m_window.m_fatti = fatti;
        m_window.m_totale = totale;
        m_window.avanza(fatti, totale, pagine);
    }
    // While the archive works out the figures after the first page: the window answers a few
    // times a second, and the statement stops on "Annulla" or when the window is closed.
    std::function<bool()> interruzione() override
    {
        return [this] {
            PreviewWindow &w = m_window;
            if (!w.m_lastStep.isValid() || w.m_lastStep.elapsed() >= IntervalloPagineMs) {
                w.m_lastStep.start();
                QApplication::processEvents();
            }
            return w.m_annullata || !w.isVisible();
        };
    }

private:
    PreviewWindow &m_window;
    AvanzamentoCorrente m_corrente;
};

PreviewWindow::PreviewWindow(const Request &request, const Template &portrait, const ReportData &data,
                             const QString &installFolder, QWidget *parent)
    : QDialog(parent), m_request(request), m_portrait(portrait), m_data(data), m_installFolder(installFolder)
{
    // Rows read as they come are not here yet: their first row titles the window when it comes.
    if (!m_data.main.columns.isEmpty()) {
        m_titolo = reportTitle(m_portrait, m_data);
        setWindowTitle(QStringLiteral("Anteprima di stampa - ") + m_titolo);
    }
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    fitScreen();

    setupDevice(&m_printer, m_portrait);
    m_view = new PageView(this);
    m_pageNumber = new QLabel(this);
    m_pageNumber->setContentsMargins(8, 0, 8, 0);
    connect(m_view, &PageView::currentPageChanged, this, &PreviewWindow::showPageNumber);

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(QStringLiteral("Stampa"), this, &PreviewWindow::print);
    bar->addAction(QStringLiteral("Salva PDF"), this, &PreviewWindow::savePdf);
    bar->addSeparator();
    // Labels and a few others name the same file twice: nothing to switch to.
    const bool hasLandscape = !m_request.reportLandscape.isEmpty()
                           && QFileInfo(m_request.reportLandscape).fileName().compare(QFileInfo(m_request.report).fileName(),
                                                                                      Qt::CaseInsensitive) != 0;
    if (hasLandscape) {
        m_landscapeAction = bar->addAction(QStringLiteral("Orizzontale"));
        m_landscapeAction->setCheckable(true);
        connect(m_landscapeAction, &QAction::toggled, this, &PreviewWindow::setLandscape);
        m_wholeReport << m_landscapeAction;
        bar->addSeparator();
    }
    bar->addAction(QStringLiteral("Zoom +"), m_view, &PageView::zoomIn);
    bar->addAction(QStringLiteral("Zoom -"), m_view, &PageView::zoomOut);
    bar->addAction(QStringLiteral("Larghezza pagina"), m_view, &PageView::fitToWidth);
    bar->addAction(QStringLiteral("Pagina intera"), m_view, &PageView::fitInView);
    bar->addSeparator();
    bar->addWidget(m_pageNumber);
    bar->addSeparator();
    bar->addAction(QStringLiteral("Chiudi"), this, &QDialog::accept);

    // Under the pages, only while they are laid out: how far they are, and "Annulla".
    m_progressBar = new QWidget(this);
    auto *progressLayout = new QHBoxLayout(m_progressBar);
    progressLayout->setContentsMargins(8, 4, 8, 4);
    m_progress = new QLabel(m_progressBar);
    m_progress->setObjectName(QStringLiteral("avanzamento"));
    m_cancel = new QPushButton(QStringLiteral("Annulla"), m_progressBar);
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &PreviewWindow::annulla);
    progressLayout->addWidget(m_progress, 1);
    progressLayout->addWidget(m_cancel);
    m_progressBar->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_progressBar);
    m_view->setFocus();
    escSoloSePremuto(this);
}

// The view lets go of the spool before it goes.
PreviewWindow::~PreviewWindow()
{
    const QSignalBlocker block(m_view);
    m_view->setSpool(nullptr, nullptr);
}

// A page's width at a readable size, but never more than the screen it opens on, with room for
// the window's frame and title bar (a 1366x768 laptop, a panel at the bottom).
void PreviewWindow::fitScreen()
{
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) {
        resize(1000, 860);
        return;
    }
    const QRect area = s->availableGeometry();
    const QSize frame(16, 48);
    resize(QSize(1000, 860).boundedTo(area.size() - frame));
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height() - frame.height()) / 2);
}

std::unique_ptr<PageSpool> PreviewWindow::newSpool()
{
    setupDevice(&m_printer, current());
    const int dpi = m_printer.logicalDpiY();
    const QPageLayout page = m_printer.pageLayout();
    return std::make_unique<PageSpool>(page.fullRectPixels(dpi), page.paintRectPixels(dpi), dpi);
}

void PreviewWindow::rifai()
{
    // A spool laid out again before it caught up with the one in view is not shown at all.
    if (!m_inVista && m_spool && m_spool->count() > 0) m_inVista = std::move(m_spool);
    m_spool = newSpool();
    if (!m_inVista) m_view->setSpool(m_spool.get(), &m_printer);
}

void PreviewWindow::raggiunta()
{
    if (!m_inVista || (!m_spool->finished() && m_spool->count() < m_view->lastVisiblePage())) return;
    m_view->replaceSpool(m_spool.get());
    m_inVista.reset();
}

std::unique_ptr<PageSpool> PreviewWindow::layOut()
{
    auto spool = newSpool();
    layoutPages(current(), m_data, &m_printer, [&](const Page &p, int, int) { spool->append(p); });
    spool->finish();
    return spool;
}

bool PreviewWindow::prepare(const std::function<void()> &mostrata, const std::function<void()> &fine)
{
    m_fine = fine;
    std::unique_ptr<Impaginazione> impaginazione;
    try {
        m_spool = newSpool();
        m_view->setSpool(m_spool.get(), &m_printer);
        const PageSink sink = [&](const Page &p, int, int) {
            m_spool->append(p);
            raggiunta();
            if (impaginazione) {
                // Each new page is offered at once: the user may be waiting for it.
                m_lastStep.invalidate();
                avanza(m_fatti, m_totale, m_spool->count());
                return;
            }
            // The first page is whole: the window opens on it, and tells how far the rest are.
            if (mostrata) mostrata();
            impaginazione = std::make_unique<Impaginazione>(*this);
            m_view->pagesAdded();
            showPageNumber(m_view->currentPage());
            show();
            m_lastStep.invalidate();
            avanza(0, 0, 1);
        };
        if (m_fonte.apri) layOutStream(sink);
        else layoutPages(current(), m_data, &m_printer, sink);
        m_spool->finish();
        raggiunta();
        // What was asked meanwhile, done before the window goes on as a plain preview.
        impaginazione.reset();
        esegui();
    } catch (const Annullata &) {
        // On the progress window or on this one.
        impaginazione.reset();
        m_annullata = true;
        hide();
        return false;
    } catch (const Chiusa &) {
        return false;
    } catch (...) {
        // The pages cannot be laid out: the window goes with the reason.
        impaginazione.reset();
        hide();
        throw;
    }
    impaginazione.reset();
    m_view->pagesAdded();
    showPageNumber(m_view->currentPage());
    // Closed while what was asked meanwhile was being done: not shown again.
    return isVisible();
}

void PreviewWindow::setFonte(Fonte fonte, ReportData *data)
{
    m_fonte = std::move(fonte);
    m_daLeggere = data;
}

void PreviewWindow::layOutStream(const PageSink &sink)
{
    const auto intera = [&] {
        m_fonte.leggiTutte(*m_daLeggere);
        m_fonte = {};
        // The first page shown before the figures goes with the rest.
        if (m_spool->count() > 0) rifai();
        layoutPages(current(), m_data, &m_printer, sink);
    };
    std::optional<Larghezze> note;
    // The first page is shown before the archive is asked for its figures, sized by the first
    // rows (a pass over millions of rows would keep an office's two processors busy for
    // seconds); the pages are then laid out from the first again with the figures, that page
    // the same unless a later row or total is wider.
    std::unique_ptr<RigheInArrivo> prime = m_fonte.apri();
    m_titolo = reportTitle(m_portrait, m_data, prime->rows());
    setWindowTitle(QStringLiteral("Anteprima di stampa - ") + m_titolo);
    const bool provvisoria = primaPagina(current(), m_data, *prime, &m_printer, sink);
    for (int volta = 0;; ++volta) {
        // The rows keep giving wider values (or the archive's rows keep changing under the
        // layout): the report is read whole.
        if (volta == 4) return intera();
        Anticipo anticipo;
        std::unique_ptr<RigheInArrivo> righe = std::move(prime);
        try {
            // The rows' own read opened while the archive works out the figures.
            if (!note) anticipo = m_fonte.anticipo(righe ? std::function<void()>() : [&] { righe = m_fonte.apri(); });
        } catch (const ReportError &) {
            // The archive cannot sum the query's rows (a name it reads otherwise): read whole,
            // the way every report was.
            righe.reset();
            return intera();
        } catch (const Annullata &) {
            // While the window showed the first page: closed, or "Annulla" pressed there.
            if (provvisoria && !m_annullata && !isVisible()) throw Chiusa{};
            if (provvisoria && m_fine) m_fine();
            throw;
        }
        if (!righe) righe = m_fonte.apri();
        if (volta == 0 && provvisoria) rifai();
        Larghezze trovate;
        bool giuste = true;
        layoutStream(current(), m_data, *righe, note ? nullptr : &anticipo, note ? &*note : nullptr, &m_printer, sink, &trovate,
                     &giuste);
        if (giuste) return;
        // A wider value or another total than the archive said: the pages again, sized by what
        // the rows gave.
        note = trovate;
        rifai();
    }
}

bool PreviewWindow::righeIntere()
{
    if (!m_fonte.leggiTutte) return true;
    try {
        FinestraAvanzamento finestra;
        m_fonte.leggiTutte(*m_daLeggere);
    } catch (const ReportError &e) {
        ui::showError(e.message(), Caption, this);
        return false;
    } catch (const Annullata &) {
        return false;
    }
    m_fonte = {};
    return true;
}

void PreviewWindow::inCorso(bool inCorso)
{
    m_inCorso = inCorso;
    m_progressBar->setVisible(inCorso);
    for (QAction *a : std::as_const(m_wholeReport)) a->setEnabled(!inCorso);
    if (inCorso) {
        m_annullata = false;
        m_cancel->setEnabled(true);
        m_testoAvanzamento = QStringLiteral("Impaginazione in corso...");
        m_progress->setText(m_testoAvanzamento + attesa());
    }
}

void PreviewWindow::avanza(qint64 fatti, qint64 totale, qint64 pagine)
{
    if (m_lastStep.isValid() && m_lastStep.elapsed() < IntervalloPagineMs) return;
    m_lastStep.start();
    if (!m_annullata) {
        const QLocale it(QLocale::Italian, QLocale::Italy);
        m_testoAvanzamento = totale > 0 ? QStringLiteral("Impaginazione in corso: pagina %1, riga %2 di %3")
                                              .arg(testoNumeroPagine(std::max<qint64>(pagine, 1)), it.toString(fatti),
                                                   it.toString(std::max(fatti, totale)))
                                        : QStringLiteral("Impaginazione in corso: pagina %1").arg(testoNumeroPagine(std::max<qint64>(pagine, 1)));
        m_progress->setText(m_testoAvanzamento + attesa());
    }
    m_view->pagesAdded();
    showPageNumber(m_view->currentPage());
    esegui();
    QApplication::processEvents();
    if (m_annullata) {
        if (m_fine) m_fine();
        throw Annullata{};
    }
    if (!isVisible()) throw Chiusa{};
}

void PreviewWindow::annulla()
{
    if (m_annullata) return;
    m_annullata = true;
    m_progress->setText(QStringLiteral("Annullamento in corso..."));
    m_cancel->setEnabled(false);
}

void PreviewWindow::showPageNumber(int page)
{
    // In the words of the pages' own footers. The count is known when the last page is.
    if (!m_spool || !m_spool->finished()) {
        m_pageNumber->setText(testoPagina(page, 0));
        return;
    }
    const int count = m_view->pageCount();
    // As wide as the last page's number from the start: the commands beside it stay where they are.
    m_pageNumber->setText(testoPagina(count, count));
    m_pageNumber->setMinimumWidth(m_pageNumber->sizeHint().width());
    m_pageNumber->setText(testoPagina(page, count));
}

void PreviewWindow::setLandscape(bool landscape)
{
    if (!righeIntere()) {
        const QSignalBlocker block(m_landscapeAction);
        m_landscapeAction->setChecked(!landscape);
        return;
    }
    if (landscape && !m_landscape) {
        try {
            Template t = loadTemplate(findTemplate(m_request.reportLandscape, m_installFolder));
            checkFields(t, m_data);
            m_landscape = t;
        } catch (const ReportError &e) {
            ui::showError(e.message(), Caption, this);
            const QSignalBlocker block(m_landscapeAction);
            m_landscapeAction->setChecked(false);
            return;
        }
    }
    m_useLandscape = landscape;
    std::unique_ptr<PageSpool> spool;
    try {
        FinestraAvanzamento finestra;
        spool = layOut();
    } catch (const ReportError &e) {
        ui::showError(e.message(), Caption, this);
    } catch (const Annullata &) {
        // Stopped: nothing to say.
    }
    if (spool) {
        m_view->setSpool(spool.get(), &m_printer);
        m_spool = std::move(spool);
        showPageNumber(m_view->currentPage());
        return;
    }
    // Stopped or refused: the pages as they were.
    if (m_landscapeAction) {
        const QSignalBlocker block(m_landscapeAction);
        m_landscapeAction->setChecked(!landscape);
    }
    m_useLandscape = !landscape;
    setupDevice(&m_printer, current());
}

void PreviewWindow::print()
{
    if (!ui::Workstation::instance().hasPrinter()) {
        ui::showError(QStringLiteral("Nessuna stampante installata: il report si può salvare in PDF."), Caption, this);
        return;
    }
    Uscita u;
    u.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    u.printer->setDocName(m_titolo.isEmpty() ? reportTitle(current(), m_data) : m_titolo);
    setupDevice(u.printer.get(), current());
    if (m_request.setup) {
        if (!ui::Dialogs::instance().printSetup(this, QStringLiteral("Stampa"), u.printer.get())) return;
        if (u.printer->printRange() == QPrinter::PageRange) {
            u.da = std::max(1, u.printer->fromPage());
            u.a = std::max(u.da, u.printer->toPage());
        }
    }
    accoda(std::move(u));
}

void PreviewWindow::savePdf()
{
    QString name = m_titolo.isEmpty() ? reportTitle(current(), m_data) : m_titolo;
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("-"));
    QString path = ui::Dialogs::instance().saveFile(this, QStringLiteral("Salva PDF"), QDir::home().filePath(name + QStringLiteral(".pdf")),
                                                    QStringLiteral("Documenti PDF (*.pdf)"));
    if (path.isEmpty()) return;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    Uscita u;
    u.file = path;
    accoda(std::move(u));
}

void PreviewWindow::accoda(Uscita uscita)
{
    m_uscite.push_back(std::move(uscita));
    // While the pages are laid out (this may be heard while the archive works out its figures,
    // from within its statement) it is done at the layout's next step; said at once.
    if (!m_inCorso) esegui();
    else if (!m_annullata) m_progress->setText(m_testoAvanzamento + attesa());
}

QString PreviewWindow::attesa() const
{
    if (m_uscite.empty()) return QString();
    const Uscita &u = m_uscite.front();
    if (!u.printer) return QStringLiteral(" - il PDF sarà salvato appena l'ultima pagina è pronta");
    if (u.a > 0) return QStringLiteral(" - la stampa partirà appena la pagina %1 è pronta").arg(testoNumeroPagine(u.a));
    return QStringLiteral(" - la stampa partirà appena l'ultima pagina è pronta");
}

void PreviewWindow::esegui()
{
    // Not again from within what is being done.
    if (m_inUscita) return;
    if (!m_spool) {
        // A window shown without its pages laid out first: they are laid out now.
        try {
            FinestraAvanzamento finestra;
            m_spool = layOut();
            m_view->setSpool(m_spool.get(), &m_printer);
        } catch (const ReportError &e) {
            m_uscite.clear();
            ui::showError(e.message(), Caption, this);
            return;
        } catch (const Annullata &) {
            m_uscite.clear();
            return;
        }
    }
    // A report of several documents prints a range once the documents of its pages are counted
    // (each is short: "Pagina 1 di 2" on paper); a listing, one document, once the range's last
    // page is laid out, each page with its number alone: its count would keep the first pages
    // waiting for the last.
    const bool unDocumento = current().documentBy.isEmpty();
    while (!m_uscite.empty()) {
        const Uscita &u = m_uscite.front();
        if (!m_spool->finished() && (u.a == 0 || (unDocumento ? m_spool->count() : m_spool->pagesReady()) < u.a)) return;
        const Uscita fatta = std::move(m_uscite.front());
        m_uscite.pop_front();
        m_inUscita = true;
        scrivi(fatta);
        m_inUscita = false;
    }
}

void PreviewWindow::scrivi(const Uscita &u)
{
    const int a = u.a > 0 ? std::min(u.a, m_spool->count()) : m_spool->count();
    if (u.da > a) {
        ui::showError(QStringLiteral("Le pagine da stampare non ci sono: il report ha %1 pagine.").arg(testoNumeroPagine(m_spool->count())),
                      Caption, this);
        return;
    }
    try {
        FinestraAvanzamento finestra;
        if (u.printer) {
            paintPages(u.printer.get(), u.printer.get(), u.da, a);
            return;
        }
        QString error;
        const QString titolo = m_titolo.isEmpty() ? reportTitle(current(), m_data) : m_titolo;
        if (!writePdfWith(current(), titolo, u.file, [&](QPagedPaintDevice *pdf) { paintPages(pdf, nullptr, u.da, a); }, &error))
            ui::showError(error, Caption, this);
    } catch (const ReportError &e) {
        ui::showError(e.message(), Caption, this);
    } catch (const Annullata &) {
        // Stopped: a printer's job given up, the file written whole or not at all.
    }
}

void PreviewWindow::paintPages(QPagedPaintDevice *device, QPrinter *job, int da, int a)
{
    QPainter p;
    try {
        for (int n = da; n <= a; ++n) {
            avanzamento().passo(Fase::Scrittura, n - da + 1, a - da + 1);
            const Page page = m_spool->page(n - 1, PageSpool::Conteggio::SoloNumero);
            if (!p.isActive()) {
                if (!p.begin(device)) throw ReportError(QStringLiteral("Impossibile avviare la stampa sul dispositivo scelto."));
                p.setRenderHint(QPainter::Antialiasing);
                // The pages were laid out for the preview's printer: drawn at the device's own resolution.
                p.scale(double(device->logicalDpiX()) / m_spool->dpi(), double(device->logicalDpiY()) / m_spool->dpi());
            } else {
                device->newPage();
            }
            paintPage(p, page, &m_printer);
        }
    } catch (const Annullata &) {
        // A printer job given up while it is open: no half report on paper.
        if (job && p.isActive()) job->abort();
        throw;
    }
    if (p.isActive()) p.end();
}

} // namespace stampa

#include "moc_PreviewWindow.cpp"
