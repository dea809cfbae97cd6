#pragma once
// Pieces the document editors lay out alike: a grid with its columns, an icon-only small
// button, a side page's group with its tool bar, a side table's new row and delete, the rows
// pages' buttons, and the instalments a kind with a schedule declares (`scadenzeDocumento`).
#include "EditorDocumento.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <functional>
#include <tuple>

namespace forms {

// A key column of the current row; 0 without rows.
qint64 chiave(db::Query *q, const QString &campo);
// Shows a form modally: a detail on its current row, without "Annulla" unless asked.
void mostraModale(QWidget *w, bool nuovo = false);

ui::DBGrid *nuovaGriglia(QWidget *parent, const QString &nome, db::DataSource *source,
                         const QList<std::tuple<QString, QString, int>> &colonne);
QToolButton *pulsantePiccolo(QWidget *parent, const QString &nome, const QString &suggerimento, const char *icona,
                             QStyle::StandardPixmap riserva);

// A side page's group `nome` titled `titolo`: its tool bar `barra` with "Elimina", "Aggiungi",
// "Modifica" (each button's component name in `pulsanti`) over the grid `griglia` on `source`.
// The buttons run `azioni` (the double click on the grid is "Modifica", a title click sorts).
struct GruppoConBarra {
    QGroupBox *gruppo = nullptr;
    QToolBar *barra = nullptr;
    QToolButton *elimina = nullptr, *aggiungi = nullptr, *modifica = nullptr;
    ui::DBGrid *griglia = nullptr;
    // The component names of the three buttons.
    struct Pulsanti {
        QString elimina, aggiungi, modifica;
    };
    struct Azioni {
        std::function<void()> elimina, aggiungi, modifica;
        std::function<void(const QString &)> ordina;
    };
};
GruppoConBarra gruppoConBarra(QWidget *parent, const QString &nome, const QString &titolo, const QString &barra, const GruppoConBarra::Pulsanti &pulsanti,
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
EditorDocumento::Pulsante pulsanteElimina(const QString &testo = QStringLiteral("Elimina"));
// A button that adds rows ("Inserisce un nuovo Record").
EditorDocumento::Pulsante pulsanteAggiungi(const QString &nome, const QString &testo, const char *icona, QStyle::StandardPixmap riserva);
EditorDocumento::Pulsante pulsanteSpeseTrasporto(const QString &nome);
EditorDocumento::Pulsante pulsanteSpeseIncasso(const QString &nome);
EditorDocumento::Pulsante pulsanteArticoloNonArchivio();
// "Modifica", "Avanti" ...: the row editor on the current row.
EditorDocumento::Pulsante pulsanteModifica(const QString &testo, const char *icona, QStyle::StandardPixmap riserva);

// The instalments of a document with a schedule (FatturaScadenze), in grid DBGrid3 by due date.
EditorDocumento::Collegate scadenzeDocumento();

} // namespace forms
