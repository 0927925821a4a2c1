#include "nfse/modelo/TarvoNfseRLZ_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/nUtilNFSE.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "net/nMascaraLog.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlUtils.h"

namespace {

const TnRegistroGeradorLote<TnGeradorLoteRLZ> kRegistroGeradorRLZ("TnGeradorLoteRLZ");
const TnRegistroTransmitidorLote<TnTransmitidorLoteRLZ> kRegistroTransmissorRLZ("TnTransmitidorLoteRLZ");

QString TextoRLZ(const TnField* f) { return !f || f->IsNull() ? QString() : f->AsString(); }
QString DigitosRLZ(const TnField* f) { return LimparStrToInteger(TextoRLZ(f)); }
QString NumeroRLZ(const TnField* f, int casas) { return TnNfseUtils::IntFormatFloat(f ? f->AsDecimal() : Decimal(0), casas); }
QString DataRLZ(const TnField* f) { return !f || f->IsNull() ? QString() : f->AsDate().toString(QStringLiteral("yyyy-MM-dd")); }

// The children of `pai`, in order: each name with its value.
void FilhosRLZ(const TnXmlNode& pai, std::initializer_list<std::pair<const char*, QString>> filhos)
{
    for (const auto& [nome, valor] : filhos) pai.AddChild(QString::fromLatin1(nome)).SetText(valor);
}

} // namespace

QString NamespaceRLZ() { return nProvedorSoap::Configuracao(QStringLiteral("RLZ/namespace"), QStringLiteral("urn:server.issqn")); }

// ==== generator

TnGeradorLoteResponse TnGeradorLoteRLZ::Exec(const TnGeradorLoteRequest& request)
{
    const QString chave = TnUtilNFSE::PegarCfgNfsePorEscrit(request.CodigoEscrit).ExtrairURLDaCfgNfse(QStringLiteral("Chave"), true);
    RegistrarSegredoLog(chave);
    TnXMLDocument doc;
    doc.SetVersion(QStringLiteral("1.0"));
    doc.SetEncoding(QStringLiteral("UTF-16"));
    request.CdsRps->First();
    const TnMapperRps& m = *request.MapperRps;
    const TnXmlNode nota = doc.AddChild(QStringLiteral("nota"));
    FilhosRLZ(nota, {{"cpfcnpj", TextoRLZ(m.PrestadorCnpj)},
                     {"inscricao", TextoRLZ(m.PrestadorInscricaoMunicipal)},
                     {"chave", chave},
                     {"cep", DigitosRLZ(m.PrestadorCEP)},
                     {"data", DataRLZ(m.DataEmissao)},
                     {"modelo", QStringLiteral("Eletrônica")},
                     {"serie", TextoRLZ(m.IdentificacaoRpsSerie).trimmed()},
                     {"fatura", QString()},
                     {"orcamento", QString()},
                     {"vencimento", DataRLZ(m.DataEmissao)},
                     {"tipo", QStringLiteral("Valor")},
                     {"pis", NumeroRLZ(m.ServicoValorPis, 2)},
                     {"csll", NumeroRLZ(m.ServicoValorCsll, 2)},
                     {"cofins", NumeroRLZ(m.ServicoValorCofins, 2)},
                     {"irff", NumeroRLZ(m.ServicoValorIr, 2)},
                     {"situacao", QStringLiteral("Emitida")},
                     {"optante", m.OptanteSimplesNacional && m.OptanteSimplesNacional->AsBoolean() ? QStringLiteral("Sim")
                                                                                                  : QStringLiteral("Não")},
                     {"aliquota", NumeroRLZ(m.ServicoAliquota, 4)}});
    const TnXmlNode servicos = nota.AddChild(QStringLiteral("servicos"));
    if (request.CdsItensNota) {
        const TnMapperItensNota& i = *request.MapperItensNota;
        for (request.CdsItensNota->First(); !request.CdsItensNota->Eof(); request.CdsItensNota->Next())
            FilhosRLZ(servicos.AddChild(QStringLiteral("servico")), {{"quantidade", NumeroRLZ(i.Quantidade, 1)},
                                                                     {"atividade", TextoRLZ(i.Descricao)},
                                                                     {"valor", NumeroRLZ(i.ValorUnitario, 2)},
                                                                     {"codigoservico", DigitosRLZ(i.ItemListaServico)},
                                                                     {"inss", NumeroRLZ(i.ValorInss, 4)}});
    }
    FilhosRLZ(nota.AddChild(QStringLiteral("tomador")), {{"endereco", TextoRLZ(m.TomadorEndereco)},
                                                        {"numero", TextoRLZ(m.TomadorEnderecoNumero)},
                                                        {"complemento", TextoRLZ(m.TomadorEnderecoComplemento)},
                                                        {"bairro", TextoRLZ(m.TomadorEnderecoBairro)},
                                                        {"cep", DigitosRLZ(m.TomadorEnderecoCep)},
                                                        {"cidade", TextoRLZ(m.TomadorEnderecoNomeMunic)},
                                                        {"uf", TextoRLZ(m.TomadorEnderecoUf)},
                                                        {"nome", TextoRLZ(m.TomadorRazaoSocial)},
                                                        {"nomefantasia", TextoRLZ(m.TomadorNomeFantasia)},
                                                        {"inscricao", DigitosRLZ(m.TomadorInscricaoMunicipal)},
                                                        {"cpfcnpj", TextoRLZ(m.TomadorInscrFederal)},
                                                        {"rgie", DigitosRLZ(m.TomadorInscricaoEstadual)},
                                                        {"email", TextoRLZ(m.TomadorEmail)},
                                                        {"ddd", TextoRLZ(m.TomadorContatoDDD)},
                                                        {"fone", TextoRLZ(m.TomadorContatoTelefone)}});
    TnGeradorLoteResponse r;
    r.LoteGerado = nProvedorSoap::AplicarTrocas(doc.XML(), {{QStringLiteral("UTF-16"), QStringLiteral("UTF-8"), true}});
    return r;
}

