// The dataset: its SQL and bound values, its columns, navigation over the rows shown, the
// values of the current row and of the grid's rows as shown, the selection of many rows, the
// signals bound controls hear; Field, a column of the current row, and the values typed into it.
// The reading is in QueryLettura.cpp, the rows held in QueryRighe.cpp, the key index in
// QueryIndice.cpp, the posting in QueryScrittura.cpp, the save of unknown outcome in
// QueryEsitoIncerto.cpp.

#include "Query.h"
#include "QueryPagine.h"
#include "AccessSql.h"
#include "Chiave.h"
#include "Connection.h"
#include "DateTimeText.h"
#include "DbError.h"
#include "Engine.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace db {

// ================================================================ Field

QString Field::fieldName() const { return m_q ? m_q->fieldNameAt(m_col) : QString(); }
FieldType Field::type() const { return m_q ? m_q->fieldTypeAt(m_col) : FieldType::Unknown; }
QVariant Field::value() const { return m_q ? m_q->value(m_col) : QVariant(); }
bool Field::isNull() const { return value().isNull(); }
QString Field::asString() const { return m_q ? m_q->textOf(m_col, value()) : QString(); }

static bool parseLocaleDouble(QString s, double &out)
{
    s = s.trimmed();
    if (s.isEmpty()) return false;
    // The user types the Italian decimal comma; a dot with a comma is a thousands separator.
    if (s.contains(u',')) {
        s.remove(u'.');
        s.replace(u',', u'.');
    }
    bool ok = false;
    out = s.toDouble(&ok);
    return ok;
}

// A number typed into a field: digits, a sign, one decimal comma or point, the Italian grouping
// "1.234,56"; no other thousands separators ("1,234.56" is not 1.23456), exponents or words
// ("NaN", "inf"); at most
// 999,999,999.99 in magnitude, which no amount of an office reaches. False with the message.
static bool parseTypedNumber(const QString &testo, double &out, QString &errore)
{
    const QString s = testo.trimmed();
    QString t = s;
    // The Italian grouping with a decimal comma, "1.234.567,89", is read without its dots.
    const qsizetype virgola = t.indexOf(u',');
    if (virgola > 0 && t.indexOf(u'.') >= 0) {
        const QStringList gruppi = t.left(virgola).split(u'.');
        bool raggruppato = gruppi.size() > 1 && gruppi[0].size() >= 1 && gruppi[0].size() <= 3 + (gruppi[0].startsWith(u'-') ? 1 : 0);
        for (qsizetype g = 1; g < gruppi.size(); ++g) raggruppato = raggruppato && gruppi[g].size() == 3;
        if (raggruppato) t.remove(u'.');
    }
    qsizetype i = (t.startsWith(u'-') || t.startsWith(u'+')) ? 1 : 0;
    int cifre = 0, separatori = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u',' || c == u'.') ++separatori;
        else if (c >= u'0' && c <= u'9') ++cifre;
        else break;
    }
    if (i != t.size() || cifre == 0 || separatori > 1) {
        errore = QStringLiteral("\"%1\" non è un numero valido: si scrivono solo cifre, con la virgola o il punto per i "
                                "decimali e il punto solo per le migliaia (1.234,56).")
                     .arg(s);
        return false;
    }
    t.replace(u',', u'.');
    out = t.toDouble();
    if (std::fabs(out) > 999999999.99) {
        errore = QStringLiteral("\"%1\" supera il massimo ammesso (999.999.999,99).").arg(s);
        return false;
    }
    return true;
}

// The example says what a whole-number field takes as typed: digits alone.
static QString messaggioIntero(const QString &testo)
{
    return QStringLiteral("\"%1\" non è un numero intero valido: si scrivono solo cifre, senza decimali (1234).").arg(testo);
}

qint64 Field::asLargeInt() const
{
    const QVariant v = value();
    if (v.isNull()) return 0;
    bool ok = false;
    const qint64 i = v.toLongLong(&ok);
    if (ok) return i;
    double d = 0;
    if (parseLocaleDouble(v.toString(), d)) return qint64(d);
    return 0;
}

int Field::asInteger() const { return int(asLargeInt()); }

