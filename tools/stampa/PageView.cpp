/*
 * A scroll area that stacks the spool's pages in slots of page height plus Gap, so 0-based page i
 * starts at Gap + i*slot() and the vertical scroll value is the offset into that stack. Each paint
 * draws only the slots that cross the view. It takes each page from a cache of rendered images,
 * most recently used first, and paints a page too large to keep straight onto the screen. m_scale
 * is screen pixels per spool pixel; a fit mode recomputes it on every resize. The current page is
 * worked out again from the scroll position after each scroll and announced through
 * currentPageChanged.
 */
#include "PageView.h"

#include "Spool.h"
#include "widgets/Seams.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace stampa {

namespace {

constexpr double MinZoom = 0.1, MaxZoom = 5.0, ZoomStep = 1.25;
// Pages kept painted for scrolling back and forth: a few screens' worth. A page larger than
// that (zoomed far in) is painted straight on the screen instead.
constexpr qsizetype CacheBytes = 32 * 1024 * 1024, PageBytes = 16 * 1024 * 1024;

} // namespace

PageView::PageView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

void PageView::setSpool(const PageSpool *spool, QPaintDevice *device)
{
    m_spool = spool;
    m_device = device;
    // Cached images belong to the previous spool; m_failed is cleared so that the new spool's
    // first failure is told.
    m_cache.clear();
    m_failed = false;
    m_current = 0;
    m_countedDocuments = spool ? spool->countedDocuments() : 0;
    // Sets the scale from the fit mode (width by default); with no spool it does nothing.
    applyFit();
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    updateCurrent();
    viewport()->update();
}

void PageView::replaceSpool(const PageSpool *spool)
{
    // Saved before the range changes, then restored; the scroll bar clamps them to the new range.
    const int top = verticalScrollBar()->value(), left = horizontalScrollBar()->value();
    m_spool = spool;
    m_cache.clear();
    m_failed = false;
    m_countedDocuments = spool ? spool->countedDocuments() : 0;
    updateScrollBars();
    verticalScrollBar()->setValue(top);
    horizontalScrollBar()->setValue(left);
    updateCurrent();
    viewport()->update();
}

void PageView::pagesAdded()
{
    if (!m_spool) return;
    // Pages painted before their document was counted say "Pagina 2 di ...": painted again.
    if (m_spool->countedDocuments() != m_countedDocuments) {
        m_countedDocuments = m_spool->countedDocuments();
        m_cache.clear();
    }
    // The old maximum: new pages may only raise it.
    const int before = verticalScrollBar()->maximum();
    updateScrollBars();
    if (m_current == 0) updateCurrent();
    // Painted again only when a new page may be in view: at the end of the pages, or all redone.
    const int bottom = verticalScrollBar()->value() + viewport()->height();
    // The old stack ended at before + view height; the view is repainted when its bottom reaches
    // into the last old slot, where new pages appear.
    if (m_cache.empty() || bottom >= before + viewport()->height() - slot()) viewport()->update();
}

int PageView::pageCount() const { return m_spool ? m_spool->count() : 0; }

int PageView::currentPage() const { return m_current; }

int PageView::lastVisiblePage() const
{
    if (pageCount() == 0) return 0;
    // Example: slot 1000, scroll 1500, view 800 give 2300 / 1000 + 1 = page 3.
    return std::clamp((verticalScrollBar()->value() + viewport()->height()) / slot() + 1, 1, pageCount());
}

// The spool counts pages from 0.
Page PageView::page(int page) const { return m_spool ? m_spool->page(page - 1) : Page{}; }

double PageView::zoom() const
{
    // Example: spool at 600 dpi, screen at 96, scale 0.16 give zoom 1.0.
    return m_spool ? m_scale * m_spool->dpi() / logicalDpiY() : 1.0;
}

QSize PageView::pageSize() const
{
    if (!m_spool) return QSize(0, 0);
    // At least 1 pixel each way, so images and rectangles are never empty at the smallest scale.
    return QSize(std::max(1, int(std::lround(m_spool->paper().width() * m_scale))),
                 std::max(1, int(std::lround(m_spool->paper().height() * m_scale))));
}

