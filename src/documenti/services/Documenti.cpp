#include "Documenti.h"

#include "db/Connection.h"

namespace vendite {

namespace {

using scadenze::Genere;

QString testo(const char *s) { return QString::fromLatin1(s); }

// The columns "Importa Righe" copies as they are from a sales invoice's rows into a sales credit
// note's, and from a purchase invoice's into a supplier credit note's (the totals apart).
const QStringList kUgualiVendita = {testo("DataInizioPeriodo"), testo("DataFinePeriodo"), testo("RiferimentoAmministrazione"),
                                    testo("Um"), testo("Targa1"), testo("ValoreUnitario"), testo("Sconto"),
                                    testo("TotaleImponibile"), testo("AliquotaIva"), testo("Descrizione"),
                                    testo("Articolo_ID"), testo("Codice"), testo("DDT_ID"), testo("RIFDDT"), testo("Iva_Id")};
const QStringList kUgualiAcquisto = {testo("Um"), testo("ValoreUnitario"), testo("Sconto"), testo("TotaleImponibile"),
                                     testo("AliquotaIva"), testo("Descrizione"), testo("Articolo_ID"), testo("Codice"),
                                     testo("Iva_Id"), testo("Sconto2"), testo("Sconto3"), testo("Sconto4")};

QList<TipoDocumento> dichiarazioni()
{
    const TipoDocumento preventivo{
        .documento = Documento::Preventivo,
        .nome = testo("il preventivo"),
        .descrizione = testo("preventivo"),
        .testata = testo("PreventiTestata"),
        .righe = {.tabella = testo("PreventiRighe"), .legame = testo("Prev_ID"), .chiave = testo("Id")},
        .colonnaParte = testo("Cliente_ID"),
        .parte = testo("Cliente"),
    };
    const TipoDocumento fattura{
        .documento = Documento::FatturaVendita,
        .nome = testo("la fattura"),
        .descrizione = testo("fattura di vendita"),
        .testata = testo("fattura"),
        .segni = {{testo("Carico"), false}, {testo("FattNota"), false}},
        .righe = {.tabella = testo("fattdett"),
                  .legame = testo("NumFatt"),
                  .conti = testo("conto_ID_Predefinito_su_FattureVendita_"),
                  .chiave = testo("Idx")},
        .conScadenze = true,
        .genere = Genere::FatturaVendita,
        .tipoRata = testo("F"),
        .tipoPrimaNota = testo("1"),
        .colonnaParte = testo("Cliente_ID"),
        .parte = testo("Cliente"),
        .dipendenti = {{testo("OrdiniClienti"), testo("Fattura_ID")}, {testo("FatturaPreventiviRighe"), testo("Fattura_ID")}},
    };
    const TipoDocumento nota{
        .documento = Documento::NotaCreditoVendita,
        .nome = testo("la nota di credito"),
        .descrizione = testo("nota di credito"),
        .testata = testo("fattura"),
        .segni = {{testo("Carico"), false}, {testo("FattNota"), true}},
        .righe = {.tabella = testo("NotaCreditoRighe"),
                  .legame = testo("NotaCredito_ID"),
                  .conti = testo("conto_ID_Predefinito_su_NoteCreditoVendita_"),
                  .chiave = testo("IDX")},
        .conScadenze = true,
        .genere = Genere::NotaCreditoVendita,
        .tipoRata = testo("N"),
        .tipoPrimaNota = testo("2"),
        .colonnaParte = testo("Cliente_ID"),
        .parte = testo("Cliente"),
        .riferimento = Riferimento{.tipo = Documento::FatturaVendita,
                                   .numeroNota = testo("NCFattNumRif"),
                                   .serieNota = testo("NCFatSerieRif"),
                                   .numero = testo("Num"),
                                   .serie = testo("SerieFatturazione"),
                                   .uguali = kUgualiVendita,
                                   .dataRighe = testo("Data"),
                                   .tipiRiga = true,
                                   .numeroConOpzione = true},
    };
    const TipoDocumento carico{
        .documento = Documento::FatturaAcquisto,
        .nome = testo("la fattura"),
        .descrizione = testo("fattura di acquisto"),
        .testata = testo("fattura"),
        .segni = {{testo("Carico"), true}, {testo("FattNota"), false}},
        .righe = {.tabella = testo("Movimenti"),
                  .legame = testo("Fattura_ID"),
                  .conti = testo("conto_ID_Predefinito_su_FattureAcquisto_"),
                  .quattroSconti = true,
                  .chiave = testo("ID"),
                  .totale = testo("PrezzoCompleto")},
        .conScadenze = true,
        .genere = Genere::FatturaAcquisto,
        .tipoRata = testo("C"),
        .tipoPrimaNota = testo("3"),
        .colonnaParte = testo("Fornitore_ID"),
        .parte = testo("Fornitore"),
        .conImmagine = true,
        .ritenuta = true,
    };
    const TipoDocumento notaFornitore{
        .documento = Documento::NotaCreditoAcquisto,
        .nome = testo("la nota di credito"),
        .descrizione = testo("nota di credito del fornitore"),
        .testata = testo("fattura"),
        .segni = {{testo("Carico"), true}, {testo("FattNota"), true}},
        .righe = {.tabella = testo("NotaCreditoCaricoRighe"),
                  .legame = testo("NotaCredito_ID"),
                  .conti = testo("conto_ID_Predefinito_su_NoteCreditoAcquisto_"),
                  .quattroSconti = true,
                  .chiave = testo("IDX")},
        .conScadenze = true,
        .genere = Genere::NotaCreditoAcquisto,
        .tipoRata = testo("B"),
        .tipoPrimaNota = testo("4"),
        .colonnaParte = testo("Fornitore_ID"),
        .parte = testo("Fornitore"),
        .riferimento = Riferimento{.tipo = Documento::FatturaAcquisto,
                                   .numeroNota = testo("NCFattNumRifCarico"),
                                   .numero = testo("NumeroCarico"),
                                   .uguali = kUgualiAcquisto,
                                   .dataRighe = testo("DataRegistrazione")},
        .conImmagine = true,
        .ritenuta = true,
    };
    return {preventivo, fattura, nota, carico, notaFornitore};
}

} // namespace

const TipoDocumento &tipoDocumento(Documento documento)
{
    static const QList<TipoDocumento> tipi = dichiarazioni();
    for (const TipoDocumento &t : tipi)
        if (t.documento == documento) return t;
    return tipi.first();
}

const TipoDocumento &tipoDocumento(scadenze::Genere genere)
{
    switch (genere) {
    case Genere::FatturaVendita: return tipoDocumento(Documento::FatturaVendita);
    case Genere::NotaCreditoVendita: return tipoDocumento(Documento::NotaCreditoVendita);
    case Genere::FatturaAcquisto: return tipoDocumento(Documento::FatturaAcquisto);
    case Genere::NotaCreditoAcquisto: break;
    }
    return tipoDocumento(Documento::NotaCreditoAcquisto);
}

const TipoDocumento &tipoDocumento(Righe righe)
{
    return tipoDocumento(righe == Righe::NotaCredito ? Documento::NotaCreditoVendita : Documento::FatturaVendita);
}

TabellaRighe tabellaRighe(Righe righe) { return tipoDocumento(righe).righe; }

Documento documentoDi(bool carico, bool fattNota)
{
    if (carico) return fattNota ? Documento::NotaCreditoAcquisto : Documento::FatturaAcquisto;
    return fattNota ? Documento::NotaCreditoVendita : Documento::FatturaVendita;
}

QString TipoDocumento::filtro(const QString &tabella) const
{
    QStringList condizioni;
    const QString prima = tabella.isEmpty() ? QString() : tabella + u'.';
    for (const auto &[colonna, valore] : segni)
        condizioni << QStringLiteral("%1%2 = %3").arg(prima, colonna, valore ? QStringLiteral("true") : QStringLiteral("false"));
    return condizioni.join(QStringLiteral(" and "));
}

QString TipoDocumento::sqlRighe(qint64 id) const
{
    return QStringLiteral("select * from %1 where %2 = %3 order by %4").arg(righe.tabella, righe.legame).arg(id).arg(righe.ordine);
}

QString sqlScadenze(qint64 id)
{
    return QStringLiteral("select * from FatturaScadenze where Fattura_ID = %1 order by DataScadenza,Numero").arg(id);
}

EsitoEliminazioneDocumento eliminaDocumento(db::Connection &c, const TipoDocumento &tipo, qint64 id)
{
    const db::Params p = {{QStringLiteral(":id"), id}};
    EsitoEliminazioneDocumento e;
    // Table and column names come from the kinds' declarations above, never from a user.
    for (const auto &[tabella, colonna] : tipo.dipendenti)
        e.dipendenti << c.execute(QStringLiteral("delete from %1 where %2 = :id").arg(tabella, colonna), p);
    // The payments of its instalments go too, even a row that does not name the document. Two
    // deletes, each by its own index: one condition with "or" is a read of the whole table, which
    // on the server collides with every cash-book row written meanwhile.
    e.primaNota = c.execute(QStringLiteral("delete from finanzia where Fattura_ID = :id"), p);
    e.primaNota += c.execute(QStringLiteral("delete from finanzia where FatturaScadenze_Id in "
                                            "(select Id from FatturaScadenze where Fattura_ID = :id)"),
                             p);
    e.scadenze = c.execute(QStringLiteral("delete from FatturaScadenze where Fattura_ID = :id"), p);
    e.righe = c.execute(QStringLiteral("delete from %1 where %2 = :id").arg(tipo.righe.tabella, tipo.righe.legame), p);
    // No attachment is left naming a document that is gone.
    e.allegati = c.execute(QStringLiteral("delete from Fattura_Allegati where Fattura_Id = :id"), p);
    e.eliminata = c.execute(QStringLiteral("delete from fattura where ID = :id"), p) > 0;
    return e;
}

NumeroEPeriodo condizioniNumeroEPeriodo(const QString &numero, const QString &daData, const QString &aData,
                                        const QString &colonnaNumero, common::DataDigitata regola)
{
    NumeroEPeriodo r;
    // Every box is checked before the filter is built, so a wrong box never half-filters.
    common::CaselleRicerca caselle(regola);
    const std::optional<qint64> n = caselle.numero(numero, "Edit2");
    const QDate da = caselle.data(daData, "maskDaData");
    const QDate a = caselle.data(aData, "maskAData");
    if (!caselle.valido()) {
        r.errore = caselle.errore();
        r.casella = caselle.casella();
        return r;
    }
    if (n) r.condizioni << QStringLiteral("%1 = %2").arg(colonnaNumero).arg(*n);
    r.condizioni << common::condizioniDate(QStringLiteral("Data"), da, a);
    return r;
}

} // namespace vendite
