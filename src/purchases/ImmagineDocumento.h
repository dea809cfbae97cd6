// The purchase document's picture (`src/purchases/ImmagineDocumento`, `pella_purchases`, with a
// GUI): `fattura.Immagine` is the path of the user's file, stored as chosen (never copied or
// converted: a PNG or JPEG stays its own bytes). `scansiona(finestra)` goes through the options'
// scanning seam (`scansione::Scanner`, SANE); `salvaScansione(immagine, nome)` writes the scan
// through `QSaveFile` with the contents its name says: JPEG (quality 90) for .jpg/.jpeg, PNG for
// .png, BMP for .bmp, any other name ".jpg" added and JPEG (in place of bitmap data under a .png or
// .jpeg name); `avvisoImmagine` the two "Vedi" messages; `filtroImmagini` the dialogs' filter.
// Tests: tests/settings (`TestImmagineDocumento`, with SANE's test backend).
#pragma once
// The picture of a purchase document's paper copy: fattura.Immagine holds the full path of a
// picture file the user chose (kept as it is, never copied or converted) or of a scan saved here.
#include <QImage>
#include <QString>

class QWidget;

namespace acquisti {

// The filter of the open and save dialogs of the picture.
QString filtroImmagini();

// One picture from the scanner, through the scanning seam the options use
// (scansione::Scanner): a null picture when there is no scanner or the scan was cancelled or
// failed (then nothing else happens, and nothing is shown).
QImage scansiona(QWidget *finestra);

// Saves a scan under the name chosen in the save dialog and returns the full path written:
// JPEG (quality 90) for a name ending in .jpg or .jpeg, PNG for .png, BMP for .bmp (any case);
// any other name, one without an extension included, holds JPEG data under the name as chosen,
// so that the path stored is the one the user typed.
// Empty, and nothing left behind, when the picture is null or the file cannot be written.
QString salvaScansione(const QImage &immagine, const QString &nome);

// What "Vedi" shows before opening the stored picture: empty when the file is there; otherwise
// "Attenzione manca il percorso dell'immagine" for an empty path, or "Il file: " + path +
// " non esiste più!!!" (both with the caption "Messaggio di errore").
QString avvisoImmagine(const QString &percorso);

} // namespace acquisti
