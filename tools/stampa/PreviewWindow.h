#pragma once
// The print preview: the report as it will print, with "Stampa", "Salva PDF" and, when the
// request names a landscape template, the switch to it. The report is laid out once into a
// spool on disk; the window reads back only the pages in view. It opens on the first page as
// soon as that is whole, and the user reads and scrolls the pages laid out while the rest follow.
// What is printed or saved are the spool's pages: asked for while the rest are laid out, it is
// done as soon as the pages it needs are as they will print (the whole report: once the last is
// laid out), the window saying so meanwhile.
#include "Flusso.h"
#include "Layout.h"
#include "Request.h"
#include "Template.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPrinter>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QPushButton;

namespace stampa {

class PageSpool;
class PageView;

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    // `data` is read where it is, not copied (a long report's rows are most of its memory): it
    // outlives the window.
    PreviewWindow(const Request &request, const Template &portrait, const ReportData &data, const QString &installFolder,
                  QWidget *parent = nullptr);
    ~PreviewWindow() override;

    // Lays the report out into its spool, telling the current progress window until the first
    // page is whole; then `mostrata` is called (the progress window goes), the window shows on
    // that page, and the rest of the pages follow while the user reads, the window saying how far
    // they are, with "Annulla". Returns once every page is there and what the user asked meanwhile
    // (a print, a PDF) is done: true; false when the user stopped the report (`annullata()`,
    // before or after the window showed) or closed the window meanwhile. `fine`: what ends the whole program at once on "Annulla" in the window (as the
    // progress window's own). Throws ReportError.
    bool prepare(const std::function<void()> &mostrata = {}, const std::function<void()> &fine = {});
    bool annullata() const { return m_annullata; }

    // The main query read as the pages are laid out, for a report that allows it (`aFlusso`), the
    // window's `data` then holding the rest: how to read the rows as they come, what the archive
    // says of them first (calling its argument, which opens the rows, while it asks: `anticipo`'s
    // `intanto`), and how to read them whole into `data` (printing, saving and the landscape pages
    // lay the report out from every row). Before `prepare`.
    struct Fonte {
        std::function<std::unique_ptr<RigheInArrivo>()> apri;
        std::function<Anticipo(const std::function<void()> &intanto)> anticipo;
        std::function<void(ReportData &)> leggiTutte;
    };
    void setFonte(Fonte fonte, ReportData *data);

public Q_SLOTS:
    void print();
    void savePdf();
    void setLandscape(bool landscape);

private:
    class Impaginazione;
    friend class Impaginazione;

    void fitScreen();
    // While the rest of the pages are laid out: the new pages offered, the window's events handled
    // a few times a second. Throws Annullata on "Annulla", and stops the layout when the window
    // was closed.
    void avanza(qint64 fatti, qint64 totale, qint64 pagine);
    void annulla();
    // The window open on its first page while the others are laid out, or with all of them.
    void inCorso(bool inCorso);
    // The current template laid out page by page into a new spool. Throws ReportError, Annullata.
    std::unique_ptr<PageSpool> layOut();
    std::unique_ptr<PageSpool> newSpool();
    // A print or a PDF asked for, waiting for its pages.
    struct Uscita {
        std::unique_ptr<QPrinter> printer; // null: the PDF `file`
        QString file;
        int da = 1, a = 0; // the pages asked for (1-based; `a` 0: to the last)
    };
    void accoda(Uscita uscita);
    // Does what was asked whose pages are ready.
    void esegui();
    void scrivi(const Uscita &u);
    // Paints the pages `da` to `a` (1-based) of the spool on `device`. Throws Annullata, ReportError.
    void paintPages(QPagedPaintDevice *device, QPrinter *job, int da, int a);
    QString attesa() const;
    // The report laid out again into a new spool: the pages in view stay there, where the reader
    // is, until the new spool has them (`raggiunta`).
    void rifai();
    void raggiunta();
    void showPageNumber(int page);
    // The pages laid out from the rows as they come; laid out again when the widths the archive
    // gave were not those of the rows.
    void layOutStream(const PageSink &sink);
    // Every row read, for what lays the whole report out again: false, told, when it could not be.
    bool righeIntere();
    const Template &current() const { return m_useLandscape ? *m_landscape : m_portrait; }

    Request m_request;
    Template m_portrait;
    std::optional<Template> m_landscape;
    bool m_useLandscape = false;
    const ReportData &m_data;
    Fonte m_fonte;
    ReportData *m_daLeggere = nullptr;
    QString m_installFolder;
    QPrinter m_printer{QPrinter::HighResolution};
    std::unique_ptr<PageSpool> m_spool;
    std::unique_ptr<PageSpool> m_inVista; // the pages in view while `m_spool` is laid out again
    PageView *m_view = nullptr;
    QLabel *m_pageNumber = nullptr;
    QAction *m_landscapeAction = nullptr;
    QList<QAction *> m_wholeReport; // what needs every row: off while the pages are laid out
    std::deque<Uscita> m_uscite;
    bool m_inCorso = false, m_inUscita = false;
    QString m_titolo;
    QString m_testoAvanzamento; // what the layout last said of itself
    QWidget *m_progressBar = nullptr;
    QLabel *m_progress = nullptr;
    QPushButton *m_cancel = nullptr;
    std::function<void()> m_fine;
    QElapsedTimer m_lastStep;
    bool m_annullata = false;
    qint64 m_fatti = 0, m_totale = 0; // rows laid out, of the report's
};

} // namespace stampa
