// vCard and iCalendar are written as RFC 6350 and RFC 5545 require, through `ContentLines`
// (`RigaContenuto` folds at 75 octets without splitting a UTF-8 character and ends lines with CR
// LF; `TestoEscape`/`TestoSenzaEscape` handle `\\ \, \; \n`): `TYPE=`/`PREF=` parameters, an ADR of
// 7 components, FN always, dates as dates (a birthday that is no date as `VALUE=text`, REV as a
// midnight UTC timestamp), the label as `X-LABEL`, a photo path as a `file:` address, semicolons
// kept (escaped where the standard asks) instead of turned into commas. `LeggiVCard` scans the file
// once (a card ends only at an END:VCARD line of its own, so a value holding the text does not end
// it) and reads our files and the older forms (LF, unfolded and unescaped values, 2.1 parameters
// `TEL;HOME;VOICE`, 6-component ADR, `LABEL`); the street number stays in the street, the UID
// prefix in the UID. Texts that are not dates or numbers throw `std::invalid_argument`, unreadable
// files `std::runtime_error`; the application object shows both. The `SELECT @@IDENTITY` fallback
// of `SalvaNuovoRecord` runs on the connection, leaving the dataset's SQL untouched. Grid layouts
// keep the form's own columns on a property of the grid at the first load, so a reset after
// "Elimina Colonna" restores them.
#pragma once
#include <QString>
#include <QStringView>

namespace common {

// Content lines as vCard 4.0 (RFC 6350) and iCalendar (RFC 5545) files hold them.

// The line folded for the file: CR LF at its end, and, when it is longer than 75 octets of
// UTF-8, CR LF and a blank before each further piece of at most 74 octets. A character is never
// split across two lines.
QString RigaContenuto(const QString &riga);

// A text value with backslash, comma and line breaks escaped (\\ \, \n); with `puntoEVirgola`
// also the semicolon (\;), as components of vCard compound values and every iCalendar text
// need. A CR LF or a lone CR counts as one line break.
QString TestoEscape(QStringView testo, bool puntoEVirgola);

// The escapes of a text value undone: \\ \, \; and \n or \N; any other backslash stays.
QString TestoSenzaEscape(QStringView testo);

} // namespace common
