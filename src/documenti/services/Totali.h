#pragma once
// The totals of a document of any kind, computed from its stored rows, with the VAT summary that
// the print and the e-invoice show. One rule for every kind.
#include "Documenti.h"

#include "common/Decimale.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <vector>

namespace db {
class Connection;
class Query;
} // namespace db

namespace documenti {

// One block of the VAT summary: the rows of one rate and nature, their net and its VAT, each to
// the cent. Amounts are doubles holding the exact cents (`common::Decimale::daDouble` gives them
// back exactly; `QString::number(x, 'f', 2)` writes them).
struct RiepilogoIva {
    double aliquota = 0; // AliquotaIva, with its decimals
    QString natura;      // the VAT code's Pa_Natura_Codice ("N4"), empty when it has none
    qint64 ivaId = 0;    // the lowest Iva_ID among the block's rows (0 when they name none)
    double imponibile = 0;
    double imposta = 0;
};

struct Totali {
    double imponibile = 0; // TotImponibile
    double imposta = 0;    // TotImposta
    double totale = 0;     // TotFattura, TotalePreventivo
    // The VAT of the rows marked split (`TabellaRighe::ivaScissa`): within each block, those rows'
    // exact net at the rate rounded once, plus the VAT they add beyond it; a block all split gives
    // its whole VAT. 0 for a kind whose rows have no such mark.
    double ivaScissa = 0;
    QList<RiepilogoIva> riepilogo; // by rate, then nature
};

// The figures of one block from the exact net of its rows: that net rounded to the cent once, and
// its VAT at the block's rate on the exact net, rounded to the cent once. The rule of every block
// of every document, which readers of many documents (the VAT settlement) apply as well.
struct CifreBlocco {
    common::Decimale imponibile;
    common::Decimale imposta;
};
CifreBlocco cifreBlocco(const common::Decimale &aliquota, const common::Decimale &netto);

// The VAT summary of one document, fed row by row: the one rule behind calcolaTotali, open to
// callers that hold the rows already (the e-invoice export reads each table once for a lot).
// Rows of the same rate and nature make one block; `totali()` gives the blocks and the totals as
// calcolaTotali describes.
class Riepilogo {
public:
    // `rettificaIva`: VAT the row adds to its block beyond the block's net at the rate.
    // `scissa`: the row's VAT is split (the company pays it to the tax authority).
    void aggiungi(const common::Decimale &aliquota, const QString &natura, qint64 ivaId, const common::Decimale &netto,
                  const common::Decimale &rettificaIva = {}, bool scissa = false);
    Totali totali() const;
    bool vuoto() const { return m_blocchi.empty(); }
    void svuota() { m_blocchi.clear(); }

private:
    struct Blocco {
        common::Decimale aliquota;
        QString natura;
        qint64 ivaId = 0;
        common::Decimale netto; // exact, unrounded
        common::Decimale rettifica; // VAT beyond the net at the rate, to the cent
        common::Decimale nettoScisso;     // the part of `netto` of split rows
        common::Decimale rettificaScissa; // the part of `rettifica` of split rows
    };
    std::vector<Blocco> m_blocchi;
};

// The totals of a document from the rows of table `righe.tabella` linked by `righe.legame`.
// Rows without a quantity count for nothing. The rows are grouped by rate and nature (the
// Pa_Natura_Codice of their Iva_ID); a block's net is the exact sum of its rows' nets (quantity ×
// unit price less the discount, or the four discounts in cascade where the rows have them)
// rounded to the cent, its VAT that exact net at the rate rounded
// once to the cent, plus the VAT its rows carry beyond it where the kind's rows have such a
// column (`TabellaRighe::rettificaIva`: a supplier's declared VAT). TotImponibile and TotImposta are the sums of the blocks' figures, so the
// summary adds up to the totals; the total is their sum. The rows' own TotaleImponibile and
// ValoreTotale are not read. Throws DbError.
Totali calcolaTotali(db::Connection &c, const TabellaRighe &righe, qint64 idDocumento);
// The totals of document `id` of kind `documento` (calcolaTotali on its declaration).
Totali calcolaTotali(db::Connection &c, Documento documento, qint64 idDocumento);
Totali calcolaTotaliFattura(db::Connection &c, qint64 idFattura);

// The totals of document `id` of kind `tipo` from its rows, the total less the withholding tax
// (fattura.RitenutaAcconto, none when empty) for a kind that has one. Throws DbError.
Totali calcolaTotali(db::Connection &c, const TipoDocumento &tipo, qint64 id);

// Computes the totals and writes them into the document's header (the kind's total columns, the
// split VAT where the kind keeps it), in one transaction. Returns what was written. Throws DbError (nothing written).
Totali aggiornaTotali(db::Connection &c, const TipoDocumento &tipo, qint64 idDocumento);
Totali aggiornaTotali(db::Connection &c, Documento documento, qint64 idDocumento);
Totali aggiornaTotaliFattura(db::Connection &c, qint64 idFattura);

// The header's figures what a document owes is worked out from.
struct CifreTestata {
    common::Decimale totale;     // the kind's total column (a purchase's less its withholding)
    common::Decimale imponibile; // its net
    common::Decimale ivaScissa;  // the kind's `ColonneTotali::ivaScissa`, 0 without
    bool scissione = false;      // ScissionePagamenti, read where the kind's rule asks for it
};
// The figures of the current row of `testata`, a row of the kind's headers.
CifreTestata cifreTestata(db::Query &testata, const TipoDocumento &tipo);
// What the party is owed of a document, what its instalments and its cash-book row cover: its
// kind's rule (`TipoDocumento::dovuto`) applied to the header's figures.
common::Decimale dovuto(const TipoDocumento &tipo, const CifreTestata &cifre);
// The same for the stored header of document `id`; 0 when there is none. Throws DbError.
common::Decimale dovuto(db::Connection &c, const TipoDocumento &tipo, qint64 id);

} // namespace documenti