double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull()) return 0;
    if (v.typeId() == QMetaType::QString) {
        double d = 0;
        return parseLocaleDouble(v.toString(), d) ? d : 0;
    }
    return v.toDouble();
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (v.isNull()) return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        double d = 0;
        return parseLocaleDouble(s, d) && d != 0;
    }
    return v.toDouble() != 0;
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.isNull()) return {};
    const QString s = v.toString();
    QDateTime dt = parseCanonical(s);
    return dt.isValid() ? dt : parseDayFirst(s);
}

QString Field::displayText() const { return m_q ? m_q->displayTextAt(m_q->currentIndex(), m_col) : QString(); }

void Field::setValue(const QVariant &v) const
{
    if (!m_q) throw DbError(QStringLiteral("Campo non valido"));
    m_q->setValue(m_col, v);
}

void Field::setAsString(const QString &s) const { setValue(s.isEmpty() && type() != FieldType::Text ? QVariant() : QVariant(s)); }

// ================================================================ Query

Query::Query(Connection *conn, QObject *parent) : QObject(parent), m_conn(conn) {}
Query::~Query() = default;

void Query::setConnection(Connection *c)
{
    close();
    m_conn = c;
}

void Query::setSql(const QString &accessSql)
{
    if (isActive()) close();
    m_sql = accessSql;
    m_params.clear();
}

Query &Query::bind(const QString &name, const QVariant &value)
{
    setParam(m_params, name, value);
    return *this;
}

QString Query::updateTable() const { return m_updateTable.isEmpty() ? AccessSql::firstFromTable(m_sql) : m_updateTable; }

Query::Row *Query::currentRow() const
{
    return (m_cur >= 0 && m_cur < int(m_view.size())) ? m_view[m_cur] : nullptr;
}

void Query::setCurrent(int idx)
{
    if (idx == m_cur) return;
    m_cur = idx;
    notifyCurrent();
}

void Query::first()
{
    carica();
    checkBrowseMode();
    if (m_testa) tornaAllaPrimaPagina();
    m_bof = true;
    m_eof = m_view.empty();
    setCurrent(m_view.empty() ? -1 : 0);
}

void Query::last()
{
    completa();
    checkBrowseMode();
    m_eof = true;
    m_bof = m_view.empty();
    setCurrent(int(m_view.size()) - 1);
}

void Query::next()
{
    carica();
    checkBrowseMode();
    if (m_cur + 1 >= int(m_view.size()) && m_pagine) leggiAltreRighe();
    if (m_cur + 1 < int(m_view.size())) {
        m_bof = m_eof = false;
        setCurrent(m_cur + 1);
    } else {
        m_eof = true;
    }
}

void Query::prior()
{
    carica();
    checkBrowseMode();
    if (m_cur <= 0 && m_testa) leggiRighePrecedenti();
    if (m_cur > 0) {
        m_bof = m_eof = false;
        setCurrent(m_cur - 1);
    } else {
        m_bof = true;
    }
}

void Query::moveBy(int delta)
{
    carica();
    for (; delta > 0 && !m_eof; --delta) next();
    for (; delta < 0 && !m_bof; ++delta) prior();
}

void Query::setRecNo(int recNo) { setCurrentIndex(recNo - 1); }

void Query::setCurrentIndex(int viewRow)
{
    carica();
    while (viewRow >= int(m_view.size()) && m_pagine) leggiAltreRighe();
    if (viewRow < 0 || viewRow >= int(m_view.size()) || viewRow == m_cur) return;
    checkBrowseMode();
    m_bof = m_eof = false;
    setCurrent(viewRow);
}

