#pragma once
// The RPS lot of the NFS-e systems served by the object model
// (nfse/TarvoNfseClasses_U.h): the process fills one row of FCdsRps per
// invoice and its item rows in FCdsItensNota, hands both to the provider's
// generator (TnGeradorLote), writes the lot text it returns as
// "Lote_RPS_<lot>.<extension>", hands the file's text to the provider's
// transmitter (TnTransmitidorLote), records what the provider answered
// (protocol, issued NFS-e, errors), saves the answer as
// "Envio_Lote_<lot>_Retorno.<extension>" and starts the lot query.
//
// The factory (TnNfseFactory::CriarDPGerarLoteObj) creates it by name and
// hands it the generator and the transmitter; the process owns both and
// frees them with itself. Without a transmitter (a provider that sends
// inside its generator) the run ends with the lot file.
//
// The chain below it gives the parameters, the cursors, the lots of
// PegarNroRPSLoteLimite invoices (here the generator's PegarQtdeMaximaRps;
// 0: the whole range), the lot number and the lot query.
#include "nfse/rps/TarvoDPGerarArqRPSAbrasfWSGenerico_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/TarvoNfseClasses_U.h"
#include "data/nFieldMapper.h"
#include <memory>

// The rate columns of the IBPT rate dataset (tax-transparency mode 2).
class TnMapperAliquotaIbpt : public TnFieldMapper {
public:
    static const char* NomeClasse() { return "TnMapperAliquotaIbpt"; }
    QList<Referencia> Referencias() override;
    TnField *PercentFederalAliquota = nullptr, *PercentExportimportAliquota = nullptr, *PercentEstadualAliquota = nullptr;
    TnField *PercentMunicipalAliquota = nullptr, *ChaveAliquota = nullptr, *FonteAliquota = nullptr;
};

class TTarvoDPGerarArqRpsObj : public TTarvoDPGerarArqRPSAbrasfWSGenerico, public InGeracaoLoteObj {
public:
    TTarvoDPGerarArqRpsObj();
    ~TTarvoDPGerarArqRpsObj() override;

    // ---- what the factory sets
    void SetGeradorLote(std::unique_ptr<TnGeradorLote> gerador) override { FGeradorLote = std::move(gerador); }
    void SetTransmitidorLote(std::unique_ptr<TnTransmitidorLote> transmissor) override
    {
        FTransmitidorLote = std::move(transmissor);
    }
    TnGeradorLote* GeradorLote() const { return FGeradorLote.get(); }
    TnTransmitidorLote* TransmitidorLote() const { return FTransmitidorLote.get(); }

    // ---- the overrides of the chain
    // Clears the certificate of the run and runs the lots; a process without
    // generator raises before anything is read.
    void Executar() override;
    int PegarNroRPSLoteLimite() override;
    void GerarLote() override;
    void GerarRPS() override;
    // No text: the RPS is a row of the object model, whose fields hold its
    // texts to their sizes (a longer one refuses the RPS, named) before the
    // object-model generator writes the lot.
    QString TextoRpsGerado() override { return QString(); }
    QString PegarExtensaoArquivoLote() override { return FExtensao; }
    // "xml" (any case): the lot as UTF-8 text (the encoding its declaration
    // names); any other extension: the text in UTF-8.
    void GravarLoteEmArquivo() override;
    void GerarNFSe() override;

    // ---- own steps
    // The office's NFS-e configuration; when only generating, an office
    // without one gets a configuration of environment "1".
    std::unique_ptr<TCfgNfse> PegarCfgNfse();
    void ExecutarGeradorLote();
    void GerarItensNota();
    // The IBPT rates of the office's services and configuration for the
    // client's state, valid at the invoice's emission (FCdsALiquotaIbpt).
    void CarregarAliquotasIbpt();

    // The wait before the lot query: the setting "nfse/esperaConsultaLoteMs"
    // (default 1000).
    static int EsperaConsultaLoteMs();

    // ---- state of the run
    TnMapperRps* FMapperRps = nullptr;
    TnMapperItensNota* FMapperItensNota = nullptr;
    QString FLote;
    std::unique_ptr<TCfgNfse> FCfgNfse;   // only while GerarLote runs
    QString FCertificadoUtilizado;
    QString FExtensao = QStringLiteral("xml");
    TnFormProcesso* FParentForm = nullptr;
    TnClientDataSet* FCdsALiquotaIbpt = nullptr;   // only within one RPS
    TnMapperAliquotaIbpt* FMapAliquotaIbpt = nullptr;

private:
    // The steps of one RPS row, in the order they fill it.
    void preencherIdentificacaoRps(const TnEntradaSistemaNfse& sistema);
    void preencherValoresRps(const Decimal& total);
    void preencherServicoRps(const Decimal& total);
    void preencherPrestadorRps(const TnEntradaSistemaNfse& sistema);
    void preencherTomadorRps(const TnEntradaSistemaNfse& sistema);
    // The item cursor back on its first row (the lines' own columns are read there).
    void primeiroItem();
    // The taker's municipality is the one of RAIS code 4204202: no special
    // regime but "0", the provider's registration without leading zeros.
    bool tomadorNoMunicipio4204202() const;
    void preencherTransparencia(const Decimal& valorServicos);
    void liberarAliquotasIbpt();

    // A value of the row being filled, set as it is found.
    static void definir(TnField* campo, QVariant valor) { campo->SetValue(std::move(valor)); }

    std::unique_ptr<TnGeradorLote> FGeradorLote;
    std::unique_ptr<TnTransmitidorLote> FTransmitidorLote;
};

inline const QString SnGerandoNFSe = QStringLiteral("Gerando NFS-e");
inline const QString SnProcessoSemGerador =
    QStringLiteral("O processo de geração do lote RPS não recebeu o gerador do provedor NFS-e.");
inline const QString SnPrefeituraGerouNfse = QStringLiteral("O sistema da prefeitura gerou %1 Nfs-e a partir do lote RPS enviado");
inline const QString SnPrefeituraRetornouErros =
    QStringLiteral("O sistema da prefeitura retornou alguns erros referente ao lote RPS enviado");
inline const QString SnChaveEsperaConsultaLote = QStringLiteral("nfse/esperaConsultaLoteMs");
