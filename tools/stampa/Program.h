// The report program computes as the program does: a template's `[calcoli]` and a table's totals
// run in `common::Decimale` (a row's VAT is the exact net at the rate), and money prints rounded on
// its decimal value. A document's VAT summary (`riepilogo iva`) is not summed here: its lines are
// the blocks of the documents' one totals rule (`documenti::Riepilogo`, by rate and nature, each
// block's net and VAT rounded once), fed with the rows the print reads, so the summary is what the
// stored totals and the e-invoice hold (10.05 at 10% prints VAT 1,01; two codes at 0% with
// different natures print two lines, each with its own description and net).
//
// `stampa` (library `pella_report`): reads the request row, runs the queries through `src/db`, and
// renders one of our declarative templates (`reports/README.md` describes the format: report,
// calculations, boxes, tables with grouping and totals, details, label grids) with one layout
// engine on `QPainter`/`QPrinter`. Without export a preview with "Stampa" and "Salva PDF", sized to
// fit the screen's available area; with export the PDF is written whole or not at all, and the exit
// status says which. Errors are Italian messages (stderr in export mode), never an empty page. With
// no display (neither `DISPLAY` nor `WAYLAND_DISPLAY`) and no platform chosen, `main` picks the
// `offscreen` platform before the application object exists, so an export needs no screen; a
// preview then ends with a message on stderr. Qt's Italian texts are loaded for the standard
// dialogs. A table column is at least as wide as its heading's longest word (and a date, its
// widest total, its widest value without spaces), taking the room from the other columns' spare
// width, so headings break only between words and numbers and codes never. The rows are held
// once, packed, and the pages are laid out twice (counted, then painted one by one as each is
// whole): a printout or export holds one page, whatever the report's length. A listing's preview
// reads its main rows as the layout takes them, holding what is laid out (`Flusso.h`).
#pragma once
#include "data/services/Stampe.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

namespace stampa {

// The report program: `stampa [database file | -]`. Without an argument the database is the one
// percorso.txt names beside the program (archivio.db there when it names none); with "-" the
// first line of `ingresso` (standard input when null) names it, the way the program starts it: a
// server's address may hold its password, which a command line shows every account. Reads this
// workstation's print request and either shows the preview or, for an export, writes the PDF.
// Returns the exit code (`stampe::Uscita...`): 0 only when the report was shown or the file
// written, `Cancelled` when the user stopped it while it was prepared ("Annulla"), 1 on an
// error it told (each line of its message on stderr starting "stampa: "; the archive's own
// words on lines of their own), 3 when the memory ran out (told by the program that started
// it). Without a display an export still runs; a preview, or a message box, cannot be shown:
// errors then go to stderr only.
// With a display a small window says at once that the report is being prepared, how far it is,
// and lets the user stop it. The report's queries wait on a server as long as the long jobs do
// (`db::AttesaLunga`). `ownProcess` (main's, never a test's): stopped by the user, the program
// ends on the spot with `Cancelled`, a file being written discarded first.
constexpr int Cancelled = stampe::UscitaAnnullata;
int run(const QStringList &arguments, bool display = true, bool ownProcess = false, QIODevice *ingresso = nullptr);

// Before the application object is built: with no display (no DISPLAY nor WAYLAND_DISPLAY) and
// no platform chosen, the offscreen platform, so that an export never needs a screen. Returns
// whether there is a display.
bool chooseHeadlessPlatform();

// After it is built: the program's names (the user's data folder is the program's) and Qt's
// Italian texts for the standard dialogs (printer, file chooser).
void setupApplication();

// The database the program would open without an argument.
QString defaultDatabase();

// The database `arguments` name (`run`'s); empty when "-" finds no line on `ingresso`. A line of
// more than 64 KiB is refused (ReportError) after reading that much of it.
QString archivioDa(const QStringList &arguments, QIODevice *ingresso = nullptr);

} // namespace stampa
