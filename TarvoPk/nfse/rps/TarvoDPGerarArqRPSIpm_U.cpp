/*
 * Builds one "nfse" XML element per invoice, writes each to a file of its own and passes the files
 * to a desktop client through folders. FMunicipio, chosen from a small table for the invoice's
 * municipality, decides on the rps block and on signing. GerarRps fills FDocumento, with
 * gerarListas adding the item lines; GravarLote then turns its elements into files and lists them
 * in FIpmRps. GerarNFSe copies that list into the client's input folder, waits once and has
 * lerRetorno read the answers that are there. The steps depend on this order, since each one reads
 * the fields the step before it left.
 */
#include "nfse/rps/TarvoDPGerarArqRPSIpm_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPS_U.h"
#include "nfse/TarvoSistemaNfse_U.h"
#include "nfse/nUtilNFSE.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSIpm);

using namespace TarvoXMLRPSIPM;

namespace {

// The rows hold only municipalities that need a flag switched on. The two flags are independent:
// 4214805 is signed without an rps block, the other two carry the block unsigned.
const TTarvoDPGerarArqRPSIpm::TMunicipio kMunicipiosIpm[] = {
    {.CodigoRais = 4201307, .ComRps = true, .Assinado = false},
    {.CodigoRais = 4214805, .ComRps = false, .Assinado = true},
    {.CodigoRais = 4215802, .ComRps = true, .Assinado = false},
};

QString DocumentoIpm(const QString& s) { return LimparStrToAlphaNumeric(s, QStringLiteral("0"), false, QString()); }

QString TomIpm(const TnValorRps<int>& ACodigoFederal) { return TTarvoGerarArqRPS::ExtraiCodigoTOM(ACodigoFederal.Texto()); }

QString DataIpm(const QDateTime& d) { return d.date().toString(QStringLiteral("dd/MM/yyyy")); }

// The first rate above 0 of `taxas`, else `padrao`.
Decimal PrimeiraTaxaIpm(std::initializer_list<Decimal> taxas, const Decimal& padrao)
{
    // The order of the list is the order of precedence, and zero or negative rates count as not
    // informed. With {0, 3, 5} and a default of 2 the result is 3; with {0, 0, 0} it is 2.
    for (const Decimal& t : taxas)
        if (t.sign() > 0) return t;
    return padrao;
}

} // namespace

TTarvoDPGerarArqRPSIpm::TMunicipio TTarvoDPGerarArqRPSIpm::Municipio(int ACodigoRais)
{
    for (const TMunicipio& m : kMunicipiosIpm)
        if (m.CodigoRais == ACodigoRais) return m;
    // A municipality without a row is not an error: it gets both flags false, so no rps block and
    // no signature.
    return TMunicipio{.CodigoRais = ACodigoRais};
}

QString TTarvoDPGerarArqRPSIpm::FormatarValorIpm(const Decimal& AValor)
{
    // The comma is put in by hand, so the result does not depend on the locale: "30.00" becomes
    // "30,00". Every dot is replaced, so the text coming in may hold a dot only as the decimal
    // mark.
    return IntFormatFloat(AValor, 2).replace(u'.', u',');
}

void TTarvoDPGerarArqRPSIpm::CarregarParametros()
{
    ValidarCarregarParametros();
    CarregarAliquotaISSPadrao();
    FDeduzirRessarcimentos = PegarDeduzirRessarcimentosEscrit(FParCodigoEscrit);
    FSomarDescontos = PegarSomarDescontosEscrit(FParCodigoEscrit);
    // Both fields outlive a run of the same object. Left filled, FIpmRps would hand the files of
    // the previous run over again, and GravarLote, which fetches a certificate only when
    // FCertificado is empty, would sign with the earlier one.
    FIpmRps.clear();
    FCertificado.clear();
}

void TTarvoDPGerarArqRPSIpm::VerificarPrestador()
{
    // Must run before GerarRps, gerarListas and GravarLote, which read the flags from FMunicipio
    // and do not look the municipality up again.
    FMunicipio = Municipio(Nota().CodigoRaisEscrit.Valor);
}

