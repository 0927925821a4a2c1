/*
 * Supplies the shared working parts of the object-model NFS-e classes: field lists for the RPS and
 * item mappers, readers that turn a provider's XML reply into issued notes or error messages, and
 * helpers that convert note summaries and format values. The readers follow one path: find the
 * containing element, walk what is under it, and append one entry for each usable piece. A reply
 * without the expected element gives an empty list, not an exception, so callers have to test for
 * emptiness. Each reader is also offered as a single shared object.
 */
#include "nfse/TarvoNfseClasses_U.h"
#include "data/nClientDataSet.h"
#include "xml/nXmlUtils.h"

// Number 120 with RPS 45 of series A reads "Nfs-e nº 120 (RPS 45 série A)". The note number is
// text and goes in unchanged; the RPS number is an integer and is converted.
QString TnNfseResumo::GetDescricao() const
{
    return QStringLiteral("Nfs-e nº ") + NfseNumero + QStringLiteral(" (RPS ") + QString::number(NumeroNS)
           + QStringLiteral(" série ") + SerieNS + QStringLiteral(")");
}

// Pairs each field name with the address of the member that holds it. The addresses point into
// this object, so the list must not outlive the mapper. The names are plain strings that the
// compiler does not check against the members: renaming a member leaves its string as it was, and
// a new member stays out of the mapping until it gets a line here.
QList<TnFieldMapper::Referencia> TnMapperRps::Referencias()
{
    return {
        {"IxCurEscritorio", &IxCurEscritorio}, {"IxCurComplemento", &IxCurComplemento}, {"NumeroLote", &NumeroLote},
        {"CodigoCliente", &CodigoCliente}, {"IdentificacaoRpsNumero", &IdentificacaoRpsNumero}, {"IdentificacaoRpsSerie", &IdentificacaoRpsSerie},
        {"IdentificacaoRpsTipo", &IdentificacaoRpsTipo}, {"DataEmissao", &DataEmissao}, {"DataVencimento", &DataVencimento},
        {"NaturezaOperacao", &NaturezaOperacao}, {"SituacaoTributaria", &SituacaoTributaria}, {"RegimeEspecialTributacao", &RegimeEspecialTributacao},
        {"OptanteSimplesNacional", &OptanteSimplesNacional}, {"SituacaoPeranteSimplesNacional", &SituacaoPeranteSimplesNacional}, {"IncentivadorCultural", &IncentivadorCultural},
        {"Status", &Status}, {"ServicoValorServicos", &ServicoValorServicos}, {"ServicoValorPis", &ServicoValorPis},
        {"ServicoValorCofins", &ServicoValorCofins}, {"ServicoValorInss", &ServicoValorInss}, {"ServicoValorIr", &ServicoValorIr},
        {"ServicoValorCsll", &ServicoValorCsll}, {"ServicoAliqPis", &ServicoAliqPis}, {"ServicoAliqCofins", &ServicoAliqCofins},
        {"ServicoAliqInss", &ServicoAliqInss}, {"ServicoAliqIr", &ServicoAliqIr}, {"ServicoAliqCsll", &ServicoAliqCsll},
        {"ServicoIssRetido", &ServicoIssRetido}, {"ServicoValorIss", &ServicoValorIss}, {"ServicoValorIssRetido", &ServicoValorIssRetido},
        {"ServicoBaseCalculo", &ServicoBaseCalculo}, {"ServicoAliquota", &ServicoAliquota}, {"ServicoValorLiquidoNfse", &ServicoValorLiquidoNfse},
        {"ServicoValorIncondicional", &ServicoValorIncondicional}, {"ServicoItemListaServico", &ServicoItemListaServico}, {"ServicoCodigoCnae", &ServicoCodigoCnae},
        {"ServicoCodigoTributacaoMunicipio", &ServicoCodigoTributacaoMunicipio}, {"ServicoCodigoTributacaoNacional", &ServicoCodigoTributacaoNacional}, {"ServicoDiscriminacao", &ServicoDiscriminacao},
        {"ServicoCodigoMunicipio", &ServicoCodigoMunicipio}, {"ServicoUF", &ServicoUF}, {"ServicoCodigoPais", &ServicoCodigoPais},
        {"ServicoBaseCalculoImpostos", &ServicoBaseCalculoImpostos}, {"ServicoBaseISS", &ServicoBaseISS}, {"ServicoBaseIRRF", &ServicoBaseIRRF},
        {"ServicoBaseINSS", &ServicoBaseINSS}, {"ServicoBasePIS", &ServicoBasePIS}, {"ServicoBaseCOFINS", &ServicoBaseCOFINS},
        {"ServicoBaseCSLL", &ServicoBaseCSLL}, {"ServicoBaseISSRetido", &ServicoBaseISSRetido}, {"ServicoValorBruto", &ServicoValorBruto},
        {"ServicoVistaPrazo", &ServicoVistaPrazo}, {"PrestadorCnpj", &PrestadorCnpj}, {"PrestadorInscricaoMunicipal", &PrestadorInscricaoMunicipal},
        {"PrestadorInscricaoEstadual", &PrestadorInscricaoEstadual}, {"PrestadorCodigoMunicipio", &PrestadorCodigoMunicipio}, {"PrestadorCodigoRAIS", &PrestadorCodigoRAIS},
        {"TomadorInscrFederalTipo", &TomadorInscrFederalTipo}, {"TomadorInscrFederal", &TomadorInscrFederal}, {"TomadorRazaoSocial", &TomadorRazaoSocial},
        {"TomadorEndereco", &TomadorEndereco}, {"TomadorEnderecoNumero", &TomadorEnderecoNumero}, {"TomadorEnderecoComplemento", &TomadorEnderecoComplemento},
        {"TomadorEnderecoBairro", &TomadorEnderecoBairro}, {"TomadorEnderecoCodigoMunicipio", &TomadorEnderecoCodigoMunicipio}, {"TomadorEnderecoUf", &TomadorEnderecoUf},
        {"TomadorEnderecoPais", &TomadorEnderecoPais}, {"TomadorEnderecoNomePais", &TomadorEnderecoNomePais}, {"TomadorEnderecoCep", &TomadorEnderecoCep},
        {"TomadorContatoTelefone", &TomadorContatoTelefone}, {"TomadorEmail", &TomadorEmail}, {"TomadorEnderecoLogradouro", &TomadorEnderecoLogradouro},
        {"TomadorEnderecoTipoLogradouro", &TomadorEnderecoTipoLogradouro}, {"CodigoMunicRaisLocalTrib", &CodigoMunicRaisLocalTrib}, {"NumeroProcesso", &NumeroProcesso},
        {"TemRPSSubstituido", &TemRPSSubstituido}, {"NumeroRPSSubstituido", &NumeroRPSSubstituido}, {"SerieRPSSubstituido", &SerieRPSSubstituido},
        {"TipoRPSSubstituido", &TipoRPSSubstituido}, {"UnidadeCodigo", &UnidadeCodigo}, {"PrestadorCEP", &PrestadorCEP},
        {"PrestadorUF", &PrestadorUF}, {"TomadorEnderecoNomeMunic", &TomadorEnderecoNomeMunic}, {"TomadorNomeFantasia", &TomadorNomeFantasia},
        {"TomadorInscricaoMunicipal", &TomadorInscricaoMunicipal}, {"TomadorInscricaoEstadual", &TomadorInscricaoEstadual}, {"TomadorContatoDDD", &TomadorContatoDDD},
        {"PrestadorEnderecoBairro", &PrestadorEnderecoBairro}, {"PrestadorEnderecoNomeMunic", &PrestadorEnderecoNomeMunic}, {"PrestadorEnderecoComplemento", &PrestadorEnderecoComplemento},
        {"PrestadorEnderecoLogradouro", &PrestadorEnderecoLogradouro}, {"PrestadorEnderecoNumero", &PrestadorEnderecoNumero}, {"PrestadorEnderecoTipoLogradouro", &PrestadorEnderecoTipoLogradouro},
        {"PrestadorNumeroFone", &PrestadorNumeroFone}, {"PrestadorDDDFone", &PrestadorDDDFone}, {"PrestadorEmail", &PrestadorEmail},
        {"NaturezaTributacao", &NaturezaTributacao}, {"ValorTotalTributacaoEstadual", &ValorTotalTributacaoEstadual}, {"ValorTotalTributacaoFederal", &ValorTotalTributacaoFederal},
        {"ValorTotalTributacaoMunicipal", &ValorTotalTributacaoMunicipal}, {"ServicoARTContrucaoCivil", &ServicoARTContrucaoCivil}, {"ServicoCodigoObraContrucaoCivil", &ServicoCodigoObraContrucaoCivil},
        {"RegimeApuracaoTributaria", &RegimeApuracaoTributaria}, {"TipoValorServico", &TipoValorServico}, {"ServicoValorServicosUnitarios", &ServicoValorServicosUnitarios},
        {"QuantidadeItemNF", &QuantidadeItemNF}, {"ResponsavelRetencaoISS", &ResponsavelRetencaoISS}, {"TipoTributacaoISSRetido", &TipoTributacaoISSRetido},
    };
}

