#pragma once
// Registration of the cost centres of the transactions module
// (DOVRACENTROCUSTO): a tree of synthetic and analytic centres under the
// masks of DOVRACFGCENTROCUSTO, which can be filled at once from the
// accounting module's cost centres of a company.
#include "nDovraDMClassificado.h"

inline const QString nDovraSFaltaConfigCentroCusto =
    QStringLiteral("Faça a configuração do centro de custos antes de realizar o cadastros dos centro de custos.");
inline const QString nDovraSCodigoCentroCustoInvalido = QStringLiteral("Código do centro  de custo inválido!");
inline const QString nDovraSCentroCustoComRegistros =
    QStringLiteral("A estrutura de centro de custo já possui registros e não poderá ser alterado!");
inline const QString nDovraSEmpresaInvalida = QStringLiteral("Empresa Selecionada é Inválida. Verifique!");

class TnDovraDMDOVRACENTROCUSTO : public TnDovraDMClassificado {
public:
    void DepoisConfigurar(TnFormRegistro* form) override;
    void ValidarDado() override;
    // The toolbar button "Importar Dados da Contabilidade": copies the cost
    // centres of the company the user confirms into the empty registry.
    void ImportarDadosContabilidade();

protected:
    TnDefClassificado Definicao() const override;
};