void TTarvoDPGerarArqRPSIpm::CriarDocumento()
{
    // A fresh list, so that no element of an earlier document is written out again by GravarLote.
    FDocumento = NewListaNfse();
}

// Works out the invoice's amounts and reports its problems first, then adds the nfse element and
// fills its blocks in sequence. The order of the DefinirTexto and Filho calls is part of the
// format, so a new element has to be inserted at its place and not appended at the end.
void TTarvoDPGerarArqRPSIpm::GerarRps()
{
    const TnNotaRps& nota = Nota();
    // Tells whether the current invoice has a complement. gerarListas reads Complemento() for its
    // values only when this is true.
    const bool temComplemento = LocalizarComplementoDaNota();

    // ---- checks and values
    const QString numero = nota.Numero.Texto();
    const QString prestador = DocumentoIpm(nota.InscrFederalEstab.Texto());
    const QString doc = DocumentoIpm(nota.TomadorDoc.Texto());
    VerificarTomadorRps();
    const QString cep = DocumentoIpm(nota.TomadorCep.Texto());

    const TSomasItensRps somas = SomarItensRps();
    const Decimal& bonificacao = somas.Bonificacao;
    // The list must hold at least one item here, as first() and, further down, last() are taken
    // without a test. The withheld taxes written below come from this first item and are not
    // summed over the items.
    const TnItemRps primeiro = Itens().first();
    Decimal aliquotaExcecao;
    // The search for the municipal code also takes aliquotaExcecao, which starts at zero. Whatever
    // rate it holds afterwards goes to gerarListas as the third choice, so this call has to come
    // before that one.
    const QString codigoMunicipal = FormatarCodigoMunicipal(BuscarCodigoMunicipal(aliquotaExcecao));
    // The test looks at the gross value alone, before discounts and reimbursements are applied.
    if (nota.ValorBruto.Valor.sign() <= 0)
        RelatarProblema(QStringLiteral("Nota Fiscal ") + numero + QStringLiteral(" com Valor Total = 0,00"));
    // Discounts are added to the gross value and reimbursements taken off: 1000 gross with 50 of
    // discounts and 20 of reimbursements gives 1030. The bonus is not part of this sum; it goes to
    // gerarListas separately.
    const Decimal total = nota.ValorBruto.Valor + somas.Descontos - somas.Ressarcimentos;
    if (codigoMunicipal.isEmpty())
        RelatarProblema(QStringLiteral("Serviço ") + Itens().last().CodigoServico.Texto() + QStringLiteral(" sem código municipal"));
    // The withheld ISS counts only when the first item has a positive base for it. Otherwise zero
    // is sent, even if the item carries a value.
    const Decimal issRetido = primeiro.BaseIssRetido.Valor.sign() > 0 ? primeiro.ValorIssRetido.Valor : Decimal();

    // ---- the nfse element, its children in the order the provider reads them
    const TnXmlNoTipado nfse = FDocumento.Adicionar();
    if (FMunicipio.ComRps) {
        const TnXmlNoTipado rps = nfse.Filho(QStringLiteral("rps"));
        rps.DefinirTexto(QStringLiteral("nro_recibo_provisorio"), numero);
        rps.DefinirTexto(QStringLiteral("serie_recibo_provisorio"), nota.SerieRps.Texto().trimmed());
        rps.DefinirTexto(QStringLiteral("data_emissao_recibo_provisorio"), DataIpm(nota.DataEmissao.Valor));
        // DataIpm keeps only the date, so the hour is this constant and not the time held in
        // DataEmissao.
        rps.DefinirTexto(QStringLiteral("hora_emissao_recibo_provisorio"), QStringLiteral("00:00:01"));
    }
    const TnXmlNoTipado nf = nfse.Filho(QStringLiteral("nf"));
    // The number is stored here for GravarLote as well, which reads it back to name the file and
    // to fill TIpmRPS, then blanks it before the XML is written.
    nf.DefinirTexto(QStringLiteral("numero"), numero);
    nf.DefinirTexto(QStringLiteral("valor_total"), FormatarValorIpm(total));
    // Sent as "0,00" for every invoice; discounts show up only through valor_total.
    nf.DefinirTexto(QStringLiteral("valor_desconto"), FormatarValorIpm(Decimal()));
    nf.DefinirTexto(QStringLiteral("valor_ir"), FormatarValorIpm(primeiro.ValorIrrf.Valor));
    nf.DefinirTexto(QStringLiteral("valor_inss"), FormatarValorIpm(primeiro.ValorInss.Valor));
    nf.DefinirTexto(QStringLiteral("valor_contribuicao_social"), FormatarValorIpm(primeiro.ValorCsll.Valor));
    nf.DefinirTexto(QStringLiteral("valor_rps"), QStringLiteral("0"));
    nf.DefinirTexto(QStringLiteral("valor_pis"), FormatarValorIpm(primeiro.ValorPis.Valor));
    nf.DefinirTexto(QStringLiteral("valor_cofins"), FormatarValorIpm(primeiro.ValorCofins.Valor));
    nf.DefinirTexto(QStringLiteral("observacao"), nota.Observacao.Texto() + QStringLiteral(" ") + FParObservacao);

    const TnXmlNoTipado p = nfse.Filho(QStringLiteral("prestador"));
    p.DefinirTexto(QStringLiteral("cpfcnpj"), prestador);
    p.DefinirTexto(QStringLiteral("cidade"), TomIpm(nota.CodigoFederalEscrit));

    const TnXmlNoTipado t = nfse.Filho(QStringLiteral("tomador"));
    // Only type 2 gives "J". Any other value, an unfilled one included, gives "F".
    t.DefinirTexto(QStringLiteral("tipo"), nota.TomadorTipoInscr.Valor == 2 ? QStringLiteral("J") : QStringLiteral("F"));
    t.DefinirTexto(QStringLiteral("cpfcnpj"), doc);
    t.DefinirTexto(QStringLiteral("ie"), nota.TomadorInscrEstad.Texto());
    t.DefinirTexto(QStringLiteral("nome_razao_social"), nota.TomadorRazao.Texto());
    t.DefinirTexto(QStringLiteral("sobrenome_nome_fantasia"), QString());
    t.DefinirTexto(QStringLiteral("logradouro"), nota.TomadorLogradouro.Texto() + QStringLiteral(" ") + nota.TomadorEndereco.Texto());
    t.DefinirTexto(QStringLiteral("email"), PrimeiroEmail(nota.TomadorEmail.Texto()));
    t.DefinirTexto(QStringLiteral("numero_residencia"), nota.TomadorNumero.Texto());
    t.DefinirTexto(QStringLiteral("complemento"), nota.TomadorComplemento.Texto());
    t.DefinirTexto(QStringLiteral("ponto_referencia"), QString());
    t.DefinirTexto(QStringLiteral("bairro"), nota.TomadorBairro.Texto());
    t.DefinirTexto(QStringLiteral("cidade"), TomIpm(nota.TomadorCodigoFederal));
    t.DefinirTexto(QStringLiteral("cep"), cep);
    t.DefinirTexto(QStringLiteral("ddd_fone_comercial"), LimparDddSeparado(nota.TomadorDddFone.Texto(), nota.TomadorNumeroFone.Texto()));
    t.DefinirTexto(QStringLiteral("fone_comercial"), LimparNumeroTelefone(nota.TomadorDddFone.Texto(), nota.TomadorNumeroFone.Texto()));
    t.DefinirTexto(QStringLiteral("ddd_fone_residencial"), LimparDddSeparado(nota.PessoaDddFone.Texto(), nota.PessoaNumeroFone.Texto()));
    t.DefinirTexto(QStringLiteral("fone_residencial"), LimparNumeroTelefone(nota.PessoaDddFone.Texto(), nota.PessoaNumeroFone.Texto()));
    t.DefinirTexto(QStringLiteral("ddd_fax"), LimparDddSeparado(nota.TomadorDddFax.Texto(), nota.TomadorNumeroFax.Texto()));
    t.DefinirTexto(QStringLiteral("fone_fax"), LimparNumeroTelefone(nota.TomadorDddFax.Texto(), nota.TomadorNumeroFax.Texto()));

    const TnXmlNoTipado itens = nfse.Filho(QStringLiteral("itens"));
    gerarListas(itens, total, bonificacao, issRetido, aliquotaExcecao, codigoMunicipal, temComplemento);
    // No line comes out when the single-line form is ruled out and GastarBonificacao returns no
    // item to charge. The invoice is then reported, since its nfse would have an empty itens
    // block.
    if (itens.Quantidade() == 0)
        RelatarProblema(QStringLiteral("RPS ") + numero + QStringLiteral(" (Série ") + nota.Serie.Texto()
                        + QStringLiteral(") com bonificação/desconto maior que faturamento/ressarcimento."));
}

