#pragma once
// A test's table of kinds (each with a `nome`): one QTest row per kind, and the kind a row names.
#include <QString>
#include <QTest>

namespace tabella {

// The column `colonna` with one row per kind, named by the kind.
template <class Tipo, std::size_t N>
void righe(const Tipo (&tipi)[N], const char *colonna)
{
    QTest::addColumn<QString>(colonna);
    for (const Tipo &t : tipi) QTest::newRow(t.nome) << QString::fromLatin1(t.nome);
}

// The kind named `nome` (the first one for a name not in the table).
template <class Tipo, std::size_t N>
const Tipo &perNome(const Tipo (&tipi)[N], const QString &nome)
{
    for (const Tipo &t : tipi)
        if (nome == QLatin1String(t.nome)) return t;
    return tipi[0];
}

} // namespace tabella
