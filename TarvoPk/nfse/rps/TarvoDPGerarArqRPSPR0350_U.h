#pragma once
// The RPS lot of NFS-e system 74 (PR0350): the chain's ABRASF lot with the
// ids "Id", the municipal taxation code of nine letters and digits, written
// in the municipality's v03 namespaces, the lot alone signed, sent with
// RecepcionarLoteRpsV3; an accepted lot's protocol is recorded and its lot
// query opened.
#include "nfse/rps/TarvoDPGerarArqRPSAbrasfWS_U.h"

// Setting (nfse/servicos/...): the host of the municipality's schema
// namespaces; a namespace is the host followed by its path.
inline const QString SnChavePR0350HostNamespaces = QStringLiteral("PR0350/hostNamespaces");
QString NamespacePR0350(const QString& caminho);

class TTarvoDPGerarArqRPSPR0350 : public TTarvoDPGerarArqRPSAbrasfWS {
public:
    // TWsdlServicoEnviarPR0350 at "URLEnvio", named "Envio_Lote_<lot>".
    std::unique_ptr<TWsdlServico> CriarWsdlServicoEnviar() override;
    void InicializarVariaveis() override;
    // The chain's block, the taxation code reduced to letters and digits; a
    // missing code, or one that is not 9 long, is a problem of the RPS.
    void CriarTagsServico() override;
    // The root in the send namespace, the five children of LoteRps declaring
    // the types namespace.
    void GravarLoteEmArquivo() override;
    QString ChamarAssinar(const QString& ALote, const QString& ACertificado) override;
    // A refusal with one text per message (its children joined by " - "); a
    // success with Protocolo and DataRecebimento, refused when it lacks them.
    TRetornoWS MontarRetorno(const QString& AResposta) override;
};

inline const QString SnPR0350SemCodigoTributacao =
    QStringLiteral("Complemento da nota não possui Código de Tributação de Serviço.");
inline const QString SnPR0350CodigoTributacaoInvalido = QStringLiteral(
    "O Código de Tributação de Serviço informado no complemento da nota (%1) é inválido. O mesmo deve ser formado por 9 "
    "dígitos.");
inline const QString SnPR0350RespostaIncompleta =
    QStringLiteral("A resposta do envio (%1) não traz mensagens nem o elemento \"%2\"; nada foi gravado.");