// Works as the RPS list does, for one item of a note, with the same tie between the list and the
// life of the mapper.
QList<TnFieldMapper::Referencia> TnMapperItensNota::Referencias()
{
    return {
        {"NumeroNS", &NumeroNS}, {"SerieNS", &SerieNS}, {"Quantidade", &Quantidade},
        {"DescricaoServico", &DescricaoServico}, {"Descricao", &Descricao}, {"ValorUnitario", &ValorUnitario},
        {"ItemListaServico", &ItemListaServico}, {"ValorInss", &ValorInss}, {"AliqIss", &AliqIss},
        {"ValorIss", &ValorIss}, {"AliqIssRetido", &AliqIssRetido}, {"ValorIssRetido", &ValorIssRetido},
    };
}

TnMapperRps* PegarMapperRps(TnClientDataSet& ds) { return PegarMapper<TnMapperRps>(ds); }
TnMapperItensNota* PegarMapperItensNota(TnClientDataSet& ds) { return PegarMapper<TnMapperItensNota>(ds); }

EConsultarLote::~EConsultarLote() = default;

TnGeradorLote::~TnGeradorLote() = default;
// The base class sets no maximum of its own and answers zero, so a caller must not use the result
// as a lot size or divisor without testing it.
int TnGeradorLote::PegarQtdeMaximaRps() { return 0; }
TnTransmitidorLote::~TnTransmitidorLote() = default;
TnConsultadorNfse::~TnConsultadorNfse() = default;
TnCanceladorNfse::~TnCanceladorNfse() = default;