void PageView::setCurrentPage(int page)
{
    if (pageCount() == 0) return;
    page = std::clamp(page, 1, pageCount());
    // The slot's top goes to the top of the view. Changing the value calls scrollContentsBy, which
    // may already have chosen a later page.
    verticalScrollBar()->setValue((page - 1) * slot());
    // At the end of the scroll the last pages may all be in view: the one asked for is current.
    if (m_current != page) {
        m_current = page;
        emit currentPageChanged(page);
    }
}

void PageView::setScale(double scale)
{
    if (!m_spool) return;
    const int page = m_current;
    // The fraction of a slot scrolled past the current page's top. Example: slot 1000, scroll
    // 2300, page 3 give 0.3; at a new slot of 500 the scroll becomes 1000 + 150 = 1150.
    const double within = page > 0 ? double(verticalScrollBar()->value() - (page - 1) * slot()) / slot() : 0;
    m_scale = scale;
    // The cached images are at the old scale.
    m_cache.clear();
    updateScrollBars();
    // The same place of the same page stays at the top of the view.
    if (page > 0) verticalScrollBar()->setValue((page - 1) * slot() + int(std::lround(within * slot())));
    updateCurrent();
    viewport()->update();
}

void PageView::zoomIn()
{
    m_fit = Fit::None;
    // The new zoom is converted back into screen pixels per spool pixel. Example: 4.5 * 1.25 =
    // 5.625 is clamped to 5.0. Fit::None keeps the zoom when the window is resized.
    setScale(std::clamp(zoom() * ZoomStep, MinZoom, MaxZoom) * logicalDpiY() / (m_spool ? m_spool->dpi() : 1));
}

void PageView::zoomOut()
{
    m_fit = Fit::None;
    setScale(std::clamp(zoom() / ZoomStep, MinZoom, MaxZoom) * logicalDpiY() / (m_spool ? m_spool->dpi() : 1));
}

void PageView::fitToWidth()
{
    m_fit = Fit::Width;
    applyFit();
}

void PageView::fitInView()
{
    m_fit = Fit::Page;
    applyFit();
}

void PageView::applyFit()
{
    if (!m_spool || m_fit == Fit::None) return;
    const QSizeF paper = m_spool->paper().size();
    // A Gap on each side; max(1, ...) keeps the scale positive in a collapsed viewport.
    const QSize room = viewport()->size() - QSize(2 * Gap, 2 * Gap);
    double scale = std::max(1.0, double(room.width())) / paper.width();
    // The whole page takes the smaller of the width and height ratios. Example: width ratio 0.197
    // and height ratio 0.0998 give 0.0998.
    if (m_fit == Fit::Page) scale = std::min(scale, std::max(1.0, double(room.height())) / paper.height());
    setScale(scale);
}

