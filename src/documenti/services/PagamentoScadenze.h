#pragma once
// The payment of several open instalments at once. The instalments chosen on a workstation live
// in TempFatturaScadenzeCumulativo under its name (NomeComputer) and are marked in
// FatturaScadenze.TemporaneaSelezionata so that the open list hides them; one payment then
// records the same date (and optionally method, bank and details) on all of them, with their
// cash-book rows when documents are mirrored there.
#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace db {
class Connection;
}

namespace pagamenti {

enum class Parte { Cliente, Fornitore };

// The SQL of the party's open invoice instalments (a customer's sales invoices, a supplier's
// purchase invoices, never credit notes), with the document's date and numbers, by due date.
// The party's Id is the parameter ":parte".
QString sqlScadenzeAperte(Parte parte);

// Empties this workstation's selection and clears the marks it set, in one transaction, with
// the marks of the party's instalments that no workstation's selection holds any more. The marks
// of other workstations' selections stay (their instalments stay hidden there and here), and the
// party's other instalments are not touched: the work follows the selection, not the party's
// history. Throws DbError.
void preparaSelezione(db::Connection &c, const QString &postazione, Parte parte, qint64 idParte);

// What writes several marks at once (adding, emptying, preparing the selection) takes, like the
// payment, the headers of the instalments' documents first, in the order of their keys: a save of
// one of those documents waits for it, or it for the save. One mark alone (`togli`) has no order
// to keep.

// Adds the instalments (FatturaScadenze.Id) to the workstation's selection and marks them, in
// one transaction; an instalment already selected here, or already paid, is skipped. Returns
// how many were added. Like every write of the selection, on the server it runs again when
// another workstation marks the same instalments at once. Throws DbError (nothing added).
int aggiungi(db::Connection &c, const QString &postazione, const QList<qint64> &scadenze);

// Removes one row of the workstation's selection (TempFatturaScadenzeCumulativo.id) and clears
// its instalment's mark. False when the workstation has no such row. Throws DbError.
bool togli(db::Connection &c, const QString &postazione, qint64 idRiga);

// Removes the whole selection of the workstation and clears the marks. Returns the rows removed.
int togliTutte(db::Connection &c, const QString &postazione);

struct Pagamento {
    QDate data;              // the payment date: of the instalments and of their cash-book rows
    qint64 modPagamento = 0; // 0: each instalment keeps its own method
    qint64 banca = 0;        // 0: each instalment keeps its own bank
    QString dettagli;        // written on every instalment, also when empty
};

struct Esito {
    bool eseguito = false;
    bool dataNonValida = false;        // refused: no valid payment date
    QList<qint64> scadenzePagate;      // in selection order
    QList<qint64> righePrimaNota;      // finanzia.ID written, with the option on
    QList<qint64> giaPagate;           // refused: these were paid meanwhile (another workstation)
    // This workstation's payment whose COMMIT went unanswered, found stored: nothing written now
    // (`scadenzePagate` are its instalments; tell the user messaggioPagamentoRitrovato()).
    bool ritrovato = false;
    // Nothing paid: the workstation's selection holds no instalment to pay in the archive (emptied,
    // or its instalments gone). Refused too; the selection is to be made again.
    bool nienteDaPagare = false;
    // That payment left of unknown outcome was stored (its selection is emptied), but these of its
    // instalments are no longer paid: another workstation took them out of payment since. Nothing
    // is paid now; `pagamentoPrecedente` are all the instalments it paid.
    QList<qint64> pagamentoTolto;
    QList<qint64> pagamentoPrecedente;
};

// Pays every instalment of the workstation's selection, in one transaction: DataPagamento,
// Pagato, Dettagli, the method and bank when given, the mark cleared; with the option each gets
// its cash-book row (rewritten when it has one), linked both ways; the selection is emptied.
// Nothing is written when the date is not valid or the selection holds nothing to pay
// (`nienteDaPagare`), nor when an instalment of the selection is already paid (read again in the
// transaction: `giaPagate`).
// On the server run again when another workstation's payment collides with it. Throws DbError
// (nothing written). A payment whose COMMIT was left unanswered is read again at the next call:
// found stored, it is this workstation's payment done (`ritrovato`), not paid a second time nor
// refused as paid by another workstation; found stored but since taken out of payment, it is
// told so (`pagamentoTolto`) and nothing is paid.
Esito paga(db::Connection &c, const QString &postazione, const Pagamento &pagamento);
QString messaggioPagamentoRitrovato();
// The words the payment's window shows for what `paga` answered, as the archive holds it: the
// success only when instalments were paid now.
QString messaggioEsito(const Esito &esito);
// The message of a payment refused because `quante` instalments were paid meanwhile.
QString messaggioGiaPagate(int quante);

} // namespace pagamenti
