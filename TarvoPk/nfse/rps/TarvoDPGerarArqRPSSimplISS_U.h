#pragma once
// The RPS lot of NFS-e systems 38 and 80 (SimplISS): the ABRASF 1.0 lot in
// the provider's schema (root and LoteRps prefixed, each service's items
// listed), sent unsigned with the office's NFS-e login and password; the lot
// number is stored only once the provider accepted the lot.
#include "nfse/rps/TarvoDPGerarArqRPSAbrasfWS_U.h"

class TTarvoDPGerarArqRPSSimplISS : public TTarvoDPGerarArqRPSAbrasfWS {
public:
    void InicializarVariaveis() override;
    void GerarLote() override;
    void CriarTagRaiz() override;
    // The chain's block in the provider's order, with its zero values and
    // the invoice's items after CodigoMunicipio.
    void CriarTagsServico() override;
    // The total times the rate.
    QString PegarValorIssStr() override;
    // The chain's block with the taker's state registration.
    void CriarTagsTomador() override;
    // The rate in its shortest form: 5 -> "5", 2.5 -> "2.5".
    QString PegarAliquotaStr() override;
    // The lot file's root element without the declarations of "sis" and
    // "nfse", which the envelope makes.
    QString PegarConteudoArqXMLLote() override;
    std::unique_ptr<TWsdlServico> CriarWsdlServicoEnviar() override;
    TRetornoWS MontarRetorno(const QString& AResposta) override;
    void GerarNFSe() override;

    QString FLogin, FSenha;
};