void PageView::updateScrollBars()
{
    const QSize page = pageSize();
    const QSize view = viewport()->size();
    // Computed in 64 bits, since many tall slots can exceed an int, then clamped to INT_MAX.
    const qint64 height = qint64(pageCount()) * slot() + Gap;
    verticalScrollBar()->setRange(0, int(std::clamp<qint64>(height - view.height(), 0, INT_MAX)));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(std::max(20, page.height() / 20));
    horizontalScrollBar()->setRange(0, std::max(0, page.width() + 2 * Gap - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(std::max(20, page.width() / 20));
}

void PageView::updateCurrent()
{
    int page = 0;
    if (pageCount() > 0) {
        const QScrollBar *bar = verticalScrollBar();
        // At the end of the scroll the last pages can never reach the top, so the last page is
        // current there.
        if (bar->maximum() > 0 && bar->value() == bar->maximum()) {
            page = pageCount();
        } else {
            // The page that fills the upper half of the view.
            const int y = bar->value() + std::min(viewport()->height(), pageSize().height()) / 2;
            page = std::clamp(y / slot() + 1, 1, pageCount());
        }
    }
    if (page == m_current) return;
    m_current = page;
    emit currentPageChanged(page);
}

void PageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // setScale, reached through applyFit, already updates the scroll bars.
    if (m_fit != Fit::None) applyFit();
    else updateScrollBars();
}

// dx and dy are unused: paintEvent places every page from the scroll values, so the whole viewport
// is repainted.
void PageView::scrollContentsBy(int, int)
{
    updateCurrent();
    viewport()->update();
}

void PageView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown: setCurrentPage(m_current + 1); break;
    case Qt::Key_PageUp: setCurrentPage(m_current - 1); break;
    case Qt::Key_Home: setCurrentPage(1); break;
    case Qt::Key_End:
        setCurrentPage(pageCount());
        // After setCurrentPage, because the last page's top may be out of reach; at the maximum,
        // updateCurrent picks the last page.
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        break;
    // Other keys (arrows, wheel) scroll through the base class and are not accepted here.
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

void PageView::paintOn(QPainter &p, const Page &page) const
{
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    p.scale(m_scale, m_scale);
    // Moves the origin to the printable area's corner relative to the paper's, so the page lands
    // where it would on the printer's sheet.
    p.translate(m_spool->paintRect().topLeft() - m_spool->paper().topLeft());
    paintPage(p, page, m_device);
}

QImage PageView::rendered(int index)
{
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        if (it->first != index) continue;
        // A hit moves to the front, so trimming drops the pages least recently used.
        if (it != m_cache.begin()) {
            auto hit = std::move(*it);
            m_cache.erase(it);
            m_cache.push_front(std::move(hit));
        }
        return m_cache.front().second;
    }
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels for high-DPI screens; the pixel ratio set on the image makes it draw
    // at its logical size.
    const QSize size = pageSize() * ratio;
    if (qint64(size.width()) * size.height() * 4 > PageBytes) return QImage();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    const Page page = m_spool->page(index);
    // Filled white before painting, since the format has an alpha channel.
    image.fill(Qt::white);
    {
        QPainter p(&image);
        paintOn(p, page);
    }
    m_cache.emplace_front(index, image);
    qsizetype bytes = 0;
    // Sums from the newest entry; the first entry that takes the total past CacheBytes, and every
    // older one, are dropped. The new image is at most PageBytes, which is less than CacheBytes,
    // so it is always kept.
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        bytes += it->second.sizeInBytes();
        if (bytes > CacheBytes) {
            m_cache.erase(it, m_cache.end());
            break;
        }
    }
    return image;
}

void PageView::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    if (pageCount() == 0) return;
    const QSize size = pageSize();
    const QSize view = viewport()->size();
    // Centred when the page and its gaps fit across the view; otherwise moved by the horizontal
    // scroll.
    const int x = size.width() + 2 * Gap <= view.width() ? (view.width() - size.width()) / 2 : Gap - horizontalScrollBar()->value();
    const int top = verticalScrollBar()->value();
    // The first and last slots that cross the view, clamped to the pages there are.
    const int first = std::max(0, top / slot());
    const int last = std::min(pageCount() - 1, (top + view.height()) / slot());
    for (int i = first; i <= last; ++i) {
        const QRect r(QPoint(x, Gap + i * slot() - top), size);
        if (!r.intersects(event->rect())) continue;
        // A shadow 3 pixels down and to the right.
        p.fillRect(r.translated(3, 3), QColor(0, 0, 0, 70));
        p.fillRect(r, Qt::white);
        try {
            const QImage image = rendered(i);
            if (!image.isNull()) {
                p.drawImage(r.topLeft(), image);
            } else {
                // Too large to keep: painted straight onto the screen, clipped to its rectangle.
                const Page page = m_spool->page(i);
                p.save();
                p.setClipRect(r);
                p.translate(r.topLeft());
                paintOn(p, page);
                p.restore();
            }
        } catch (const ReportError &e) {
            // The reason is drawn in the page's place; m_failed makes the message box appear once
            // for each spool.
            p.setPen(Qt::darkRed);
            p.drawText(r.adjusted(Gap, Gap, -Gap, -Gap), Qt::AlignCenter | Qt::TextWordWrap, e.message());
            if (!m_failed) {
                m_failed = true;
                // Not from within the painting: the message box paints too.
                QTimer::singleShot(0, this, [this, message = e.message()] { ui::showError(message, QStringLiteral("Stampa"), this); });
            }
        }
    }
}

} // namespace stampa

#include "moc_PageView.cpp"