bool Query::locate(const QString &fieldName, const QVariant &value, int options)
{
    carica();
    const int col = fieldIndex(fieldName);
    if (col < 0) throw DbError(QStringLiteral("Campo \"%1\" non trovato").arg(fieldName));
    // A key is looked for among the rows held, else by itself (leggiFinoAChiave); any other value
    // among every row.
    const bool perChiave = col == keyColumn() && !value.isNull();
    if (!(perChiave && leggiFinoAChiave(value)) && (m_pagine || m_testa)) leggiTutte();
    checkBrowseMode();
    const bool numeric = m_columns[col].type == FieldType::Integer || m_columns[col].type == FieldType::Float
        || m_columns[col].type == FieldType::Boolean;
    bool isNum = false;
    const double wanted = value.toDouble(&isNum);
    const QString wantedText = value.toString();
    const Qt::CaseSensitivity cs = (options & CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (size_t i = 0; i < m_view.size(); ++i) {
        const QVariant &v = (*m_view[i])[col];
        bool hit;
        if (value.isNull()) hit = v.isNull();
        else if (v.isNull()) hit = false;
        else if (numeric && isNum) hit = v.toDouble() == wanted;
        else if (options & PartialKey) hit = textOf(col, v).startsWith(wantedText, cs);
        else hit = textOf(col, v).compare(wantedText, cs) == 0 || v.toString().compare(wantedText, cs) == 0;
        if (hit) {
            m_bof = m_eof = false;
            setCurrent(int(i));
            return true;
        }
    }
    return false;
}

QStringList Query::fieldNames() const
{
    carica();
    QStringList out;
    for (const Column &c : m_columns) out << c.name;
    return out;
}

int Query::fieldIndex(const QString &name) const
{
    carica();
    return m_columnIndex.value(name.toLower(), -1);
}
QString Query::fieldNameAt(int col) const { return (col >= 0 && col < fieldCount()) ? m_columns[col].name : QString(); }
FieldType Query::fieldTypeAt(int col) const { return (col >= 0 && col < fieldCount()) ? m_columns[col].type : FieldType::Unknown; }

Field Query::field(int index)
{
    carica();
    if (index < 0 || index >= fieldCount()) throw DbError(QStringLiteral("Campo numero %1 inesistente").arg(index));
    return Field(this, index);
}

Field Query::fieldByName(const QString &name)
{
    carica();
    const int col = fieldIndex(name);
    if (col < 0) throw DbError(QStringLiteral("Campo \"%1\" non trovato").arg(name));
    return Field(this, col);
}

Field Query::findField(const QString &name)
{
    carica();
    const int col = fieldIndex(name);
    return col < 0 ? Field() : Field(this, col);
}

QVariant Query::normalise(int col, const QVariant &v) const
{
    const FieldType t = m_columns[col].type;
    const bool blank = v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
    switch (t) {
    case FieldType::Boolean: {
        if (blank) return QVariant(qint64(0)); // yes/no is never null
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return QVariant(qint64(1));
            if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return QVariant(qint64(0));
            double d = 0;
            if (!parseLocaleDouble(s, d)) throw DbError(QStringLiteral("\"%1\" non è un valore Sì/No valido").arg(s));
            return QVariant(qint64(d != 0 ? 1 : 0));
        }
        return QVariant(qint64(v.toDouble() != 0 ? 1 : 0));
    }
    case FieldType::Integer: {
        if (blank) return QVariant();
        bool ok = false;
        const qint64 i = v.toLongLong(&ok);
        if (ok && v.typeId() != QMetaType::Double) return QVariant(i);
        double d = 0;
        if (v.typeId() == QMetaType::Double) d = v.toDouble();
        else if (!parseLocaleDouble(v.toString(), d) || d != std::floor(d))
            throw DbError(messaggioIntero(v.toString()));
        // "inf", "NaN" or a number beyond 64 bits would wrap into another value.
        if (!std::isfinite(d) || std::fabs(d) >= 9223372036854775808.0) throw DbError(messaggioIntero(v.toString()));
        return QVariant(qint64(std::llround(d)));
    }
    case FieldType::Float: {
        if (blank) return QVariant();
        if (v.typeId() == QMetaType::QString) {
            double d = 0;
            QString errore;
            if (!parseTypedNumber(v.toString(), d, errore)) throw DbError(errore);
            return QVariant(d);
        }
        // A computed value that is no number never reaches the database.
        if (!std::isfinite(v.toDouble())) throw DbError(QStringLiteral("\"%1\" non è un numero valido").arg(v.toString()));
        return QVariant(v.toDouble());
    }
    case FieldType::DateTime: {
        bool ok = true;
        const QVariant c = toCanonicalValue(v, &ok);
        if (!ok) throw DbError(QStringLiteral("\"%1\" non è una data valida").arg(v.toString()));
        return c;
    }
    case FieldType::Text:
        if (v.isNull()) return QVariant();
        return QVariant(v.toString());
    default:
        if (v.typeId() == QMetaType::Bool) return QVariant(qint64(v.toBool() ? 1 : 0));
        if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) return toCanonicalValue(v);
        if (v.typeId() == QMetaType::Int) return QVariant(v.toLongLong());
        return v;
    }
}

