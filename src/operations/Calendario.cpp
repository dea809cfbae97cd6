/*
 * The detail form of a calendar entry: dates, notes, a done flag and four lookups (type, staff,
 * customer, tariff), with edit and add buttons beside the first three and a price-list button
 * beside the tariff. Picking a staff member or a customer copies their name into the entry's own
 * Personale or Cliente column, and emptying the lookup clears that name. spdSalvaClick stores the
 * row, then checks the two dates. It keeps the key of an entry it inserted in m_idNuovo, so
 * eliminaInserimento can delete that entry, until showEvent resets the key at the next showing.
 */
#include "Calendario.h"

#include "common/RecordHelpers.h"
#include "data/DB.h"
#include "db/DataSource.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "forms/ListForm.h"
#include "forms/Registro.h"
#include "masterdata/Tariffe.h"
#include "operations/services/Calendario.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/FieldLink.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"
#include "masterdata/services/Clienti.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QToolButton>

// The base class takes its Config in the initializer list, so it is built by a lambda that is
// called on the spot.
TfrmCalendario::TfrmCalendario(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmCalendario");
              c.titolo = QStringLiteral("Calendario");
              c.helpContext = 8400;
              c.dataset = form_DB->TableCalendario;
              c.source = form_DB->SourceCalendario;
              c.conAiuto = true;
              return c;
          }(),
          parent)
{
    setMinimumWidth(560);
    DBCheckBox1 = aggiungiCheck(QStringLiteral("DBCheckBox1"), QStringLiteral("Conclusa"), QStringLiteral("Conclusa"));
    DBEdit1 = aggiungiEdit(QStringLiteral("DBEdit1"), QStringLiteral("Data"), QStringLiteral("Data"));
    DBEdit3 = aggiungiEdit(QStringLiteral("DBEdit3"), QStringLiteral("Data avviso"), QStringLiteral("DataAvviso"));
    // Builds a lookup with its edit and add buttons. Both buttons keep the list form's name as the
    // "listaForm" property, which showEvent reads to enable them. azioneApri replaces the edit
    // button's default action; only the staff lookup passes one.
    const auto lookup = [this](const char *nome, const char *etichetta, const char *campo, db::DataSource *lista,
                               const char *chiave, const char *testo, const char *listaForm, const char *apri,
                               const char *aggiungi, const char *cosa, std::function<void()> azioneApri = {}) {
        const LookupConPulsanti l =
            aggiungiLookup(QString::fromLatin1(nome), QString::fromUtf8(etichetta), QString::fromLatin1(campo), lista,
                           QString::fromLatin1(chiave), QString::fromLatin1(testo),
                           {QString::fromLatin1(listaForm),
                            {QString::fromLatin1(apri), QStringLiteral("Modifica ") + QString::fromUtf8(cosa), std::move(azioneApri)},
                            {QString::fromLatin1(aggiungi), QStringLiteral("Aggiungi ") + QString::fromUtf8(cosa)}});
        l.modifica->setProperty("listaForm", QString::fromLatin1(listaForm));
        l.aggiungi->setProperty("listaForm", QString::fromLatin1(listaForm));
        return l;
    };
    const LookupConPulsanti tipologia = lookup("DBLookupComboBox1", "Tipologia", "TipologiaCalendario",
                                               form_DB->SourceTipologiaCalendario, "Descrizione", "Descrizione",
                                               "frmGrigliaTipologieCalendario", "SpeedButton1", "SpeedButton2", "la Tipologia");
    DBLookupComboBox1 = tipologia.lookup;
    SpeedButton1 = tipologia.modifica;
    SpeedButton2 = tipologia.aggiungi;
    const LookupConPulsanti personale = lookup("DBLookupComboBox2", "Personale", "Personale_Id", form_DB->SourcePersonale, "Id",
                                               "Personale", "frmGrigliaPersonale", "SpeedButton3", "SpeedButton4", "il Personale",
                                               // The staff member's record needs its sub-lists pointed first.
                                               [this] { SpeedButton3Click(); });
    DBLookupComboBox2 = personale.lookup;
    SpeedButton3 = personale.modifica;
    SpeedButton4 = personale.aggiungi;
    const LookupConPulsanti cliente = lookup("DBLookupComboBox3", "Cliente", "Cliente_ID", form_DB->Source7, "Id",
                                             "NominativoVisualizzato", "frmClienti", "SpeedButton5", "SpeedButton6", "il Cliente");
    DBLookupComboBox3 = cliente.lookup;
    SpeedButton5 = cliente.modifica;
    SpeedButton6 = cliente.aggiungi;
    DBLookupComboBox4 = aggiungiLookup(QStringLiteral("DBLookupComboBox4"), QStringLiteral("Tariffa"), QStringLiteral("Tariffa_ID"),
                                       form_DB->Source1, QStringLiteral("Id"), QStringLiteral("Descrizione"));
    {
        // The tariff's lookup and its price-list button share one row.
        QFormLayout *f = nullptr;
        // Finds the form layout that holds the tariff lookup. When more than one holds it, the
        // last one found is used.
        for (QFormLayout *l : findChildren<QFormLayout *>())
            if (l->indexOf(DBLookupComboBox4) >= 0) f = l;
        auto *riga = new QWidget(this);
        // The row takes the lookup's place in the form. The lookup is then moved into the row,
        // beside the button.
        f->replaceWidget(DBLookupComboBox4, riga);
        auto *h = new QHBoxLayout(riga);
        h->setContentsMargins(0, 0, 0, 0);
        DBLookupComboBox4->setParent(riga);
        SpeedButton7 = ui::toolButton(riga, QStringLiteral("SpeedButton7"), QString(), QStringLiteral("Scegli la tariffa dal tariffario"),
                                      "view-list-details", QStyle::SP_FileDialogListView);
        // Stretch 1 gives the lookup the row's spare width, while the button keeps its own size.
        h->addWidget(DBLookupComboBox4, 1);
        h->addWidget(SpeedButton7);
    }
    DBEdit4 = aggiungiEdit(QStringLiteral("DBEdit4"), QStringLiteral("Note"), QStringLiteral("Note"));

    connect(SpeedButton7, &QToolButton::clicked, this, &TfrmCalendario::SpeedButton7Click);

    connect(DBLookupComboBox2, &ui::DBLookupComboBox::picked, this, &TfrmCalendario::DBLookupComboBox2Click);
    connect(DBLookupComboBox3, &ui::DBLookupComboBox::picked, this, &TfrmCalendario::DBLookupComboBox3Click);
    // Emptying a lookup empties the name copied with it; every pick or emptying is a change.
    const auto svuota = [this](const QString &campo) {
        db::Query *q = dataset();
        // With no row there is no name to clear; otherwise the row is put into edit mode first.
        if (q->isEmpty()) return;
        q->edit();
        q->fieldByName(campo).clear();
    };
    connect(DBLookupComboBox2, &ui::DBLookupComboBox::cleared, this, [svuota] { svuota(QStringLiteral("Personale")); });
    connect(DBLookupComboBox3, &ui::DBLookupComboBox::cleared, this, [svuota] { svuota(QStringLiteral("Cliente")); });
    for (ui::DBLookupComboBox *l : {DBLookupComboBox1, DBLookupComboBox2, DBLookupComboBox3, DBLookupComboBox4}) {
        connect(l, &ui::DBLookupComboBox::cleared, this, [this] { DatiModificati = true; });
        connect(l, &ui::DBLookupComboBox::picked, this, [this] { DatiModificati = true; });
    }
    connect(DBCheckBox1, &QCheckBox::clicked, this, [this] { DatiModificati = true; });
}

