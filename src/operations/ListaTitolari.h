#pragma once
// What the staff and vehicle lists share about the owner they stand on: its owned rows' datasets
// pointed at it, a new owner stored before its editor opens, the editor opened on the current
// one, and the current one deleted.
#include <QtGlobal>

#include <functional>
#include <initializer_list>

class QString;
class QToolButton;
class QWidget;
namespace db {
class Query;
}
namespace forms {
class DetailForm;
}

namespace titolari {

struct SottoDataset {
    db::Query *q;
    const char *tabella;
    const char *ordine;
};
// Each dataset reads "select * from <tabella> where <colonna> = <id> order by <ordine>", with no
// filter.
void ripunta(qint64 id, const char *colonna, std::initializer_list<SottoDataset> sotto);

// The list's hidden "REquery" button, which the editor and other forms press to have the owned
// rows' datasets pointed at the current owner by `ripunta`.
QToolButton *pulsanteRequery(QWidget *lista, const std::function<void()> &ripunta);

// A new owner begun in `q` with its defaults: stored at once, though its required fields are
// empty, so that its owned rows can name it (only the editor's "Annulla" removes it again); then
// `prima` (the owned datasets pointed at it) and `editor` opens on it with "Annulla". Nothing
// opens when it was not stored.
void apriNuovo(db::Query *q, forms::DetailForm *editor, const std::function<void()> &prima);
// The editor on the current owner, after `prima`; nothing without rows.
void apri(db::Query *q, forms::DetailForm *editor, const std::function<void()> &prima);

// The current owner deleted by `elimina(id)`, asked first with `domanda` unless `senzaConferma`;
// the list then stands on the row before the deleted one (the next one after the first). False
// when nothing was deleted.
bool eliminaCorrente(QWidget *finestra, db::Query *q, bool senzaConferma, const QString &domanda,
                     const std::function<void(qint64)> &elimina);

} // namespace titolari
