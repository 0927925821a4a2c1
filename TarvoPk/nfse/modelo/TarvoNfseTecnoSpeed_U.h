#pragma once
// The NFS-e provider of the offices on NFS-e system 159: the TecnoSpeed
// integration API, one RPS per call.
//
//   TnGeradorLoteTecnoSpeed       checks the RPS (the checks of the VHSys
//                                 provider), synchronises the office once per
//                                 object (again after a failure), builds the
//                                 RPS document, sends it and keeps it as
//                                 "JsonEnvido_Lote_<l>_rps_<n>_serie_<s>.json";
//   TnConsultadorNfseTecnoSpeed   queries the note of a lot, keeps the answer
//                                 as "JsonResponse_Lote_<l>_rps_<n>_serie_<s>
//                                 .json" and downloads the note's XML;
//   TnCanceladorNfseTecnoSpeed    asks the API to cancel a note.
#include "nfse/modelo/TarvoNfseTecnoSpeedComandos_U.h"
#include "nfse/TarvoNfseClasses_U.h"

class TnGeradorLoteTecnoSpeed : public TnGeradorLote {
public:
    TnGeradorLoteResponse Exec(const TnGeradorLoteRequest& request) override;
    // The request body: an array of the one RPS document (UTF-8 text).
    QString MontarJsonNota() const;
    TnJsonValor MontarJsonServico() const;
    TnJsonValor MontarJsonParcelas() const;
    // The client contract's CFPS, else the office's code; empty when neither.
    static QString PegarCodigoTributacaoMunicipio(int codigoEscrit, int codigoCliente);
    void DefinirRequisicao(const TnGeradorLoteRequest& request) { FReq = request; }
private:
    void EmitirNota();

    tecnospeed::TnWSReqComDadosBanco FReqComDadosBanco;
    TnGeradorLoteRequest FReq;
    TnGeradorLoteResponse FResp;
    bool FSincronizou = false;
    tecnospeed::TnDadosEmpresaResponse FRespSinc;
};

class TnConsultadorNfseTecnoSpeed : public TnConsultadorNfse {
public:
    TnConsultadorNfseResponse Exec(const TnConsultadorNfseRequest& request) override;
    // "status", with "retorno/situacao" and "retorno/mensagemRetorno" for a
    // rejected or pending note.
    static QString PegarStatusNota(const QString& json);
private:
    tecnospeed::TnWSConsultadorNotaResponse FResp;
    tecnospeed::TnWSConsultadorNotaRequest FReq;
    tecnospeed::TnDadosEmpresaResponse FRespSinc;
    tecnospeed::TnWSReqComDadosBanco FReqComDadosBanco;
    bool FSincronizou = false;
};

class TnCanceladorNfseTecnoSpeed : public TnCanceladorNfse {
public:
    TnCanceladorNfseResponse Exec(const TnCanceladorNfseRequest& request) override;
private:
    QString PegarValorLoteApiTerceiros(const QString& coluna) const;
    tecnospeed::TnWSCanceladorNotaRequest FReq;
    tecnospeed::TnWSCanceladorNotaResponse FResp;
    tecnospeed::TnDadosEmpresaResponse FRespSinc;
    tecnospeed::TnWSReqComDadosBanco FReqComDadosBanco;
    bool FSincronizou = false;
};

inline const QString SnTecnoSpeedJsonRequisicao = QStringLiteral("JSON Requisição: ");
inline const QString SnTecnoSpeedSolicitacaoEnviada = QStringLiteral("Solicitação Enviada");
