/*
 * Turns a range of invoices into one fixed-width text file of RPS records. Executar loads the
 * parameters, opens the cursors and calls prepararRps for each invoice, which checks it, stages a
 * row in cdsRPS and adds to the run's totals; gerarArquivo then writes header, rows and trailer
 * through the record tables. The tables read the public members of the generator, so dates,
 * registration, count and totals must be filled before gerarArquivo runs. Problems set
 * FOcorreramErros without stopping the loop, and that flag decides at the end whether the file is
 * written.
 */
#include "nfse/rps/TarvoDPGerarArqRPSSC0037_U.h"
#include "nfse/TarvoTextosNfse_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSSC0037);

namespace {

using GerSC0037 = TTarvoDPGerarArqRPSSC0037;
using TipoSC0037 = TnTipoCampoRps;

const TnRegistroRps<GerSC0037>& cabecalhoSC0037()
{
    // The widths must add up to the declared length: 1 + 3 + 15 + 8 + 8 = 35. The table is built
    // once, but its functions read the generator they are given, so each run writes its own
    // values.
    static const TnRegistroRps<GerSC0037> r(QStringLiteral("SC0037"), QStringLiteral("1"), 35, {
        {QStringLiteral("tipo do registro"), 1, TipoSC0037::Numerico, ConstanteRps<GerSC0037>("1")},
        {QStringLiteral("versão do leiaute"), 3, TipoSC0037::Numerico, ConstanteRps<GerSC0037>("002")},
        {QStringLiteral("inscrição municipal do prestador"), 15, TipoSC0037::Numerico,
         [](GerSC0037& g) -> TnValorCampoRps { return g.FInscricaoCabecalho; }},
        {QStringLiteral("data inicial"), 8, TipoSC0037::Data, [](GerSC0037& g) -> TnValorCampoRps { return g.FDataInicial; }},
        {QStringLiteral("data final"), 8, TipoSC0037::Data, [](GerSC0037& g) -> TnValorCampoRps { return g.FDataFinal; }},
    });
    return r;
}

// The staged row as it stands: every field at its size, the last (the
// discrimination) as long as its text.
const TnRegistroRps<GerSC0037>& detalheSC0037(const TnClientDataSet& cds)
{
    // Built on the first call from the fields of the dataset and reused afterwards, so the field
    // list must be the same in later runs. The functions hold the field name and not `cds`,
    // because this table outlives the generator that first supplied it.
    static const TnRegistroRps<GerSC0037> r = [&cds] {
        QList<TnCampoRps<GerSC0037>> campos;
        int tamanho = 0;
        for (const auto& f : cds.Fields()) {
            const QString nome = f->FieldName();
            campos << TnCampoRps<GerSC0037>{nome, f->Size(), TipoSC0037::TextoSemAparar, [nome](GerSC0037& g) -> TnValorCampoRps {
                                        return g.cdsRPS.FieldByName(nome)->AsString(); }};
            tamanho += f->Size();
        }
        return TnRegistroRps<GerSC0037>(QStringLiteral("SC0037"), QStringLiteral("2"), tamanho, campos, true);
    }();
    return r;
}

const TnRegistroRps<GerSC0037>& rodapeSC0037()
{
    // The length is 1 + 7 + 7 values of 15 = 113. Deductions are a fixed zero here because
    // prepararRps stages a zero in ValorDeducoes for each row.
    static const TnRegistroRps<GerSC0037> r(QStringLiteral("SC0037"), QStringLiteral("9"), 113, {
        {QStringLiteral("tipo do registro"), 1, TipoSC0037::Numerico, ConstanteRps<GerSC0037>("9")},
        {QStringLiteral("quantidade de RPS"), 7, TipoSC0037::Inteiro, [](GerSC0037& g) -> TnValorCampoRps { return qint64(g.FQtdeRps); }},
        {QStringLiteral("total dos serviços"), 15, TipoSC0037::Valor, [](GerSC0037& g) -> TnValorCampoRps { return g.FTotalServicos; }},
        {QStringLiteral("total das deduções"), 15, TipoSC0037::Valor, [](GerSC0037&) -> TnValorCampoRps { return Decimal(); }},
        {QStringLiteral("total do COFINS"), 15, TipoSC0037::Valor, [](GerSC0037& g) -> TnValorCampoRps { return g.FTotalCofins; }},
        {QStringLiteral("total da CSLL"), 15, TipoSC0037::Valor, [](GerSC0037& g) -> TnValorCampoRps { return g.FTotalCsll; }},
        {QStringLiteral("total do INSS"), 15, TipoSC0037::Valor, [](GerSC0037& g) -> TnValorCampoRps { return g.FTotalInss; }},
        {QStringLiteral("total do IRRF"), 15, TipoSC0037::Valor, [](GerSC0037& g) -> TnValorCampoRps { return g.FTotalIrpj; }},
        {QStringLiteral("total do PIS"), 15, TipoSC0037::Valor, [](GerSC0037& g) -> TnValorCampoRps { return g.FTotalPis; }},
    });
    return r;
}

// Line breaks of the texts joined into the discrimination become "|", so
// that a record stays on its line.
QString umaLinhaSC0037(QString texto)
{
    // The pair is listed first so that a carriage return with its line feed becomes one "|" and
    // not two.
    static const QRegularExpression quebras(QStringLiteral("\\r\\n|\\r|\\n"));
    return texto.replace(quebras, QStringLiteral("|"));
}

QString letrasEDigitosSC0037(const QString& s) { return LimparStrToAlphaNumeric(s, QStringLiteral("0"), false, QString()); }

} // namespace

