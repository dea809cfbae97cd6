/*
 * Keeps a report's laid-out pages on disk so that only the page being shown or printed is held in
 * memory. append packs each page with QDataStream, compresses it and writes it at the end of a
 * temporary file that has no name, then records where it starts; images stay in memory and the
 * pages refer to them by index. page looks up a page's offset, reads it back, rebuilds its items
 * and fills its page-number item once its document's page count is known. finish flushes the file
 * and marks the report complete. Any failure to write or reread a page throws a ReportError in
 * Italian that names the temporary folder.
 */
#include "Spool.h"

#include <QDataStream>
#include <QDir>
#include <QFont>
#include <QHash>
#include <QTemporaryFile>

namespace stampa {

namespace {

// Colours are stored as 64-bit RGBA, so all 16 bits of each channel come back; readColor reads the
// same single quint64.
void writeColor(QDataStream &s, const QColor &c) { s << quint64(c.rgba64()); }

QColor readColor(QDataStream &s)
{
    quint64 v = 0;
    s >> v;
    return QColor::fromRgba64(QRgba64::fromRgba64(v));
}

} // namespace

namespace {

// The folder named, even when it is not there (Qt then gives none).
QString tempFolder()
{
    const QString path = QDir::tempPath();
    return QDir::toNativeSeparators(path.isEmpty() ? qEnvironmentVariable("TMPDIR") : path);
}

} // namespace

PageSpool::PageSpool(const QRectF &paper, const QRectF &paintRect, int dpi)
    : m_paper(paper), m_paintRect(paintRect), m_dpi(dpi)
{
    // Without a temporary path there is nowhere to put the pages, so refused throws before any
    // file is created.
    if (QDir::tempPath().isEmpty()) refused();
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("pellavantoria-anteprima-XXXXXX")));
    // Auto-remove is off so the file outlives this QTemporaryFile, and m_file can reopen it by
    // name below.
    file.setAutoRemove(false);
    if (!file.open()) refused();
    const QString name = file.fileName();
    file.close();
    m_file.setFileName(name);
    // Unbuffered: a page the disk refuses is known at once.
    const bool opened = m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    // Nameless from now on: nothing is left behind, even when the program is ended mid-way.
    QFile::remove(name);
    if (!opened) refused();
}

PageSpool::~PageSpool() = default;

void PageSpool::refused() const
{
    throw ReportError(QStringLiteral("Impossibile preparare l'anteprima: le sue pagine non si possono scrivere nella cartella "
                                     "temporanea %1 (disco pieno o non scrivibile).\n"
                                     "Liberare spazio sul disco e riprovare, oppure esportare il report in PDF.")
                          .arg(tempFolder()));
}

// Each new image is compared by value with those already kept, so a logo repeated on every page is
// stored once and each page holds only its index.
quint16 PageSpool::imageIndex(const QImage &image)
{
    for (size_t i = 0; i < m_images.size(); ++i)
        if (m_images[i] == image) return quint16(i);
    m_images.push_back(image);
    return quint16(m_images.size() - 1);
}

void PageSpool::append(const Page &page)
{
    // The page's fonts go with it, each once: kept aside for the whole report, the many sizes an
    // amount is shrunk to would hold their font engines as long as the preview lives.
    std::vector<QFont> fonts;
    QHash<QString, quint32> fontKeys;
    const auto fontIndex = [&](const QFont &font) {
        // Two fonts share one table entry only when both their key and their style strategy match.
        const QString key = font.key() + u'/' + QString::number(int(font.styleStrategy()));
        const auto it = fontKeys.constFind(key);
        if (it != fontKeys.cend()) return *it;
        fonts.push_back(font);
        return *fontKeys.insert(key, quint32(fonts.size() - 1));
    };
    QByteArray items;
    {
        QDataStream s(&items, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_6_0);
        // The page header: the index of the page-number item, its number within the document, and
        // the document's index; page reads them back in this order.
        s << qint32(page.pageNumberItem) << qint32(page.numberInDocument) << qint32(page.document);
        s << quint32(page.items.size());
        for (const PageItem &i : page.items) {
            // Each item is its kind and rectangle followed by the fields of that kind; page reads
            // them back field by field in the same order.
            s << quint8(i.kind) << i.rect.x() << i.rect.y() << i.rect.width() << i.rect.height();
            switch (i.kind) {
            case PageItem::Text:
                s << i.text.toUtf8() << fontIndex(i.font) << qint32(i.align);
                writeColor(s, i.color);
                break;
            case PageItem::Line:
                writeColor(s, i.color);
                s << i.pen;
                break;
            case PageItem::Rect:
                writeColor(s, i.color);
                s << i.pen << quint8(i.fill.isValid());
                if (i.fill.isValid()) writeColor(s, i.fill);
                break;
            case PageItem::Image: s << imageIndex(i.image); break;
            }
        }
    }
    QByteArray bytes;
    {
        QDataStream s(&bytes, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_6_0);
        // The font table comes first, so that a reader has every font in hand before any item
        // refers to one by index.
        s << quint32(fonts.size());
        for (const QFont &f : fonts) s << f;
        s << items;
    }
    // A page's items repeat their colours and much of their text: packed, the spool of a long
    // report takes a fraction of the disk.
    bytes = qCompress(bytes, 1);
    // A reread from page moves the file position, so each write first seeks back to m_end, the end
    // of the last page written.
    if (m_file.pos() != m_end && !m_file.seek(m_end)) refused();
    if (m_file.write(bytes) != bytes.size()) refused();
    if (page.pageNumberItem >= 0)
        while (int(m_documents.size()) <= page.document) m_documents.push_back(count());
    // The offset is recorded before m_end moves on, so it is this page's start.
    m_offsets.push_back(m_end);
    m_end += bytes.size();
}