void TfrmCalendario::showEvent(QShowEvent *e)
{
    // An entry inserted during an earlier showing is no longer the one eliminaInserimento deletes.
    m_idNuovo = 0;
    // A button whose form the program does not have yet stays off.
    for (QToolButton *b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6})
        b->setEnabled(forms::creata(b->property("listaForm").toString()) != nullptr);
    // The price-list button works only through Form2, so it stays off without it.
    SpeedButton7->setEnabled(Form2 != nullptr);
    forms::DetailForm::showEvent(e);
}

void TfrmCalendario::spdSalvaClick()
{
    // Every path that stops after the checks sets this to true. An empty dataset with no insert
    // returns early and leaves it false.
    SalvataggioFallito = false;
    db::Query *q = dataset();
    if (q->isEmpty() && q->state() != db::Query::State::Insert) return;
    // What is still being typed goes into the row before it is checked.
    if (!consegnaPerSalvare()) return;
    // Both the box's text and the stored Data are checked, so either a blank box or a null field
    // stops the save before anything is stored.
    if (DBEdit1->text().trimmed().isEmpty() || q->fieldByName(QStringLiteral("Data")).isNull()) {
        forms::avvisa(this, calendario::kMancaData, forms::kErrore);
        DBEdit1->setFocus();
        SalvataggioFallito = true;
        return;
    }
    // Read before SalvaRecord posts the row, because after the post the query is no longer in the
    // Insert state.
    const bool nuovo = q->state() == db::Query::State::Insert;
    if (!common::SalvaRecord(*q, QStringLiteral("Id"))) {
        SalvataggioFallito = true;
        return;
    }
    // After the post, Id holds the key the new row was stored with.
    if (nuovo) m_idNuovo = q->fieldByName(QStringLiteral("Id")).asLargeInt();
    const calendario::EsitoDate esito = calendario::controllaDate(q->fieldByName(QStringLiteral("Data")).asDateTime(),
                                                                  q->fieldByName(QStringLiteral("DataAvviso")).asDateTime());
    if (esito == calendario::EsitoDate::AvvisoDopoData) {
        // Stored all the same; the editor stays open until one of the dates is corrected.
        forms::avvisa(this, calendario::kAvvisoDopoData, forms::kErrore);
        DBEdit3->setFocus();
        SalvataggioFallito = true;
        return;
    }
    // Cleared only when the row is stored and its dates are consistent.
    DatiModificati = false;
}