namespace {

// Builds an XPath union that matches either expression: "a" and "b" give "(a)|(b)". The
// parentheses keep each operand whole when it is a longer path.
QString uniao(const QString& a, const QString& b) { return QStringLiteral("(") + a + QStringLiteral(")|(") + b + QStringLiteral(")"); }

} // namespace

TNFSeGeradaArray TnLeitorNfseAbrasf::Exec(const TnXmlNode& raiz, int codigoEscrit)
{
    TNFSeGeradaArray r;
    // The office is stored in the object, so on the shared reader each call replaces the office of
    // the call before.
    FCodigoEscrit = codigoEscrit;
    // Accepts a reply with the list element as well as one that carries only a CompNfse, since
    // either satisfies the union.
    const TnXmlNode lista = TnXmlUtils::SelectNode(raiz, uniao(TnXmlUtils::X(QStringLiteral("ListaNfse")),
                                                               TnXmlUtils::X(QStringLiteral("CompNfse"))));
    if (lista.IsNull()) return r;
    // A provider may be identified by a Cnpj or a Cpf; the union reads whichever is present into
    // the same field. It does not depend on the note, so it is built once, outside the loop.
    const QString exprCnpj = uniao(TnXmlUtils::X({QStringLiteral("Prestador"), QStringLiteral("Cnpj")}),
                                   TnXmlUtils::X({QStringLiteral("Prestador"), QStringLiteral("Cpf")}));
    // Every child of the node found becomes one entry, in the order of the reply. The fields are
    // searched from that child and not from the root, which keeps the values of one note out of
    // the next.
    for (const TnXmlNode& filho : lista.ChildNodes()) {
        TNFSeGerada n;
        n.CodigoEscrit = QString::number(FCodigoEscrit);
        n.NumeroRps = TnXmlUtils::GetText(filho, TnXmlUtils::X({QStringLiteral("IdentificacaoRps"), QStringLiteral("Numero")}));
        n.SerieRps = TnXmlUtils::GetText(filho, TnXmlUtils::X({QStringLiteral("IdentificacaoRps"), QStringLiteral("Serie")}));
        // The status is not read from the reply: each note listed gets this fixed value, the same
        // one CriarNFSeGeradaArray uses for a summary without a status.
        n.Status = QStringLiteral("1");
        n.NumeroNfse = TnXmlUtils::GetText(filho, TnXmlUtils::X(QStringLiteral("Numero")));
        n.CnpjPrestador = TnXmlUtils::GetText(filho, exprCnpj);
        n.DataEmissao = TnXmlUtils::GetText(filho, TnXmlUtils::X(QStringLiteral("DataEmissao")));
        n.CodigoVerificacao = TnXmlUtils::GetText(filho, TnXmlUtils::X(QStringLiteral("CodigoVerificacao")));
        r.append(n);
    }
    return r;
}