// Writes the item lines in one of two forms. With a default service description and a total above
// the bonus, a single line stands for the whole invoice and the method returns there. Otherwise
// there is one line for each item that GastarBonificacao returns, possibly none.
void TTarvoDPGerarArqRPSIpm::gerarListas(const TnXmlNoTipado& AItens, const Decimal& ATotal, const Decimal& ABonificacao,
                                         const Decimal& AIssRetido, const Decimal& AAliquotaExcecao,
                                         const QString& ACodigoMunicipal, bool AComComplemento)
{
    const TnNotaRps& nota = Nota();
    const TnComplementoRps& complemento = Complemento();
    // "N" needs both a complement and exactly "2" as its NaturezaOperacao; everything else,
    // including an invoice without a complement, gives "S".
    const QString tributa = AComComplemento && complemento.NaturezaOperacao.Texto() == QStringLiteral("2")
                                ? QStringLiteral("N")
                                : QStringLiteral("S");
    const QString codigoItem = CodigoSemPrimeiroPonto(ACodigoMunicipal);
    const bool comUnidade = TnSistemasNfse::Sistema(PegarSistemaNFSe()).UnidadeNosItensIpm;

    const QString descricaoPadrao = nota.DescrPadraoServicos.Texto();
    // The comparison is strict: a total equal to the bonus goes on to the item loop. A description
    // made only of blanks counts as missing.
    if (!descricaoPadrao.trimmed().isEmpty() && ATotal > ABonificacao) {
        const TnXmlNoTipado l = AItens.Adicionar();
        l.DefinirTexto(QStringLiteral("tributa_municipio_prestador"), tributa);
        // The complement's place of service wins over the office's municipality. When both codes
        // are null the element is left out.
        if (AComComplemento && !complemento.CodigoFederalLocalPrest.Nulo)
            l.DefinirTexto(QStringLiteral("codigo_local_prestacao_servico"), TomIpm(complemento.CodigoFederalLocalPrest));
        else if (!nota.CodigoFederalEscrit.Nulo)
            l.DefinirTexto(QStringLiteral("codigo_local_prestacao_servico"), TomIpm(nota.CodigoFederalEscrit));
        if (comUnidade) {
            l.DefinirTexto(QStringLiteral("unidade_codigo"), QStringLiteral("1"));
            l.DefinirTexto(QStringLiteral("unidade_quantidade"), QStringLiteral("1"));
            // The quantity is fixed at 1 on this line, so the unit value has to equal the full
            // total.
            l.DefinirTexto(QStringLiteral("unidade_valor_unitario"), FormatarValorIpm(ATotal));
        }
        // Filled with zeros on the left up to four characters, so "702" becomes "0702".
        l.DefinirTexto(QStringLiteral("codigo_item_lista_servico"), PreencherEsquerda(codigoItem, 4, u'0'));
        l.DefinirTexto(QStringLiteral("descritivo"), descricaoPadrao);
        // The invoice's own rate comes first, then its withheld rate, then the exception rate
        // found with the municipal code, and last the default loaded by CarregarParametros. With
        // 0, 0 and 3 the line carries "3,00" whatever the default is.
        l.DefinirTexto(QStringLiteral("aliquota_item_lista_servico"),
                       FormatarValorIpm(PrimeiraTaxaIpm({nota.AliqIss.Valor, nota.AliqIssRetido.Valor, AAliquotaExcecao},
                                                        FAliquotaISSPadrao)));
        // Here the choice goes by null: a complement code that is blank but not null is still the
        // one written. With both codes null there is no element.
        if (AComComplemento && !complemento.SituacaoTributariaIpm.Nulo)
            l.DefinirTexto(QStringLiteral("situacao_tributaria"), complemento.SituacaoTributariaIpm.Texto());
        else if (!nota.SituacaoTributariaIpm.Nulo)
            l.DefinirTexto(QStringLiteral("situacao_tributaria"), nota.SituacaoTributariaIpm.Texto());
        l.DefinirTexto(QStringLiteral("valor_tributavel"), FormatarValorIpm(ATotal));
        if (FMunicipio.Assinado) l.DefinirTexto(QStringLiteral("valor_deducao"), QStringLiteral("0"));
        l.DefinirTexto(QStringLiteral("valor_issrf"), FormatarValorIpm(AIssRetido));
        return;
    }

    // Each entry pairs an item with the value to charge for it once the bonus has been spent. That
    // Valor, and not a value read from the item, is used below as the taxable amount and as the
    // basis of the unit price.
    for (const TItemCobrado& cobrado : GastarBonificacao(ABonificacao)) {
        const TnItemRps& item = cobrado.Item;
        const Decimal& tributavel = cobrado.Valor;
        const TnXmlNoTipado l = AItens.Adicionar();
        l.DefinirTexto(QStringLiteral("tributa_municipio_prestador"), tributa);
        if (AComComplemento)
            l.DefinirTexto(QStringLiteral("codigo_local_prestacao_servico"), TomIpm(complemento.CodigoFederalLocalPrest));
        // Reading the element back covers two cases at once: no complement, so nothing was
        // written, and a complement whose code came out blank. Both take the office's
        // municipality.
        if (l.Texto(QStringLiteral("codigo_local_prestacao_servico")).trimmed().isEmpty())
            l.DefinirTexto(QStringLiteral("codigo_local_prestacao_servico"), TomIpm(nota.CodigoFederalEscrit));
        if (comUnidade) {
            // The quantity goes out as a whole number, and the unit value is divided by this same
            // number, so the two agree on the line: 100,00 over 4 gives 25,00.
            const long long quantidade = item.Quantidade.Valor.toLongLong();
            l.DefinirTexto(QStringLiteral("unidade_codigo"), QStringLiteral("1"));
            l.DefinirTexto(QStringLiteral("unidade_quantidade"), QString::number(quantidade));
            // Guards the division below. The problem is reported and the line is still completed,
            // with an empty unit value.
            if (quantidade == 0) {
                RelatarProblemaGeracaoRPS(QStringLiteral("o serviço ") + item.CodigoServico.Texto() + QStringLiteral(" - ")
                                              + item.DescrServico.Texto()
                                              + QStringLiteral(" tem quantidade 0; o valor unitário não pode ser calculado."),
                                          true);
                l.DefinirTexto(QStringLiteral("unidade_valor_unitario"), QString());
            } else {
                l.DefinirTexto(QStringLiteral("unidade_valor_unitario"), FormatarValorIpm(tributavel / Decimal(quantidade)));
            }
        }
        l.DefinirTexto(QStringLiteral("codigo_item_lista_servico"),
                       codigoItem.size() < 4 ? QStringLiteral("0") + codigoItem : codigoItem);
        l.DefinirTexto(QStringLiteral("descritivo"), item.CodigoServico.Texto() + QStringLiteral(" - ") + item.DescrServico.Texto()
                                                         + QStringLiteral(" ") + item.Observacao.Texto());
        l.DefinirTexto(QStringLiteral("aliquota_item_lista_servico"),
                       FormatarValorIpm(PrimeiraTaxaIpm({item.AliqIss.Valor, item.AliqIssRetido.Valor, AAliquotaExcecao},
                                                        FAliquotaISSPadrao)));
        if (AComComplemento) l.DefinirTexto(QStringLiteral("situacao_tributaria"), complemento.SituacaoTributariaIpm.Texto());
        // Same fallback as for the place of service: a missing or blank code from the complement
        // gives way to the invoice's.
        if (l.Texto(QStringLiteral("situacao_tributaria")).trimmed().isEmpty())
            l.DefinirTexto(QStringLiteral("situacao_tributaria"), nota.SituacaoTributariaIpm.Texto());
        l.DefinirTexto(QStringLiteral("valor_tributavel"), FormatarValorIpm(tributavel));
        l.DefinirTexto(QStringLiteral("valor_deducao"), FMunicipio.Assinado ? QStringLiteral("0") : QString());
        l.DefinirTexto(QStringLiteral("valor_issrf"), FormatarValorIpm(AIssRetido));
    }
}