QVariant Query::value(int col) const
{
    carica();
    if (col < 0 || col >= fieldCount()) return QVariant();
    if (isEditing()) return m_buffer[col];
    const Row *r = currentRow();
    return r ? (*r)[col] : QVariant();
}

void Query::setValue(int col, const QVariant &v)
{
    carica();
    if (col < 0 || col >= fieldCount()) throw DbError(QStringLiteral("Campo numero %1 inesistente").arg(col));
    const QVariant n = normalise(col, v); // a refused value leaves the row as it was
    if (!isEditing()) edit();
    if (m_state == State::Insert) {
        m_modified[col] = m_modified[col] || !n.isNull();
    } else {
        const QVariant &orig = (*currentRow())[col];
        m_modified[col] = m_modified[col] || orig.isNull() != n.isNull() || orig != n;
    }
    m_buffer[col] = n;
    notifyField(col);
}

bool Query::isModified(int col) const
{
    carica();
    return isEditing() && col >= 0 && col < int(m_modified.size()) && m_modified[col];
}

QVariant Query::valueAt(int viewRow, int col) const
{
    carica();
    if (viewRow < 0 || viewRow >= int(m_view.size()) || col < 0 || col >= fieldCount()) return QVariant();
    if (viewRow == m_cur && isEditing()) return m_buffer[col];
    return (*m_view[viewRow])[col];
}

QString Query::textOf(int col, const QVariant &v) const
{
    carica();
    if (v.isNull()) return QString();
    switch (fieldTypeAt(col)) {
    case FieldType::DateTime: {
        const DateTimeValue dt = readCanonical(v.toString());
        return dt.isValid() ? displayText(dt) : v.toString();
    }
    case FieldType::Boolean:
        return v.toDouble() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Float: {
        if (v.typeId() == QMetaType::QString) return v.toString();
        QString s = QString::number(v.toDouble(), 'g', 15);
        s.replace(u'.', u',');
        return s;
    }
    default:
        return v.toString();
    }
}

const Query::DisplayHook *Query::hookFor(int col) const
{
    if (m_hooksByName.isEmpty() || col < 0 || col >= fieldCount()) return nullptr;
    auto it = m_hooksByName.constFind(m_columns[col].name.toLower());
    return it == m_hooksByName.constEnd() ? nullptr : &it.value();
}

QString Query::displayTextAt(int viewRow, int col) const
{
    carica();
    const QVariant v = valueAt(viewRow, col);
    if (const DisplayHook *h = hookFor(col)) return (*h)(v);
    if (col < 0 || col >= fieldCount()) return QString();
    const Column &c = m_columns[col];
    if (c.cifre != Cifre::Libere && c.type == FieldType::Float && !v.isNull() && v.typeId() != QMetaType::QString)
        return testoCifre(c.cifre, v.toDouble());
    return textOf(col, v);
}

Cifre Query::cifreAt(int col) const
{
    carica();
    return col >= 0 && col < fieldCount() ? m_columns[col].cifre : Cifre::Libere;
}

void Query::setDisplayHook(const QString &fieldName, DisplayHook hook)
{
    if (hook) m_hooksByName.insert(fieldName.toLower(), std::move(hook));
    else m_hooksByName.remove(fieldName.toLower());
    notifyReset();
}

bool Query::hasDisplayHook(int col) const { return hookFor(col) != nullptr; }

void Query::disableControls() { ++m_disabled; }

void Query::enableControls()
{
    if (m_disabled == 0) return;
    if (--m_disabled == 0) {
        Q_EMIT layoutReset();
        Q_EMIT currentChanged();
        Q_EMIT stateChanged();
    }
}

void Query::selezionaTutte()
{
    carica();
    const SelezionePrima prima = selezionePrima();
    m_selected.clear();
    m_selezionateChiavi.clear();
    m_esclusi.clear();
    m_esclusiChiavi.clear();
    m_tutteSelezionate = true;
    fissaScelte(prima);
}

Query::SelezionePrima Query::selezionePrima() const { return {tieniSelezione(), m_selected, m_esclusi}; }

void Query::rimettiSelezionePrima(const SelezionePrima &prima)
{
    SelezioneTenuta tenuta = prima.tenuta;
    rimettiSelezione(std::move(tenuta));
    m_selected = prima.righe;
    m_esclusi = prima.esclusi;
}

