// `VCardClientiForm` (through `VCardScambio`): the dialogs of the customer list's "Esporta
// Vcard"/"Importa Vcard", as free functions the list's `btEsportaVCardClick`/`btImportaVCardClick`
// call. `esportaVCardClienti(w, ids)`: without ids the message, else the cards through
// `vcard_clienti::esporta`, the save dialog (filter "Vcard (*.vcf)"), ".vcf" added when
// `EstensioneFile` is empty, `ScriviFileTesto` (a file that cannot be written is said).
// `importaVCardClienti(w)`: the open dialog, `LeggiVCard` (an unreadable file, or one without
// cards, is said and changes nothing), a customer being edited in `Table7` posted first, the import
// with the question of option 0 asked through `Dialogs` (`chiedi`, "Messaggio di avviso"); then
// `Table7` unfiltered and re-read, the categories re-read. A failed import is shown ("...nessun
// cliente è stato importato.") and leaves `Table7` as it was. The hourglass is an override cursor
// held by a guard, the normal cursor while a question is asked.
#pragma once
// The customer list's "Esporta Vcard" and "Importa Vcard": the dialogs around the vCard
// services. The list's handlers (btEsportaVCardClick, btImportaVCardClick) call these.
#include <QList>

class QWidget;

// Writes the cards of the customers with these ids (the grid's selection, in its order) into
// the .vcf file the user names; ".vcf" is added to a name without an extension. Without ids
// only the message is shown.
void esportaVCardClienti(QWidget *finestra, const QList<qint64> &idSelezionati);

// Reads the cards of the .vcf file the user picks into the customers, as the option
// AzioneImportazioneVCard says (asking when it is 0), all of the file or nothing; then the
// customers' shared query (Table7) is read again, unfiltered. A file that cannot be read or an
// error of the database is shown and changes nothing.
void importaVCardClienti(QWidget *finestra);