// Turns each nfse of FDocumento into its own file and records it in FIpmRps. The order inside the
// loop matters: read the number, blank it, serialize, adapt and sign the text, save.
void TTarvoDPGerarArqRPSIpm::GravarLote()
{
    static const QRegularExpression inicioNfse(QStringLiteral("<nfse>"), QRegularExpression::CaseInsensitiveOption);
    for (int i = 0; i < FDocumento.Quantidade(); ++i) {
        const TnXmlNoTipado nfse = FDocumento.Item(i);
        const TnXmlNoTipado nf = nfse.Filho(QStringLiteral("nf"));
        TIpmRPS rps;
        rps.Numero = nf.Texto(QStringLiteral("numero"));
        // Has to happen before Serializar, so that the file goes out without the RPS number. After
        // this only rps.Numero still holds it.
        nf.DefinirTexto(QStringLiteral("numero"), QString());
        QString texto = Serializar(nfse);
        if (FMunicipio.Assinado) {
            // Fetched at the first signed document and kept for the rest of the run; runs without
            // signing never ask for a certificate.
            if (FCertificado.isEmpty()) FCertificado = TnUtilNFSE::PegarCertificado();
            const int a = texto.indexOf(QStringLiteral("<numero>"), 0, Qt::CaseInsensitive);
            const int b = a < 0 ? -1 : texto.indexOf(QStringLiteral("</numero>"), a, Qt::CaseInsensitive);
            // Cuts out the element that was blanked above, tags included; 9 is the length of
            // "</numero>". With a at 10 and b at 18, mid(10, 17) is "<numero></numero>". When
            // either tag is not found the text stays as it is.
            if (b >= 0) texto.remove(texto.mid(a, b + 9 - a), Qt::CaseInsensitive);
            // The id must be in place before signing, because a change to the signed element
            // afterwards would invalidate the signature. The signing call works on texto itself,
            // which is then saved with the XML declaration in front.
            texto.replace(inicioNfse, QStringLiteral("<nfse id=\"nota\">"));
            TnUtilNFSE::AssinarTagXML(texto, QStringLiteral("nfse"), FCertificado,
                                      QStringLiteral("TransformEnvelopedSignature;TransformC14N"));
        }
        rps.Arquivo = NomeArquivoTemporal(FParPath, QStringLiteral("xml"),
                                          QStringLiteral("IPM_NF_") + FParSerieNF + u'-' + rps.Numero + QStringLiteral("_ENVIO"));
        // The declaration names the bytes the file carries.
        TnUtilNFSE::SalvarArquivoComoUTF8(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + texto, rps.Arquivo);
        Msg(ntMsgInformacao, QStringLiteral("Arquivo com RPS da nota Nº ") + rps.Numero + QStringLiteral(" (série ") + FParSerieNF
                                 + QStringLiteral(") gerado com sucesso em ") + rps.Arquivo);
        FIpmRps.append(rps);
        // Each file overwrites this, so after the loop it names the last one; the full list is in
        // FIpmRps.
        FArquivoLote = rps.Arquivo;
    }
}