void Query::fissaScelte(const SelezionePrima &prima)
{
    m_chiaviScelte.reset();
    if (!m_pagine && !m_testa) return; // every row held: the rows seen are the rows selected
    // The keys of the rows the list shows at this moment, its condition, search and filter as
    // they are now: what the action takes, whatever another workstation stores or changes after
    // (a row changed so that it passes the search is not among them). One walk of the list's keys.
    std::vector<qint64> viste;
    bool lette = false;
    try {
        lette = chiaviSelezionatePerLista(viste);
        // No key to hold them by: every row read now, as the user sees the list.
        if (!lette) completa();
    } catch (...) {
        // Not read ("Annulla", the archive's refusal): the selection is what it was, as the grid
        // still shows it, rather than rows the user could not see taken.
        rimettiSelezionePrima(prima);
        throw;
    }
    if (!lette) return;
    std::sort(viste.begin(), viste.end());
    ChiaviScelte scelte;
    scelte.viste = std::make_shared<const std::vector<qint64>>(std::move(viste));
    m_chiaviScelte = std::move(scelte);
}

bool Query::sceltaAlMomento(qint64 chiave) const
{
    if (!m_chiaviScelte) return true;
    if (std::binary_search(m_chiaviScelte->viste->begin(), m_chiaviScelte->viste->end(), chiave)) return true;
    const std::vector<qint64> &aggiunte = m_chiaviScelte->aggiunte;
    return std::find(aggiunte.begin(), aggiunte.end(), chiave) != aggiunte.end();
}

bool Query::selezionaFinoInFondo(int da)
{
    carica();
    if (m_testa) return false;
    const SelezionePrima prima = selezionePrima();
    da = std::clamp(da, 0, int(m_view.size()));
    // The rows before `da` not selected are those left out; every other row is selected.
    QSet<const Row *> esclusi;
    QSet<qint64> esclusiChiavi;
    for (int i = 0; i < da; ++i) {
        const Row *r = m_view[size_t(i)];
        if (selezionata(r)) continue;
        qint64 k = 0;
        if (chiaveDiSelezione(r, k)) esclusiChiavi.insert(k);
        else esclusi.insert(r);
    }
    // Rows the filter hides are no row of the view: a whole read leaves them out as well.
    m_selected.clear();
    m_selezionateChiavi.clear();
    m_esclusi = std::move(esclusi);
    m_esclusiChiavi = std::move(esclusiChiavi);
    if (m_colonnaSelezione < 0) m_colonnaSelezione = m_colonnaIndice;
    m_tutteSelezionate = true;
    fissaScelte(prima);
    return true;
}

bool Query::haSelezione() const
{
    return m_tutteSelezionate || !m_selected.isEmpty() || !m_selezionateChiavi.isEmpty();
}

bool Query::chiaveDiSelezione(const Row *r, qint64 &chiave) const
{
    const int col = m_colonnaSelezione >= 0 ? m_colonnaSelezione : m_colonnaIndice;
    return col >= 0 && r != m_pending && col < int(m_columns.size()) && chiaveIntera((*r)[col], chiave);
}

bool Query::selezionata(const Row *r) const
{
    qint64 k = 0;
    const bool perChiave = chiaveDiSelezione(r, k);
    if (m_tutteSelezionate)
        return !m_esclusi.contains(r) && !(perChiave && (m_esclusiChiavi.contains(k) || !sceltaAlMomento(k)));
    return m_selected.contains(r) || (perChiave && m_selezionateChiavi.contains(k));
}

void Query::rimettiSelezione(SelezioneTenuta &&s)
{
    m_tutteSelezionate = s.tutte;
    m_selezionateChiavi = std::move(s.selezionate);
    m_esclusiChiavi = std::move(s.esclusi);
    m_colonnaSelezione = s.colonna;
    m_chiaviScelte = std::move(s.scelte);
}

