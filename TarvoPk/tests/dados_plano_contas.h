#pragma once
// Rows of the chart of financial accounts used by the tests of the
// registrations that check plan accounts.
#include "nTestes.h"
#include <QVariantMap>
#include <initializer_list>

// The chart's one configuration row: the type of each group from 1 on
// (1 asset, 2 liability, 3 statement); groups not given are statements.
inline void ConfigurarGrupos(std::initializer_list<int> tipos)
{
    QVariantMap linha{{"CODIGOCFGCONTA", "1"}};
    auto it = tipos.begin();
    for (int g = 1; g <= 9; ++g) {
        const int tipo = it != tipos.end() ? *it++ : 3;
        linha.insert(QStringLiteral("MASCGRUPO%1").arg(g), "9.99.999");
        linha.insert(QStringLiteral("NATURGRUPO%1").arg(g), tipo == 2 ? -1 : 1);
        linha.insert(QStringLiteral("TIPOGRUPO%1").arg(g), tipo);
    }
    InserirLinha("DOVRACFGCONTA", linha);
}

// An account of the chart: 1 synthetic, 2 analytic.
inline void ContaPlano(int codigo, const char* classif, int tipo)
{
    InserirLinha("DOVRACONTA", {{"CODIGOCONTA", codigo}, {"CLASSIFCONTA", classif}, {"TIPOCONTA", tipo},
                                        {"DESCRCONTA", QStringLiteral("Conta %1").arg(codigo)}, {"NATURSALDO", 1}});
}