QString TTarvoDPGerarArqRPSSC0037::PegarSituacaoRPSLetra(int ASituacao)
{
    static const char* const letras[] = {"T", "I", "F", "C", "E", "J"};
    // The range is tested before the array is indexed; -1, which prepararRps passes for a value
    // that is not an integer, gives "@".
    return QString::fromLatin1(ASituacao >= 0 && ASituacao <= 5 ? letras[ASituacao] : "@");
}

QString TTarvoDPGerarArqRPSSC0037::numero(const TnValorCampoRps& valor, int tamanho, const QString& campo)
{
    QString t;
    TnTextoRps texto(*this, t);
    // A Decimal is written with two decimals and a QString is first reduced to its digits. Callers
    // must pass one of these two, since std::get throws for another alternative of the variant.
    if (const auto* d = std::get_if<Decimal>(&valor)) texto.AdicionarCampoValor(*d, tamanho, 2, campo);
    else texto.AdicionarCampoNumerico(LimparStrToInteger(std::get<QString>(valor), QStringLiteral("0")), tamanho, campo);
    return t;
}

void TTarvoDPGerarArqRPSSC0037::Executar()
{
    ValidarCarregarParametros();
    FNumeroLote = QString::number(FParLote);
    // The cursors and the progress go with the run, whatever ends it.
    auto liberar = qScopeGuard([this] {
        ConfigurarProgressoParcial(0, QString());
        DestruirCursores();
    });
    AbrirCursorNotas();
    // The scope guard is already in place, so this early return also releases the cursors.
    if (curCFGESCRITORIO->IsEmpty())
        return Msg(ntMsgAviso, QStringLiteral("Não existem notas fiscais com o número dentro da faixa informada."));
    const Decimal aliquotaPadrao = PegarAliquotaIssPadraoEscrit(FParCodigoEscrit);
    const bool deduzir = PegarDeduzirRessarcimentosEscrit(FParCodigoEscrit);
    const bool somar = PegarSomarDescontosEscrit(FParCodigoEscrit);
    // Cleared before the loop, which can set it again for each invoice.
    FOcorreramErros = false;
    AbrirCursorServicoNotaComplem();
    ConfigurarProgressoParcial(curCFGESCRITORIO->RecordCount(), QStringLiteral("Gerando TXT"));
    PegarDatasInicialFinalNF(FDataInicial, FDataFinal);
    // The header's registration is taken from the first invoice, so the cursor must stand on it
    // before Nota() is read.
    curCFGESCRITORIO->First();
    FInscricaoCabecalho = letrasEDigitosSC0037(Nota().InscrMunicEstab.Texto());
    FQtdeRps = 0;
    // prepararRps adds to these members, so values left from an earlier run would end up in the
    // trailer.
    for (Decimal* t : {&FTotalServicos, &FTotalCofins, &FTotalCsll, &FTotalInss, &FTotalIrpj, &FTotalPis}) *t = Decimal();
    // Closing and creating the dataset again starts the staging with no rows.
    cdsRPS.Close();
    cdsRPS.CreateDataSet();
    for (curCFGESCRITORIO->First(); !curCFGESCRITORIO->Eof(); curCFGESCRITORIO->Next()) {
        IncProgressoParcial();
        prepararRps(deduzir, somar, aliquotaPadrao);
    }
    // The order matters: gerarArquivo is called only when no problem was flagged and at least one
    // RPS was staged. The count can be zero although invoices were found, when all of them were
    // skipped as cancelled. GravaLoteBanco runs only after the file was written.
    if (FOcorreramErros || FQtdeRps < 1 || !gerarArquivo())
        Msg(ntMsgAviso, QStringLiteral("Lote RPS não gerado"));
    else
        GravaLoteBanco();
}

