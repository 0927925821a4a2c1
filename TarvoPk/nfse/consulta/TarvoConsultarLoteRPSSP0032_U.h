#pragma once
// The lot query of NFS-e system 30 (SP0032): a one-line request in the
// municipality's layout (the office's registration and the lot) sent with
// the office's login and password; the answer's INCONSISTENCIA is reported,
// an IMPORTACAO with content means the lot is still being processed, and
// otherwise the NFS-e of the answer (the entries with SITCOD) are recorded
// in the invoice complements.
#include "nfse/consulta/TarvoDPConsultarLoteRPS_U.h"
#include "nfse/nWsdlServico.h"
#include <memory>

class TTarvoDPConsultarLoteRPSSP0032 : public TTarvoDPConsultarLoteRPS {
public:
    // The request and its answer; an answer that cannot be read or recorded
    // raises SnSP0032ErroIntegracao followed by the cause.
    void Consultar() override;

    // TWsdlServicoSP0032Consultar at "URLEnvio" (the sending's address),
    // named "Consultar_Lote_<lot>", with the login and password of the
    // office's NFS-e configuration.
    virtual std::unique_ptr<TWsdlServico> CriarWsdlServicoConsultar();
    QString PegarUrlServico();
    // <NFSE><IDENTIFICACAO><INSCRICAO>..</INSCRICAO><LOTE>..</LOTE></IDENTIFICACAO></NFSE>
    QString MontarXmlConsulta();
    void TratarRetornoConsulta(const QString& AResposta);
    // Lines "Rps: <seq> | Tag: <key> | Erro: <error>", one per ERRO.
    void RelatarInconsistencias(const TnXmlNode& AInconsistencia);
    // The entries of NFSE with SITCOD into the complements.
    void AtualizarNFSeGeradas(const TnXmlNode& ANfse);
};

inline const QString SnSP0032ErroIntegracao =
    QStringLiteral("Ocorreram erros na tentativa de integração com web service.\r\n");
inline const QString SnSP0032ConsultaSemNfse = QStringLiteral("A resposta da consulta não traz o elemento NFSE.");
inline const QString SnSP0032NfseIncompleta =
    QStringLiteral("A NFS-e da resposta da consulta (SITCOD \"%1\") não traz o elemento %2.");
