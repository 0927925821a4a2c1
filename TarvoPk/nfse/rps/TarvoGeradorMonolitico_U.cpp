/*
 * Builds one batch of RPS service notes as an XML document, saves it and hands it to transmission,
 * with G holding the parameters, cursors and error flag that the steps share. ExecutarMonolitico
 * fixes the order: load parameters, open the notes, check the provider, create the document, add
 * each note, conclude, write, record, transmit. The remaining methods are building blocks that
 * check the customer, work out amounts and rates, compose the description and fill XML nodes. They
 * read the current note, item and complement through G, so its cursors must be on the right row
 * before they are called. A problem passed to RelatarProblema sets G.FOcorreramErros, which stops
 * the file from being written but not the checking of later notes.
 */
#include "nfse/rps/TarvoGeradorMonolitico_U.h"
#include "xml/nXmlConversores.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include <QScopeGuard>

// Runs the whole batch. State left by an earlier run is reset right after the parameters load,
// because FArquivoGravado and G.FOcorreramErros decide at the end what is saved and sent.
void TTarvoEtapasMonoliticas::ExecutarMonolitico()
{
    CarregarParametros();
    FQtdeRps = 0;
    FArquivoGravado = false;
    FEncerrarRun = false;
    FArquivoLote.clear();
    G.FOcorreramErros = false;
    G.FNumeroLote = QString::number(G.FParLote);

    // Resets the progress display and destroys the cursors on the early returns below and when a
    // step throws, so these exits need no cleanup of their own.
    auto liberar = qScopeGuard([this] {
        G.ConfigurarProgressoParcial(0, QString());
        G.DestruirCursores();
    });
    G.AbrirCursorNotas();
    if (!G.curCFGESCRITORIO || G.curCFGESCRITORIO->IsEmpty()) {
        G.Msg(ntMsgAviso, QStringLiteral("Não existem notas fiscais com o número dentro da faixa informada."));
        return;
    }
    // CarregarCfgEscritorio and VerificarPrestador run with the cursor on the first note, before
    // any document exists.
    G.curCFGESCRITORIO->First();
    G.CarregarCfgEscritorio();
    VerificarPrestador();
    // VerificarPrestador has no return value. It ends the run by setting FEncerrarRun, and the
    // guard then does the cleanup.
    if (FEncerrarRun) return;
    G.AbrirCursorServicoNotaComplem();
    CriarDocumento();

    G.ConfigurarProgressoParcial(G.curCFGESCRITORIO->RecordCount(), QStringLiteral("Gerando XML"));
    for (G.curCFGESCRITORIO->First(); !G.curCFGESCRITORIO->Eof(); G.curCFGESCRITORIO->Next()) {
        G.IncProgressoParcial();
        // The item cursor belongs to one note, so it is reopened with the office code, series and
        // number of the current row before NotaEntraNoLote looks at it.
        G.AbrirCursorItensNota(G.Nota().CodigoEscrit.Valor, G.Nota().Serie.Texto(), G.Nota().Numero.Valor);
        if (!NotaEntraNoLote()) continue;
        GerarRps();
    }
    ConcluirDocumento();
    // One reported problem in any note holds back the file for the entire batch. The loop has
    // already visited every note by now, so the user sees the problems of all of them in one run.
    if (G.FOcorreramErros)
        G.Msg(ntMsgAviso, MsgNadaGravado());
    else {
        GravarLote();
        FArquivoGravado = true;
    }
    // The database record normally follows a written file. When GravaLoteSemArquivo returns true
    // it is also made after errors, although nothing was saved to disk.
    if (FArquivoGravado || GravaLoteSemArquivo()) G.GravaLoteBanco();
    // The guard is dismissed and the same cleanup done by hand, so that the cursors are gone
    // before the closing message and the transmission. Code after this point must not read notes
    // or items.
    liberar.dismiss();
    G.ConfigurarProgressoParcial(0, QString());
    G.DestruirCursores();

    if (!FArquivoGravado) return;
    InformarArquivoGravado();
    // The batch number advances before Transmitir is called, so a transmission that fails does not
    // hold the number back.
    if (AvancaLoteAposArquivo()) G.IncrementarNumeroLote();
    Transmitir();
}

void TTarvoEtapasMonoliticas::InformarArquivoGravado()
{
    G.Msg(ntMsgInformacao, QStringLiteral("Arquivo gerado com sucesso em ") + FArquivoLote);
}

