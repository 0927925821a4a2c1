#pragma once
// The "Gerar RPS NFSe" dialog: the one menu entry through which an office's
// invoices become an NFS-e lot, whatever the office's NFS-e system. It
// suggests the next lot number and, for an office that declares them, the
// Simples Nacional values of its last assessment; checks the country
// registry and the lot number; asks the NFS-e factory for the generation
// process of the office's system, hands it its parameters (as texts), runs it
// and shows its messages in its own tree; then suggests the next lot again.
//
// The send option (pEnviarLoteWebService, systems 11 and 153) follows the
// office of pCodigoEscrit, as the factory's choice does.
#include "registration/nDMPowerParam.h"
#include "impostos/nEscritorioSimplesNacional.h"
#include <functional>
#include <memory>

class TTarvoGerarArqRPS;

class TTarvoDPGerarArqRPSBase : public TnDMPowerParam {
public:
    TTarvoDPGerarArqRPSBase();
    ~TTarvoDPGerarArqRPSBase() override;

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    // The generation process runs its own transactions.
    bool UsaTransacao() const override { return false; }
    void Executar() override;

    // ---- panel handlers
    void npqPowerParamParamChange(TnParamItem& param);
    void npqPowerParamParamExit(TnParamItem& param);

    // The office's next lot number (stored last + 1, 1 when none stored)
    // into pLote; empty for an office without billing configuration.
    void SetarSeqLote();
    // True when the office has no protocol row for the lot.
    bool VerificarDisponibilidadeNumeroLoteRPS(int codigoEscrit, int lote);
    void SugerirDadosSimplesNacional();
    bool ValidarDataInicioAtividade();
    // The office of pCodigoEscrit is on system 11 or 153.
    bool SistemaPermiteEnvioOpcional();
    bool IgnorarEnvio();
    void HabilitarIdUnicoNfse();
    void AtualizarIdUnicoNfse(int valor);
    void CopiarParametros(TnDMPowerParam& processo);
    // Shows the send option, required and with its default ("1" for system
    // 11, "0" otherwise), for the systems that let the lot go unsent.
    void ConfigurarEnvioOpcional();

    bool FIncluirDadosSimplesNacional = false;
    TnEscritorioSimplesNacionalDados FDadosSimplesNacional;

    // Stand-ins for the tests: the Simples Nacional data's source and the
    // factory's generation process (system code, ignore sending).
    std::function<std::shared_ptr<TnEscritorioSimplesNacionalRepository>()> CriarRepositorioSimples;
    std::function<TnDMPowerParam*(int, bool)> CriarGerador;

private:
    int sistemaDoEscritorio();
    bool carregarDadosSimples();
};

inline const QString SnGerarRpsPaisDuplicado = QStringLiteral(
    "Cadastro dos Países inconsistente, Brasil é duplicado. Verifique no módulo Gerenciador de Empresas menu Cadastros \\ "
    "Federais, Estaduais e Municipais \\ Países.");
inline const QString SnGerarRpsLoteIndisponivel =
    QStringLiteral("O número de Lote RPS informado não está disponível. Por favor informe outro.");
inline const QString SnGerarRpsSemSistema =
    QStringLiteral("O sistema de NFS-e para o município da empresa não encontra-se configurado. ");
inline const QString SnGerarRpsConfigurarSistema = QStringLiteral(
    "Para realizar a configuração acesse o menu Cadastros, Municípios do módulo Gerenciador de Empresas.");
inline const QString SnGerarRpsSistemaNaoSuportado = QStringLiteral("Sistema de NFS-e não suportado ou inválido!");
inline const QString SnGerarRpsSimplesSugerido = QStringLiteral(
    "Valores do Simples Nacional foram sugeridos automaticamente de acordo com a última apuração efetuada no módulo "
    "Fiscal");
inline const QString SnGerarRpsSemInicioAtividade = QStringLiteral(
    "É necessário informar a Data de Início de Atividade do escritório para a inclusão dos dados do Simples Nacional no "
    "arquivo. ");
inline const QString SnGerarRpsInformarInicioAtividade = QStringLiteral(
    "Por favor acesse o menu \"Cadastros / Empresas\" no módulo Gerenciador de Empresas e informe a data de início de "
    "atividade na filial vinculada ao escritório.");
