/*
 * Declares the five document kinds once, as designated-initializer TipoDocumento values built into
 * a static array on first use, and answers every question about a kind from that array: by enum,
 * by the Carico and FattNota flags of a fattura row, by the kind a credit note corrects, or by the
 * e-invoice code of a supplier's file. The SQL text built here (flag filters, row and instalment
 * reads, the delete cascade) takes its table and column names from those declarations.
 * eliminaDocumento takes the header first and then deletes in a fixed order inside the caller's
 * transaction. It records the delete, which eliminatoQui and eliminazioneRitrovata later look up.
 */
#include "Documenti.h"

#include "db/Connection.h"
#include "db/Query.h"

#include <array>

namespace documenti {

namespace {

// fromLatin1 reads each byte as one character, so it is used only for the plain ASCII names below;
// the texts holding a degree sign go through QStringLiteral instead.
QString testo(const char *s) { return QString::fromLatin1(s); }

// The columns "Importa Righe" copies as they are from a sales invoice's rows into a sales credit
// note's, and from a purchase invoice's into a supplier credit note's (the totals apart).
const QStringList kUgualiVendita = {testo("DataInizioPeriodo"), testo("DataFinePeriodo"), testo("RiferimentoAmministrazione"),
                                    testo("Um"), testo("Targa1"), testo("ValoreUnitario"), testo("Sconto"),
                                    testo("TotaleImponibile"), testo("AliquotaIva"), testo("Descrizione"),
                                    testo("Articolo_ID"), testo("Codice"), testo("DDT_ID"), testo("RIFDDT"), testo("Iva_Id")};
// Used only by the supplier credit note: unlike the sales list it has no period, plate or
// delivery-note columns, but it copies the cascade discounts Sconto2 to Sconto4 and the two VAT
// columns of purchase rows.
const QStringList kUgualiAcquisto = {testo("Um"), testo("ValoreUnitario"), testo("Sconto"), testo("TotaleImponibile"),
                                     testo("AliquotaIva"), testo("Descrizione"), testo("Articolo_ID"), testo("Codice"),
                                     testo("Iva_Id"), testo("Sconto2"), testo("Sconto3"), testo("Sconto4"), testo("RettificaIva"),
                                     testo("IvaInScissione")};

// No segni, so filtro() is empty and the kind needs no flags in its table; without a schedule its
// instalments rule stays Dovuto::Totale, and only the total column is renamed, so imponibile and
// imposta keep TotImponibile and TotImposta.
TipoDocumento preventivo()
{
    return {
        .documento = Documento::Preventivo,
        .nome = testo("il preventivo"),
        .descrizione = testo("preventivo"),
        .testata = testo("PreventiTestata"),
        .colonnaNumero = testo("Numero"),
        .totali = {.totale = testo("TotalePreventivo")},
        .righe = {.tabella = testo("PreventiRighe"), .legame = testo("Prev_ID"), .chiave = testo("Id")},
        .colonnaParte = testo("Cliente_ID"),
        .parte = testo("Cliente"),
    };
}

// Carico false and FattNota false tell it within fattura; its dipendenti are deleted first by
// eliminaDocumento, OrdiniClienti before FatturaPreventiviRighe, each by Fattura_ID.
TipoDocumento fatturaVendita()
{
    return {
        .documento = Documento::FatturaVendita,
        .nome = testo("la fattura"),
        .descrizione = testo("fattura di vendita"),
        .testata = testo("fattura"),
        .segni = {{testo("Carico"), false}, {testo("FattNota"), false}},
        .colonnaNumero = testo("Num"),
        .colonnaSerie = testo("SerieFatturazione"),
        .righe = {.tabella = testo("fattdett"),
                  .legame = testo("NumFatt"),
                  .conti = testo("conto_ID_Predefinito_su_FattureVendita_"),
                  .chiave = testo("Idx")},
        .conScadenze = true,
        .tipoRata = testo("F"),
        .tipoPrimaNota = testo("1"),
        .dovuto = Dovuto::ImponibileInScissione,
        .primaNota = {.colonnaDocumento = testo("Uscita"),
                      .colonnaPagamento = testo("Entrata"),
                      .data = testo("Data"),
                      .testoDocumento = testo("Emessa fattura numero "),
                      .testoRata = QStringLiteral("° Rata fattura "),
                      .testoSemplificato = testo("fattura "),
                      .testoSenzaRate = testo("Fattura "),
                      .primaDelNumero = testo(" numero ")},
        .datiFiscaliCliente = true,
        .tipoFatturaPA = testo("TD01"),
        .colonnaParte = testo("Cliente_ID"),
        .parte = testo("Cliente"),
        .dipendenti = {{testo("OrdiniClienti"), testo("Fattura_ID")}, {testo("FatturaPreventiviRighe"), testo("Fattura_ID")}},
    };
}

// Shares the fattura table with the sales invoice and differs only in FattNota = true; its
// riferimento of kind FatturaVendita is what makes notaCreditoDi(FatturaVendita) return this kind.
TipoDocumento notaCreditoVendita()
{
    return {
        .documento = Documento::NotaCreditoVendita,
        .nome = testo("la nota di credito"),
        .descrizione = testo("nota di credito"),
        .testata = testo("fattura"),
        .segni = {{testo("Carico"), false}, {testo("FattNota"), true}},
        .colonnaNumero = testo("Num"),
        .colonnaSerie = testo("SerieFatturazione"),
        .righe = {.tabella = testo("NotaCreditoRighe"),
                  .legame = testo("NotaCredito_ID"),
                  .conti = testo("conto_ID_Predefinito_su_NoteCreditoVendita_"),
                  .chiave = testo("IDX")},
        .conScadenze = true,
        .tipoRata = testo("N"),
        .tipoPrimaNota = testo("2"),
        .dovuto = Dovuto::ImponibileInScissione,
        .primaNota = {.colonnaDocumento = testo("Entrata"),
                      .colonnaPagamento = testo("Uscita"),
                      .data = testo("Data"),
                      .testoDocumento = testo("Emessa Nota di credito numero "),
                      .testoRata = QStringLiteral("° Rata Nota di credito "),
                      .testoSemplificato = testo("Nota di credito "),
                      .testoSenzaRate = testo("Nota di credito "),
                      .primaDelNumero = QStringLiteral(" N° ")},
        .datiFiscaliCliente = true,
        .tipoFatturaPA = testo("TD04"),
        .colonnaParte = testo("Cliente_ID"),
        .parte = testo("Cliente"),
        .riferimento = Riferimento{.tipo = Documento::FatturaVendita,
                                   .numeroNota = testo("NCFattNumRif"),
                                   .serieNota = testo("NCFatSerieRif"),
                                   .uguali = kUgualiVendita,
                                   .dataRighe = testo("Data"),
                                   .tipiRiga = true,
                                   .numeroConOpzione = true,
                                   .numeroIntero = true,
                                   .dataConOra = true},
    };
}

// Carico true puts it on the purchase side; its rows live in Movimenti, where a row's VAT-included
// total is PrezzoCompleto instead of the default ValoreTotale, and its tipiFatturaPARicevuti are
// what documentoRicevuto searches.
TipoDocumento fatturaAcquisto()
{
    return {
        .documento = Documento::FatturaAcquisto,
        .nome = testo("la fattura"),
        .descrizione = testo("fattura di acquisto"),
        .testata = testo("fattura"),
        .segni = {{testo("Carico"), true}, {testo("FattNota"), false}},
        .colonnaNumero = testo("NumeroCarico"),
        .totali = {.ivaScissa = testo("IvaScissione")},
        .righe = {.tabella = testo("Movimenti"),
                  .legame = testo("Fattura_ID"),
                  .conti = testo("conto_ID_Predefinito_su_FattureAcquisto_"),
                  .contoImportate = testo("conto_ID_Predefinito_su_FattureAcquisto_Generale"),
                  .quattroSconti = true,
                  .chiave = testo("ID"),
                  .totale = testo("PrezzoCompleto"),
                  .rettificaIva = testo("RettificaIva"),
                  .ivaScissa = testo("IvaInScissione")},
        .conScadenze = true,
        .tipoRata = testo("C"),
        .tipoPrimaNota = testo("3"),
        .dovuto = Dovuto::TotaleMenoIvaScissa,
        .primaNota = {.colonnaDocumento = testo("Entrata"),
                      .colonnaPagamento = testo("Uscita"),
                      .data = testo("DataRegistrazione"),
                      .testoDocumento = testo("fattura numero "),
                      .testoRata = QStringLiteral("° Rata fattura di acquisto"),
                      .testoSemplificato = testo("Pagamento effettuato fattura di acquisto"),
                      .testoSenzaRate = testo("Pagamento effettuato Fattura di acquisto"),
                      .primaDelNumero = QStringLiteral(" N° ")},
        // TD29 (1.2.3), the report of an omitted or irregular invoice that took over that use of
        // TD20, is booked as TD20 is.
        .tipiFatturaPARicevuti = {testo("TD01"), testo("TD17"), testo("TD18"), testo("TD19"), testo("TD20"), testo("TD21"),
                                  testo("TD24"), testo("TD25"), testo("TD27"), testo("TD29")},
        .colonnaParte = testo("Fornitore_ID"),
        .parte = testo("Fornitore"),
        .conImmagine = true,
        .ritenuta = true,
    };
}

// It has neither colonnaSerie nor serieNota, so no series is copied from the corrected invoice,
// and its Riferimento leaves tipiRiga, numeroConOpzione, numeroIntero and dataConOra false.
TipoDocumento notaCreditoAcquisto()
{
    return {
        .documento = Documento::NotaCreditoAcquisto,
        .nome = testo("la nota di credito"),
        .descrizione = testo("nota di credito del fornitore"),
        .testata = testo("fattura"),
        .segni = {{testo("Carico"), true}, {testo("FattNota"), true}},
        .colonnaNumero = testo("NumeroCarico"),
        .totali = {.ivaScissa = testo("IvaScissione")},
        .righe = {.tabella = testo("NotaCreditoCaricoRighe"),
                  .legame = testo("NotaCredito_ID"),
                  .conti = testo("conto_ID_Predefinito_su_NoteCreditoAcquisto_"),
                  .contoImportate = testo("conto_ID_Predefinito_su_NoteCreditoAcquisto_Generale"),
                  .quattroSconti = true,
                  .chiave = testo("IDX"),
                  .rettificaIva = testo("RettificaIva"),
                  .ivaScissa = testo("IvaInScissione")},
        .conScadenze = true,
        .tipoRata = testo("B"),
        .tipoPrimaNota = testo("4"),
        .dovuto = Dovuto::TotaleMenoIvaScissa,
        .primaNota = {.colonnaDocumento = testo("Uscita"),
                      .colonnaPagamento = testo("Entrata"),
                      .data = testo("DataRegistrazione"),
                      .testoDocumento = testo("Nota di credito numero "),
                      .testoRata = QStringLiteral("° Rata Nota di credito Fornitore "),
                      .testoSemplificato = testo("Pagamento ricevuto Nota di credito da Fornitore "),
                      .testoSenzaRate = testo("Nota di credito da Fornitore "),
                      .primaDelNumero = QStringLiteral(" N° ")},
        .tipiFatturaPARicevuti = {testo("TD04")},
        .colonnaParte = testo("Fornitore_ID"),
        .parte = testo("Fornitore"),
        .riferimento = Riferimento{.tipo = Documento::FatturaAcquisto,
                                   .numeroNota = testo("NCFattNumRifCarico"),
                                   .uguali = kUgualiAcquisto,
                                   .dataRighe = testo("DataRegistrazione")},
        .conImmagine = true,
        .ritenuta = true,
    };
}

// Every kind's declaration, in the enum's order.
const std::array<TipoDocumento, 5> &dichiarazioni()
{
    // A function-local static, built once on the first call and never rebuilt; the references that
    // tipoDocumento returns and the pointers that tipiDocumento returns stay valid for the rest of
    // the program.
    static const std::array<TipoDocumento, 5> tipi = {preventivo(), fatturaVendita(), notaCreditoVendita(), fatturaAcquisto(),
                                                      notaCreditoAcquisto()};
    return tipi;
}

} // namespace

// Each index below must match the position of the kind in the array of dichiarazioni().
const TipoDocumento &tipoDocumento(Documento documento)
{
    const auto &tipi = dichiarazioni();
    // No default: a kind added to the enum and not declared here is named by the compiler.
    switch (documento) {
    case Documento::Preventivo: return tipi[0];
    case Documento::FatturaVendita: return tipi[1];
    case Documento::NotaCreditoVendita: return tipi[2];
    case Documento::FatturaAcquisto: return tipi[3];
    case Documento::NotaCreditoAcquisto: return tipi[4];
    }
    // Reached only by a value outside the enum; the return after it satisfies compilers that do
    // not treat Q_UNREACHABLE as ending the function.
    Q_UNREACHABLE();
    return tipi[0];
}

namespace {

constexpr Documento kDocumenti[] = {Documento::Preventivo, Documento::FatturaVendita, Documento::NotaCreditoVendita,
                                    Documento::FatturaAcquisto, Documento::NotaCreditoAcquisto};

} // namespace

// Only kinds kept in fattura are compared, so the quote never matches. All four flag pairs are
// declared, and each pair belongs to one kind: carico = true with fattNota = false gives
// FatturaAcquisto, and true with true gives NotaCreditoAcquisto.
Documento documentoDi(bool carico, bool fattNota)
{
    for (Documento d : kDocumenti) {
        const TipoDocumento &t = tipoDocumento(d);
        if (t.testata == QLatin1String("fattura") && t.segno(QStringLiteral("Carico")) == carico
            && t.segno(QStringLiteral("FattNota")) == fattNota)
            return d;
    }
    Q_UNREACHABLE();
    return Documento::FatturaVendita;
}

// Returns the first kind whose riferimento names `documento`: FatturaVendita gives
// NotaCreditoVendita and FatturaAcquisto gives NotaCreditoAcquisto, while Preventivo and either
// credit note give nullopt.
std::optional<Documento> notaCreditoDi(Documento documento)
{
    for (Documento d : kDocumenti)
        if (const auto &r = tipoDocumento(d).riferimento; r && r->tipo == documento) return d;
    return std::nullopt;
}

// The first pair with that column decides, by exact comparison; an undeclared column reads false,
// so every flag of the quote is false.
bool TipoDocumento::segno(const QString &colonna) const
{
    for (const auto &[c, valore] : segni)
        if (c == colonna) return valore;
    return false;
}

// For NotaCreditoVendita with tabella "f" this gives "f.Carico = false and f.FattNota = true"; for
// the quote, which has no segni, the joined list is an empty string.
QString TipoDocumento::filtro(const QString &tabella) const
{
    QStringList condizioni;
    const QString prima = tabella.isEmpty() ? QString() : tabella + u'.';
    for (const auto &[colonna, valore] : segni)
        condizioni << QStringLiteral("%1%2 = %3").arg(prima, colonna, valore ? QStringLiteral("true") : QStringLiteral("false"));
    return condizioni.join(QStringLiteral(" and "));
}

// Keeps only the side, so FatturaAcquisto gives "Carico = true", which matches the purchase
// invoices and the supplier credit notes alike.
QString TipoDocumento::filtroNumerazioneUnica() const
{
    return QStringLiteral("Carico = %1").arg(segno(QStringLiteral("Carico")) ? QStringLiteral("true") : QStringLiteral("false"));
}

QString TipoDocumento::sqlRighe(qint64 id) const
{
    // The first arg fills %1 and %2, then arg(id) takes %3, the lowest number left, and the last
    // arg takes %4. FatturaVendita with id 42 gives "select * from fattdett where NumFatt = 42
    // order by NumeroRiga"; the id is written into the text, not bound.
    return QStringLiteral("select * from %1 where %2 = %3 order by %4").arg(righe.tabella, righe.legame).arg(id).arg(righe.ordine);
}

QList<const TipoDocumento *> tipiDocumento()
{
    QList<const TipoDocumento *> tipi;
    // Pointers into the static array, in its order, and never null.
    for (const TipoDocumento &tipo : dichiarazioni()) tipi << &tipo;
    return tipi;
}

std::optional<Documento> documentoRicevuto(const QString &tipoFatturaPA)
{
    // Blanks are trimmed, but letter case counts: " TD04 " gives NotaCreditoAcquisto and "td04"
    // gives nullopt; only the two purchase kinds declare any code.
    const QString t = tipoFatturaPA.trimmed();
    for (const TipoDocumento &tipo : dichiarazioni())
        if (tipo.tipiFatturaPARicevuti.contains(t)) return tipo.documento;
    return std::nullopt;
}

QString sqlScadenze(qint64 id)
{
    // One table holds the instalments of every kind; rows with the same due date are then ordered
    // by Numero.
    return QStringLiteral("select * from FatturaScadenze where Fattura_ID = %1 order by DataScadenza,Numero").arg(id);
}

bool prendiTestata(db::Connection &c, const QString &testata, qint64 id)
{
    // True when the read takes at least one row, i.e. the header with that ID exists.
    return c.takeRows(QStringLiteral("select ID from %1 where ID = :id").arg(testata), {{QStringLiteral(":id"), id}}) > 0;
}

EsitoEliminazioneDocumento eliminaDocumento(db::Connection &c, const TipoDocumento &tipo, qint64 id)
{
    const db::Params p = {{QStringLiteral(":id"), id}};
    EsitoEliminazioneDocumento e;
    // The header before anything else: a save of the same document waits here, or is waited for.
    prendiTestata(c, tipo.testata, id);
    // Table and column names come from the kinds' declarations above, never from a user.
    for (const auto &[tabella, colonna] : tipo.dipendenti)
        e.dipendenti << c.execute(QStringLiteral("delete from %1 where %2 = :id").arg(tabella, colonna), p);
    // The payments of its instalments go too, even a row that does not name the document. Two
    // deletes, each by its own index: one condition with "or" is a read of the whole table, which
    // on the server collides with every cash-book row written meanwhile.
    e.primaNota = c.execute(QStringLiteral("delete from finanzia where Fattura_ID = :id"), p);
    // Needs the instalments still in FatturaScadenze, so it must run before they are deleted
    // below, otherwise these payment rows would be left behind.
    e.primaNota += c.execute(QStringLiteral("delete from finanzia where FatturaScadenze_Id in "
                                            "(select Id from FatturaScadenze where Fattura_ID = :id)"),
                             p);
    e.scadenze = c.execute(QStringLiteral("delete from FatturaScadenze where Fattura_ID = :id"), p);
    e.righe = c.execute(QStringLiteral("delete from %1 where %2 = :id").arg(tipo.righe.tabella, tipo.righe.legame), p);
    // No attachment is left naming a document that is gone.
    e.allegati = c.execute(QStringLiteral("delete from Fattura_Allegati where Fattura_Id = :id"), p);
    // The header goes last, after every row that names it; eliminata is false when no fattura row
    // had that ID.
    e.eliminata = c.execute(QStringLiteral("delete from fattura where ID = :id"), p) > 0;
    // Recorded under the literal table "fattura", the key that eliminatoQui builds when it is
    // given "fattura" as testata.
    c.ricordaSeIncerto(db::Query::azioneElimina(QStringLiteral("fattura")), id);
    return e;
}

bool eliminatoQui(db::Connection &c, const QString &testata, qint64 id)
{
    // True only while the connection still holds an uncertain outcome for that delete.
    return c.esitoIncerto(db::Query::azioneElimina(testata), id).has_value();
}

bool eliminazioneRitrovata(db::Connection &c, const QString &testata, qint64 id)
{
    // Without a remembered delete the table is not read at all.
    if (!eliminatoQui(c, testata, id)) return false;
    // The table comes from the kinds' declarations, never from a user.
    if (c.scalar(QStringLiteral("select count(*) from %1 where ID = :id").arg(testata), {{QStringLiteral(":id"), id}}).toLongLong() == 0)
        return true;
    // The document still exists, so the remembered delete did not take effect; it is forgotten,
    // and a later call returns false at the first check.
    c.dimenticaEsitoIncerto(db::Query::azioneElimina(testata), id);
    return false;
}

NumeroEPeriodo condizioniNumeroEPeriodo(const QString &numero, const QString &daData, const QString &aData, Documento documento,
                                        common::DataDigitata regola)
{
    NumeroEPeriodo r;
    // Every box is checked before the filter is built, so a wrong box never half-filters.
    common::CaselleRicerca caselle(regola);
    // Each check records its error in caselle instead of returning early, and caselle.valido()
    // then reports the first box that failed.
    const std::optional<qint64> n = caselle.numero(numero, "Edit2");
    const QDate da = caselle.data(daData, "maskDaData");
    const QDate a = caselle.data(aData, "maskAData");
    if (!caselle.valido()) {
        r.errore = caselle.errore();
        r.casella = caselle.casella();
        return r;
    }
    // Without a number only the date conditions are added; a number of 15 on FatturaAcquisto gives
    // "NumeroCarico = 15".
    if (n) r.condizioni << QStringLiteral("%1 = %2").arg(tipoDocumento(documento).colonnaNumero).arg(*n);
    // Every kind is filtered on the header's Data column here, not on the primaNota.data column of
    // its cash-book row.
    r.condizioni << common::condizioniDate(QStringLiteral("Data"), da, a);
    return r;
}

} // namespace documenti
