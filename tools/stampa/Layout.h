#pragma once
// The one layout engine of every report: it places a template's boxes, tables and labels on
// pages as items (text, lines, rectangles, the logo), measured with the fonts of the device that
// will print them. It runs twice: once counting each document's pages ("Pagina 1 di 3"), then
// handing each page over as soon as it is whole, to be painted and dropped, so that a report
// holds one page at a time whatever its length. The preview lays it out once, the count of each
// document's pages written on them as they are shown.
#include "Flusso.h"
#include "Request.h"
#include "Template.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QPaintDevice;
class QTextLayout;
class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace stampa {

struct PageItem {
    enum Kind { Text, Line, Rect, Image } kind = Text;
    QRectF rect; // a line goes from topLeft to bottomRight
    QString text;
    QFont font;
    int align = Qt::AlignLeft; // horizontal
    QColor color = Qt::black;
    QColor fill; // of a rectangle; invalid: none
    double pen = 0;
    QImage image;
    // A text's lines as the layout broke them when it measured the text, on the device the page is
    // laid out for: painted as they are, not broken again (none: `paintPage` breaks the text).
    // Kept only while the page is handed over; the pages the preview keeps have none.
    std::shared_ptr<const QTextLayout> lines;
};

struct Page {
    std::vector<PageItem> items;
    // Laid out before its document's pages were counted (`layoutPages`): the item of its footer
    // that says "Pagina 2 di 5" (-1: none), the page's number in its document and the document's
    // (0-based). Whoever shows the page writes that text once the count is known (`testoPagina`).
    int pageNumberItem = -1;
    int numberInDocument = 0;
    int document = 0;
};

// A page's number or a count of pages as the report writes it, on its pages and in the preview's
// words beside them: Italian, the thousands grouped ("7.585"), the same on screen and on paper.
QString testoNumeroPagine(qint64 n);
// The footer's "Pagina 2 di 5"; `count` 0 while the document's pages are still being laid out.
// The preview says the page shown with the same words.
QString testoPagina(int number, int count);
// The footer of a page printed before its document's pages were counted: "Pagina 2".
QString testoPaginaSenzaConteggio(int number);

// Sets A4, the template's orientation and the margins on a printer or PDF writer.
void setupDevice(QPagedPaintDevice *device, const Template &t);

// Throws ReportError when the template prints a field that its query does not give.
void checkFields(const Template &t, const ReportData &data);

// A page laid out, its number in the report (1-based) and the report's pages.
using PageSink = std::function<void(const Page &page, int number, int count)>;

// Checks the fields, then lays the report out, giving `sink` each page as soon as it is whole;
// no page is kept. Returns the report's pages. Throws ReportError.
int layoutReport(const Template &t, const ReportData &data, QPagedPaintDevice *device, const PageSink &sink);
// Lays the report out once, giving `sink` each page as soon as it is whole, before the pages of
// its document are counted (the preview shows the first while the rest follow): the count
// `sink` is given is 0 and each page's footer names its place (Page::pageNumberItem). Returns the
// report's pages. Throws ReportError.
int layoutPages(const Template &t, const ReportData &data, QPagedPaintDevice *device, const PageSink &sink);
// The widths that size the main table's columns: of each column, its widest total and its widest
// value without spaces (0: none).
struct Larghezze {
    std::vector<double> totali, valori;
    bool operator==(const Larghezze &) const = default;
};
// `layoutPages` of a report whose main rows come as they are read (`aFlusso`): `data` holds the
// rest (the sub-reports, the company, the parameter). The main table is sized by `note` when given,
// else by what `anticipo` says of the rows. `trovate` receives the widths the rows read gave: when
// they differ from those used (the archive's rows changed meanwhile, or a value the guess missed),
// the pages are not those of a whole read (`giuste` false; past the first value found wider, the
// rows are only measured) and the report must be laid out again with them. Returns the pages
// laid out. Throws ReportError, Annullata.
int layoutStream(const Template &t, const ReportData &data, RigheInArrivo &righe, const Anticipo *anticipo, const Larghezze *note,
                 QPagedPaintDevice *device, const PageSink &sink, Larghezze *trovate, bool *giuste);
// The first page of such a report laid out before the archive's figures are asked, its columns
// sized by its first rows (`anticipoDallePrime`): when no later row or total is wider, the page
// a whole read gives, else the caller lays the report out again once it has the figures (as it
// does when the figures prove wrong). Given to `sink` unless its rows would not fit in those
// read first (then nothing is given). `righe` is left at its first row, its rows read kept.
// Returns whether the page was given. Throws ReportError, Annullata.
bool primaPagina(const Template &t, const ReportData &data, RigheInArrivo &righe, QPagedPaintDevice *device, const PageSink &sink);
// Paints a page laid out for `device` (its texts are measured on it) with `p`, wherever `p` paints.
void paintPage(QPainter &p, const Page &page, QPaintDevice *device);
// Lays the report out and paints it on the device page by page. `job`: a printer's job, given up
// when the user stops the painting ("Annulla").
void printReport(const Template &t, const ReportData &data, QPagedPaintDevice *device, QPrinter *job = nullptr);

// The title with the first row's values ("Fattura n. 12 del 15/03/2026"), or the file name.
QString reportTitle(const Template &t, const ReportData &data);
// The same, its values read from `main` (the rows of a report read as they come).
QString reportTitle(const Template &t, const ReportData &data, const DataSet &main);

// Lays out and writes the PDF; the file appears only when it was written whole.
bool writePdf(const Template &t, const ReportData &data, const QString &path, QString *error);
// Writes the PDF titled `title` whose pages `paint` paints on the writer, set up for `t`; the file
// appears only when it was written whole (false and `error` when it was not). Throws Annullata.
bool writePdfWith(const Template &t, const QString &title, const QString &path, const std::function<void(QPagedPaintDevice *)> &paint,
                  QString *error);

} // namespace stampa