void PageSpool::finish()
{
    if (!m_file.flush()) refused();
    // After this the last document's page count becomes known.
    m_finished = true;
}

Page PageSpool::page(int index, Conteggio senzaConteggio) const
{
    Page page;
    // An index out of range gives an empty Page rather than an error.
    if (index < 0 || index >= count()) return page;
    const qint64 start = m_offsets[size_t(index)];
    // A page runs up to the next page's offset, or up to m_end for the last page.
    const qint64 end = index + 1 < count() ? m_offsets[size_t(index) + 1] : m_end;
    QByteArray bytes;
    if (m_file.seek(start)) bytes = m_file.read(end - start);
    if (bytes.size() != end - start)
        throw ReportError(QStringLiteral("Impossibile rileggere la pagina %1 dell'anteprima dalla cartella temporanea %2.\n"
                                         "Chiudere l'anteprima e riprovare, oppure esportare il report in PDF.")
                              .arg(testoNumeroPagine(index + 1), tempFolder()));
    bytes = qUncompress(bytes);
    QDataStream head(bytes);
    head.setVersion(QDataStream::Qt_6_0);
    quint32 fontCount = 0;
    head >> fontCount;
    std::vector<QFont> fonts(fontCount);
    for (QFont &f : fonts) head >> f;
    QByteArray items;
    head >> items;
    QDataStream s(items);
    s.setVersion(QDataStream::Qt_6_0);
    qint32 pageNumberItem = -1, numberInDocument = 0, document = 0;
    s >> pageNumberItem >> numberInDocument >> document;
    page.pageNumberItem = pageNumberItem;
    page.numberInDocument = numberInDocument;
    page.document = document;
    quint32 n = 0;
    s >> n;
    page.items.reserve(n);
    for (quint32 k = 0; k < n; ++k) {
        PageItem i;
        quint8 kind = 0;
        double x = 0, y = 0, w = 0, h = 0;
        s >> kind >> x >> y >> w >> h;
        i.kind = PageItem::Kind(kind);
        i.rect = QRectF(x, y, w, h);
        switch (i.kind) {
        case PageItem::Text: {
            QByteArray text;
            quint32 font = 0;
            qint32 align = 0;
            s >> text >> font >> align;
            i.text = QString::fromUtf8(text);
            i.font = fonts.at(font);
            i.align = align;
            i.color = readColor(s);
            break;
        }
        case PageItem::Line:
            i.color = readColor(s);
            s >> i.pen;
            break;
        case PageItem::Rect: {
            i.color = readColor(s);
            quint8 fill = 0;
            s >> i.pen >> fill;
            if (fill) i.fill = readColor(s);
            break;
        }
        case PageItem::Image: {
            quint16 image = 0;
            s >> image;
            i.image = m_images.at(image);
            break;
        }
        }
        page.items.push_back(std::move(i));
    }
    if (page.pageNumberItem >= 0 && size_t(page.pageNumberItem) < page.items.size()) {
        // A document's pages are all there once the next one began, or the report ended.
        const size_t d = size_t(page.document);
        int pages = 0;
        // Example: with m_documents {0, 3} and 5 pages written, document 0 has 3 pages; document 1
        // has 5−3=2 once finish has run, and 0 before that.
        if (d + 1 < m_documents.size()) pages = m_documents[d + 1] - m_documents[d];
        else if (m_finished && d < m_documents.size()) pages = count() - m_documents[d];
        // While the count is still 0, SoloNumero prints the page's number alone; otherwise
        // testoPagina receives the count, even when it is 0.
        page.items[size_t(page.pageNumberItem)].text = pages == 0 && senzaConteggio == Conteggio::SoloNumero
                                                           ? testoPaginaSenzaConteggio(page.numberInDocument)
                                                           : testoPagina(page.numberInDocument, pages);
    }
    return page;
}

} // namespace stampa
