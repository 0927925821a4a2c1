#pragma once
// The RPS lot of Equiplano, written to a file for the user to upload: the
// provider's own document (root es:enviarLoteRpsEnvio, schema
// "esRecepcionarLoteRpsEnvio_v01.xsd") on the ABRASF generation run;
// nothing is signed or sent.
#include "nfse/rps/TarvoDPGerarArqRPSAbrasf_U.h"

class TTarvoDPGerarArqRPSEquiplano : public TTarvoDPGerarArqRPSAbrasf {
public:
    void CriarTagRaiz() override;
    void CriarTagsInicio() override;
    void CriarTagsLoteRps() override;
    void CriarTagsServico() override;
    void CriarTagsPrestador() override;
    void CriarTagsTomador() override;
    void GerarRPS() override;
    // Its RPS is the rps element itself.
    QString TextoRpsGerado() override { return FNodeInfRps.XML(); }
    void GravarLoteEmArquivo() override;
    void GerarLote() override;

    void CriarTagsValoresRetencoes();
    // A retention rate in percent as the schema's fraction ("0.0065" for 0.65 %).
    static QString FormatarAliquotaRetencao(const Decimal& AAliquota);
    QString PegarAliquotaPorMunicipio(int ACodigoRais);
    static int PegarIdEntidade(int ACodigoRais);

    // The provider's namespaces: of the elements, and of the schema.
    static QString NamespaceElementos() { return QStringLiteral("http://www.equiplano.com.br/esnfs"); }
    static QString NamespaceEsquema() { return QStringLiteral("http://www.equiplano.com.br/enfs"); }

    Decimal FValorTotalNota;

private:
    TnXmlNode FNodeRaiz;
};
