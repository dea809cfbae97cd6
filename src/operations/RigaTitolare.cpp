/*
 * Shared base of the detail editors for rows that belong to an owner. It turns a Cornice into the
 * DetailForm configuration, with the save caption "salva", and saves each row through
 * salvaSottoRiga together with the owner given at construction. campiScadenza and campiCosto add
 * the deadline's or the cost's fields in a fixed order, write the widgets back into the caller's
 * member references, and set the required checks. Amount fields are collected in m_importi and
 * marked on the editing helper when it first exists after a show. A cost's type lookup keeps the
 * copied description column in step with the id column.
 */
#include "RigaTitolare.h"
#include "SottoRiga.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/EditingHelper.h"

#include <QToolButton>

namespace {
// The form name is converted from Latin-1 and the title from UTF-8, so a title may carry accented
// letters while the name may not.
forms::DetailForm::Config configDi(const RigaTitolare::Cornice &d)
{
    forms::DetailForm::Config c;
    c.nome = QString::fromLatin1(d.nome);
    c.titolo = QString::fromUtf8(d.titolo);
    c.helpContext = d.helpContext;
    c.dataset = d.dataset;
    c.source = d.source;
    c.conAiuto = d.conAiuto;
    c.captionSalva = QStringLiteral("salva");
    return c;
}
} // namespace

RigaTitolare::RigaTitolare(const Cornice &c, sottorighe::Titolare titolare, QWidget *parent)
    : forms::DetailForm(configDi(c), parent), m_titolare(titolare)
{
}

// The owner recorded at construction goes with every save, so a row is never stored without it.
bool RigaTitolare::salvaRiga() { return salvaSottoRiga(this, *dataset(), m_titolare, false); }

// m_editing is null before the base showEvent runs and may be set by it. Marking happens only on
// the show where it first appears, so each amount field is marked once.
void RigaTitolare::showEvent(QShowEvent *e)
{
    const bool prima = m_editing == nullptr;
    forms::DetailForm::showEvent(e);
    if (prima && m_editing)
        for (QWidget *w : m_importi) m_editing->markAmountField(w);
}

// DBEdit4 gets the same object name in either order. notePrima changes only where Note sits
// relative to the checkbox.
void RigaTitolare::campiScadenza(const CampiScadenza &s, bool notePrima)
{
    s.descrizione = aggiungiEdit(QStringLiteral("DBEdit1"), QStringLiteral("Descrizione"), QStringLiteral("Descrizione"));
    s.scadenza = aggiungiEdit(QStringLiteral("DBEdit2"), QStringLiteral("Data Scadenza"), QStringLiteral("DataScadenza"));
    s.avviso = aggiungiEdit(QStringLiteral("DBEdit3"), QStringLiteral("Data Avviso"), QStringLiteral("DataAvviso"));
    // The lambda keeps a single creation of the Note field, whichever branch runs it.
    const auto note = [this] { return aggiungiEdit(QStringLiteral("DBEdit4"), QStringLiteral("Note"), QStringLiteral("Note")); };
    if (notePrima) s.note = note();
    s.effettuato = aggiungiCheck(QStringLiteral("DBCheckBox1"), QStringLiteral("Effettuato"), QStringLiteral("Validato"));
    if (!notePrima) s.note = note();
    // The three required checks are registered in this order: description, notice date, deadline
    // date.
    richiesto(s.descrizione, QStringLiteral("Attenzione manca la Descrizione"));
    richiesto(s.avviso, QStringLiteral("Attenzione manca la Data di avviso della scadenza"));
    richiesto(s.scadenza, QStringLiteral("Attenzione manca la data di Scadenza"));
}

// The lookup stores the key Id in TipologiaCosto_id and shows Descrizione. The description itself
// is copied into TipologiaCosto by tipoCostoScelto.
void RigaTitolare::campiCosto(const CampiCosto &c, const char *nomeLookup, db::DataSource *tipi, const char *listaTipi)
{
    c.data = aggiungiEdit(QStringLiteral("DBEdit1"), QStringLiteral("Data"), QStringLiteral("Data"));
    c.importo = aggiungiEdit(QStringLiteral("DBEdit2"), QStringLiteral("Importo"), QStringLiteral("Importo"));
    const auto tipo = aggiungiLookup(QString::fromLatin1(nomeLookup), QStringLiteral("Tipologia"), QStringLiteral("TipologiaCosto_id"),
                                     tipi, QStringLiteral("Id"), QStringLiteral("Descrizione"),
                                     {QString::fromLatin1(listaTipi),
                                      {QStringLiteral("SpeedButton1"), QStringLiteral("Modifica la Tipologia")},
                                      {QStringLiteral("SpeedButton2"), QStringLiteral("Aggiungi una Tipologia")}});
    c.tipo = tipo.lookup;
    c.modifica = tipo.modifica;
    c.aggiungi = tipo.aggiungi;
    c.note = aggiungiEdit(QStringLiteral("DBEdit3"), QStringLiteral("Note"), QStringLiteral("Note"));
    richiesto(c.data, QStringLiteral("Attenzione manca la Data"));
    richiesto(c.importo, QStringLiteral("Attenzione manca l' Importo"));
    richiesto(c.tipo, QStringLiteral("Attenzione manca la Tipologia"));
    // These are kept for tipoCostoScelto. A second call would replace them with the later lookup.
    m_tipi = tipi;
    m_tipo = c.tipo;
    m_importi << c.importo;
    connect(c.tipo, &ui::DBLookupComboBox::picked, this, &RigaTitolare::tipoCostoScelto);
    // The change flag is set even on an empty dataset, but the columns are cleared only when there
    // is a row to edit.
    connect(c.tipo, &ui::DBLookupComboBox::cleared, this, [this] {
        DatiModificati = true;
        db::Query *q = dataset();
        if (q->isEmpty()) return;
        q->edit();
        q->fieldByName(QStringLiteral("TipologiaCosto")).clear();
        q->fieldByName(QStringLiteral("TipologiaCosto_id")).clear();
    });
}

// Counts as a change even when the lookup shows no text, in which case nothing is copied. The
// description is read from the current row of the type list's dataset, which is taken to be on the
// picked type.
void RigaTitolare::tipoCostoScelto()
{
    DatiModificati = true;
    if (!m_tipo || m_tipo->currentText().isEmpty()) return;
    db::Query *q = dataset();
    q->edit();
    q->fieldByName(QStringLiteral("TipologiaCosto")).setAsString(m_tipi->dataset()->fieldByName(QStringLiteral("Descrizione")).asString());
}

#include "moc_RigaTitolare.cpp"
