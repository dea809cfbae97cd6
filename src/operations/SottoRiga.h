#pragma once
// The store of a row an employee or a vehicle owns, from its editor or its owner's page.
#include "operations/services/SottoRighe.h"

#include <QtGlobal>
#include <functional>

class QWidget;
namespace db {
class Query;
}
namespace forms {
class DetailForm;
}

// Posts the current row of `q` (`nuovo`: as a new row, re-read and current again) only while
// its owner, named by the row's Personale_ID or Vettura_ID, still exists, in one transaction.
// A refused post, an error or a missing owner is shown to the user; when the owner is gone the
// row's edits are dropped. True when stored.
bool salvaSottoRiga(QWidget *finestra, db::Query &q, sottorighe::Titolare t, bool nuovo);

// A row added from the owner's page: begun in `q` with the owner's id and `iniziali`, stored at
// once as above, then its editor opens with "Annulla". Nothing opens when it was not stored.
void aggiungiSottoRiga(QWidget *finestra, db::Query *q, forms::DetailForm *editor, sottorighe::Titolare t, qint64 idTitolare,
                       const std::function<void(db::Query *)> &iniziali);
