/*
 * Adapts the inherited ABRASF generator to a service that answers with GerarNfseResposta. The
 * overrides change the root and lot elements, the buyer's data and the form of the rate, while the
 * base class builds the rest of the document. CriarWsdlServicoEnviar prepares the sending, and
 * MontarRetorno reads the answer, using MontarTextoMensagemRetorno for each returned message.
 */
#include "nfse/rps/TarvoDPGerarArqRPSMG0066_U.h"
#include "nfse/TarvoSistemaNfse_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "nfse/rps/TarvoGeradorAbrasf2_U.h"
#include "core/nTexto.h"
#include "nfse/TarvoWsdlMG0066_U.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/nWsdlMunicipal.h"
#include "xml/nXmlConversores.h"
#include "xml/nXmlUtils.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSMG0066);

std::unique_ptr<TWsdlServico> TTarvoDPGerarArqRPSMG0066::CriarWsdlServicoEnviar()
{
    auto s = std::make_unique<TWsdlServicoEnviarMG0066>(TnUtilNFSE::VarNfse(QStringLiteral("URLEnvio"), FParCodigoEscrit, false),
                                                        QStringLiteral("Envio_Lote_") + QString::number(FParLote), FParPath, false);
    s->FCertificado = FCertificado;
    // The service only borrows this document, so it must not be used after the generator is gone.
    // It is a different one from nXMLDocAux, into which MontarRetorno loads the answer.
    s->FXmlDoc = &nXMLDocAux2;
    return s;
}

void TTarvoDPGerarArqRPSMG0066::InicializarVariaveis()
{
    TTarvoDPGerarArqRPSAbrasfWSLimiteRps::InicializarVariaveis();
    // Set after the base call so that a value assigned there cannot replace it. CriarTagRaiz uses
    // it as the attribute name.
    FNomeElementoId = QStringLiteral("Id");
}

QString TTarvoDPGerarArqRPSMG0066::PegarEmailTomador() { return PrimeiroEmail(Nota().TomadorEmail.Texto()); }

void TTarvoDPGerarArqRPSMG0066::CriarTagRaiz()
{
    const TnXmlNode raiz = FXmlDocument->AddChild(QStringLiteral("GerarNfseEnvio"), SnNsAbrasfSchema);
    FNodeLoteRps = raiz.AddChild(QStringLiteral("Lote") + FPref);
    FNodeLoteRps.SetAttribute(FNomeElementoId, QStringLiteral("lote1"));
    FNodeLoteRps.SetAttribute(QStringLiteral("versao"), QStringLiteral("1.00"));
}

void TTarvoDPGerarArqRPSMG0066::CriarTagsTomador()
{
    // The base builds the Tomador block first; the code below only sets the municipal registration
    // in it.
    TTarvoDPGerarArqRPSAbrasfWSLimiteRps::CriarTagsTomador();
    const TnNotaRps& nota = Nota();
    // For systems with this flag, a buyer from another municipality keeps what the base wrote and
    // gets no registration here.
    if (TnSistemasNfse::Sistema(PegarSistemaNFSe()).InscricaoTomadorSoNoMunicipio && nota.TomadorCodigoMunic.Valor != nota.CodigoMunicEscrit.Valor) return;
    QString inscricao = LimparStrToAlphaNumeric(nota.InscrMunicEstabCliente.Texto());
    // The establishment's registration comes first and the person's is the fallback. If both clean
    // down to nothing, an empty text is set.
    if (inscricao.isEmpty()) inscricao = LimparStrToAlphaNumeric(nota.PessoaInscrMunic.Texto());
    FNodeInfRps.ChildNodes(QStringLiteral("Tomador"))
        .ChildNodes(QStringLiteral("IdentificacaoTomador"))
        .ChildNodes(QStringLiteral("InscricaoMunicipal"))
        .SetText(inscricao);
}

QString TTarvoDPGerarArqRPSMG0066::PegarTelefoneCliente() { return QString(); }

QString TTarvoDPGerarArqRPSMG0066::PegarAliquotaStr()
{
    // The rate is divided because the formatter is given a fraction: 5 percent goes in as 0.05.
    return FormatarAliquotaRps(PegarAliquota() / Decimal(100), TnFormaAliquotaRps::Percentual4Decimais);
}

// Builds the text by walking the children in order. Numero 12, Serie A, Codigo E10 and Mensagem
// "x" give "Nota A12 erro E10: x". Numero restarts the text and Serie goes in front of it, so this
// relies on Numero coming first. Each Mensagem closes a line, and whatever follows the last one is
// dropped.
QString TTarvoDPGerarArqRPSMG0066::MontarTextoMensagemRetorno(const TnXmlNode& AMensagem)
{
    QStringList linhas;
    QString t;
    for (const TnXmlNode& f : AMensagem.ChildNodes()) {
        const QString nome = f.LocalName();
        if (nome == QStringLiteral("Numero"))
            t = f.Text();
        else if (nome == QStringLiteral("Serie"))
            t = QStringLiteral("Nota ") + f.Text() + t;
        else if (nome == QStringLiteral("Codigo"))
            t += QStringLiteral(" erro ") + f.Text();
        else if (nome == QStringLiteral("Mensagem")) {
            linhas << t + QStringLiteral(": ") + f.Text();
            t.clear();
        }
    }
    return linhas.join(QStringLiteral("\r\n"));
}

TRetornoWS TTarvoDPGerarArqRPSMG0066::MontarRetorno(const QString& AResposta)
{
    TRetornoWS r;
    nXMLDocAux.LoadFromXML(AResposta, QStringLiteral("resposta do envio"));
    const TnXmlNode resposta = TnXmlUtils::PegarNodePorNome(nXMLDocAux.DocumentElement(), QStringLiteral("GerarNfseResposta"));
    if (resposta.IsNull()) {
        r.Mensagens << QStringLiteral("A resposta do envio não traz o elemento \"GerarNfseResposta\".");
        return r;
    }
    TnXmlNode lista = resposta.FindNode(QStringLiteral("ListaMensagemRetorno"));
    // The lot's list is tried only when the first is absent, not when it is present but empty.
    if (lista.IsNull()) lista = resposta.FindNode(QStringLiteral("ListaMensagemRetornoLote"));
    if (!lista.IsNull() && lista.ChildCount() > 0) {
        for (const TnXmlNode& m : lista.ChildNodes())
            if (m.ChildCount() > 0) r.Mensagens << MontarTextoMensagemRetorno(m);
        return r;
    }
    const auto texto = [&resposta](const char* nome) { return resposta.ChildValues(QString::fromLatin1(nome)); };
    bool ok = false;
    r.NumeroLote = texto("NumeroLote").trimmed().toInt(&ok);
    // A missing or non-numeric lot number raises an exception instead of returning a message, so
    // an answer without messages is not taken as a success on its own.
    if (!ok)
        throw EnException(QStringLiteral("O número do lote da resposta do envio não é um número inteiro: \"%1\".").arg(texto("NumeroLote")));
    r.Protocolo = texto("Protocolo");
    r.DataRecebimento = DateTimeXMLToDateTime(texto("DataRecebimento"));
    r.Sucesso = true;
    return r;
}
