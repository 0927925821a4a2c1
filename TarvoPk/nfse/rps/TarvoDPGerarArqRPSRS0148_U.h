#pragma once
// The RPS lot of NFS-e system 49 (RS0148): ABRASF 2.01 EnviarLoteRpsSincrono,
// the lot alone signed; the answer brings the NFS-e, recorded at once in the
// invoice complements (no protocol, no lot query). Each declaration takes
// the office's running RPS identifier (pIdUnicoNfse), which goes back to the
// parameter, with the lot number, once the municipality may have used them.
#include "nfse/rps/TarvoGeradorAbrasf2_U.h"

class TTarvoDPGerarArqRPSRS0148 : public TTarvoGeradorAbrasf2<TTarvoDPGerarArqRPSAbrasfWS> {
public:
    // The lot number advances only after the answer.
    void InicializarVariaveis() override;
    // TWsdlServicoEnviarRS0148 at "URLEnvio", named "Envio_Lote_<lot>", with
    // the run's certificate; its answer document is nXMLDocAux2.
    std::unique_ptr<TWsdlServico> CriarWsdlServicoEnviar() override;
    // Signs and sends the lot and reads the answer; the identifier and the
    // lot number advance unless the lot was refused or no answer came.
    void EnviarLoteSincrono() override;

    // The outcome of an answer, reported; true when the identifiers advance.
    bool TratarRetornoEnvioSincrono(const QString& AResposta, const QString& AArquivo);
};

inline const QString SnRS0148SemResposta = QStringLiteral(
    "A resposta do envio do lote RPS nº %1 não traz o resultado do envio (EnviarLoteRpsSincronoResposta); nada foi "
    "gravado e o número do lote não avançou. Resposta: %2");
inline const QString SnRS0148ResultadoDesconhecido = QStringLiteral(
    "A resposta do envio do lote RPS nº %1 não traz mensagens nem NFS-e: o resultado do envio é desconhecido. Nada foi "
    "gravado; o número do lote e o identificador dos RPS avançaram, pois a prefeitura pode tê-los usado. Consulte as "
    "NFS-e no site da prefeitura. Resposta: %2");
inline const QString SnRS0148NfseNaoGravadas = QStringLiteral(
    "As NFS-e do lote RPS nº %1 (resposta: %2) não foram gravadas nas notas %3: %4");
inline const QString SnRS0148NfseSemRps =
    QStringLiteral("A NFS-e nº %1 da resposta não identifica o seu RPS e não foi gravada.");
