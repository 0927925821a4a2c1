#pragma once
// The "Consultar Lote de RPS" dialog: takes an office and a selection of RPS
// lot numbers, finds those of them that have a receipt protocol, and runs
// for each, in ascending order, the lot query the NFS-e factory gives for the
// office's system, lending it its panel, its message tree, the calling
// process and the certificate. Opened from the menu, or created by name by a
// generator right after a lot was sent (InConsultaLoteRPS).
#include "registration/nDMPowerParam.h"
#include "nfse/rps/TarvoGerarArqRPS_U.h"
#include <QList>
#include <QString>
#include <functional>

class TTarvoDPConsultarLoteRPSBase : public TnDMPowerParam, public InConsultaLoteRPS {
public:
    TTarvoDPConsultarLoteRPSBase();
    ~TTarvoDPConsultarLoteRPSBase() override;

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    // The lots of the selection, one query each; a lot that fails is
    // reported at level 0 and the next one runs.
    void Executar() override;
    bool UsaTransacao() const override { return false; }

    // ---- InConsultaLoteRPS
    void SetProcessoUser(TnDMPowerParam* processo) override { FProcessoUser = processo; }
    void SetCertificado(const QString& certificado) override { FCertificado = certificado; }

    // ---- panel handlers
    void npqPowerParamConfigurarFieldDef(TnParamItem& param);
    void npqPowerParamParamChange(TnParamItem& param);

    void ConfigurarCamposArquivo();
    void VerificarLotesExistentes();
    // The lot numbers of the selection that have a protocol row, ascending;
    // empty when the office or the selection is blank. A selection that does
    // not read raises saying why.
    QList<int> PegarLotesSelecionados(bool AUsarControles);
    void ExecutarConsultaLote(int ANumeroLote);
    // Whether the municipality of the office's establishment issues NFS-e
    // through an outside integration API.
    bool PegarIntegrarNfseApiTerceiros();

    TnDMPowerParam* FProcessoUser = nullptr;
    QString FCertificado;
    // The flag of the lot field's definition set from PegarIntegrarNfseApiTerceiros.
    bool FLoteIntegraApiTerceiros = false;

    // The lot query of a system code (TnNfseFactory::CriarDPConsulta); owned by the caller.
    std::function<TnDMPowerParam*(int)> CriarConsulta;
};

inline const QString SnSelecaoLotesInvalida =
    QStringLiteral("A seleção de lotes RPS \"%1\" não pôde ser lida; nenhum lote foi consultado. %2");
inline const QString SnNenhumLoteEnviado =
    QStringLiteral("Nenhum lote RPS enviado (com protocolo de recebimento) na seleção \"%1\" do escritório %2; nada foi consultado.");
inline const QString SnEscritorioSemSistemaNfse =
    QStringLiteral("O escritório %1 não tem sistema de NFS-e configurado; nenhum lote foi consultado.");
