#pragma once
// The documents' services as the editors' frame calls them: a sales kind's change of rows
// (documenti::salvaRighe), a rows service's answer as the frame shows it, and the payment
// method's and bank's save of every kind with a schedule (scadenze::salvaTestata).
#include "EditorDocumento.h"
#include "documenti/services/SalvaRighe.h"
#include "documenti/services/Scadenze.h"

namespace forms {

// A sales kind's change of rows (documenti::salvaRighe on `righe`) as the frame's Tipo::salvaRighe.
EditorDocumento::SalvaRighe salvataggioRighe(documenti::Documento righe);

// A document service's answer to a change of rows, as the editors' frame shows it (every kind).
EditorDocumento::EsitoRighe esitoEditore(const documenti::EsitoRighe &e);

// The payment method's and the bank's save of a document of kind `genere` for the editors' frame
// (scadenze::salvaTestata), every kind alike; `documento` names it in the question. A cleared
// method deletes the instalments and their payments' cash-book rows; the document's own stays.
EditorDocumento::Pagamento pagamentoDocumento(documenti::Documento genere, const QString &documento);

} // namespace forms