QStringList TnLeitorMensagensRetornoAbrasf::Exec(const TnXmlNode& raiz)
{
    QStringList r;
    const TnXmlNode lista = TnUtilNFSE::PegarNodePorNome(raiz, QStringLiteral("ListaMensagemRetorno"));
    if (lista.IsNull()) return r;
    // Children with nothing inside them, such as the white space between elements or an empty tag,
    // are passed over; otherwise each would add a message with no content.
    for (const TnXmlNode& filho : lista.ChildNodes())
        if (filho.HasChildNodes()) r.append(TnUtilNFSE::MontarMensagemRetornoPadraoAbrasf(filho));
    return r;
}

// Gives one message for each matching element by joining its non-blank texts with " - ". An
// element holding a code E10 and a text "CNPJ inválido" becomes "E10 - CNPJ inválido". The tags
// narrow which texts are taken; with none given, all the text below the element counts.
QStringList TnLeitorMensagensRetornoGenerico::Exec(const TnXmlNode& raiz, const QString& elemento, const QStringList& tags)
{
    QStringList r;
    QString exprTexto;
    if (tags.isEmpty()) {
        exprTexto = QStringLiteral(".//text()");
    } else {
        QStringList partes;
        // Each tag becomes a parenthesised path to its own text, and the join makes them one XPath
        // union. Tags absent from an element just contribute nothing to its message.
        for (const QString& t : tags) partes << QStringLiteral("(") + TnXmlUtils::X(t) + QStringLiteral("/text() )");
        exprTexto = partes.join(QStringLiteral(" | "));
    }
    for (const TnXmlNode& no : TnXmlUtils::SelectNodes(raiz, TnXmlUtils::X(elemento))) {
        QString mensagem;
        for (const QString& texto : TnXmlUtils::SelectTexts(no, exprTexto)) {
            // Indentation between elements is text to XPath as well. Without this test it would
            // enter the message and bring stray separators with it.
            if (texto.trimmed().isEmpty()) continue;
            if (!mensagem.isEmpty()) mensagem += QStringLiteral(" - ");
            mensagem += texto;
        }
        // An element without usable text leaves the message empty and adds no entry, so the size
        // of the list can be smaller than the number of elements found.
        if (!mensagem.trimmed().isEmpty()) r.append(mensagem);
    }
    return r;
}

// The reader is created on the first call and lives until the program ends; callers borrow it and
// must not delete it. The two functions below work the same way for the message readers.
TnLeitorNfseAbrasf& LeitorNfseAbrasf()
{
    static TnLeitorNfseAbrasf leitor;
    return leitor;
}

TnLeitorMensagensRetornoAbrasf& LeitorMensagensRetornoAbrasf()
{
    static TnLeitorMensagensRetornoAbrasf leitor;
    return leitor;
}

TnLeitorMensagensRetornoGenerico& LeitorMensagensRetornoGenerico()
{
    static TnLeitorMensagensRetornoGenerico leitor;
    return leitor;
}

namespace {

// The time of day is dropped: 5 March 2024 at 14:30 gives 05/03/2024. In Qt patterns the capital
// MM is the month and the small mm the minutes, so the case matters.
QString dataNfse(const QDateTime& d)
{
    // A date never set is day zero of the original's dates.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("30/12/1899");
}

} // namespace

// Makes one entry per summary, in the same order and with duplicates kept. CnpjPrestador is not
// filled here, unlike in the notes TnLeitorNfseAbrasf reads from XML.
TNFSeGeradaArray TnNfseUtils::CriarNFSeGeradaArray(const TnNfseResumoArray& resumos, int codigoEscrit)
{
    TNFSeGeradaArray r;
    for (const TnNfseResumo& s : resumos) {
        TNFSeGerada n;
        n.Status = s.Status.isEmpty() ? QStringLiteral("1") : s.Status;
        n.CodigoVerificacao = s.CodigoVerif;
        n.DataEmissao = dataNfse(s.DataEmissao);
        n.NumeroNfse = s.NfseNumero;
        // A note that was never cancelled therefore carries 30/12/1899 and not an empty text, so
        // emptiness cannot be used to tell whether a note was cancelled.
        n.DataCancelamento = dataNfse(s.DataCancelamento);
        n.CodigoEscrit = QString::number(codigoEscrit);
        n.SerieRps = s.SerieNS;
        n.NumeroRps = QString::number(s.NumeroNS);
        n.CodigoVerificacaoCancelamento = s.CodigoVerifCancel;
        r.append(n);
    }
    return r;
}

QString TnNfseUtils::IntFormatFloat(const Decimal& valor, int casas)
{
    // A negative number of places counts as zero. The value 12.5 with two places gives "12.50",
    // and 12 with -1 places gives "12".
    const int c = qMax(0, casas);
    // toString rounds to the places it writes, with '.' and no separators
    // whatever the locale.
    return valor.toString(c);
}
