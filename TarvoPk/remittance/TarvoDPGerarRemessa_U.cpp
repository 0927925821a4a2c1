#include "remittance/TarvoDPGerarRemessa_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "remittance/TarvoNomeArquivoRemessa_U.h"
#include "remittance/TarvoRemDestSICREDI400_U.h"
#include "remittance/TarvoRemessaOrigem_U.h"
#include "registration/nDMClientDataSet.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QSqlQuery>

N_REGISTRAR_CLASSE(TTarvoDPGerarRemessa);

QString TarvoSCaixaContaBanco() { return QStringLiteral("A conta caixa informada não possui banco."); }
QString TarvoSRemessaImpRelatorio() { return QStringLiteral("Deseja emitir o relatório da remessa?"); }

namespace {

int InteiroDe(const QString& texto)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    return ok ? v : 0;
}

} // namespace

TTarvoDPGerarRemessa::TTarvoDPGerarRemessa() = default;
TTarvoDPGerarRemessa::~TTarvoDPGerarRemessa() = default;

void TTarvoDPGerarRemessa::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    FDeveCarregarParamsLayout = false;
    FOpcoesPostagemTituloParaSigcb = {QStringLiteral("Postagem pelo Cedente=0"), QStringLiteral("Sacado via Correios=1"),
                                      QStringLiteral("Cedente via Agência CAIXA=2"), QStringLiteral("Sacado via e-mail=3"),
                                      QStringLiteral("Sacado via SMS=4")};
    Param(QStringLiteral("pLayout")).Itens = TarvoLeiautesRemessa::ItensRemessa();
    Param(QStringLiteral("pData")).SetValue(Date());
    // The byte of the Sicredi our-number is asked only for its layout.
    Param(QStringLiteral("pByte")).Enabled = false;
    npqPowerParam.OnParamEnter = [this](TnParamItem& p) { npqPowerParamParamEnter(p); };
    npqPowerParam.OnParamExit = [this](TnParamItem& p) { npqPowerParamParamExit(p); };
}

int TTarvoDPGerarRemessa::LeiauteAtual() { return InteiroDe(Param(QStringLiteral("pLayout")).GetAsString()); }

void TTarvoDPGerarRemessa::LigarParam(const char* nome, bool ligado)
{
    npqPowerParam.EdEnabledField(QString::fromLatin1(nome), ligado);
    npqPowerParam.EdRequiredField(QString::fromLatin1(nome), ligado);
}

bool TTarvoDPGerarRemessa::EhCefSigcb() { return LeiauteAtual() == 27; }

bool TTarvoDPGerarRemessa::VerificarCodigoCedenteSigcb()
{
    const QString conta = Param(QStringLiteral("pContaCaixa")).GetAsString().trimmed();
    if (conta.isEmpty()) return false;
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select CODIGOBANCO, CODIGOCEDENTE from CAIXACONTA where CODIGOCAIXACONTA = ?"), {conta.toLongLong()});
    if (!q.next()) return false;
    const bool ok = q.value(0).toInt() == 104 && q.value(1).toString().size() != 14;
    q.finish();
    return ok;
}