// Deletes the entry inserted in this showing, then requeries and moves to the row before it. On a
// DbError the error is shown, m_idNuovo is kept and false is returned. Without an insert it only
// returns true.
bool TfrmCalendario::eliminaInserimento()
{
    db::Query *q = dataset();
    if (m_idNuovo > 0) {
        try {
            calendario::elimina(form_DB->Connessione, m_idNuovo);
        } catch (const db::DbError &e) {
            ui::reportDbError(e, this);
            return false;
        }
        const int posizione = q->currentIndex();
        q->requery();
        // Moves to the row before the deleted one, kept within the rows left: position 0 gives -1,
        // bounded to 0; position 5 with three rows left gives 2.
        if (!q->isEmpty()) q->setCurrentIndex(qBound(0, posizione - 1, q->recordCount() - 1));
    }
    m_idNuovo = 0;
    return true;
}

void TfrmCalendario::DBLookupComboBox2Click()
{
    // Copies the chosen staff member's Personale into the entry's Personale column.
    forms::copiaDallaScelta(form_DB->TablePersonale, dataset(), {{QStringLiteral("Personale"), QStringLiteral("Personale")}});
}

void TfrmCalendario::DBLookupComboBox3Click()
{
    // Reads only the chosen customer's row by key. When no customer has that key, the entry's
    // Cliente is left as it is.
    const auto cliente = clienti::perDocumento(form_DB->Connessione, dataset()->fieldByName(QStringLiteral("Cliente_ID")).value());
    if (!cliente) return;
    // Edit is entered only when the row is not already being edited, so an insert in progress
    // keeps its state.
    if (!dataset()->isEditing()) dataset()->edit();
    dataset()->fieldByName(QStringLiteral("Cliente")).setValue(cliente->nominativoDocumenti);
}

void TfrmCalendario::SpeedButton3Click()
{
    auto *lista = qobject_cast<forms::ListForm *>(forms::creata(QStringLiteral("frmGrigliaPersonale")));
    if (!lista || !lista->dettaglio()) return;
    // With no entry, or a key below 1, nothing opens. Nothing opens either when the staff list
    // does not hold that key.
    const qint64 id = dataset()->isEmpty() ? 0 : dataset()->fieldByName(QStringLiteral("Personale_Id")).asLargeInt();
    if (id < 1 || !lista->dataset()->locate(QStringLiteral("Id"), id)) return;
    // Called by name after locate, so the list refreshes for the staff member now current before
    // its detail is shown.
    QMetaObject::invokeMethod(lista, "btnRequeryClick");
    lista->dettaglio()->mostra();
}

void TfrmCalendario::SpeedButton7Click()
{
    if (!Form2) return;
    db::Query *q = dataset();
    db::Query *listino = form_DB->Table1;
    db::Query *opzioni = form_DB->TableOpzioni;
    // With the option on and Cliente_ID 42 the filter becomes "annullato = false and Cliente_ID =
    // 42"; with no entry the number used is 0.
    QString filtro = QStringLiteral("annullato = false");
    if (!opzioni->isEmpty() && opzioni->fieldByName(QStringLiteral("Inserimento_articoli_FiltraTuttiDocumenti_per_cliente")).asBoolean())
        filtro += QStringLiteral(" and Cliente_ID = %1").arg(q->isEmpty() ? 0 : q->fieldByName(QStringLiteral("Cliente_ID")).asLargeInt());
    listino->setFilter(filtro);
    // FiltroTariffe holds the filter only while Form2 runs; it is emptied as soon as Form2
    // returns.
    FiltroTariffe = filtro;
    Form2->SceltaEffettuata = false;
    Form2->exec();
    FiltroTariffe.clear();
    if (Form2->SceltaEffettuata && !TariffeScelte.isEmpty()) {
        try {
            db::Query scelte(&form_DB->Connessione);
            // TariffeScelte is appended to the query as text after the table name.
            scelte.setSql(QStringLiteral("SELECT * FROM prezziar ") + TariffeScelte);
            scelte.open();
            // One tariff per entry: the first the query returns.
            if (!scelte.isEmpty()) {
                q->edit();
                q->fieldByName(QStringLiteral("Tariffa_ID")).setAsInteger(scelte.fieldByName(QStringLiteral("Id")).asLargeInt());
                DatiModificati = true;
            }
        } catch (const db::DbError &e) {
            ui::reportDbError(e, this);
        }
    }
    // Whatever was chosen, the price list goes back to its default filter, and Form2's boxes are
    // emptied for its next opening.
    listino->setFilter(QStringLiteral("Annullato = false"));
    Form2->svuotaCaselle();
}

#include "moc_Calendario.cpp"