// Hands the files to the client and collects the answers in two passes, so that the wait is spent
// once for the whole batch and not once per invoice.
void TTarvoDPGerarArqRPSIpm::GerarNFSe(const TIpmRPSArray& AIpmRPSArray)
{
    // Without the client running nothing is copied and no lot is recorded. The files written by
    // GravarLote stay in their folder.
    if (!TTarvoDPConsultarLoteRPS::ProgramaIPMRodando()) {
        Msg(ntMsgErro, QStringLiteral("Para efetuar a geração das NFSe, você deve executar e logar no sistema Eletron (ele deve "
                                      "estar instalado no diretório de instalação do Zelbor, na pasta NFSe/IPM). "));
        return;
    }
    const QDir entrada(TTarvoDPConsultarLoteRPS::PastaEntradaIPM());
    const QDir retorno(TTarvoDPConsultarLoteRPS::PastaRetornoIPM());
    QDir().mkpath(entrada.path());
    // Used for both directions, because the answer is recognised by name alone. Lot 12, series A,
    // number 345 goes out as "12-A-345.xml" and is expected back as "s_12-A-345.xml".
    const auto nome = [this](const TIpmRPS& r) {
        return QString::number(FParLote) + u'-' + FParSerieNF + u'-' + r.Numero + QStringLiteral(".xml");
    };
    for (const TIpmRPS& r : AIpmRPSArray) {
        const QString destino = entrada.filePath(nome(r));
        // QFile::copy does not overwrite, so a file left from an earlier attempt would keep the
        // new one from being copied.
        QFile::remove(destino);
        QFile::copy(r.Arquivo, destino);
    }
    // Esperar may be unset, in which case the answers are looked for at once.
    if (Esperar) Esperar(kEsperaMs);

    QStringList pendentes;
    for (const TIpmRPS& r : AIpmRPSArray) {
        const QString arquivo = retorno.filePath(QStringLiteral("s_") + nome(r));
        const QFileInfo info(arquivo);
        // An empty file counts as not answered yet, just like a missing one, and is not given to
        // the XML reader.
        if (info.exists() && info.size() != 0)
            lerRetorno(r, arquivo);
        else
            pendentes << FParSerieNF + u' ' + r.Numero;
    }
    // Recorded whether or not every answer has arrived, pending RPS included.
    GravarLoteRPSProtocolo(QStringLiteral("sp"), FParLote);
    if (!pendentes.isEmpty()) {
        TnMensagem& m = MsgTree().Add(ntMsgAviso, QString::number(pendentes.size())
                                                      + QStringLiteral(" RPS ainda não foram processados pelo sistema da prefeitura:"));
        for (const QString& p : pendentes) TnMsgTree::AddFilho(m, ntMsgInformacao, p);
    }
}

