#pragma once
// The pages of a report laid out for the preview, kept on disk rather than in memory: each page's
// items written compactly to a temporary file as soon as the page is whole, and read back one
// page at a time when it is shown. What stays in memory is where each page starts (8 bytes a
// page) and the few images the pages share, each once (the logo of every document).
// The file has no name from the moment it is made: it goes with the spool, or with the program
// however it ends.
#include "Layout.h"

#include <QFile>
#include <QImage>
#include <QRectF>
#include <algorithm>
#include <vector>

namespace stampa {

class PageSpool {
public:
    // The pages' sheet and printable area in the device's pixels, and its resolution: what the
    // preview draws a page on.
    PageSpool(const QRectF &paper, const QRectF &paintRect, int dpi);
    ~PageSpool();
    PageSpool(const PageSpool &) = delete;
    PageSpool &operator=(const PageSpool &) = delete;

    // Adds the page after the last. Throws ReportError, in Italian, when the disk refuses it.
    void append(const Page &page);
    // Writes out what is still buffered. Throws ReportError as append does.
    void finish();

    int count() const { return int(m_offsets.size()); }
    // True once `finish` was called: every page is there.
    bool finished() const { return m_finished; }
    // The documents whose pages are all there (a report laid out in one pass).
    int countedDocuments() const { return m_finished ? int(m_documents.size()) : std::max(0, int(m_documents.size()) - 1); }
    // The pages that are as they will print: those of the documents whose pages are all there
    // (every page, where none says how many its document has).
    int pagesReady() const { return m_finished || m_documents.empty() ? count() : m_documents.back(); }
    // How a page's footer reads while its document's pages are not all there: "Pagina 2 di ..."
    // on screen, "Pagina 2" on paper.
    enum class Conteggio { InAttesa, SoloNumero };
    // Page `index` (0-based) as it was appended, its footer's "Pagina 2 di 5" with the pages of
    // its document once they are all there (a page laid out before they were counted). Throws
    // ReportError when it cannot be read back.
    Page page(int index, Conteggio senzaConteggio = Conteggio::InAttesa) const;

    const QRectF &paper() const { return m_paper; }
    const QRectF &paintRect() const { return m_paintRect; }
    int dpi() const { return m_dpi; }

private:
    [[noreturn]] void refused() const;
    quint16 imageIndex(const QImage &image);

    mutable QFile m_file;
    std::vector<qint64> m_offsets;
    qint64 m_end = 0;
    QRectF m_paper, m_paintRect;
    int m_dpi;
    std::vector<QImage> m_images;
    std::vector<int> m_documents; // the first page of each document, when laid out in one pass
    bool m_finished = false;
};

} // namespace stampa