void TTarvoDPGerarArqRPSSC0037::prepararRps(bool ADeduzir, bool ASomar, const Decimal& AAliquotaPadrao)
{
    const TnNotaRps& nota = Nota();
    const QString serie = nota.Serie.Texto();
    const QString numeroNota = nota.Numero.Texto();
    AbrirCursorItensNota(nota.CodigoEscrit.Valor, serie, nota.Numero.Valor);
    // An invoice without items is skipped with a warning and does not set FOcorreramErros, so the
    // rest of the lot can still be written.
    if (curSERVICONOTAITEM->IsEmpty()) {
        Msg(ntMsgAviso, QStringLiteral("Não foi possível incluir o RPS n° ") + numeroNota + QStringLiteral(" (série \"") + serie +
                            QStringLiteral("\") no lote pois já está cancelado."));
        return;
    }
    // Reports and flags without leaving the method, so that one pass lists the remaining problems
    // of this RPS too.
    const auto problema = [this](const QString& texto) {
        Msg(ntMsgAviso, texto);
        FOcorreramErros = true;
    };

    QString letra = QStringLiteral(" ");
    if (LocalizarComplementoDaNota()) {
        // The complement's own situation wins and the invoice's is used when that one is null. If
        // both are null, or no complement is found, the letter stays blank and is reported below.
        const TnValorRps<QString>& doComplemento = Complemento().SituacaoTributariaIpm;
        const TnValorRps<QString>& situacao = doComplemento.Nulo ? nota.SituacaoTributariaIpm : doComplemento;
        if (!situacao.Nulo) letra = PegarSituacaoRPSLetra(VarToIntDef(situacao.Valor, -1));
    }
    if (letra.trimmed().isEmpty())
        problema(QStringLiteral("Situação do RPS correspondente a nota fiscal nº ") + numeroNota + QStringLiteral(" (série ") +
                 serie + QStringLiteral(") ") +
                 QStringLiteral("não está definida no Complemento da Nota ou na Configuração do Escritório."));

    QString descricao;
    Decimal ressarcimentos, descontos;
    for (curSERVICONOTAITEM->First(); !curSERVICONOTAITEM->Eof(); curSERVICONOTAITEM->Next()) {
        const TnItemRps& i = Item();
        const int tipo = i.TipoServico.Valor;
        // Types 1 and -1 are listed in the text. Types 2 and -2 are listed only when they do not
        // change the service value, so an amount is either described here or counted below, not
        // both.
        if (tipo == 1 || tipo == -1 || (tipo == -2 && !ASomar) || (tipo == 2 && !ADeduzir))
            descricao += i.CodigoServico.Texto() + QStringLiteral(" - ") + i.DescrServico.Texto() + QStringLiteral(" ") +
                         i.Observacao.Texto() + QStringLiteral(" - R$ ") + FormatarValor(i.ValorTotal.Valor, QStringLiteral("###,##0.00")) +
                         QStringLiteral("|");
        if (tipo == 2 && ADeduzir) ressarcimentos += i.ValorTotal.Valor;
        if (tipo == -2 && ASomar) descontos += i.ValorTotal.Valor;
    }
    // With a gross value of 1000.00, discounts of 50.00 to add and reimbursements of 200.00 to
    // deduct, the service value is 850.00. With both options off it is the gross value.
    const Decimal servicos = nota.ValorBruto.Valor + descontos - ressarcimentos;
    const QString quebra = QStringLiteral("|");
    const std::pair<const char*, const TnValorRps<Decimal>*> retencoes[] = {
        {"IRRF", &nota.ValorIrrf}, {"CSLL", &nota.ValorCsll}, {"PIS", &nota.ValorPis},
        {"COFINS", &nota.ValorCofins}, {"INSS", &nota.ValorInss}, {"ISS", &nota.ValorIssRetido}};
    for (const auto& [imposto, valor] : retencoes)
        descricao += VerificaGeraValor(QStringLiteral("Retenção %1: R$ ").arg(QString::fromLatin1(imposto)), *valor, quebra);

    Decimal aliquotaExcecao;
    // The rate in `aliquotaExcecao` is filled by this lookup and serves further down as the last
    // candidate before the office's default.
    const QString codigo = FormatarCodigoMunicipal(BuscarCodigoMunicipal(aliquotaExcecao));
    if (codigo.trimmed().isEmpty())
        problema(QStringLiteral("Serviço ") + Item().CodigoServico.Texto() + QStringLiteral(" sem código municipal"));

    // The due date is looked up for VistaPrazo 2 alone, and an invalid date adds nothing to the
    // text.
    if (nota.VistaPrazo.Valor == 2) {
        const QDate vencimento = PegarDataVencimentoNF(FParCodigoEscrit, nota.Numero.Valor, FParSerieNF);
        if (vencimento.isValid())
            descricao += QStringLiteral("Vencimento: ") + vencimento.toString(QStringLiteral("dd/MM/yyyy")) + quebra;
    }
    // A standard description replaces everything gathered so far, including the items, the
    // withholdings and the due date. The notes joined on the next line are still added.
    if (!nota.DescrPadraoServicos.Texto().trimmed().isEmpty()) descricao = nota.DescrPadraoServicos.Valor;
    // The line breaks are replaced after joining, so those inside the invoice's notes and
    // FParObservacao are covered as well; one left over would split the record in two.
    descricao = umaLinhaSC0037(IntercalarStringsComSeparador({descricao, nota.Observacao.Variante(), FParObservacao}, quebra));

    if (nota.ValorBruto.Valor <= Decimal(0))
        problema(QStringLiteral("Nota Fiscal") + numeroNota + QStringLiteral(" com Valor Total = 0,00"));

    Decimal aliquota = AAliquotaPadrao;
    // The first positive rate wins, in the order invoice ISS, withheld ISS, exception. With 0, 3
    // and 5 the rate is 3; with three zeros the office's default stays.
    for (const Decimal& a : {nota.AliqIss.Valor, nota.AliqIssRetido.Valor, aliquotaExcecao})
        if (a > Decimal(0)) {
            aliquota = a;
            break;
        }

    const QString documento = letrasEDigitosSC0037(nota.TomadorDoc.Texto());
    if (!ValidarInscrFederal(documento))
        problema(QStringLiteral("Cliente ") + nota.CodigoCliente.Texto() + QStringLiteral(" com CPF/CNPJ inválidos :") +
                 nota.TomadorDoc.Texto());

    const auto definir = [this](const char* campo, const QString& texto, bool numero = false) {
        // A text staged whole (a number as it is): one longer than its
        // field refuses the RPS by name, never cut (the refused row keeps
        // what fits, never written); a character the file cannot hold is
        // reported now, with its RPS.
        TnField* f = cdsRPS.FieldByName(QString::fromLatin1(campo));
        // The counter is read before the size check, so a change in it shows that this very field
        // was reported.
        const int problemas = FProblemasRelatados;
        if (!numero) VerificarTamanho(campo, texto, f->Size());
        // A number was already formatted to its width by `numero`, so it is staged as it is. Other
        // text is cut only after its excess length was reported, and then the file is not written.
        const QString valor = numero || problemas == FProblemasRelatados ? texto : texto.left(f->Size());
        QString descartado;
        // The text goes to a throwaway string; the call is made for the character check alone.
        TnTextoRps(*this, descartado).AdicionarCampoTextoSemAparar(valor, int(valor.size()), QString::fromLatin1(campo));
        f->SetAsString(valor);
    };
    const auto tamanho = [this](const char* campo) { return cdsRPS.FieldByName(QString::fromLatin1(campo))->Size(); };
    const auto numerico = [&](const char* campo, const TnValorCampoRps& valor) {
        // The width comes from the dataset field, so changing a field's size there changes both
        // the formatting and the record.
        definir(campo, numero(valor, tamanho(campo), QString::fromLatin1(campo)), true);
    };
    cdsRPS.Append();
    definir("TipoRegistro", QStringLiteral("2"));
    definir("TipoRps", QStringLiteral("0"));
    definir("SerieRps", serie);
    numerico("NroRps", numeroNota);
    definir("DataEmissaoRps", nota.DataEmissao.Valor.toString(QStringLiteral("yyyyMMdd")));
    definir("SituacaoRps", letra);
    numerico("ValorServicos", servicos);
    numerico("ValorDeducoes", Decimal());
    numerico("CodigoServPrestado", codigo);
    numerico("Aliquota", aliquota);
    // The flag follows the withheld amount: 1 when it is above zero, otherwise 0.
    definir("IssRetido", QString::fromLatin1(nota.ValorIssRetido.Valor > Decimal(0) ? "1" : "0"));
    // Inscription type 2 is written as "2", and other values, blank included, as "1".
    definir("IndicadorCpfCnpjTomador", QString::fromLatin1(nota.TomadorTipoInscr.Texto() == QLatin1String("2") ? "2" : "1"));
    numerico("CpfCnpjTomador", documento);
    numerico("InscrMunicTomador", nota.TomadorInscrMunic.Texto());
    numerico("InscEstadTomador", nota.TomadorInscrEstad.Texto());
    definir("NomeRazaoSocialTomador", nota.TomadorRazao.Texto());
    definir("TipoEnderTomador", nota.TomadorLogradouro.Texto());
    definir("EnderTomador", nota.TomadorEndereco.Texto());
    definir("NroEnderTomador", nota.TomadorNumero.Texto());
    definir("ComplemEnderTomador", nota.TomadorComplemento.Texto());
    definir("BairroTomador", nota.TomadorBairro.Texto());
    definir("CidadeTomador", nota.TomadorNomeMunic.Texto());
    definir("UFTomador", nota.TomadorUf.Texto());
    definir("CepTomador", letrasEDigitosSC0037(nota.TomadorCep.Texto()));
    // The whole addresses that fit; a first address longer than the field
    // refuses the RPS by name, never cut.
    definir("EmailTomador", VerificarTamanho("EmailTomador", EmailsAteOLimite(nota.TomadorEmail.Texto(), tamanho("EmailTomador")),
                                             tamanho("EmailTomador")));
    numerico("ValorCofins", nota.ValorCofins.Valor);
    numerico("ValorCsll", nota.ValorCsll.Valor);
    numerico("ValorInss", nota.ValorInss.Valor);
    // The layout's IRPJ field carries the invoice's IRRF, as does the trailer total FTotalIrpj.
    numerico("ValorIrpj", nota.ValorIrrf.Valor);
    numerico("ValorPis", nota.ValorPis.Valor);
    // The discrimination is limited to 1000 characters before staging, so unlike the other texts a
    // long one is shortened without a report.
    definir("DiscriminacaoServicos", TarvoTextosNfse::CortarCaracteres(descricao, 1000).trimmed());
    cdsRPS.Post();

    // The totals take the same values that were staged above, so that the trailer agrees with the
    // rows. A change to a staged amount must be repeated here.
    FTotalServicos += servicos;
    FTotalCofins += nota.ValorCofins.Valor;
    FTotalCsll += nota.ValorCsll.Valor;
    FTotalInss += nota.ValorInss.Valor;
    FTotalIrpj += nota.ValorIrrf.Valor;
    FTotalPis += nota.ValorPis.Valor;
    // Counted after the row is posted, so skipped invoices do not enter the trailer's quantity.
    ++FQtdeRps;
}

bool TTarvoDPGerarArqRPSSC0037::gerarArquivo()
{
    QString lote;
    TnTextoRps texto(*this, lote);
    cabecalhoSC0037().Escrever(*this, texto);
    texto.NovaLinha();
    for (cdsRPS.First(); !cdsRPS.Eof(); cdsRPS.Next()) {
        // Each row is written by the table built from the dataset's own fields, in field order.
        detalheSC0037(cdsRPS).Escrever(*this, texto);
        texto.NovaLinha();
    }
    rodapeSC0037().Escrever(*this, texto);
    texto.NovaLinha();
    const QString nome = QDir(FParPath).filePath(QStringLiteral("LOTE_RPS_NOTABLU_BLUMENAU-SC") +
                                                 numero(FNumeroLote, 5, QStringLiteral("lote")) + QStringLiteral(".txt"));
    // Tested after the whole text and the file name were formatted, so a problem flagged during
    // formatting also keeps the file from being written.
    if (FOcorreramErros) return false;
    GravarArquivoTextoRps(lote, nome);
    Msg(ntMsgInformacao, QStringLiteral("Arquivo gerado com sucesso em ") + nome);
    return true;
}
