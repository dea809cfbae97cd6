#pragma once
// Pieces the sales document editors lay out alike on their side pages: a grid with its
// columns, an icon-only small button, the transport group of "Accompagnatoria".
#include "forms/EditorDocumento.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <tuple>

class QGroupBox;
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
} // namespace ui

namespace vendite {

ui::DBGrid *nuovaGriglia(QWidget *parent, const QString &nome, db::DataSource *source,
                         const QList<std::tuple<QString, QString, int>> &colonne);
QToolButton *pulsantePiccolo(QWidget *parent, const QString &nome, const QString &suggerimento, const char *icona,
                             QStyle::StandardPixmap riserva);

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

// The tariffs picked in the price list for the document `testata` shows: the list shown modally
// on the tariffs not withdrawn, the document's customer's only when the option `opzioneCliente`
// is set, with `perTipo` of the document's tariff and billing type, the supplements only with
// `supplementi`. Their ids in the order the list showed; empty without a pick. Throws DbError.
QList<qint64> tariffeDalListino(db::Query *testata, const QString &opzioneCliente, bool perTipo, bool supplementi);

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
