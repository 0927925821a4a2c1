#pragma once
// The NFS-e provider of the offices on NFS-e system 156: the VHSys
// integration API, one RPS per call.
//
//   TnGeradorLoteVHSys       checks the RPS, synchronises the office once
//                            per object (again after a failure), builds the
//                            note document and saves and emits it;
//   TnConsultadorNfseVHSys   queries the note of a lot (its protocol is the
//                            API's note id);
//   TnCanceladorNfseVHSys    asks the API to cancel a note.
#include "nfse/modelo/TarvoNfseVHSysComandos_U.h"
#include "nfse/TarvoNfseClasses_U.h"
#include <memory>

// The checks of an RPS before an integration API receives it, in order: the
// client's phone (DDD and number), the client's municipality, a lot number
// above the highest sent for the office, the office's e-mail. The first
// failing one adds its message to `resp`; false then.
bool ValidarDadosRpsApi(const TnGeradorLoteRequest& req, TnGeradorLoteResponse& resp);

class TnGeradorLoteVHSys : public TnGeradorLote {
public:
    TnGeradorLoteVHSys();
    TnGeradorLoteResponse Exec(const TnGeradorLoteRequest& request) override;
    int PegarQtdeMaximaRps() override { return 1; }

    // The note document of the current RPS (compact, ASCII).
    QString MontarJsonNota();
    TnJsonValor MontarJsonImpostos() const;
    QString PegarCodigoTributacaoMunicipio(const QString& itemServico, const QString& municipio) const;
    void DefinirRequisicao(const TnGeradorLoteRequest& request) { FReq = request; }
    void DefinirSincronizacao(const vhsys::TnDadosEmpresaResponse& r) { FRespSinc = r; }

private:
    bool ValidarDados();
    void EmitirNota();
    void CarregarIdsNota();

    std::shared_ptr<vhsys::TnWSConsultadorMunicipioCache> FWSMunic;
    TnGeradorLoteRequest FReq;
    TnGeradorLoteResponse FResp;
    bool FSincronizou = false;
    vhsys::TnDadosEmpresaResponse FRespSinc;
    qint64 FIdNota = 0;
    qint64 FIdTotal = 0;
};

class TnConsultadorNfseVHSys : public TnConsultadorNfse {
public:
    TnConsultadorNfseResponse Exec(const TnConsultadorNfseRequest& request) override;
    // "data/nota_situacao", with a blank and the first status observation
    // for "REJEITADO" and "ERRO DE PROCESSAMENTO".
    static QString PegarStatusNota(const QString& json);
    static QString MontarXmlRetorno(const QString& json);
private:
    vhsys::TnWSConsultadorNotaResponse FResp;
    vhsys::TnWSConsultadorNotaRequest FReq;
    vhsys::TnDadosEmpresaResponse FRespSinc;
    bool FSincronizou = false;
};

class TnCanceladorNfseVHSys : public TnCanceladorNfse {
public:
    TnCanceladorNfseResponse Exec(const TnCanceladorNfseRequest& request) override;
private:
    qint64 PegarIdNota() const;
    vhsys::TnWSCanceladorNotaRequest FReq;
    vhsys::TnWSCanceladorNotaResponse FResp;
    vhsys::TnDadosEmpresaResponse FRespSinc;
    bool FSincronizou = false;
};

inline const QString SnVHSysTelefoneCliente = QStringLiteral(
    "DDD e Telefone do cliente %s são obrigatórios. Por favor acesse o Módulo Ravla, no menu Cadastros/Empresa e informe esses dados.");
inline const QString SnVHSysMunicipioCliente = QStringLiteral(
    "É obrigatório informar o município do cliente %s. Por favor acesse o Módulo Ravla, no menu Cadastros/Empresa e informe esses dados.");
inline const QString SnVHSysLoteUtilizado =
    QStringLiteral("O LoteRps: %s já foi utilizado. Por favor tente com um numeração superior a essa.");
inline const QString SnVHSysEmailEmpresa = QStringLiteral(
    "É obrigatório informar o e-mail da empresa %s. Por favor acesse o Módulo Ravla, no menu Cadastros/Empresa e informe esses dados.");
inline const QString SnVHSysProtocoloInvalido =
    QStringLiteral("O protocolo \"%s\" do lote %s não é um identificador de nota da API VHSys.");
