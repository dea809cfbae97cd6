// `ListaDocumenti` (a `ListForm`): what the lists of the five document kinds share (quotes,
// sales invoices and credit notes, purchase invoices, supplier credit notes). The hidden "REquery"
// (`btnRequery`, virtual `btnRequeryClick` re-pointing the editor's side datasets); the green search
// group `GroupBox1` (`creaGruppoRicerca`, `posaCasella` with the caption above, boxes walked in laying
// order; the first row laid by `casellaTesto`, `casellaData` (at most 110 wide) and `posaInRiga`,
// closed by `chiudiGruppoRicerca()`), the boxes' keys declared with `impostaTasti` around the list's
// `cerca()` (the keys themselves are `CaselleRicerca.h`'s); `rendiCorrente(id, sqlSolo)` makes a new
// document current, only its row read (the list holding it alone while a past period is browsed) and `ridaiSql` gives
// the period back; `idAccanto()` is where the list stands after a delete; `ultimaAggiunta()`;
// `chiamaServizio` runs a user action's one service call and says a refusal ("Messaggio di
// errore"); `eliminaCorrente(elimina)` deletes the current document through its service and stands
// on the row above (else below), the side datasets re-pointed; `rileggi(q)` re-reads an open
// dataset on the row it stood on; `confermaElimina()` is the start of every "Elimina" (nothing on
// an empty list, the kind's question unless `EliminaSenzaConferma`); `aggiungiDocumento(documento,
// crea, apri)` is "Aggiungi" of a document of any kind (list unfiltered, the kind's questions and
// one service call, then `apriNuovo`); `apriNuovo(id, sqlSolo, apri)` is the end of "Aggiungi" (the
// new document made current, side datasets re-pointed, the editor opened by the kind's `apri`, the
// period given back); `ripuntaDocumento(tipo, righe, id)` re-points the rows and instalments as
// the kind declares them. A list's settings come from `ListForm::elenco(...)`.
#pragma once
// What the document lists share: the green group of search boxes with their keys, the hidden
// "REquery" that re-points the editor's side datasets at the current document, the new document
// made current (held alone while a past period is browsed), one service call per user action
// with its refusal said, and where the list stands after a delete. Each list declares its boxes,
// its search and its side datasets.
#include "CaselleRicerca.h"
#include "ListForm.h"
#include "documenti/services/Documenti.h"

#include <functional>

class QGridLayout;
class QGroupBox;
class QLineEdit;
class QToolButton;

namespace ui {
class MaskedDateEdit;
}

namespace forms {

class ListaDocumenti : public ListForm {
    Q_OBJECT
public:
    using TastiRicerca = forms::TastiRicerca;

    ListaDocumenti(Config c, QWidget *parent = nullptr);


    QToolButton *btnRequery; // hidden
    QGroupBox *GroupBox1;    // the search boxes

    // The id of the document just stored by "Aggiungi" (0 before one, or when it failed).
    qint64 ultimaAggiunta() const { return m_ultimaAggiunta; }

public Q_SLOTS:
    // The editor's side datasets pointed at the current document.
    virtual void btnRequeryClick() {}

protected:
    // The key column of every document header.
    static inline const QString kId = QStringLiteral("ID");
    // The search group, titled (empty: no title).
    QGridLayout *creaGruppoRicerca(const QString &titolo);
    // A box with its caption above it, at a place of the group's grid; boxes are walked in the
    // order they are laid.
    void posaCasella(QWidget *casella, const QString &etichetta, int riga, int colonna);
    // A box named `nome` on the group's first row, after the boxes laid there so far.
    void posaInRiga(QWidget *casella, const char *nome, const QString &etichetta);
    QLineEdit *casellaTesto(const char *nome, const QString &etichetta);
    // A date box, at most 110 wide.
    ui::MaskedDateEdit *casellaData(const char *nome, const QString &etichetta);
    // The group placed on the form, the space left after the first row's boxes.
    void chiudiGruppoRicerca();
    void impostaTasti(const TastiRicerca &tasti, QWidget *dopoEscape) { m_tasti = tasti, m_dopoEscape = dopoEscape; }
    // The list's search from what the boxes hold.
    virtual void cerca() {}
    bool eventFilter(QObject *watched, QEvent *e) override;

    qint64 idCorrente() const;
    // The document the list stands on after the current one is deleted: the one above, else
    // the one that followed (0: none).
    qint64 idAccanto() const;
    // The new document `id` made current, only its row read into the list. When the rows shown
    // do not hold it (a past period is browsed) the list holds it alone (`sqlSolo`) and the SQL
    // to give back afterwards is returned (empty otherwise).
    QString rendiCorrente(qint64 id, const QString &sqlSolo);
    // The period's SQL back after the editor closed, standing on `id`.
    void ridaiSql(const QString &sqlPrima, qint64 id);
    // The document `id` just stored by "Aggiungi" opened by `apri`: the editor works on it, never
    // on the row that happened to be current. It is made current (only its row read into the
    // list; held alone with `sqlSolo` while the period shown does not hold it), the side datasets
    // re-pointed, and once `apri` returns the period's SQL is given back standing on it.
    void apriNuovo(qint64 id, const QString &sqlSolo, const std::function<void()> &apri);
    // "Aggiungi" of a document of kind `documento`: with the list unfiltered (the new document must
    // be among its rows) `crea` runs the kind's questions, then its one service call, and gives
    // the new id (0: abandoned); a refusal is said. Then the editor is opened on it by `apri`
    // (apriNuovo) and the list is left unfiltered.
    void aggiungiDocumento(documenti::Documento documento, const std::function<qint64()> &crea, const std::function<void()> &apri);
    // A side dataset pointed at `sql`, with no filter.
    static void ripunta(db::Query *q, const QString &sql);
    // The rows of document `id` of kind `documento` into `righe`, and for a kind with a schedule
    // its instalments into the data module's instalments, as the kind declares them.
    static void ripuntaDocumento(documenti::Documento documento, db::Query *righe, qint64 id);
    // One service call of a user action: a refusal (DbError or another exception) is said with
    // its text under "Messaggio di errore" and false returned.
    bool chiamaServizio(const std::function<void()> &servizio);
    // The current document deleted by `elimina` (its id; it answers a refusal's message, empty
    // when done). After a delete the row leaves the list, which stands on the row above (else
    // the one that followed) with the side datasets re-pointed. False when refused (said).
    bool eliminaCorrente(const std::function<QString(qint64)> &elimina);
    // "Elimina" goes on: the list stands on a document and the user said yes to the kind's
    // question (not asked while EliminaSenzaConferma is set). False: nothing to do.
    bool confermaElimina();
    // A dataset read again when it is open, standing on the row it stood on (by `chiave`).
    static void rileggi(db::Query *q, const QString &chiave = QStringLiteral("ID"));

    QList<QWidget *> m_caselle;
    qint64 m_ultimaAggiunta = 0;

private:
    TastiRicerca m_tasti;
    QWidget *m_dopoEscape = nullptr;
    int m_colonnaRicerca = 0;
};

} // namespace forms
