#pragma once
// Graphic boleto: for the open receivables of an office and one of its bank
// accounts, takes our-numbers, builds by the account's bank the free field,
// the barcode and the digitable line, writes our-number, account and
// barcode back to the receivables (one transaction) and fills the boleto
// dataset that the boleto report prints. Runs under its report, which it
// finds through "pRelatorioProcesso" and which receives its messages.
#include "registration/nDMPowerParam.h"
#include "boleto/nNossoNumerosUsados.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include <memory>
#include <vector>

class TnrwReport;
struct TnCondicao;

// The office, beneficiary of the boleto.
struct TnDadosEscrit {
    int Codigo = 0;
    QString Nome;
    bool TemEndereco = false;
    QString InscricaoFederal, EnderecoTipoLogradouro, EnderecoLogradouro, EnderecoNumero, EnderecoComplemento,
        EnderecoBairro, Municipio, Estado;
    // "Rua X 10 sala 2, Centro - Cidade/UF"; empty without a default address.
    QString MontarEndereco() const;
};

class TTarvoDPGerarBoletoGrafico : public TnDMPowerParam {
public:
    TTarvoDPGerarBoletoGrafico();
    ~TTarvoDPGerarBoletoGrafico() override;
    void DataModuleCreate() override;
    QString PegarVerificaSelecao() override;
    void Executar() override;
    TnClientDataSet* FindDataSet(const QString& nome) override;
    // A run starts from its parameters alone: the report runs this instance
    // again, and the rows read and the records built reuse their storage.
    bool ReutilizavelEntreExecucoes() const override { return true; }

    // The next our-number: the counter's value, moved past every number
    // another receivable of the office and account already holds, then the
    // counter goes one above it.
    qint64 PegarProximoNumero(const QString& numeroDcto);
    static TnDadosEscrit PegarDadosEscritorio(int codigoEscrit, TnComandoGuardado& comando);

    TnClientDataSet* cdsInformBoleto() { return m_informBoleto.get(); }

    // Messages.
    static QString MsgContaLeiaute() { return QStringLiteral("Conta informada não confere com o banco do Leiaute!!"); }
    static QString MsgDadosConta() { return QStringLiteral("Dados bancários da conta caixa incompletos "); }
    // The bank data of a cash account that are missing, as the message
    // lists them (" Código Banco  Código Cedente "); empty when none is.
    static QString DadosContaFaltando(const QVariant& banco, const QVariant& agencia, const QVariant& conta,
                                      const QVariant& digito, const QVariant& cedente);
    static QString MsgNaoGerados() { return QStringLiteral("Não foi possível gerar os Boletos abaixo."); }
    static QString MsgExcluirAntigos()
    {
        return QStringLiteral("Para gerar os boletos com esta conta bancária, por favor exclua os antigos em "
                              "Movimentos/Financeiro/Excluir Boletos.");
    }
    static QString MsgNossoNumeroEmUso() { return QStringLiteral("O Nosso Número informado (%1) já estava em uso."); }
    static QString MsgProximoDisponivel() { return QStringLiteral("Foi usado o próximo disponível (%1)."); }
    static QString MsgValorGrande()
    {
        return QStringLiteral("Documento %1: o valor %2 não cabe nos dez dígitos do código de barras; boleto não gerado.");
    }
    static QString MsgSemRelatorio()
    {
        return QStringLiteral("Gerar Boleto Bancário Gráfico: o processo é executado pelo relatório de boletos, "
                              "que não foi informado.");
    }

private:
    // The steps of a run, in their order.
    struct Execucao;
    QString Texto(const char* nome);
    void LerParametros(Execucao& x);
    void EsvaziarBoletos();
    TnCondicao Selecao(const Execucao& x);
    void LerSelecao(Execucao& x);
    bool LerConta(Execucao& x);
    void ReservarNossosNumeros(Execucao& x);
    void PrepararGravacao(Execucao& x);
    void LerClientes(Execucao& x);
    void GerarBoletos(Execucao& x);
    void Concluir(const Execucao& x);

    void devolverParametrosRelatorio();
    void msg(int nivel, const QString& texto);

    QString FCodigoEscrit;
    QString FCodigoCaixaConta;
    qint64 FNossoNumeroCtrl = 1;
    int FNumeroB_SIC = 2;
    TnrwReport* FReport = nullptr;
    std::unique_ptr<TnClientDataSet> m_informBoleto;
    // Our-numbers of the office and account held by receivables.
    TnNossoNumerosUsados m_usados;
    bool m_avisouColisao = false;
    // Kept from run to run (see ReutilizavelEntreExecucoes): the selection's
    // values, row after row in blocks of a fixed number of rows, and the
    // boleto records, which the dataset shares once loaded. A run overwrites
    // them one by one, so the last run's values go as the new ones come.
    std::vector<std::unique_ptr<QVariant[]>> m_blocosSelecao;
    size_t m_colunasSelecao = 0;
    std::vector<QVector<QVariant>> m_registros, m_carga;
    // The run's statements, prepared again only on another connection or
    // after the connection was opened again.
    TnComandoGuardado m_cmdSelecao, m_cmdConta, m_cmdEscritorio, m_cmdClientes, m_cmdAtualizar;
};
