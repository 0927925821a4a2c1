#pragma once
// The RPS lot of NFS-e system 42 (MG0420): ABRASF 1.00 in the schema's short
// namespace, the lot file in Latin-1, every RPS and then the lot signed,
// sent with RecepcionarLoteRps under the UTF-8 declaration; the accepted
// lot's protocol is recorded and its lot query opened (the sending level).
#include "nfse/rps/TarvoDPGerarArqRPSAbrasfWS_U.h"

class TTarvoDPGerarArqRPSMG0420 : public TTarvoDPGerarArqRPSAbrasfWS {
public:
    // TWsdlServicoEnviarMG0420 at the configuration's "URLEnvio", named
    // "Envio_Lote_<lot>", reading its answer in nXMLDocAux.
    std::unique_ptr<TWsdlServico> CriarWsdlServicoEnviar() override;
    // Identifier attributes are named "Id".
    void InicializarVariaveis() override;
    // LoteRps with Id "lote" and versao "1.00".
    void CriarTagRaiz() override;
    // The base's RPS identification, the InfRps Id its bare place in the lot.
    void CriarTagsLoteRps() override;
    // The base's taker block, plus its municipal registration (letters and
    // digits of the person's) when the taker is of the service's municipality.
    void CriarTagsTomador() override;
    // The area code followed by the number.
    QString PegarTelefoneCliente() override;
    // Empty elements pruned always; the file in ISO-8859-1 under its declaration.
    void GravarLoteEmArquivo() override;
    // The UTF-8 declaration put before the signed lot, the first bare
    // <?xml version="1.0"?> taken out.
    QString AdicionarCabecalho(const QString& ALote) override;
};
