#pragma once
// Pieces the document editors lay out alike: a grid with its columns, an icon-only small
// button, a side page's group with its tool bar, the rows pages' buttons, the transport group of
// "Accompagnatoria", and `EditorConScadenze`, the editors of a document with a schedule (both
// sales kinds with payments and both purchase kinds).
#include "forms/EditorDocumento.h"

#include <QList>
#include <QString>
#include <QPair>
#include <QStringList>
#include <QStyle>
#include <functional>
#include <tuple>

class QColor;
class QLabel;
class QPushButton;
class QGroupBox;
class QMenu;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class DBCheckBox;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBText;
} // namespace ui

namespace vendite {

// A key column of the current row; 0 without rows.
qint64 chiave(db::Query *q, const QString &campo);
// Shows a form modally: a detail on its current row, without "Annulla" unless asked.
void mostraModale(QWidget *w, bool nuovo = false);
// The column sort of the document editors' grids (forms::ordinaPerColonna).
inline void ordina(db::Query *q, const QString &campo) { forms::ordinaPerColonna(q, campo); }

ui::DBGrid *nuovaGriglia(QWidget *parent, const QString &nome, db::DataSource *source,
                         const QList<std::tuple<QString, QString, int>> &colonne);
QToolButton *pulsantePiccolo(QWidget *parent, const QString &nome, const QString &suggerimento, const char *icona,
                             QStyle::StandardPixmap riserva);

// A side page's group `nome` titled `titolo`: its tool bar `barra` with "Elimina", "Aggiungi",
// "Modifica" (named in `pulsanti`, in that order) over the grid `griglia` on `source`.
// The buttons run `azioni` (the double click on the grid is "Modifica", a title click sorts).
struct GruppoConBarra {
    QGroupBox *gruppo = nullptr;
    QToolBar *barra = nullptr;
    QToolButton *elimina = nullptr, *aggiungi = nullptr, *modifica = nullptr;
    ui::DBGrid *griglia = nullptr;
    struct Azioni {
        std::function<void()> elimina, aggiungi, modifica;
        std::function<void(const QString &)> ordina;
    };
};
GruppoConBarra gruppoConBarra(QWidget *parent, const QString &nome, const QString &titolo, const QString &barra, const QStringList &pulsanti,
                              const QString &griglia, db::DataSource *source, const QList<std::tuple<QString, QString, int>> &colonne,
                              const GruppoConBarra::Azioni &azioni);
// A new row of a document's side table `q` (orders, attachments ...) linked by `campo` to the
// document `id`, with the values `valori` writes, stored at once (key `chiave`). False when
// refused (nothing left in edit).
bool nuovaRigaCollegata(db::Query *q, const QString &campo, qint64 id, const QString &chiave,
                        const std::function<void(db::Query *)> &valori = {});
// After `domanda`, the current row of `q` deleted (key `chiave`); nothing without rows.
void eliminaChiedendo(QWidget *finestra, db::Query *q, const QString &domanda, const QString &chiave);

// The rows pages' tool-bar buttons the kinds share; their names and some captions vary.
forms::EditorDocumento::Pulsante pulsanteElimina(const QString &testo = QStringLiteral("Elimina"));
// A button that adds rows ("Inserisce un nuovo Record").
forms::EditorDocumento::Pulsante pulsanteAggiungi(const QString &nome, const QString &testo, const char *icona,
                                                  QStyle::StandardPixmap riserva);
forms::EditorDocumento::Pulsante pulsanteSpeseTrasporto(const QString &nome);
forms::EditorDocumento::Pulsante pulsanteSpeseIncasso(const QString &nome);
forms::EditorDocumento::Pulsante pulsanteArticoloNonArchivio();
// "Modifica", "Avanti" ...: the row editor on the current row.
forms::EditorDocumento::Pulsante pulsanteModifica(const QString &testo, const char *icona, QStyle::StandardPixmap riserva);

// The instalments of the document (FatturaScadenze, every kind), in grid DBGrid3 by due date.
forms::EditorDocumento::Collegate scadenzeDocumento();

// The instalment buttons of every document editor. A new instalment of the editor's document,
// stored: the next number, due today, `tipo` ("F", "N", "C" ...), no payment, amount 0, and the
// header's payment method, bank and party (`campoParte`: "Cliente_id" or "Fornitore_ID").
// False (nothing stored) without a document or when the post is refused.
bool nuovaScadenza(forms::EditorDocumento *editore, const QString &tipo, const QString &campoParte);
// After the question, the current instalment deleted with its cash-book payment; the one above
// becomes current. Nothing without instalments or when the user says No.
void eliminaScadenzaCorrente(QWidget *finestra);

// The instalment grid DBGrid3 of a document editor under the caption "Scadenza Pagamenti", its
// columns "Operazione", "Data Scadenza", "Importo" `larghezze` wide, a paid instalment filled
// aqua with black text; beside it the three small buttons (spdModificaPiccolo,
// spdInserisciPiccolo, spdEliminaPiccolo), top to bottom in `ordine`'s order of their names.
struct GrigliaScadenze {
    QWidget *contenitore = nullptr;
    QVBoxLayout *pulsanti = nullptr; // the buttons' column (an editor may add its own before the stretch)
    ui::DBGrid *griglia = nullptr;
    QToolButton *elimina = nullptr, *inserisci = nullptr, *modifica = nullptr;
};
GrigliaScadenze grigliaScadenze(QWidget *parent, const QList<int> &larghezze, const QString &suggerimento, const QStringList &ordine);

// What the editors of a document with a schedule share (sales invoice and credit note, purchase
// invoice and supplier credit note): the group "Pagamenti" with the bank, the payment method and
// the instalment grid DBGrid3, its buttons, its layout menu and their handlers. A kind declares
// its instalments (Scadenze) and lays the group out with creaPagamenti.
class EditorConScadenze : public forms::EditorDocumento {
    Q_OBJECT
public:
    struct Scadenze {
        QString tipo;         // a new instalment's kind: "F", "N", "C", "B" ...
        QString campoParte;   // the party's column: "Cliente_id" or "Fornitore_ID"
        QString parte;        // "Cliente" or "Fornitore", as the instalment detail names it
        QString chiaveLayout; // the grid's saved layout
    };
    // The grid's columns' widths, its hint and the order of its buttons, top to bottom.
    struct Griglia {
        QList<int> larghezze;
        QString suggerimento;
        QStringList ordine;
    };
    EditorConScadenze(Tipo tipo, Scadenze scadenze, QWidget *parent = nullptr);