void TTarvoDPGerarRemessa::ConfigurarNossoNumero()
{
    const QString conta = Param(QStringLiteral("pContaCaixa")).GetAsString().trimmed();
    if (conta.isEmpty()) return;
    LigarParam("pNossoNumero", true);
    const QVariant proximo = TnDMSQLDataSet::Instance().PegarProximoCodigo(
        QStringLiteral("CONTARECEBER"), QStringLiteral("NOSSONUMERO"),
        TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ?"), {conta.toLongLong()}), 0, 1);
    Param(QStringLiteral("pNossoNumero")).SetValue(QString::number(proximo.toLongLong()));
}

// ---------------------------------------------------------------- configurators

void TTarvoDPGerarRemessa::ConfigurarComboPostagemTitulos()
{
    const int leiaute = LeiauteAtual();
    LigarParam("pPostagemTitulo", QList<int>{3, 4, 7, 24, 27}.contains(leiaute));
    TnParamItem& p = Param(QStringLiteral("pPostagemTitulo"));
    if (leiaute == 24) {
        p.Itens = {QStringLiteral("Bloqueto Envelopado e Expedido pelo BB=01"),
                   QStringLiteral("Bloqueto Aberto e Devolvido ao Cliente=02"),
                   QStringLiteral("Bloqueto Envelopado e Devolvido ao Cliente=03")};
        p.SetValue(QStringLiteral("01"));
    } else if (EhCefSigcb()) {
        p.Itens = FOpcoesPostagemTituloParaSigcb;
        p.SetValue(QStringLiteral("1"));
    } else {
        p.Itens = {QStringLiteral("Postar o título=S"), QStringLiteral("Não postar e remeter para o Cedente=N")};
        p.SetValue(QStringLiteral("S"));
    }
}

void TTarvoDPGerarRemessa::ConfigurarCampoDestinoArquivo()
{
    const bool pasta = QList<int>{7, 16, 26, 29, 32}.contains(LeiauteAtual());
    LigarParam("pCaminhoPastaDestino", pasta);
    LigarParam("pCaminhoArquivo", !pasta);
}

void TTarvoDPGerarRemessa::ConfiguraComboMulta()
{
    TnParamItem& p = Param(QStringLiteral("pMulta"));
    p.Itens = {QStringLiteral("Sem Multa=0"), QStringLiteral("Valor Fixo=1"), QStringLiteral("Percentual=2")};
    if (LeiauteAtual() == 17) p.Itens.removeFirst();
    p.SetValue(QStringLiteral("1"));
}

void TTarvoDPGerarRemessa::ConfigurarParametroAceite()
{
    LigarParam("pAceite", QList<int>{23, 46, 47}.contains(LeiauteAtual()));
}

void TTarvoDPGerarRemessa::ConfigurarParametroIdentificacaoOcorrencia()
{
    const int leiaute = LeiauteAtual();
    TnParamItem& p = Param(QStringLiteral("pIdentificacaoOcorrencia"));
    if (leiaute == 13 || leiaute == 30)
        p.Itens = {QStringLiteral("Registro de Títulos=01"), QStringLiteral("Solicitação de Baixa=02"),
                   QStringLiteral("Concessão de Abatimento=04"), QStringLiteral("Cancelamento de Abatimento=05"),
                   QStringLiteral("Alteração de Vencimento=06"), QStringLiteral("Alteração de Seu Número=08"),
                   QStringLiteral("Instrução para Protestar=09"), QStringLiteral("Instrução para Sustar Protesto=10"),
                   QStringLiteral("Instrução para Dispensar Juros=11"), QStringLiteral("Alteração de Pagador=12"),
                   QStringLiteral("Alteração de Outros Dados=31"),
                   QStringLiteral("Baixa - Pagamento Direto ao Beneficiário=34")};
    else if (leiaute == 32)
        p.Itens = {QStringLiteral("Remessa=01"), QStringLiteral("Pedido de baixa=02"),
                   QStringLiteral("Concessão de Abatimento=04"), QStringLiteral("Cancelamento de Abatimento=05"),
                   QStringLiteral("Alteração de vencimento=06"), QStringLiteral("Alteração de Seu Número=08"),
                   QStringLiteral("Alteração de outros dados (Alteração de dados do pagador)=31")};
    else if (leiaute == 50)
        p.Itens = {QStringLiteral("Entrada de Títulos - Remessa=01"), QStringLiteral("Pedido de Baixa=02"),
                   QStringLiteral("Alteração de Vencimento=06"), QStringLiteral("Protestar=09"),
                   QStringLiteral("Sustar Protesto e Manter em Carteira=11"),
                   QStringLiteral("Alteração número controle do Participante - de Seu número=22"),
                   QStringLiteral("Alterar dados do Pagador=23"), QStringLiteral("Sustar Protesto e Baixar Título=25"),
                   QStringLiteral("Protesto automático=26"), QStringLiteral("Alteração de Carteira=40")};
    else
        p.Itens = {QStringLiteral("Inclusão=01"), QStringLiteral("Pedido de baixa=02"),
                   QStringLiteral("Alteração de vencimento=06"), QStringLiteral("Pedido de Protesto=09"),
                   QStringLiteral("Sustar protesto e baixar título=18"),
                   QStringLiteral("Sustar protesto e manter carteira=19")};
    p.SetValue(QStringLiteral("01"));
    LigarParam("pIdentificacaoOcorrencia", QList<int>{13, 16, 30, 32, 50}.contains(leiaute));
}

void TTarvoDPGerarRemessa::ConfiguraComboJuro()
{
    const int leiaute = LeiauteAtual();
    TnParamItem& p = Param(QStringLiteral("pJuro"));
    if (leiaute == 46) {
        p.Itens = {QStringLiteral("Valor por Dia=1")};
    } else {
        p.Itens = {QStringLiteral("Valor por Dia=1"), QStringLiteral("Taxa Mensal=2"), QStringLiteral("Isento=3")};
        if (leiaute == 17)
            p.Itens << QStringLiteral("Utilizar comissão permanência do Banco por dia de atraso=4")
                    << QStringLiteral("Tolerância valor por dia (cobrar juros a partir de)=5")
                    << QStringLiteral("Tolerância taxa mensal (cobrar juros a partir de)=6");
    }
    p.SetValue(QStringLiteral("1"));
}

// ---------------------------------------------------------------- panel

void TTarvoDPGerarRemessa::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    Param(QStringLiteral("pIdentificacaoOcorrencia")).SetValue(QStringLiteral("01"));
    ConfigurarComboPostagemTitulos();
    ConfigurarCampoDestinoArquivo();
    ConfiguraComboMulta();
    ConfigurarParametroAceite();
    ConfigurarParametroIdentificacaoOcorrencia();
    ConfiguraComboJuro();
    LigarParam("pTipo", EhCefSigcb());
    FDeveCarregarParamsLayout = true;
}

