// `PromemoriaScadenze`: the reminder window `frmPromemoriaScadenze` (maximised, four
// `QTableWidget`s `StringGrid1` instalments, `StringGrid2` vehicles, `StringGrid4` staff,
// `StringGrid3` calendar; titles in the header, each column at least as wide as its title at the
// screen's font, the id and letter columns hidden, one blank row after the records).
// `riempi(Promemoria)` fills a grid from a list with rows and leaves the first three blank and
// untitled otherwise (never another start's rows); the calendar grid is always titled. It never
// reads the database; its double clicks open the row's item by name through the registry:
// `frmScadenziarioDettaglio` after re-opening `TableFatturaScadenze` on the id (its `Label2`
// "Cliente" with `LookClienti` shown for 'F'/'N', else "Fornitore" with `LookFornitori`, found by
// object name), `frmVettureScadenze` and `frmPersonaleScadenze` after re-opening
// `TableVettureScadenze`/`TablePersonaleScadenze` on the id, `frmCalendario` after locating the id
// in `TableCalendario` (an entry not there, deleted or in history, is told in a message and opens
// nothing). A row without id, a record gone, or an editor not registered open nothing. Tests:
// tests/accounting/tst_promemoriaaperture (`TestPromemoriaAperture`: each grid's double click from
// the real start-up opens its editor on the row's record; what is saved there is stored, a payment
// with its cash-book row).
#pragma once
// The reminder window the start-up shows: the instalments due and not paid, the vehicle and
// staff deadlines and the calendar entries whose notice day has come. Filled once per start of
// the program from what the reminders' service read; it never reads the database itself. A
// double click opens the row's item in its own editor.
#include <QDialog>

class QLabel;
class QTableWidget;
class QToolBar;
class QToolButton;

namespace promemoria {
struct Elenco;
struct Promemoria;
} // namespace promemoria

class TfrmPromemoriaScadenze : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPromemoriaScadenze(QWidget *parent = nullptr);

    QToolBar *ToolBar2;
    QToolButton *spdHelp;
    QToolButton *spdIndietro;
    QLabel *Label1;              // "Scadenze pagamenti scaduti"
    QTableWidget *StringGrid1;   // instalments
    QLabel *Label2;              // "Scadenze Vetture"
    QTableWidget *StringGrid2;   // vehicle deadlines
    QLabel *Label4;              // "Scadenze Personale"
    QTableWidget *StringGrid4;   // staff deadlines
    QLabel *Label3;              // "Avvisi Calendario"
    QTableWidget *StringGrid3;   // calendar entries

    // Puts the lists into the grids. The instalment, vehicle and staff grids are filled only
    // from a list with rows (an empty list leaves the grid blank, without titles); the calendar
    // grid always gets its titles. Each grid ends with one blank row.
    void riempi(const promemoria::Promemoria &p);

public Q_SLOTS:
    // Each opens the item of the grid's current row; nothing on a row without an id.
    void StringGrid1DblClick();
    void StringGrid2DblClick();
    void StringGrid4DblClick();
    void StringGrid3DblClick();
    void spdIndietroClick();
    void spdHelpClick();

private:
    // The text of a cell of the current row, empty when there is none.
    static QString cellaCorrente(QTableWidget *griglia, int colonna);
};

inline TfrmPromemoriaScadenze *frmPromemoriaScadenze = nullptr;
