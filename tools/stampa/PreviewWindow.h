#pragma once
// The print preview: the report as it will print, with "Stampa", "Salva PDF" and, when the
// request names a landscape template, the switch to it. The report is laid out once into a
// spool on disk; the window reads back only the pages in view.
#include "Request.h"
#include "Template.h"

#include <QDialog>
#include <QPrinter>
#include <memory>
#include <optional>

class QAction;
class QLabel;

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

    // Lays the report out into its spool before the window shows, telling the progress window;
    // false when the user stopped it there. Throws ReportError.
    bool prepare();

public Q_SLOTS:
    void print();
    void savePdf();
    void setLandscape(bool landscape);

private:
    void fitScreen();
    // The current template laid out page by page into a new spool. Throws ReportError, Annullata.
    std::unique_ptr<PageSpool> layOut();
    void showPageNumber(int page);
    const Template &current() const { return m_useLandscape ? *m_landscape : m_portrait; }

    Request m_request;
    Template m_portrait;
    std::optional<Template> m_landscape;
    bool m_useLandscape = false;
    const ReportData &m_data;
    QString m_installFolder;
    QPrinter m_printer{QPrinter::HighResolution};
    std::unique_ptr<PageSpool> m_spool;
    PageView *m_view = nullptr;
    QLabel *m_pageNumber = nullptr;
    QAction *m_landscapeAction = nullptr;
};

} // namespace stampa