void TTarvoDPGerarRemessa::npqPowerParamParamExit(TnParamItem& param)
{
    if (param.Nome.compare(QStringLiteral("pContaCaixa"), Qt::CaseInsensitive) != 0) return;
    ConfigurarComboPostagemTitulos();
    LigarParam("pTipo", EhCefSigcb());
}

void TTarvoDPGerarRemessa::npqPowerParamParamEnter(TnParamItem& param)
{
    if (param.Nome.compare(QStringLiteral("pNossoNumero"), Qt::CaseInsensitive) != 0) return;
    if (Param(QStringLiteral("pEmissaoBoleto")).GetAsString().trimmed() == u"1") ConfigurarNossoNumero();
}

void TTarvoDPGerarRemessa::ValidarDado()
{
    // The postage has a text of its own: it is checked before the generic
    // check of required parameters would name it.
    const TnParamItem& postagem = Param(QStringLiteral("pPostagemTitulo"));
    if (postagem.Enabled && postagem.GetAsString().trimmed().isEmpty())
        throw EnParam(postagem.Nome, MsgPostagem());
    TnDMPowerParam::ValidarDado();
}

// ---------------------------------------------------------------- run

TnDMClientDataSet* TTarvoDPGerarRemessa::DataSetOrigem() const
{
    return m_origem ? m_origem->DMRemessa() : nullptr;
}

void TTarvoDPGerarRemessa::Liberar()
{
    Param(QStringLiteral("pCds")).SetValue(QVariant());
    m_gerente.reset();
    m_destino.reset();
    m_origem.reset();
}

