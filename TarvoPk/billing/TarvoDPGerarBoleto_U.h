#pragma once
// Pre-printed boleto: for the receivables of an office, gives our-numbers,
// records our-number and bank account on each receivable (the barcode of a
// former graphic boleto cleared or kept by the switches) and fills the boleto
// dataset with the payer data that the pre-printed boleto report prints on
// the bank's forms. Runs under its report, which it finds through
// "pRelatorioProcesso" and which receives its messages. The updates run in
// the transaction the framework opens around the run.
#include "registration/nDMPowerParam.h"
#include "boleto/nNossoNumerosUsados.h"
#include "data/nClientDataSet.h"
#include <memory>

class TnrwReport;

class TTarvoDPGerarBoleto : public TnDMPowerParam {
public:
    TTarvoDPGerarBoleto();
    ~TTarvoDPGerarBoleto() override;
    void DataModuleCreate() override;
    QString PegarVerificaSelecao() override;
    void Executar() override;
    TnClientDataSet* FindDataSet(const QString& nome) override;

    // The next our-number: while the counter is 0 the first number of the
    // panel ("Primeiro Nosso Número"), else the counter plus one; from there
    // the first number no other receivable of the office and account holds
    // (0 is never checked: it is the "no our-number" value). The counter
    // lives as long as the process object.
    qint64 PegarNossoNumero(const QString& numeroDcto);
    qint64 NossoNumeroCtrl() const { return FNossoNumeroCtrl; }

    TnClientDataSet* cdsInformBoleto() { return m_informBoleto.get(); }

    static QString MsgContaLeiaute() { return QStringLiteral("Conta informada não confere com o banco do Leiaute!!"); }
    static QString MsgNossoNumeroEmUso() { return QStringLiteral("O Nosso Número informado (%1) já estava em uso."); }
    static QString MsgProximoDisponivel() { return QStringLiteral("Foi usado o próximo disponível (%1)."); }
    static QString MsgSemNossoNumero()
    {
        return QStringLiteral("Primeiro Nosso Número 0: os documentos renumerados ficaram sem Nosso Número.");
    }
    static QString MsgNaoInteiro() { return QStringLiteral("%1: '%2' não é um número inteiro."); }
    static QString MsgFiltroCliente() { return QStringLiteral("Filtrar Clientes: informe 1 (Sim) ou 0 (Não)."); }
    static QString MsgSemRelatorio()
    {
        return QStringLiteral("Gerar Boleto Bancário Pré-Impresso: o processo é executado pelo relatório de boletos, "
                              "que não foi informado.");
    }

private:
    void msg(int nivel, const QString& texto);

    QString FCodigoEscrit;
    QString FCodigoCaixaConta;
    qint64 FNossoNumeroCtrl = 0;
    qint64 m_nossoNumeroPainel = 0;
    TnrwReport* FReport = nullptr;
    std::unique_ptr<TnClientDataSet> m_informBoleto;
    TnNossoNumerosUsados m_usados;
    bool m_avisouColisao = false;
};