void Query::setRowSelected(int viewRow, bool selected)
{
    carica();
    if (viewRow < 0 || viewRow >= int(m_view.size())) return;
    const Row *r = m_view[viewRow];
    if (m_colonnaSelezione < 0) m_colonnaSelezione = m_colonnaIndice;
    qint64 k = 0;
    if (chiaveDiSelezione(r, k)) {
        // A row the user selects himself is his, stored after the others or not.
        if (m_tutteSelezionate && selected && m_chiaviScelte && !sceltaAlMomento(k)) m_chiaviScelte->aggiunte.push_back(k);
        if (m_tutteSelezionate) selected ? void(m_esclusiChiavi.remove(k)) : void(m_esclusiChiavi.insert(k));
        else selected ? void(m_selezionateChiavi.insert(k)) : void(m_selezionateChiavi.remove(k));
        return;
    }
    if (m_tutteSelezionate) selected ? void(m_esclusi.remove(r)) : void(m_esclusi.insert(r));
    else selected ? void(m_selected.insert(r)) : void(m_selected.remove(r));
}

bool Query::isRowSelected(int viewRow) const
{
    carica();
    if (viewRow < 0 || viewRow >= int(m_view.size())) return false;
    return selezionata(m_view[viewRow]);
}

void Query::clearSelection()
{
    m_selected.clear();
    m_selezionateChiavi.clear();
    m_esclusi.clear();
    m_esclusiChiavi.clear();
    m_tutteSelezionate = false;
    m_chiaviScelte.reset();
    m_colonnaSelezione = -1;
}

int Query::selectedCount() const
{
    // Each row once: those without a whole key by their place, the others by their key, held or not.
    carica();
    if (!m_tutteSelezionate) return int(m_selected.size() + m_selezionateChiavi.size());
    if (std::vector<qint64> chiavi; chiaviSelezionatePerLista(chiavi)) return int(chiavi.size());
    completa(); // what acts on every row reads the rest now
    int selezionate = 0;
    for (const Row *r : m_view) selezionate += selezionata(r) ? 1 : 0;
    return selezionate;
}

bool Query::perValoriSelezionati(const QString &field, const std::function<void(const QVariant &)> &ricevi) const
{
    carica();
    const int col = fieldIndex(field);
    if (col < 0) return false;
    if (m_tutteSelezionate && valoriSelezionatiPerChiavi(col, ricevi)) return true;
    for (const QVariant &v : selectedValues(field)) ricevi(v);
    return true;
}

QVariantList Query::selectedValues(const QString &field) const
{
    carica();
    const int col = fieldIndex(field);
    if (col < 0) return {};
    if (m_tutteSelezionate) {
        QVariantList valori;
        if (valoriSelezionatiPerChiavi(col, [&valori](const QVariant &v) { valori << v; })) return valori;
        completa(); // the list cannot be walked by its keys: every row read now, in one read
    }
    const auto raccogli = [&](QSet<qint64> *tenute) {
        QVariantList out;
        for (const Row *r : m_view) {
            if (!selezionata(r)) continue;
            out << (*r)[col];
            qint64 k = 0;
            if (tenute && chiaveDiSelezione(r, k) && m_selezionateChiavi.contains(k)) tenute->insert(k);
        }
        return out;
    };
    if (m_tutteSelezionate) return raccogli(nullptr);
    QSet<qint64> tenute;
    const QVariantList out = raccogli(&tenute);
    if (tenute.size() == m_selezionateChiavi.size()) return out;
    // Rows selected by key and given up since (read from the list's other end): their keys are
    // what is asked, after those held, in the keys' order; any other column, every row read.
    if (col == m_colonnaSelezione) {
        QList<qint64> altre;
        for (const qint64 k : m_selezionateChiavi)
            if (!tenute.contains(k)) altre << k;
        std::sort(altre.begin(), altre.end());
        QVariantList tutte = out;
        for (const qint64 k : altre) tutte << QVariant(k);
        return tutte;
    }
    completa();
    return raccogli(nullptr);
}

QList<qint64> Query::selectedIds(const QString &idField) const
{
    QList<qint64> out;
    for (const QVariant &v : selectedValues(idField)) out << v.toLongLong();
    return out;
}

void Query::notifyReset()
{
    if (!m_disabled) Q_EMIT layoutReset();
}
void Query::notifyCurrent()
{
    if (!m_disabled) Q_EMIT currentChanged();
}
void Query::notifyState()
{
    if (!m_disabled) Q_EMIT stateChanged();
}
void Query::notifyField(int col)
{
    if (!m_disabled) Q_EMIT fieldChanged(col);
}

} // namespace db

#include "moc_Query.cpp"
