#pragma once
// The preview's pages, one under the other: only the pages in view are read back from the spool
// and painted, at the current zoom, by the same painting as the printer's, so that the window
// holds a few pages whatever the report's length. PgUp/PgDn move a page, Home/End to the first
// and the last; the wheel and the arrows scroll.
#include "Layout.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <deque>
#include <utility>

class QPaintDevice;

namespace stampa {

class PageSpool;

class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PageView(QWidget *parent = nullptr);

    // Shows the pages of `spool`, laid out for `device` (the texts are measured on it again as
    // they are painted), from the first. Neither is owned; both outlive the view's use of them.
    void setSpool(const PageSpool *spool, QPaintDevice *device);

    // The same report laid out again into `spool` (for the same device): the zoom, the page in
    // view and the place on it stay as the reader left them.
    void replaceSpool(const PageSpool *spool);

    // The spool has more pages, or has them all: they are offered, and those in view painted.
    void pagesAdded();

    int pageCount() const;
    // The page in view (1-based; 0 when there is none).
    int currentPage() const;
    // The last page at least partly in view (1-based; 0 when there is none).
    int lastVisiblePage() const;
    void setCurrentPage(int page);
    // Page `page` (1-based) as it is painted. Throws ReportError when the spool cannot give it.
    Page page(int page) const;
    // 1: the page at its real size on the screen.
    double zoom() const;
    // A page on the screen at the current zoom, in pixels.
    QSize pageSize() const;

public Q_SLOTS:
    void zoomIn();
    void zoomOut();
    void fitToWidth();
    void fitInView();

Q_SIGNALS:
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum class Fit { None, Width, Page };

    void setScale(double scale);
    void applyFit();
    void updateScrollBars();
    void updateCurrent();
    int slot() const { return pageSize().height() + Gap; }
    // The page painted at the current zoom; null when it is too large to keep (it is then
    // painted straight on the screen).
    QImage rendered(int index);
    void paintOn(QPainter &p, const Page &page) const;

    static constexpr int Gap = 12;
    const PageSpool *m_spool = nullptr;
    QPaintDevice *m_device = nullptr;
    double m_scale = 0.1; // screen pixels per device pixel
    Fit m_fit = Fit::Width;
    int m_current = 0;
    std::deque<std::pair<int, QImage>> m_cache;
    bool m_failed = false; // a page could not be read back: said once
    int m_countedDocuments = 0; // of the spool, when its pages were painted
};

} // namespace stampa