    ui::DBLookupComboBox *DBLookupComboBox4 = nullptr; // Banca
    ui::DBLookupComboBox *DBLookupComboBox6 = nullptr; // the payment method
    ui::DBGrid *DBGrid3 = nullptr;
    QToolButton *spdEliminaPiccolo = nullptr;
    QToolButton *spdInserisciPiccolo = nullptr;
    QToolButton *spdModificaPiccolo = nullptr;
    QMenu *PopupMenu2 = nullptr;

public Q_SLOTS:
    void spdInserisciPiccoloClick();
    void spdModificaPiccoloClick();
    void spdEliminaPiccoloClick();
    virtual void DBGrid3TitleClick(const QString &campo);
    void MenuItem1Click(); // Salva Griglia
    void MenuItem2Click(); // Elimina Colonna
    void MenuItem3Click(); // Reset Griglia
    // The bank chosen or emptied: every instalment follows it.
    void DBLookupComboBox4Click();
    void DBLookupComboBox4KeyDown();
    // Backspace/Delete emptied the payment method: the schedule follows (svuotaPagamento).
    void DBLookupComboBox6KeyDown();

protected:
    struct Pagamenti {
        LookupConPulsanti banca, modalita;
        GrigliaScadenze griglia;
        // The bank's and the method's edit and "+" buttons into the kind's members.
        void assegna(QToolButton *&modificaBanca, QToolButton *&aggiungiBanca, QToolButton *&modificaModalita,
                     QToolButton *&aggiungiModalita) const
        {
            modificaBanca = banca.modifica, aggiungiBanca = banca.aggiungi;
            modificaModalita = modalita.modifica, aggiungiModalita = modalita.aggiungi;
        }
    };
    // Into the group's form `campi` (gruppoPagamenti) moved from `pagina`: the bank and the
    // payment method (their buttons named in `nomi`) and the instalment grid `g` with its
    // buttons and layout menu, all connected but the method's pick, which is the kind's.
    Pagamenti aggiungiPagamenti(QWidget *pagina, QFormLayout *campi, const NomiPagamenti &nomi, const Griglia &g);
    // The instalment buttons are on only while the program has the instalment detail.
    void showEvent(QShowEvent *e) override;

private:
    void mostraScadenza(bool nuova);
    Scadenze m_scadenze;
};

// The tariffs picked in the price list for the document `testata` shows: the list shown modally
// on the tariffs not withdrawn, the document's customer's only when the option `opzioneCliente`
// is set, with `perTipo` of the document's tariff and billing type, the supplements only with
// `supplementi`. Their ids in the order the list showed; empty without a pick. The list is left
// on the tariffs not withdrawn with four search boxes empty (all seven with `tutteLeCaselle`).
// Throws DbError.
QList<qint64> tariffeDalListino(db::Query *testata, const QString &opzioneCliente, bool perTipo, bool supplementi,
                                bool tutteLeCaselle);

// "Dati Trasporto" (GroupBox4) on the document's header source: carriage term, appearance and
// carrier with their "+" and edit buttons, kind of transport, "Includi in xml" beside the
// carrier, parcels and the transport's date and time.
struct DatiTrasporto {
    QGroupBox *GroupBox4 = nullptr;
    ui::DBLookupComboBox *porto = nullptr, *aspetto = nullptr, *tipoTrasporto = nullptr, *vettore = nullptr;
    QToolButton *aggiungiPorto = nullptr, *modificaPorto = nullptr;
    QToolButton *aggiungiAspetto = nullptr, *modificaAspetto = nullptr;
    QToolButton *aggiungiVettore = nullptr, *modificaVettore = nullptr;
    ui::DBCheckBox *includiXml = nullptr;
    ui::DBEdit *colli = nullptr;
    ui::DBEdit *dataTrasporto = nullptr;
};
// `nomeAggiungiPorto`: the carriage term's "+" button's name, which differs between editors.
DatiTrasporto creaDatiTrasporto(QWidget *parent, db::DataSource *source, const QString &nomeAggiungiPorto);

} // namespace vendite