void TTarvoDPGerarRemessa::Executar()
{
    TnDMPowerParam::Executar();
    auto texto = [this](const char* nome) { return Param(QString::fromLatin1(nome)).GetAsString().trimmed(); };

    const TnParamItem& variacao = Param(QStringLiteral("pVariacao"));
    if (variacao.Enabled && variacao.GetAsString().size() > 3)
        throw EnException(QStringLiteral("A variação da carteira deve ter no máximo três dígitos"));
    const TnParamItem& negDias = Param(QStringLiteral("pNegativacaoDias"));
    if (negDias.Enabled && InteiroDe(negDias.GetAsString()) > 99)
        throw EnException(QStringLiteral("O valor de \"Número de dias para negativação automática\" deve ser menor que 100"));

    Param(QStringLiteral("pCodigoBancoCorrespondente")).SetValue(QStringLiteral("0"));
    FLayout = InteiroDe(texto("pLayout"));

    if ((FLayout == 3 || EhCefSigcb()) && texto("pProtesto") == u"3" && texto("pBxaDevolucao") == u"1") {
        const int dias = InteiroDe(texto("pBxaDevolucaoDias"));
        if (dias < 5 || dias > 120) {
            Msg(ntMsgErro, QStringLiteral("A quantidade de dias para Baixa/Devolução do titulo deve estar entre o "
                                          "intervalo de 5 a 120."));
            return;
        }
    }
    if (EhCefSigcb() && !VerificarCodigoCedenteSigcb())
        throw EnException(QStringLiteral("O código do cedente da conta caixa informada não é compatível com o layout "
                                         "\"CEF Padrão CNAB 240 SIGCB\". O mesmo deve possuir o formato \"000000\""));
    if (FLayout == 3 && VerificarCodigoCedenteSigcb())
        throw EnException(QStringLiteral("O código do cedente da conta caixa informada não é compatível com o layout "
                                         "\"CEF Padrão CNAB 240\". O mesmo deve possuir o formato \"000.00000000.0\""));
    // The refusals of the layout: a level-0 stop, or a raise for BANCOOB 400.
    const QString recusa =
        TarvoLeiautesRemessa::RecusaRemessa(FLayout, texto("pProtesto"), texto("pEmissaoBoleto"), texto("pJuro"), texto("pMulta"));
    if (!recusa.isEmpty()) {
        Msg(ntMsgErro, recusa);
        return;
    }

    // A new run replaces what an earlier silent run kept.
    Liberar();
    const bool silencioso = texto("pRelatorioProcesso").compare(QStringLiteral("R"), Qt::CaseInsensitive) == 0;
    struct Liberacao {
        TTarvoDPGerarRemessa* dp;
        bool manter;
        ~Liberacao()
        {
            if (!manter) dp->Liberar();
        }
    } liberacao{this, silencioso};

    m_gerente = std::make_unique<TnGerenteRemessa>();
    m_origem = std::make_unique<TnOrigemRemessa>();
    m_origem->SIGCB = false;
    m_origem->MsgExibir = true;
    m_origem->MsgLista = &MsgTree();

    const qint64 conta = texto("pContaCaixa").toLongLong();
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select CODIGOBANCO from CAIXACONTA where CODIGOCAIXACONTA = ?"),
                                        {conta});
    if (!q.next() || q.value(0).isNull()) throw EnException(TarvoSCaixaContaBanco());
    const int banco = q.value(0).toInt();
    q.finish();

    m_destino = TarvoLeiautesRemessa::CriarDestinoRemessa(FLayout, banco);
    if (auto* sicredi = dynamic_cast<TTarvoRemDestSICREDI400*>(m_destino.get())) {
        sicredi->SetFormaNegativacao(static_cast<TnFormaNegativacao>(InteiroDe(texto("pFormaNegativacao"))));
        sicredi->SetNumeroDiasNegativacaoAutomatica(InteiroDe(texto("pNegativacaoDias")));
    }
    if (FLayout == 39) Param(QStringLiteral("pCodigoBancoCorrespondente")).SetValue(QStringLiteral("237"));
    if (FLayout == 27) {
        m_destino->SIGCB = true;
        m_origem->SIGCB = true;
    }

    Param(QStringLiteral("pCaminhoArquivo"))
        .SetValue(TarvoNomeArquivoRemessa::NomeArquivo(FLayout, static_cast<int>(conta), texto("pCaminhoPastaDestino"),
                                                       Param(QStringLiteral("pCaminhoArquivo")).GetAsString(), Date()));

    // "Cliente Emite": the our-number of the receivable of the series and
    // initial invoice number given.
    if (texto("pEmissaoBoleto") == u"2") {
        const QVariant nosso = TnDMSQLDataSet::Instance().PegarValorCampo(
            QStringLiteral("CONTARECEBER"), QStringLiteral("NOSSONUMERO"),
            TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOCAIXACONTA = ? and NUMERODCTOCR = ?"),
                       {texto("pCodigoEscrit").toLongLong(), conta,
                        Param(QStringLiteral("pSerieNS")).GetAsString() + Param(QStringLiteral("pNotaInicial")).GetAsString()}));
        Param(QStringLiteral("pNossoNumero")).SetValue(nosso.isNull() ? QStringLiteral("0") : nosso.toString());
    }

    QVariantMap parametros;
    for (const auto& p : npqPowerParam.Params()) parametros.insert(p->Nome, p->Value());
    parametros.remove(QStringLiteral("pCds"));
    m_gerente->SetParametros(parametros);
    m_gerente->SetOrigem(m_origem.get());
    m_gerente->SetDestino(m_destino.get());
    m_gerente->Executar();
    TnDMClientDataSet* dados = m_origem->DMRemessa();
    Param(QStringLiteral("pCds")).SetValue(QVariant::fromValue(dados));

    if (!dados || dados->nClientDataSet->RecordCount() == 0 || silencioso) return;
    for (const TnMensagemRemessa& m : m_destino->GetMensagens()) Msg(ntMsgInformacao, m.Texto);
    Msg(ntMsgConfirmacao, QStringLiteral("Concluído!"));
    Msg(ntMsgInformacao, Param(QStringLiteral("pCaminhoArquivo")).GetAsString());
    if (nMessageDlg(TarvoSRemessaImpRelatorio(), mtWarning, {QStringLiteral("Sim"), QStringLiteral("Não")}) == 0)
        ExibirRelatorio();
}