// Handles one answer on its own: a failure here is reported and GerarNFSe goes on with the next
// RPS.
void TTarvoDPGerarArqRPSIpm::lerRetorno(const TIpmRPS& ARps, const QString& AArquivo)
{
    TTarvoDPConsultarLoteRPS::TRetornoIPM r;
    try {
        // The reader throws on a file it cannot make sense of. Catching it here keeps one bad
        // answer from stopping the others and the recording of the lot.
        r = TTarvoDPConsultarLoteRPS::LerRetornoIPM(nXMLDocument1, AArquivo);
    } catch (const EnException& e) {
        Msg(ntMsgErro, SnIPMRetornoIlegivel.arg(AArquivo, e.Message()));
        return;
    }
    // The presence of an NFS-e number is the sole test of success. Without it nothing is written
    // to the complement and the answer's message is shown as the error.
    if (!r.NumeroNfse.isEmpty()) {
        TNFSeGerada n;
        n.CodigoEscrit = QString::number(FParCodigoEscrit);
        n.Status = QStringLiteral("1");
        n.CodigoVerificacao = r.CodigoVerificacao;
        n.DataEmissao = r.DataNfse;
        n.NumeroNfse = r.NumeroNfse;
        n.SerieRps = FParSerieNF;
        // The number comes from the file record, not from the answer, since it was removed from or
        // blanked in the XML that was sent.
        n.NumeroRps = ARps.Numero;
        TTarvoDPConsultarLoteRPS::AtualizarDadosServicoNotaComplem({n}, *this);
        MostrarMensagemNaTree(QStringLiteral("NFSe nº ") + r.NumeroNfse + QStringLiteral(" gerada pelo sistema da prefeitura com sucesso"),
                              ntMsgConfirmacao,
                              {QStringLiteral("RPS \"") + FParSerieNF + u' ' + ARps.Numero + QStringLiteral("\"")});
    } else {
        MostrarMensagemNaTree(QStringLiteral("RPS ") + FParSerieNF + u' ' + ARps.Numero
                                  + QStringLiteral(" apresentou problemas ao ser processado pelo sistema da prefeitura. NFSe não gerada"),
                              ntMsgErro, {r.Mensagem});
    }
    Msg(ntMsgInformacao, QStringLiteral("Para mais informações, consulte o arquivo ") + AArquivo);
}
