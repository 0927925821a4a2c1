#pragma once
// The lot status query of NFS-e systems 69 and 98 (Caxias do Sul, RS): one
// signed `pedidoStatusLote` (the office's CNPJ and the lot's protocol) sent
// raw in `tns:obterCriticaLote`; each `NFSe` entry of the answer is refused
// (its reasons reported) or issued (recorded in the invoice's complement,
// the access key as verification code and the day of the query as issue
// date). The invoice number is read back from the access key the generator
// built: the nine digits before its last nine (the random code).
#include "nfse/consulta/TarvoDPConsultarLoteRPSAbrasf_U.h"

class TTarvoDPConsultarLoteRpsRS0096 : public TTarvoDPConsultarLoteRPSAbrasf {
public:
    // The request, the answer, then the refusals and the issued NFS-e, each
    // reported when there are any, and the answer file.
    void Consultar() override;
    // The request signed with the certificate chosen now, wrapped.
    QString MontarXMLConsultaSituacao() override;
    // TWsdlServicoPedidoStatusLoteCaxiasSulRS at "URLConsulta", named
    // "Pedido_Status_Lote<lot>".
    std::unique_ptr<TWsdlServico> PegarWsdlServicoConsultarSituacaoLote() override;
    std::unique_ptr<TWsdlServico> PegarWsdlServicoConsultarLote() override;
    // The refusals' reasons in Mensagens, the issued NFS-e in NFSeGeradas;
    // an entry that cannot be read is reported at level 1 and left out.
    TRetornoWS MontarRetornoWSSituacao(const QString& AXml) override;

    // The invoice number an access key carries: the nine characters before
    // its last nine, when they are digits; empty otherwise.
    static QString NumeroDaChave(const QString& AChave);

protected:
    // The user's choice of the certificate (TnUtilNFSE::PegarCertificado).
    virtual QString EscolherCertificadoConsulta();
};

inline const QString SnRS0096ProblemasConsulta =
    QStringLiteral("Ocorreram problemas durante a consulta da situação do lote RPS.");
inline const QString SnRS0096EntradaSemSituacao = QStringLiteral(
    "A resposta da consulta do lote RPS nº %1 traz uma NFS-e sem situação (sit); nada foi gravado para ela.");
inline const QString SnRS0096EntradaSemChave = QStringLiteral(
    "A resposta da consulta do lote RPS nº %1 traz uma NFS-e emitida sem chave de acesso (chvAcessoNFSe); nada foi "
    "gravado para ela.");
inline const QString SnRS0096ChaveSemNumero = QStringLiteral(
    "A chave de acesso \"%1\" da resposta da consulta do lote RPS nº %2 não traz o número da nota; nada foi gravado "
    "para ela.");