// Skips a note silently when it has no items or no complement. On success the item cursor stands
// on the first item, ready for GerarRps.
bool TTarvoEtapasMonoliticas::NotaEntraNoLote()
{
    if (!G.curSERVICONOTAITEM || G.curSERVICONOTAITEM->IsEmpty()) return false;
    if (!G.LocalizarComplementoDaNota()) return false;
    G.curSERVICONOTAITEM->First();
    return true;
}

void TTarvoEtapasMonoliticas::ConcluirDocumento()
{
    // A count still at zero after the loop is treated as an error, which keeps a batch without any
    // RPS from being written as a file.
    if (FQtdeRps == 0) RelatarProblema(QStringLiteral("Todos os RPS informados já foram cancelados."));
}

// Shows the message and marks the batch as failed. Use G.Msg alone for a warning that should still
// let the file be written.
void TTarvoEtapasMonoliticas::RelatarProblema(const QString& AMensagem)
{
    G.Msg(ntMsgAviso, AMensagem);
    G.FOcorreramErros = true;
}

// Removes the first dot only and trims the ends: "1.02.03" becomes "102.03". A code without a dot
// is just trimmed.
QString TTarvoEtapasMonoliticas::CodigoSemPrimeiroPonto(const QString& ACodigo)
{
    QString c = ACodigo;
    const qsizetype i = c.indexOf(u'.');
    if (i >= 0) c.remove(i, 1);
    return c.trimmed();
}

QString TTarvoEtapasMonoliticas::DataHoraRps(const QDateTime& ADataHora) { return DateTimeToDateTimeXML(ADataHora); }