// ==== transmitter

QString TnTransmitidorLoteRLZ::MontarEnvelope(const QString& lote, const TnTransmitidorLoteRequest&) const
{
    // The envelope declares the document itself: a declaration the lot file
    // kept is not sent a second time.
    QString documento = lote;
    if (documento.startsWith(QStringLiteral("<?xml"))) documento = documento.mid(documento.indexOf(QStringLiteral("?>")) + 2);
    return QStringLiteral("<soapenv:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                          "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:urn=\"")
           + nProvedorSoap::Escapar(NamespaceRLZ())
           + QStringLiteral("\"><soapenv:Header/><soapenv:Body>"
                            "<urn:gravaNotaXML soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
                            "<params xsi:type=\"xsd:string\"><![CDATA[<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
           + documento + QStringLiteral("]]></params></urn:gravaNotaXML></soapenv:Body></soapenv:Envelope>");
}

TnTrocaSoap TnTransmitidorLoteRLZ::Troca(const TnTransmitidorLoteRequest& request, const QString&) const
{
    return nProvedorSoap::Troca(QStringLiteral("Url"), false, NamespaceRLZ() + QStringLiteral("#gravaNotaXML"), request.PastaLog,
                                QStringLiteral("Enviar_lote_") + QString::number(request.NumeroLote));
}

void TnTransmitidorLoteRLZ::LerResposta(const QString& resposta, TnTransmitidorLoteResponse& r)
{
    r.Conteudo = resposta;
    r.NfseGeradas.clear();
    TnXMLDocument envelope;
    nProvedorSoap::Carregar(envelope, resposta, NomeResposta());
    TnXMLDocument nota;
    nProvedorSoap::Carregar(nota, nProvedorSoap::Valor(envelope.DocumentElement(), {QStringLiteral("return")}), NomeResposta());
    const QString numero = nProvedorSoap::Valor(nota.DocumentElement(), {QStringLiteral("numero")});
    if (!numero.isEmpty()) {
        TnNfseResumo n;
        n.NfseNumero = numero;
        n.NumeroNS = Requisicao().NumeroNsInicial;
        n.SerieNS = Requisicao().Serie;
        n.DataEmissao = Now();
        r.NfseGeradas.append(n);
        return;
    }
    const QString mensagem = nProvedorSoap::Valor(nota.DocumentElement(), {QStringLiteral("mensagem")});
    r.Erros.append(mensagem.isEmpty() ? QStringLiteral("Erro desconhecido") : mensagem);
}
