#pragma once
// The RPS lot of NFS-e system 12 (SC0126): the ABRASF 1.00 EnviarLoteRpsEnvio
// built by the monolithic run, written in UTF-8 to
// "<yyyyMMdd><CNPJ of 14><lot of 10>rps.xml" in the provider's lot namespace,
// then sent by the web-service level: its LoteRps alone signed, through
// TWsdlServicoEnviarSC0126. The lot number is stored, not advanced.
#include "nfse/rps/TarvoDPGerarArqRPSAbrasfWS_U.h"
#include "nfse/rps/TarvoGeradorMonolitico_U.h"

class TTarvoDPGerarArqRPSSC0126 : public TTarvoDPGerarArqRPSAbrasfWS, public TTarvoEtapasMonoliticas {
public:
    TTarvoDPGerarArqRPSSC0126() : TTarvoEtapasMonoliticas(static_cast<TTarvoGerarArqRPS&>(*this)) {}
    // The entry of its own resource (the web-service level adds none).
    void GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos) override;
    void Executar() override { ExecutarMonolitico(); }

    QString ChamarAssinar(const QString& ALote, const QString& ACertificado) override;
    std::unique_ptr<TWsdlServico> CriarWsdlServicoEnviar() override;

    // NaturezaOperacao of a nature of operation (table; "0" for any other).
    static QString NaturezaOperacaoSC0126(int ANatureza);

    QString FPathArquivoGerado;
    TnXmlNoTipado FDocumento;

protected:
    void CarregarParametros() override { CarregarParametrosArquivo(); }
    void VerificarPrestador() override;
    void CriarDocumento() override;
    bool NotaEntraNoLote() override { return NotaComItens(); }
    void GerarRps() override;
    void ConcluirDocumento() override;
    void GravarLote() override;
    void Transmitir() override;
    bool AvancaLoteAposArquivo() const override { return false; }

private:
    QString FCnpjPrestador;
    QString FInscricaoPrestador;
};

// The setting of the lot's namespace (xmlns and xsi:schemaLocation).
inline const QString SnChaveSC0126NamespaceLote = QStringLiteral("SC0126/namespaceLote");
