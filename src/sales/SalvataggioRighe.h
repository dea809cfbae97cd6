#pragma once
// The sales documents' change of rows for the document editors' frame: vendite::salvaRighe of
// the kind, its answer as the frame shows it.
#include "forms/EditorDocumento.h"
#include "sales/services/RigheFattura.h"
#include "sales/services/SalvaRighe.h"
#include "sales/services/Scadenze.h"

namespace vendite {

forms::EditorDocumento::SalvaRighe salvataggioRighe(Righe righe);

// A document service's answer to a change of rows, as the editors' frame shows it (every kind,
// purchases included).
forms::EditorDocumento::EsitoRighe esitoEditore(const EsitoRighe &e);

// The payment method's and the bank's save of a document of kind `genere` for the editors' frame
// (scadenze::salvaTestata), every kind alike; `documento` names it in the question. A cleared
// method deletes the instalments and their payments' cash-book rows; the document's own stays.
forms::EditorDocumento::Pagamento pagamentoDocumento(scadenze::Genere genere, const QString &documento);

} // namespace vendite