void TTarvoDPGerarRemessa::ExibirRelatorio()
{
    // The listing of the remittance is a report module of its own, created
    // by name; without it nothing more happens.
    TnDataModule* dm = CriarDMNovo(QStringLiteral("TTarvoRRRemessa"));
    auto* rel = dynamic_cast<TnDMPowerParam*>(dm);
    if (!rel) {
        if (dm) DestruirDMDefinitivo(dm);
        return;
    }
    for (const char* nome : {"pCodigoEscrit", "pContaCaixa", "pData", "pSerieNS", "pNotaInicial", "pNotaFinal",
                             "pNumeroDctoInicial", "pNumeroDctoFinal", "pMensagem", "pCaminhoArquivo", "pLayout",
                             "pCarteira", "pTipoCobranca", "pPostagemTitulo", "pEmissaoBoleto", "pNossoNumero", "pJuro",
                             "pMulta", "pProtesto", "pProtestoDias", "pIdentificacaoOcorrencia"})
        if (TnParamItem* p = rel->npqPowerParam.FindParam(QString::fromLatin1(nome)))
            p->SetValue(Param(QString::fromLatin1(nome)).Value());
    if (TnParamItem* p = rel->npqPowerParam.FindParam(QStringLiteral("pAceite"))) p->SetValue(QStringLiteral("0"));
    if (TnParamItem* p = rel->npqPowerParam.FindParam(QStringLiteral("pRelatorioProcesso"))) p->SetValue(QStringLiteral("P"));
    if (TnParamItem* p = rel->npqPowerParam.FindParam(QStringLiteral("pClientDataSet")))
        p->SetValue(QVariant::fromValue(DataSetOrigem()));
    try {
        if (FNaoEhPrimeiraVez) rel->ExecutarProcesso();
        FNaoEhPrimeiraVez = true;
        rel->ExecutarProcesso();
    } catch (...) {
        DestruirDMDefinitivo(rel);
        throw;
    }
    DestruirDMDefinitivo(rel);
}