// Changes the declared encoding in the text and does not convert any bytes. For example, encoding
// = "utf-16" becomes encoding="UTF-8": blanks after the equals sign go, the quote style stays.
// Without a match the text comes back unchanged.
QString TTarvoEtapasMonoliticas::DeclararUtf8(const QString& AXml)
{
    // The first "UTF-16" (whatever the case) after "=", blanks and a quote;
    // the text is looked at only around each "UTF-16" it holds.
    const auto branco = [](QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    const QLatin1String utf16("UTF-16");
    for (qsizetype i = AXml.indexOf(utf16, 0, Qt::CaseInsensitive); i >= 0;
         i = AXml.indexOf(utf16, i + 1, Qt::CaseInsensitive)) {
        // There must be room for an equals sign and a quote before the match. An occurrence that
        // fails this test, such as one in plain content, is passed over and the search goes on.
        if (i < 2 || (AXml.at(i - 1) != u'"' && AXml.at(i - 1) != u'\'')) continue;
        qsizetype igual = i - 2;
        while (igual >= 0 && branco(AXml.at(igual))) --igual;
        if (igual < 0 || AXml.at(igual) != u'=') continue;
        QString xml = AXml;
        xml.replace(igual, i + utf16.size() - igual, QStringLiteral("=") + AXml.at(i - 1) + QStringLiteral("UTF-8"));
        return xml;
    }
    return AXml;
}

// Replaces the first occurrence only, matching case exactly, and returns the text unchanged when
// ADe is not found.
QString TTarvoEtapasMonoliticas::TrocarPrimeiro(QString ATexto, const QString& ADe, const QString& APara)
{
    const qsizetype i = ATexto.indexOf(ADe);
    if (i >= 0) ATexto.replace(i, ADe.size(), APara);
    return ATexto;
}

// Pairs each XML element with the item field it comes from. CalcularValoresRps subtracts these
// fields and EscreverValoresInfRps writes them, so a row added here affects both the net value and
// the XML, and the array size must grow with it.
const TTarvoEtapasMonoliticas::TRetencaoRps TTarvoEtapasMonoliticas::kRetencoesRps[5] = {
    {"ValorPis", &TnItemRps::ValorPis},   {"ValorCofins", &TnItemRps::ValorCofins}, {"ValorInss", &TnItemRps::ValorInss},
    {"ValorIr", &TnItemRps::ValorIrrf},   {"ValorCsll", &TnItemRps::ValorCsll},
};

// Works out the note's totals from its gross value and the withholdings of AValores. With services
// of 1000.00, PIS 6.50, COFINS 30.00 and withheld ISS 50.00, the net is 1000.00 - 36.50 - 50.00 =
// 913.50.
TTarvoEtapasMonoliticas::TValoresRps TTarvoEtapasMonoliticas::CalcularValoresRps(const TnItemRps& AValores,
                                                                                 bool ADeduzirRessarcimentos,
                                                                                 bool ASomarDescontos)
{
    TValoresRps r;
    r.Servicos = G.Nota().ValorBruto.Valor;
    if (ADeduzirRessarcimentos) r.Servicos -= G.CalcularTotalServicosPorTipo(2);
    if (ASomarDescontos) r.Servicos += G.CalcularTotalServicosPorTipo(-2);
    r.Retido = AValores.ValorIssRetido.Valor;
    r.IssRetido = r.Retido.sign() > 0;
    // The ISS total joins the normal and the withheld amounts, so an item with ValorIss 0 and
    // 50.00 withheld still gives 50.00.
    r.Iss = AValores.ValorIss.Valor + r.Retido;
    r.Liquido = r.Servicos;
    for (const TRetencaoRps& t : kRetencoesRps) r.Liquido -= (AValores.*t.Valor).Valor;
    if (r.IssRetido) r.Liquido -= r.Retido;
    return r;
}

// Uses RelatarProblema as the reporter, so any bad customer field blocks the file. The other
// overload lets the caller decide what a problem does.
TTarvoEtapasMonoliticas::TTomadorRps TTarvoEtapasMonoliticas::VerificarTomadorRps()
{
    return VerificarTomadorRps([this](const QString& m) { RelatarProblema(m); });
}

// Checks every field without stopping at the first fault, so one call can report several. The
// result is filled even when problems were reported, and the caller learns of them only through
// ARelatar.
TTarvoEtapasMonoliticas::TTomadorRps
TTarvoEtapasMonoliticas::VerificarTomadorRps(const std::function<void(const QString&)>& ARelatar, bool AExigirNumero)
{
    const TnNotaRps& nota = G.Nota();
    const QString codigoCliente = nota.CodigoCliente.Texto();
    const auto cliente = [&](const char* problema, const QString& valor) {
        ARelatar(QStringLiteral("Cliente ") + codigoCliente + QString::fromUtf8(problema) + valor);
    };
    const auto digitos = [](const QString& s) { return LimparStrToAlphaNumeric(s, QStringLiteral("0"), false, QString()); };
    TTomadorRps r;
    r.Documento = digitos(nota.TomadorDoc.Texto());
    if (!G.ValidarInscrFederal(r.Documento)) cliente(" com CPF/CNPJ invalidos :", nota.TomadorDoc.Texto());
    if (nota.TomadorRazao.Nulo) cliente(" com RAZAO SOCIAL incorreto :", nota.TomadorRazao.Texto());
    r.Razao = Cortar(nota.TomadorRazao.Texto(), 60);
    r.Cep = digitos(nota.TomadorCep.Texto());
    // The length is tested on the cleaned value, so punctuation in the stored CEP does not count,
    // while the message shows the CEP as stored.
    if (r.Cep.size() != 8) cliente(" com CEP incorreto :", nota.TomadorCep.Texto());
    if (nota.TomadorLogradouro.Texto().isEmpty()) cliente(" com LOGRADOURO incorreto :", nota.TomadorLogradouro.Texto());
    r.Rua = nota.TomadorLogradouro.Texto() + QStringLiteral(" ") + nota.TomadorEndereco.Texto();
    if (AExigirNumero && nota.TomadorNumero.Nulo) cliente(" com NUMERO incorreto :", nota.TomadorNumero.Texto());
    if (nota.TomadorBairro.Texto().isEmpty()) cliente(" com BAIRRO incorreto :", nota.TomadorBairro.Texto());
    return r;
}

// The first rate above zero wins, in the order item ISS, item withheld ISS, exception, office
// default. With 0, 0 and 2.5 the result is 2.5. The default is returned as it is, even if zero.
Decimal TTarvoEtapasMonoliticas::AliquotaRps(const TnItemRps& AItem, const Decimal& AAliquotaExcecao) const
{
    for (const Decimal& a : {AItem.AliqIss.Valor, AItem.AliqIssRetido.Valor, AAliquotaExcecao})
        if (a.sign() > 0) return a;
    return G.FAliquotaISSPadrao;
}

// Warns about a note without items but leaves G.FOcorreramErros alone, so the rest of the batch
// can still be written. NotaComItensOuProblema is the strict counterpart.
bool TTarvoEtapasMonoliticas::NotaComItens()
{
    if (G.curSERVICONOTAITEM && !G.curSERVICONOTAITEM->IsEmpty()) return true;
    G.Msg(ntMsgAviso, QStringLiteral("Não foi possível incluir o RPS n° ") + G.Nota().Numero.Texto() + QStringLiteral(" (série \"")
                        + G.Nota().Serie.Texto() + QStringLiteral("\") no lote pois já está cancelado."));
    return false;
}

// Composes the service description: one line for each item AListado accepts, then withholdings,
// optional net value and due date. It walks the item cursor and leaves it on the first item, so a
// caller that was on another row must reposition.
QString TTarvoEtapasMonoliticas::MontarDiscriminacaoLinhas(const std::function<bool(const TnItemRps&)>& AListado, bool ALiquido)
{
    const QString crlf = QStringLiteral("\r\n");
    QString texto;
    for (G.curSERVICONOTAITEM->First(); !G.curSERVICONOTAITEM->Eof(); G.curSERVICONOTAITEM->Next()) {
        const TnItemRps& i = G.Item();
        if (AListado(i))
            texto += i.CodigoServico.Texto() + QStringLiteral(" - ") + i.DescrServico.Texto() + QStringLiteral(" ") +
                     i.Observacao.Texto() + QStringLiteral(" - R$ ") + FormatarValor(i.ValorTotal.Valor, QStringLiteral("###,##0.00")) +
                     crlf;
    }
    // The invoice's taxes (every item row repeats them).
    G.curSERVICONOTAITEM->Last();
    // Taxes are read from one row only. Adding them up over the items would multiply them by the
    // number of rows.
    const TnItemRps ultimo = G.Item();
    const struct {
        const char* rotulo;
        TnValorRps<Decimal> TnItemRps::*valor;
    } retencoes[] = {{"Retenção IRRF: R$ ", &TnItemRps::ValorIrrf},       {"Retenção CSLL: R$ ", &TnItemRps::ValorCsll},
                     {"Retenção PIS: R$ ", &TnItemRps::ValorPis},         {"Retenção COFINS: R$ ", &TnItemRps::ValorCofins},
                     {"Retenção INSS: R$ ", &TnItemRps::ValorInss},       {"Retenção ISS: R$ ", &TnItemRps::ValorIssRetido}};
    for (const auto& r : retencoes) texto += G.VerificaGeraValor(QString::fromUtf8(r.rotulo), ultimo.*r.valor, crlf);
    if (ALiquido) texto += G.VerificaGeraValor(QStringLiteral("Líquido da NF: R$ "), ultimo.ValorLiquido, crlf);
    texto += crlf;
    G.curSERVICONOTAITEM->First();
    // The due date is added only when the first item has VistaPrazo 2 and the lookup yields a
    // valid date.
    if (G.Item().VistaPrazo.Valor == 2) {
        const QDate vencimento = G.PegarDataVencimentoNF(G.FParCodigoEscrit, G.Nota().Numero.Valor, G.FParSerieNF);
        if (vencimento.isValid()) texto += QStringLiteral("Vencimento: ") + vencimento.toString(QStringLiteral("dd/MM/yyyy")) + crlf;
    }
    // A non-blank standard description replaces everything composed so far, including the
    // withholding and due date lines. The note's and the user's observations are still appended
    // after it.
    if (!G.Nota().DescrPadraoServicos.Texto().trimmed().isEmpty()) texto = G.Nota().DescrPadraoServicos.Texto();
    return G.IntercalarStringsComSeparador({texto.trimmed(), G.Nota().Observacao.Texto().trimmed(), G.FParObservacao.trimmed()}, crlf);
}

// Types 1 and -1 are always listed. Types 2 and -2 are listed only when their flag is off, because
// with the flag on SomarItensRps puts them in separate deduction and discount totals.
bool TTarvoEtapasMonoliticas::ItemListadoRps(const TnItemRps& AItem) const
{
    const int tipo = AItem.TipoServico.Valor;
    return tipo == 1 || tipo == -1 || (tipo == -2 && !G.FSomarDescontos) || (tipo == 2 && !G.FDeduzirRessarcimentos);
}

// Finds the municipal code, the item and the rate for the current note. A gross value of zero or
// less, or an empty code, is reported but the result is still returned, so the caller has to rely
// on G.FOcorreramErros.
TTarvoEtapasMonoliticas::TServicoRps TTarvoEtapasMonoliticas::BuscarServicoRps()
{
    TServicoRps r;
    Decimal aliquotaExcecao;
    // This call comes before AliquotaRps because it handles aliquotaExcecao, which is used there
    // as the third choice of rate.
    r.Codigo = G.FormatarCodigoMunicipal(G.BuscarCodigoMunicipal(aliquotaExcecao));
    // Past the end there is no current row for G.Item() to read, so the cursor steps back to the
    // last item.
    if (G.curSERVICONOTAITEM->Eof()) G.curSERVICONOTAITEM->Last();
    r.Item = G.Item();
    const TnNotaRps& nota = G.Nota();
    if (nota.ValorBruto.Valor.sign() <= 0)
        RelatarProblema(QStringLiteral("Nota Fiscal") + nota.Numero.Texto() + QStringLiteral(" com Valor Total = 0,00"));
    if (r.Codigo.isEmpty())
        RelatarProblema(QStringLiteral("Serviço ") + r.Item.CodigoServico.Texto() + QStringLiteral(" sem código municipal"));
    r.Aliquota = AliquotaRps(r.Item, aliquotaExcecao);
    return r;
}

namespace {
// Anything other than "1", an empty value included, becomes "2".
QString UmOuDoisMonolitico(const QString& v) { return v == QStringLiteral("1") ? QStringLiteral("1") : QStringLiteral("2"); }
} // namespace

// Writes the identification, date, status and, if present, the replaced RPS. Without a complement
// the tax regime elements and the replaced RPS are left out altogether rather than written empty.
void TTarvoEtapasMonoliticas::EscreverIdentificacaoInfRps(const TnXmlNoTipado& AInf, bool ATemComplemento)
{
    const TnNotaRps& nota = G.Nota();
    const TnComplementoRps& complemento = G.Complemento();
    const TnXmlNoTipado ident = AInf.Filho(QStringLiteral("IdentificacaoRps"));
    ident.DefinirTexto(QStringLiteral("Numero"), nota.Numero.Texto());
    ident.DefinirTexto(QStringLiteral("Serie"), nota.Serie.Texto().trimmed());
    ident.DefinirTexto(QStringLiteral("Tipo"), nota.TipoRps.Texto());
    AInf.DefinirTexto(QStringLiteral("DataEmissao"), DataHoraRps(nota.DataEmissao.Valor));
    if (ATemComplemento) {
        AInf.DefinirTexto(QStringLiteral("NaturezaOperacao"), complemento.NaturezaOperacao.Texto());
        AInf.DefinirTexto(QStringLiteral("RegimeEspecialTributacao"), complemento.RegimeEspecialTributacao.Texto());
        AInf.DefinirTexto(QStringLiteral("OptanteSimplesNacional"), UmOuDoisMonolitico(complemento.OptanteSimplesNacional.Texto()));
        AInf.DefinirTexto(QStringLiteral("IncentivadorCultural"), UmOuDoisMonolitico(complemento.IncentivadorCultural.Texto()));
    }
    // Operation "0" gives status "1", and any other value, even an empty one, gives "2".
    AInf.DefinirTexto(QStringLiteral("Status"), nota.Operacao.Texto() == QStringLiteral("0") ? QStringLiteral("1") : QStringLiteral("2"));
    if (ATemComplemento && complemento.RpsSubstituido.Texto() == QStringLiteral("1")) {
        const TnXmlNoTipado sub = AInf.Filho(QStringLiteral("RpsSubstituido"));
        sub.DefinirTexto(QStringLiteral("Numero"), complemento.NumeroRpsSubstituido.Texto());
        sub.DefinirTexto(QStringLiteral("Serie"), complemento.SerieRpsSubstituido.Texto().trimmed());
        sub.DefinirTexto(QStringLiteral("Tipo"), complemento.TipoRpsSubstituido.Texto());
    }
}

// AItem should be the item that was given to CalcularValoresRps. Otherwise the withholdings
// written here would not match the totals in AValor.
void TTarvoEtapasMonoliticas::EscreverValoresInfRps(const TnXmlNoTipado& AValores, const TValoresRps& AValor, const TnItemRps& AItem)
{
    AValores.DefinirTexto(QStringLiteral("ValorServicos"), G.IntFormatFloat(AValor.Servicos, 2));
    for (const TRetencaoRps& t : kRetencoesRps)
        AValores.DefinirTexto(QString::fromLatin1(t.Elemento), G.IntFormatFloat((AItem.*t.Valor).Valor, 2));
    AValores.DefinirTexto(QStringLiteral("IssRetido"), AValor.IssRetido ? QStringLiteral("1") : QStringLiteral("2"));
    AValores.DefinirTexto(QStringLiteral("ValorIss"), G.IntFormatFloat(AValor.Iss, 2));
}

void TTarvoEtapasMonoliticas::EscreverServicoInfRps(const TnXmlNoTipado& AServico, bool ATemComplemento,
                                                    const QString& ADiscriminacao)
{
    const TnComplementoRps& complemento = G.Complemento();
    if (ATemComplemento) {
        AServico.DefinirTexto(QStringLiteral("CodigoCnae"), complemento.CodigoCnaeServico.Texto());
        AServico.DefinirTexto(QStringLiteral("CodigoTributacaoMunicipio"), complemento.CodigoTribMunicServico.Texto());
    }
    // Line breaks shrink from CR LF to a lone CR before the text is cleaned. The replacement works
    // on a copy, so the caller's description is untouched.
    AServico.DefinirTexto(QStringLiteral("Discriminacao"),
                          G.LimparTextoDocumento(QString(ADiscriminacao).replace(QStringLiteral("\r\n"), QStringLiteral("\r"))));
    QString municipio = ATemComplemento ? complemento.CodigoRaisLocalPrest.Texto() : QString();
    // The municipality where the service was provided comes from the complement. When that is
    // missing or blank, the office's own municipality is used.
    if (municipio.trimmed().isEmpty()) municipio = G.Nota().CodigoRaisEscrit.Texto();
    AServico.DefinirTexto(QStringLiteral("CodigoMunicipio"), municipio);
}

// Writes the customer from ADados, as prepared by VerificarTomadorRps, for the document, name,
// street and CEP. The other address fields come straight from the current note.
void TTarvoEtapasMonoliticas::EscreverTomadorInfRps(const TnXmlNoTipado& ATomador, const TTomadorRps& ADados,
                                                    const QString& AInscricao)
{
    const TnNotaRps& nota = G.Nota();
    const TnXmlNoTipado ident = ATomador.Filho(QStringLiteral("IdentificacaoTomador"));
    ident.Filho(QStringLiteral("CpfCnpj"))
        .DefinirTexto(nota.TomadorTipoInscr.Valor == 2 ? QStringLiteral("Cnpj") : QStringLiteral("Cpf"), ADados.Documento);
    ident.DefinirTexto(QStringLiteral("InscricaoMunicipal"), AInscricao);
    ATomador.DefinirTexto(QStringLiteral("RazaoSocial"), G.LimparTextoDocumento(ADados.Razao));
    const TnXmlNoTipado endereco = ATomador.Filho(QStringLiteral("Endereco"));
    endereco.DefinirTexto(QStringLiteral("Endereco"), G.LimparTextoDocumento(ADados.Rua));
    endereco.DefinirTexto(QStringLiteral("Numero"), nota.TomadorNumero.Texto());
    endereco.DefinirTexto(QStringLiteral("Complemento"), G.LimparTextoDocumento(nota.TomadorComplemento.Texto()));
    endereco.DefinirTexto(QStringLiteral("Bairro"), G.LimparTextoDocumento(nota.TomadorBairro.Texto()));
    endereco.DefinirTexto(QStringLiteral("CodigoMunicipio"), nota.TomadorCodigoRais.Texto());
    endereco.DefinirTexto(QStringLiteral("Uf"), nota.TomadorUf.Texto());
    endereco.DefinirTexto(QStringLiteral("Cep"), ADados.Cep);
}

// Both groups are optional and need a complement with the matching field equal to "1". The
// construction group also needs AObra, which lets a caller leave it out.
void TTarvoEtapasMonoliticas::EscreverIntermediarioEObraInfRps(const TnXmlNoTipado& AInf, bool ATemComplemento, bool AObra)
{
    const TnComplementoRps& complemento = G.Complemento();
    if (ATemComplemento && complemento.Intermediario.Texto() == QStringLiteral("1")) {
        const TnXmlNoTipado interm = AInf.Filho(QStringLiteral("IntermediarioServico"));
        interm.DefinirTexto(QStringLiteral("RazaoSocial"), G.LimparTextoDocumento(complemento.RazaoSocialIntermediario.Texto()));
        interm.Filho(QStringLiteral("CpfCnpj")).DefinirTexto(QStringLiteral("Cnpj"), complemento.DocumentoIntermediario.Texto());
        interm.DefinirTexto(QStringLiteral("InscricaoMunicipal"), complemento.InscrMunicIntermediario.Texto());
    }
    if (AObra && ATemComplemento && complemento.ConstrucaoCivil.Texto() == QStringLiteral("1")) {
        const TnXmlNoTipado obra = AInf.Filho(QStringLiteral("ConstrucaoCivil"));
        obra.DefinirTexto(QStringLiteral("CodigoObra"), complemento.CodigoObraConstrucaoCivil.Texto());
        obra.DefinirTexto(QStringLiteral("Art"), complemento.ArtConstrucaoCivil.Texto());
    }
}

// Pads on the left with zeros up to eight characters, so "12345" becomes "00012345". Longer
// numbers are kept whole, and a blank one stays as it is instead of turning into zeros.
QString TTarvoEtapasMonoliticas::TelefoneOitoCaracteres(QString AFone)
{
    if (!AFone.trimmed().isEmpty())
        while (AFone.size() < 8) AFone.prepend(u'0');
    return AFone;
}

// The parameters are validated and loaded first because the later lines use the office code and
// path. The two flags set here steer ItemListadoRps, SomarItensRps and GastarBonificacao, so this
// must run before them.
void TTarvoEtapasMonoliticas::CarregarParametrosArquivo()
{
    G.ValidarCarregarParametros();
    G.CarregarAliquotaISSPadrao();
    G.FDeduzirRessarcimentos = G.PegarDeduzirRessarcimentosEscrit(G.FParCodigoEscrit);
    G.FSomarDescontos = G.PegarSomarDescontosEscrit(G.FParCodigoEscrit);
    G.FFilePath = G.FParPath;
}

// Splits the item values by type without moving the item cursor. A type -2 item counts as a
// discount when G.FSomarDescontos is on and as bonus when it is off, never as both. A type 2 item
// is left out when its flag is off, since GastarBonificacao then treats it as charged.
TTarvoEtapasMonoliticas::TSomasItensRps TTarvoEtapasMonoliticas::SomarItensRps() const
{
    TSomasItensRps s;
    for (const TnItemRps& i : G.Itens()) {
        const int tipo = i.TipoServico.Valor;
        if (tipo == 2 && G.FDeduzirRessarcimentos) s.Ressarcimentos += i.ValorTotal.Valor;
        if (tipo == -2 && G.FSomarDescontos) s.Descontos += i.ValorTotal.Valor;
        if (tipo == -1 || (tipo == -2 && !G.FSomarDescontos)) s.Bonificacao += i.ValorTotal.Valor;
    }
    return s;
}

// Spends the bonus on the charged items in list order and returns those still to be billed. With a
// bonus of 120 and items of 100, 50 and 30, the first is dropped, the second is charged 50 - 20 =
// 30 and the third stays at 30. A bonus that covers everything gives an empty list.
QList<TTarvoEtapasMonoliticas::TItemCobrado> TTarvoEtapasMonoliticas::GastarBonificacao(Decimal ABonificacao) const
{
    QList<TItemCobrado> r;
    for (const TnItemRps& item : G.Itens()) {
        const int tipo = item.TipoServico.Valor;
        if (!(tipo == 1 || (tipo == 2 && !G.FDeduzirRessarcimentos))) continue;
        if (ABonificacao.sign() > 0 && item.ValorTotal.Valor <= ABonificacao) {
            ABonificacao -= item.ValorTotal.Valor;
            continue;
        }
        // The stored item keeps its original total, and only the second value carries the reduced
        // charge. The bonus is then cleared, so later items are charged in full.
        r.append(TItemCobrado{item, item.ValorTotal.Valor - ABonificacao});
        ABonificacao = Decimal();
    }
    return r;
}

// Treats a note without items as an error that blocks the file, and otherwise places the cursor on
// the first item.
bool TTarvoEtapasMonoliticas::NotaComItensOuProblema()
{
    if (!G.curSERVICONOTAITEM || G.curSERVICONOTAITEM->IsEmpty()) {
        RelatarProblema(QStringLiteral("Nota ") + G.Nota().Numero.Texto() + u' ' + G.Nota().Serie.Texto()
                        + QStringLiteral(" não possui ítens."));
        return false;
    }
    G.curSERVICONOTAITEM->First();
    return true;
}
