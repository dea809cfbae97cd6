// The calendar: `GrigliaCalendario` (`TfrmGrigliaCalendario`, `frmGrigliaCalendario`, help 8300,
// grid key "frmGrigliaCalendario" restored at start-up) is a `ListForm` on `TableCalendario` with
// its own search group "Ricerca per" (`Edit1` Personale, `Edit2` Cliente, `Edit3` Tipologia,
// `Edit4` Note, `maskDaData`, `maskAData`, the month calendar `MonthCalendar1` from 1 July 2011,
// "cerca" `BitBtn2`, "reset" `BitBtn3`) whose filter is `calendario::filtroRicerca`; a click on a
// day sets `FiltroGiornoAttivo`. "Aggiungi" appends an entry on the calendar's day (`Storico` =
// `ModalitaStorico`, defaults of "Calendario") without storing it and opens the editor with
// "Annulla"; "Avanti" opens the current entry and re-reads the list on it; "Elimina" asks and
// deletes; "Esporta calendario" writes `calendario::testoICal` of the rows listed through the
// save-file seam ("Calendario.ics", ".ics" added to a name without extension). `Calendario`
// (`TfrmCalendario`, `frmCalendario`, help 8400) is the entry's `DetailForm`: its own save (the day
// required before storing; the notice date checked after storing, the editor then kept open and the
// entry still modified), the staff and customer picks copying `Personale` and `NominativoDocumenti`
// (emptied with their keys by Backspace/Delete), the lookups' buttons through the registry (off
// while their form is not in the program; the staff record first gets `btnRequeryClick` of
// `frmGrigliaPersonale`), the tariff from `Form2` (the first tariff the chosen ones' query
// returns). Its "Annulla" drops a row never stored (the row current before it stays) and deletes
// one its first save stored by that id (`calendario::elimina`), never the row the list stands on.
// The main menu's "Calendario" (Attività, `TForm1::BitBtn3Click`) resets and shows the list; the
// Storico tab's "Calendario" (`btnStoricoArchivioClick`) shows the entries of a range within one
// year in history mode, then puts the list's SQL back; the customers' "Fatture", "Note Credito" and
// "Preventivi" and the "Prima Nota" of that tab do the same on `Table3`, `TableNotaCredito`,
// `Table16` and `TableCercaPrimaNota` (see "History tab" under the main window). The print is code
// 23 of the Stampe tab. Tests: tests/operations/tst_calendario (`TestCalendario` on `Banco`: the
// entry's dates as a table, "Annulla" of a new entry, picks, the tariff, the search, the export
// read by Debian's python3-icalendar with the Europe/Rome offsets; `TestCalendarioMenu` on
// `PrintFixture`: code 23 through `stampa` read with `pdftotext`, the two menu buttons).
#pragma once
// The appointments calendar's list: the entries TableCalendario holds (the current ones, or a
// past period while the main window browses the history), searched by staff member, customer,
// type, note, a range of dates or one day of the month calendar; it adds, opens and deletes
// entries and writes the entries listed to an iCalendar file.
#include "forms/ListForm.h"

class QCalendarWidget;
class QGroupBox;

namespace ui {
class MaskedDateEdit;
}

class TfrmGrigliaCalendario : public forms::ListForm {
    Q_OBJECT
public:
    explicit TfrmGrigliaCalendario(QWidget *parent = nullptr);

    QToolButton *spdEsportaCalendario; // "Esporta calendario"
    QGroupBox *GroupBox1;              // "Ricerca per"
    QLineEdit *Edit2;                  // Cliente (Edit1, the family's member, is Personale)
    QLineEdit *Edit3;                  // Tipologia
    QLineEdit *Edit4;                  // Note
    ui::MaskedDateEdit *maskDaData;
    ui::MaskedDateEdit *maskAData;
    QCalendarWidget *MonthCalendar1;   // "Giorno"
    QToolButton *BitBtn2;              // cerca
    QToolButton *BitBtn3;              // reset

    // Set by a click on the month calendar, cleared by the reset: the search then takes that
    // day and leaves the two date boxes aside.
    bool FiltroGiornoAttivo = false;

public Q_SLOTS:
    // "cerca": the boxes' filter; a complete date that is no date is said and the filter in
    // force stays.
    void BitBtn2Click();
    // "reset": every box empty, the month calendar on today, no filter.
    void BitBtn3Click() override;
    // A day clicked on the month calendar: the entries of that day.
    void MonthCalendar1Click();
    // A new entry on the month calendar's day, not stored until the editor saves it.
    void spdInserisciClick() override;
    void spdAvantiClick() override;
    // The entries listed, as filtered and sorted, into an iCalendar file.
    void spdEsportaCalendarioClick();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QList<QWidget *> m_caselle;
};

inline TfrmGrigliaCalendario *frmGrigliaCalendario = nullptr;
