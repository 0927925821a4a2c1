#pragma once
// The return process: the user names a bank's return file and its layout;
// the offices concerned must integrate receipts; the layout's destination
// reads the file and posts its receipts through the return manager, and the
// messages of the reading are listed.
#include "registration/nDMPowerParam.h"
#include "data/nFieldMapper.h"
#include <QString>

// The columns the office check reads from CFGESCRITORIO.
class TMapCfgEscritorio : public TnFieldMapper {
public:
    static const char* NomeClasse() { return "TMapCfgEscritorio"; }
    QList<Referencia> Referencias() override
    {
        return {{"CODIGOESCRIT", &CODIGOESCRIT}, {"INTEGRARRCTOCAIXA", &INTEGRARRCTOCAIXA}};
    }
    TnField* CODIGOESCRIT = nullptr;
    TnField* INTEGRARRCTOCAIXA = nullptr;
};

class TTarvoDPGerarRetorno : public TnDMPowerParam {
public:
    void DataModuleCreate() override;
    void Executar() override;
    // Enables the options a layout uses (changes of pLayout).
    void npqPowerParamParamChange(TnParamItem& param);
    // Lists at level 1 every office of pCodigoEscrit that does not integrate
    // receipts; false when one was listed. An empty pCodigoEscrit passes.
    bool VerificarEscritorios();

    // One "%s": the office.
    static QString MsgEscritorioNaoIntegra()
    {
        return QStringLiteral("Configuração Escritório %s, definida para não integrar recebimentos. Para importar o "
                              "arquivo de retorno bancário, informe sim no campo Integrar Recebimentos e informe as "
                              "Contas do Plano de Despesas e Receitas.");
    }
    static QString MsgAguarde() { return QStringLiteral("Gerando Recebimentos. Aguarde..."); }
    static QString MsgRelatorio() { return QStringLiteral("Deseja emitir relatório do arquivo de retorno?"); }
};
