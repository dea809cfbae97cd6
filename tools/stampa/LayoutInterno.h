#pragma once
// What the rooms of the layout engine (`Layout.h`) share, private to the report program: the
// layout's class and the helpers one room lends another. The rooms: the door (Layout.cpp: the
// fields checked, the layouts run, a page painted, printed or written as PDF), the measuring of
// texts (LayoutTesti.cpp), the documents and their pages (LayoutPagine.cpp: a document's run and
// heading, the items of a page, its footer and its breaks, the blocks in their order, the
// labels), the boxes (LayoutRiquadri.cpp), the tables of rows held whole (LayoutTabelle.cpp:
// columns, lines, groups, totals, details) and the main table of rows as they come
// (LayoutFlusso.cpp).
#include "Fields.h"
#include "Flusso.h"
#include "Layout.h"
#include "Request.h"
#include "Template.h"

#include "common/Decimale.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QPagedPaintDevice;
class QTextLayout;

namespace stampa::interno {

inline const QColor HeaderFill(222, 228, 236);
inline const QColor GroupFill(236, 240, 245);
inline const QColor StripeFill(246, 247, 249);
inline const QColor Grey(95, 95, 95);
inline const QColor RuleColor(150, 150, 150);

inline QFont makeFont(double points, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // No ligatures: "ffi" must stay three letters for whoever searches or copies the PDF.
    f.setStyleStrategy(QFont::PreferNoShaping);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

inline const DataSet &sourceOf(const ReportData &d, Source s)
{
    return s == Source::Sub1 ? d.sub1 : s == Source::Sub2 ? d.sub2 : d.main;
}

// Texts (LayoutTesti.cpp).
double layText(QTextLayout &layout, double width, Qt::Alignment align);
bool unbreakable(const QString &text);
QString forLayout(QString text);

// A layout of rows as they come that found its columns too narrow.
struct Rifare {};

// Lays the report out. Counting (no `sink`): only how many pages each document takes. Else
// every page is handed to `sink` as soon as it is whole, its footer ("Pagina 2 di 5") told by the
// counts, or without them (one pass) left for the reader to complete, and dropped: the layout
// holds one page, whatever the report's length.
class Layouter {
public:
    Layouter(const Template &t, const ReportData &d, QPagedPaintDevice *dev, const std::vector<int> *counts = nullptr,
             const PageSink *sink = nullptr);

    // The pages of each document.
    std::vector<int> run();
    // The one document of a report whose main rows come as they are read (`layoutStream`).
    int runStream(RigheInArrivo &righe, const Anticipo *anticipo, const Larghezze *note, Larghezze *trovate);

private:
    struct Geometry {
        std::vector<double> x, w;
        std::vector<int> align;
    };
    // One block of a VAT summary: the rule's figures and the rows it holds (the first gives the
    // line's other columns, the VAT code's description).
    struct Blocco {
        common::Decimale imponibile, imposta;
        std::vector<int> rows;
    };
    // A group of a table's rows: its key, its rows, those printed, and the rows of each detail
    // when the table is grouped.
    struct Group {
        QString key;
        std::vector<int> all, visible;
        std::vector<std::vector<int>> details;
    };
    // The main table of rows as they come while it is laid out (LayoutFlusso.cpp).
    struct TabellaInArrivo;

    double mm(double v) const { return v * m_dpi / 25.4; }
    Scope scope(const DataSet &set, int row) const { return Scope{&set, row, &m_d.company, m_d.parametro}; }
    bool counting() const { return m_sink == nullptr; }
    bool onePass() const { return m_sink && !m_counts; }

    // The documents and their pages (LayoutPagine.cpp).
    void docHeading(const DataSet &doc);
    void text(const QRectF &r, const QString &s, const QFont &f, int align, const QColor &color = Qt::black,
              std::shared_ptr<const QTextLayout> lines = {});
    void line(const QPointF &a, const QPointF &b, double penMm, const QColor &color = RuleColor);
    void rect(const QRectF &r, const QColor &fill, double penMm = 0, const QColor &border = RuleColor);
    void newPage();
    void finishPage();
    void step();
    void ensure(double h);
    void companyHeader();
    void blocks(const DataSet &first);
    void labels(const Block &b, const DataSet &doc);

    // Texts measured (LayoutTesti.cpp).
    double textHeight(const QString &s, const QFont &f, double width) const;
    bool plainlyOneLine(const QString &s, const QFont &f, double width) const;
    double lineHeight(const QFont &f) const;
    double textHeight(const QString &s, const QFont &f, double width, int align, std::shared_ptr<const QTextLayout> *lines) const;
    double textWidth(const QString &s, const QFont &f) const { return metrics(f).horizontalAdvance(s); }
    const QFontMetricsF &metrics(const QFont &f) const;
    double lettersWidth(const QString &s, const QFont &f) const;
    QFont fitting(const QString &s, const QFont &f, double width, double least = 0) const;
    // The smallest a code or a number is printed beside text of size `f`.
    static double leggibile(const QFont &f) { return f.pointSizeF() * 0.85; }

    // Boxes (LayoutRiquadri.cpp).
    double boxContent(const Block &b, const DataSet &doc, const QRectF &area, bool draw);
    void boxRow(const std::vector<const Block *> &row, const DataSet &doc);

    // Tables of rows held whole (LayoutTabelle.cpp).
    Geometry geometry(const Block &b, double indent, const std::vector<double> &totalWidths, const std::vector<double> &valueWidths) const;
    void tableRow(const Geometry &g, const QStringList &cells, const QFont &f, const QColor &fill, bool ruleAbove,
                  bool span = false, bool headings = false);
    static QFont headerFont() { return makeFont(7.5, true); }
    void tableHeader(const Block &b, const Geometry &g);
    double tableTop(const Block &b, const Geometry &g, const DataSet &set, int row, double indent);
    void groupHeading(const Geometry &g, const QString &header, const QFont &bold, double lineH);
    void noData(const Geometry &g, const QFont &body);
    bool rowVisible(const Block &b, const DataSet &set, int r) const;
    std::vector<int> detailRows(const Block &detail, const DataSet &parent, int parentRow);
    static QString linkKey(const QVariant &v);
    QStringList totalCells(const Block &b, const std::vector<double> &sums, const QString &label) const;
    static std::vector<Blocco> vatBlocks(const Block &b, const DataSet &set, const std::vector<int> &rows);
    void table(const Block &b, const std::vector<const Block *> &details, const DataSet &set, const std::vector<int> &rows,
               double indent);
    std::vector<Group> groupsOf(const Block &b, const DataSet &set, const std::vector<int> &rows, const std::vector<Blocco> &blocks,
                                bool grouped) const;
    static bool printedGroup(const Group &grp);
    static void groupSumsOf(const Block &b, const DataSet &set, const std::vector<Group> &groups, const std::vector<Blocco> &blocks,
                            std::vector<std::vector<common::Decimale>> &groupSums, std::vector<common::Decimale> &grand);
    std::vector<double> valueWidthsOf(const Block &b, const DataSet &set, const std::vector<Group> &groups) const;
    void printGroup(const Block &b, const std::vector<const Block *> &details, const DataSet &set, const Geometry &g, const Group &grp,
                    const std::vector<common::Decimale> &esatte, bool grouped, double indent, double lineH);
    void grandTotal(const Geometry &g, const Block &b, const std::vector<common::Decimale> &grand, bool grouped, const QFont &bold);
    std::vector<double> totalWidthsOf(const Block &b, const std::vector<std::vector<common::Decimale>> &groupSums,
                                      const std::vector<common::Decimale> *grandGiven = nullptr);
    void nested(const Block &d, const DataSet &set, const std::vector<int> &rows, double indent);

    // The main table of rows as they come (LayoutFlusso.cpp).
    Larghezze guessed(const Block &b, const DataSet &set);
    void tableStream(const Block &b, const std::vector<const Block *> &details);
    void leggiLotto(TabellaInArrivo &s, int da);
    std::vector<std::vector<int>> righeDi(TabellaInArrivo &s, int r);
    void stampaDettagli(const TabellaInArrivo &s, const std::vector<std::vector<int>> &righe);
    void rigaCalcolata(TabellaInArrivo &s);
    int aRiga(TabellaInArrivo &s, int r);
    void streamRow(TabellaInArrivo &s, int r);
    void openGroup(TabellaInArrivo &s, int r, const QString &k);
    void closeGroup(TabellaInArrivo &s);
    void streamEnd(TabellaInArrivo &s);
    void calcolatiDopo(const TabellaInArrivo &s);

    const Template &m_t;
    const ReportData &m_d;
    QPagedPaintDevice *m_dev;
    const DataSet *m_doc = nullptr;
    double m_dpi = 72;
    double m_width = 0;
    double m_pageHeight = 0;
    double m_bottom = 0;
    double m_y = 0;
    const std::vector<int> *m_counts; // of each document's pages; null while counting them, or in one pass
    const PageSink *m_sink;
    Page m_page; // the page being laid out, the only one held
    bool m_pageOpen = false;
    int m_pageCount = 0;   // pages begun so far
    int m_totalPages = 0;  // of the report, once counted
    int m_docFirst = 0;    // pages before the document's first
    size_t m_docIndex = 0;
    QString m_footer;      // its left part; empty: no footer (labels)
    std::map<const Block *, QHash<QString, std::vector<int>>> m_links; // each detail's rows by link
    mutable std::map<std::pair<double, bool>, std::vector<double>> m_letters; // each font's letter widths, Latin-1
    mutable std::map<std::pair<double, bool>, double> m_lineHeights;
    mutable std::map<std::pair<double, bool>, QFontMetricsF> m_metrics;
    qint64 m_rows = 0;   // of every query, and how many are laid out: how far the layout is
    qint64 m_done = 0;
    // The header of the table being laid out, repeated at the top of each page it goes on to: its
    // block (the template's) and its columns held by value, so that nothing of a table's frame is
    // reached once it is left, even by a throw (a layout started again, "Annulla").
    struct Ripetuta {
        const Block *blocco = nullptr;
        Geometry g;
    };
    Ripetuta m_repeat;
    // A table's header repeated while the table is laid out; the one before it (the parent's of a
    // detail, or none) back however the table's layout ends.
    class Ripeti {
    public:
        Ripeti(Layouter &l, const Block &b, const Geometry &g) : m_l(l), m_prima(std::move(l.m_repeat)) { l.m_repeat = Ripetuta{&b, g}; }
        ~Ripeti() { m_l.m_repeat = std::move(m_prima); }
        Ripeti(const Ripeti &) = delete;
        Ripeti &operator=(const Ripeti &) = delete;

    private:
        Layouter &m_l;
        Ripetuta m_prima;
    };
    // A report whose main rows come as they are read: them, what the archive said of them, the
    // widths known (null: guessed), where the widths they gave go, and the first row with the
    // calculations.
    RigheInArrivo *m_in = nullptr;
    const Anticipo *m_anticipo = nullptr;
    const Larghezze *m_note = nullptr;
    Larghezze *m_trovate = nullptr;
    DataSet m_calcolati;

public:
    bool m_giuste = true; // the widths used were those the rows gave
};

} // namespace stampa::interno
