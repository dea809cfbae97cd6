#include "Cifre.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace db {

namespace {

// The money columns, table by table. A row's amount with VAT is stored to the cent (an amount);
// its net before VAT and its unit price keep the decimals the arithmetic gave them (prices).
const char *const kImporti[] = {
    "ditta.Iscrizione_REA_CapitaleSociale",
    "opzioni.SaldoInizialePrimaNota", "opzioni.Spese_di_Trasporto", "opzioni.Spese_di_Incasso",
    "Bank.SaldoInizioAnno", "Clienti.SaldoInizioAnno", "Fornitor.SaldoInizioAnno",
    "fattura.TotImponibile", "fattura.TotImposta", "fattura.TotFattura", "fattura.RitenutaAcconto",
    "fattura.ImportoMarcaBollo",
    "PreventiTestata.TotImponibile", "PreventiTestata.TotImposta", "PreventiTestata.TotalePreventivo",
    "fattdett.ValoreTotale", "NotaCreditoRighe.ValoreTotale", "PreventiRighe.ValoreTotale",
    "Movimenti.PrezzoCompleto", "NotaCreditoCaricoRighe.ValoreTotale",
    "FatturaScadenze.Importo", "TempXml_Pagamenti.ImportoPagamento",
    "finanzia.Entrata", "finanzia.Uscita",
    "ContabilitaChiusuraIvaMensile.AcquistiImponibile", "ContabilitaChiusuraIvaMensile.AcquistiImposta",
    "ContabilitaChiusuraIvaMensile.VenditaImponibile", "ContabilitaChiusuraIvaMensile.VenditaImposta",
    "ContabilitaChiusuraIvaMensile.CorrispettiviImponibile", "ContabilitaChiusuraIvaMensile.CorrispettiviImposta",
    "ContabilitaChiusuraIvaMensile.AcquistiImponibileNonSoggetta",
    "ContabilitaChiusuraIvaMensile.VenditaImponibileNonSoggetta",
    "ContabilitaChiusuraIvaMensile.CorrispettiviImponibileNonSoggetta",
    "ContabilitaChiusuraIvaMensile.TotaleIvaCredito", "ContabilitaChiusuraIvaMensile.TotaleIvaDebito",
    "ContabilitaChiusuraIvaMensile.CreditoResiduoMesePassato",
    "ContabilitaChiusuraIvaTrimestre.AcquistiImponibile", "ContabilitaChiusuraIvaTrimestre.AcquistiImposta",
    "ContabilitaChiusuraIvaTrimestre.VenditaImponibile", "ContabilitaChiusuraIvaTrimestre.VenditaImposta",
    "ContabilitaChiusuraIvaTrimestre.CorrispettiviImponibile", "ContabilitaChiusuraIvaTrimestre.CorrispettiviImposta",
    "ContabilitaChiusuraIvaTrimestre.AcquistiImponibileNonSoggetta",
    "ContabilitaChiusuraIvaTrimestre.VenditaImponibileNonSoggetta",
    "ContabilitaChiusuraIvaTrimestre.CorrispettiviImponibileNonSoggetta",
    "ContabilitaChiusuraIvaTrimestre.TotaleIvaCredito", "ContabilitaChiusuraIvaTrimestre.TotaleIvaDebito",
    "ContabilitaChiusuraIvaTrimestre.CreditoResiduoTrimestrePassato",
    "ContabilitaChiusuraIvaMensileRighe.TotaleImponibile", "ContabilitaChiusuraIvaMensileRighe.TotaleIva",
    "ContabilitaChiusuraIvaMensileRigheNonSoggetta.TotaleImponibile",
    "ContabilitaChiusuraIvaMensileRigheNonSoggetta.TotaleIva",
    "ContabilitaChiusuraIvaTrimestreRighe.TotaleImponibile", "ContabilitaChiusuraIvaTrimestreRighe.TotaleIva",
    "ContabilitaChiusuraIvaTrimestreRigheNonSoggetta.TotaleImponibile",
    "ContabilitaChiusuraIvaTrimestreRigheNonSoggetta.TotaleIva",
    "TempBilancio.TotaleImponibile", "TempBilancio.TotaleIva", "TempContabilitaConto.TotaleImponibile",
    "CisterneCarico.Importo",
    "Personale.PagaMensile", "Personale.TariffaGiornaliera", "PersonaleCosti.Importo",
    "PersonaleStipendi.Base", "PersonaleStipendi.Trasferta", "PersonaleStipendi.Assegni",
    "PersonaleStipendi.Accrediti", "PersonaleStipendi.Addebiti", "PersonaleStipendi.TotaleParziale",
    "PersonaleStipendi.ImportoBonifico",
    "Vetture.TassaCircolazioneAnnua", "Vetture.Assicurazione", "Vetture.TotaleCostoManutenzione",
    "Vetture.TotaleCarburante", "VettureCarburante.Importo", "VettureCosti.Importo",
};

const char *const kPrezzi[] = {
    "prezziar.Prezzo", "prezziar.PrezzoCompleto", "prezziar.PrezzoFornitore", "TempoEtichetteStatiche.Prezzo",
    "fattdett.ValoreUnitario", "fattdett.TotaleImponibile",
    "NotaCreditoRighe.ValoreUnitario", "NotaCreditoRighe.TotaleImponibile",
    "PreventiRighe.ValoreUnitario", "PreventiRighe.TotaleImponibile",
    "Movimenti.ValoreUnitario", "Movimenti.TotaleImponibile",
    "NotaCreditoCaricoRighe.ValoreUnitario", "NotaCreditoCaricoRighe.TotaleImponibile",
    "TempXml_FatturaRighe.PrezzoUnitario", "TempXml_FatturaRighe.TotaleImponibile",
    "Carburanti.Prezzo", "Personale.TariffaOraria",
};

const QHash<QString, Cifre> &dichiarate()
{
    static const QHash<QString, Cifre> tutte = [] {
        QHash<QString, Cifre> h;
        for (const char *c : kImporti) h.insert(QString::fromLatin1(c).toLower(), Cifre::Importo);
        for (const char *c : kPrezzi) h.insert(QString::fromLatin1(c).toLower(), Cifre::Prezzo);
        return h;
    }();
    return tutte;
}

// The largest amount a row, a total or an instalment may hold (a double keeps its cents).
constexpr double kMassimo = 999999999999.99;

// "1234567" as "1.234.567".
QString conGruppi(const QString &intero)
{
    QString out;
    for (qsizetype i = 0; i < intero.size(); ++i) {
        if (i > 0 && (intero.size() - i) % 3 == 0) out += u'.';
        out += intero[i];
    }
    return out;
}

QString testo(double valore, int minimo, int massimo)
{
    if (!std::isfinite(valore) || std::fabs(valore) > kMassimo + 0.005) return QString();
    // Six decimals give back the decimal form of every stored value (cents, four-decimal
    // prices), so the rounding works on what the user typed: 1,005 shows 1,01.
    QString cifre = QString::number(std::fabs(valore), 'f', 6);
    const qsizetype punto = cifre.indexOf(u'.');
    qsizetype interi = punto;
    cifre.remove(punto, 1);
    const qsizetype fine = interi + massimo;
    const bool sopra = cifre.at(fine) >= u'5';
    cifre.truncate(fine);
    // Halves away from zero: the magnitude goes up by one unit of the last decimal kept.
    for (qsizetype i = cifre.size() - 1; sopra; --i) {
        if (i < 0) {
            cifre.prepend(u'1');
            ++interi;
            break;
        }
        if (cifre[i] == u'9') {
            cifre[i] = u'0';
            continue;
        }
        cifre[i] = QChar(cifre[i].unicode() + 1);
        break;
    }
    QString decimali = cifre.mid(interi);
    while (decimali.size() > minimo && decimali.endsWith(u'0')) decimali.chop(1);
    const bool zero = std::all_of(cifre.cbegin(), cifre.cend(), [](QChar c) { return c == u'0'; });
    return (valore < 0 && !zero ? QStringLiteral("-") : QString()) + conGruppi(cifre.left(interi))
           + (decimali.isEmpty() ? QString() : u',' + decimali);
}

} // namespace

Cifre cifreColonna(const QString &tabella, const QString &colonna)
{
    if (tabella.isEmpty() || colonna.isEmpty()) return Cifre::Libere;
    return dichiarate().value((tabella + u'.' + colonna).toLower(), Cifre::Libere);
}

QString testoImporto(double valore) { return testo(valore, 2, 2); }

QString testoPrezzo(double valore) { return testo(valore, 2, 6); }

QString testoCifre(Cifre cifre, double valore)
{
    switch (cifre) {
    case Cifre::Importo: return testoImporto(valore);
    case Cifre::Prezzo: return testoPrezzo(valore);
    case Cifre::Libere: break;
    }
    return QString::number(valore, 'g', 15).replace(u'.', u',');
}

QStringList colonneDichiarate(Cifre cifre)
{
    QStringList out;
    if (cifre == Cifre::Importo)
        for (const char *c : kImporti) out << QString::fromLatin1(c);
    if (cifre == Cifre::Prezzo)
        for (const char *c : kPrezzi) out << QString::fromLatin1(c);
    return out;
}

} // namespace db
