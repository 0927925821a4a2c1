#pragma once
// Fixed to variable services: the fixed services of an office's contracts
// still valid on an issue date become variable services of that date, one
// each, written through the variable-service registration; a fee kept in a
// currency is converted at the quotation of a chosen date. A later run on the
// same date skips what an earlier one generated (remark "Serviço Fixo").
// The whole run is one transaction: a failure leaves no row of it.
#include "registration/nDMPowerParam.h"
#include <QDate>

class TTarvoDPGerarFixoVariavel : public TnDMPowerParam {
public:
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;

    // The date whose quotation converts a fee: currency type 2 the first day
    // of the month, type 7 the first of January, other types the date itself.
    static QDate DataCotacao(int tipoCotacao, const QDate& data);

    static QString ObservacaoFixo() { return QStringLiteral("Serviço Fixo"); }
    // Formatted with the currency code and the quotation date.
    static QString MsgSemCotacao() { return QStringLiteral("Não existe valor da cotação da moeda %1 no dia %2. Serviço não inserido."); }
    static QString MsgProblemas() { return QStringLiteral("Foram encontrados (%1) registros com problemas."); }
    static QString MsgSucesso() { return QStringLiteral("Concluído com sucesso!"); }
    static QString CaptionProgresso() { return QStringLiteral("Gerando informações do Serviço Fixo para o Serviço Variável"); }

    // Called after each variable service is saved (tests inject failures).
    std::function<void(int gerados)> AoGravarServico;
};
